// The bones of one 3D sprite, built from the model's skeleton records: every bone (each after
// all of its descendants, trees in record order) and the top bone of each tree.
#pragma once

#include <string>
#include <vector>

#include "rook/3d/Bone3D.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {

class NodeData;

class Skeleton3D : public Ref {
public:
    static Skeleton3D* create(const std::vector<NodeData*>& skeletonData);

    ptrdiff_t getBoneCount() const { return _bones.size(); }
    // Null past the end.
    Bone3D* getBoneByIndex(unsigned int index) const;
    Bone3D* getBoneByName(const std::string& name) const;
    ptrdiff_t getRootCount() const { return _rootBones.size(); }
    Bone3D* getRootBone(int index) const { return _rootBones.at(index); }
    // -1 when the bone is not one of the skeleton's.
    int getBoneIndex(Bone3D* bone) const;
    // Appends a bone that is neither a root nor anybody's child.
    void addBone(Bone3D* bone);
    void removeAllBones();
    // Every world matrix recomputed from the roots, each bone folding in its blend states.
    void updateBoneMatrix();

    Skeleton3D() = default;

protected:
    ~Skeleton3D() override;

    Bone3D* createBone3D(const NodeData& nodedata);

    Vector<Bone3D*> _bones;
    Vector<Bone3D*> _rootBones;
};

} // namespace rook

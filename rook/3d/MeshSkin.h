// Binds a skinned mesh to the bones of its sprite's skeleton: the bones that deform it (in the
// order its vertices' blend indices use) with one inverse bind pose each, turned into the matrix
// palette ("u_matrixPalette", three rows per bone) that the skinning shaders read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/3d/Bone3D.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec4.h"

namespace rook {

class Skeleton3D;

class MeshSkin : public Ref {
public:
    // One skin position per name, so that the blend indices of the vertices keep naming the
    // right bones: a name the skeleton lacks keeps its position without a bone (identity rows in
    // the palette). Each position takes the pose given for it, the identity when fewer poses
    // than names are given.
    static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                            const std::vector<Mat4>& invBindPose);

    ptrdiff_t getBoneCount() const { return static_cast<ptrdiff_t>(_skinBones.size()); }
    // Null past the end and at the position of a name the skeleton lacks.
    Bone3D* getBoneByIndex(unsigned int index) const;
    // -1 when the bone is not a skin bone.
    int getBoneIndex(Bone3D* bone) const;
    // Whether create with these arguments would make a skin equal to this one (the same bones,
    // in the same places, with the same poses).
    bool matches(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                 const std::vector<Mat4>& invBindPose) const;
    // The palette of the current bone world matrices: rows 3i to 3i + 2 are the first three rows
    // of bone i's world matrix times its inverse bind pose. Made again only when a bone's world
    // matrix may have changed since it was last made (Bone3D::worldGeneration).
    Vec4* getMatrixPalette()
    {
        if (!_matrixPalette.empty() && _paletteGeneration == Bone3D::worldGeneration()) return _matrixPalette.data();
        return makeMatrixPalette();
    }
    ptrdiff_t getMatrixPaletteSize() const { return getBoneCount() * 3; }
    // The identity for a bone that is not a skin bone.
    const Mat4& getInvBindPose(const Bone3D* bone) const;
    Skeleton3D* getSkeleton() const { return _skeleton; }

protected:
    MeshSkin() = default;
    // getMatrixPalette when the palette is to be made (again).
    Vec4* makeMatrixPalette();
    ~MeshSkin() override;

    std::vector<Bone3D*> _skinBones; // each retained; null for a name the skeleton lacks
    std::vector<Mat4> _invBindPoses; // parallel to _skinBones
    Skeleton3D* _skeleton = nullptr; // retained
    std::vector<Vec4> _matrixPalette;
    uint64_t _paletteGeneration = 0; // Bone3D::worldGeneration when the palette was made
};

} // namespace rook

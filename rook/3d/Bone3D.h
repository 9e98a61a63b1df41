// One bone of a 3D sprite's skeleton: a rest pose, the current local pose, a cached model-space
// world matrix, links to its parent and children, and the animation contributions of the
// current frame, which are blended into the local pose when the world matrix is next computed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class Bone3D : public Ref {
public:
    // One animation's contribution to the bone in this frame; tag tells the animations apart.
    struct BoneBlendState {
        Vec3 translation;
        Quaternion rotation; // the identity
        Vec3 scale = Vec3(1.0f, 1.0f, 1.0f);
        float weight = 1.0f;
        void* tag = nullptr;
    };

    static Bone3D* create(const std::string& id);

    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    ptrdiff_t getChildBoneCount() const { return _children.size(); }
    // Adds the child unless it is there already; the child's parent is the caller's to set.
    void addChildBone(Bone3D* bone);

    // Records an animation's values for this frame (null parts keep their defaults, or an
    // earlier value of the same tag): one state per tag, the latest write winning.
    void setAnimationPose(const float* trans, const float* rot, const float* scale, void* tag, float weight);
    // The state of tag's animation for frame (the director's frame count), made with the
    // defaults when there is none yet: for an animation that writes its values straight into it,
    // as setAnimationPose does. The states of an earlier frame that no draw folded in (the sprite
    // hidden, out of view or off the scene) go first: the list holds the latest frame's
    // contributions only, however many animations came and went while the bone was not drawn.
    BoneBlendState& blendStateOf(void* tag, unsigned int frame)
    {
        if (frame != _blendFrame) {
            _blendStates.clear();
            _blendFrame = frame;
        }
        for (BoneBlendState& state : _blendStates) {
            if (state.tag == tag)
                return state;
        }
        BoneBlendState& state = _blendStates.emplace_back();
        state.tag = tag;
        return state;
    }

    // The local pose back to the rest pose, for the whole subtree.
    void resetPose();
    // Marks this bone and its subtree for recomputation.
    void setWorldMatDirty(bool dirty = true);
    // Recomputes the world matrices of this bone and its subtree.
    void updateWorldMat();
    // Marks this bone and its subtree dirty and recomputes them in one walk, as
    // setWorldMatDirty(true) then updateWorldMat do, while every bone of the subtree has the bone
    // it is listed under for its parent (the root: `parent`). False, part of the subtree done,
    // at the first bone that has another parent, whose matrix may depend on bones not yet marked.
    bool recomputeWorldMat(const Bone3D* parent);
    // The bone's model-space matrix, folding the blend states into the local pose first when
    // it is dirty.
    const Mat4& getWorldMat() { return _worldDirty ? computeWorldMat() : _world; }

    // A count that changes whenever the world matrix of some bone may have changed (a bone
    // marked dirty or recomputed): what is made from world matrices, and made again when this
    // count has moved, is always up to date.
    static uint64_t worldGeneration() { return s_worldGeneration; }

    const Mat4& getLocalPose() const { return _local; }
    void setParentBone(Bone3D* parent) { _parent = parent; }

protected:
    explicit Bone3D(const std::string& id);
    ~Bone3D() override;

    // Blends the states into the local pose and clears them (nothing without states).
    void updateLocalMat();
    // The same for two states or more.
    void blendLocalMat();
    // The world matrix of a dirty bone, made again.
    const Mat4& computeWorldMat();

    std::string _name;
    Mat4 _restPose;
    Bone3D* _parent = nullptr; // not retained
    Vector<Bone3D*> _children;
    bool _worldDirty = true;
    Mat4 _world;
    Mat4 _local;
    std::vector<BoneBlendState> _blendStates;
    unsigned int _blendFrame = 0; // the director's frame the states were written in
    static uint64_t s_worldGeneration;

    friend class Skeleton3D;
};

} // namespace rook

// A node that follows one bone of a 3D sprite's skeleton, so that whatever hangs below it (a
// weapon, an effect, a label) moves with the bone. It recomputes its matrices every frame,
// since the bone moves without marking the node dirty.
#pragma once

#include "rook/scene/Node.h"

namespace rook {

class Bone3D;

class AttachNode : public Node {
public:
    static AttachNode* create(Bone3D* attachBone);

    // The bone's world matrix times the node's own local transform.
    const Mat4& getNodeToParentTransform() const override;
    Mat4 getNodeToWorldTransform() const override;
    // The inverse of getNodeToWorldTransform.
    Mat4 getWorldToNodeTransform() const override;
    // Visits with the transform and content-size dirty flags only, whatever the parent passed.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    AttachNode() = default;

protected:
    ~AttachNode() override = default;

    Bone3D* _attachBone = nullptr; // not retained: its skeleton outlives the node
    mutable Mat4 _transformToParent;
};

} // namespace rook

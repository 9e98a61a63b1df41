/*
 * Places a node under a bone by putting the bone's matrix in front of the node's local transform,
 * which the world and inverse transforms then build on.
 */
#include "rook/3d/AttachNode.h"

#include <new>

#include "rook/3d/Bone3D.h"

namespace rook {

AttachNode* AttachNode::create(Bone3D* attachBone)
{
    auto* node = new (std::nothrow) AttachNode();
    if (!node)
        return nullptr;
    node->_attachBone = attachBone;
    node->autorelease();
    return node;
}

const Mat4& AttachNode::getNodeToParentTransform() const
{
    const Mat4& local = Node::getNodeToParentTransform();
    // getWorldMat also folds in pending animation poses when the bone is dirty. The result goes
    // into a member because a reference is returned, and the next call overwrites it.
    if (_attachBone)
        Mat4::multiply(_attachBone->getWorldMat(), local, &_transformToParent);
    else
        _transformToParent = local;
    return _transformToParent;
}

Mat4 AttachNode::getNodeToWorldTransform() const { return Node::getNodeToWorldTransform(); }

Mat4 AttachNode::getWorldToNodeTransform() const
{
    // The inverse of the chain through the bone, so that world points map into the node.
    return getNodeToWorldTransform().getInversed();
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    constexpr uint32_t kTransformAndContentDirty = 3;
    Node::visit(renderer, parentTransform, kTransformAndContentDirty);
}

} // namespace rook

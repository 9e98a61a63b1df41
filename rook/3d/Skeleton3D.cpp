#include "rook/3d/Skeleton3D.h"

#include <new>

#include "rook/3d/Bundle3DData.h"

namespace rook {

Skeleton3D* Skeleton3D::create(const std::vector<NodeData*>& skeletonData)
{
    auto* skeleton = new (std::nothrow) Skeleton3D();
    if (!skeleton)
        return nullptr;
    for (const NodeData* record : skeletonData) {
        if (!record)
            continue;
        Bone3D* bone = skeleton->createBone3D(*record);
        bone->resetPose();
        skeleton->_rootBones.pushBack(bone);
    }
    skeleton->autorelease();
    return skeleton;
}

Skeleton3D::~Skeleton3D() { removeAllBones(); }

Bone3D* Skeleton3D::createBone3D(const NodeData& nodedata)
{
    Bone3D* bone = Bone3D::create(nodedata.id);
    for (const NodeData* child : nodedata.children) {
        if (!child)
            continue;
        Bone3D* childBone = createBone3D(*child);
        bone->addChildBone(childBone);
        childBone->_parent = bone;
    }
    _bones.pushBack(bone);
    bone->_restPose = nodedata.transform;
    return bone;
}

Bone3D* Skeleton3D::getBoneByIndex(unsigned int index) const
{
    return index < static_cast<size_t>(_bones.size()) ? _bones.at(static_cast<ptrdiff_t>(index)) : nullptr;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& name) const
{
    for (Bone3D* bone : _bones) {
        if (bone->getName() == name)
            return bone;
    }
    return nullptr;
}

int Skeleton3D::getBoneIndex(Bone3D* bone) const { return static_cast<int>(_bones.getIndex(bone)); }

void Skeleton3D::addBone(Bone3D* bone) { _bones.pushBack(bone); }

void Skeleton3D::removeAllBones()
{
    _bones.clear();
    _rootBones.clear();
}

void Skeleton3D::updateBoneMatrix()
{
    // One walk of each tree; where a bone's parent is not the bone it is listed under, the trees
    // are marked and made again in two walks (a bone already made keeps its local pose, its
    // animation states being folded in, so the matrices are those two walks give from the start).
    for (Bone3D* root : _rootBones) {
        if (!root->recomputeWorldMat(root->_parent)) {
            for (Bone3D* bone : _rootBones) {
                bone->setWorldMatDirty(true);
                bone->updateWorldMat();
            }
            return;
        }
    }
}

} // namespace rook

/*
 * Resolves bone names to bones once, at creation, and turns the bones' current world matrices into
 * palette rows on demand. Bones and inverse bind poses sit in parallel lists whose positions are
 * the blend indices, so a missing bone leaves a null entry instead of closing the gap. Lookups
 * that start from a bone go through getBoneIndex.
 */
#include "rook/3d/MeshSkin.h"

#include <cstring>
#include <new>

#include "rook/3d/Bone3D.h"
#include "rook/3d/Skeleton3D.h"

namespace rook {

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& invBindPose)
{
    auto* skin = new (std::nothrow) MeshSkin();
    if (!skin)
        return nullptr;
    skin->_skeleton = skeleton;
    if (skeleton)
        skeleton->retain();
    for (size_t i = 0; i < boneNames.size(); ++i) {
        Bone3D* bone = skeleton ? skeleton->getBoneByName(boneNames[i]) : nullptr;
        if (bone)
            bone->retain();
        // A name listed twice takes two positions and two retains, which the destructor gives back
        // position by position.
        skin->_skinBones.push_back(bone);
        skin->_invBindPoses.push_back(i < invBindPose.size() ? invBindPose[i] : Mat4::IDENTITY);
    }
    skin->autorelease();
    return skin;
}

MeshSkin::~MeshSkin()
{
    for (Bone3D* bone : _skinBones) {
        if (bone)
            bone->release();
    }
    if (_skeleton)
        _skeleton->release();
}

Bone3D* MeshSkin::getBoneByIndex(unsigned int index) const
{
    return index < _skinBones.size() ? _skinBones[index] : nullptr;
}

int MeshSkin::getBoneIndex(Bone3D* bone) const
{
    for (size_t i = 0; i < _skinBones.size(); ++i) {
        // The null test keeps a null argument from matching the position of a missing bone; a bone
        // listed twice gives its first position.
        if (bone && _skinBones[i] == bone)
            return static_cast<int>(i);
    }
    return -1;
}

bool MeshSkin::matches(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                       const std::vector<Mat4>& invBindPose) const
{
    if (skeleton != _skeleton || boneNames.size() != _skinBones.size())
        return false;
    for (size_t i = 0; i < boneNames.size(); ++i) {
        const Mat4& pose = i < invBindPose.size() ? invBindPose[i] : Mat4::IDENTITY;
        // Compares bits, not values: 0.0 against -0.0 counts as a different pose.
        if (std::memcmp(pose.m, _invBindPoses[i].m, sizeof(pose.m)) != 0)
            return false;
        if ((skeleton ? skeleton->getBoneByName(boneNames[i]) : nullptr) != _skinBones[i])
            return false;
    }
    return true;
}

Vec4* MeshSkin::makeMatrixPalette()
{
    // Sized once: the bone list is filled only in create, so the storage stays put across later
    // calls.
    if (_matrixPalette.empty())
        _matrixPalette.resize(static_cast<size_t>(getMatrixPaletteSize()));
    Vec4* rows = _matrixPalette.data();
    const Mat4* poses = _invBindPoses.data();
    for (Bone3D* bone : _skinBones) {
        float t[16];
        if (bone)
            MathUtil::multiplyMatrix(bone->getWorldMat().m, poses->m, t);
        else
            std::memcpy(t, Mat4::IDENTITY.m, sizeof(t));
        // The matrix is stored column by column, so a row takes every fourth float: a plain move
        // by (5, 0, 0) gives the first row 1, 0, 0, 5. The fourth row is left out.
        rows[0].set(t[0], t[4], t[8], t[12]);
        rows[1].set(t[1], t[5], t[9], t[13]);
        rows[2].set(t[2], t[6], t[10], t[14]);
        rows += 3;
        ++poses;
    }
    // Read after the bones, which may have brought their world matrices up to date.
    _paletteGeneration = Bone3D::worldGeneration();
    return _matrixPalette.data();
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const
{
    const int index = getBoneIndex(const_cast<Bone3D*>(bone));
    if (index >= 0)
        return _invBindPoses[static_cast<size_t>(index)];
    return Mat4::IDENTITY;
}

} // namespace rook

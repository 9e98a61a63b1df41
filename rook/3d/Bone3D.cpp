#include "rook/3d/Bone3D.h"

#include <new>

#include "rook/foundation/Director.h"

namespace rook {

namespace {

// translation x rotation x scale: the rotation matrix (Mat4::createRotation) with each column
// scaled and the translation put in, without the two matrix products.
inline __attribute__((always_inline)) void composePose(const Vec3& t, const Quaternion& q, const Vec3& s, Mat4& pose)
{
    // Read before the matrix is written, which may lie where they do.
    const Vec3 translation = t, scale = s;
    Mat4::createRotation(q, &pose);
    float* m = pose.m;
    m[0] *= scale.x;
    m[1] *= scale.x;
    m[2] *= scale.x;
    m[4] *= scale.y;
    m[5] *= scale.y;
    m[6] *= scale.y;
    m[8] *= scale.z;
    m[9] *= scale.z;
    m[10] *= scale.z;
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
}

} // namespace

uint64_t Bone3D::s_worldGeneration = 0;

Bone3D* Bone3D::create(const std::string& id)
{
    auto* bone = new (std::nothrow) Bone3D(id);
    if (bone)
        bone->autorelease();
    return bone;
}

Bone3D::Bone3D(const std::string& id) : _name(id) {}

Bone3D::~Bone3D() = default;

void Bone3D::addChildBone(Bone3D* bone)
{
    if (bone && _children.getIndex(bone) < 0)
        _children.pushBack(bone);
}

void Bone3D::setAnimationPose(const float* trans, const float* rot, const float* scale, void* tag, float weight)
{
    BoneBlendState& state = blendStateOf(tag, Director::getInstance()->getTotalFrames());
    if (trans)
        state.translation.set(trans[0], trans[1], trans[2]);
    if (rot)
        state.rotation.set(rot[0], rot[1], rot[2], rot[3]);
    if (scale)
        state.scale.set(scale[0], scale[1], scale[2]);
    state.weight = weight;
}

void Bone3D::resetPose()
{
    _local = _restPose;
    for (Bone3D* child : _children)
        child->resetPose();
}

void Bone3D::setWorldMatDirty(bool dirty)
{
    ++s_worldGeneration;
    _worldDirty = dirty;
    for (Bone3D* child : _children)
        child->setWorldMatDirty(dirty);
}

void Bone3D::updateWorldMat()
{
    getWorldMat();
    for (Bone3D* child : _children)
        child->updateWorldMat();
}

// Inline in computeWorldMat: one animation (the common case) takes its pose as it is, or the
// empty pose at weight 0; more are blended by blendLocalMat.
inline __attribute__((always_inline)) void Bone3D::updateLocalMat()
{
    if (_blendStates.empty())
        return;
    if (_blendStates.size() == 1) {
        const BoneBlendState& state = _blendStates[0];
        if (state.weight != 0.0f)
            composePose(state.translation, state.rotation, state.scale, _local);
        else
            composePose(Vec3(), Quaternion(0.0f, 0.0f, 0.0f, 0.0f), Vec3(), _local);
        _blendStates.clear();
        return;
    }
    blendLocalMat();
}

void Bone3D::blendLocalMat()
{
    Vec3 translate;
    Vec3 scale;
    Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
    float total = 0.0f;
    for (const auto& state : _blendStates)
        total += state.weight;
    if (total != 0.0f) {
        for (const auto& state : _blendStates) {
            float w = state.weight / total;
            translate += state.translation * w;
            scale += state.scale * w;
            // q and -q are the same turn, and a clip may be keyed with either: a rotation on the
            // other side of the sphere from the sum so far is added as its opposite, so that the
            // blend takes the short way between the clips.
            const Quaternion& q = state.rotation;
            if (q.x * rotation.x + q.y * rotation.y + q.z * rotation.z + q.w * rotation.w < 0.0f)
                w = -w;
            rotation.x += q.x * w;
            rotation.y += q.y * w;
            rotation.z += q.z * w;
            rotation.w += q.w * w;
        }
        rotation.normalize();
    }
    composePose(translate, rotation, scale, _local);
    _blendStates.clear();
}

bool Bone3D::recomputeWorldMat(const Bone3D* parent)
{
    if (_parent != parent)
        return false;
    // The parent was made just before.
    computeWorldMat();
    for (Bone3D* child : _children) {
        if (!child->recomputeWorldMat(this))
            return false;
    }
    return true;
}

const Mat4& Bone3D::computeWorldMat()
{
    ++s_worldGeneration;
    updateLocalMat();
    if (_parent)
        Mat4::multiply(_parent->getWorldMat(), _local, &_world);
    else
        _world = _local;
    _worldDirty = false;
    return _world;
}

} // namespace rook

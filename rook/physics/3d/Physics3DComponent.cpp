#include "rook/physics/3d/Physics3DComponent.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "rook/foundation/Macros.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Divides each basis column by its length: the pose without its scale.
void normalizeBasis(Mat4& m)
{
    for (int column = 0; column < 3; ++column) {
        float* c = &m.m[4 * column];
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (length > 0.0f) {
            c[0] /= length;
            c[1] /= length;
            c[2] /= length;
        }
    }
}

// A body's pose as 12 floats (basis rows, then origin), to compare poses exactly.
void storePose(const btTransform& pose, float* out)
{
    const btMatrix3x3& basis = pose.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = basis[r][c];
    out[9] = pose.getOrigin().x();
    out[10] = pose.getOrigin().y();
    out[11] = pose.getOrigin().z();
}

bool samePose(const btTransform& pose, const float* stored)
{
    float now[12];
    storePose(pose, now);
    return std::memcmp(now, stored, sizeof(now)) == 0;
}

// The rotation of an orthonormal basis without a mirror, as Mat4::decompose finds it.
void rotationOfBasis(const Mat4& m, Quaternion* q)
{
    const float xx = m.m[0], xy = m.m[1], xz = m.m[2];
    const float yx = m.m[4], yy = m.m[5], yz = m.m[6];
    const float zx = m.m[8], zy = m.m[9], zz = m.m[10];
    const float trace = xx + yy + zz + 1.0f;
    if (trace > MATH_EPSILON) {
        const float s = 0.5f / std::sqrt(trace);
        *q = Quaternion((yz - zy) * s, (zx - xz) * s, (xy - yx) * s, 0.25f / s);
    } else if (xx > yy && xx > zz) {
        const float s = 0.5f / std::sqrt(1.0f + xx - yy - zz);
        *q = Quaternion(0.25f / s, (yx + xy) * s, (zx + xz) * s, (yz - zy) * s);
    } else if (yy > zz) {
        const float s = 0.5f / std::sqrt(1.0f + yy - xx - zz);
        *q = Quaternion((yx + xy) * s, 0.25f / s, (zy + yz) * s, (zx - xz) * s);
    } else {
        const float s = 0.5f / std::sqrt(1.0f + zz - xx - yy);
        *q = Quaternion((zx + xz) * s, (zy + yz) * s, 0.25f / s, (xy - yx) * s);
    }
}

btRigidBody* rigidBodyOf(Physics3DObject* object)
{
    if (!object || object->getObjType() != Physics3DObject::PhysicsObjType::RigidBody)
        return nullptr;
    return static_cast<Physics3DRigidBody*>(object)->getRigidBody();
}

} // namespace

Physics3DComponent::Physics3DComponent() = default;

Physics3DComponent::~Physics3DComponent()
{
    unlist();
    RK_SAFE_RELEASE_NULL(_physics3DObject);
}

Physics3DComponent* Physics3DComponent::create()
{
    auto* component = new (std::nothrow) Physics3DComponent();
    if (!component)
        return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

Physics3DComponent* Physics3DComponent::create(Physics3DObject* object, const Vec3& translation,
                                               const Quaternion& rotation)
{
    Physics3DComponent* component = create();
    if (component) {
        component->setPhysics3DObject(object);
        component->setOffsetTransform(translation, rotation);
    }
    return component;
}

const std::string& Physics3DComponent::getPhysics3DComponentName()
{
    static const std::string name = "___Physics3DComponent___";
    return name;
}

bool Physics3DComponent::init()
{
    setName(getPhysics3DComponentName());
    return Component::init();
}

void Physics3DComponent::setPhysics3DObject(Physics3DObject* object)
{
    setRetained(_physics3DObject, object);
    _agreed = false;
}

void Physics3DComponent::setOffsetTransform(const Vec3& translation, const Quaternion& rotation)
{
    Mat4::createRotation(rotation, &_offsetTransform);
    _offsetTransform.m[12] = translation.x;
    _offsetTransform.m[13] = translation.y;
    _offsetTransform.m[14] = translation.z;
    _inverseOffsetTransform = _offsetTransform.getInversed();
    _offsetIsIdentity = _offsetTransform.isIdentity();
    _agreed = false;
}

void Physics3DComponent::addToPhysicsWorld(Physics3DWorld* world)
{
    if (!_physics3DObject || !world)
        return;
    _physics3DObject->setPhysicsWorld(world);
    world->addPhysics3DObject(_physics3DObject);
    if (_listedIn == world)
        return;
    unlist();

    // A descendant's component syncs before the component of its nearest listed ancestor.
    std::vector<Physics3DComponent*>& list = world->_physicsComponents;
    auto at = list.begin();
    for (Node* ancestor = _owner ? _owner->getParent() : nullptr; ancestor; ancestor = ancestor->getParent()) {
        auto match = std::find_if(list.begin(), list.end(),
                                  [ancestor](Physics3DComponent* c) { return c->getOwner() == ancestor; });
        if (match != list.end()) {
            at = match;
            break;
        }
    }
    list.insert(at, this);
    _listedIn = world;
}

void Physics3DComponent::unlist()
{
    if (!_listedIn)
        return;
    std::vector<Physics3DComponent*>& list = _listedIn->_physicsComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _listedIn = nullptr;
}

void Physics3DComponent::syncNodeToPhysics()
{
    btRigidBody* body = rigidBodyOf(_physics3DObject);
    if (!body || !_owner)
        return;
    const Mat4 nodeToWorld = _owner->getNodeToWorldTransform();
    Mat4 pose = nodeToWorld;
    normalizeBasis(pose);
    if (!_offsetIsIdentity)
        pose = pose * _inverseOffsetTransform;
    const btTransform transform = mat4ToBtTransform(pose);
    btMotionState* motionState = body->getMotionState();
    motionState->setWorldTransform(transform);
    // What setting the motion state again would do: the body takes the motion state's transform
    // (the same, for the bodies built here, whose motion state has no centre-of-mass offset).
    body->setWorldTransform(transform);

    _agreed = true;
    _agreedNodeToWorld = nodeToWorld;
    storePose(body->getWorldTransform(), _agreedBodyPose);
}

void Physics3DComponent::syncPhysicsToNode()
{
    btRigidBody* body = rigidBodyOf(_physics3DObject);
    if (!body || !_owner)
        return;
    Mat4 local = btTransformToMat4(body->getWorldTransform());
    // Bodies are mostly children of the scene, whose transform is the identity.
    bool properRotation = true;
    if (Node* parent = _owner->getParent()) {
        const Mat4 parentToWorld = parent->getNodeToWorldTransform();
        if (!parentToWorld.isIdentity()) {
            if (parentToWorld != _parentToWorld) {
                _parentToWorld = parentToWorld;
                _worldToParent = parentToWorld.getInversed();
            }
            local = _worldToParent * local;
            properRotation = false;
        }
    }
    // A Bullet pose's basis is a rotation already; a parent's may bring scale.
    if (!properRotation)
        normalizeBasis(local);
    if (!_offsetIsIdentity)
        local = local * _offsetTransform;

    const Vec3 translation(local.m[12], local.m[13], local.m[14]);
    Quaternion rotation;
    if (properRotation) {
        rotationOfBasis(local, &rotation);
    } else {
        Vec3 scale, ignored;
        local.decompose(&scale, &rotation, &ignored);
    }
    rotation.normalize();
    // A body at rest leaves its node as it is (nothing marked for a new transform).
    _owner->setPosition3D(translation);
    if (_owner->getRotationQuat() != rotation)
        _owner->setRotationQuat(rotation);

    // The node now stands where the body is (as near as its position and rotation hold it): until
    // one of the two moves, the body has nothing to take from the node.
    _agreed = true;
    _agreedNodeToWorld = _owner->getNodeToWorldTransform();
    storePose(body->getWorldTransform(), _agreedBodyPose);
}

// Around each step only what changed is synced: when neither the node's world transform nor the
// body's pose moved since the two were last made to agree, syncing again would write what each
// already holds (as for a body asleep under a node nobody moves).
btRigidBody* Physics3DComponent::bodyToSync(SyncFlag direction) const
{
    if (!(static_cast<int32_t>(_syncFlag) & static_cast<int32_t>(direction)) || !_owner)
        return nullptr;
    return rigidBodyOf(_physics3DObject);
}

void Physics3DComponent::beforeStep()
{
    btRigidBody* body = bodyToSync(SyncFlag::NodeToPhysics);
    if (!body)
        return;
    if (_agreed) {
        const Mat4 nodeToWorld = _owner->getNodeToWorldTransform();
        if (nodeToWorld == _agreedNodeToWorld && samePose(body->getWorldTransform(), _agreedBodyPose))
            return;
    }
    syncNodeToPhysics();
}

void Physics3DComponent::afterStep()
{
    btRigidBody* body = bodyToSync(SyncFlag::PhysicsToNode);
    if (!body)
        return;
    // With both directions on, the node is as beforeStep found it: if the step left the body
    // where it was, they still agree.
    if (_agreed && (static_cast<int32_t>(_syncFlag) & static_cast<int32_t>(SyncFlag::NodeToPhysics)) &&
        samePose(body->getWorldTransform(), _agreedBodyPose))
        return;
    syncPhysicsToNode();
}

void Physics3DComponent::onEnter()
{
    Component::onEnter();
    // Leaving the scene switched the component off; coming back switches it on again.
    const bool returning = _disabledByExit;
    if (returning) {
        _disabledByExit = false;
        Component::setEnabled(true);
    }
    if (!_physics3DObject || !_owner)
        return;
    Scene* scene = _owner->getScene();
    Physics3DWorld* world = scene ? scene->getPhysics3DWorld() : nullptr;
    if (world && (returning || !_physics3DObject->getPhysicsWorld()))
        addToPhysicsWorld(world);
}

void Physics3DComponent::onExit()
{
    Component::onExit();
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    _disabledByExit = wasEnabled;
    unlist();
}

void Physics3DComponent::onRemove()
{
    Component::onRemove();
    unlist();
}

void Physics3DComponent::setEnabled(bool enabled)
{
    _disabledByExit = false;
    const bool wasEnabled = isEnabled();
    Component::setEnabled(enabled);
    if (!_physics3DObject || wasEnabled == enabled)
        return;
    if (Physics3DWorld* world = _physics3DObject->getPhysicsWorld()) {
        if (enabled)
            world->addPhysics3DObject(_physics3DObject);
        else
            world->removePhysics3DObject(_physics3DObject);
    }
}

} // namespace rook

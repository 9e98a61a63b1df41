/*
 * Owns a Bullet rigid body and exposes it through the engine's vector and matrix types. create
 * runs init, which builds the motion state and the btRigidBody from the info and retains the
 * shape; the many small accessors then forward to that body. Those accessors use _btRigidBody
 * unchecked, so they need a successful init, whereas setActive and isKinematic tolerate its
 * absence. The body also holds one reference on each constraint in _constraintList, and the
 * destructor gives them back before the Bullet objects go.
 */
#include "rook/physics/3d/Physics3DRigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <new>

#include "rook/foundation/Macros.h"
#include "rook/physics/3d/Physics3DConstraint.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"

namespace rook {

Physics3DRigidBody::Physics3DRigidBody() = default;

Physics3DRigidBody::~Physics3DRigidBody()
{
    if (_physicsWorld) {
        // Walks a copy, because removing a constraint from the world may change _constraintList
        // during the loop.
        const std::vector<Physics3DConstraint*> constraints = _constraintList;
        for (Physics3DConstraint* constraint : constraints)
            _physicsWorld->removePhysics3DConstraint(constraint);
    }
    // What is still listed (constraints that do not join this body, or the list of a body whose
    // world is gone) holds a reference all the same.
    std::vector<Physics3DConstraint*> rest;
    // Emptied before releasing, so that a constraint ending here and calling removeConstraint
    // finds nothing to release a second time.
    rest.swap(_constraintList);
    for (Physics3DConstraint* constraint : rest)
        constraint->release();

    if (_btRigidBody) {
        // Bullet does not own the motion state, and it is reachable only through the body, so it
        // goes first. The shape is released last, since the body points to it.
        delete _btRigidBody->getMotionState();
        delete _btRigidBody;
        _btRigidBody = nullptr;
    }
    RK_SAFE_RELEASE_NULL(_physics3DShape);
}

Physics3DRigidBody* Physics3DRigidBody::create(Physics3DRigidBodyInfo* info)
{
    auto* body = new (std::nothrow) Physics3DRigidBody();
    if (!body)
        return nullptr;
    if (!body->init(info)) {
        // Deleted directly: the object has not been handed to the autorelease pool yet.
        delete body;
        return nullptr;
    }
    body->autorelease();
    return body;
}

bool Physics3DRigidBody::init(Physics3DRigidBodyInfo* info)
{
    // A second init is refused, as it would leak the first Bullet body. Nothing has been allocated
    // or retained at this point, so failure leaves the object unchanged.
    if (_btRigidBody || !info || !info->shape || !info->shape->getbtShape())
        return false;

    btCollisionShape* shape = info->shape->getbtShape();
    btVector3 inertia = vec3ToBtVector3(info->localInertia);
    // A non-zero mass replaces the info's localInertia with one computed from the shape: a 1x1x1
    // box of mass 6 gets 6 / 12 * (1 + 1) = 1 about each axis. Mass 0 makes the body static in
    // Bullet.
    if (info->mass != 0.0f)
        shape->calculateLocalInertia(info->mass, inertia);

    auto* motionState = new btDefaultMotionState(mat4ToBtTransform(info->originalTransform));
    btRigidBody::btRigidBodyConstructionInfo construction(info->mass, motionState, shape, inertia);
    _btRigidBody = new btRigidBody(construction);
    // Stored as the base pointer, so code reading the void pointer back must cast it to
    // Physics3DObject* and not straight to this class.
    _btRigidBody->setUserPointer(static_cast<Physics3DObject*>(this));
    _type = PhysicsObjType::RigidBody;
    _physics3DShape = info->shape;
    _physics3DShape->retain();
    if (info->disableSleep)
        _btRigidBody->setActivationState(DISABLE_DEACTIVATION);
    return true;
}

Mat4 Physics3DRigidBody::getWorldTransform() const { return btTransformToMat4(_btRigidBody->getWorldTransform()); }

// Bullet ignores this plain state change on a body set to DISABLE_DEACTIVATION, such as one made
// with disableSleep or made kinematic.
void Physics3DRigidBody::setActive(bool active)
{
    if (_btRigidBody)
        _btRigidBody->setActivationState(active ? ACTIVE_TAG : WANTS_DEACTIVATION);
}

void Physics3DRigidBody::setKinematic(bool kinematic)
{
    const int flags = _btRigidBody->getCollisionFlags();
    if (kinematic) {
        _btRigidBody->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Kept awake because Bullet reads a kinematic body's new place from its motion state only
        // while the body is active.
        _btRigidBody->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        _btRigidBody->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced: Bullet keeps a body that may not sleep as it is on a plain state change.
        _btRigidBody->forceActivationState(ACTIVE_TAG);
    }
}

bool Physics3DRigidBody::isKinematic() const { return _btRigidBody && _btRigidBody->isKinematicObject(); }

void Physics3DRigidBody::setLinearVelocity(const Vec3& velocity)
{
    _btRigidBody->setLinearVelocity(vec3ToBtVector3(velocity));
}

Vec3 Physics3DRigidBody::getLinearVelocity() const { return btVector3ToVec3(_btRigidBody->getLinearVelocity()); }

void Physics3DRigidBody::setAngularVelocity(const Vec3& velocity)
{
    _btRigidBody->setAngularVelocity(vec3ToBtVector3(velocity));
}

Vec3 Physics3DRigidBody::getAngularVelocity() const { return btVector3ToVec3(_btRigidBody->getAngularVelocity()); }

// Scales the effect of forces per axis: (1, 0, 1) stops them from moving the body along y.
void Physics3DRigidBody::setLinearFactor(const Vec3& factor) { _btRigidBody->setLinearFactor(vec3ToBtVector3(factor)); }

Vec3 Physics3DRigidBody::getLinearFactor() const { return btVector3ToVec3(_btRigidBody->getLinearFactor()); }

void Physics3DRigidBody::setAngularFactor(const Vec3& factor)
{
    _btRigidBody->setAngularFactor(vec3ToBtVector3(factor));
}

void Physics3DRigidBody::setAngularFactor(float factor) { _btRigidBody->setAngularFactor(factor); }

Vec3 Physics3DRigidBody::getAngularFactor() const { return btVector3ToVec3(_btRigidBody->getAngularFactor()); }

// Moves the Bullet body only; the motion state is not written here.
void Physics3DRigidBody::setCenterOfMassTransform(const Mat4& transform)
{
    _btRigidBody->setCenterOfMassTransform(mat4ToBtTransform(transform));
}

Mat4 Physics3DRigidBody::getCenterOfMassTransform() const
{
    return btTransformToMat4(_btRigidBody->getCenterOfMassTransform());
}

// Bullet clamps both values to 0..1.
void Physics3DRigidBody::setDamping(float linearDamping, float angularDamping)
{
    _btRigidBody->setDamping(linearDamping, angularDamping);
}

float Physics3DRigidBody::getLinearDamping() const { return _btRigidBody->getLinearDamping(); }

float Physics3DRigidBody::getAngularDamping() const { return _btRigidBody->getAngularDamping(); }

// An acceleration, not a force. Adding a dynamic body to a Bullet world normally overwrites it
// with the world's gravity, so a custom value has to be set afterwards.
void Physics3DRigidBody::setGravity(const Vec3& gravity) { _btRigidBody->setGravity(vec3ToBtVector3(gravity)); }

Vec3 Physics3DRigidBody::getGravity() const { return btVector3ToVec3(_btRigidBody->getGravity()); }

// Takes inverses: an inertia of 4 is passed as 0.25, and 0 stops torques from turning the body
// about that axis.
void Physics3DRigidBody::setInvInertiaDiagLocal(const Vec3& inverse)
{
    _btRigidBody->setInvInertiaDiagLocal(vec3ToBtVector3(inverse));
}

Vec3 Physics3DRigidBody::getInvInertiaDiagLocal() const
{
    return btVector3ToVec3(_btRigidBody->getInvInertiaDiagLocal());
}

// Nothing is recomputed from the shape here, so the caller supplies an inertia that fits the mass.
// Mass 4 gives an inverse mass of 0.25; mass 0 makes the body static, with inverse mass 0.
void Physics3DRigidBody::setMassProps(float mass, const Vec3& inertia)
{
    _btRigidBody->setMassProps(mass, vec3ToBtVector3(inertia));
}

float Physics3DRigidBody::getInvMass() const { return _btRigidBody->getInvMass(); }

// The sum of what has been applied since Bullet last cleared its forces, which it does by default
// after stepping.
Vec3 Physics3DRigidBody::getTotalForce() const { return btVector3ToVec3(_btRigidBody->getTotalForce()); }

Vec3 Physics3DRigidBody::getTotalTorque() const { return btVector3ToVec3(_btRigidBody->getTotalTorque()); }

void Physics3DRigidBody::setRestitution(float restitution) { _btRigidBody->setRestitution(restitution); }

float Physics3DRigidBody::getRestitution() const { return _btRigidBody->getRestitution(); }

void Physics3DRigidBody::setFriction(float friction) { _btRigidBody->setFriction(friction); }

float Physics3DRigidBody::getFriction() const { return _btRigidBody->getFriction(); }

void Physics3DRigidBody::setRollingFriction(float friction) { _btRigidBody->setRollingFriction(friction); }

float Physics3DRigidBody::getRollingFriction() const { return _btRigidBody->getRollingFriction(); }

void Physics3DRigidBody::setHitFraction(float fraction) { _btRigidBody->setHitFraction(fraction); }

float Physics3DRigidBody::getHitFraction() const { return _btRigidBody->getHitFraction(); }

// Continuous collision starts when the motion in one step exceeds this distance; 0 turns it off.
// The swept sphere radius below sets the size of the sphere used for the test.
void Physics3DRigidBody::setCcdMotionThreshold(float threshold) { _btRigidBody->setCcdMotionThreshold(threshold); }

float Physics3DRigidBody::getCcdMotionThreshold() const { return _btRigidBody->getCcdMotionThreshold(); }

void Physics3DRigidBody::setCcdSweptSphereRadius(float radius) { _btRigidBody->setCcdSweptSphereRadius(radius); }

float Physics3DRigidBody::getCcdSweptSphereRadius() const { return _btRigidBody->getCcdSweptSphereRadius(); }

// The position is an offset from the centre of mass along world axes. A force (0, 10, 0) at (2, 0,
// 0) adds the torque (0, 0, 20).
void Physics3DRigidBody::applyForce(const Vec3& force, const Vec3& relativePosition)
{
    _btRigidBody->applyForce(vec3ToBtVector3(force), vec3ToBtVector3(relativePosition));
}

// Bullet does not wake a sleeping body for a force; call setActive(true) first if it may be
// asleep.
void Physics3DRigidBody::applyCentralForce(const Vec3& force) { _btRigidBody->applyCentralForce(vec3ToBtVector3(force)); }

void Physics3DRigidBody::applyTorque(const Vec3& torque) { _btRigidBody->applyTorque(vec3ToBtVector3(torque)); }

void Physics3DRigidBody::applyImpulse(const Vec3& impulse, const Vec3& relativePosition)
{
    _btRigidBody->applyImpulse(vec3ToBtVector3(impulse), vec3ToBtVector3(relativePosition));
}

// Changes the velocity at once, with no time step involved: an impulse of 6 on mass 2 adds 3.
void Physics3DRigidBody::applyCentralImpulse(const Vec3& impulse)
{
    _btRigidBody->applyCentralImpulse(vec3ToBtVector3(impulse));
}

void Physics3DRigidBody::applyTorqueImpulse(const Vec3& torque)
{
    _btRigidBody->applyTorqueImpulse(vec3ToBtVector3(torque));
}

// Multiplies each velocity by (1 - damping) to the power of timeStep: damping 0.75 over 0.5 s
// leaves half. Bullet does this itself while stepping, so a call here comes on top.
void Physics3DRigidBody::applyDamping(float timeStep) { _btRigidBody->applyDamping(timeStep); }

void Physics3DRigidBody::addConstraint(Physics3DConstraint* constraint)
{
    // Duplicates are skipped, which keeps exactly one reference per entry for removeConstraint or
    // the destructor to release.
    if (!constraint || std::find(_constraintList.begin(), _constraintList.end(), constraint) != _constraintList.end())
        return;
    constraint->retain();
    _constraintList.push_back(constraint);
}

void Physics3DRigidBody::removeConstraint(Physics3DConstraint* constraint)
{
    auto it = std::find(_constraintList.begin(), _constraintList.end(), constraint);
    if (it == _constraintList.end())
        return;
    _constraintList.erase(it);
    // Last: the release may end the constraint, and with it the last reference to this body.
    constraint->release();
}

void Physics3DRigidBody::removeConstraint(unsigned int index)
{
    // Later entries move down by one after a removal, so clear a list from its end or by repeating
    // index 0.
    if (index < _constraintList.size())
        removeConstraint(_constraintList[index]);
}

// The result is not retained for the caller; an index past the end gives null.
Physics3DConstraint* Physics3DRigidBody::getConstraint(unsigned int index) const
{
    return index < _constraintList.size() ? _constraintList[index] : nullptr;
}

} // namespace rook

/*
 * Wraps Bullet's point-to-point constraint. The create overloads run the matching init on a new
 * object, and init can also be called directly on a plainly constructed one; either way setUp
 * receives the Bullet constraint and the joined bodies. The pivot accessors then convert and
 * forward.
 */
#include "rook/physics/3d/Physics3DPointToPointConstraint.h"

#include <btBulletDynamicsCommon.h>

#include <new>

#include "rook/physics/3d/Physics3DConstraintCreate.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

namespace {

// Unchecked downcast: only the init overloads here fill _constraint, and always with this type.
btPoint2PointConstraint* p2p(btTypedConstraint* c) { return static_cast<btPoint2PointConstraint*>(c); }

} // namespace

Physics3DPointToPointConstraint::Physics3DPointToPointConstraint() : Physics3DConstraint(ConstraintType::PointToPoint)
{
}

Physics3DPointToPointConstraint* Physics3DPointToPointConstraint::create(Physics3DRigidBody* rbA,
                                                                         const Vec3& pivotPointInA)
{
    return createConstraint<Physics3DPointToPointConstraint>(
        [&](Physics3DPointToPointConstraint* c) { return c->init(rbA, pivotPointInA); });
}

Physics3DPointToPointConstraint* Physics3DPointToPointConstraint::create(Physics3DRigidBody* rbA,
                                                                         Physics3DRigidBody* rbB,
                                                                         const Vec3& pivotPointInA,
                                                                         const Vec3& pivotPointInB)
{
    return createConstraint<Physics3DPointToPointConstraint>(
        [&](Physics3DPointToPointConstraint* c) { return c->init(rbA, rbB, pivotPointInA, pivotPointInB); });
}

bool Physics3DPointToPointConstraint::init(Physics3DRigidBody* rbA, const Vec3& pivotPointInA)
{
    // The _constraint test makes init work once: a second call returns false and leaves the
    // existing joint as it was.
    if (_constraint || !usable(rbA))
        return false;
    // With no body B, Bullet fixes the other end at the pivot's present place in the world: an
    // unrotated body at (0, 5, 0) with pivot (1, 0, 0) is held at (1, 5, 0). Position the body
    // first.
    setUp(new btPoint2PointConstraint(*rbA->getRigidBody(), vec3ToBtVector3(pivotPointInA)), rbA, nullptr);
    return true;
}

bool Physics3DPointToPointConstraint::init(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                           const Vec3& pivotPointInA, const Vec3& pivotPointInB)
{
    if (_constraint || !usable(rbA) || !usable(rbB))
        return false;
    // Each pivot is in its own body's space; the solver works to bring the two points together in
    // the world.
    setUp(new btPoint2PointConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), vec3ToBtVector3(pivotPointInA),
                                      vec3ToBtVector3(pivotPointInB)),
          rbA, rbB);
    return true;
}

// A constraint made plainly has no Bullet constraint until init: the pivots are then (0, 0, 0)
// and setting them does nothing.
void Physics3DPointToPointConstraint::setPivotPointInA(const Vec3& pivotA)
{
    if (_constraint)
        p2p(_constraint)->setPivotA(vec3ToBtVector3(pivotA));
}

// In the one-body form this pivot is a world position, so changing it drags body A towards a new
// place.
void Physics3DPointToPointConstraint::setPivotPointInB(const Vec3& pivotB)
{
    if (_constraint)
        p2p(_constraint)->setPivotB(vec3ToBtVector3(pivotB));
}

Vec3 Physics3DPointToPointConstraint::getPivotPointInA() const
{
    return _constraint ? btVector3ToVec3(p2p(_constraint)->getPivotInA()) : Vec3(0, 0, 0);
}

Vec3 Physics3DPointToPointConstraint::getPivotPointInB() const
{
    return _constraint ? btVector3ToVec3(p2p(_constraint)->getPivotInB()) : Vec3(0, 0, 0);
}

} // namespace rook

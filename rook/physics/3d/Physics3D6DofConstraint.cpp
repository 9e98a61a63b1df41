/*
 * Builds Bullet six-degree joints and passes limits to and from them. Both create forms hand
 * createConstraint a builder that checks the bodies, makes the Bullet joint and gives it to setUp;
 * a failed check makes create return null. The setters and getters keep no copy, so Bullet's joint
 * holds the one set of limits. They read _constraint unchecked and so need an object that came
 * from create.
 */
#include "rook/physics/3d/Physics3D6DofConstraint.h"

#include <btBulletDynamicsCommon.h>

#include "rook/physics/3d/Physics3DConstraintCreate.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

namespace {

// The cast has no runtime check. It holds because both create forms store a
// btGeneric6DofConstraint and nothing else.
btGeneric6DofConstraint* sixDof(btTypedConstraint* c) { return static_cast<btGeneric6DofConstraint*>(c); }

} // namespace

Physics3D6DofConstraint::Physics3D6DofConstraint() : Physics3DConstraint(ConstraintType::SixDof) {}

Physics3D6DofConstraint* Physics3D6DofConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                         const Mat4& frameInA, const Mat4& frameInB,
                                                         bool useLinearReferenceFrameA)
{
    return createConstraint<Physics3D6DofConstraint>([&](Physics3D6DofConstraint* c) {
        // Must come before the constructor call below, which dereferences both Bullet bodies.
        // Returning false has createConstraint delete the half-made object.
        if (!usable(rbA) || !usable(rbB))
            return false;
        c->setUp(new btGeneric6DofConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBtTransform(frameInA),
                                             mat4ToBtTransform(frameInB), useLinearReferenceFrameA),
                 rbA, rbB);
        return true;
    });
}

Physics3D6DofConstraint* Physics3D6DofConstraint::create(Physics3DRigidBody* rbB, const Mat4& frameInB,
                                                         bool useLinearReferenceFrameB)
{
    return createConstraint<Physics3D6DofConstraint>([&](Physics3D6DofConstraint* c) {
        if (!usable(rbB))
            return false;
        // With one body, Bullet joins it to its own fixed body and works out the other frame from
        // body B's pose at this moment, so place the body before creating the joint.
        c->setUp(new btGeneric6DofConstraint(*rbB->getRigidBody(), mat4ToBtTransform(frameInB),
                                             useLinearReferenceFrameB),
                 nullptr, rbB);
        return true;
    });
}

void Physics3D6DofConstraint::setLinearLowerLimit(const Vec3& linearLower)
{
    sixDof(_constraint)->setLinearLowerLimit(vec3ToBtVector3(linearLower));
}

Vec3 Physics3D6DofConstraint::getLinearLowerLimit() const
{
    btVector3 limit;
    sixDof(_constraint)->getLinearLowerLimit(limit);
    return btVector3ToVec3(limit);
}

void Physics3D6DofConstraint::setLinearUpperLimit(const Vec3& linearUpper)
{
    sixDof(_constraint)->setLinearUpperLimit(vec3ToBtVector3(linearUpper));
}

Vec3 Physics3D6DofConstraint::getLinearUpperLimit() const
{
    btVector3 limit;
    sixDof(_constraint)->getLinearUpperLimit(limit);
    return btVector3ToVec3(limit);
}

void Physics3D6DofConstraint::setAngularLowerLimit(const Vec3& angularLower)
{
    // Angles are radians and wrap one by one: 4 is stored as about -2.28, and the getter returns
    // that, not 4.
    sixDof(_constraint)->setAngularLowerLimit(btVector3(
        normalizeAngle(angularLower.x), normalizeAngle(angularLower.y), normalizeAngle(angularLower.z)));
}

Vec3 Physics3D6DofConstraint::getAngularLowerLimit() const
{
    btVector3 limit;
    sixDof(_constraint)->getAngularLowerLimit(limit);
    return btVector3ToVec3(limit);
}

void Physics3D6DofConstraint::setAngularUpperLimit(const Vec3& angularUpper)
{
    // Wraps separately from the lower limit, so the order of a pair can change: -4 and 4 become
    // about 2.28 and -2.28, which isLimited reports as free.
    sixDof(_constraint)->setAngularUpperLimit(btVector3(
        normalizeAngle(angularUpper.x), normalizeAngle(angularUpper.y), normalizeAngle(angularUpper.z)));
}

Vec3 Physics3D6DofConstraint::getAngularUpperLimit() const
{
    btVector3 limit;
    sixDof(_constraint)->getAngularUpperLimit(limit);
    return btVector3ToVec3(limit);
}

bool Physics3D6DofConstraint::isLimited(int limitIndex) const
{
    if (limitIndex < 0 || limitIndex > 5)
        return false;
    // Filled by Bullet through references below.
    btVector3 lower, upper;
    if (limitIndex < 3) {
        sixDof(_constraint)->getLinearLowerLimit(lower);
        sixDof(_constraint)->getLinearUpperLimit(upper);
        // Equal limits count as limited, since they lock the axis: 0 and 0 give true, while lower
        // 1 and upper -1 give false.
        return upper[limitIndex] >= lower[limitIndex];
    }
    sixDof(_constraint)->getAngularLowerLimit(lower);
    sixDof(_constraint)->getAngularUpperLimit(upper);
    // Rotations sit at 0 to 2 in their own vectors, so index 4 compares component 1, the turn
    // about Y.
    return !(lower[limitIndex - 3] > upper[limitIndex - 3]);
}

void Physics3D6DofConstraint::setUseFrameOffset(bool frameOffsetOnOff)
{
    sixDof(_constraint)->setUseFrameOffset(frameOffsetOnOff);
}

bool Physics3D6DofConstraint::getUseFrameOffset() const { return sixDof(_constraint)->getUseFrameOffset(); }

} // namespace rook

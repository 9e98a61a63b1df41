/*
 * Wraps Bullet's hinge constraint for the engine's types. Each create overload checks its bodies,
 * builds a btHingeConstraint from converted vectors or matrices and hands it to setUp together
 * with the bodies it joins. After that the object is a thin layer: accessors cast the base class's
 * _constraint back to the hinge type and forward to it, converting as needed. They do not test
 * _constraint, so they need an object whose setUp has run, as it has for one that create returned.
 */
#include "rook/physics/3d/Physics3DHingeConstraint.h"

#include <btBulletDynamicsCommon.h>

#include "rook/physics/3d/Physics3DConstraintCreate.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

namespace {

// The downcast is unchecked; it holds because the create overloads here pass nothing but a
// btHingeConstraint to setUp.
btHingeConstraint* hinge(btTypedConstraint* c) { return static_cast<btHingeConstraint*>(c); }

} // namespace

Physics3DHingeConstraint::Physics3DHingeConstraint() : Physics3DConstraint(ConstraintType::Hinge) {}

// The frame is given in body A's space and its z axis is the hinge axis. Bullet derives the
// world-side frame from where body A stands now, so place the body before creating the hinge.
// useReferenceFrameA flips the sign of the angle Bullet reports.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, const Mat4& rbAFrame,
                                                           bool useReferenceFrameA)
{
    return createConstraint<Physics3DHingeConstraint>([&](Physics3DHingeConstraint* c) {
        // Checked before the body is dereferenced below; returning false makes create return null.
        if (!usable(rbA))
            return false;
        c->setUp(new btHingeConstraint(*rbA->getRigidBody(), mat4ToBtTransform(rbAFrame), useReferenceFrameA), rbA,
                 nullptr);
        return true;
    });
}

// Pivot and axis are both in body A's space; Bullet builds the two frames from them and the body's
// current transform.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, const Vec3& pivotInA,
                                                           const Vec3& axisInA, bool useReferenceFrameA)
{
    return createConstraint<Physics3DHingeConstraint>([&](Physics3DHingeConstraint* c) {
        if (!usable(rbA))
            return false;
        c->setUp(new btHingeConstraint(*rbA->getRigidBody(), vec3ToBtVector3(pivotInA), vec3ToBtVector3(axisInA),
                                       useReferenceFrameA),
                 rbA, nullptr);
        return true;
    });
}

// Each pivot and axis is in the space of its own body. They should describe the same place and
// direction in the world, or the solver will pull the bodies together once stepping starts.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                           const Vec3& pivotInA, const Vec3& pivotInB,
                                                           const Vec3& axisInA, const Vec3& axisInB,
                                                           bool useReferenceFrameA)
{
    return createConstraint<Physics3DHingeConstraint>([&](Physics3DHingeConstraint* c) {
        if (!usable(rbA) || !usable(rbB))
            return false;
        c->setUp(new btHingeConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), vec3ToBtVector3(pivotInA),
                                       vec3ToBtVector3(pivotInB), vec3ToBtVector3(axisInA), vec3ToBtVector3(axisInB),
                                       useReferenceFrameA),
                 rbA, rbB);
        return true;
    });
}

// The two-body form with complete frames, which also fixes the zero angle: the angle is 0 when the
// x axes of both frames line up.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                           const Mat4& rbAFrame, const Mat4& rbBFrame,
                                                           bool useReferenceFrameA)
{
    return createConstraint<Physics3DHingeConstraint>([&](Physics3DHingeConstraint* c) {
        if (!usable(rbA) || !usable(rbB))
            return false;
        c->setUp(new btHingeConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBtTransform(rbAFrame),
                                       mat4ToBtTransform(rbBFrame), useReferenceFrameA),
                 rbA, rbB);
        return true;
    });
}

Mat4 Physics3DHingeConstraint::getAFrame() const { return btTransformToMat4(hinge(_constraint)->getAFrame()); }

Mat4 Physics3DHingeConstraint::getBFrame() const { return btTransformToMat4(hinge(_constraint)->getBFrame()); }

// For a hinge, Bullet returns the same stored frame here as for getAFrame.
Mat4 Physics3DHingeConstraint::getFrameOffsetA() const
{
    return btTransformToMat4(hinge(_constraint)->getFrameOffsetA());
}

Mat4 Physics3DHingeConstraint::getFrameOffsetB() const
{
    return btTransformToMat4(hinge(_constraint)->getFrameOffsetB());
}

void Physics3DHingeConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    hinge(_constraint)->setFrames(mat4ToBtTransform(frameA), mat4ToBtTransform(frameB));
}

// When on, Bullet keeps the axes aligned but no longer holds the pivots together.
void Physics3DHingeConstraint::setAngularOnly(bool angularOnly) { hinge(_constraint)->setAngularOnly(angularOnly); }

bool Physics3DHingeConstraint::getAngularOnly() const { return hinge(_constraint)->getAngularOnly(); }

// Sets the switch, the target speed in radians per second and the impulse cap together;
// enableMotor changes the switch alone and keeps the other two.
void Physics3DHingeConstraint::enableAngularMotor(bool enableMotor, float targetVelocity, float maxMotorImpulse)
{
    hinge(_constraint)->enableAngularMotor(enableMotor, targetVelocity, maxMotorImpulse);
}

void Physics3DHingeConstraint::enableMotor(bool enableMotor) { hinge(_constraint)->enableMotor(enableMotor); }

bool Physics3DHingeConstraint::getEnableAngularMotor() const { return hinge(_constraint)->getEnableAngularMotor(); }

void Physics3DHingeConstraint::setMaxMotorImpulse(float maxMotorImpulse)
{
    hinge(_constraint)->setMaxMotorImpulse(maxMotorImpulse);
}

float Physics3DHingeConstraint::getMaxMotorImpulse() const { return hinge(_constraint)->getMaxMotorImpulse(); }

float Physics3DHingeConstraint::getMotorTargetVelosity() const { return hinge(_constraint)->getMotorTargetVelocity(); }

// Angles are in radians. Bullet stores a centre and a half range: -0.5 to 0.5 gives centre 0 and
// half range 0.5. With low above high the half range is negative and the hinge turns freely.
void Physics3DHingeConstraint::setLimit(float low, float high, float softness, float biasFactor,
                                        float relaxationFactor)
{
    hinge(_constraint)->setLimit(low, high, softness, biasFactor, relaxationFactor);
}

float Physics3DHingeConstraint::getLowerLimit() const { return hinge(_constraint)->getLowerLimit(); }

float Physics3DHingeConstraint::getUpperLimit() const { return hinge(_constraint)->getUpperLimit(); }

void Physics3DHingeConstraint::setAxis(const Vec3& axisInA)
{
    // A named copy is needed because Bullet's setAxis takes a non-const reference, which a
    // temporary cannot bind to.
    btVector3 axis = vec3ToBtVector3(axisInA);
    hinge(_constraint)->setAxis(axis);
}

// Measured from the bodies' current transforms, in radians within -pi..pi, so it wraps around and
// does not count full turns.
float Physics3DHingeConstraint::getHingeAngle() const { return hinge(_constraint)->getHingeAngle(); }

float Physics3DHingeConstraint::getHingeAngle(const Mat4& transA, const Mat4& transB) const
{
    return hinge(_constraint)->getHingeAngle(mat4ToBtTransform(transA), mat4ToBtTransform(transB));
}

void Physics3DHingeConstraint::setUseFrameOffset(bool frameOffsetOnOff)
{
    hinge(_constraint)->setUseFrameOffset(frameOffsetOnOff);
}

bool Physics3DHingeConstraint::getUseFrameOffset() const { return hinge(_constraint)->getUseFrameOffset(); }

} // namespace rook

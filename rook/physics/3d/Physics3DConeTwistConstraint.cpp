/*
 * Builds Bullet cone twist joints and forwards limits, frames and motor settings to them. The
 * create forms check the bodies before building, then setUp takes the joint and retains the
 * bodies. Everything after that works directly on Bullet's joint, so it needs an object made by
 * create. Matrices and vectors are converted on each call, and a returned frame is a copy.
 */
#include "rook/physics/3d/Physics3DConeTwistConstraint.h"

#include <btBulletDynamicsCommon.h>

#include "rook/physics/3d/Physics3DConstraintCreate.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

namespace {

// Unchecked cast, valid because this class's create forms store only a btConeTwistConstraint.
btConeTwistConstraint* cone(btTypedConstraint* c) { return static_cast<btConeTwistConstraint*>(c); }

} // namespace

Physics3DConeTwistConstraint::Physics3DConeTwistConstraint() : Physics3DConstraint(ConstraintType::ConeTwist) {}

Physics3DConeTwistConstraint* Physics3DConeTwistConstraint::create(Physics3DRigidBody* rbA, const Mat4& frameA)
{
    return createConstraint<Physics3DConeTwistConstraint>([&](Physics3DConeTwistConstraint* c) {
        if (!usable(rbA))
            return false;
        // The lone body is A here, and B stays null; the one-body six-degree joint has it the
        // other way round.
        c->setUp(new btConeTwistConstraint(*rbA->getRigidBody(), mat4ToBtTransform(frameA)), rbA, nullptr);
        return true;
    });
}

Physics3DConeTwistConstraint* Physics3DConeTwistConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                                   const Mat4& frameA, const Mat4& frameB)
{
    return createConstraint<Physics3DConeTwistConstraint>([&](Physics3DConeTwistConstraint* c) {
        if (!usable(rbA) || !usable(rbB))
            return false;
        c->setUp(new btConeTwistConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBtTransform(frameA),
                                           mat4ToBtTransform(frameB)),
                 rbA, rbB);
        return true;
    });
}

void Physics3DConeTwistConstraint::setLimit(float swingSpan1, float swingSpan2, float twistSpan, float softness,
                                            float biasFactor, float relaxationFactor)
{
    // Spans are radians to either side of the rest pose and are passed on without wrapping: a
    // twistSpan of 0.5 allows -0.5 to 0.5.
    cone(_constraint)->setLimit(swingSpan1, swingSpan2, twistSpan, softness, biasFactor, relaxationFactor);
}

float Physics3DConeTwistConstraint::getSwingSpan1() const { return cone(_constraint)->getSwingSpan1(); }

float Physics3DConeTwistConstraint::getSwingSpan2() const { return cone(_constraint)->getSwingSpan2(); }

float Physics3DConeTwistConstraint::getTwistSpan() const { return cone(_constraint)->getTwistSpan(); }

// The angle Bullet stored when it last worked out the joint's angles; nothing is computed here.
float Physics3DConeTwistConstraint::getTwistAngle() const { return cone(_constraint)->getTwistAngle(); }

Mat4 Physics3DConeTwistConstraint::getAFrame() const { return btTransformToMat4(cone(_constraint)->getAFrame()); }

Mat4 Physics3DConeTwistConstraint::getBFrame() const { return btTransformToMat4(cone(_constraint)->getBFrame()); }

// Bullet returns the same stored frame here as for getAFrame, and likewise for B.
Mat4 Physics3DConeTwistConstraint::getFrameOffsetA() const
{
    return btTransformToMat4(cone(_constraint)->getFrameOffsetA());
}

Mat4 Physics3DConeTwistConstraint::getFrameOffsetB() const
{
    return btTransformToMat4(cone(_constraint)->getFrameOffsetB());
}

void Physics3DConeTwistConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    // Use frames of rotation and translation only, because the conversion carries any scale into
    // Bullet's basis.
    cone(_constraint)->setFrames(mat4ToBtTransform(frameA), mat4ToBtTransform(frameB));
}

void Physics3DConeTwistConstraint::setDamping(float damping) { cone(_constraint)->setDamping(damping); }

void Physics3DConeTwistConstraint::enableMotor(bool enable) { cone(_constraint)->enableMotor(enable); }

void Physics3DConeTwistConstraint::setMaxMotorImpulse(float maxMotorImpulse)
{
    cone(_constraint)->setMaxMotorImpulse(maxMotorImpulse);
}

// Shares one stored value with setMaxMotorImpulse, and the later call also decides how it is read.
// Check isMaxMotorImpulseNormalized before interpreting getMaxMotorImpulse.
void Physics3DConeTwistConstraint::setMaxMotorImpulseNormalized(float maxMotorImpulse)
{
    cone(_constraint)->setMaxMotorImpulseNormalized(maxMotorImpulse);
}

float Physics3DConeTwistConstraint::getMaxMotorImpulse() const { return cone(_constraint)->getMaxMotorImpulse(); }

bool Physics3DConeTwistConstraint::isMaxMotorImpulseNormalized() const
{
    return cone(_constraint)->isMaxMotorImpulseNormalized();
}

// Swing spans below this many radians are treated by Bullet as fixed axes, not as part of a cone.
void Physics3DConeTwistConstraint::setFixThresh(float fixThresh) { cone(_constraint)->setFixThresh(fixThresh); }

float Physics3DConeTwistConstraint::getFixThresh() const { return cone(_constraint)->getFixThresh(); }

Vec3 Physics3DConeTwistConstraint::GetPointForAngle(float angleInRadians, float length) const
{
    // The result depends on the current swing spans, so set the limits first. It is relative to
    // the cone's tip with the axis along X, not in world space.
    return btVector3ToVec3(cone(_constraint)->GetPointForAngle(angleInRadians, length));
}

} // namespace rook

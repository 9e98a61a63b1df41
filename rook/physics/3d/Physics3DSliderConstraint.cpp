/*
 * Exposes Bullet's slider constraint through calls that forward to the Bullet object held by the
 * base class. The create function checks both bodies, builds the Bullet constraint from them and
 * passes it to setUp together with the bodies. The accessors cast that stored constraint back to
 * the slider type without testing it, so they need an object that create built. Values pass
 * through unchanged except for the matrices, which are converted, and the angular limits, which
 * are normalised on the way in.
 */
#include "rook/physics/3d/Physics3DSliderConstraint.h"

#include <btBulletDynamicsCommon.h>

#include "rook/physics/3d/Physics3DConstraintCreate.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

namespace {

// The downcast is unchecked; it holds because create gives setUp a btSliderConstraint.
btSliderConstraint* slider(btTypedConstraint* c) { return static_cast<btSliderConstraint*>(c); }

} // namespace

// The plain accessors: each reads or writes the Bullet value of the same name.
#define ROOK_SLIDER_VALUE(Name)                                                                 \
    float Physics3DSliderConstraint::get##Name() const { return slider(_constraint)->get##Name(); } \
    void Physics3DSliderConstraint::set##Name(float value) { slider(_constraint)->set##Name(value); }

// Each line defines one getter and one setter, so the name must match both the class declaration
// and Bullet's own methods. The angular limits stay out of this list because their setters
// normalise the angle first. For the linear limits, Bullet treats a lower limit above the upper
// one as no limit.
ROOK_SLIDER_VALUE(LowerLinLimit)
ROOK_SLIDER_VALUE(UpperLinLimit)
ROOK_SLIDER_VALUE(SoftnessDirLin)
ROOK_SLIDER_VALUE(RestitutionDirLin)
ROOK_SLIDER_VALUE(DampingDirLin)
ROOK_SLIDER_VALUE(SoftnessDirAng)
ROOK_SLIDER_VALUE(RestitutionDirAng)
ROOK_SLIDER_VALUE(DampingDirAng)
ROOK_SLIDER_VALUE(SoftnessLimLin)
ROOK_SLIDER_VALUE(RestitutionLimLin)
ROOK_SLIDER_VALUE(DampingLimLin)
ROOK_SLIDER_VALUE(SoftnessLimAng)
ROOK_SLIDER_VALUE(RestitutionLimAng)
ROOK_SLIDER_VALUE(DampingLimAng)
ROOK_SLIDER_VALUE(SoftnessOrthoLin)
ROOK_SLIDER_VALUE(RestitutionOrthoLin)
ROOK_SLIDER_VALUE(DampingOrthoLin)
ROOK_SLIDER_VALUE(SoftnessOrthoAng)
ROOK_SLIDER_VALUE(RestitutionOrthoAng)
ROOK_SLIDER_VALUE(DampingOrthoAng)
ROOK_SLIDER_VALUE(TargetLinMotorVelocity)
ROOK_SLIDER_VALUE(MaxLinMotorForce)
ROOK_SLIDER_VALUE(TargetAngMotorVelocity)
ROOK_SLIDER_VALUE(MaxAngMotorForce)

#undef ROOK_SLIDER_VALUE

Physics3DSliderConstraint::Physics3DSliderConstraint() : Physics3DConstraint(ConstraintType::Slider) {}

Physics3DSliderConstraint* Physics3DSliderConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                             const Mat4& frameInA, const Mat4& frameInB,
                                                             bool useLinearReferenceFrameA)
{
    return createConstraint<Physics3DSliderConstraint>([&](Physics3DSliderConstraint* c) {
        // Bullet takes the bodies by reference, so both must have been built before they are
        // dereferenced below.
        if (!usable(rbA) || !usable(rbB))
            return false;
        c->setUp(new btSliderConstraint(*rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBtTransform(frameInA),
                                        mat4ToBtTransform(frameInB), useLinearReferenceFrameA),
                 rbA, rbB);
        return true;
    });
}

Mat4 Physics3DSliderConstraint::getFrameOffsetA() const
{
    return btTransformToMat4(slider(_constraint)->getFrameOffsetA());
}

Mat4 Physics3DSliderConstraint::getFrameOffsetB() const
{
    return btTransformToMat4(slider(_constraint)->getFrameOffsetB());
}

void Physics3DSliderConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    slider(_constraint)->setFrames(mat4ToBtTransform(frameA), mat4ToBtTransform(frameB));
}

bool Physics3DSliderConstraint::getUseLinearReferenceFrameA() const
{
    return slider(_constraint)->getUseLinearReferenceFrameA();
}

float Physics3DSliderConstraint::getLowerAngLimit() const { return slider(_constraint)->getLowerAngLimit(); }

void Physics3DSliderConstraint::setLowerAngLimit(float lowerLimit)
{
    // Wrapping happens per limit, without regard to the other one. An upper limit of 4.712 (3/2
    // pi) is stored as about -1.571, which lies below a lower limit of 0, and Bullet then leaves
    // the rotation unlimited.
    slider(_constraint)->setLowerAngLimit(normalizeAngle(lowerLimit));
}

float Physics3DSliderConstraint::getUpperAngLimit() const { return slider(_constraint)->getUpperAngLimit(); }

void Physics3DSliderConstraint::setUpperAngLimit(float upperLimit)
{
    slider(_constraint)->setUpperAngLimit(normalizeAngle(upperLimit));
}

// The target velocity and maximum force are kept while the motor is off, so they may be set before
// or after switching it on.
void Physics3DSliderConstraint::setPoweredLinMotor(bool onOff) { slider(_constraint)->setPoweredLinMotor(onOff); }

bool Physics3DSliderConstraint::getPoweredLinMotor() const { return slider(_constraint)->getPoweredLinMotor(); }

void Physics3DSliderConstraint::setPoweredAngMotor(bool onOff) { slider(_constraint)->setPoweredAngMotor(onOff); }

bool Physics3DSliderConstraint::getPoweredAngMotor() const { return slider(_constraint)->getPoweredAngMotor(); }

// Bullet records this position while preparing the constraint for a solver step. It therefore
// dates from the last step and does not follow a body moved by hand since.
float Physics3DSliderConstraint::getLinearPos() const { return slider(_constraint)->getLinearPos(); }

float Physics3DSliderConstraint::getAngularPos() const { return slider(_constraint)->getAngularPos(); }

void Physics3DSliderConstraint::setUseFrameOffset(bool frameOffsetOnOff)
{
    slider(_constraint)->setUseFrameOffset(frameOffsetOnOff);
}

bool Physics3DSliderConstraint::getUseFrameOffset() const { return slider(_constraint)->getUseFrameOffset(); }

} // namespace rook

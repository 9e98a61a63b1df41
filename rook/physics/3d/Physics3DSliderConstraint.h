// A slider: body B moves along and turns about the X axis of body A's frame, with linear and
// angular limits, motors, and softness, restitution and damping inside the limits, at the
// limits and against the axis.
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/physics/3d/Physics3DConstraint.h"

namespace rook {

class Physics3DSliderConstraint : public Physics3DConstraint {
public:
    // Null when a body is missing or was never built.
    static Physics3DSliderConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Mat4& frameInA,
                                             const Mat4& frameInB, bool useLinearReferenceFrameA);

    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;
    // Stores both frames and recomputes the joint from the bodies' current transforms.
    void setFrames(const Mat4& frameA, const Mat4& frameB);
    bool getUseLinearReferenceFrameA() const;

    float getLowerLinLimit() const;
    void setLowerLinLimit(float lowerLimit);
    float getUpperLinLimit() const;
    void setUpperLinLimit(float upperLimit);
    // The angular limits are stored normalised into -pi..pi.
    float getLowerAngLimit() const;
    void setLowerAngLimit(float lowerLimit);
    float getUpperAngLimit() const;
    void setUpperAngLimit(float upperLimit);

    float getSoftnessDirLin() const;
    float getRestitutionDirLin() const;
    float getDampingDirLin() const;
    float getSoftnessDirAng() const;
    float getRestitutionDirAng() const;
    float getDampingDirAng() const;
    float getSoftnessLimLin() const;
    float getRestitutionLimLin() const;
    float getDampingLimLin() const;
    float getSoftnessLimAng() const;
    float getRestitutionLimAng() const;
    float getDampingLimAng() const;
    float getSoftnessOrthoLin() const;
    float getRestitutionOrthoLin() const;
    float getDampingOrthoLin() const;
    float getSoftnessOrthoAng() const;
    float getRestitutionOrthoAng() const;
    float getDampingOrthoAng() const;
    void setSoftnessDirLin(float value);
    void setRestitutionDirLin(float value);
    void setDampingDirLin(float value);
    void setSoftnessDirAng(float value);
    void setRestitutionDirAng(float value);
    void setDampingDirAng(float value);
    void setSoftnessLimLin(float value);
    void setRestitutionLimLin(float value);
    void setDampingLimLin(float value);
    void setSoftnessLimAng(float value);
    void setRestitutionLimAng(float value);
    void setDampingLimAng(float value);
    void setSoftnessOrthoLin(float value);
    void setRestitutionOrthoLin(float value);
    void setDampingOrthoLin(float value);
    void setSoftnessOrthoAng(float value);
    void setRestitutionOrthoAng(float value);
    void setDampingOrthoAng(float value);

    void setPoweredLinMotor(bool onOff);
    bool getPoweredLinMotor() const;
    void setTargetLinMotorVelocity(float velocity);
    float getTargetLinMotorVelocity() const;
    void setMaxLinMotorForce(float force);
    float getMaxLinMotorForce() const;
    void setPoweredAngMotor(bool onOff);
    bool getPoweredAngMotor() const;
    void setTargetAngMotorVelocity(float velocity);
    float getTargetAngMotorVelocity() const;
    void setMaxAngMotorForce(float force);
    float getMaxAngMotorForce() const;

    float getLinearPos() const;
    float getAngularPos() const;

    void setUseFrameOffset(bool frameOffsetOnOff);
    bool getUseFrameOffset() const;

    Physics3DSliderConstraint();
};

} // namespace rook

// A hinge: the bodies turn about one shared axis, with an optional angular limit and motor.
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/physics/3d/Physics3DConstraint.h"

namespace rook {

class Physics3DHingeConstraint : public Physics3DConstraint {
public:
    // Null when a body is missing or was never built. One-body forms tie body A to the world.
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, const Mat4& rbAFrame,
                                            bool useReferenceFrameA = false);
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, const Vec3& pivotInA, const Vec3& axisInA,
                                            bool useReferenceFrameA = false);
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Vec3& pivotInA,
                                            const Vec3& pivotInB, const Vec3& axisInA, const Vec3& axisInB,
                                            bool useReferenceFrameA = false);
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Mat4& rbAFrame,
                                            const Mat4& rbBFrame, bool useReferenceFrameA = false);

    Mat4 getAFrame() const;
    Mat4 getBFrame() const;
    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;
    void setFrames(const Mat4& frameA, const Mat4& frameB);

    void setAngularOnly(bool angularOnly);
    bool getAngularOnly() const;

    void enableAngularMotor(bool enableMotor, float targetVelocity, float maxMotorImpulse);
    void enableMotor(bool enableMotor);
    bool getEnableAngularMotor() const;
    void setMaxMotorImpulse(float maxMotorImpulse);
    float getMaxMotorImpulse() const;
    float getMotorTargetVelosity() const;

    void setLimit(float low, float high, float softness = 0.9f, float biasFactor = 0.3f,
                  float relaxationFactor = 1.0f);
    // The limit's bounds as Bullet keeps them (normalised into -pi..pi).
    float getLowerLimit() const;
    float getUpperLimit() const;

    void setAxis(const Vec3& axisInA);

    float getHingeAngle() const;
    // The angle the hinge would have with the bodies at these transforms.
    float getHingeAngle(const Mat4& transA, const Mat4& transB) const;

    void setUseFrameOffset(bool frameOffsetOnOff);
    bool getUseFrameOffset() const;

    Physics3DHingeConstraint();
};

} // namespace rook

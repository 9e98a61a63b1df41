// A cone twist: body B swings inside a cone about body A's frame and twists about its axis, as a
// shoulder or a rag doll's joint.
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/physics/3d/Physics3DConstraint.h"

namespace rook {

class Physics3DConeTwistConstraint : public Physics3DConstraint {
public:
    // Null when a body is missing or was never built. The one-body form ties body A to the world.
    static Physics3DConeTwistConstraint* create(Physics3DRigidBody* rbA, const Mat4& frameA);
    static Physics3DConeTwistConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Mat4& frameA,
                                                const Mat4& frameB);

    void setLimit(float swingSpan1, float swingSpan2, float twistSpan, float softness = 1.0f,
                  float biasFactor = 0.3f, float relaxationFactor = 1.0f);
    float getSwingSpan1() const;
    float getSwingSpan2() const;
    float getTwistSpan() const;
    float getTwistAngle() const;

    Mat4 getAFrame() const;
    Mat4 getBFrame() const;
    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;
    virtual void setFrames(const Mat4& frameA, const Mat4& frameB);

    void setDamping(float damping);
    void enableMotor(bool enable);
    // The motor's impulse as an absolute value, or as a fraction of the bodies' strength.
    void setMaxMotorImpulse(float maxMotorImpulse);
    void setMaxMotorImpulseNormalized(float maxMotorImpulse);
    float getMaxMotorImpulse() const;
    bool isMaxMotorImpulseNormalized() const;
    void setFixThresh(float fixThresh);
    float getFixThresh() const;

    // The point of the cone at this angle about its axis, at this distance from its tip.
    Vec3 GetPointForAngle(float angleInRadians, float length) const;

    Physics3DConeTwistConstraint();
};

} // namespace rook

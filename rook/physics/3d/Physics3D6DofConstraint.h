// A joint with six degrees of freedom: three translations and three rotations of body B in body
// A's frame, each free, locked or limited (a lower limit above the upper one leaves it free).
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/physics/3d/Physics3DConstraint.h"

namespace rook {

class Physics3D6DofConstraint : public Physics3DConstraint {
public:
    // Null when a body is missing or was never built.
    static Physics3D6DofConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Mat4& frameInA,
                                           const Mat4& frameInB, bool useLinearReferenceFrameA);
    // One body, tied to the world: it is body B, and body A is null.
    static Physics3D6DofConstraint* create(Physics3DRigidBody* rbB, const Mat4& frameInB,
                                           bool useLinearReferenceFrameB);

    void setLinearLowerLimit(const Vec3& linearLower);
    Vec3 getLinearLowerLimit() const;
    void setLinearUpperLimit(const Vec3& linearUpper);
    Vec3 getLinearUpperLimit() const;
    // Each component is stored normalised into -pi..pi.
    void setAngularLowerLimit(const Vec3& angularLower);
    Vec3 getAngularLowerLimit() const;
    void setAngularUpperLimit(const Vec3& angularUpper);
    Vec3 getAngularUpperLimit() const;

    // Axes 0 to 2 translate along X, Y, Z, axes 3 to 5 turn about them. False for other indexes.
    bool isLimited(int limitIndex) const;

    void setUseFrameOffset(bool frameOffsetOnOff);
    bool getUseFrameOffset() const;

    Physics3D6DofConstraint();
};

} // namespace rook

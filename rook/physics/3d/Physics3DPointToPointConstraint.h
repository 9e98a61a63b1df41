// A ball joint: a pivot of body A held at a pivot of body B (or at its place in the world).
#pragma once

#include "rook/foundation/math/Vec3.h"
#include "rook/physics/3d/Physics3DConstraint.h"

namespace rook {

class Physics3DPointToPointConstraint : public Physics3DConstraint {
public:
    // Null when a body is missing or was never built.
    static Physics3DPointToPointConstraint* create(Physics3DRigidBody* rbA, const Vec3& pivotPointInA);
    static Physics3DPointToPointConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                   const Vec3& pivotPointInA, const Vec3& pivotPointInB);

    // Builds a plain-constructed constraint; false when a body is missing or it was built already.
    bool init(Physics3DRigidBody* rbA, const Vec3& pivotPointInA);
    bool init(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Vec3& pivotPointInA, const Vec3& pivotPointInB);

    // Before init: nothing is set and the pivots read (0, 0, 0).
    void setPivotPointInA(const Vec3& pivotA);
    void setPivotPointInB(const Vec3& pivotB);
    Vec3 getPivotPointInA() const;
    Vec3 getPivotPointInB() const;

    Physics3DPointToPointConstraint();
};

} // namespace rook

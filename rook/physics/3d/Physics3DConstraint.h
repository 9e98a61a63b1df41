// A joint of 3D physics: one Bullet constraint between one or two rigid bodies (both retained).
// It acts once a world adds it, which also lists it in its bodies. The kinds (point to point,
// hinge, slider, cone twist, six degrees of freedom) each own one Bullet constraint class.
#pragma once

#include <cstdint>

#include "rook/foundation/Ref.h"

class btTypedConstraint;

namespace rook {

class Physics3DRigidBody;

class Physics3DConstraint : public Ref {
public:
    enum class ConstraintType : int32_t {
        Unset = 0,
        PointToPoint = 1,
        Hinge = 2,
        Slider = 3,
        ConeTwist = 4,
        SixDof = 5,
    };

    // Null for a constraint made without a body (plain construction).
    btTypedConstraint* getbtContraint() const { return _constraint; }
    ConstraintType getConstraintType() const { return _type; }
    Physics3DRigidBody* getBodyA() const { return _bodyA; }
    Physics3DRigidBody* getBodyB() const { return _bodyB; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setBreakingImpulse(float impulse);
    float getBreakingImpulse() const;
    // -1 (the default) lets the solver choose.
    void setOverrideNumSolverIterations(int iterations);
    int getOverrideNumSolverIterations() const;

    ~Physics3DConstraint() override;

protected:
    explicit Physics3DConstraint(ConstraintType type) : _type(type) {}

    // The angle brought into -pi..pi.
    static float normalizeAngle(float angle);
    // Whether a body can be joined: one that init built.
    static bool usable(const Physics3DRigidBody* body);
    // Stores (retaining) the bodies and takes the Bullet constraint.
    void setUp(btTypedConstraint* constraint, Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB);

    btTypedConstraint* _constraint = nullptr; // owned
    Physics3DRigidBody* _bodyA = nullptr;     // retained
    Physics3DRigidBody* _bodyB = nullptr;     // retained
    ConstraintType _type;
    void* _userData = nullptr;
};

} // namespace rook

/*
 * Owns the Bullet constraint and the references to its bodies for every joint kind. A kind's
 * create fills them through setUp, and the accessors then forward to Bullet, so they need that
 * call first.
 */
#include "rook/physics/3d/Physics3DConstraint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "rook/foundation/Macros.h"
#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

Physics3DConstraint::~Physics3DConstraint()
{
    // The Bullet constraint goes first: it points at the bodies' Bullet bodies.
    delete _constraint;
    _constraint = nullptr;
    // Either body may be null in a one-body joint.
    RK_SAFE_RELEASE_NULL(_bodyA);
    RK_SAFE_RELEASE_NULL(_bodyB);
}

float Physics3DConstraint::normalizeAngle(float angle)
{
    const float pi = 3.1415927f;
    const float twoPi = 6.2831855f;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 4 becomes
    // about -2.28, and -4 about 2.28.
    float r = std::fmod(angle, twoPi);
    if (r < -pi)
        r += twoPi;
    else if (r > pi)
        r -= twoPi;
    return r;
}

bool Physics3DConstraint::usable(const Physics3DRigidBody* body) { return body && body->getRigidBody(); }

void Physics3DConstraint::setUp(btTypedConstraint* constraint, Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB)
{
    _constraint = constraint;
    setRetained(_bodyA, bodyA);
    setRetained(_bodyB, bodyB);
}

void Physics3DConstraint::setEnabled(bool enabled) { _constraint->setEnabled(enabled); }

bool Physics3DConstraint::isEnabled() const { return _constraint->isEnabled(); }

// Bullet disables the joint once its impulse reaches this threshold, so isEnabled can turn false
// without a setEnabled call.
void Physics3DConstraint::setBreakingImpulse(float impulse) { _constraint->setBreakingImpulseThreshold(impulse); }

float Physics3DConstraint::getBreakingImpulse() const { return _constraint->getBreakingImpulseThreshold(); }

void Physics3DConstraint::setOverrideNumSolverIterations(int iterations)
{
    _constraint->setOverrideNumSolverIterations(iterations);
}

int Physics3DConstraint::getOverrideNumSolverIterations() const
{
    return _constraint->getOverrideNumSolverIterations();
}

} // namespace rook

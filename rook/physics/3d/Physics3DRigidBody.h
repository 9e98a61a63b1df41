// A rigid body of 3D physics: one Bullet rigid body built on a Physics3DShape (retained) from a
// creation record, with the constraints attached to it. The accessors forward to the Bullet
// body; they need a body that init built (scripts get a refusal for one made by "new").
#pragma once

#include <vector>

#include "rook/physics/3d/Physics3DObject.h"

class btRigidBody;

namespace rook {

class Physics3DConstraint;
class Physics3DShape;

// How to build a rigid body. A mass of 0 makes a static body, which keeps localInertia as
// given; any other mass takes the inertia its shape computes for it.
struct Physics3DRigidBodyInfo {
    float mass = 0.0f;
    Vec3 localInertia;
    Physics3DShape* shape = nullptr;
    Mat4 originalTransform;
    bool disableSleep = false;
};

class Physics3DRigidBody : public Physics3DObject {
public:
    // Null when the record names no shape (or a shape that was never built).
    static Physics3DRigidBody* create(Physics3DRigidBodyInfo* info);

    bool init(Physics3DRigidBodyInfo* info);

    // The Bullet body; its user pointer is this object, through which the world finds it.
    btRigidBody* getRigidBody() const { return _btRigidBody; }
    Physics3DShape* getShape() const { return _physics3DShape; }
    // The Bullet body's own world transform (the pose of the last fixed step).
    Mat4 getWorldTransform() const override;

    // Active (true) or waiting to sleep (false); nothing without a Bullet body.
    void setActive(bool active);
    // A kinematic body is moved by its node, never sleeps and is not moved by the solver.
    void setKinematic(bool kinematic);
    bool isKinematic() const;

    void setLinearVelocity(const Vec3& velocity);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    Vec3 getAngularVelocity() const;
    void setLinearFactor(const Vec3& factor);
    Vec3 getLinearFactor() const;
    void setAngularFactor(const Vec3& factor);
    void setAngularFactor(float factor);
    Vec3 getAngularFactor() const;
    void setCenterOfMassTransform(const Mat4& transform);
    Mat4 getCenterOfMassTransform() const;
    void setDamping(float linearDamping, float angularDamping);
    float getLinearDamping() const;
    float getAngularDamping() const;
    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;
    void setInvInertiaDiagLocal(const Vec3& inverse);
    Vec3 getInvInertiaDiagLocal() const;
    void setMassProps(float mass, const Vec3& inertia);
    float getInvMass() const;
    Vec3 getTotalForce() const;
    Vec3 getTotalTorque() const;
    void setRestitution(float restitution);
    float getRestitution() const;
    void setFriction(float friction);
    float getFriction() const;
    void setRollingFriction(float friction);
    float getRollingFriction() const;
    void setHitFraction(float fraction);
    float getHitFraction() const;
    void setCcdMotionThreshold(float threshold);
    float getCcdMotionThreshold() const;
    void setCcdSweptSphereRadius(float radius);
    float getCcdSweptSphereRadius() const;

    void applyForce(const Vec3& force, const Vec3& relativePosition);
    void applyCentralForce(const Vec3& force);
    void applyTorque(const Vec3& torque);
    void applyImpulse(const Vec3& impulse, const Vec3& relativePosition);
    void applyCentralImpulse(const Vec3& impulse);
    void applyTorqueImpulse(const Vec3& torque);
    void applyDamping(float timeStep);

    // The constraints attached to the body, each listed once and holding one reference.
    // Adding a listed one, removing an unlisted one or an index past the end does nothing.
    void addConstraint(Physics3DConstraint* constraint);
    void removeConstraint(Physics3DConstraint* constraint);
    void removeConstraint(unsigned int index);
    // Null for an index past the end.
    Physics3DConstraint* getConstraint(unsigned int index) const;
    unsigned int getConstraintCount() const { return static_cast<unsigned int>(_constraintList.size()); }

    // A body without a Bullet body: what scripts make with "new".
    Physics3DRigidBody();
    ~Physics3DRigidBody() override;

private:
    friend class Physics3DWorld;

    btRigidBody* _btRigidBody = nullptr;               // owned
    Physics3DShape* _physics3DShape = nullptr;         // retained
    std::vector<Physics3DConstraint*> _constraintList; // retained
};

} // namespace rook

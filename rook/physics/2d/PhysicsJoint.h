// A joint between two bodies of one physics world, over one or two library constraints.
// Eleven kinds: fixed, pin, limit, distance, spring, groove, rotary spring, rotary limit,
// ratchet, gear and motor.
//
// A joint is made in two stages: `construct` records its bodies and parameters; the library
// constraints are made when the world takes the joint in (at its next update once both bodies
// are members). Until then every parameter setter records its value for the getter and queues
// the library call, which runs right after the constraints exist.
//
// Joints are plain objects: whoever constructs one owns it until a world takes it; the world
// deletes it when it is removed with destroy, and either body deletes it when the body dies (a
// joint stays in both bodies' joint lists until it is deleted, in or out of a world). Deleting
// a joint takes it out of its world and its bodies. A joint of a body with itself, or of a
// missing body, is refused.
//
// The kinds share this file with their base: each is a constructor and a few properties.
#pragma once

#include <functional>
#include <vector>

#include "rook/foundation/math/Vec2.h"

typedef struct cpConstraint cpConstraint;

namespace rook {

class PhysicsBody;
class PhysicsWorld;

// The values given to parameter setters before the constraints exist (kinds that share a
// property name share its slot).
struct JointPendingValues {
    Vec2 grooveA;
    Vec2 grooveB;
    Vec2 anchr1;
    Vec2 anchr2;
    float min = 0;
    float max = 0;
    float distance = 0;
    float restLength = 0;
    float restAngle = 0;
    float stiffness = 0;
    float damping = 0;
    float angle = 0;
    float phase = 0;
    float ratchet = 0;
    float ratio = 0;
    float rate = 0;
};

class PhysicsJoint {
  public:
    virtual ~PhysicsJoint();

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isEnabled() const { return _enable; }
    // Disabling a joint of a world takes it out without deleting it; enabling it again brings
    // it back to that world.
    void setEnable(bool enable);
    // Whether the two bodies collide with each other (the world's contact handler asks).
    bool isCollisionEnabled() const { return _collisionEnable; }
    void setCollisionEnable(bool enable) { _collisionEnable = enable; }
    float getMaxForce() const { return _maxForce; }
    void setMaxForce(float force);
    // Takes the joint out of its world without deleting it.
    void removeFormWorld();
    // Makes the library constraints (once; true when they exist).
    bool createConstraints();

    // ---- for the world ----
    // Makes, configures and adds the constraints to the world's space (once).
    bool attachToSpace();
    // Runs the setters queued before the constraints existed.
    void runPendingSetters();
    const std::vector<cpConstraint*>& getConstraints() const { return _constraints; }
    // Whether a joint is one that lives now: scripts hold joints as plain values.
    static bool isLive(const PhysicsJoint* joint);

  protected:
    PhysicsJoint();
    // Links the joint into both bodies' joint lists (two present, different bodies).
    void linkBodies(PhysicsBody* bodyA, PhysicsBody* bodyB);
    virtual bool makeConstraints() { return false; }
    // Appends a made constraint; false for none.
    bool keep(cpConstraint* constraint);
    cpConstraint* first() const { return _constraints.front(); }

    // One settable property: the library value once the constraints exist, else the pending
    // slot, with the library call queued.
    template <class T, class Set> void setProperty(T& slot, T value, Set set);
    template <class T, class Get> T getProperty(const T& slot, Get get) const;

    // A new joint of the kind over the two bodies, or null; `setUp` stores the parameters.
    template <class Joint, class SetUp>
    static Joint* constructJoint(PhysicsBody* bodyA, PhysicsBody* bodyB, SetUp setUp);

    std::vector<cpConstraint*> _constraints;
    std::vector<std::function<void()>> _pendingSetters;
    PhysicsBody* _bodyA = nullptr; // not retained
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    PhysicsWorld* _disabledWorld = nullptr; // the world a disabled joint goes back to
    JointPendingValues _pendingValues;
    bool _enable = false;
    bool _collisionEnable = true;
    bool _destroyMark = false;
    int _tag = 0;
    float _maxForce;
    bool _initDirty = true;

    friend class PhysicsWorld;
};

// Holds the two bodies together at a point, without turning against each other; the bodies'
// nodes move to the point when the joint is made, and the two never collide.
class PhysicsJointFixed : public PhysicsJoint {
  public:
    static PhysicsJointFixed* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr);

  protected:
    bool makeConstraints() override;
    Vec2 _anchr;
};

// A pivot: at one world point, or at a point of each body.
class PhysicsJointPin : public PhysicsJoint {
  public:
    static PhysicsJointPin* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& pivot);
    static PhysicsJointPin* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                      const Vec2& anchr2);

  protected:
    bool makeConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
    bool _useSpecificAnchr = false;
};

// Keeps the distance between a point of each body between min and max.
class PhysicsJointLimit : public PhysicsJoint {
  public:
    // min 0, max the distance between the points now.
    static PhysicsJointLimit* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                        const Vec2& anchr2);
    static PhysicsJointLimit* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                        const Vec2& anchr2, float min, float max);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

  protected:
    bool makeConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _min = 0;
    float _max = 0;
};

// Keeps a point of each body at the distance they have when the joint is made.
class PhysicsJointDistance : public PhysicsJoint {
  public:
    static PhysicsJointDistance* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                           const Vec2& anchr2);

    float getDistance() const;
    void setDistance(float distance);

  protected:
    bool makeConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
};

// A damped spring between a point of each body, at rest at their distance when it is made.
class PhysicsJointSpring : public PhysicsJoint {
  public:
    static PhysicsJointSpring* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                         const Vec2& anchr2, float stiffness, float damping);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getRestLength() const;
    void setRestLength(float restLength);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

  protected:
    bool makeConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _stiffness = 0;
    float _damping = 0;
};

// A point of body B slides along a groove of body A.
class PhysicsJointGroove : public PhysicsJoint {
  public:
    static PhysicsJointGroove* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& grooveA,
                                         const Vec2& grooveB, const Vec2& anchr2);

    Vec2 getGrooveA() const;
    void setGrooveA(const Vec2& groove);
    Vec2 getGrooveB() const;
    void setGrooveB(const Vec2& groove);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);

  protected:
    bool makeConstraints() override;
    Vec2 _grooveA;
    Vec2 _grooveB;
    Vec2 _anchr2;
};

// A damped angular spring, at rest at the bodies' relative angle when it is made (radians).
class PhysicsJointRotarySpring : public PhysicsJoint {
  public:
    static PhysicsJointRotarySpring* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float stiffness,
                                               float damping);

    float getRestAngle() const;
    void setRestAngle(float restAngle);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

  protected:
    bool makeConstraints() override;
    float _stiffness = 0;
    float _damping = 0;
};

// Keeps the bodies' relative angle between min and max (radians).
class PhysicsJointRotaryLimit : public PhysicsJoint {
  public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* bodyA, PhysicsBody* bodyB);
    static PhysicsJointRotaryLimit* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float min, float max);

    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

  protected:
    bool makeConstraints() override;
    float _min = 0;
    float _max = 0;
};

// A ratchet: the relative angle turns one way, in notches of `ratchet` from `phase` (radians).
class PhysicsJointRatchet : public PhysicsJoint {
  public:
    static PhysicsJointRatchet* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float phase, float ratchet);

    float getAngle() const;
    void setAngle(float angle);
    float getPhase() const;
    void setPhase(float phase);
    float getRatchet() const;
    void setRatchet(float ratchet);

  protected:
    bool makeConstraints() override;
    float _phase = 0;
    float _ratchet = 0;
};

// Keeps the bodies' angular velocities in a ratio, offset by a phase (radians).
class PhysicsJointGear : public PhysicsJoint {
  public:
    static PhysicsJointGear* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float phase, float ratio);

    float getPhase() const;
    void setPhase(float phase);
    float getRatio() const;
    void setRatio(float ratio);

  protected:
    bool makeConstraints() override;
    float _phase = 0;
    float _ratio = 0;
};

// Turns body B against body A at a rate (radians per second).
class PhysicsJointMotor : public PhysicsJoint {
  public:
    static PhysicsJointMotor* construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float rate);

    float getRate() const;
    void setRate(float rate);

  protected:
    bool makeConstraints() override;
    float _rate = 0;
};

} // namespace rook

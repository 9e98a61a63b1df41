/*
 * Builds library constraints between two bodies and keeps them in step with the physics space. A
 * construct method links the bodies and stores parameters; the constraints are made at the first
 * attachToSpace, where several kinds read the places or angles the bodies have by then. Until that
 * moment _initDirty is set, and property setters write a slot in _pendingValues and queue a call
 * for runPendingSetters; afterwards getters and setters work on the constraint itself. The joint
 * owns its constraints, while worlds and bodies hold plain pointers that the destructor has to
 * clear first.
 */
#include "rook/physics/2d/PhysicsJoint.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "rook/physics/2d/ChipmunkSupport.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsTypes.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

// Every joint alive now.
std::unordered_set<const PhysicsJoint*>& liveJoints()
{
    // A function-local static is built at the first call, so the set is ready for whichever joint
    // is constructed first.
    static std::unordered_set<const PhysicsJoint*> joints;
    return joints;
}

// The error bias of every constraint: (1 - 0.15) ^ 60 in single precision.
constexpr float kErrorBias = 5.822859e-05f;

cpBody* libraryBody(PhysicsBody* body)
{
    return body->getCPBody();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Base

PhysicsJoint::PhysicsJoint() : _maxForce(PHYSICS_INFINITY)
{
    liveJoints().insert(this);
}

PhysicsJoint::~PhysicsJoint()
{
    // The joint leaves the live set first, so isLive already answers false while the world and the
    // bodies drop it.
    liveJoints().erase(this);
    // Out of every list that knows the joint: its world's (constraints out of the space) and
    // its bodies'.
    if (_world)
        _world->forgetJoint(this);
    // A joint switched off through setEnable is known to its former world by a separate list,
    // which needs its own removal.
    if (_disabledWorld)
        _disabledWorld->forgetDisabledJoint(this);
    if (_bodyA)
        _bodyA->detachJoint(this);
    if (_bodyB)
        _bodyB->detachJoint(this);
    _collisionEnable = true;
    // Freeing comes after the world has let go of the joint, because a space that still held a
    // constraint would step through freed memory.
    for (cpConstraint* constraint : _constraints)
        cpConstraintFree(constraint);
    _constraints.clear();
}

bool PhysicsJoint::isLive(const PhysicsJoint* joint)
{
    // The pointer is looked up by address and never followed, so a deleted joint can be asked
    // about. Null gives false.
    return joint && liveJoints().count(joint) != 0;
}

// Enters the joint in both bodies' lists, which do not retain it; the destructor undoes this with
// one detachJoint for each body. Both pointers are used unchecked, so the null test belongs to
// constructJoint.
void PhysicsJoint::linkBodies(PhysicsBody* bodyA, PhysicsBody* bodyB)
{
    _bodyA = bodyA;
    _bodyB = bodyB;
    bodyA->_joints.push_back(this);
    bodyB->_joints.push_back(this);
}

template <class Joint, class SetUp>
Joint* PhysicsJoint::constructJoint(PhysicsBody* bodyA, PhysicsBody* bodyB, SetUp setUp)
{
    // A joint of one body with itself would sit twice in its list and be deleted twice.
    if (!bodyA || !bodyB || bodyA == bodyB)
        return nullptr;
    // The allocation is tested before linking, so a failure returns null with neither body's list
    // changed.
    auto* joint = new (std::nothrow) Joint();
    if (!joint)
        return nullptr;
    joint->linkBodies(bodyA, bodyB);
    // The set-up callback only fills in the parameters of the concrete kind. No constraint exists
    // yet, and makeConstraints reads these fields later.
    setUp(joint);
    return joint;
}

// Takes ownership of a freshly made constraint, which the destructor later frees. A null from the
// library is not stored and gives false, so makeConstraints can return the result directly or
// chain several with &&.
bool PhysicsJoint::keep(cpConstraint* constraint)
{
    if (!constraint)
        return false;
    _constraints.push_back(constraint);
    return true;
}

bool PhysicsJoint::createConstraints()
{
    // Constraints that exist already are reused, so a repeated call neither leaks them nor doubles
    // their pull.
    if (!_constraints.empty())
        return true;
    return makeConstraints();
}

// Puts the constraints into the space of _world, which must be set before the call since it is
// followed without a test. The first successful call makes and configures them; later calls only
// add them back. Returns false when the constraints could not be made.
bool PhysicsJoint::attachToSpace()
{
    cpSpace* space = _world->getCPSpace();
    if (!_initDirty) {
        // A joint taken out and added again: its constraints go back in, not made twice.
        for (cpConstraint* constraint : _constraints) {
            // The library aborts when a constraint is added to a space that already contains it,
            // hence the question first.
            if (!cpSpaceContainsConstraint(space, constraint))
                cpSpaceAddConstraint(space, constraint);
        }
        return true;
    }
    if (!createConstraints())
        return false;
    for (cpConstraint* constraint : _constraints) {
        cpConstraintSetMaxForce(constraint, _maxForce);
        // The library reads this bias as the share of joint error left after one second. At 60
        // steps a second, each step removes 15 percent: 0.85 of the error remains after one step
        // and about 0.00006 after sixty.
        cpConstraintSetErrorBias(constraint, kErrorBias);
        cpSpaceAddConstraint(space, constraint);
    }
    // The flag falls only after everything is in the space. When making the constraints fails it
    // stays set, so setters go on queueing instead of reaching for a constraint.
    _initDirty = false;
    return true;
}

void PhysicsJoint::runPendingSetters()
{
    std::vector<std::function<void()>> setters;
    // The queue is swapped into a local before it runs, so a setter that queues another cannot
    // invalidate the loop, and no call is played twice. Calls run in the order they were made, so
    // the last value set for a property wins. The setters use first(), so the constraints must
    // exist by now.
    setters.swap(_pendingSetters);
    for (auto& setter : setters)
        setter();
}

// Sets one property either at once or later. With the constraint in place the value goes straight
// to the library and the slot is left alone. Before that the slot keeps it for getProperty, and a
// queued call carries it to the constraint.
template <class T, class Set> void PhysicsJoint::setProperty(T& slot, T value, Set set)
{
    if (!_initDirty) {
        set(first(), value);
        return;
    }
    slot = value;
    // The value and the library call are captured by copy, because the caller's arguments are gone
    // when the queue runs. first() is evaluated inside the lambda, so it is not asked for a
    // constraint before one is made.
    _pendingSetters.push_back([this, value, set] { set(first(), value); });
}

template <class T, class Get> T PhysicsJoint::getProperty(const T& slot, Get get) const
{
    // Once the constraint exists the slot may be stale, since setProperty stops writing it and the
    // solver can change some values itself. The library's value is therefore the one returned.
    return _initDirty ? slot : get(first());
}

void PhysicsJoint::setMaxForce(float force)
{
    // The force goes to every constraint of the joint, not just the first: a fixed joint has two,
    // and each may use up to this much. While queued, _maxForce also keeps its old value, and
    // attachToSpace starts the constraints with that.
    auto apply = [this, force] {
        _maxForce = force;
        for (cpConstraint* constraint : _constraints)
            cpConstraintSetMaxForce(constraint, force);
    };
    if (_initDirty)
        _pendingSetters.push_back(apply);
    else
        apply();
}

void PhysicsJoint::setEnable(bool enable)
{
    if (enable == _enable)
        return;
    _enable = enable;
    if (!enable) {
        // Out of the world, which it remembers for the way back.
        if (PhysicsWorld* world = _world) {
            // The world is held in a local, so the second call does not depend on what removeJoint
            // leaves in _world. A joint outside any world only has its flag changed.
            world->removeJoint(this, false);
            world->keepDisabledJoint(this);
        }
        return;
    }
    // Goes back to the current world if there is one, else to the world it was disabled in. With
    // neither, the joint is merely marked enabled and can be added later.
    PhysicsWorld* world = _world ? _world : _disabledWorld;
    if (world)
        world->addJoint(this);
}

void PhysicsJoint::removeFormWorld()
{
    if (_world)
        _world->removeJoint(this, false);
}

// ---------------------------------------------------------------------------------------
// Fixed and pin

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr)
{
    return constructJoint<PhysicsJointFixed>(bodyA, bodyB,
                                             [&](PhysicsJointFixed* joint) { joint->_anchr = anchr; });
}

bool PhysicsJointFixed::makeConstraints()
{
    // Both bodies (and their nodes) go to the anchor, where the pivot holds them together.
    for (PhysicsBody* body : {_bodyA, _bodyB}) {
        if (Node* node = body->getNode())
            node->setPosition(_anchr);
        // The library body is moved directly as well, without waiting for the node's place to be
        // taken over before a step, because the pivot below is computed from where the bodies are
        // now. With the anchor at (100, 50) and an offset of (5, 0), the body goes to (105, 50).
        cpBodySetPosition(libraryBody(body), toCpVect(_anchr + body->getPositionOffset()));
    }
    // The pivot holds the shared point but leaves both bodies free to turn about it. The gear with
    // phase 0 and ratio 1 removes that freedom by driving both angles to the same value, so a body
    // that starts out turned is brought into line.
    const bool made = keep(cpPivotJointNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr))) &&
                      keep(cpGearJointNew(libraryBody(_bodyA), libraryBody(_bodyB), 0, 1));
    // Both bodies now sit at the same place, where their shapes would overlap and push against the
    // joint if they collided.
    _collisionEnable = false;
    return made;
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& pivot)
{
    return constructJoint<PhysicsJointPin>(bodyA, bodyB,
                                           [&](PhysicsJointPin* joint) { joint->_anchr1 = pivot; });
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                            const Vec2& anchr2)
{
    return constructJoint<PhysicsJointPin>(bodyA, bodyB, [&](PhysicsJointPin* joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_useSpecificAnchr = true;
    });
}

bool PhysicsJointPin::makeConstraints()
{
    // Two explicit anchors are local to their bodies, and the solver pulls them together even if
    // they start apart.
    if (_useSpecificAnchr)
        return keep(
            cpPivotJointNew2(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr1), toCpVect(_anchr2)));
    // A single pivot is a world point. The library turns it into a local anchor on each body at
    // this moment, so the bodies must already be where they are to be joined.
    return keep(cpPivotJointNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr1)));
}

// ---------------------------------------------------------------------------------------
// Limit, distance, spring, groove

namespace {

// The distance between a point of each body, in the world.
float anchorDistance(PhysicsBody* bodyA, const Vec2& anchr1, PhysicsBody* bodyB, const Vec2& anchr2)
{
    // Both local points are taken to world space first, since coordinates local to different
    // bodies cannot be compared. Anchors that stand at (0, 0) and (3, 4) in the world are 5 apart.
    return bodyA->local2World(anchr1).distance(bodyB->local2World(anchr2));
}

} // namespace

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                                const Vec2& anchr2)
{
    return constructJoint<PhysicsJointLimit>(bodyA, bodyB, [&](PhysicsJointLimit* joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_min = 0;
        // The limit is measured when the joint is constructed, not when it enters a world. Moving
        // the bodies in between leaves the maximum at the old distance.
        joint->_max = anchorDistance(bodyA, anchr1, bodyB, anchr2);
    });
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                                const Vec2& anchr2, float min, float max)
{
    return constructJoint<PhysicsJointLimit>(bodyA, bodyB, [&](PhysicsJointLimit* joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_min = min;
        joint->_max = max;
    });
}

bool PhysicsJointLimit::makeConstraints()
{
    // A slide joint acts only when the anchors are nearer than _min or farther than _max; between
    // the two the bodies move freely.
    return keep(cpSlideJointNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr1),
                                toCpVect(_anchr2), _min, _max));
}

Vec2 PhysicsJointLimit::getAnchr1() const
{
    // Before the first attach this answers from the slot that setAnchr1 writes, afterwards from
    // the constraint. The cpSlideJoint functions check the constraint's kind, so each class must
    // use the accessors that match what its makeConstraints builds.
    return getProperty(_pendingValues.anchr1,
                       [](const cpConstraint* c) { return toVec2(cpSlideJointGetAnchorA(c)); });
}

void PhysicsJointLimit::setAnchr1(const Vec2& anchr)
{
    setProperty(_pendingValues.anchr1, anchr,
                [](cpConstraint* c, Vec2 v) { cpSlideJointSetAnchorA(c, toCpVect(v)); });
}

Vec2 PhysicsJointLimit::getAnchr2() const
{
    return getProperty(_pendingValues.anchr2,
                       [](const cpConstraint* c) { return toVec2(cpSlideJointGetAnchorB(c)); });
}

void PhysicsJointLimit::setAnchr2(const Vec2& anchr)
{
    setProperty(_pendingValues.anchr2, anchr,
                [](cpConstraint* c, Vec2 v) { cpSlideJointSetAnchorB(c, toCpVect(v)); });
}

float PhysicsJointLimit::getMin() const
{
    return getProperty(_pendingValues.min,
                       [](const cpConstraint* c) { return static_cast<float>(cpSlideJointGetMin(c)); });
}

void PhysicsJointLimit::setMin(float min)
{
    setProperty(_pendingValues.min, min, [](cpConstraint* c, float v) { cpSlideJointSetMin(c, v); });
}

float PhysicsJointLimit::getMax() const
{
    return getProperty(_pendingValues.max,
                       [](const cpConstraint* c) { return static_cast<float>(cpSlideJointGetMax(c)); });
}

void PhysicsJointLimit::setMax(float max)
{
    setProperty(_pendingValues.max, max, [](cpConstraint* c, float v) { cpSlideJointSetMax(c, v); });
}

PhysicsJointDistance* PhysicsJointDistance::construct(PhysicsBody* bodyA, PhysicsBody* bodyB,
                                                      const Vec2& anchr1, const Vec2& anchr2)
{
    return constructJoint<PhysicsJointDistance>(bodyA, bodyB, [&](PhysicsJointDistance* joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
    });
}

bool PhysicsJointDistance::makeConstraints()
{
    // No distance is passed: the library takes the one between the anchors as the bodies stand
    // now, and holds it like a rigid rod. A distance set before the first attach replaces it when
    // the pending setters run.
    return keep(
        cpPinJointNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr1), toCpVect(_anchr2)));
}

float PhysicsJointDistance::getDistance() const
{
    return getProperty(_pendingValues.distance,
                       [](const cpConstraint* c) { return static_cast<float>(cpPinJointGetDist(c)); });
}

void PhysicsJointDistance::setDistance(float distance)
{
    setProperty(_pendingValues.distance, distance, [](cpConstraint* c, float v) { cpPinJointSetDist(c, v); });
}

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& anchr1,
                                                  const Vec2& anchr2, float stiffness, float damping)
{
    return constructJoint<PhysicsJointSpring>(bodyA, bodyB, [&](PhysicsJointSpring* joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_stiffness = stiffness;
        joint->_damping = damping;
    });
}

bool PhysicsJointSpring::makeConstraints()
{
    // Unlike the limit joint's maximum, the rest length is measured when the constraint is made,
    // so the spring starts relaxed wherever the bodies have been moved since construction. Anchors
    // 80 apart at that time give a rest length of 80.
    const float restLength = anchorDistance(_bodyA, _anchr1, _bodyB, _anchr2);
    return keep(cpDampedSpringNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_anchr1),
                                  toCpVect(_anchr2), restLength, _stiffness, _damping));
}

Vec2 PhysicsJointSpring::getAnchr1() const
{
    return getProperty(_pendingValues.anchr1,
                       [](const cpConstraint* c) { return toVec2(cpDampedSpringGetAnchorA(c)); });
}

void PhysicsJointSpring::setAnchr1(const Vec2& anchr)
{
    setProperty(_pendingValues.anchr1, anchr,
                [](cpConstraint* c, Vec2 v) { cpDampedSpringSetAnchorA(c, toCpVect(v)); });
}

Vec2 PhysicsJointSpring::getAnchr2() const
{
    return getProperty(_pendingValues.anchr2,
                       [](const cpConstraint* c) { return toVec2(cpDampedSpringGetAnchorB(c)); });
}

void PhysicsJointSpring::setAnchr2(const Vec2& anchr)
{
    setProperty(_pendingValues.anchr2, anchr,
                [](cpConstraint* c, Vec2 v) { cpDampedSpringSetAnchorB(c, toCpVect(v)); });
}

float PhysicsJointSpring::getRestLength() const
{
    return getProperty(_pendingValues.restLength, [](const cpConstraint* c) {
        return static_cast<float>(cpDampedSpringGetRestLength(c));
    });
}

void PhysicsJointSpring::setRestLength(float restLength)
{
    setProperty(_pendingValues.restLength, restLength,
                [](cpConstraint* c, float v) { cpDampedSpringSetRestLength(c, v); });
}

float PhysicsJointSpring::getStiffness() const
{
    return getProperty(_pendingValues.stiffness, [](const cpConstraint* c) {
        return static_cast<float>(cpDampedSpringGetStiffness(c));
    });
}

void PhysicsJointSpring::setStiffness(float stiffness)
{
    setProperty(_pendingValues.stiffness, stiffness,
                [](cpConstraint* c, float v) { cpDampedSpringSetStiffness(c, v); });
}

float PhysicsJointSpring::getDamping() const
{
    return getProperty(_pendingValues.damping,
                       [](const cpConstraint* c) { return static_cast<float>(cpDampedSpringGetDamping(c)); });
}

void PhysicsJointSpring::setDamping(float damping)
{
    setProperty(_pendingValues.damping, damping,
                [](cpConstraint* c, float v) { cpDampedSpringSetDamping(c, v); });
}

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchr2)
{
    return constructJoint<PhysicsJointGroove>(bodyA, bodyB, [&](PhysicsJointGroove* joint) {
        joint->_grooveA = grooveA;
        joint->_grooveB = grooveB;
        joint->_anchr2 = anchr2;
    });
}

bool PhysicsJointGroove::makeConstraints()
{
    // The groove is a segment in the first body's local space, and the anchor is a point of the
    // second body that may slide along it but not leave its ends.
    return keep(cpGrooveJointNew(libraryBody(_bodyA), libraryBody(_bodyB), toCpVect(_grooveA),
                                 toCpVect(_grooveB), toCpVect(_anchr2)));
}

Vec2 PhysicsJointGroove::getGrooveA() const
{
    return getProperty(_pendingValues.grooveA,
                       [](const cpConstraint* c) { return toVec2(cpGrooveJointGetGrooveA(c)); });
}

void PhysicsJointGroove::setGrooveA(const Vec2& groove)
{
    setProperty(_pendingValues.grooveA, groove,
                [](cpConstraint* c, Vec2 v) { cpGrooveJointSetGrooveA(c, toCpVect(v)); });
}

Vec2 PhysicsJointGroove::getGrooveB() const
{
    return getProperty(_pendingValues.grooveB,
                       [](const cpConstraint* c) { return toVec2(cpGrooveJointGetGrooveB(c)); });
}

void PhysicsJointGroove::setGrooveB(const Vec2& groove)
{
    setProperty(_pendingValues.grooveB, groove,
                [](cpConstraint* c, Vec2 v) { cpGrooveJointSetGrooveB(c, toCpVect(v)); });
}

Vec2 PhysicsJointGroove::getAnchr2() const
{
    return getProperty(_pendingValues.anchr2,
                       [](const cpConstraint* c) { return toVec2(cpGrooveJointGetAnchorB(c)); });
}

void PhysicsJointGroove::setAnchr2(const Vec2& anchr)
{
    setProperty(_pendingValues.anchr2, anchr,
                [](cpConstraint* c, Vec2 v) { cpGrooveJointSetAnchorB(c, toCpVect(v)); });
}

// ---------------------------------------------------------------------------------------
// Rotary kinds

PhysicsJointRotarySpring* PhysicsJointRotarySpring::construct(PhysicsBody* bodyA, PhysicsBody* bodyB,
                                                              float stiffness, float damping)
{
    return constructJoint<PhysicsJointRotarySpring>(bodyA, bodyB, [&](PhysicsJointRotarySpring* joint) {
        joint->_stiffness = stiffness;
        joint->_damping = damping;
    });
}

bool PhysicsJointRotarySpring::makeConstraints()
{
    cpBody* a = libraryBody(_bodyA);
    cpBody* b = libraryBody(_bodyB);
    // Both angles, in radians, are read at the first attach rather than in construct, so turning a
    // body in between affects the rest angle. One given through setRestAngle beforehand replaces
    // the result when the queue runs.
    return keep(cpDampedRotarySpringNew(a, b, cpBodyGetAngle(b) - cpBodyGetAngle(a), _stiffness, _damping));
}

float PhysicsJointRotarySpring::getRestAngle() const
{
    return getProperty(_pendingValues.restAngle, [](const cpConstraint* c) {
        return static_cast<float>(cpDampedRotarySpringGetRestAngle(c));
    });
}

void PhysicsJointRotarySpring::setRestAngle(float restAngle)
{
    setProperty(_pendingValues.restAngle, restAngle,
                [](cpConstraint* c, float v) { cpDampedRotarySpringSetRestAngle(c, v); });
}

float PhysicsJointRotarySpring::getStiffness() const
{
    return getProperty(_pendingValues.stiffness, [](const cpConstraint* c) {
        return static_cast<float>(cpDampedRotarySpringGetStiffness(c));
    });
}

void PhysicsJointRotarySpring::setStiffness(float stiffness)
{
    setProperty(_pendingValues.stiffness, stiffness,
                [](cpConstraint* c, float v) { cpDampedRotarySpringSetStiffness(c, v); });
}

float PhysicsJointRotarySpring::getDamping() const
{
    return getProperty(_pendingValues.damping, [](const cpConstraint* c) {
        return static_cast<float>(cpDampedRotarySpringGetDamping(c));
    });
}

void PhysicsJointRotarySpring::setDamping(float damping)
{
    setProperty(_pendingValues.damping, damping,
                [](cpConstraint* c, float v) { cpDampedRotarySpringSetDamping(c, v); });
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* bodyA, PhysicsBody* bodyB)
{
    // A range from 0 to 0 leaves no play, so the two bodies are held at equal angles.
    return construct(bodyA, bodyB, 0, 0);
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float min,
                                                            float max)
{
    return constructJoint<PhysicsJointRotaryLimit>(bodyA, bodyB, [&](PhysicsJointRotaryLimit* joint) {
        joint->_min = min;
        joint->_max = max;
    });
}

bool PhysicsJointRotaryLimit::makeConstraints()
{
    // The limits are radians and apply to the second body's angle less the first's. With -0.5 and
    // 0.5, a first body at 1.0 lets the second turn between 0.5 and 1.5.
    return keep(cpRotaryLimitJointNew(libraryBody(_bodyA), libraryBody(_bodyB), _min, _max));
}

float PhysicsJointRotaryLimit::getMin() const
{
    return getProperty(_pendingValues.min,
                       [](const cpConstraint* c) { return static_cast<float>(cpRotaryLimitJointGetMin(c)); });
}

void PhysicsJointRotaryLimit::setMin(float min)
{
    setProperty(_pendingValues.min, min, [](cpConstraint* c, float v) { cpRotaryLimitJointSetMin(c, v); });
}

float PhysicsJointRotaryLimit::getMax() const
{
    return getProperty(_pendingValues.max,
                       [](const cpConstraint* c) { return static_cast<float>(cpRotaryLimitJointGetMax(c)); });
}

void PhysicsJointRotaryLimit::setMax(float max)
{
    setProperty(_pendingValues.max, max, [](cpConstraint* c, float v) { cpRotaryLimitJointSetMax(c, v); });
}

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float phase,
                                                    float ratchet)
{
    return constructJoint<PhysicsJointRatchet>(bodyA, bodyB, [&](PhysicsJointRatchet* joint) {
        joint->_phase = phase;
        joint->_ratchet = ratchet;
    });
}

bool PhysicsJointRatchet::makeConstraints()
{
    // The bodies turn freely one way and catch at steps of _ratchet radians, shifted by _phase.
    // With phase 0 and a ratchet of 0.5, a relative angle that has reached 1.2 catches at 1.0.
    return keep(cpRatchetJointNew(libraryBody(_bodyA), libraryBody(_bodyB), _phase, _ratchet));
}

float PhysicsJointRatchet::getAngle() const
{
    // The solver moves this angle on as the ratchet clicks, so after the first attach it can
    // differ from the value last set.
    return getProperty(_pendingValues.angle,
                       [](const cpConstraint* c) { return static_cast<float>(cpRatchetJointGetAngle(c)); });
}

void PhysicsJointRatchet::setAngle(float angle)
{
    setProperty(_pendingValues.angle, angle, [](cpConstraint* c, float v) { cpRatchetJointSetAngle(c, v); });
}

float PhysicsJointRatchet::getPhase() const
{
    return getProperty(_pendingValues.phase,
                       [](const cpConstraint* c) { return static_cast<float>(cpRatchetJointGetPhase(c)); });
}

void PhysicsJointRatchet::setPhase(float phase)
{
    setProperty(_pendingValues.phase, phase, [](cpConstraint* c, float v) { cpRatchetJointSetPhase(c, v); });
}

float PhysicsJointRatchet::getRatchet() const
{
    return getProperty(_pendingValues.ratchet,
                       [](const cpConstraint* c) { return static_cast<float>(cpRatchetJointGetRatchet(c)); });
}

void PhysicsJointRatchet::setRatchet(float ratchet)
{
    setProperty(_pendingValues.ratchet, ratchet,
                [](cpConstraint* c, float v) { cpRatchetJointSetRatchet(c, v); });
}

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float phase,
                                              float ratio)
{
    return constructJoint<PhysicsJointGear>(bodyA, bodyB, [&](PhysicsJointGear* joint) {
        joint->_phase = phase;
        joint->_ratio = ratio;
    });
}

bool PhysicsJointGear::makeConstraints()
{
    // The library holds the second body's angle times _ratio, less the first body's angle, at
    // _phase. With ratio 2 and phase 0, a second body turned by 0.5 radians goes with a first
    // turned by 1.0.
    return keep(cpGearJointNew(libraryBody(_bodyA), libraryBody(_bodyB), _phase, _ratio));
}

float PhysicsJointGear::getPhase() const
{
    return getProperty(_pendingValues.phase,
                       [](const cpConstraint* c) { return static_cast<float>(cpGearJointGetPhase(c)); });
}

void PhysicsJointGear::setPhase(float phase)
{
    setProperty(_pendingValues.phase, phase, [](cpConstraint* c, float v) { cpGearJointSetPhase(c, v); });
}

float PhysicsJointGear::getRatio() const
{
    return getProperty(_pendingValues.ratio,
                       [](const cpConstraint* c) { return static_cast<float>(cpGearJointGetRatio(c)); });
}

void PhysicsJointGear::setRatio(float ratio)
{
    setProperty(_pendingValues.ratio, ratio, [](cpConstraint* c, float v) { cpGearJointSetRatio(c, v); });
}

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* bodyA, PhysicsBody* bodyB, float rate)
{
    return constructJoint<PhysicsJointMotor>(bodyA, bodyB,
                                             [&](PhysicsJointMotor* joint) { joint->_rate = rate; });
}

bool PhysicsJointMotor::makeConstraints()
{
    // The motor drives the first body's angular velocity to exceed the second's by _rate radians a
    // second. The maximum force bounds how hard it pushes; with an infinite one the rate is
    // reached whatever the load.
    return keep(cpSimpleMotorNew(libraryBody(_bodyA), libraryBody(_bodyB), _rate));
}

float PhysicsJointMotor::getRate() const
{
    return getProperty(_pendingValues.rate,
                       [](const cpConstraint* c) { return static_cast<float>(cpSimpleMotorGetRate(c)); });
}

void PhysicsJointMotor::setRate(float rate)
{
    // The rate can be changed while the motor runs, and the next step works towards the new value.
    setProperty(_pendingValues.rate, rate, [](cpConstraint* c, float v) { cpSimpleMotorSetRate(c, v); });
}

} // namespace rook

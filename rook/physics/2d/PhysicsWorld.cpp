/*
 * Drives one Chipmunk space for a scene: a step pulls the node transforms into the bodies,
 * advances the space, then writes the moved bodies back to their nodes. The library forbids adding
 * or removing things while it steps or queries, so bodies and joints pass through pending lists
 * that are emptied when the space is unlocked. New ones enter at the start of a step (bodies also
 * before a query with a callback), while withdrawals and deferred calls also run as soon as a lock
 * ends. Contacts arrive through library callbacks, which judge a pair by joints, groups and masks
 * and build a contact object only for pairs that listeners can hear.
 */
#include "rook/physics/2d/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <unordered_set>

#include "chipmunk/chipmunk_structs.h"
extern "C" {
// The multithreaded space (its header declares no C linkage of its own).
#include "chipmunk/cpHastySpace.h"
}
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Prefetch.h"
#include "rook/physics/2d/ChipmunkSupport.h"
#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Removes at most one entry, the first equal one. A value that is not in the list leaves it
// unchanged.
template <class T> void eraseFirst(std::vector<T>& list, T value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

template <class T> bool listed(const std::vector<T>& list, T value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Relies on the user data that each library shape got when its PhysicsShape took it in. The cast
// is unchecked, so a shape put into the space by another way would break every callback here.
PhysicsShape* shapeOf(const cpShape* shape)
{
    return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
}

// The walks over the scene read a few cache lines of every node, and of every body and its
// library body: asked for a few children ahead, so that the walk does not wait for each.
constexpr size_t kWalkAhead = 8;
// The lines of a node that the walks read first (as the scene's own walk asks for them).
constexpr size_t kNodeWalkBytes = 320;

} // namespace

// Works at two distances. At index 0 it asks for child 8 with its body slot, and for the body of
// child 4. At index 4 it reads the slot of child 8, requested four children earlier, so following
// that pointer should not stall.
void PhysicsWorld::prefetchAhead(const std::vector<Node*>& children, size_t i)
{
    // Lists of eight children or fewer end here at once: there is nothing far enough ahead to ask
    // for.
    if (i + kWalkAhead >= children.size())
        return;
    const Node* node = children[i + kWalkAhead];
    prefetchBytes(node, kNodeWalkBytes);
    prefetchBytes(PhysicsBody::bodySlotOf(node), sizeof(void*));
    if (i + kWalkAhead / 2 < children.size()) {
        if (const PhysicsBody* body = children[i + kWalkAhead / 2]->getPhysicsBody()) {
            prefetchBytes(body, sizeof(PhysicsBody));
            prefetchBytes(body->getCPBody(), 256);
        }
    }
}

namespace {

// A function-local static is built at its first use, so the set exists however early the first
// world is made.
std::unordered_set<const PhysicsWorld*>& liveWorlds()
{
    static std::unordered_set<const PhysicsWorld*> worlds;
    return worlds;
}

} // namespace

// The library's callbacks: thin adapters onto the world.
struct PhysicsWorld::Callbacks {
    // The library calls this when two shapes start to touch. False makes it ignore the pair until
    // the shapes part, so the verdict given here holds for the whole touch.
    static cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        auto* world = static_cast<PhysicsWorld*>(data);
        if (world->_destroying)
            return cpFalse;
        CP_ARBITER_GET_SHAPES(arbiter, a, b);
        PhysicsShape* shapeA = shapeOf(a);
        PhysicsShape* shapeB = shapeOf(b);
        // A pair that nobody hears needs no contact: the world's verdict is all there is.
        const PairVerdict verdict = world->judgePair(shapeA, shapeB);
        if (!verdict.heard)
            return verdict.collide;
        PhysicsContact* contact = PhysicsContact::createForShapes(shapeA, shapeB);
        if (!contact)
            return verdict.collide;
        // The arbiter carries the contact from here to separate, which releases it. The later
        // callbacks find it through this pointer, and its absence marks an unheard pair.
        cpArbiterSetUserData(arbiter, contact);
        contact->setContactInfo(arbiter);
        return world->handleContactBegin(*contact);
    }

    // Only heard pairs have a contact in their arbiter.
    static PhysicsContact* contactOf(cpArbiter* arbiter)
    {
        return static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
    }

    // An unheard pair answers true, which lets the library resolve the collision as begin decided.
    static cpBool preSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        PhysicsContact* contact = contactOf(arbiter);
        return contact ? static_cast<PhysicsWorld*>(data)->handleContactPreSolve(*contact) : cpTrue;
    }

    static void postSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        if (PhysicsContact* contact = contactOf(arbiter))
            static_cast<PhysicsWorld*>(data)->handleContactPostSolve(*contact);
    }

    // The library also calls this when a touching shape is taken out of the space, so it runs
    // during the world's destruction as well. Listeners are not told then, but the contact is
    // still released.
    static void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        PhysicsContact* contact = contactOf(arbiter);
        if (!contact)
            return;
        auto* world = static_cast<PhysicsWorld*>(data);
        if (!world->_destroying)
            world->handleContactSeparate(*contact);
        // Cleared before the release, so that the arbiter is not left with a pointer to a contact
        // that may be gone.
        cpArbiterSetUserData(arbiter, nullptr);
        contact->release();
    }

    // ---- debug view ----
    static DrawNode* node(cpDataPointer data) { return static_cast<DrawNode*>(data); }
    static Color4F color(cpSpaceDebugColor c)
    {
        return Color4F(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                       static_cast<float>(c.a));
    }

    // Approximates the circle by twelve points 30 degrees apart. With centre (0, 0) and radius 10,
    // k = 0 gives (10, 0) and k = 3 gives (0, 10). The body's angle is not shown.
    static void drawCircle(cpVect centre, cpFloat, cpFloat radius, cpSpaceDebugColor outline,
                           cpSpaceDebugColor fill, cpDataPointer data)
    {
        Vec2 points[12];
        for (int k = 0; k < 12; ++k) {
            const double theta = 2 * M_PI * k / 12;
            points[k] = Vec2(static_cast<float>(centre.x + radius * std::cos(theta)),
                             static_cast<float>(centre.y + radius * std::sin(theta)));
        }
        node(data)->drawPolygon(points, 12, color(fill), 1, color(outline));
    }

    // A zero radius would draw nothing visible, so it becomes 1. Plain segments come through here
    // with radius 0 and get that width too.
    static void drawFatSegment(cpVect a, cpVect b, cpFloat radius, cpSpaceDebugColor, cpSpaceDebugColor fill,
                               cpDataPointer data)
    {
        node(data)->drawSegment(toVec2(a), toVec2(b), radius == 0 ? 1.0f : static_cast<float>(radius),
                                color(fill));
    }

    static void drawSegment(cpVect a, cpVect b, cpSpaceDebugColor c, cpDataPointer data)
    {
        drawFatSegment(a, b, 0, c, c, data);
    }

    static void drawPolygon(int count, const cpVect* verts, cpFloat, cpSpaceDebugColor outline,
                            cpSpaceDebugColor fill, cpDataPointer data)
    {
        std::vector<Vec2> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            points[static_cast<size_t>(i)] = toVec2(verts[i]);
        node(data)->drawPolygon(points.data(), count, color(fill), 1, color(outline));
    }

    static void drawDot(cpFloat, cpVect position, cpSpaceDebugColor c, cpDataPointer data)
    {
        node(data)->drawDot(toVec2(position), 2, color(c));
    }

    // The first matching case wins, so the order matters: a sensor is white even on a sleeping or
    // static body, and a sleeping body is dark grey before its idle time is looked at.
    static cpSpaceDebugColor colorForShape(cpShape* shape, cpDataPointer)
    {
        if (cpShapeGetSensor(shape))
            return cpSpaceDebugColor{1, 1, 1, 0.3f};
        cpBody* body = cpShapeGetBody(shape);
        if (cpBodyIsSleeping(body))
            return cpSpaceDebugColor{0.2f, 0.2f, 0.2f, 0.3f};
        cpSpace* space = cpBodyGetSpace(body);
        // The idle time has no accessor in the library's public interface, hence the include of
        // its struct definitions.
        if (space && body->sleeping.idleTime > cpSpaceGetSleepTimeThreshold(space))
            return cpSpaceDebugColor{0.66f, 0.66f, 0.66f, 0.3f};
        if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC)
            return cpSpaceDebugColor{0.15f, 0, 0, 0.3f};
        return cpSpaceDebugColor{0.75f, 0, 0, 0.3f};
    }
};

// ---------------------------------------------------------------------------------------
// The scene's world (the engine core cannot link this library: the scene reaches its world
// through these hooks, installed when the library is part of the program)

namespace {

PhysicsWorld* createSceneWorld(Scene* scene) { return PhysicsWorld::createForScene(scene); }

void deleteSceneWorld(PhysicsWorld* world) { delete world; }

// The per-frame entry from the scene. With auto step off it does nothing, and the program moves
// the world itself through step().
void stepSceneWorld(PhysicsWorld* world, float deltaTime)
{
    if (world->isAutoStep())
        world->simulateStep(deltaTime, false);
}

const Scene::PhysicsHooks kSceneHooks = {createSceneWorld, deleteSceneWorld, stepSceneWorld};
// The comma expression exists for its side effect: the hooks are installed while the program's
// globals are initialised. It has to stand after kSceneHooks, whose address the scene is given.
const bool kSceneHooksInstalled = (Scene::setPhysicsHooks(&kSceneHooks), true);

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and settings

PhysicsWorld* PhysicsWorld::createForScene(Scene* scene)
{
    // Returns null when the memory or the space cannot be had. A null scene is accepted: such a
    // world steps its bodies but syncs no nodes and dispatches no contact events.
    auto* world = new (std::nothrow) PhysicsWorld();
    if (!world)
        return nullptr;
    if (!world->initSpace()) {
        delete world;
        return nullptr;
    }
    world->_scene = scene;
    world->_eventDispatcher = scene ? scene->getEventDispatcher() : nullptr;
    return world;
}

// A space made by cpHastySpaceNew has to be stepped and freed with the cpHastySpace functions too,
// as stepSpace and the destructor do.
bool PhysicsWorld::initSpace()
{
    _space = cpHastySpaceNew();
    if (!_space)
        return false;
    // 0: the library takes the processor count (at most 2).
    cpHastySpaceSetThreads(_space, 0);
    cpSpaceSetGravity(_space, toCpVect(_gravity));
    // The default handler serves every pair of collision types without a handler of its own. Its
    // userData is how the static callbacks get back to this world.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = &Callbacks::begin;
    handler->preSolveFunc = &Callbacks::preSolve;
    handler->postSolveFunc = &Callbacks::postSolve;
    handler->separateFunc = &Callbacks::separate;
    handler->userData = this;
    return true;
}

PhysicsWorld::PhysicsWorld()
{
    liveWorlds().insert(this);
}

// Looks up the address and does not follow it, so the question may be asked about a world that has
// been deleted.
bool PhysicsWorld::isLive(const PhysicsWorld* world)
{
    return world && liveWorlds().count(world) != 0;
}

// The order counts. The destroying flag goes up first, because taking shapes out triggers separate
// callbacks that must reach no listener. Joints go before the bodies they connect, and the space
// is freed when both are out.
PhysicsWorld::~PhysicsWorld()
{
    liveWorlds().erase(this);
    _destroying = true;
    removeAllJoints(true);
    removeAllBodies();
    // Everything leaves the space before it is freed, also what waited to leave it: a body
    // still marked as in a freed space could never join another one.
    flushPendingBodies();
    // Calls still waiting are dropped without being run, but the objects retained for them have to
    // be released.
    for (DeferredCall& deferred : _deferredCalls) {
        for (Ref* ref : deferred.kept)
            ref->release();
    }
    _deferredCalls.clear();
    // Disabled joints outlive the world. They lose their pointer back to it, which addJoint would
    // otherwise follow later.
    for (PhysicsJoint* joint : _disabledJoints)
        joint->_disabledWorld = nullptr;
    cpHastySpaceFree(_space);
    if (_debugDrawNode) {
        _debugDrawNode->removeFromParent();
        _debugDrawNode->release();
    }
}

void PhysicsWorld::setGravity(const Vec2& gravity)
{
    _gravity = gravity;
    cpSpaceSetGravity(_space, toCpVect(gravity));
}

// Scales the length of automatic steps; step() passes its delta unscaled. At 0 the bodies stand
// still while callbacks and node syncs go on. Negative values are ignored.
void PhysicsWorld::setSpeed(float speed)
{
    if (speed >= 0)
        _speed = speed;
}

// The number of automatic updates gathered into one: at 3, the time of three frames is added up
// and simulated on the third. It has no effect while a fixed rate is set.
void PhysicsWorld::setUpdateRate(int rate)
{
    if (rate > 0)
        _updateRate = rate;
}

void PhysicsWorld::setFixedUpdateRate(int rate)
{
    if (rate > 0)
        _fixedUpdateRate = rate;
}

// Splitting an update and gathering several work against each other, so a count other than 1 puts
// the update rate back to 1. Counts below 1 are ignored, which keeps the division in simulateStep
// valid.
void PhysicsWorld::setSubsteps(int steps)
{
    if (steps < 1)
        return;
    _substeps = steps;
    if (steps != 1)
        _updateRate = 1;
}

// Does nothing while auto step is on, so that the scene's step and the caller's do not both
// advance the world.
void PhysicsWorld::step(float delta)
{
    if (!_autoStep)
        simulateStep(delta, true);
}

// A zero mask removes the drawing node at once. A later non-zero mask gets a new node at the next
// drawing.
void PhysicsWorld::setDebugDrawMask(int mask)
{
    if (mask == 0 && _debugDrawNode) {
        _debugDrawNode->removeFromParent();
        _debugDrawNode->release();
        _debugDrawNode = nullptr;
    }
    _debugDrawMask = mask;
}

// Tags need not be unique: the first body in the list with this tag is returned, null when there
// is none.
PhysicsBody* PhysicsWorld::getBody(int tag) const
{
    for (PhysicsBody* body : _bodies) {
        if (body->getTag() == tag)
            return body;
    }
    return nullptr;
}

bool PhysicsWorld::isSpaceLocked() const
{
    return cpSpaceIsLocked(_space);
}

// Retains the kept objects now and releases them after the call has run, so a call may capture raw
// pointers to them. The list must hold no null.
void PhysicsWorld::runAfterStep(std::initializer_list<Ref*> keep, std::function<void()> call)
{
    DeferredCall deferred{std::move(call), std::vector<Ref*>(keep)};
    for (Ref* ref : deferred.kept)
        ref->retain();
    _deferredCalls.push_back(std::move(deferred));
}

void PhysicsWorld::runDeferredCalls()
{
    while (!_deferredCalls.empty() && !isSpaceLocked()) {
        std::vector<DeferredCall> calls;
        // The list is swapped out first because a call may queue further calls. Those land in the
        // emptied list and run in the next round of the loop.
        calls.swap(_deferredCalls);
        for (DeferredCall& deferred : calls) {
            deferred.call();
            for (Ref* ref : deferred.kept)
                ref->release();
        }
    }
}

// Run after each step and callback query. Inside a nested query the space is still locked and this
// does nothing; the outermost call then does the work. Additions are not handled here but wait for
// the next step or query.
void PhysicsWorld::flushAfterLock()
{
    if (isSpaceLocked())
        return;
    runDeferredCalls();
    withdrawPendingBodies();
    withdrawPendingJoints();
}

// ---------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::registerBody(PhysicsBody* body)
{
    if (!body || body->_world == this)
        return;
    if (body->_world)
        body->removeFromWorld();
    // The body counts as a member from here on, but its library body enters the space at the next
    // flush.
    scheduleBodyInsert(body);
    _bodies.pushBack(body);
    body->_world = this;
}

void PhysicsWorld::scheduleBodyInsert(PhysicsBody* body)
{
    // A body waiting to leave is still in the space, so cancelling the withdrawal is enough.
    // Removed and added again within one contact callback, it never leaves.
    if (_pendingRemoveBodies.contains(body)) {
        _pendingRemoveBodies.eraseObject(body);
        return;
    }
    if (!_pendingAddBodies.contains(body))
        _pendingAddBodies.pushBack(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (!body || body->_world != this)
        return;
    // A copy, because destroying a joint can change the body's own list during the walk.
    const std::vector<PhysicsJoint*> joints = body->_joints;
    for (PhysicsJoint* joint : joints) {
        // A joint may have gone with one removed before it.
        if (PhysicsJoint::isLive(joint) && listed(body->_joints, joint))
            removeJoint(joint, true);
    }
    // Removed joints are gone from the list already; those of no world stay with the body.
    scheduleBodyWithdraw(body);
    body->_world = nullptr;
    _bodies.eraseObject(body);
}

void PhysicsWorld::removeBody(int tag)
{
    removeBody(getBody(tag));
}

// Three cases: a body that has not entered the space is just struck off the waiting list, one in a
// locked space waits for the unlock, and otherwise it leaves at once.
void PhysicsWorld::scheduleBodyWithdraw(PhysicsBody* body)
{
    if (_pendingAddBodies.contains(body)) {
        _pendingAddBodies.eraseObject(body);
        return;
    }
    if (isSpaceLocked()) {
        if (!_pendingRemoveBodies.contains(body))
            _pendingRemoveBodies.pushBack(body);
        return;
    }
    withdrawBodyFromSpace(body);
}

// Unlike removeBody it leaves the joints alone, so the destructor removes those first. The walk
// runs over a copy of the list.
void PhysicsWorld::removeAllBodies()
{
    for (PhysicsBody* body : Vector<PhysicsBody*>(_bodies)) {
        scheduleBodyWithdraw(body);
        body->_world = nullptr;
    }
    _bodies.clear();
}

void PhysicsWorld::flushPendingBodies()
{
    // In a locked space both lists stay as they are for a later flush.
    if (isSpaceLocked())
        return;
    // The list is copied and emptied before the walk, so a body registered meanwhile waits in the
    // list instead of disturbing the loop.
    const Vector<PhysicsBody*> adding = _pendingAddBodies;
    _pendingAddBodies.clear();
    // Where their nodes are: a query before the next step finds them there, and the space files
    // their shapes where they will be, not all at one place.
    for (PhysicsBody* body : adding) {
        body->placeAtNode();
        insertBodyIntoSpace(body);
    }
    withdrawPendingBodies();
}

void PhysicsWorld::withdrawPendingBodies()
{
    if (_pendingRemoveBodies.empty())
        return;
    const Vector<PhysicsBody*> removing = _pendingRemoveBodies;
    _pendingRemoveBodies.clear();
    for (PhysicsBody* body : removing)
        withdrawBodyFromSpace(body);
}

// Lets a query find a body that was registered after the last step, and miss one that was removed.
void PhysicsWorld::prepareQuery()
{
    if (_pendingAddBodies.empty() && _pendingRemoveBodies.empty())
        return;
    flushPendingBodies();
}

// A disabled body stays a member of the world without entering the space. The contains checks make
// a repeated insertion harmless; the library itself does not accept an object twice.
void PhysicsWorld::insertBodyIntoSpace(PhysicsBody* body)
{
    if (!body->isEnabled())
        return;
    cpBody* libraryBody = body->getCPBody();
    if (!cpSpaceContainsBody(_space, libraryBody))
        cpSpaceAddBody(_space, libraryBody);
    for (PhysicsShape* shape : body->getShapes())
        insertShapeIntoSpace(shape);
}

// Shapes leave before their body: one left behind would go on colliding for a body that is no
// longer in the space.
void PhysicsWorld::withdrawBodyFromSpace(PhysicsBody* body)
{
    for (PhysicsShape* shape : body->getShapes())
        withdrawShapeFromSpace(shape);
    cpBody* libraryBody = body->getCPBody();
    if (cpSpaceContainsBody(_space, libraryBody))
        cpSpaceRemoveBody(_space, libraryBody);
}

void PhysicsWorld::insertShapeIntoSpace(PhysicsShape* shape)
{
    if (!shape)
        return;
    // One shape can own several library shapes, such as one segment for each side of an edge
    // polygon, and each is checked on its own.
    for (cpShape* libraryShape : shape->getLibraryShapes()) {
        if (!cpSpaceContainsShape(_space, libraryShape))
            cpSpaceAddShape(_space, libraryShape);
    }
}

void PhysicsWorld::withdrawShapeFromSpace(PhysicsShape* shape)
{
    if (!shape)
        return;
    for (cpShape* libraryShape : shape->getLibraryShapes()) {
        if (cpSpaceContainsShape(_space, libraryShape))
            cpSpaceRemoveShape(_space, libraryShape);
    }
}

// ---------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::addJoint(PhysicsJoint* joint)
{
    if (!PhysicsJoint::isLive(joint))
        return;
    // A joint is either kept as disabled or belongs to a world, so the world that kept it has to
    // let go first.
    if (joint->_disabledWorld)
        joint->_disabledWorld->forgetDisabledJoint(joint);
    joint->_world = this;
    // A joint waiting to leave still has its constraints in the space; cancelling the removal is
    // all it takes to keep it.
    auto removing = std::find(_pendingRemoveJoints.begin(), _pendingRemoveJoints.end(), joint);
    if (removing != _pendingRemoveJoints.end()) {
        _pendingRemoveJoints.erase(removing);
        return;
    }
    if (!listed(_pendingAddJoints, joint) && !listed(_joints, joint))
        _pendingAddJoints.push_back(joint);
}

// Destroying is limited to joints of this world. In an unlocked space the joint may be deleted
// inside this call, so callers must not touch it afterwards.
void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy)
{
    if (!PhysicsJoint::isLive(joint) || (destroy && joint->_world != this))
        return;
    // Stored on the joint because the withdrawal that reads it may come only after the lock has
    // ended.
    joint->_destroyMark = destroy;
    auto adding = std::find(_pendingAddJoints.begin(), _pendingAddJoints.end(), joint);
    const bool wasPending = adding != _pendingAddJoints.end();
    if (wasPending)
        _pendingAddJoints.erase(adding);
    if (!isSpaceLocked()) {
        withdrawJointFromSpace(joint);
        return;
    }
    if (!wasPending && std::find(_pendingRemoveJoints.rbegin(), _pendingRemoveJoints.rend(), joint) ==
                           _pendingRemoveJoints.rend())
        _pendingRemoveJoints.push_back(joint);
}

void PhysicsWorld::removeAllJoints(bool destroy)
{
    // A copy, since every removal edits the lists. A joint that disappears along the way is caught
    // by the isLive test in removeJoint.
    std::vector<PhysicsJoint*> joints = _joints;
    // Joints added and still waiting to get in go the same way.
    joints.insert(joints.end(), _pendingAddJoints.begin(), _pendingAddJoints.end());
    for (PhysicsJoint* joint : joints)
        removeJoint(joint, destroy);
}

void PhysicsWorld::withdrawJointFromSpace(PhysicsJoint* joint)
{
    for (cpConstraint* constraint : joint->getConstraints()) {
        if (cpSpaceContainsConstraint(_space, constraint))
            cpSpaceRemoveConstraint(_space, constraint);
    }
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
    joint->_world = nullptr;
    // A joint kept alive stays with its bodies (it connects them still); a deleted one leaves them.
    if (joint->_destroyMark)
        delete joint;
}

// Strikes the joint off the lists without deleting it. Its constraints are taken out only while
// the space is unlocked, because the library does not allow it during a step or query.
void PhysicsWorld::forgetJoint(PhysicsJoint* joint)
{
    eraseFirst(_pendingAddJoints, joint);
    _pendingRemoveJoints.erase(std::remove(_pendingRemoveJoints.begin(), _pendingRemoveJoints.end(), joint),
                               _pendingRemoveJoints.end());
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
    if (!isSpaceLocked()) {
        for (cpConstraint* constraint : joint->getConstraints()) {
            if (cpSpaceContainsConstraint(_space, constraint))
                cpSpaceRemoveConstraint(_space, constraint);
        }
    }
    joint->_world = nullptr;
}

// The list entry and the joint's pointer are set together and cleared together; the destructor
// relies on the list to find every joint that points here.
void PhysicsWorld::keepDisabledJoint(PhysicsJoint* joint)
{
    if (!listed(_disabledJoints, joint))
        _disabledJoints.push_back(joint);
    joint->_disabledWorld = this;
}

void PhysicsWorld::forgetDisabledJoint(PhysicsJoint* joint)
{
    eraseFirst(_disabledJoints, joint);
    joint->_disabledWorld = nullptr;
}

void PhysicsWorld::flushPendingJoints()
{
    if (isSpaceLocked())
        return;
    // Swapped out because joints that are not ready are pushed back onto the pending list; walking
    // that list directly would invalidate the loop.
    std::vector<PhysicsJoint*> adding;
    adding.swap(_pendingAddJoints);
    for (PhysicsJoint* joint : adding) {
        // A joint waits until both its bodies are members of this world.
        if (joint->_bodyA->getWorld() != this || joint->_bodyB->getWorld() != this) {
            _pendingAddJoints.push_back(joint);
            continue;
        }
        joint->_world = this;
        // A joint that cannot be attached is deleted here, so a pointer to a newly added joint may
        // be stale after the next step.
        if (joint->attachToSpace()) {
            _joints.push_back(joint);
        } else {
            joint->_world = nullptr;
            delete joint;
        }
    }
    withdrawPendingJoints();
    // The walk uses a copy, so a setter that changes the list of joints cannot upset it.
    for (PhysicsJoint* joint : std::vector<PhysicsJoint*>(_joints))
        joint->runPendingSetters();
}

void PhysicsWorld::withdrawPendingJoints()
{
    std::vector<PhysicsJoint*> removing;
    removing.swap(_pendingRemoveJoints);
    for (PhysicsJoint* joint : removing)
        withdrawJointFromSpace(joint);
}

// ---------------------------------------------------------------------------------------
// One update

void PhysicsWorld::stepSpace(float delta)
{
    // The space is locked during this call. Whatever contact listeners remove or defer piles up
    // until flushAfterLock below, so it is out of the space before the next substep.
    cpHastySpaceStep(_space, delta);
    // The one place where a body's motion builds up: what left the range is brought back before
    // anything else sees it.
    for (PhysicsBody* body : _bodies)
        body->bringBackWithinRange();
    flushAfterLock();
}

// One update in order: callback, deferred calls, pending bodies, nodes to bodies, pending joints,
// steps, debug view, bodies to nodes, callback. A user call takes one step of exactly delta; an
// automatic one goes through speed, rates and substeps.
void PhysicsWorld::simulateStep(float delta, bool userCall)
{
    // A step asked for from inside a step or a query cannot run: the library is busy.
    if (isSpaceLocked())
        return;
    if (_preUpdateCallback)
        _preUpdateCallback();
    // Before the flush, so that bodies registered by these calls still take part in this step.
    runDeferredCalls();
    if (!_pendingAddBodies.empty() || !_pendingRemoveBodies.empty())
        flushPendingBodies();

    // The scene has no parent: its transform to the world is its own.
    PhysicsParentFrame root(Mat4::IDENTITY, true);
    if (_scene)
        syncBodiesFromNodes(_scene, root, 1.0f, 1.0f, 0.0f);

    // Joints follow the bodies, which are by now in the space and have been pulled from their
    // nodes.
    if (!_pendingAddJoints.empty() || !_pendingRemoveJoints.empty())
        flushPendingJoints();

    // With no time to simulate, the pending changes and node positions have still been taken over,
    // but nothing is stepped or written back and the post-update callback is not called.
    if (delta < FLT_EPSILON)
        return;

    if (userCall) {
        stepSpace(delta);
    } else {
        _updateTime += delta;
        if (_fixedUpdateRate != 0) {
            const float step = 1.0f / static_cast<float>(_fixedUpdateRate);
            // Runs whole steps and carries the rest over. At a rate of 60 a step is about 0.0167
            // s: with 0.04 s gathered it runs twice and keeps about 0.0067 s. The speed stretches
            // each step, not their number.
            while (_updateTime > step) {
                _updateTime -= step;
                stepSpace(step * _speed);
            }
        } else if (++_updateRateCounter >= _updateRate) {
            // With an update rate of 2, two substeps, speed 1 and frames of 0.02 s, the first
            // frame only gathers time. The second has 0.04 s and takes two steps of 0.02 s.
            if (_substeps >= 1) {
                const float step = _updateTime * _speed / static_cast<float>(_substeps);
                for (int i = 0; i < _substeps; ++i) {
                    stepSpace(step);
                    // Damping only: no body leaves or joins the world here.
                    for (PhysicsBody* body : _bodies)
                        body->update(step);
                }
            }
            _updateRateCounter = 0;
            _updateTime = 0;
        }
    }

    if (_debugDrawMask != DEBUGDRAW_NONE)
        drawDebugView();

    if (_scene) {
        // A new frame for the way back, since the walk passes it by reference and the first was
        // used for reading the nodes.
        PhysicsParentFrame frame(Mat4::IDENTITY, true);
        syncNodesFromBodies(_scene, frame, 0.0f);
    }

    if (_postUpdateCallback)
        _postUpdateCallback();
}

// Visits parents before children, handing down the world matrix along with multiplied scales and
// added rotations. A node scaled by 0.5 and turned by 15 under one scaled by 2 and turned by 30
// gives its body scale 1 and rotation 45.
void PhysicsWorld::syncBodiesFromNodes(Node* node, PhysicsParentFrame& parent, float scaleX, float scaleY,
                                       float rotation)
{
    scaleX *= node->getScaleX();
    scaleY *= node->getScaleY();
    rotation += node->getRotation();
    const Mat4& local = node->getNodeToParentTransform();
    Mat4 product;
    // Under an identity parent the local transform already is the world transform, so the product
    // is skipped and the reference below binds to the local matrix without a copy.
    if (!parent.identity)
        Mat4::multiply(parent.toWorld, local, &product);
    const Mat4& nodeToWorld = parent.identity ? local : product;
    if (PhysicsBody* body = node->getPhysicsBody())
        body->pullFromNode(parent, nodeToWorld, scaleX, scaleY, rotation);
    const std::vector<Node*>& children = node->getChildren();
    if (children.empty())
        return;
    // A scene that is not moved leaves its children's transforms as they are: no products.
    PhysicsParentFrame frame(nodeToWorld, nodeToWorld.isIdentity());
    for (size_t i = 0; i < children.size(); ++i) {
        prefetchAhead(children, i);
        syncBodiesFromNodes(children[i], frame, scaleX, scaleY, rotation);
    }
}

void PhysicsWorld::syncNodesFromBodies(Node* node, PhysicsParentFrame& parent, float parentRotation)
{
    const std::vector<Node*>& children = node->getChildren();
    // A leaf needs no frame for children, which saves the matrix product.
    if (children.empty()) {
        if (PhysicsBody* body = node->getPhysicsBody())
            body->pushToNode(parent, parentRotation);
        return;
    }
    // The node's frame for its children, taken before its body moves it.
    Mat4 nodeToWorld;
    if (parent.identity)
        nodeToWorld = node->getNodeToParentTransform();
    else
        Mat4::multiply(parent.toWorld, node->getNodeToParentTransform(), &nodeToWorld);
    // Read before pushToNode, like the matrix above, so that the angle and the frame handed to the
    // children describe the same moment.
    const float rotation = node->getRotation();
    if (PhysicsBody* body = node->getPhysicsBody())
        body->pushToNode(parent, parentRotation);
    PhysicsParentFrame frame(nodeToWorld, nodeToWorld.isIdentity());
    for (size_t i = 0; i < children.size(); ++i) {
        prefetchAhead(children, i);
        syncNodesFromBodies(children[i], frame, rotation + parentRotation);
    }
}

// ---------------------------------------------------------------------------------------
// Contacts

PhysicsWorld::PairVerdict PhysicsWorld::judgePair(const PhysicsShape* shapeA,
                                                  const PhysicsShape* shapeB) const
{
    // A joint that keeps its bodies from colliding: they never meet, unheard.
    const PhysicsBody* bodyA = shapeA->getBody();
    const PhysicsBody* bodyB = shapeB->getBody();
    if (bodyA) {
        // Joints that are not yet in the space do not count, even if they forbid collisions: until
        // they are attached, the pair is judged by groups and masks.
        for (PhysicsJoint* joint : bodyA->getJoints()) {
            if (joint->isCollisionEnabled() || !listed(_joints, joint))
                continue;
            if ((joint->getBodyA() == bodyA ? joint->getBodyB() : joint->getBodyA()) == bodyB)
                return {false, false};
        }
    }
    PairVerdict verdict;
    // Both directions have to match. Categories 1 and 2 with contact-test masks 2 and 1 are heard.
    // The defaults, category -1 and contact-test mask 0, give 0, so shapes are silent until their
    // contact-test masks are set.
    verdict.heard = (shapeA->getCategoryBitmask() & shapeB->getContactTestBitmask()) != 0 &&
                    (shapeA->getContactTestBitmask() & shapeB->getCategoryBitmask()) != 0;
    // An equal non-zero group overrides the masks: two shapes of group 3 collide even with
    // collision masks of 0, two of group -1 do not. Groups 2 and 3 differ, so the masks decide,
    // again in both directions.
    if (shapeA->getGroup() != 0 && shapeA->getGroup() == shapeB->getGroup())
        verdict.collide = shapeA->getGroup() > 0;
    else
        verdict.collide = (shapeA->getCategoryBitmask() & shapeB->getCollisionBitmask()) != 0 &&
                          (shapeB->getCategoryBitmask() & shapeA->getCollisionBitmask()) != 0;
    return verdict;
}

bool PhysicsWorld::handleContactBegin(PhysicsContact& contact)
{
    const PairVerdict verdict = judgePair(contact.getShapeA(), contact.getShapeB());
    // Switching the notification off here also silences the later phases of the same contact,
    // which test this flag.
    if (!verdict.heard)
        contact.setNotificationEnable(false);
    if (verdict.heard && _eventDispatcher) {
        contact.setEventCode(PhysicsContact::EventCode::BEGIN);
        contact.setWorld(this);
        _eventDispatcher->dispatchEvent(&contact);
    }
    const bool result = contact.takeResult();
    // A listener can refuse a collision that the masks allow, but cannot force one that they
    // forbid.
    return verdict.collide && result;
}

bool PhysicsWorld::handleContactPreSolve(PhysicsContact& contact)
{
    // True lets the library resolve the contact. False from a listener drops the collision for
    // this step alone, and the question comes again in the next.
    if (!contact.isNotificationEnabled() || !_eventDispatcher)
        return true;
    contact.setEventCode(PhysicsContact::EventCode::PRESOLVE);
    contact.setWorld(this);
    _eventDispatcher->dispatchEvent(&contact);
    return contact.takeResult();
}

void PhysicsWorld::handleContactPostSolve(PhysicsContact& contact)
{
    if (!contact.isNotificationEnabled() || !_eventDispatcher)
        return;
    contact.setEventCode(PhysicsContact::EventCode::POSTSOLVE);
    contact.setWorld(this);
    _eventDispatcher->dispatchEvent(&contact);
}

void PhysicsWorld::handleContactSeparate(PhysicsContact& contact)
{
    // The last event of a contact: the callback that called this releases it right afterwards, so
    // a listener that wants to keep it has to retain it.
    if (!contact.isNotificationEnabled() || !_eventDispatcher)
        return;
    contact.setEventCode(PhysicsContact::EventCode::SEPARATE);
    contact.setWorld(this);
    _eventDispatcher->dispatchEvent(&contact);
}

// ---------------------------------------------------------------------------------------
// Queries

namespace {

// One query's state: its callback, data and whether to go on.
template <class Callback> struct QueryContext {
    PhysicsWorld* world;
    // A reference is enough, because the context lives on the stack of the query function and the
    // library finishes the query before returning.
    const Callback& callback;
    void* data;
    // Used by the ray cast to report its end points; the other queries fill both with zero.
    cpVect start;
    cpVect end;
    // The library cannot be told to stop a query, so once a callback returns false the remaining
    // hits are passed over.
    bool goOn;
};

} // namespace

// Hits come in no order of distance; a caller that wants the nearest has to compare the fractions.
// On a ray from (0, 0) to (100, 0), a hit at x = 25 has fraction 0.25. The shapes' bitmasks are
// not consulted.
void PhysicsWorld::rayCast(PhysicsRayCastCallbackFunc callback, const Vec2& point1, const Vec2& point2,
                           void* data)
{
    if (!callback)
        return;
    prepareQuery();
    QueryContext<PhysicsRayCastCallbackFunc> context{this, callback, data, toCpVect(point1), toCpVect(point2),
                                                     true};
    // The callback runs in a locked space, so a body it removes stays there until flushAfterLock
    // below.
    cpSpaceSegmentQuery(
        _space, context.start, context.end, 0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect point, cpVect normal, cpFloat alpha, void* raw) {
            auto* query = static_cast<QueryContext<PhysicsRayCastCallbackFunc>*>(raw);
            if (!query->goOn)
                return;
            PhysicsRayCastInfo info;
            info.shape = shapeOf(shape);
            info.start = toVec2(query->start);
            info.end = toVec2(query->end);
            info.contact = toVec2(point);
            info.normal = toVec2(normal);
            info.fraction = static_cast<float>(alpha);
            query->goOn = query->callback(*query->world, info, query->data);
        },
        &context);
    flushAfterLock();
}

void PhysicsWorld::queryRect(PhysicsQueryRectCallbackFunc callback, const Rect& rect, void* data)
{
    if (!callback)
        return;
    prepareQuery();
    QueryContext<PhysicsQueryRectCallbackFunc> context{this, callback, data, cpvzero, cpvzero, true};
    // The library wants edges instead of a size: origin (10, 20) with size 30 by 40 becomes left
    // 10, bottom 20, right 40, top 60. It compares bounding boxes, so a shape can be reported
    // although its outline misses the rectangle.
    const cpBB box = cpBBNew(rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width,
                             rect.origin.y + rect.size.height);
    cpSpaceBBQuery(
        _space, box, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, void* raw) {
            auto* query = static_cast<QueryContext<PhysicsQueryRectCallbackFunc>*>(raw);
            if (query->goOn)
                query->goOn = query->callback(*query->world, *shapeOf(shape), query->data);
        },
        &context);
    flushAfterLock();
}

void PhysicsWorld::queryPoint(PhysicsQueryPointCallbackFunc callback, const Vec2& point, void* data)
{
    if (!callback)
        return;
    prepareQuery();
    QueryContext<PhysicsQueryPointCallbackFunc> context{this, callback, data, cpvzero, cpvzero, true};
    // Distance 0 limits the hits to shapes that contain the point. A shape made of several library
    // shapes may be reported once for each.
    cpSpacePointQuery(
        _space, toCpVect(point), 0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat, cpVect, void* raw) {
            auto* query = static_cast<QueryContext<PhysicsQueryPointCallbackFunc>*>(raw);
            if (query->goOn)
                query->goOn = query->callback(*query->world, *shapeOf(shape), query->data);
        },
        &context);
    flushAfterLock();
}

// Being const, it does not flush pending bodies as queryPoint does: a body that has not yet
// entered the space is not found.
Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const
{
    Vector<PhysicsShape*> shapes;
    cpSpacePointQuery(
        _space, toCpVect(point), 0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat, cpVect, void* raw) {
            static_cast<Vector<PhysicsShape*>*>(raw)->pushBack(shapeOf(shape));
        },
        &shapes);
    return shapes;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const
{
    // With a maximum distance of 0, only shapes around the point qualify, and the one it lies
    // deepest in is chosen. Like getShapes, it leaves pending bodies waiting.
    cpShape* shape = cpSpacePointQueryNearest(_space, toCpVect(point), 0, CP_SHAPE_FILTER_ALL, nullptr);
    return shape ? shapeOf(shape) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Debug view

void PhysicsWorld::drawDebugView()
{
    // Made at the first drawing. The world retains the node besides the scene's own hold on it,
    // which is why setDebugDrawMask and the destructor both detach and release it.
    if (!_debugDrawNode) {
        _debugDrawNode = DrawNode::create(2.0f);
        _debugDrawNode->setIsolated(true);
        _debugDrawNode->retain();
        // Shown in the world's own scene (the running scene whenever the director steps it).
        if (_scene)
            _scene->addChild(_debugDrawNode);
    }
    // The view is drawn anew each time; without clearing, the shapes of earlier updates would stay
    // visible.
    _debugDrawNode->clear();
    cpSpaceDebugDrawOptions options;
    options.drawCircle = &Callbacks::drawCircle;
    options.drawSegment = &Callbacks::drawSegment;
    options.drawFatSegment = &Callbacks::drawFatSegment;
    options.drawPolygon = &Callbacks::drawPolygon;
    options.drawDot = &Callbacks::drawDot;
    // The mask's bits go to the library unchanged, so the world's debug constants have to match
    // the library's flags.
    options.flags = static_cast<cpSpaceDebugDrawFlags>(_debugDrawMask);
    options.shapeOutlineColor = cpSpaceDebugColor{1, 0, 0, 1};
    options.colorForShape = &Callbacks::colorForShape;
    options.constraintColor = cpSpaceDebugColor{0, 0.75f, 0, 1};
    options.collisionPointColor = cpSpaceDebugColor{0, 0, 1, 1};
    options.data = _debugDrawNode;
    cpSpaceDebugDraw(_space, &options);
}

} // namespace rook

/*
 * Runs a Bullet dynamics world and ties its bodies and constraints to reference-counted objects.
 * Adding an object retains it, marks it as held and maps its Bullet body back to it, so that ray
 * casts and contacts can be answered with objects. Constraints are not retained by the world
 * itself: the bodies they join hold the references. A step calls the components, simulates, calls
 * the components again and then delivers contacts to callbacks. A table of functions installed
 * during static initialisation lets scenes create and drive a world.
 */
#include "rook/physics/3d/Physics3DWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <new>

#include "rook/foundation/Macros.h"
#include "rook/physics/3d/Physics3DComponent.h"
#include "rook/physics/3d/Physics3DConstraint.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DDebugDrawer.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Bullet's fixed step: the time that builds up is simulated in steps of 1/60 s, at most 3 a
// frame (what is left beyond them is dropped); motion states are interpolated in between.
constexpr int kMaxSubSteps = 3;
constexpr float kFixedTimeStep = 1.0f / 60.0f;

// Null for any object that is not a rigid body, which is why addPhysics3DObject turns those away.
// The casts to btRigidBody in the add and remove methods rely on this, so returning another kind
// of collision object here means changing them too.
btCollisionObject* collisionObjectOf(Physics3DObject* object)
{
    if (object->getObjType() == Physics3DObject::PhysicsObjType::RigidBody)
        return static_cast<Physics3DRigidBody*>(object)->getRigidBody();
    return nullptr;
}

// What a scene made with physics asks of its 3D world (the scene cannot link this library).
Physics3DWorld* createSceneWorld()
{
    Physics3DWorldInfo info;
    info.debugDrawEnabled = false;
    info.gravity = Vec3(0.0f, -9.8f, 0.0f);
    Physics3DWorld* world = Physics3DWorld::create(&info);
    // The world comes autoreleased; this reference is the scene's own, given back by
    // releaseSceneWorld.
    if (world)
        world->retain();
    return world;
}

void releaseSceneWorld(Physics3DWorld* world) { world->release(); }

void stepSceneWorld(Physics3DWorld* world, float dt) { world->stepSimulate(dt); }

bool sceneWorldDrawsDebug(Physics3DWorld* world) { return world->isDebugDrawEnabled(); }

void drawSceneWorld(Physics3DWorld* world, Renderer* renderer) { world->debugDraw(renderer); }

// The entries are positional and must follow the order of the fields in the hooks structure. The
// scene receives the table's address, so the table needs static lifetime.
const Scene::Physics3DHooks kSceneHooks = {createSceneWorld, releaseSceneWorld, stepSceneWorld, sceneWorldDrawsDebug,
                                           drawSceneWorld};
// The constant exists only for its initialiser, which installs the hooks as a side effect; the
// comma expression then yields true.
const bool kSceneHooksInstalled = (Scene::setPhysics3DHooks(&kSceneHooks), true);

} // namespace

Physics3DWorld::Physics3DWorld() = default;

Physics3DWorld* Physics3DWorld::create(Physics3DWorldInfo* info)
{
    auto* world = new (std::nothrow) Physics3DWorld();
    if (!world)
        return nullptr;
    if (!world->init(info)) {
        delete world;
        return nullptr;
    }
    world->autorelease();
    return world;
}

bool Physics3DWorld::init(Physics3DWorldInfo* info)
{
    // A second init would overwrite the pointers to parts the running world still uses.
    if (_dynamicsWorld)
        return false;
    Physics3DWorldInfo defaults;
    if (!info)
        info = &defaults;
    // The dispatcher needs the configuration, and the dynamics world needs all the parts before
    // it. Bullet keeps plain pointers to them and does not delete them, so the destructor has to.
    _collisionConfiguration = new btDefaultCollisionConfiguration();
    _dispatcher = new btCollisionDispatcher(_collisionConfiguration);
    _broadphase = new btDbvtBroadphase();
    _constraintSolver = new btSequentialImpulseConstraintSolver();
    _ghostPairCallback = new btGhostPairCallback();
    _dynamicsWorld = new btDiscreteDynamicsWorld(_dispatcher, _broadphase, _constraintSolver, _collisionConfiguration);
    _dynamicsWorld->setGravity(vec3ToBtVector3(info->gravity));
    if (info->debugDrawEnabled) {
        _debugDrawer = new Physics3DDebugDrawer();
        _dynamicsWorld->setDebugDrawer(_debugDrawer);
    }
    return true;
}

Physics3DWorld::~Physics3DWorld()
{
    // Constraints go before objects, because Bullet's constraints refer to the bodies and the
    // first pass finds them through the objects still held. A world whose init never ran skips all
    // this.
    if (_dynamicsWorld) {
        removeAllPhysics3DConstraints();
        releaseConstraintsOfFormerObjects();
        removeAllPhysics3DObjects();
    }
    // Objects that live on forget this world rather than point into it.
    for (Physics3DObject* object : _namingObjects)
        object->_physicsWorld = nullptr;
    _namingObjects.clear();

    // The dynamics world is deleted before the parts it points into, and the dispatcher before its
    // configuration.
    delete _dynamicsWorld;
    _dynamicsWorld = nullptr;
    delete _constraintSolver;
    _constraintSolver = nullptr;
    delete _ghostPairCallback;
    _ghostPairCallback = nullptr;
    delete _broadphase;
    _broadphase = nullptr;
    delete _dispatcher;
    _dispatcher = nullptr;
    delete _collisionConfiguration;
    _collisionConfiguration = nullptr;
    delete _debugDrawer;
    _debugDrawer = nullptr;

    // Swapped out first, so nothing that setPhysics3DObject sets off can change the vector being
    // walked. Each component already names no world by the time of that call.
    std::vector<Physics3DComponent*> components;
    components.swap(_physicsComponents);
    for (Physics3DComponent* component : components) {
        component->_listedIn = nullptr;
        component->setPhysics3DObject(nullptr);
    }
}

// Bullet also passes the new value to the awake, non-static bodies in the world, replacing gravity
// set on them individually unless they opt out. Sleeping bodies keep what they had.
void Physics3DWorld::setGravity(const Vec3& gravity) { _dynamicsWorld->setGravity(vec3ToBtVector3(gravity)); }

Vec3 Physics3DWorld::getGravity() const { return btVector3ToVec3(_dynamicsWorld->getGravity()); }

void Physics3DWorld::setDebugDrawEnable(bool enableDebugDraw)
{
    if (enableDebugDraw) {
        if (!_debugDrawer)
            _debugDrawer = new Physics3DDebugDrawer();
        _dynamicsWorld->setDebugDrawer(_debugDrawer);
    } else {
        // Only detaches the drawer from Bullet; the object stays for the next enable and is
        // deleted with the world.
        _dynamicsWorld->setDebugDrawer(nullptr);
    }
}

// Asks Bullet, since _debugDrawer stays non-null after drawing was switched off.
bool Physics3DWorld::isDebugDrawEnabled() const { return _dynamicsWorld && _dynamicsWorld->getDebugDrawer(); }

void Physics3DWorld::addPhysics3DObject(Physics3DObject* physicsObj)
{
    // An object held by any world, this one included, is ignored: it can be in one world at a time
    // and only once.
    if (!physicsObj || physicsObj->_heldBy)
        return;
    btCollisionObject* btObject = collisionObjectOf(physicsObj);
    if (!btObject)
        return;
    physicsObj->retain();
    physicsObj->_heldBy = this;
    _objects.push_back(physicsObj);
    _objectOf[btObject] = physicsObj;
    // Bullet gives a non-static body the world's gravity here, so gravity meant for one body has
    // to be set after adding it.
    _dynamicsWorld->addRigidBody(static_cast<btRigidBody*>(btObject));
    _objectsChanged = true;
    _ghostPairCheckNeeded = true;
}

void Physics3DWorld::removePhysics3DObject(Physics3DObject* physicsObj)
{
    if (!physicsObj || physicsObj->_heldBy != this)
        return;
    auto it = std::find(_objects.begin(), _objects.end(), physicsObj);
    if (it != _objects.end())
        _objects.erase(it);
    // The body's constraints are not touched: they stay in the dynamics world until
    // removePhysics3DConstraint or the world's destructor takes them out.
    btCollisionObject* btObject = collisionObjectOf(physicsObj);
    _dynamicsWorld->removeRigidBody(static_cast<btRigidBody*>(btObject));
    _objectOf.erase(btObject);
    physicsObj->_heldBy = nullptr;
    _objectsChanged = true;
    _ghostPairCheckNeeded = true;
    // Last, because this may be the final reference and the lines above still read the object.
    physicsObj->release();
}

void Physics3DWorld::removeAllPhysics3DObjects()
{
    std::vector<Physics3DObject*> objects;
    // The list is emptied and every body taken out of Bullet before the first release, so code run
    // by an object's destruction meets a world that no longer lists any of them.
    objects.swap(_objects);
    for (Physics3DObject* object : objects) {
        _dynamicsWorld->removeRigidBody(static_cast<btRigidBody*>(collisionObjectOf(object)));
        object->_heldBy = nullptr;
    }
    _objectOf.clear();
    _objectsChanged = true;
    _ghostPairCheckNeeded = true;
    for (Physics3DObject* object : objects)
        object->release();
}

// The check for a duplicate scans all constraints, so adding 1,000 one after another costs 499,500
// comparisons. Adding one that is already present changes nothing, not even its collision flag. A
// constraint between two bodies ends up with two references, one from each.
void Physics3DWorld::addPhysics3DConstraint(Physics3DConstraint* constraint, bool disableCollisionsBetweenLinkedObjs)
{
    btTypedConstraint* btConstraint = constraint ? constraint->getbtContraint() : nullptr;
    if (!btConstraint)
        return;
    // Bullet would act the constraint twice and keep it after one removal.
    for (int i = 0, n = _dynamicsWorld->getNumConstraints(); i < n; ++i)
        if (_dynamicsWorld->getConstraint(i) == btConstraint)
            return;
    if (Physics3DRigidBody* body = constraint->getBodyA())
        body->addConstraint(constraint);
    if (Physics3DRigidBody* body = constraint->getBodyB())
        body->addConstraint(constraint);
    _dynamicsWorld->addConstraint(btConstraint, disableCollisionsBetweenLinkedObjs);
}

void Physics3DWorld::removePhysics3DConstraint(Physics3DConstraint* constraint)
{
    if (!constraint)
        return;
    // Read now, because the constraint may be gone once the first body has released it.
    Physics3DRigidBody* bodyA = constraint->getBodyA();
    Physics3DRigidBody* bodyB = constraint->getBodyB();
    if (btTypedConstraint* btConstraint = constraint->getbtContraint())
        _dynamicsWorld->removeConstraint(btConstraint);
    // Each body releases its own reference; the constraint may end with the last.
    if (bodyA)
        bodyA->removeConstraint(constraint);
    if (bodyB)
        bodyB->removeConstraint(constraint);
}

void Physics3DWorld::removeAllPhysics3DConstraints()
{
    for (Physics3DObject* object : _objects) {
        if (object->getObjType() != Physics3DObject::PhysicsObjType::RigidBody)
            continue;
        std::vector<Physics3DConstraint*> constraints;
        // Taking the whole list out leaves the body with none, so a constraint destroyed by the
        // release below cannot disturb the loop.
        constraints.swap(static_cast<Physics3DRigidBody*>(object)->_constraintList);
        for (Physics3DConstraint* constraint : constraints) {
            // A two-body constraint is met once per body: the second removal finds nothing.
            _dynamicsWorld->removeConstraint(constraint->getbtContraint());
            constraint->release();
        }
    }
}

void Physics3DWorld::releaseConstraintsOfFormerObjects()
{
    // What is still in the dynamics world joins bodies that left it (nodes leave their scene
    // before it goes): those bodies and constraints hold each other, and nothing else would
    // part them.
    std::unordered_set<const btTypedConstraint*> remaining;
    // Noted by address up front. The set is not shortened as constraints are removed, because the
    // second body of a pair must still recognise the constraint in order to drop its own
    // reference.
    for (int i = 0, n = _dynamicsWorld->getNumConstraints(); i < n; ++i)
        remaining.insert(_dynamicsWorld->getConstraint(i));
    if (remaining.empty())
        return;
    // A copy with a reference on each object: releasing a constraint can let go of bodies, which
    // must neither vanish during the loop nor alter the set being walked.
    std::vector<Physics3DObject*> former(_namingObjects.begin(), _namingObjects.end());
    for (Physics3DObject* object : former)
        object->retain();
    for (Physics3DObject* object : former) {
        if (object->getObjType() != Physics3DObject::PhysicsObjType::RigidBody)
            continue;
        auto* body = static_cast<Physics3DRigidBody*>(object);
        // Counts down because removal shortens the list: with three constraints i takes 2, 1, 0.
        // The test comes before the decrement, so an empty list is skipped without the unsigned
        // index wrapping into the body.
        for (unsigned int i = body->getConstraintCount(); i-- > 0;) {
            Physics3DConstraint* constraint = body->getConstraint(i);
            // Constraints that are not in this dynamics world are left attached. Bullet's removal
            // comes first, since dropping the reference may destroy the constraint.
            if (remaining.count(constraint->getbtContraint())) {
                _dynamicsWorld->removeConstraint(constraint->getbtContraint());
                body->removeConstraint(i);
            }
        }
    }
    for (Physics3DObject* object : former)
        object->release();
}

void Physics3DWorld::stepSimulate(float dt)
{
    if (!_dynamicsWorld)
        return;
    setGhostPairCallback();
    // Indexed, with the size read again on each pass, because a component's call may lengthen the
    // list and invalidate iterators.
    for (size_t i = 0; i < _physicsComponents.size(); ++i)
        _physicsComponents[i]->beforeStep();
    // A frame of 0.11 s holds six whole steps: three run, three are dropped and the remaining 0.01
    // s carries over. A very short frame may run none.
    _dynamicsWorld->stepSimulation(dt, kMaxSubSteps, kFixedTimeStep);
    for (size_t i = 0; i < _physicsComponents.size(); ++i)
        _physicsComponents[i]->afterStep();
    // Contacts are delivered once per call, not once per fixed step, and again on each later call
    // for as long as they last.
    if (needCollisionChecking())
        collisionChecking();
}

bool Physics3DWorld::rayCast(const Vec3& startPos, const Vec3& endPos, Physics3DHitInfo* result)
{
    const btVector3 from = vec3ToBtVector3(startPos);
    const btVector3 to = vec3ToBtVector3(endPos);
    // Keeps only the hit nearest to the start. The test covers the segment between the two points,
    // not an endless ray.
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    _dynamicsWorld->rayTest(from, to, closest);
    if (!closest.hasHit()) {
        // On a miss only hitObj is written; the position and normal keep whatever the caller had
        // in them.
        if (result)
            result->hitObj = nullptr;
        return false;
    }
    if (result) {
        result->hitObj = findPhysics3DObject(closest.m_collisionObject);
        result->hitPosition = btVector3ToVec3(closest.m_hitPointWorld);
        result->hitNormal = btVector3ToVec3(closest.m_hitNormalWorld);
    }
    return true;
}

// The answer is cached and worked out again only when _objectsChanged is set, as adding and
// removing objects do. Whatever else changes an object's wish for callbacks must set that flag to
// be noticed.
bool Physics3DWorld::needCollisionChecking()
{
    if (_objectsChanged) {
        _collisionCheckingNeeded =
            std::any_of(_objects.begin(), _objects.end(), [](Physics3DObject* o) { return o->needCollisionCallback(); });
        _objectsChanged = false;
    }
    return _collisionCheckingNeeded;
}

void Physics3DWorld::collisionChecking()
{
    if (!_dynamicsWorld)
        return;
    // Read every contact first: a callback may add or remove objects, which changes the
    // dispatcher's manifolds.
    std::vector<Physics3DCollisionInfo> contacts;
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // Bullet keeps a manifold for a pair whose bounds overlap even while the shapes do not
        // touch.
        if (points == 0)
            continue;
        Physics3DObject* a = findPhysics3DObject(manifold->getBody0());
        Physics3DObject* b = findPhysics3DObject(manifold->getBody1());
        // One interested side is enough for the pair to be recorded.
        if (!(a && a->needCollisionCallback()) && !(b && b->needCollisionCallback()))
            continue;
        Physics3DCollisionInfo info;
        info.objA = a;
        info.objB = b;
        info.collisionPointList.reserve(static_cast<size_t>(points));
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            info.collisionPointList.push_back({btVector3ToVec3(point.m_localPointA),
                                               btVector3ToVec3(point.m_positionWorldOnA),
                                               btVector3ToVec3(point.m_localPointB),
                                               btVector3ToVec3(point.m_positionWorldOnB),
                                               btVector3ToVec3(point.m_normalWorldOnB)});
        }
        // Keeps both objects alive until every callback has run, even if an earlier one removes
        // them from the world. Either may be null here.
        RK_SAFE_RETAIN(a);
        RK_SAFE_RETAIN(b);
        contacts.push_back(std::move(info));
    }
    for (const Physics3DCollisionInfo& info : contacts) {
        // Copies: a callback may replace its own.
        if (info.objA && info.objA->needCollisionCallback()) {
            const Physics3DObject::CollisionCallbackFunc callback = info.objA->getCollisionCallback();
            callback(info);
        }
        if (info.objB && info.objB->needCollisionCallback()) {
            const Physics3DObject::CollisionCallbackFunc callback = info.objB->getCollisionCallback();
            callback(info);
        }
    }
    for (const Physics3DCollisionInfo& info : contacts) {
        RK_SAFE_RELEASE(info.objA);
        RK_SAFE_RELEASE(info.objB);
    }
}

void Physics3DWorld::setGhostPairCallback()
{
    if (!_ghostPairCheckNeeded)
        return;
    _dynamicsWorld->getPairCache()->setInternalGhostPairCallback(nullptr);
    _ghostPairCheckNeeded = false;
}

void Physics3DWorld::debugDraw(Renderer* renderer)
{
    if (!_debugDrawer || !renderer || !_dynamicsWorld)
        return;
    // Bullet calls the drawer during debugDrawWorld, and draw then passes the result to the
    // renderer. With drawing disabled, Bullet has no drawer to call.
    _debugDrawer->clear();
    _dynamicsWorld->debugDrawWorld();
    _debugDrawer->draw(renderer);
}

// Null for a collision object this world does not hold, so callers must expect a hit or a contact
// without an object.
Physics3DObject* Physics3DWorld::findPhysics3DObject(const btCollisionObject* btObj) const
{
    auto it = _objectOf.find(btObj);
    return it == _objectOf.end() ? nullptr : it->second;
}

} // namespace rook

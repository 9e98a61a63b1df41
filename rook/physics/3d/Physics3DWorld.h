// The world of 3D physics: one Bullet discrete dynamics world with its collision configuration,
// dispatcher, broadphase and solver. It holds the objects that take part (retained), joins
// constraints to their bodies, steps the simulation with the components that keep nodes and
// bodies in step around each step, answers ray casts, calls the objects' collision callbacks
// after each step and drives the debug drawer. A scene made with physics owns one and steps it
// once per frame.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec3.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btSequentialImpulseConstraintSolver;

namespace rook {

class Physics3DComponent;
class Physics3DConstraint;
class Physics3DDebugDrawer;
class Physics3DObject;
class Renderer;

struct Physics3DWorldInfo {
    bool debugDrawEnabled = false;
    Vec3 gravity{0.0f, -9.8f, 0.0f};
};

// What a ray cast hit: the point and normal in world space and the object (not retained).
struct Physics3DHitInfo {
    Vec3 hitPosition;
    Vec3 hitNormal;
    Physics3DObject* hitObj = nullptr;
};

class Physics3DWorld : public Ref {
public:
    static Physics3DWorld* create(Physics3DWorldInfo* info);

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;

    // Switching off keeps the drawer for later.
    void setDebugDrawEnable(bool enableDebugDraw);
    bool isDebugDrawEnabled() const;

    // Adding an object twice, or one that another world holds, does nothing; nor does removing
    // an object this world does not hold. Removal leaves the object naming this world.
    void addPhysics3DObject(Physics3DObject* physicsObj);
    void removePhysics3DObject(Physics3DObject* physicsObj);
    void removeAllPhysics3DObjects();
    const std::vector<Physics3DObject*>& getPhysicsObjects() const { return _objects; }

    // Lists the constraint in its bodies (each holding one reference) and lets it act.
    void addPhysics3DConstraint(Physics3DConstraint* constraint, bool disableCollisionsBetweenLinkedObjs = true);
    void removePhysics3DConstraint(Physics3DConstraint* constraint);
    void removeAllPhysics3DConstraints();

    // One frame: syncs nodes into bodies, runs up to 3 fixed steps of 1/60 s for the time that
    // has built up, syncs bodies into nodes, then calls the collision callbacks.
    void stepSimulate(float dt);

    // The closest hit between the two points. Without a hit, hitObj is null and the position
    // and normal are left as they were.
    bool rayCast(const Vec3& startPos, const Vec3& endPos, Physics3DHitInfo* result);

    // Whether some object has a collision callback (recomputed after the object set changed).
    bool needCollisionChecking();
    // Calls the callbacks of the objects in every contact with points. Callbacks may change the
    // world: they run after all contacts were read, with both objects held until they return.
    void collisionChecking();
    void setGhostPairCallback();

    // Clears the drawer, lets Bullet draw the world into it and queues its lines.
    void debugDraw(Renderer* renderer);

    // The object held by this world whose Bullet object this is; null when none.
    Physics3DObject* findPhysics3DObject(const btCollisionObject* btObj) const;

    btDiscreteDynamicsWorld* getDynamicsWorld() const { return _dynamicsWorld; }
    // Null until debug drawing is first switched on.
    Physics3DDebugDrawer* getDebugDrawer() const { return _debugDrawer; }
    const std::vector<Physics3DComponent*>& getComponents() const { return _physicsComponents; }

    // A world without Bullet pieces: what scripts make with "new". Only stepSimulate (which
    // does nothing) may be called on it.
    Physics3DWorld();
    ~Physics3DWorld() override;

protected:
    bool init(Physics3DWorldInfo* info);

private:
    friend class Physics3DComponent;
    friend class Physics3DObject;

    // On the way out: the constraints added here that bodies outside the world still list.
    void releaseConstraintsOfFormerObjects();
    // The objects that name this world, so that they forget it when it goes.
    void noteNamingObject(Physics3DObject* object) { _namingObjects.insert(object); }
    void forgetNamingObject(Physics3DObject* object) { _namingObjects.erase(object); }

    std::vector<Physics3DObject*> _objects;               // retained, in order of addition
    std::vector<Physics3DComponent*> _physicsComponents;  // not retained; see Physics3DComponent
    std::unordered_set<Physics3DObject*> _namingObjects;
    std::unordered_map<const btCollisionObject*, Physics3DObject*> _objectOf; // the held objects' Bullet objects
    bool _collisionCheckingNeeded = false;
    bool _objectsChanged = false;
    bool _ghostPairCheckNeeded = false;

    btDiscreteDynamicsWorld* _dynamicsWorld = nullptr;
    btDefaultCollisionConfiguration* _collisionConfiguration = nullptr;
    btCollisionDispatcher* _dispatcher = nullptr;
    btBroadphaseInterface* _broadphase = nullptr;
    btSequentialImpulseConstraintSolver* _constraintSolver = nullptr;
    btGhostPairCallback* _ghostPairCallback = nullptr;
    Physics3DDebugDrawer* _debugDrawer = nullptr;
};

} // namespace rook

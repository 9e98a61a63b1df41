// The 2D rigid-body world of one scene, over one multithreaded Chipmunk space. It keeps the
// scene's bodies and joints, copies node transforms into the bodies before each step and writes
// the simulated positions and rotations back into the nodes after it, sends the space's contacts
// as "PhysicsContactEvent" events through the scene's event dispatcher, answers ray, rectangle
// and point queries, and draws a debug view of shapes, joints and contact points.
//
// The world is not reference counted: its scene makes it (Scene::initWithPhysics) and deletes it.
// Everything runs on the engine thread; only the space's solver uses a second thread, inside
// each step.
//
// While the space steps or answers a query the library refuses changes of the space: bodies,
// shapes and joints added or removed from a contact listener or a query callback (or by a node
// leaving the scene there) take effect right after the step or the query; bodies and joints that
// join the world then enter the space at the next update, once their nodes have placed them.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Vector.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/physics/2d/PhysicsBody.h"

typedef struct cpSpace cpSpace;

namespace rook {

class DrawNode;
class EventDispatcher;
class Node;
class PhysicsContact;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;
class Scene;

// A hit of a ray cast.
struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;           // the ray's first point
    Vec2 end;             // the ray's second point
    Vec2 contact;         // the hit point
    Vec2 normal;          // the surface normal at the hit
    float fraction = 0;   // where along the ray: 0 at start, 1 at end
    void* data = nullptr; // always null: the caller's pointer comes as its own argument
};

// Query callbacks: true to go on with the query's next hit, false to stop.
using PhysicsRayCastCallbackFunc =
    std::function<bool(PhysicsWorld& world, const PhysicsRayCastInfo& info, void* data)>;
using PhysicsQueryRectCallbackFunc =
    std::function<bool(PhysicsWorld& world, PhysicsShape& shape, void* data)>;
using PhysicsQueryPointCallbackFunc = PhysicsQueryRectCallbackFunc;

class PhysicsWorld {
  public:
    // Debug layers (the library's drawing flags).
    static constexpr int DEBUGDRAW_NONE = 0;
    static constexpr int DEBUGDRAW_SHAPE = 1;
    static constexpr int DEBUGDRAW_JOINT = 2;
    static constexpr int DEBUGDRAW_CONTACT = 4;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;

    // A new world for the scene, or null when the space cannot be made.
    static PhysicsWorld* createForScene(Scene* scene);

    // ---- settings ----
    void setGravity(const Vec2& gravity);
    const Vec2& getGravity() const { return _gravity; }
    // Factor on the time of every automatic step; negative values are ignored.
    void setSpeed(float speed);
    float getSpeed() const { return _speed; }
    // Frames gathered into one automatic step; values below 1 are ignored.
    void setUpdateRate(int rate);
    int getUpdateRate() const { return _updateRate; }
    // Steps per second of the fixed-rate mode (0, the start, is the substep mode); values below
    // 1 are ignored.
    void setFixedUpdateRate(int rate);
    int getFixedUpdateRate() const { return _fixedUpdateRate; }
    // Slices of one automatic step; values below 1 are ignored, and more than 1 sets the update
    // rate to 1.
    void setSubsteps(int steps);
    int getSubsteps() const { return _substeps; }
    // Whether the scene steps the world every frame.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // One step of `delta` seconds when the world does not step automatically.
    void step(float delta);
    // Debug layers to draw (0 removes the debug view).
    void setDebugDrawMask(int mask);
    int getDebugDrawMask() const { return _debugDrawMask; }
    // Called at the start of every update, and at the end of every update that advanced time.
    void setPreUpdateCallback(const std::function<void()>& callback) { _preUpdateCallback = callback; }
    void setPostUpdateCallback(const std::function<void()>& callback) { _postUpdateCallback = callback; }
    Scene* getScene() const { return _scene; }

    // ---- members ----
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    PhysicsBody* getBody(int tag) const;
    // Takes the joint in at the next update (once both its bodies are members). A joint that no
    // longer lives is ignored.
    virtual void addJoint(PhysicsJoint* joint);
    // Takes the joint out; with destroy it is deleted, without it stays alive to be added again.
    // A joint that no longer lives is ignored.
    virtual void removeJoint(PhysicsJoint* joint, bool destroy = true);
    virtual void removeAllJoints(bool destroy = true);
    // Takes the body (and its joints, which are deleted) out of the world.
    virtual void removeBody(PhysicsBody* body);
    virtual void removeBody(int tag);
    virtual void removeAllBodies();

    // ---- queries ----
    void rayCast(PhysicsRayCastCallbackFunc callback, const Vec2& point1, const Vec2& point2, void* data);
    void queryRect(PhysicsQueryRectCallbackFunc callback, const Rect& rect, void* data);
    void queryPoint(PhysicsQueryPointCallbackFunc callback, const Vec2& point, void* data);
    // The shapes at the point (retained by the vector).
    Vector<PhysicsShape*> getShapes(const Vec2& point) const;
    // The shape nearest the point among those that contain it, or null.
    PhysicsShape* getShape(const Vec2& point) const;

    // ---- for bodies, shapes and joints ----
    // Makes the body a member (taking it from another world first).
    virtual void registerBody(PhysicsBody* body);
    virtual void insertShapeIntoSpace(PhysicsShape* shape);
    virtual void withdrawShapeFromSpace(PhysicsShape* shape);
    virtual void scheduleBodyInsert(PhysicsBody* body);
    virtual void scheduleBodyWithdraw(PhysicsBody* body);
    // Whether the library refuses changes of the space now (it steps or answers a query).
    bool isSpaceLocked() const;
    // Runs `call` as soon as the space is free again (after the step or query under way),
    // keeping `keep` alive until then.
    void runAfterStep(std::initializer_list<Ref*> keep, std::function<void()> call);
    // Drops every trace of a joint that is being deleted.
    void forgetJoint(PhysicsJoint* joint);
    // Joints disabled in this world, which they go back to when enabled.
    void keepDisabledJoint(PhysicsJoint* joint);
    void forgetDisabledJoint(PhysicsJoint* joint);

    // ---- one update ----
    // The scene's per-frame update (userCall false: speed, rates and substeps apply) or one
    // plain step (userCall true).
    virtual void simulateStep(float delta, bool userCall);
    virtual void drawDebugView();

    // ---- contacts, from the library ----
    virtual bool handleContactBegin(PhysicsContact& contact);
    virtual bool handleContactPreSolve(PhysicsContact& contact);
    virtual void handleContactPostSolve(PhysicsContact& contact);
    virtual void handleContactSeparate(PhysicsContact& contact);

    cpSpace* getCPSpace() const { return _space; }
    DrawNode* getDebugDrawNode() const { return _debugDrawNode; }
    // Whether a world is one that lives now: scripts hold worlds as plain values.
    static bool isLive(const PhysicsWorld* world);

    virtual ~PhysicsWorld();

  protected:
    PhysicsWorld();
    bool initSpace();

    virtual void insertBodyIntoSpace(PhysicsBody* body);
    virtual void withdrawBodyFromSpace(PhysicsBody* body);
    virtual void withdrawJointFromSpace(PhysicsJoint* joint);
    // Bodies join the space where their nodes are (placed as the walk before a step places them).
    virtual void flushPendingBodies();
    virtual void flushPendingJoints();
    void withdrawPendingBodies();
    void withdrawPendingJoints();
    // Before a ray, rectangle or point query: the bodies waiting to join or leave the space do.
    void prepareQuery();
    // After each library step and query: the calls that waited for the space, then the bodies
    // and joints that waited to leave it. Those that waited to join it join at the next update,
    // after the walk that puts bodies where their nodes are (a joint takes its lengths and angles
    // from where its bodies are when it is made).
    void flushAfterLock();
    void runDeferredCalls();
    // One library step.
    void stepSpace(float delta);

    void syncBodiesFromNodes(Node* node, PhysicsParentFrame& parent, float scaleX, float scaleY,
                             float rotation);
    void syncNodesFromBodies(Node* node, PhysicsParentFrame& parent, float parentRotation);
    // Asks for the memory of the child a few places after index i, and of its body.
    static void prefetchAhead(const std::vector<Node*>& children, size_t i);

    struct Callbacks;
    // The world's decision about two shapes that start touching: whether listeners hear the
    // pair, and whether it collides (before the listeners' verdict).
    struct PairVerdict {
        bool heard = false;
        bool collide = false;
    };
    PairVerdict judgePair(const PhysicsShape* shapeA, const PhysicsShape* shapeB) const;
    struct DeferredCall {
        std::function<void()> call;
        std::vector<Ref*> kept;
    };

    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCounter = 0;
    float _updateTime = 0.0f;
    int _substeps = 1;
    int _fixedUpdateRate = 0;
    cpSpace* _space = nullptr;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;
    Scene* _scene = nullptr;
    bool _autoStep = true;
    DrawNode* _debugDrawNode = nullptr;
    int _debugDrawMask = DEBUGDRAW_NONE;
    EventDispatcher* _eventDispatcher = nullptr;
    Vector<PhysicsBody*> _pendingAddBodies;
    Vector<PhysicsBody*> _pendingRemoveBodies;
    std::vector<PhysicsJoint*> _pendingAddJoints;
    std::vector<PhysicsJoint*> _pendingRemoveJoints;
    std::vector<PhysicsJoint*> _disabledJoints;
    std::function<void()> _preUpdateCallback;
    std::function<void()> _postUpdateCallback;
    std::vector<DeferredCall> _deferredCalls;
    // Set while the world is being destroyed: the contacts that end then are not sent.
    bool _destroying = false;
};

} // namespace rook

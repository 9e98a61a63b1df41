// The element of the scene graph. Every visible or logical object of the engine is a node or
// derives from one.
//
// Sections: the tree (ordered children, tags and names, the child search, adding, reordering
// and removing, the running state and its life-cycle hooks); transforms (position, scale,
// rotation, skew, anchor and content size, built lazily into the node-to-parent matrix, and
// the visit that walks the tree in drawing order); services (scheduler, actions, events,
// colour and opacity cascade, components, user data, program state).
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <sys/types.h>

#include <string>
#include <vector>

#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class Action;
class ActionManager;
class Camera;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Visit flags passed down the tree.
enum {
    FLAGS_TRANSFORM_DIRTY = (1 << 0),
    FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),
    FLAGS_RENDER_AS_3D = (1 << 3),
    FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
};

// The hit test of widgets, text fields, sliders and menus: whether the screen point, seen
// through the camera, lands in rect of the node whose world-to-node matrix is given.
bool isScreenPointInRect(const Vec2& pt, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* p);

class alignas(64) Node : public Ref {
public:
    // The default tag: the node has none.
    static const int INVALID_TAG = -1;

    static Node* create();

    // Nodes are made in the node allocator's blocks (NodeAllocator.h), which cost no padding for
    // the alignment. Under the address sanitizer they come from the general allocator, so that
    // freed memory is not handed out again soon and a use after free is still caught.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;

    // Number of nodes that are running.
    static int getAttachedNodeCount();

    // ---- orders and geometry ----
    virtual std::string getDescription() const;

    // Order among siblings. setLocalZOrder has the parent re-sort the child and tells the event
    // dispatcher; _setLocalZOrder only stores the value.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setLocalZOrderAlias(int localZOrder) { setLocalZOrder(localZOrder); }
    virtual void _setLocalZOrder(int z);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getLocalZOrderAlias() const { return getLocalZOrder(); }
    // Order of this node's drawing across the whole scene.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scale);
    // The x factor.
    virtual float getScale() const { return _scaleX; }
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const Vec2& position);
    virtual void setPositionNormalized(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position) { setPositionNormalized(position); }
    virtual const Vec2& getPosition() const { return _position; }
    virtual const Vec2& getPositionNormalized() const;
    virtual const Vec2& getNormalizedPosition() const { return getPositionNormalized(); }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    virtual void setPositionZ(float positionZ);
    virtual void setPositionZAlias(float positionZ) { setPositionZ(positionZ); }
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getPositionZAlias() const { return getPositionZ(); }
    // Exactly what this class's own setPosition3D does, without the virtual calls: only for
    // callers that know the node's class overrides no position accessor (which read the
    // position with Node::getPosition3D).
    void setPosition3DDirect(const Vec3& position)
    {
        if (_positionZ != position.z) {
            _positionZ = position.z;
            setDirty();
        }
        if (_position.x != position.x || _position.y != position.y) {
            _position.x = position.x;
            _position.y = position.y;
            setDirty();
            _usingNormalizedPosition = false;
        }
    }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }

    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return _rotationQuat; }
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationSkewXAlias(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationSkewXAlias() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationSkewYAlias(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationSkewYAlias() const { return getRotationSkewY(); }

    // With it set, the position denotes the bottom-left corner instead of the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void setIgnoreAnchorPointForPositionAlias(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // ---- children ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls callback for every node that name selects ("//" in front searches recursively, a
    // "/" separates levels, a trailing "/.." looks one level up from the matches, each level
    // is a whole-name regular expression); a callback answering true ends the search.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;
    virtual std::vector<Node*>& getChildren() { return _children; }
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new local z order and a fresh arrival stamp (it goes behind the
    // siblings of the same order); the list is re-sorted by sortAllChildren.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by (local z order, arrival) when they are marked for it.
    virtual void sortAllChildren();
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);
    virtual void* getUserData();
    virtual const void* getUserData() const;
    virtual void setUserData(void* userData);
    virtual Ref* getUserObject();
    virtual const Ref* getUserObject() const;
    virtual void setUserObject(Ref* userObject);
    virtual void setGLProgram(GLProgram* glprogram);
    virtual void setGLProgramState(GLProgramState* glProgramState);

    // ---- life cycle ----
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    // ---- drawing ----
    // Queues this node's render commands; the node itself draws nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw();
    // Walks the subtree in drawing order: children with negative local z, this node, the rest.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit();

    // The scene at the top of this node's ancestors, or null (also for a scene itself).
    virtual Scene* getScene() const;

    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual Rect getBoundingBoxAlias() const { return getBoundingBox(); }

    // ---- services ----
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    // Actions run on this node by its action manager. runAction adds the action paused while
    // the node is not running (it starts when the node enters) and returns it.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    // Resume or pause the node's timers, update, actions and event listeners (not its children's).
    virtual void resume();
    virtual void pause();

    // Per-frame update: the script handler, then the components.
    virtual void update(float delta);
    // Lets every child re-compute what it keeps in a batch.
    virtual void updateTransform();

    // ---- transforms ----
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform getNodeToParentAffineTransformAlias() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform getParentToNodeAffineTransformAlias() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransformAlias() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransformAlias() const { return getWorldToNodeAffineTransform(); }

    // ---- components ----
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // ---- 2D physics body ----
    // The body component the node carries (set as the body is added, cleared as it is removed),
    // or null.
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }
    // Removes the node's current body component, then adds `body`. Defined by the physics
    // library (rook/physics), which sits above the engine core.
    void setPhysicsBody(PhysicsBody* body);

    // ---- colour and opacity ----
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool value) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // The camera flags that see this node; with applyChildren the whole subtree gets the mask.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

    virtual bool init();

protected:
    // Recompute the displayed opacity or colour from the parent and pass it down.
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Called whenever the displayed colour or opacity was recomputed.
    virtual void updateColor() {}

public:
    // ---- not virtual ----
    unsigned short getCameraMask() const { return _cameraMask; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    GLProgram* getGLProgram() const;
    Component* getComponent(const std::string& name);

    // Scheduling; entries added while the node is not running start paused.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllCallbacks();
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Whether a callback scheduled under the key for this node is there.
    bool isScheduled(const std::string& key) const;
    int getUpdateScriptHandler() const;

    // Point conversions between world space and node space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // An extra transform applied after the node's own (null removes it).
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const Mat4& additionalTransform);
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    void setOnEnterCallback(const std::function<void()>& callback);
    const std::function<void()>& getOnEnterCallback() const;
    void setOnExitCallback(const std::function<void()>& callback);
    const std::function<void()>& getOnExitCallback() const;
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback);
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback);

    // Stamps the node with the next order-of-arrival value.
    void updateOrderOfArrival();
    std::uint32_t getOrderOfArrival() const { return _orderOfArrival; }

    // Whether the camera being drawn (if any) sees this node.
    bool isVisitableByVisitingCamera() const;

    // The flags of a visit after this node's changes; recomputes the model-view matrix.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // The same for a class whose node-to-parent matrix is Node's own (it does not override
    // getNodeToParentTransform); also says whether the visiting camera sees the node.
    bool processOwnParentFlags(const Mat4& parentTransform, uint32_t parentFlags, uint32_t* flags);

    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // The body of a visit: children below z 0, this node's draw (when the visiting camera
    // sees it), then the other children, all with the model-view transform and flags.
    void visitChildrenAndDraw(Renderer* renderer, uint32_t flags);

    // A node as constructed, before init (create() also runs init): what scripts make with "new".
    Node();

protected:
    ~Node() override;

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, size_t index, bool doCleanup);

    // Shared by the ordinary and the protected child lists.
    // Whether child may join this node: not null, without a parent, not this node or one of
    // its ancestors (which would make a cycle).
    bool canAdopt(const Node* child) const;
    // After child was appended and parented: its entering and the cascades.
    void adoptedChildJoins(Node* child);
    // Takes child out of list: exit hooks when running, cleanup when asked, then released. A child
    // already leaving (a removal from its own hooks) is left to the removal under way.
    void detachFromList(std::vector<Node*>& list, Node* child, size_t index, bool doCleanup);
    // This node's side of leaving its parent: the exit hooks when the parent runs, the cleanup
    // when asked, then no parent.
    void leaveParent(bool parentRunning, bool doCleanup);
    void removeAllFromList(std::vector<Node*>& list, bool cleanup);
    static void sortByZAndArrival(std::vector<Node*>& list);
    // The displayed opacity / colour from the parent's, with updateColor.
    void computeDisplayedOpacity(uint8_t parentOpacity);
    void computeDisplayedColor(const Color3B& parentColor);
    bool doEnumerate(std::string name, std::function<bool(Node*)> callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const;

    Mat4 transform(const Mat4& parentTransform);
    // The node-to-parent matrix of a rotated or skewed node, without the anchor's shift.
    void buildRotatedTransform(Mat4& out, float x, float y, float z, bool unrotated) const;
    // The node-to-parent matrix from the position, rotation, scale, skew and anchor, into out.
    void buildLocalTransform(Mat4& out) const;
    bool updateVisitFlags(const Mat4& parentTransform, uint32_t parentFlags, uint32_t* flags, bool ownTransform);
    void updateRotationQuat();
    void updateRotation3D();
    // The node's own matrix and its inverse are to be made again.
    void setDirty() { _transformUpdated = _transformDirty = _inverseDirty = true; }

    void sendNodeEvent(int action);
    // Asks for the memory of the children a few places after index i.
    static void prefetchChild(const std::vector<Node*>& children, size_t i);

    // The members are laid out by how a frame uses them. What the scene walk, the transform and
    // the per-frame setters of many nodes read and write fills the first five cache lines of the
    // node (which is allocated on a cache-line boundary): the position and every dirty flag,
    // then the walk and the transform's other inputs, then what the draw of a sprite reads,
    // then the two matrices. The rest of the node, touched only when something changes, comes
    // after them.

    // First line (after Ref's members): what a position setter reads and writes (with the
    // virtual table, a node moved every frame touches this line alone), and the flags the walk
    // tests.
    Vec2 _position;
    float _positionZ = 0.0f;
    int _localZOrder = 0;
    unsigned short _cameraMask = 1;
    bool _visible = true;
    mutable bool _transformUpdated = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _contentSizeDirty = true;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    // Kept here for the subclasses that keep a copy of their geometry in a batch (sprites): the
    // copy must be rebuilt, and that was already passed on to the children. Every transform
    // setter of such a node reads them, next to the transform flags it writes.
    bool _batchDirty = false;
    bool _batchDirtyRecursive = false;
    // For the subclasses that cull their drawing (sprites): whether the last draw found the
    // node inside the visible area.
    bool _insideBounds = true;
    // Where a subclass keeps the data its draw sets up each frame (three cache lines), in bytes
    // from the start of the node; 0 when it keeps none. The walk asks for that memory ahead.
    std::uint16_t _drawDataOffset = 0;
    bool _running = false;
    bool _reorderChildDirty = false;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    // Second line: the children and the transform's other inputs.
    std::vector<Node*> _children; // retained
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    float _globalZOrder = 0.0f;

    // Third line: the rest of the transform's inputs, and what a sprite's draw reads.
    Size _contentSize;
    Quaternion _rotationQuat;
    mutable Mat4* _additionalTransform = nullptr; // [0]: the extra transform, [1]: the node's own
    GLProgramState* _glProgramState = nullptr;     // retained
    Node* _parent = nullptr;                       // not retained
    Director* _director = nullptr;
    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;

    // Fourth and fifth lines: the model-view matrix the walk computes, and the node-to-parent
    // matrix it is computed from.
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;

    // Sixth line, not touched by a frame that changes nothing about the node.
    std::uint32_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    int _scriptType = 0;
    bool _isTransitionFinished = false;
    // Whether a name was given (an empty one too): only such a node is found by its name.
    bool _named = false;
    // What of its leaving is under way: a removal while it leaves its parent (its hooks run)
    // does nothing, and one from inside a hook of its own does not run that hook again.
    enum LeavingStep : uint8_t { LEAVING = 1, EXIT_STARTING = 2, CLEANING_UP = 4 };
    uint8_t _leavingSteps = 0;
    Vec2 _anchorPoint;
    // Beside the anchor point, which the physics world reads with it before and after each step.
    PhysicsBody* _physicsBody = nullptr; // a component of the container, not retained here

    // Services.
    Scheduler* _scheduler = nullptr;             // retained
    ActionManager* _actionManager = nullptr;     // retained
    EventDispatcher* _eventDispatcher = nullptr; // retained

    // What most nodes never use (a name, user data and object, components, a script update
    // handler, life-cycle callbacks, a normalized position, x and y rotations, the inverse
    // matrix): made on first use, so that it costs the other nodes one pointer.
    struct Extras;
    mutable Extras* _extras = nullptr;
    Extras& extras() const;
    // The name without a call through the virtual table.
    const std::string& nameOf() const;

    static std::uint32_t s_globalOrderOfArrival;
    static int s_attachedNodeCount;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(Node);

    friend class PhysicsBody;
};

} // namespace rook

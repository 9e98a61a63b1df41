// The element of the scene graph: an ordered list of retained children, tags and names, the
// running state with its life-cycle hooks, the z orders, visibility and camera mask, and the
// event dispatcher through which its listeners are paused, resumed and ordered.
//
// So far this holds the tree, the life cycle and what event dispatch needs; transforms,
// drawing, scheduling, actions, colours and components join it later.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"

namespace rook {

class Director;
class EventDispatcher;
class Scene;
class Renderer;

class Node : public Ref {
public:
    // The default tag: the node has none.
    static const int INVALID_TAG = -1;

    static Node* create();

    // Number of nodes that are running.
    static int getAttachedNodeCount();

    virtual std::string getDescription() const;

    // Order among siblings. setLocalZOrder has the parent re-sort the child and tells the event
    // dispatcher; _setLocalZOrder only stores the value.
    virtual void setLocalZOrder(int localZOrder);
    virtual void _setLocalZOrder(int z);
    virtual int getLocalZOrder() const { return _localZOrder; }
    // Order of this node's drawing across the whole scene.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    virtual std::vector<Node*>& getChildren() { return _children; }
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent) { _parent = parent; }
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
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name);

    // Calls the callback for each node that the name selects below this node; the search ends
    // when the callback returns true. The name is a '/'-separated path of regular expressions
    // (ECMAScript, each matching a whole child name); a leading "//" searches the whole
    // subtree, a trailing "/.." goes through every child whose name is letters and digits
    // first. The node itself is never matched.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const;

    // Geometry. (First version: position, anchor point, content size and scale; rotation,
    // skew, the z axis and the cached matrices join later.)
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScaleX(float scaleX) { _scaleX = scaleX; }
    virtual void setScaleY(float scaleY) { _scaleY = scaleY; }
    virtual void setScale(float scale) { _scaleX = _scaleY = scale; }
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // This node's transform applied first, then each ancestor's up to the root.
    virtual AffineTransform getNodeToWorldAffineTransform() const;

    // Life cycle.
    virtual bool isRunning() const { return _running; }

    // Draws the node and its children (children below z order 0 first) with the given parent
    // transform; a hidden node draws nothing. (First version: no transforms of its own yet.)
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Queues the node's own render commands; nothing for a plain node.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    // The scene at the top of this node's ancestors, or null (also for a scene itself).
    virtual Scene* getScene() const;

    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Resume or pause the node's own event listeners (not its children's).
    virtual void resume();
    virtual void pause();

    // The camera flags that see this node; with applyChildren the whole subtree gets the mask.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    virtual bool init();

    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        _onEnterTransitionDidFinishCallback = callback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        _onExitTransitionDidStartCallback = callback;
    }

    // Stamps the node with the next order-of-arrival value.
    void updateOrderOfArrival();

protected:
    Node();
    ~Node() override;

    bool doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name,
                              const std::function<bool(Node*)>& callback) const;

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, size_t index, bool doCleanup);

    int _localZOrder = 0;
    std::uint32_t _orderOfArrival = 0;
    float _globalZOrder = 0.0f;
    bool _visible = true;
    Vec2 _position;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _ignoreAnchorPointForPosition = false;
    unsigned short _cameraMask = 1;

    std::vector<Node*> _children; // retained
    Node* _parent = nullptr;      // not retained
    int _tag = INVALID_TAG;
    std::string _name;
    size_t _hashOfName = 0;

    bool _running = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;

    Director* _director = nullptr;
    EventDispatcher* _eventDispatcher = nullptr; // retained

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    static std::uint32_t s_globalOrderOfArrival;
    static int s_attachedNodeCount;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(Node);
};

} // namespace rook

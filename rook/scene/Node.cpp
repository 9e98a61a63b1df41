#include "rook/scene/Node.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <regex>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/Scene.h"

namespace rook {

std::uint32_t Node::s_globalOrderOfArrival = 0;
int Node::s_attachedNodeCount = 0;

namespace {

// Children sort by local z order, then by order of arrival.
inline bool childLess(int zA, std::uint32_t arrivalA, int zB, std::uint32_t arrivalB)
{
    return zA != zB ? zA < zB : arrivalA < arrivalB;
}

} // namespace

Node::Node()
{
    _director = Director::getInstance();
    _eventDispatcher = _director->getEventDispatcher();
    RK_SAFE_RETAIN(_eventDispatcher);
}

Node::~Node()
{
    for (auto* child : _children)
        child->_parent = nullptr;

    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this);
        _eventDispatcher->release();
        _eventDispatcher = nullptr;
    }

    for (auto* child : _children)
        child->release();
    _children.clear();
}

Node* Node::create()
{
    auto* ret = new (std::nothrow) Node();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Node::init()
{
    return true;
}

int Node::getAttachedNodeCount()
{
    return s_attachedNodeCount;
}

std::string Node::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<Node | Tag = %d", _tag);
    return buf;
}

// ---------------------------------------------------------------------------
// Orders, visibility, camera mask

void Node::setLocalZOrder(int z)
{
    if (getLocalZOrder() == z)
        return;
    _setLocalZOrder(z);
    if (_parent)
        _parent->reorderChild(this, z);
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

void Node::_setLocalZOrder(int z)
{
    _localZOrder = z;
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder)
        return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

void Node::setVisible(bool visible)
{
    _visible = visible;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    if (applyChildren) {
        for (auto* child : _children)
            child->setCameraMask(mask, applyChildren);
    }
}

void Node::updateOrderOfArrival()
{
    _orderOfArrival = ++s_globalOrderOfArrival;
}

// ---------------------------------------------------------------------------
// Children

void Node::addChild(Node* child)
{
    addChild(child, child->getLocalZOrder(), child->_name);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    // A null child, one that already has a parent, or an ancestor of this node would break
    // the tree: such calls are refused.
    if (child == nullptr || child->_parent != nullptr)
        return;
    for (Node* n = this; n; n = n->_parent) {
        if (n == child)
            return;
    }

    if (_children.empty())
        _children.reserve(4);

    _reorderChildDirty = true;
    child->retain();
    _children.push_back(child);
    child->_setLocalZOrder(localZOrder);

    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);

    child->setParent(this);
    child->updateOrderOfArrival();

    if (_running) {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (auto* child : _children) {
        if (child && child->_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    const size_t hash = std::hash<std::string>{}(name);
    for (auto* child : _children) {
        if (child->_hashOfName == hash && child->_name == name)
            return child;
    }
    return nullptr;
}

void Node::setName(const std::string& name)
{
    _name = name;
    _hashOfName = std::hash<std::string>{}(name);
}

void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const
{
    if (name.empty() || !callback)
        return;
    size_t length = name.length();
    size_t start = 0;
    bool recursive = false;
    if (length > 2 && name[0] == '/' && name[1] == '/') {
        recursive = true;
        start = 2;
        length -= 2;
    }
    bool searchFromParent = false;
    if (length > 3 && name.compare(name.length() - 3, 3, "/..") == 0) {
        searchFromParent = true;
        length -= 3;
    }
    std::string pattern = name.substr(start, length);
    if (searchFromParent)
        pattern.insert(0, "[[:alnum:]]+/");
    if (recursive)
        doEnumerateRecursive(this, pattern, callback);
    else
        doEnumerate(pattern, callback);
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& name,
                                const std::function<bool(Node*)>& callback) const
{
    if (node->doEnumerate(name, callback))
        return true;
    for (const Node* child : node->getChildren()) {
        if (doEnumerateRecursive(child, name, callback))
            return true;
    }
    return false;
}

bool Node::doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const
{
    std::string remainder;
    bool hasRemainder = false;
    size_t slash = name.find('/');
    if (slash != std::string::npos) {
        hasRemainder = true;
        remainder = name.substr(slash + 1);
        name.resize(slash);
    }
    // A segment that is not a valid expression matches nothing.
    std::regex segment;
    try {
        segment.assign(name);
    } catch (const std::regex_error&) {
        return false;
    }
    for (Node* child : _children) {
        if (!std::regex_match(child->_name, segment))
            continue;
        if (!hasRemainder) {
            if (callback(child))
                return true;
        } else if (child->doEnumerate(remainder, callback)) {
            return true;
        }
    }
    return false;
}

void Node::setPosition(const Vec2& position) { _position = position; }

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    _anchorPoint = anchorPoint;
    _anchorPointInPoints = Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
}

void Node::setContentSize(const Size& contentSize)
{
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    float tx = _position.x;
    float ty = _position.y;
    if (_ignoreAnchorPointForPosition) {
        tx += _anchorPointInPoints.x;
        ty += _anchorPointInPoints.y;
    }
    AffineTransform t;
    t.a = _scaleX;
    t.d = _scaleY;
    t.tx = tx - _scaleX * _anchorPointInPoints.x;
    t.ty = ty - _scaleY * _anchorPointInPoints.y;
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    AffineTransform t = getNodeToParentAffineTransform();
    for (const Node* p = _parent; p; p = p->getParent())
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (_children.empty())
        return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end())
        detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    for (auto* child : _children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    std::vector<Node*> children;
    children.swap(_children);
    for (auto* child : children)
        child->release();
}

void Node::detachChild(Node* child, size_t index, bool doCleanup)
{
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);

    // The hooks may have changed the list; take out the child wherever it now is.
    if (index >= _children.size() || _children[index] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end())
            return;
        index = static_cast<size_t>(it - _children.begin());
    }
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (child == nullptr)
        return;
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return childLess(a->_localZOrder, a->_orderOfArrival, b->_localZOrder, b->_orderOfArrival);
    });
    _reorderChildDirty = false;
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

Scene* Node::getScene() const
{
    if (_parent == nullptr)
        return nullptr;
    const Node* top = _parent;
    while (top->_parent)
        top = top->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---------------------------------------------------------------------------
// Life cycle

void Node::onEnter()
{
    if (!_running)
        ++s_attachedNodeCount;
    if (_onEnterCallback)
        _onEnterCallback();

    _isTransitionFinished = false;
    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnter();

    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    if (_onEnterTransitionDidFinishCallback)
        _onEnterTransitionDidFinishCallback();

    _isTransitionFinished = true;
    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    if (_onExitTransitionDidStartCallback)
        _onExitTransitionDidStartCallback();

    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExitTransitionDidStart();
}

void Node::onExit()
{
    if (_running)
        --s_attachedNodeCount;
    if (_onExitCallback)
        _onExitCallback();

    pause();
    _running = false;

    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExit();
}

void Node::cleanup()
{
    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->cleanup();
}

// ---------------------------------------------------------------------------
// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this);
    RK_SAFE_RETAIN(dispatcher);
    RK_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::resume()
{
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        _children[i]->visit(renderer, parentTransform, parentFlags);
    draw(renderer, parentTransform, parentFlags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, parentTransform, parentFlags);
}

} // namespace rook

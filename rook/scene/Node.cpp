// Sections: construction; tree; child search; life cycle; geometry setters; transforms;
// visiting; services (scheduling, pausing, components, colour, program state).
#include "rook/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
// GCC 12 reports a false "may be used uninitialized" inside <regex> in sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Prefetch.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Component.h"
#include "rook/scene/ComponentContainer.h"
#include "rook/scene/NodeAllocator.h"
#include "rook/scene/Scene.h"

namespace rook {

// Source of the arrival numbers that break ties between children of equal z order; addChildHelper
// and reorderChild take a new one.
std::uint32_t Node::s_globalOrderOfArrival = 0;
// Counts nodes that have entered and not yet exited: onEnter adds one if the node was not running,
// onExit takes one off if it was.
int Node::s_attachedNodeCount = 0;

// Holds optional fields in a block that extras() makes on first need. A null _extras therefore
// means the defaults below, and readers test for it rather than create the block.
struct Node::Extras {
    std::string name;
    // Compared before the string itself in getChildByName, to skip other names quickly. setName
    // must keep the two in step.
    size_t hashOfName = 0;
    int updateScriptHandler = 0;
    // In degrees, as is the rotation about z kept in the node itself.
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    Vec2 normalizedPosition;
    ComponentContainer* componentContainer = nullptr;
    void* userData = nullptr;
    Ref* userObject = nullptr; // retained
    // The parent-to-node matrix, made when first asked for.
    std::unique_ptr<Mat4> inverse;
    // The life-cycle callbacks, made when the first is set: a named node (every widget of a
    // layout) carries neither.
    struct Callbacks {
        std::function<void()> onEnter;
        std::function<void()> onExit;
        std::function<void()> onEnterTransitionDidFinish;
        std::function<void()> onExitTransitionDidStart;
    };
    std::unique_ptr<Callbacks> callbacks;

    Callbacks& callbacksToWrite()
    {
        if (!callbacks)
            callbacks.reset(new Callbacks());
        return *callbacks;
    }

    // The components of a node, null while it has none (or no block).
    static ComponentContainer* componentsOf(const Extras* extras)
    {
        return extras ? extras->componentContainer : nullptr;
    }

    // Gives the script update handler back to the script engine, if there is one.
    void releaseUpdateScriptHandler()
    {
        // Zero means no handler. The field is cleared after the release, so a second call, such as
        // unscheduleUpdate followed by the destructor, does nothing.
        if (updateScriptHandler == 0)
            return;
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->releaseHandler(updateScriptHandler);
        updateScriptHandler = 0;
    }
};

namespace {

const float kPointEpsilon = 1.1920929e-7f; // 2^-23
const float kDegToRad = 0.017453292f;
const float kRadToDeg = 57.29578f;

inline bool nearlyEqual(const Vec2& a, const Vec2& b)
{
    return std::fabs(a.x - b.x) < kPointEpsilon && std::fabs(a.y - b.y) < kPointEpsilon;
}

// Children sort by local z order, then by order of arrival.
inline bool childLess(int zA, std::uint32_t arrivalA, int zB, std::uint32_t arrivalB)
{
    return zA != zB ? zA < zB : arrivalA < arrivalB;
}

AffineTransform affineOf(const Mat4& m)
{
    // Takes the two-dimensional part of a column-major matrix: the x and y rows of the first two
    // columns and of the translation column. Depth is dropped.
    return AffineTransformMake(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

// The longest pattern segment and name the enumeration's regular expressions take: the library
// compiles and matches by recursion, a level or more per character, and a pattern or a name of
// a megabyte overflowed the stack. Longer segments match nothing, nor are longer names matched.
constexpr size_t kLongestEnumerated = 1024;

} // namespace

// ---------------------------------------------------------------------------
// Construction

namespace {

// Both operator new and operator delete ask this question, and with the same alignment get the
// same answer, so a block goes back to the allocator it came from.
bool inNodeAllocator(std::align_val_t alignment)
{
    return NodeAllocator::SERVES_NODES && std::size_t(alignment) <= NodeAllocator::ALIGNMENT;
}

} // namespace

void* Node::operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* block = operator new(size, alignment, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void* Node::operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    if (inNodeAllocator(alignment))
        return NodeAllocator::allocate(size);
    return ::operator new(size, alignment, std::nothrow);
}

// The size has to be the one given to operator new, because NodeAllocator receives it back with
// the block.
void Node::operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept
{
    if (inNodeAllocator(alignment))
        NodeAllocator::deallocate(block, size);
    else
        ::operator delete(block, size, alignment);
}

// Takes a reference to each of the director's services, so they outlive the node. The destructor
// gives them back after removing what the node registered with them.
Node::Node()
{
    _director = Director::getInstance();
    _actionManager = _director->getActionManager();
    RK_SAFE_RETAIN(_actionManager);
    _scheduler = _director->getScheduler();
    RK_SAFE_RETAIN(_scheduler);
    _eventDispatcher = _director->getEventDispatcher();
    RK_SAFE_RETAIN(_eventDispatcher);

    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        _scriptType = engine->getScriptKind();
}

// Takes the node apart step by step: children lose their parent pointer first, then the components
// go, then each service forgets the node before its reference is released. The children are
// released late and _extras goes last, because earlier steps still read the block.
Node::~Node()
{
    if (_extras) {
        _extras->releaseUpdateScriptHandler();
        RK_SAFE_RELEASE_NULL(_extras->userObject);
    }
    RK_SAFE_RELEASE_NULL(_glProgramState);

    // A child retained elsewhere outlives this node and must not keep a pointer to it.
    for (auto* child : _children)
        child->_parent = nullptr;

    removeAllComponents();
    if (_extras)
        RK_SAFE_DELETE(_extras->componentContainer);

    if (_scheduler) {
        // The scheduler knows this node as a target; left registered, it could call a destroyed
        // object.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
        _scheduler = nullptr;
    }
    if (_actionManager) {
        _actionManager->removeAllActionsFromTarget(this);
        _actionManager->release();
        _actionManager = nullptr;
    }

    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this);
        _eventDispatcher->release();
        _eventDispatcher = nullptr;
    }

    delete[] _additionalTransform;
    _additionalTransform = nullptr;

    std::vector<Node*> children;
    children.swap(_children);
    for (auto* child : children)
        child->release();

    delete _extras;
    _extras = nullptr;
}

// Creates the block even from const methods, so code that merely reads should look at _extras
// first, as nameOf does.
Node::Extras& Node::extras() const
{
    if (_extras == nullptr)
        _extras = new Extras();
    return *_extras;
}

const std::string& Node::nameOf() const
{
    static const std::string none;
    return _extras ? _extras->name : none;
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
// Tree

void Node::setLocalZOrder(int z)
{
    if (getLocalZOrder() == z)
        return;
    // The value is stored even without a parent; with one, reorderChild also gives the node a new
    // arrival number, placing it after siblings of the same z.
    _setLocalZOrder(z);
    if (_parent)
        _parent->reorderChild(this, z);
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

// Sets the field and nothing else, so that reorderChild can use it without setLocalZOrder calling
// reorderChild in turn.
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

void Node::updateOrderOfArrival()
{
    _orderOfArrival = ++s_globalOrderOfArrival;
}

void Node::addChild(Node* child)
{
    if (child == nullptr)
        return;
    addChild(child, child->getLocalZOrder(), child->nameOf());
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child == nullptr)
        return;
    addChild(child, localZOrder, child->nameOf());
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Common end of the addChild overloads. The child is fully linked, with parent, z order and
// arrival number set, before adoptedChildJoins runs hooks that may inspect or change the tree.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!canAdopt(child))
        return;

    if (_children.empty())
        _children.reserve(4);

    // Makes this node's next visit pass a dirty transform down, so that the new child's model-view
    // matrix is computed.
    _transformUpdated = true;
    _reorderChildDirty = true;
    // The list owns one reference to each child; detachFromList, removeAllFromList or the
    // destructor releases it.
    child->retain();
    _children.push_back(child);
    child->_setLocalZOrder(localZOrder);

    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);

    child->setParent(this);
    child->updateOrderOfArrival();

    adoptedChildJoins(child);
}

bool Node::canAdopt(const Node* child) const
{
    // A null child, one that already has a parent, or an ancestor of this node (which would
    // make a cycle) would break the tree: such calls are refused.
    if (child == nullptr) {
        RKLOGWARN("Node::addChild: the child is null");
        return false;
    }
    if (child->_parent != nullptr) {
        RKLOGWARN("Node::addChild: the child already has a parent");
        return false;
    }
    // Starts at this node, so adding a node to itself is refused as well.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child) {
            RKLOGWARN("Node::addChild: the child is this node or one of its ancestors");
            return false;
        }
    }
    return true;
}

// If the parent is already running, the child catches up with the life cycle: it enters at once
// and, when the parent's transition is over, is told that too. The cascades are then run again
// from the parent, which reaches the child's siblings as well.
void Node::adoptedChildJoins(Node* child)
{
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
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
    // An empty name asks for a child that went through setName with an empty string, which may
    // have left no block to compare; _named tells such a child from one that was added by tag.
    if (name.empty()) {
        for (auto* child : _children) {
            if (child->_named && child->nameOf().empty())
                return child;
        }
        return nullptr;
    }
    const size_t hash = std::hash<std::string>{}(name);
    for (auto* child : _children) {
        // The hash weeds out other names cheaply; the full comparison is still needed, since two
        // names can share a hash.
        if (child->_named && child->_extras && child->_extras->hashOfName == hash && child->_extras->name == name)
            return child;
    }
    return nullptr;
}

void Node::setName(const std::string& name)
{
    // Every child added without a tag is given its own name again: an empty one needs no block.
    _named = true;
    if (name.empty() && _extras == nullptr)
        return;
    Extras& e = extras();
    e.name = name;
    e.hashOfName = std::hash<std::string>{}(name);
}

const std::string& Node::getName() const
{
    return nameOf();
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    _transformUpdated = _transformDirty = _inverseDirty = true;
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
    removeAllFromList(_children, cleanup);
}

// Empties a child list in two passes: first the children run their leaving hooks while still in
// the list, then the list is swapped out and the references are released. Destructors started by
// those releases therefore no longer find the children here.
void Node::removeAllFromList(std::vector<Node*>& list, bool cleanup)
{
    // By index over the live list: a hook may change it.
    for (size_t i = 0; i < list.size(); ++i) {
        Node* child = list[i];
        // Its own removal is further up the call stack and will finish the hooks and take it out.
        if (child->_leavingSteps & LEAVING)
            continue;
        child->leaveParent(_running, cleanup);
    }
    // A child that was already leaving stays for the removal under way to take out.
    std::vector<Node*> children;
    children.swap(list);
    for (auto* child : children) {
        if (child->_leavingSteps & LEAVING)
            list.push_back(child);
        else
            child->release();
    }
}

// Runs the hooks of one child in order: exit transition, exit, cleanup, and last the loss of the
// parent. During the hooks _parent is still set, so a handler can reach the parent; a removal it
// asks for is refused because LEAVING is set.
void Node::leaveParent(bool parentRunning, bool doCleanup)
{
    // A hook under way (its parent's leaving reached it, and its handler removes it) is not run
    // again.
    _leavingSteps |= LEAVING;
    if (parentRunning) {
        // The flag is set while the child's own onExitTransitionDidStart is on the stack; calling
        // it again here would recurse into the same handler.
        if (!(_leavingSteps & EXIT_STARTING))
            onExitTransitionDidStart();
        onExit();
    }
    if (doCleanup && !(_leavingSteps & CLEANING_UP))
        cleanup();
    // Comes after the hooks and before LEAVING is cleared, so that the child has no parent by the
    // time it can be removed again.
    setParent(nullptr);
    _leavingSteps &= static_cast<uint8_t>(~LEAVING);
}

void Node::detachChild(Node* child, size_t index, bool doCleanup)
{
    detachFromList(_children, child, index, doCleanup);
}

// Runs the child's hooks first and takes it out of the list afterwards, so handlers still find it
// among its siblings. The index is where the child stood before the hooks ran.
void Node::detachFromList(std::vector<Node*>& list, Node* child, size_t index, bool doCleanup)
{
    // A hook of the child's that removes it again while it leaves (a cleanup handler calling
    // removeFromParent) finds it leaving: that removal does nothing, this one goes on.
    if (child->_leavingSteps & LEAVING)
        return;
    child->leaveParent(_running, doCleanup);

    // The hooks may have changed the list; take out the child wherever it now is.
    if (index >= list.size() || list[index] != child) {
        auto it = std::find(list.begin(), list.end(), child);
        // Not found means the list no longer holds its reference, so there is nothing to release.
        if (it == list.end())
            return;
        index = static_cast<size_t>(it - list.begin());
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // Last, because this may destroy the child.
    child->release();
}

// Marks and does not sort; sortAllChildren does that at the next visit, so many changes in one
// frame cost one sort. The new arrival number puts the child after siblings with the same z, even
// if its z did not change.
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
    sortByZAndArrival(_children);
    _reorderChildDirty = false;
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

// Ties fall to the arrival number: with z values 0, 0, -1 and arrivals 5, 3, 9, the order is
// arrival 9, 3, 5.
void Node::sortByZAndArrival(std::vector<Node*>& list)
{
    std::sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        return childLess(a->_localZOrder, a->_orderOfArrival, b->_localZOrder, b->_orderOfArrival);
    });
}

Scene* Node::getScene() const
{
    // Looks at ancestors alone, so a scene without a parent gets null for itself.
    if (_parent == nullptr)
        return nullptr;
    const Node* top = _parent;
    while (top->_parent)
        top = top->_parent;
    // Null when the topmost ancestor is not a scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---------------------------------------------------------------------------
// Child search

void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const
{
    if (name.empty() || !callback)
        return;

    // Take "//foo/..", of length 8: the leading marker leaves six characters and the trailing one
    // three, so "foo" remains. The inserted step makes it "[[:alnum:]]+/foo", which matches
    // children called foo of children with a purely alphanumeric name.
    size_t length = name.length();
    size_t subStrStartPos = 0;
    size_t subStrlength = length;

    bool searchRecursively = false;
    if (length > 2 && name[0] == '/' && name[1] == '/') {
        searchRecursively = true;
        subStrStartPos = 2;
        subStrlength -= 2;
    }

    bool searchFromParent = false;
    if (length > 3 && name[length - 3] == '/' && name[length - 2] == '.' && name[length - 1] == '.') {
        searchFromParent = true;
        subStrlength -= 3;
    }

    std::string newName = name.substr(subStrStartPos, subStrlength);
    if (searchFromParent)
        newName.insert(0, "[[:alnum:]]+/");

    if (searchRecursively)
        doEnumerateRecursive(this, newName, callback);
    else
        doEnumerate(newName, callback);
}

// Tries the pattern with each node of the subtree as the starting point, parents before children.
// True means the callback asked to stop, and is passed straight up to end the whole search.
bool Node::doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const
{
    if (node->doEnumerate(name, callback))
        return true;
    for (const auto& child : node->getChildren()) {
        if (doEnumerateRecursive(child, name, callback))
            return true;
    }
    return false;
}

// Matches the first step of a path against the children and hands the rest to each match: "a/b"
// finds children named a, then their children named b. The name is taken by value because the
// matched step is cut off it.
bool Node::doEnumerate(std::string name, std::function<bool(Node*)> callback) const
{
    size_t pos = name.find('/');
    std::string searchName = name;
    bool needRecursive = false;
    if (pos != std::string::npos) {
        searchName = name.substr(0, pos);
        name.erase(0, pos + 1);
        needRecursive = true;
    }

    if (searchName.size() > kLongestEnumerated) {
        RKLOGWARN("Node::enumerateChildren: a pattern of %zu characters (more than %zu) matches nothing",
                  searchName.size(), kLongestEnumerated);
        return false;
    }
    // A pattern that is not a valid regular expression (scripts pass these in) matches nothing.
    std::regex pattern;
    try {
        pattern.assign(searchName, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        RKLOGWARN("Node::enumerateChildren: invalid pattern \"%s\"", searchName.c_str());
        return false;
    }

    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i];
        const std::string& childName = child->nameOf();
        // regex_match needs the whole name to fit, so "foo" does not match "foobar", while "foo.*"
        // does.
        if (childName.size() > kLongestEnumerated || !std::regex_match(childName, pattern))
            continue;
        if (!needRecursive) {
            if (callback(child))
                return true;
        } else if (child->doEnumerate(name, callback)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Life cycle

void Node::sendNodeEvent(int action)
{
    if (_scriptType == kScriptKindLua)
        ScriptEngineManager::sendNodeEventToLua(this, action);
}

// Order matters here: the node's callback and components run first, then the children enter, and
// after that timers, actions and listeners resume and _running is set. On a first entry, a child
// added by one of these hooks is not entered by adoptedChildJoins, as _running is still false; the
// loop reaches it instead.
void Node::onEnter()
{
    if (!_running)
        ++s_attachedNodeCount;
    if (_extras && _extras->callbacks && _extras->callbacks->onEnter)
        _extras->callbacks->onEnter();
    if (ComponentContainer* components = Extras::componentsOf(_extras); components && !components->isEmpty())
        components->onEnter();

    // Until onEnterTransitionDidFinish runs, children that join get onEnter alone.
    _isTransitionFinished = false;
    // By index over the live list: a hook may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnter();

    resume();
    _running = true;

    sendNodeEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish()
{
    if (_extras && _extras->callbacks && _extras->callbacks->onEnterTransitionDidFinish)
        _extras->callbacks->onEnterTransitionDidFinish();

    _isTransitionFinished = true;
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnterTransitionDidFinish();

    sendNodeEvent(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart()
{
    // Tells leaveParent that this hook is already on the stack, should the handler remove the
    // node.
    _leavingSteps |= EXIT_STARTING;
    if (_extras && _extras->callbacks && _extras->callbacks->onExitTransitionDidStart)
        _extras->callbacks->onExitTransitionDidStart();

    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExitTransitionDidStart();

    sendNodeEvent(kNodeOnExitTransitionDidStart);
    _leavingSteps &= static_cast<uint8_t>(~EXIT_STARTING);
}

// Pauses the node and clears _running before the children exit. A child that removes itself from
// its own exit handler then finds a parent that is not running, and leaveParent does not exit it
// twice.
void Node::onExit()
{
    if (_running)
        --s_attachedNodeCount;
    if (_extras && _extras->callbacks && _extras->callbacks->onExit)
        _extras->callbacks->onExit();
    if (ComponentContainer* components = Extras::componentsOf(_extras); components && !components->isEmpty())
        components->onExit();

    pause();
    _running = false;

    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExit();

    sendNodeEvent(kNodeOnExit);
}

void Node::cleanup()
{
    // A removal from the handler (its parent's cleanup reached it) cleans it up no second time.
    _leavingSteps |= CLEANING_UP;
    sendNodeEvent(kNodeOnCleanup);

    // Goes further than pause, which merely suspends: the actions and timers are removed, so a
    // node that enters again needs them set up anew.
    stopAllActions();
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);

    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->cleanup();
    _leavingSteps &= static_cast<uint8_t>(~CLEANING_UP);
}

// ---------------------------------------------------------------------------
// Geometry setters

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    setDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    setDirty();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    setDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    setDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    setDirty();
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y)
        return;
    _position.x = x;
    _position.y = y;
    setDirty();
    // An explicit position ends the use of a normalized one, which would otherwise overwrite it at
    // a later visit.
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    _positionZ = positionZ;
    setDirty();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

// Stores a fraction of the parent's size; updateVisitFlags turns it into a position at the next
// visit. Under a parent of 800 by 600, (0.5, 0.25) becomes (400, 150).
void Node::setPositionNormalized(const Vec2& position)
{
    if (nearlyEqual(getPositionNormalized(), position))
        return;
    extras().normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    setDirty();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    setDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    setDirty();
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (nearlyEqual(point, _anchorPoint))
        return;
    _anchorPoint = point;
    // The anchor in the node's own units: a 40 by 20 node with anchor (0.5, 0.5) gets (20, 10).
    // setContentSize has to recompute it too.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    setDirty();
}

void Node::setContentSize(const Size& size)
{
    if (std::fabs(size.width - _contentSize.width) < kPointEpsilon
        && std::fabs(size.height - _contentSize.height) < kPointEpsilon)
        return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    setDirty();
    // The visit turns this into FLAGS_CONTENT_SIZE_DIRTY, on which children with a normalized
    // position work out their place again.
    _contentSizeDirty = true;
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // While hidden the node is not visited and misses changes above it, so its matrix is made
    // again once it shows. Hiding needs nothing.
    if (_visible)
        setDirty();
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation)
        return;
    _rotationZ_X = _rotationZ_Y = rotation;
    setDirty();
    updateRotationQuat();
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    setDirty();
    updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    setDirty();
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const
{
    return _extras ? Vec3(_extras->rotationX, _extras->rotationY, _rotationZ_X) : Vec3(0.0f, 0.0f, _rotationZ_X);
}

void Node::setRotation3D(const Vec3& rotation)
{
    const Vec3 current = getRotation3D();
    if (current.x == rotation.x && current.y == rotation.y && _rotationZ_X == rotation.z)
        return;
    setDirty();
    Extras& e = extras();
    e.rotationX = rotation.x;
    e.rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

// Stores the quaternion and derives the angles from it, so getRotation3D agrees with it. The
// quaternion must be stored first, since updateRotation3D reads it.
void Node::setRotationQuat(const Quaternion& quat)
{
    _rotationQuat = quat;
    updateRotation3D();
    setDirty();
}

// Builds the quaternion from the three angles through the sines and cosines of their halves. The z
// angle is negated, as positive degrees turn clockwise here. When the two z values differ, z
// contributes nothing and buildRotatedTransform applies both angles itself. A setRotation of 90
// gives z about -0.707 and w about 0.707.
void Node::updateRotationQuat()
{
    const float rotationX = _extras ? _extras->rotationX : 0.0f;
    const float rotationY = _extras ? _extras->rotationY : 0.0f;
    const float halfRadx = rotationX * kDegToRad / 2.0f;
    const float halfRady = rotationY * kDegToRad / 2.0f;
    const float halfRadz = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * kDegToRad / 2.0f : 0.0f;
    const float coshalfRadx = std::cos(halfRadx), sinhalfRadx = std::sin(halfRadx);
    const float coshalfRady = std::cos(halfRady), sinhalfRady = std::sin(halfRady);
    const float coshalfRadz = std::cos(halfRadz), sinhalfRadz = std::sin(halfRadz);
    _rotationQuat.x = sinhalfRadx * coshalfRady * coshalfRadz - coshalfRadx * sinhalfRady * sinhalfRadz;
    _rotationQuat.y = coshalfRadx * sinhalfRady * coshalfRadz + sinhalfRadx * coshalfRady * sinhalfRadz;
    _rotationQuat.z = coshalfRadx * coshalfRady * sinhalfRadz - sinhalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.w = coshalfRadx * coshalfRady * coshalfRadz + sinhalfRadx * sinhalfRady * sinhalfRadz;
}

// Reverses updateRotationQuat for equal z values: a z of -0.707 with a w of 0.707 gives atan2(-1,
// 0), which is -90 degrees, and the final negation returns 90.
void Node::updateRotation3D()
{
    const float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    Extras& e = extras();
    e.rotationX = std::atan2(2.f * (w * x + y * z), 1.f - 2.f * (x * x + y * y));
    float sy = 2.f * (w * y - z * x);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sy = std::max(-1.f, std::min(1.f, sy));
    e.rotationY = std::asin(sy);
    _rotationZ_X = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (y * y + z * z));

    e.rotationX *= kRadToDeg;
    e.rotationY *= kRadToDeg;
    _rotationZ_X = _rotationZ_Y = -_rotationZ_X * kRadToDeg;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    setDirty();
}

// An unchanged mask gets no early return, because the children may still hold another.
void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    if (applyChildren) {
        for (auto* child : _children)
            child->setCameraMask(mask, applyChildren);
    }
}

// ---------------------------------------------------------------------------
// Transforms

const Mat4& Node::getNodeToParentTransform() const
{
    // Kept from before the rebuild, because the additional transform needs to know whether
    // _transform now holds a fresh matrix of the node's own.
    const bool wasDirty = _transformDirty;
    if (_transformDirty)
        buildLocalTransform(_transform);

    if (_additionalTransform) {
        if (wasDirty)
            _additionalTransform[1] = _transform;
        // Multiplies from the saved own matrix rather than from _transform, which may already
        // include the extra one. Repeated calls before the next visit thus give the same result.
        if (_transformUpdated)
            _transform = _additionalTransform[1] * _additionalTransform[0];
    }

    _transformDirty = false;
    return _transform;
}

// Composes the matrix from position, rotation, scale, skew and anchor. With position (100, 50),
// scale 2 and an anchor of (20, 10) points, the translation is 100 - 2 x 20 = 60 and 50 - 2 x 10 =
// 30, which keeps the anchor at (100, 50).
void Node::buildLocalTransform(Mat4& out) const
{
    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Adding the anchor here cancels its subtraction below at scale 1 without rotation, so the
    // position names the node's origin corner; scale and rotation still act about the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    const bool unrotated =
        _rotationQuat.x == 0.f && _rotationQuat.y == 0.f && _rotationQuat.z == 0.f && _rotationQuat.w == 1.f;
    if (unrotated && _rotationZ_X == _rotationZ_Y && _skewX == 0.f && _skewY == 0.f) {
        // Neither rotated nor skewed (the common case): the scale on the diagonal and the
        // translation, the very products the steps below make of the identity (a zero
        // times the scale keeps the sign that step gives it), a column at a time. The anchor's
        // shift is the one below, lane by lane, the last lane kept.
        const float sx = _scaleX, sy = _scaleY, sz = _scaleZ;
#if defined(__GNUC__)
        using detail::Lanes4;
        const Lanes4 c0 = {sx, 0.f * sx, 0.f * sx, 0.f};
        const Lanes4 c1 = {0.f * sy, sy, 0.f * sy, 0.f};
        const Lanes4 c2 = {0.f * sz, 0.f * sz, sz, 0.f};
        Lanes4 c3 = {x, y, z, 1.f};
        if (!_anchorPointInPoints.isZero()) {
            const float ax = -_anchorPointInPoints.x;
            const float ay = -_anchorPointInPoints.y;
            c3 += c0 * ax + c1 * ay;
            c3[3] = 1.f;
        }
        detail::storeLanes(out.m, c0);
        detail::storeLanes(out.m + 4, c1);
        detail::storeLanes(out.m + 8, c2);
        detail::storeLanes(out.m + 12, c3);
        // The anchor's shift is already in c3, so the code below must not add it again.
        return;
#else
        // Without vector types: the same columns, a float at a time, then the shift below.
        const float columns[16] = {sx,       0.f * sx, 0.f * sx, 0.f, 0.f * sy, sy, 0.f * sy, 0.f,
                                   0.f * sz, 0.f * sz, sz,       0.f, x,        y,  z,        1.f};
        std::memcpy(out.m, columns, sizeof columns);
#endif
    } else {
        buildRotatedTransform(out, x, y, z, unrotated);
    }

    if (!_anchorPointInPoints.isZero()) {
        const float ax = -_anchorPointInPoints.x;
        const float ay = -_anchorPointInPoints.y;
        out.m[12] += out.m[0] * ax + out.m[4] * ay;
        out.m[13] += out.m[1] * ax + out.m[5] * ay;
        out.m[14] += out.m[2] * ax + out.m[6] * ay;
    }
}

void Node::buildRotatedTransform(Mat4& out, float x, float y, float z, bool unrotated) const
{
    // The rotation, then the translation in the last column (a rotation has none of its
    // own, so this is translation x rotation without the product).
    Mat4& rotation = out;
    if (unrotated)
        rotation = Mat4::IDENTITY;
    else
        Mat4::createRotation(_rotationQuat, &rotation);

    if (_rotationZ_X != _rotationZ_Y) {
        // Rotation skew: each axis of the plane turns by its own angle.
        const float radiansX = -_rotationZ_X * kDegToRad;
        const float radiansY = -_rotationZ_Y * kDegToRad;
        const float cx = std::cos(radiansX), sx = std::sin(radiansX);
        const float cy = std::cos(radiansY), sy = std::sin(radiansY);
        // The x axis (1, 0) becomes (cy, sy) and the y axis (0, 1) becomes (-sx, cx), so
        // _rotationZ_Y turns the x axis and _rotationZ_X the y axis.
        for (int col = 0; col < 3; ++col) {
            const float first = rotation.m[col * 4];
            const float second = rotation.m[col * 4 + 1];
            rotation.m[col * 4] = cy * first - sx * second;
            rotation.m[col * 4 + 1] = sy * first + cx * second;
        }
    }

    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;

    // Scaling a column scales that axis before the rotation; the translation column is left alone,
    // so scale does not move the position.
    if (_scaleX != 1.f) {
        out.m[0] *= _scaleX;
        out.m[1] *= _scaleX;
        out.m[2] *= _scaleX;
    }
    if (_scaleY != 1.f) {
        out.m[4] *= _scaleY;
        out.m[5] *= _scaleY;
        out.m[6] *= _scaleY;
    }
    if (_scaleZ != 1.f) {
        out.m[8] *= _scaleZ;
        out.m[9] *= _scaleZ;
        out.m[10] *= _scaleZ;
    }

    if (_skewX != 0.f || _skewY != 0.f) {
        Mat4 skew;
        // A skewX of 45 degrees gives a tangent of 1, so x moves by one unit per unit of y.
        // Multiplying on the right applies the skew to the node's points before scale and
        // rotation.
        skew.m[1] = std::tan(_skewY * kDegToRad);
        skew.m[4] = std::tan(_skewX * kDegToRad);
        out = out * skew;
    }
}

// Overrides the matrix without touching position, scale or rotation; it lasts until
// _transformDirty is raised again and the matrix is built from those fields. With an additional
// transform in place, the given matrix becomes the saved base.
void Node::setNodeToParentTransform(const Mat4& transform)
{
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    if (_additionalTransform)
        _additionalTransform[1] = transform;
}

// Keeps a pair of matrices: [0] is the extra one, [1] the node's own. They are combined later, in
// getNodeToParentTransform. Null takes the extra one away again by putting the own matrix back.
void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform == nullptr) {
        if (_additionalTransform) {
            _transform = _additionalTransform[1];
            delete[] _additionalTransform;
            _additionalTransform = nullptr;
        }
    } else {
        if (_additionalTransform == nullptr) {
            _additionalTransform = new Mat4[2];
            _additionalTransform[1] = _transform;
        }
        _additionalTransform[0] = *additionalTransform;
    }
    _transformUpdated = _inverseDirty = true;
}

void Node::setAdditionalTransform(const Mat4& additionalTransform)
{
    setAdditionalTransform(&additionalTransform);
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 tmp;
    affineTransformToMat4(additionalTransform, &tmp);
    setAdditionalTransform(&tmp);
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    return affineOf(getNodeToParentTransform());
}

// Climbs towards the ancestor, putting each parent's matrix on the left. With null, or a node that
// is not above this one, the climb goes to the root and the result is the world transform.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 t(getNodeToParentTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform t(getNodeToParentAffineTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

// The inverse is cached in the extras block and recomputed when _inverseDirty is set, so the
// matrix behind the returned reference can change at a later call.
const Mat4& Node::getParentToNodeTransform() const
{
    Extras& e = extras();
    // A node starts with its inverse dirty, so a block just made is always filled.
    if (!e.inverse)
        e.inverse.reset(new Mat4());
    if (_inverseDirty) {
        *e.inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return *e.inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    return affineOf(getParentToNodeTransform());
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

// Not cached: each call walks to the root and inverts, so keep the matrix when converting many
// points.
Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

// Treats the point as lying at z 0 and drops the resulting z, which suits nodes that stay in the
// plane.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Mat4 tmp = getWorldToNodeTransform();
    Vec3 vec3(worldPoint.x, worldPoint.y, 0);
    Vec3 ret;
    tmp.transformPoint(vec3, &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Mat4 tmp = getNodeToWorldTransform();
    Vec3 vec3(nodePoint.x, nodePoint.y, 0);
    Vec3 ret;
    tmp.transformPoint(vec3, &ret);
    return Vec2(ret.x, ret.y);
}

// Gives coordinates relative to the anchor: with an anchor of (20, 10) points, a node-space (25,
// 10) becomes (5, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

// The result is in the parent's coordinates. For a rotated node it is the upright rectangle around
// the turned one, so it can be larger than the content.
Rect Node::getBoundingBox() const
{
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// Casts a ray through the screen point and meets it with the rectangle's plane, so it also works
// for nodes turned in space. w2l must take world points to the rectangle's own space. The hit
// point goes to p, if given, even when it lies outside the rectangle.
bool isScreenPointInRect(const Vec2& pt, const Camera* camera, const Mat4& w2l, const Rect& rect, Vec3* p)
{
    if (camera == nullptr || rect.size.width <= 0 || rect.size.height <= 0)
        return false;

    // The ray under the screen point, in the node's space.
    Vec3 Pn(pt.x, pt.y, -1), Pf(pt.x, pt.y, 1);
    Pn = camera->unprojectGL(Pn);
    Pf = camera->unprojectGL(Pf);
    w2l.transformPoint(&Pn);
    w2l.transformPoint(&Pf);
    Vec3 E = Pf - Pn;

    // The rectangle's plane.
    Vec3 A(rect.origin.x, rect.origin.y, 0);
    Vec3 B(rect.origin.x + rect.size.width, rect.origin.y, 0);
    Vec3 C(rect.origin.x, rect.origin.y + rect.size.height, 0);
    B = B - A;
    C = C - A;
    Vec3 N;
    Vec3::cross(B, C, &N);

    // Zero when the ray runs parallel to the plane and has no single meeting point. An empty
    // rectangle, whose normal would be zero, was refused above.
    const float denominator = N.dot(E);
    if (denominator == 0.0f)
        return false;
    // Solves N.(Pn + tE) = N.A for t, the distance along the ray in units of E.
    const float t = (N.dot(A) - N.dot(Pn)) / denominator;
    Vec3 P = Pn + E * t;
    if (p)
        *p = P;
    return rect.containsPoint(Vec2(P.x, P.y));
}

// ---------------------------------------------------------------------------
// Visiting

namespace {

// Whether the matrix holds the very bits of the identity: compared a column at a time.
inline bool isIdentityBits(const Mat4& matrix)
{
#if defined(__GNUC__)
    // Differences are gathered with exclusive or and tested once at the end, without a branch per
    // column. A negative zero has other bits than zero and counts as different, which merely costs
    // the multiplication.
    typedef uint64_t Words2 __attribute__((vector_size(16)));
    Words2 difference = {0, 0};
#pragma GCC unroll 4
    for (size_t column = 0; column < 16; column += 4) {
        Words2 word, identity;
        std::memcpy(&word, matrix.m + column, sizeof word);
        std::memcpy(&identity, Mat4::IDENTITY.m + column, sizeof identity);
        difference |= word ^ identity;
    }
    return (difference[0] | difference[1]) == 0;
#else
    uint64_t difference = 0;
    for (size_t i = 0; i < 16; i += 2) {
        uint64_t word, identity;
        std::memcpy(&word, matrix.m + i, sizeof word);
        std::memcpy(&identity, Mat4::IDENTITY.m + i, sizeof identity);
        difference |= word ^ identity;
    }
    return difference == 0;
#endif
}

// parent x local into `out`. Under a parent at the identity (a scene, or a layer at the
// origin: the common case) the product is the local transform, so the multiplication is skipped.
inline void productUnderParent(const Mat4& parent, const Mat4& local, Mat4* out)
{
    if (isIdentityBits(parent))
        *out = local;
    else
        Mat4::multiply(parent, local, out);
}

} // namespace

Mat4 Node::transform(const Mat4& parentTransform)
{
    Mat4 result;
    productUnderParent(parentTransform, getNodeToParentTransform(), &result);
    return result;
}

bool Node::isVisitableByVisitingCamera() const
{
    const Camera* camera = Camera::getVisitingCamera();
    // With no camera visiting, every node passes; otherwise the mask and the camera's flag must
    // share a bit, so mask 3 passes flags 1 and 2 but not 4.
    return camera == nullptr || (static_cast<unsigned int>(_cameraMask) & camera->getCameraFlag()) != 0;
}

// What processParentFlags does, and whether the visiting camera sees the node (when not, the
// flags are left as the parent's). With ownTransform the caller's class makes its node-to-parent
// matrix with Node's own getNodeToParentTransform: a local matrix to be made again is then made
// straight into the model-view matrix (under a parent at the identity) or on the stack, and
// left to be made again when asked for, so that the walk does not write the node's copy of it.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool Node::updateVisitFlags(const Mat4& parentTransform, uint32_t parentFlags, uint32_t* flagsOut,
                                   bool ownTransform)
{
    // Has to come before the flags are gathered, so that the new position counts in this same
    // visit.
    if (_usingNormalizedPosition && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        // A root node has no parent size to follow: its position stays.
        if (_parent) {
            const Size& s = _parent->getContentSize();
            // Written directly, because setPosition would switch the normalized position off.
            _position.x = _extras->normalizedPosition.x * s.width;
            _position.y = _extras->normalizedPosition.y * s.height;
            setDirty();
        }
        _normalizedPositionDirty = false;
    }

    // Returning here leaves _transformUpdated and _contentSizeDirty raised, so the change is still
    // reported when a camera that sees the node visits it.
    if (!isVisitableByVisitingCamera()) {
        *flagsOut = parentFlags;
        return false;
    }

    uint32_t flags = parentFlags;
    // The node's own changes are added to the parent's, and the result goes down to the children,
    // so a moved node makes its descendants recompute.
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);

    if (flags & FLAGS_DIRTY_MASK) {
        // An additional transform rules this path out, since getNodeToParentTransform must save
        // the own matrix and combine the two.
        if (ownTransform && _transformDirty && !_additionalTransform) {
            if (isIdentityBits(parentTransform)) {
                buildLocalTransform(_modelViewTransform);
            } else {
                Mat4 local;
                buildLocalTransform(local);
                Mat4::multiply(parentTransform, local, &_modelViewTransform);
            }
        } else {
            productUnderParent(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
        }
    }

    _transformUpdated = false;
    _contentSizeDirty = false;
    *flagsOut = flags;
    return true;
}

// Passing false makes the walk call getNodeToParentTransform, so an override of it is honoured.
// The camera test's result is dropped here; visitChildrenAndDraw asks again.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    uint32_t flags;
    updateVisitFlags(parentTransform, parentFlags, &flags, false);
    return flags;
}

// Passes true, so the caller must be a class that does not override getNodeToParentTransform; an
// override would be bypassed when the matrix is dirty.
bool Node::processOwnParentFlags(const Mat4& parentTransform, uint32_t parentFlags, uint32_t* flags)
{
    return updateVisitFlags(parentTransform, parentFlags, flags, true);
}

// Visits one node and its subtree: update the matrix, publish it on the director's model-view
// stack, then draw children and node. The push and pop must stay paired. A hidden node ends the
// walk here for its descendants too, with its dirty flags kept for later.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushModelView(_modelViewTransform);

    visitChildrenAndDraw(renderer, flags);

    _director->popModelView();
}

namespace {

// The walk asks for the memory of the children ahead of it: eight places ahead, the lines of
// a node that the walk and the transform read; four places ahead (when those have arrived),
// the lines of the data the child's draw sets up.
constexpr size_t kVisitAhead = 8;
constexpr size_t kVisitNodeBytes = 320;
constexpr size_t kVisitDrawBytes = 192;

} // namespace

// Looks ahead from child i and does nothing near the end of the list. With 20 children, i = 0 asks
// for node 8 and the draw data of child 4; from i = 12 on no further nodes are asked for.
inline void Node::prefetchChild(const std::vector<Node*>& children, size_t i)
{
    if (i + kVisitAhead < children.size())
        prefetchBytes(children[i + kVisitAhead], kVisitNodeBytes);
    if (i + kVisitAhead / 2 < children.size()) {
        const Node* next = children[i + kVisitAhead / 2];
        if (next && next->_drawDataOffset)
            prefetchBytes(reinterpret_cast<const char*>(next) + next->_drawDataOffset, kVisitDrawBytes);
    }
}

// Draws in z order: children with negative z, then the node itself, then the others. With sorted z
// values -1, 0, 2 the first loop stops at index 1, the node draws, and the second loop goes on
// from there.
void Node::visitChildrenAndDraw(Renderer* renderer, uint32_t flags)
{
    // Governs this node's own draw alone; the children have masks of their own and are visited
    // regardless.
    const bool visibleByCamera = isVisitableByVisitingCamera();

    if (!_children.empty()) {
        sortAllChildren();
        size_t i = 0;
        for (; i < _children.size(); ++i) {
            prefetchChild(_children, i);
            Node* child = _children[i];
            if (child && child->_localZOrder < 0)
                child->visit(renderer, _modelViewTransform, flags);
            else
                break;
        }
        if (visibleByCamera)
            this->draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            prefetchChild(_children, i);
            if (Node* child = _children[i])
                child->visit(renderer, _modelViewTransform, flags);
        }
    } else if (visibleByCamera) {
        this->draw(renderer, _modelViewTransform, flags);
    }
}

// Starts a walk from whatever matrix is on top of the director's stack. The dirty flag forces the
// matrices to be recomputed, since that parent matrix may be new.
void Node::visit()
{
    Renderer* renderer = _director->getRenderer();
    Mat4 parentTransform = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}

void Node::draw()
{
    draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::updateTransform()
{
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateTransform();
}

// ---------------------------------------------------------------------------
// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    // Listeners are dropped, not moved: they have to be added again to the new dispatcher.
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this);
    RK_SAFE_RETAIN(dispatcher);
    RK_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    // Actions belong to the old manager and end here; stopAllActions must run while _actionManager
    // still points at it.
    stopAllActions();
    RK_SAFE_RETAIN(actionManager);
    RK_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action)
{
    // A null action is a caller's mistake (often a failed create): nothing to run.
    if (!action || !_actionManager)
        return action;
    // A node that is not running adds the action paused; resume, called from onEnter, starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (_actionManager)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags)
{
    if (flags && _actionManager)
        _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const
{
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag) : 0;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    // Timers set on the old scheduler are cancelled, not carried over, and updates have to be
    // scheduled anew.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    RK_SAFE_RETAIN(scheduler);
    RK_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

// Wakes the node's timers, actions and listeners together. onEnter calls it, and callers can pair
// it with pause to freeze one node; children are not included.
void Node::resume()
{
    if (_scheduler)
        _scheduler->resumeTarget(this);
    if (_actionManager)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    if (_scheduler)
        _scheduler->pauseTarget(this);
    if (_actionManager)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The last argument starts the timer paused while the node is not running, so that updates
    // wait for onEnter.
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority)
{
    // Releases the handler of an earlier call before the field is overwritten.
    unscheduleUpdate();
    if (handler != 0 || _extras)
        extras().updateScriptHandler = handler;
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler)
        _scheduler->unscheduleUpdate(this);
    if (_extras)
        _extras->releaseUpdateScriptHandler();
}

int Node::getUpdateScriptHandler() const
{
    return _extras ? _extras->updateScriptHandler : 0;
}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, 4294967294u, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, 4294967294u, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (selector && _scheduler)
        _scheduler->scheduleSelector(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (selector && _scheduler)
        _scheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return _scheduler && _scheduler->isScheduled(selector, const_cast<Node*>(this));
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::update(float fDelta)
{
    if (_extras == nullptr)
        return;
    if (_extras->updateScriptHandler) {
        // The function may remove this node: it stays until the end of the frame.
        TimerScriptData data;
        data.handler = _extras->updateScriptHandler;
        data.delta = fDelta;
        ScriptEvent event(kScheduleEvent, &data);
        ScriptEngineManager::sendScriptEventFor(this, &event);
    }
    // Read after the script call, which may have added or removed components.
    if (ComponentContainer* components = _extras->componentContainer; components && !components->isEmpty())
        components->visit(fDelta);
}

// Components.

Component* Node::getComponent(const std::string& name)
{
    ComponentContainer* components = Extras::componentsOf(_extras);
    return components ? components->get(name) : nullptr;
}

bool Node::addComponent(Component* component)
{
    Extras& e = extras();
    // Made with the first component and kept until the node is destroyed, even if all components
    // are removed.
    if (e.componentContainer == nullptr)
        e.componentContainer = new ComponentContainer(this);
    // update() forwards to the components every frame.
    scheduleUpdate();
    return e.componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    ComponentContainer* components = Extras::componentsOf(_extras);
    return components ? components->remove(name) : false;
}

bool Node::removeComponent(Component* component)
{
    ComponentContainer* components = Extras::componentsOf(_extras);
    return components ? components->remove(component) : false;
}

void Node::removeAllComponents()
{
    if (ComponentContainer* components = Extras::componentsOf(_extras))
        components->removeAll();
}

// User object and program state.

void Node::setUserObject(Ref* userObject)
{
    if (userObject == nullptr && _extras == nullptr)
        return;
    Extras& e = extras();
    // Retain comes first: if the same object is set again, releasing it first could destroy it.
    RK_SAFE_RETAIN(userObject);
    RK_SAFE_RELEASE(e.userObject);
    e.userObject = userObject;
}

Ref* Node::getUserObject()
{
    return _extras ? _extras->userObject : nullptr;
}

const Ref* Node::getUserObject() const
{
    return _extras ? _extras->userObject : nullptr;
}

void* Node::getUserData()
{
    return _extras ? _extras->userData : nullptr;
}

const void* Node::getUserData() const
{
    return _extras ? _extras->userData : nullptr;
}

void Node::setUserData(void* userData)
{
    if (userData != nullptr || _extras)
        extras().userData = userData;
}

const Vec2& Node::getPositionNormalized() const
{
    return _extras ? _extras->normalizedPosition : Vec2::ZERO;
}

// Life-cycle callbacks.

void Node::setOnEnterCallback(const std::function<void()>& callback)
{
    extras().callbacksToWrite().onEnter = callback;
}

const std::function<void()>& Node::getOnEnterCallback() const
{
    // A shared empty function lets the getter return a reference without creating the block.
    static const std::function<void()> none;
    return _extras && _extras->callbacks ? _extras->callbacks->onEnter : none;
}

void Node::setOnExitCallback(const std::function<void()>& callback)
{
    extras().callbacksToWrite().onExit = callback;
}

const std::function<void()>& Node::getOnExitCallback() const
{
    static const std::function<void()> none;
    return _extras && _extras->callbacks ? _extras->callbacks->onExit : none;
}

void Node::setonEnterTransitionDidFinishCallback(const std::function<void()>& callback)
{
    extras().callbacksToWrite().onEnterTransitionDidFinish = callback;
}

void Node::setonExitTransitionDidStartCallback(const std::function<void()>& callback)
{
    extras().callbacksToWrite().onExitTransitionDidStart = callback;
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    // More than a shortcut: below, the old state is released before the new one is retained, an
    // order that needs two different objects.
    if (glProgramState == _glProgramState)
        return;
    RK_SAFE_RELEASE(_glProgramState);
    _glProgramState = glProgramState;
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* glProgram)
{
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram)
        return;
    RK_SAFE_RELEASE(_glProgramState);
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(glProgram);
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

// Opacity and colour cascade.

void Node::setOpacity(uint8_t opacity)
{
    // _realOpacity is what the caller asked for, _displayedOpacity what remains after the
    // ancestors' share. updateCascadeOpacity corrects the latter.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::computeDisplayedOpacity(uint8_t parentOpacity)
{
    // Scales by the parent's share and cuts off the fraction: 200 under a parent of 128 gives
    // 100.39, stored as 100. Under 255 the value is unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
}

void Node::computeDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
}

// Recomputes this node and, while cascading is on, passes its result down, so shares multiply
// along the tree. A node with cascading off ends the spread at itself.
void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    computeDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled) {
        for (auto* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled)
        return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    uint8_t parentOpacity = 255;
    // A parent that does not cascade counts as fully opaque.
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    // The children return to their own opacity as well: 255 is the factor that changes nothing.
    _displayedOpacity = _realOpacity;
    for (auto* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    computeDisplayedColor(parentColor);
    if (_cascadeColorEnabled) {
        for (auto* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled)
        return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// Starts from the parent's displayed colour, which already includes its ancestors; white is the
// neutral factor when the parent does not cascade.
void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (auto* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace rook

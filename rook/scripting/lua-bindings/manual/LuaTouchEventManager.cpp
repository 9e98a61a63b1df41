/*
 * Routes touches to script records in the reverse of drawing order and keeps following the ones
 * that accepted a touch until the last finger lifts. A single shared manager holds the list of
 * touchable records; the first record added registers one touch listener, and removing the last
 * lets the manager delete itself. When no target is active, a new touch sorts the records by scene
 * position, hit-tests them and stores a target for each accepting one; later events go only to
 * these targets. Removals are held off while events are being delivered, and a purge follows each
 * delivery.
 */
#include "rook/scripting/lua-bindings/manual/LuaTouchEventManager.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/Utils.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"

namespace {
// Null until getInstance builds the manager and again once it is destroyed, so a pointer kept from
// an earlier call may dangle after the last record is removed.
rook::LuaTouchEventManager* s_luaTouchEventManager = nullptr;
} // namespace

namespace rook {

// ---------------------------------------------------------------------------------------
// LuaTouchTargetNode

LuaTouchTargetNode::LuaTouchTargetNode(LuaEventNode* record) : _node(record)
{
    // The mode is copied here, so a change on the record during a touch sequence does not alter
    // how this target is served. The retain is matched by the release in the destructor.
    if (_node) {
        _node->retain();
        _touchMode = _node->getTouchMode();
    }
}

LuaTouchTargetNode* LuaTouchTargetNode::create(LuaEventNode* record)
{
    auto* target = new (std::nothrow) LuaTouchTargetNode(record);
    if (target)
        target->autorelease();
    return target;
}

LuaTouchTargetNode::~LuaTouchTargetNode()
{
    if (_node)
        _node->release();
}

// Matches by touch ID, not by pointer. Null means that the event does not concern this target's
// finger, which dispatchToTargets takes as a reason to pass it over.
Touch* LuaTouchTargetNode::findTouch(const std::vector<Touch*>& touches) const
{
    for (Touch* touch : touches) {
        if (touch && touch->getID() == _touchId)
            return touch;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The manager's life

class LuaTouchEventManager::CallbackScope {
public:
    // Counts the manager's callbacks in progress, nested ones included. Each callback declares its
    // scope before any other guard, so that it is destroyed last.
    explicit CallbackScope(LuaTouchEventManager* manager) : _manager(manager) { ++_manager->_callbackDepth; }
    ~CallbackScope()
    {
        // Only the outermost callback carries out a postponed destruction. The manager may be
        // deleted here, so nothing that touches its members may run after this destructor.
        if (--_manager->_callbackDepth == 0 && _manager->_destroyPending)
            _manager->destroyIfUnused();
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    LuaTouchEventManager* _manager;
};

LuaTouchEventManager::LuaTouchEventManager()
{
    _touchableNodes.reserve(100);
    _touchingTargets.reserve(10);
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

LuaTouchEventManager::~LuaTouchEventManager()
{
    // The listener's callbacks hold a plain pointer to this manager, so it has to be unregistered
    // before the memory goes; cleanup does that.
    if (_running)
        cleanup();
    if (s_luaTouchEventManager == this)
        s_luaTouchEventManager = nullptr;
}

LuaTouchEventManager* LuaTouchEventManager::getInstance()
{
    if (!s_luaTouchEventManager) {
        auto* manager = new (std::nothrow) LuaTouchEventManager();
        if (!manager)
            return nullptr;
        if (!manager->init()) {
            delete manager;
            return nullptr;
        }
        // Published only after init succeeded, so a failed set-up leaves the pointer null and the
        // next call tries again.
        s_luaTouchEventManager = manager;
    }
    return s_luaTouchEventManager;
}

// Unlike getInstance this never creates the manager; the result is null when there is none.
LuaTouchEventManager* LuaTouchEventManager::peekInstance() { return s_luaTouchEventManager; }

bool LuaTouchEventManager::init()
{
    // Running although in no scene, so that the manager counts as live.
    _running = true;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string LuaTouchEventManager::getDescription() const
{
    return StringUtils::format("<LuaTouchEventManager | tag = %d>", getTag());
}

void LuaTouchEventManager::cleanup()
{
    _nodePriorityMap.clear();
    _touchableNodes.clear();
    _touchingTargets.clear();
    if (_touchListener) {
        // The listener is unregistered first, then the manager's own reference from enableDispatch
        // is given back.
        _eventDispatcher->removeEventListener(_touchListener);
        RK_SAFE_RELEASE_NULL(_touchListener);
    }
    _running = false;
}

// Checks again whether the manager is idle, because a record may have been added between the
// request and this call; in that case only the pending mark is cleared and the manager lives on.
void LuaTouchEventManager::destroyIfUnused()
{
    _destroyPending = false;
    if (!_touchableNodes.empty() || !_dispatchEnabled)
        return;
    _dispatchEnabled = false;
    if (s_luaTouchEventManager == this)
        s_luaTouchEventManager = nullptr;
    // Callers must not use the manager after this call returns. The destructor runs cleanup, which
    // drops the listener.
    delete this;
}

// ---------------------------------------------------------------------------------------
// Touchable records

void LuaTouchEventManager::enableDispatch()
{
    // If no listener can be made, _dispatchEnabled stays false and the next record added tries
    // again.
    auto* listener = EventListenerTouchAllAtOnce::create();
    if (!listener)
        return;
    listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) { onTouchesBegan(touches, event); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) { onTouchesMoved(touches, event); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) { onTouchesEnded(touches, event); };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesCancelled(touches, event);
    };
    _eventDispatcher->addEventListenerWithFixedPriority(listener, -1);
    // Held here too, so that the pointer stays valid when the director's reset drops it.
    listener->retain();
    _touchListener = listener;
    _dispatchEnabled = true;
}

void LuaTouchEventManager::addTouchableNode(LuaEventNode* record)
{
    // Null records, records without a node and records already listed are ignored, so adding twice
    // is harmless and a single removal is enough.
    if (!record || !record->getNode() || _touchableNodes.contains(record))
        return;
    _touchableNodes.pushBack(record);
    _nodeRecordMap.emplace(record->getNode(), record);
    if (!_dispatchEnabled)
        enableDispatch();
}

void LuaTouchEventManager::removeTouchableNode(LuaEventNode* record)
{
    // A removal during a scan or delivery is dropped, not queued. The purge afterwards finds the
    // record only if its isTouchEnabled() is false by then.
    if (_dispatching || !record)
        return;
    // Read before the erase, since the list may hold the last reference to the record.
    Node* key = record->getNodeKey();
    _touchableNodes.eraseObject(record);
    _nodeRecordMap.erase(key);
    if (_touchableNodes.empty() && _dispatchEnabled) {
        // Inside one of the manager's callbacks the manager is still in use: it goes when the
        // callback returns, unless a record came back meanwhile.
        if (_callbackDepth > 0)
            _destroyPending = true;
        else
            destroyIfUnused();
    }
}

void LuaTouchEventManager::purgeDisabledNodes()
{
    // Collected into a second list first, because removeTouchableNode erases from the list being
    // walked. Must run once _dispatching is back to false, or each removal returns at once; in a
    // nested callback the flag is still true and the outer callback's purge does the work.
    Vector<LuaEventNode*> disabled;
    for (LuaEventNode* record : _touchableNodes) {
        if (!record->isTouchEnabled())
            disabled.pushBack(record);
    }
    for (LuaEventNode* record : disabled)
        removeTouchableNode(record);
}

void LuaTouchEventManager::releaseTargets() { _touchingTargets.clear(); }

// ---------------------------------------------------------------------------------------
// Order of the records: the node drawn last first

void LuaTouchEventManager::visitTarget(Node* node, bool root)
{
    // Walks the tree in drawing order: children with negative local z, the node itself, then the
    // other children. It relies on the children being sorted by local z, as the first loop stops
    // at the first non-negative one. With equal global z, a node with children at -1 and 0 is
    // numbered child 1, node 2, child 3.
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    if (!children.empty()) {
        for (; i < children.size(); ++i) {
            Node* child = children[i];
            if (!child || child->getLocalZOrder() >= 0)
                break;
            visitTarget(child, false);
        }
    }
    // Nodes without a record are walked through but get no number.
    if (_nodeRecordMap.count(node))
        _globalZNodeMap[node->getGlobalZOrder()].push_back(node);
    for (; i < children.size(); ++i) {
        if (Node* child = children[i])
            visitTarget(child, false);
    }
    // Numbers are given out once the whole tree is collected, because global z outranks tree
    // order: a node at global z 1 is numbered after all nodes at 0, however early it was visited.
    // Within one global z the visiting order stays.
    if (root) {
        std::vector<float> globalZs;
        globalZs.reserve(_globalZNodeMap.size());
        for (const auto& entry : _globalZNodeMap)
            globalZs.push_back(entry.first);
        std::sort(globalZs.begin(), globalZs.end());
        for (float z : globalZs) {
            for (Node* n : _globalZNodeMap[z])
                _nodePriorityMap[n] = ++_nodePriorityIndex;
        }
        _globalZNodeMap.clear();
    }
}

void LuaTouchEventManager::sortAllTouchableNodes()
{
    if (_touchableNodes.empty())
        return;
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the records keep the order they had.
    if (!scene)
        return;
    visitTarget(scene, true);
    // A record whose node was not reached in the running scene gets 0 from the map lookup, and as
    // numbering starts at 1, such records sort behind all the others.
    auto priority = [this](LuaEventNode* record) { return _nodePriorityMap[record->getNodeKey()]; };
    // Highest number first, so the node drawn last is asked first; the stable sort keeps records
    // of equal priority in their list order.
    std::stable_sort(_touchableNodes.begin(), _touchableNodes.end(),
                     [&](LuaEventNode* a, LuaEventNode* b) { return priority(a) > priority(b); });
}

// ---------------------------------------------------------------------------------------
// Touch callbacks

namespace {

// The record and its ancestor records, the record first, held while they are visited.
Vector<LuaEventNode*> touchManagerPath(LuaEventNode* record)
{
    Vector<LuaEventNode*> path;
    for (LuaEventNode* r = record; r; r = r->getParent())
        path.pushBack(r);
    return path;
}

// One ancestor record that is not running, is hidden or has capture switched off is enough to
// exclude the record from new touches.
bool touchManagerEligible(LuaEventNode* record)
{
    for (LuaEventNode* r = record; r; r = r->getParent()) {
        if (!r->isRunning() || !r->isVisible() || !r->isTouchCaptureEnabled())
            return false;
    }
    return true;
}

// Sets the flag for the scope and puts its earlier value back (a handler may feed the
// dispatcher touches of its own).
class TouchManagerFlag {
public:
    // Saving the earlier value matters for nesting: an inner delivery ends by restoring true, so
    // the outer one remains protected against removals.
    explicit TouchManagerFlag(bool& flag) : _flag(flag), _saved(flag) { _flag = true; }
    ~TouchManagerFlag() { _flag = _saved; }
    TouchManagerFlag(const TouchManagerFlag&) = delete;
    TouchManagerFlag& operator=(const TouchManagerFlag&) = delete;

private:
    bool& _flag;
    bool _saved;
};

} // namespace

void LuaTouchEventManager::onTouchesBegan(const std::vector<Touch*>& touches, Event* event)
{
    if (!_dispatchEnabled || _touchableNodes.empty())
        return;
    CallbackScope scope(this);
    for (Touch* touch : touches)
        _touchingIds.insert(touch->getID());

    // While a target is active, further fingers never start a new scan; they are only announced to
    // the existing targets. If the first finger hit nothing, the list is empty and the second
    // finger is scanned normally.
    if (!_touchingTargets.empty()) {
        {
            TouchManagerFlag delivering(_dispatching);
            dispatchToTargets(LuaEventNode::kAdded, touches, event);
        }
        purgeDisabledNodes();
        return;
    }

    sortAllTouchableNodes();
    {
        // Switching touch on or off inside a handler changes the list only after the scan:
        // removals wait for the purge, additions are appended and visited last.
        TouchManagerFlag scanning(_dispatching);
        // Walks by index and reads the size each round, since a handler may append records and so
        // move the list's storage.
        for (ptrdiff_t i = 0; i < _touchableNodes.size(); ++i) {
            LuaEventNode* record = _touchableNodes.at(i);
            if (!record->isTouchEnabled() || !touchManagerEligible(record))
                continue;
            Node* node = record->getNode();
            if (!node)
                continue;
            // Held for the scan: a handler may let the record go.
            Vector<LuaEventNode*> hold{record};

            const Rect box = utils::getCascadeBoundingBox(node);
            LuaTouchTargetNode* target = nullptr;
            // A target is made only when some touch lies in the box. In a non-zero mode it takes
            // the first such touch and remembers its ID: with touches 3 and 4 both inside, it
            // follows 3 alone. In mode 0 it stands for the whole set of touches, including those
            // outside the box.
            for (Touch* touch : touches) {
                if (!box.containsPoint(touch->getLocation()))
                    continue;
                if (!target)
                    target = LuaTouchTargetNode::create(record);
                if (!target)
                    break;
                if (target->getTouchMode() != 0) {
                    target->setTouchId(touch->getID());
                    break;
                }
            }
            if (!target)
                continue;

            const Vector<LuaEventNode*> path = touchManagerPath(record);
            if (target->getTouchMode() != 0) {
                Touch* touch = target->findTouch(touches);
                bool refused = false;
                // Walks from the outermost ancestor down to the record itself. The first one to
                // return false ends the matter for this record, and as the loop continues before
                // the swallow check, records further back still get their chance.
                for (auto it = path.rbegin(); it != path.rend(); ++it) {
                    if (!(*it)->touchCaptureBegan(touch, record)) {
                        refused = true;
                        break;
                    }
                }
                if (refused)
                    continue;
                // A false result means that the record does not follow the touch: no target is
                // kept and no later events reach it.
                if (record->touchBegan(touch, event))
                    _touchingTargets.pushBack(target);
            } else {
                // In mode 0 no answer is asked for: nobody can refuse, and the target is always
                // kept.
                for (auto it = path.rbegin(); it != path.rend(); ++it)
                    (*it)->touchesCaptureBegan(touches, record);
                record->touchesBegan(touches, event);
                _touchingTargets.pushBack(target);
            }
            // Applies even when touchBegan returned false: a swallowing record that was asked
            // stops the scan for everything behind it.
            if (record->isTouchSwallowEnabled())
                break;
        }
    }
    purgeDisabledNodes();
}

void LuaTouchEventManager::dispatchToTargets(int kind, const std::vector<Touch*>& touches, Event* event)
{
    // The count is fixed at the start so that targets appended by handlers are not served by this
    // event; the extra size check covers handlers that shorten the list.
    ptrdiff_t count = _touchingTargets.size();
    for (ptrdiff_t i = 0; i < count && i < _touchingTargets.size();) {
        LuaTouchTargetNode* target = _touchingTargets.at(i);
        LuaEventNode* record = target->getNode();
        // A record that stopped running loses its target without any closing event. The index
        // stays, because the next target has moved into this place.
        if (!record->isRunning()) {
            _touchingTargets.erase(i);
            --count;
            continue;
        }
        // Held for the delivery: the handlers may end the sequence under it.
        Vector<LuaTouchTargetNode*> hold{target};
        const Vector<LuaEventNode*> path = touchManagerPath(record);

        if (target->getTouchMode() == 0) {
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                LuaEventNode* r = *it;
                switch (kind) {
                case LuaEventNode::kMoved: r->touchesCaptureMoved(touches, record); break;
                case LuaEventNode::kEnded: r->touchesCaptureEnded(touches, record); break;
                case LuaEventNode::kCancelled: r->touchesCaptureCancelled(touches, record); break;
                case LuaEventNode::kAdded: r->touchesCaptureAdded(touches, record); break;
                case LuaEventNode::kRemoved: r->touchesCaptureRemoved(touches, record); break;
                default: break;
                }
            }
            switch (kind) {
            case LuaEventNode::kMoved: record->touchesMoved(touches, event); break;
            case LuaEventNode::kEnded: record->touchesEnded(touches, event); break;
            case LuaEventNode::kCancelled: record->touchesCancelled(touches, event); break;
            case LuaEventNode::kAdded: record->touchesAdded(touches, event); break;
            case LuaEventNode::kRemoved: record->touchesRemoved(touches, event); break;
            default: break;
            }
            ++i;
            continue;
        }

        Touch* touch = target->findTouch(touches);
        // A target of a non-zero mode follows one finger, so added fingers and events for other
        // fingers mean nothing to it.
        if (!touch || kind == LuaEventNode::kAdded) {
            ++i;
            continue;
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            LuaEventNode* r = *it;
            switch (kind) {
            case LuaEventNode::kMoved: r->touchCaptureMoved(touch, record); break;
            case LuaEventNode::kEnded:
            // For a single followed finger, being lifted is the end of its sequence whether or not
            // others stay down, so kRemoved is reported as an end.
            case LuaEventNode::kRemoved: r->touchCaptureEnded(touch, record); break;
            case LuaEventNode::kCancelled: r->touchCaptureCancelled(touch, record); break;
            default: break;
            }
        }
        switch (kind) {
        case LuaEventNode::kMoved: record->touchMoved(touch, event); break;
        case LuaEventNode::kEnded:
        case LuaEventNode::kRemoved: record->touchEnded(touch, event); break;
        case LuaEventNode::kCancelled: record->touchCancelled(touch, event); break;
        default: break;
        }
        if (kind == LuaEventNode::kRemoved) {
            // Its own touch is lifted while others stay down: the target is done, and the
            // next one moved to this index.
            const ptrdiff_t at = _touchingTargets.getIndex(target);
            if (at >= 0)
                _touchingTargets.erase(at);
            // With targets for touches 0 and 1 and touch 0 lifted, the first is erased, the count
            // drops from 2 to 1 and the index stays 0, where the second target now stands. The
            // index moves on only if a handler had already shifted or removed the target.
            --count;
            if (at != i)
                ++i;
            continue;
        }
        ++i;
    }
}

void LuaTouchEventManager::onTouchesMoved(const std::vector<Touch*>& touches, Event* event)
{
    CallbackScope scope(this);
    {
        TouchManagerFlag delivering(_dispatching);
        dispatchToTargets(LuaEventNode::kMoved, touches, event);
    }
    purgeDisabledNodes();
}

void LuaTouchEventManager::onTouchesEnded(const std::vector<Touch*>& touches, Event* event)
{
    CallbackScope scope(this);
    for (Touch* touch : touches)
        _touchingIds.erase(touch->getID());
    // The lifted IDs are erased first, so what remains tells whether this is the last finger. With
    // 0 and 1 down, lifting 0 leaves 1 and sends kRemoved; lifting 1 then empties the set, sends
    // kEnded and releases the targets.
    if (!_touchingIds.empty()) {
        {
            TouchManagerFlag delivering(_dispatching);
            dispatchToTargets(LuaEventNode::kRemoved, touches, event);
        }
        purgeDisabledNodes();
        return;
    }
    {
        TouchManagerFlag delivering(_dispatching);
        dispatchToTargets(LuaEventNode::kEnded, touches, event);
    }
    purgeDisabledNodes();
    releaseTargets();
}

void LuaTouchEventManager::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event)
{
    CallbackScope scope(this);
    {
        TouchManagerFlag delivering(_dispatching);
        dispatchToTargets(LuaEventNode::kCancelled, touches, event);
    }
    purgeDisabledNodes();
    releaseTargets();
    // Cancelling ends the whole sequence, whichever touches the event lists: targets and
    // remembered IDs are both dropped, so the next touch begins with a fresh scan.
    _touchingIds.clear();
}

} // namespace rook

/*
 * Keeps listeners in buckets keyed by listener id and hands an event to the bucket of its id:
 * negative fixed priorities first, then scene-graph listeners, then positive priorities.
 * Registration and node changes just mark an order stale; dispatchEvent sorts what it needs before
 * calling anyone. While _inDispatch is above zero, additions wait in _toAddedListeners and removed
 * listeners are merely unregistered, so the lists being walked keep their entries. updateListeners
 * applies what was put off at the end of the outermost dispatch. One reference is held per
 * registration.
 */
#include "rook/foundation/EventDispatcher.h"

#include <cstdint>

#include <algorithm>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventController.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/EventListenerFocus.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerMouse.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Log.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Counts one running dispatch for as long as it lives, however the dispatch ends.
class DispatchGuard {
public:
    // Nested dispatches stack: one started from a callback raises the count from 1 to 2, and
    // updateListeners then leaves the clean-up to the outer one.
    explicit DispatchGuard(int& count) : _count(count) { ++_count; }
    ~DispatchGuard() { --_count; }

private:
    int& _count;
};

// listenerIDForEvent returns this by reference, so it needs static storage; a temporary would
// dangle.
const std::string kEmptyListenerID;

// The listener id under which the listeners of an event are filed.
const std::string& listenerIDForEvent(Event* event)
{
    // A custom event is filed under its own name in the same map as the built-in ids, so a name
    // equal to a built-in id shares that bucket. Touch events do not come through here:
    // dispatchEvent and updateListeners handle their two ids themselves.
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return EventListenerFocus::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER:
        return EventController::LISTENER_ID;
    case Event::Type::CUSTOM:
        // The type code is chosen by whoever builds the event, so the cast checks that there is a
        // name before it is read.
        if (auto* custom = dynamic_cast<EventCustom*>(event))
            return custom->getEventName();
        return kEmptyListenerID;
    default:
        return kEmptyListenerID;
    }
}

// Releases the collected listeners once the lists that held them are consistent again, so
// that a listener whose destruction reaches back into the dispatcher finds nothing half done.
void releaseAll(std::vector<EventListener*>& listeners)
{
    for (auto* listener : listeners)
        listener->release();
    listeners.clear();
}

} // namespace

// ---------------------------------------------------------------------------
// EventListenerVector

EventDispatcher::EventListenerVector::EventListenerVector() = default;

// Frees the two vectors but not the listeners in them; their references are the dispatcher's to
// give back.
EventDispatcher::EventListenerVector::~EventListenerVector()
{
    delete _sceneGraphListeners;
    delete _fixedListeners;
}

// Counts list entries, including listeners unregistered during a dispatch that updateListeners has
// yet to drop.
size_t EventDispatcher::EventListenerVector::size() const
{
    size_t ret = 0;
    if (_sceneGraphListeners)
        ret += _sceneGraphListeners->size();
    if (_fixedListeners)
        ret += _fixedListeners->size();
    return ret;
}

bool EventDispatcher::EventListenerVector::empty() const
{
    return (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty())
        && (_fixedListeners == nullptr || _fixedListeners->empty());
}

// The fixed priority picks the list: 0 is scene-graph, other values are fixed. The listener is
// appended unsorted, so the caller has to mark the order stale; a new -3 behind 2 and 7 stays last
// until the next sort.
void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    if (listener->getFixedPriority() == 0) {
        if (_sceneGraphListeners == nullptr) {
            _sceneGraphListeners = new std::vector<EventListener*>();
            _sceneGraphListeners->reserve(100);
        }
        _sceneGraphListeners->push_back(listener);
    } else {
        if (_fixedListeners == nullptr) {
            _fixedListeners = new std::vector<EventListener*>();
            _fixedListeners->reserve(100);
        }
        _fixedListeners->push_back(listener);
    }
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners()
{
    delete _sceneGraphListeners;
    _sceneGraphListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clearFixedPriorityListeners()
{
    delete _fixedListeners;
    _fixedListeners = nullptr;
    // The negative count described the list just freed. Kept, it would split a later list at an
    // old position.
    _gt0Index = 0;
}

void EventDispatcher::EventListenerVector::clear()
{
    clearSceneGraphListeners();
    clearFixedPriorityListeners();
}

// Counts the negative priorities at the head of the fixed list, which is where the first dispatch
// phase ends. It stops at the first one that is not negative and so needs a sorted list: -5, -1,
// 2, 7 gives 2. A missing list gives 0.
void EventDispatcher::EventListenerVector::recountNegatives()
{
    std::ptrdiff_t count = 0;
    if (_fixedListeners) {
        for (auto* listener : *_fixedListeners) {
            if (listener->getFixedPriority() >= 0)
                break;
            ++count;
        }
    }
    _gt0Index = count;
}

// ---------------------------------------------------------------------------
// Construction

EventDispatcher::EventDispatcher()
{
    _toAddedListeners.reserve(50);
    _toRemovedListeners.reserve(50);

    // Listeners of these ids survive removeAllEventListeners.
    _internalCustomListenerIDs.insert("event_come_to_foreground");
    _internalCustomListenerIDs.insert("event_come_to_background");
    _internalCustomListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher()
{
    // With the protected ids gone, the removal below spares no bucket.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();

    // Nothing should be left; whatever is (a dispatcher destroyed from inside a dispatch)
    // is given back rather than leaked.
    std::vector<EventListener*> toRelease;
    for (auto& entry : _listenerMap) {
        for (auto* list : {entry.second->getSceneGraphPriorityListeners(), entry.second->getFixedPriorityListeners()})
            if (list)
                toRelease.insert(toRelease.end(), list->begin(), list->end());
        delete entry.second;
    }
    _listenerMap.clear();
    toRelease.insert(toRelease.end(), _toAddedListeners.begin(), _toAddedListeners.end());
    toRelease.insert(toRelease.end(), _toRemovedListeners.begin(), _toRemovedListeners.end());
    _toAddedListeners.clear();
    _toRemovedListeners.clear();
    for (auto& entry : _nodeListenersMap)
        delete entry.second;
    _nodeListenersMap.clear();
    releaseAll(toRelease);
}

// ---------------------------------------------------------------------------
// Node index

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    // The index holds plain pointers; the reference taken in addEventListener is what keeps a
    // listener alive while it is listed here.
    std::vector<EventListener*>* listeners = nullptr;
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end()) {
        listeners = found->second;
    } else {
        listeners = new std::vector<EventListener*>();
        _nodeListenersMap.emplace(node, listeners);
    }
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end())
        return;
    auto* listeners = found->second;
    auto it = std::find(listeners->begin(), listeners->end(), listener);
    if (it != listeners->end())
        listeners->erase(it);
    // A node stays in the index only while it has listeners, and setDirtyForNode and visitTarget
    // read its presence that way. Because the vector is deleted here, no caller may be iterating
    // over it; removeEventListenersForTarget walks a copy.
    if (listeners->empty()) {
        _nodeListenersMap.erase(found);
        delete listeners;
    }
}

// ---------------------------------------------------------------------------
// Registration

bool EventDispatcher::isPendingAddition(EventListener* listener) const
{
    return std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener) != _toAddedListeners.end();
}

// Expects the node, the priority and the registered flag to be set already, as the two functions
// below do. The retain is the dispatcher's reference for this registration, held while the
// listener waits as well as once it is filed.
void EventDispatcher::addEventListener(EventListener* listener)
{
    // Inside a dispatch the listener waits, because appending could move the vector being walked
    // and would put an unsorted entry into it.
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _toAddedListeners.push_back(listener);
    listener->retain();
}

// Files the listener at once, whatever _inDispatch says; updateListeners calls it for the waiting
// ones. It takes no reference, since addEventListener already has.
void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    EventListenerVector* listeners = nullptr;
    auto found = _listenerMap.find(listenerID);
    if (found == _listenerMap.end()) {
        listeners = new EventListenerVector();
        _listenerMap.emplace(listenerID, listeners);
    } else {
        listeners = found->second;
    }

    listeners->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        setDirty(listenerID, SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        associateNodeAndEventListener(node, listener);
        // A listener on a node that is not running starts paused, so isEligible holds it back
        // until it is resumed.
        if (!node->isRunning())
            listener->setPaused(true);
    } else {
        setDirty(listenerID, FIXED_PRIORITY);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (listener == nullptr)
        return;
    if (node == nullptr) {
        RKLOGWARN("EventDispatcher: a scene-graph priority listener needs a node; listener not added");
        return;
    }
    // The registered flag is already set while a listener waits in _toAddedListeners. Letting it
    // in again would file two entries and call it twice per event.
    if (listener->isRegistered() || isPendingAddition(listener)) {
        RKLOGWARN("EventDispatcher: listener already registered; not added again");
        return;
    }
    if (!listener->checkAvailable())
        return;

    // These have to be set before addEventListener, because forceAddEventListener reads the
    // priority to choose the list and the node to index the listener.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (listener == nullptr)
        return;
    if (fixedPriority == 0) {
        RKLOGWARN("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; listener not added");
        return;
    }
    if (listener->isRegistered() || isPendingAddition(listener)) {
        RKLOGWARN("EventDispatcher: listener already registered; not added again");
        return;
    }
    if (!listener->checkAvailable())
        return;

    // A listener used on a node before may still carry that node or a paused state. Both are
    // reset, since without a node no resume of a target would reach it.
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

// Files the listener at priority 1, so it runs after the negative and the scene-graph listeners.
// The returned pointer is what the caller later passes to removeEventListener; it is null when
// create gives none.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener)
        addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// ---------------------------------------------------------------------------
// Removal

void EventDispatcher::releaseListener(EventListener* listener)
{
    listener->release();
}

// The caller gives no id, so the buckets are searched in turn and then the waiting additions.
// Outside a dispatch the entry is erased at once; inside one it stays in its list, unregistered,
// and the listener is queued in _toRemovedListeners for updateListeners.
void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener == nullptr)
        return;
    if (std::find(_toRemovedListeners.begin(), _toRemovedListeners.end(), listener) != _toRemovedListeners.end())
        return;

    bool isFound = false;
    auto removeFromList = [&](std::vector<EventListener*>* list) {
        if (list == nullptr)
            return;
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (*it != listener)
                continue;
            // Keeps the listener alive to the end of this function, even when the dispatcher's own
            // reference is given up just below. Outside a dispatch the count goes +1, -1, -1;
            // inside one it goes +1, -1, which leaves the registration's reference to
            // updateListeners.
            listener->retain();
            listener->setRegistered(false);
            if (Node* node = listener->getAssociatedNode()) {
                dissociateNodeAndEventListener(node, listener);
                // Clearing the node also keeps dispatchTouchEventToListeners from calling a
                // listener that it had already collected for the current event.
                listener->setAssociatedNode(nullptr);
            }
            if (_inDispatch == 0) {
                // The iterator is invalid after the erase; the break below leaves the loop before
                // it could be used again.
                list->erase(it);
                releaseListener(listener);
            } else {
                _toRemovedListeners.push_back(listener);
            }
            isFound = true;
            break;
        }
    };

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        EventListenerVector* listeners = it->second;
        removeFromList(listeners->getSceneGraphPriorityListeners());
        if (isFound) {
            setDirty(it->first, SCENE_GRAPH_PRIORITY);
        } else {
            removeFromList(listeners->getFixedPriorityListeners());
            if (isFound) {
                setDirty(it->first, FIXED_PRIORITY);
                // Taking out a negative entry moves the boundary: -5, -1, 2 without the -1 must
                // count 1. With the old 2, the first phase would run priority 2 ahead of the
                // scene-graph listeners.
                listeners->recountNegatives();
            }
        }

        // Tested for the bucket at hand, whether or not the listener was in it. The dirty flag is
        // erased first, because it->first dies with the map entry.
        if (listeners->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            delete listeners;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }

        if (isFound) {
            listener->release(); // the reference of its registration
            return;
        }
    }

    // Not filed yet, so it has no entry in a bucket or in the node index; the waiting entry and
    // its reference are what has to be undone.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        listener->setRegistered(false);
        _toAddedListeners.erase(pending);
        listener->release();
    }
}

// Removes the filed and the waiting listeners of one id. Inside a dispatch the filed ones are just
// unregistered and detached from their node; updateListeners drops them when it handles an event
// of this id.
void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& id)
{
    const EventListener::ListenerID listenerID = id; // the caller's string may live in a bucket key
    std::vector<EventListener*> toRelease;

    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end()) {
        EventListenerVector* listeners = found->second;
        auto removeAll = [&](std::vector<EventListener*>* list) {
            if (list == nullptr)
                return;
            for (auto it = list->begin(); it != list->end();) {
                EventListener* listener = *it;
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (_inDispatch == 0) {
                    it = list->erase(it);
                    toRelease.push_back(listener);
                } else {
                    ++it;
                }
            }
        };
        removeAll(listeners->getSceneGraphPriorityListeners());
        removeAll(listeners->getFixedPriorityListeners());

        _priorityDirtyFlagMap.erase(listenerID);

        // Inside a dispatch the bucket has to stay, because its lists may be the ones being
        // walked.
        if (_inDispatch == 0) {
            delete listeners;
            _listenerMap.erase(found);
        }
    }

    // Waiting listeners of this id go too; otherwise updateListeners would file them after the
    // removal.
    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();) {
        if ((*it)->getListenerID() == listenerID) {
            (*it)->setRegistered(false);
            toRelease.push_back(*it);
            it = _toAddedListeners.erase(it);
        } else {
            ++it;
        }
    }

    releaseAll(toRelease);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    // The two touch types have separate ids, so removing touch listeners altogether takes two
    // calls. A type without a case here removes nothing; custom listeners go by name through
    // removeCustomEventListeners.
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeEventListenersForListenerID(EventListenerTouchOneByOne::LISTENER_ID);
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeEventListenersForListenerID(EventListenerTouchAllAtOnce::LISTENER_ID);
        break;
    case EventListener::Type::KEYBOARD:
        removeEventListenersForListenerID(EventListenerKeyboard::LISTENER_ID);
        break;
    case EventListener::Type::MOUSE:
        removeEventListenersForListenerID(EventListenerMouse::LISTENER_ID);
        break;
    case EventListener::Type::ACCELERATION:
        removeEventListenersForListenerID(EventListenerAcceleration::LISTENER_ID);
        break;
    default:
        break;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners()
{
    bool cleanMap = true;
    // The ids are collected first, because removeEventListenersForListenerID erases from
    // _listenerMap and would invalidate a loop over it.
    std::vector<EventListener::ListenerID> types;
    types.reserve(_listenerMap.size());
    for (const auto& entry : _listenerMap) {
        // A bucket with a protected id is left alone, and its presence also keeps the map from
        // being cleared at the end.
        if (_internalCustomListenerIDs.count(entry.first))
            cleanMap = false;
        else
            types.push_back(entry.first);
    }

    for (const auto& type : types)
        removeEventListenersForListenerID(type);

    if (_inDispatch == 0 && cleanMap) {
        for (auto& entry : _listenerMap)
            delete entry.second;
        _listenerMap.clear();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (target == nullptr)
        return;

    // These containers hold bare node pointers, so a node that is about to be destroyed must not
    // be left in them.
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        // A copy, because removeEventListener takes entries out of the indexed vector and deletes
        // it together with the last one.
        const std::vector<EventListener*> listeners = *found->second;
        for (auto* listener : listeners)
            removeEventListener(listener);
    }

    std::vector<EventListener*> toRelease;
    // Waiting listeners are not in the node index, so they are found by their node. Left in place,
    // one would reach forceAddEventListener with a node that may be gone by then.
    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();) {
        EventListener* listener = *it;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            toRelease.push_back(listener);
            it = _toAddedListeners.erase(it);
        } else {
            ++it;
        }
    }
    releaseAll(toRelease);

    if (recursive) {
        // Copied, so that a change to the child list made while listeners are destroyed cannot
        // invalidate the loop.
        const auto children = target->getChildren();
        for (auto* child : children)
            removeEventListenersForTarget(child, true);
    }
}

// ---------------------------------------------------------------------------
// Control

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    setListenersPausedForTarget(target, true, recursive);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    setListenersPausedForTarget(target, false, recursive);
}

// Pauses or resumes the target's listeners, registered and still waiting to be added; a
// resumed node is marked for re-numbering.
void EventDispatcher::setListenersPausedForTarget(Node* target, bool paused, bool recursive)
{
    if (target == nullptr)
        return;
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (auto* listener : *found->second)
            listener->setPaused(paused);
    }
    // Waiting listeners are missing from the index but have to follow their node as well, or they
    // would be filed with an outdated paused state.
    for (auto* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(paused);
    }
    // This marks the whole subtree, even when recursive is false.
    if (!paused)
        setDirtyForNode(target);
    if (recursive) {
        for (auto* child : target->getChildren())
            setListenersPausedForTarget(child, paused, true);
    }
}

// Works on filed fixed-priority listeners; a scene-graph or still waiting one is not found and
// stays as it is. The list is not reordered here: a change from -1 to 5 is marked and takes effect
// at the next sort of that id.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (listener == nullptr)
        return;
    for (auto& entry : _listenerMap) {
        auto* fixed = entry.second->getFixedPriorityListeners();
        if (fixed == nullptr)
            continue;
        if (std::find(fixed->begin(), fixed->end(), listener) == fixed->end())
            continue;
        if (listener->getFixedPriority() != fixedPriority) {
            listener->setFixedPriority(fixedPriority);
            setDirty(listener->getListenerID(), FIXED_PRIORITY);
        }
        return;
    }
}

// Tests for a bucket, not for a listener that can be called. Waiting additions do not count, while
// listeners removed during a dispatch still do until the clean-up.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const
{
    return getListeners(listenerID) != nullptr;
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const
{
    auto found = _listenerMap.find(listenerID);
    return found != _listenerMap.end() ? found->second : nullptr;
}

// ---------------------------------------------------------------------------
// Stale orders and sorting

void EventDispatcher::setDirtyForNode(Node* node)
{
    // Moving a parent changes the visiting order of its whole subtree, so the descendants are
    // marked too. A node without listeners has nothing to sort and is passed over, but its
    // children are still visited.
    if (node == nullptr)
        return;
    if (_nodeListenersMap.find(node) != _nodeListenersMap.end())
        _dirtyNodes.insert(node);
    for (auto* child : node->getChildren())
        setDirtyForNode(child);
}

// Flags are merged, so a fixed-priority mark followed by a scene-graph mark leaves both for the
// next sort.
void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, int flag)
{
    auto found = _priorityDirtyFlagMap.find(listenerID);
    if (found == _priorityDirtyFlagMap.end())
        _priorityDirtyFlagMap.emplace(listenerID, flag);
    else
        found->second |= flag;
}

// Turns marked nodes into marked listener ids, the form that sortEventListeners reads. One node
// may have listeners under several ids, and the list of each becomes stale.
void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    for (Node* node : _dirtyNodes) {
        auto found = _nodeListenersMap.find(node);
        // The node may have lost its last listener since it was marked.
        if (found == _nodeListenersMap.end())
            continue;
        for (auto* listener : *found->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

// Sorts just the lists marked stale for this id, so repeated events with no change between them
// cost one map lookup here.
void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    auto found = _priorityDirtyFlagMap.find(listenerID);
    if (found == _priorityDirtyFlagMap.end() || found->second == NONE)
        return;
    const int dirtyFlag = found->second;
    // Cleared before the sort rather than after it, so that a mark made in the meantime, such as
    // the retry mark below, is not wiped.
    found->second = NONE;

    if (dirtyFlag & FIXED_PRIORITY)
        sortEventListenersOfFixedPriority(listenerID);

    if (dirtyFlag & SCENE_GRAPH_PRIORITY) {
        Node* rootNode = Director::getInstance()->getRunningScene();
        if (rootNode)
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        else
            _priorityDirtyFlagMap[listenerID] = SCENE_GRAPH_PRIORITY; // retry once a scene runs
    }
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr)
        return;
    auto* sceneGraphListeners = listeners->getSceneGraphPriorityListeners();
    if (sceneGraphListeners == nullptr)
        return;

    // The numbers are rebuilt from scratch for the whole scene; old entries could belong to nodes
    // that have since left it.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    visitTarget(rootNode, true);

    // Look each node's number up once, then sort by it: descending, a node without a number
    // (outside the running scene) counting as 0.
    std::vector<std::pair<int, EventListener*>> keyed;
    keyed.reserve(sceneGraphListeners->size());
    for (auto* listener : *sceneGraphListeners) {
        auto found = _nodePriorityMap.find(listener->getAssociatedNode());
        keyed.emplace_back(found != _nodePriorityMap.end() ? found->second : 0, listener);
    }
    // Higher numbers are nearer the front. With A and B at global z 0, visited in that order, and
    // C at global z 1, the numbers are 1, 2 and 3, and the listeners run C, B, A. The stable sort
    // lets listeners of one node keep the order they had.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<int, EventListener*>& a, const std::pair<int, EventListener*>& b) {
                         return a.first > b.first;
                     });
    for (size_t i = 0; i < keyed.size(); ++i)
        (*sceneGraphListeners)[i] = keyed[i].second;
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (listeners == nullptr)
        return;
    auto* fixedListeners = listeners->getFixedPriorityListeners();
    if (fixedListeners == nullptr)
        return;

    // Lower values run first, and listeners of equal priority keep the order they had.
    std::stable_sort(fixedListeners->begin(), fixedListeners->end(), [](EventListener* l1, EventListener* l2) {
        return l1->getFixedPriority() < l2->getFixedPriority();
    });
    // Has to follow the sort, since the count relies on the negative priorities standing at the
    // head of the list.
    listeners->recountNegatives();
}

// Visits children with a negative local z, then the node itself, then the remaining children.
// Children at -1, 0 and 2 give the order child -1, node, child 0, child 2.
void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    // The first loop below ends at the first child that is not negative, so the children have to
    // be in local z order before it runs.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const size_t childrenCount = children.size();

    size_t i = 0;
    for (; i < childrenCount; ++i) {
        Node* child = children[i];
        if (child && child->getLocalZOrder() < 0)
            visitTarget(child, false);
        else
            break;
    }

    // Nodes are just grouped here. Numbering waits for the end of the walk, because a node visited
    // later may have a lower global z and must then get a lower number.
    if (_nodeListenersMap.find(node) != _nodeListenersMap.end())
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);

    for (; i < childrenCount; ++i) {
        Node* child = children[i];
        if (child)
            visitTarget(child, false);
    }

    // Runs once, in the outermost call. Numbers start at 1, which leaves 0 for nodes outside the
    // scene. The groups are cleared so that they do not leak into the next walk.
    if (isRootNode) {
        // Front-most last: ascending global z order, then visit order within one global z.
        for (const auto& group : _globalZOrderNodeMap) {
            for (Node* n : group.second)
                _nodePriorityMap[n] = ++_nodePriorityIndex;
        }
        _globalZOrderNodeMap.clear();
    }
}

// ---------------------------------------------------------------------------
// Dispatch

bool EventDispatcher::isEligible(EventListener* listener)
{
    // An unregistered listener can still be in a list during a dispatch; the last test is what
    // keeps a removed one from being called.
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Runs one stretch of the fixed list and returns true as soon as a call ends the dispatch. The
// index belongs to the caller: for -5, -1, 2 with an end of 2, the first run leaves i at 2 and the
// second picks up there.
bool EventDispatcher::dispatchToFixedListeners(std::vector<EventListener*>* fixedListeners, std::ptrdiff_t& i,
                                               std::ptrdiff_t end,
                                               const std::function<bool(EventListener*)>& onEvent)
{
    if (fixedListeners == nullptr)
        return false;
    // The list may grow or shrink inside a call: its size is read again on every step.
    for (; i < end && i < static_cast<std::ptrdiff_t>(fixedListeners->size()); ++i) {
        EventListener* l = (*fixedListeners)[i];
        // Once a call has returned true the list must not be read again: a touch callback may have
        // run updateListeners, which can free it.
        if (isEligible(l) && onEvent(l))
            return true;
    }
    return false;
}

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent)
{
    auto* fixedListeners = listeners->getFixedPriorityListeners();
    auto* sceneGraphListeners = listeners->getSceneGraphPriorityListeners();

    std::ptrdiff_t i = 0;
    // Negative fixed priorities. The count is bounded by the list in case it went stale.
    if (dispatchToFixedListeners(fixedListeners, i, listeners->getGt0Index(), onEvent))
        return;

    // Scene-graph priority, front-most node first.
    if (sceneGraphListeners) {
        // Eligibility is tested right before the call, so a listener paused or removed by an
        // earlier callback of the same event is skipped.
        for (size_t j = 0; j < sceneGraphListeners->size(); ++j) {
            EventListener* l = (*sceneGraphListeners)[j];
            if (isEligible(l) && onEvent(l))
                return;
        }
    }

    // The remaining fixed priorities.
    dispatchToFixedListeners(fixedListeners, i, PTRDIFF_MAX, onEvent);
}

void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners,
                                                    const std::function<bool(EventListener*)>& onEvent)
{
    auto* fixedListeners = listeners->getFixedPriorityListeners();
    auto* sceneGraphListeners = listeners->getSceneGraphPriorityListeners();

    std::ptrdiff_t i = 0;
    // Negative fixed priorities. The count is bounded by the list in case it went stale.
    if (dispatchToFixedListeners(fixedListeners, i, listeners->getGt0Index(), onEvent))
        return;

    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the scene-graph phase is left out, while both fixed-priority phases
    // still run.
    if (scene && sceneGraphListeners) {
        // The eligible listeners, fixed before any call: flags changed by the calls are not
        // looked at again during this phase.
        std::vector<EventListener*> sceneListeners;
        sceneListeners.reserve(sceneGraphListeners->size());
        for (auto* l : *sceneGraphListeners) {
            if (isEligible(l))
                sceneListeners.push_back(l);
        }

        // Front-most camera first; hit tests in the listeners see it as the visiting camera.
        const std::vector<Camera*> cameras = scene->getCameras();
        bool stopped = false;
        for (auto it = cameras.rbegin(); it != cameras.rend() && !stopped; ++it) {
            Camera* camera = *it;
            if (!camera->isVisible())
                continue;
            Camera::_visitingCamera = camera;
            const unsigned int cameraFlag = camera->getCameraFlag();
            for (auto* l : sceneListeners) {
                // The mask decides which cameras see the node: a mask of 3 matches flags 1 and 2,
                // so such a listener can be called under both cameras. The null test skips a
                // listener removed by an earlier call, since removal clears its node.
                Node* node = l->getAssociatedNode();
                if (node == nullptr || (node->getCameraMask() & cameraFlag) == 0)
                    continue;
                if (onEvent(l)) {
                    // The break alone would just move on to the next camera; the flag ends the
                    // outer loop too.
                    stopped = true;
                    break;
                }
            }
        }
        // Left set, it would make code that runs after this phase see the last camera of the walk.
        Camera::_visitingCamera = nullptr;
        if (stopped)
            return;
    }

    // There is no upper bound here, so the size of the list ends the loop.
    dispatchToFixedListeners(fixedListeners, i, PTRDIFF_MAX, onEvent);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives on the stack, so a listener must not keep a pointer to it after its callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || event == nullptr)
        return;

    // Has to come before the sorting below, which looks at listener ids and not at marked nodes.
    updateDirtyFlagForSceneGraph();

    // From here on additions and removals are put off. The guard is still alive when
    // updateListeners runs, which therefore sees a count of 1 in the outermost dispatch.
    DispatchGuard guard(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        // Only a real touch event can be handed to the touch listeners.
        if (auto* touchEvent = dynamic_cast<EventTouch*>(event))
            dispatchTouchEvent(touchEvent);
        else
            RKLOGWARN("EventDispatcher: an event of the touch type that is not a touch event was dropped");
        return;
    }

    const EventListener::ListenerID listenerID = listenerIDForEvent(event);
    sortEventListeners(listenerID);

    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end()) {
        auto onEvent = [event](EventListener* listener) -> bool {
            event->setCurrentTarget(listener->getAssociatedNode());
            // A listener reached under a borrowed id (a custom event named like a built-in
            // id) may have no generic callback; it is skipped rather than called empty.
            if (listener->_onEvent)
                listener->_onEvent(event);
            return event->isStopped();
        };
        // Mouse events take the touch path, so their scene-graph listeners are called camera by
        // camera.
        if (event->getType() == Event::Type::MOUSE)
            dispatchTouchEventToListeners(found->second, onEvent);
        else
            dispatchEventToListeners(found->second, onEvent);
    }

    // Also reached when propagation was stopped, so the changes that were put off are applied
    // either way.
    updateListeners(event);
}

// One-by-one listeners come first and get a single touch at a time, which they can claim and
// swallow. What is left goes to the all-at-once listeners as one vector. Both parts share the
// event, so stopping it in the first keeps the second from running.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOneListeners == nullptr && allAtOnceListeners == nullptr)
        return;

    // Touches need taking out only if both kinds are present, because the reduced vector is read
    // by the all-at-once part.
    const bool isNeedsMutableSet = oneByOneListeners && allAtOnceListeners;

    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches(originalTouches);
    size_t cursor = 0; // the entry of mutableTouches that belongs to the current touch

    if (oneByOneListeners) {
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;

            auto onTouchEvent = [&](EventListener* l) -> bool {
                auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(l);
                // A listener that is not a one-by-one touch listener (a custom listener filed
                // under the same id) cannot take touches.
                if (listener == nullptr || !listener->isRegistered())
                    return false;

                event->setCurrentTarget(listener->getAssociatedNode());

                bool isClaimed = false;
                auto& claimed = listener->_claimedTouches;
                const EventTouch::EventCode eventCode = event->getEventCode();
                // The answer to BEGAN decides what follows: true records the touch as claimed, and
                // MOVED, ENDED and CANCELLED go just to listeners that hold it. A listener without
                // onTouchBegan therefore gets none of them.
                if (eventCode == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        if (isClaimed && listener->isRegistered())
                            claimed.push_back(touch);
                    }
                } else if (std::find(claimed.begin(), claimed.end(), touch) != claimed.end()) {
                    // A touch claimed earlier counts as claimed again, so a swallowing listener
                    // withholds it in the later phases too, even if it has no callback for the
                    // phase.
                    isClaimed = true;
                    // Searches afresh, because the callback may have changed the claimed list, for
                    // example through a nested dispatch, and an earlier iterator would then be
                    // invalid.
                    auto forget = [&]() {
                        auto it = std::find(claimed.begin(), claimed.end(), touch);
                        if (it != claimed.end())
                            claimed.erase(it);
                    };
                    switch (eventCode) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved)
                            listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        // The claim is dropped after the callback, so the touch is still listed as
                        // claimed while it runs. Without a callback it is dropped directly.
                        if (listener->onTouchEnded) {
                            listener->onTouchEnded(touch, event);
                            if (listener->isRegistered())
                                forget();
                        } else {
                            forget();
                        }
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (listener->onTouchCancelled) {
                            listener->onTouchCancelled(touch, event);
                            if (listener->isRegistered())
                                forget();
                        } else {
                            forget();
                        }
                        break;
                    default:
                        break;
                    }
                }

                // The clean-up runs here because dispatchTouchEvent returns early for a stopped
                // event. It may free the listener and the list being walked, so nothing but the
                // return may follow.
                if (event->isStopped()) {
                    updateListeners(event);
                    return true;
                }

                // Returning true ends the walk for this touch, so later listeners do not see it.
                // Claiming without swallowing lets them see it, and a listener removed during its
                // callback swallows nothing.
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (isNeedsMutableSet && cursor < mutableTouches.size()) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(cursor));
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };

            dispatchTouchEventToListeners(oneByOneListeners, onTouchEvent);
            // updateListeners has already run in the lambda and may have freed both buckets, so
            // neither pointer may be used any more.
            if (event->isStopped())
                return;

            // After an erase the next touch has moved into this position, so the cursor stays.
            // With A, B, C and B swallowed, it goes 0, 1, 1, and C is found at index 1 of A, C.
            if (!isSwallowed)
                ++cursor;
        }
    }

    // Nothing is called when no touch is left. The callbacks get the reduced vector, while the
    // event's own list is not shortened here.
    if (allAtOnceListeners && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) -> bool {
            auto* listener = dynamic_cast<EventListenerTouchAllAtOnce*>(l);
            // The registered test is needed although isEligible has run: scene-graph listeners
            // were checked before the first call, and an earlier callback may have removed this
            // one.
            if (listener == nullptr || !listener->isRegistered())
                return false;

            event->setCurrentTarget(listener->getAssociatedNode());

            // There is no claiming in this part: a listener gets the remaining touches in
            // whichever phase the event reports, and stopping the event is what ends the walk
            // early.
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan)
                    listener->onTouchesBegan(mutableTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved)
                    listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded)
                    listener->onTouchesEnded(mutableTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled)
                    listener->onTouchesCancelled(mutableTouches, event);
                break;
            default:
                break;
            }

            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            return false;
        };

        dispatchTouchEventToListeners(allAtOnceListeners, onTouchesEvent);
        if (event->isStopped())
            return;
    }

    updateListeners(event);
}

// ---------------------------------------------------------------------------
// Clean-up after a dispatch

void EventDispatcher::updateListeners(Event* event)
{
    // In a nested dispatch the outer one may still be walking these lists, so the changes wait
    // until it finishes.
    if (_inDispatch > 1)
        return;

    std::vector<EventListener*> toRelease;

    auto onUpdateListeners = [&](const EventListener::ListenerID& listenerID) {
        auto found = _listenerMap.find(listenerID);
        if (found == _listenerMap.end())
            return;
        EventListenerVector* listeners = found->second;

        auto dropUnregistered = [&](std::vector<EventListener*>* list) {
            bool shortened = false;
            if (list == nullptr)
                return shortened;
            for (auto it = list->begin(); it != list->end();) {
                EventListener* l = *it;
                if (!l->isRegistered()) {
                    // The listener may also be queued in _toRemovedListeners, but both entries
                    // stand for one reference. Taking it off the queue prevents a second release
                    // further down.
                    auto pending = std::find(_toRemovedListeners.begin(), _toRemovedListeners.end(), l);
                    if (pending != _toRemovedListeners.end())
                        _toRemovedListeners.erase(pending);
                    it = list->erase(it);
                    toRelease.push_back(l);
                    shortened = true;
                } else {
                    ++it;
                }
            }
            return shortened;
        };

        dropUnregistered(listeners->getSceneGraphPriorityListeners());
        // The list may have lost negative entries, so the boundary is counted again; the
        // scene-graph list has none.
        if (dropUnregistered(listeners->getFixedPriorityListeners()))
            listeners->recountNegatives();

        if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty())
            listeners->clearSceneGraphListeners();
        if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty())
            listeners->clearFixedPriorityListeners();
    };

    if (event->getType() == Event::Type::TOUCH) {
        onUpdateListeners(EventListenerTouchOneByOne::LISTENER_ID);
        onUpdateListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        onUpdateListeners(listenerIDForEvent(event));
    }

    // Goes over the whole map, not just the buckets of this event. The flag is erased while
    // it->first is still valid.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            delete it->second;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_toAddedListeners.empty()) {
        std::vector<EventListener*> additions;
        // The queue is emptied before filing starts. The references taken in addEventListener pass
        // to the lists, so no retain is needed.
        additions.swap(_toAddedListeners);
        for (auto* listener : additions)
            forceAddEventListener(listener);
    }

    // Still queued are, for instance, keyboard listeners removed from a touch callback, because
    // the first step looked at the touch ids alone.
    if (!_toRemovedListeners.empty()) {
        std::vector<EventListener*> removals;
        removals.swap(_toRemovedListeners);
        for (auto* l : removals) {
            auto found = _listenerMap.find(l->getListenerID());
            if (found == _listenerMap.end()) {
                toRelease.push_back(l);
                continue;
            }
            EventListenerVector* listeners = found->second;
            auto* fixed = listeners->getFixedPriorityListeners();
            auto* sceneGraph = listeners->getSceneGraphPriorityListeners();
            bool isFound = false;
            if (sceneGraph) {
                auto it = std::find(sceneGraph->begin(), sceneGraph->end(), l);
                if (it != sceneGraph->end()) {
                    sceneGraph->erase(it);
                    toRelease.push_back(l);
                    isFound = true;
                }
            }
            if (fixed) {
                auto it = std::find(fixed->begin(), fixed->end(), l);
                if (it != fixed->end()) {
                    fixed->erase(it);
                    toRelease.push_back(l);
                    isFound = true;
                    listeners->recountNegatives();
                }
            }
            if (!isFound) {
                toRelease.push_back(l);
            } else {
                // Comes last in the pass, because sceneGraph and fixed dangle once their vectors
                // are freed.
                if (sceneGraph && sceneGraph->empty())
                    listeners->clearSceneGraphListeners();
                if (fixed && fixed->empty())
                    listeners->clearFixedPriorityListeners();
            }
        }
    }

    // The dispatch still counts as running here, so a listener added from a destructor waits for
    // the next clean-up.
    releaseAll(toRelease);
}

} // namespace rook

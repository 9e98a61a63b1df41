// Keeps every registered event listener filed under its listener id and delivers each event,
// synchronously, to the listeners of the event's id in order: negative fixed priorities first,
// then the listeners bound to scene-graph nodes (front-most node first), then the other fixed
// priorities. Orders are recomputed lazily, for the id about to be dispatched and only when
// something marked them stale.
//
// Listeners may be added and removed from inside callbacks: while any dispatch runs, the lists
// being walked never grow or shrink; additions wait in a pending list, removals only mark the
// listener, and the lists are cleaned when the outermost dispatch finishes.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/EventListener.h"
#include "rook/foundation/Ref.h"

namespace rook {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Registration. A listener whose checkAvailable() is false is not registered.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Registers a custom listener at fixed priority 1 and returns it (autoreleased; held by
    // the dispatcher when it was registered) so that the caller can remove it later.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // Removal.
    void removeEventListener(EventListener* listener);
    // Listener types 1 to 5 remove every listener of the matching built-in id; others nothing.
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Removes the listeners of every id except the internal custom ids.
    void removeAllEventListeners();

    // Control.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;
    // Marks the node and its subtree for re-ordering before the next dispatch.
    void setDirtyForNode(Node* node);

    // Dispatch.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

private:
    void setListenersPausedForTarget(Node* target, bool paused, bool recursive);
    // The listeners of one id.
    class EventListenerVector {
    public:
        EventListenerVector();
        ~EventListenerVector();
        size_t size() const;
        bool empty() const;
        void push_back(EventListener* item);
        void clearSceneGraphListeners();
        void clearFixedPriorityListeners();
        void clear();
        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners; }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return _sceneGraphListeners; }
        // How many listeners at the front of the fixed list have a negative priority.
        std::ptrdiff_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(std::ptrdiff_t index) { _gt0Index = index; }
        // Recounts the negative priorities at the front of the fixed list.
        void recountNegatives();

    private:
        std::vector<EventListener*>* _fixedListeners = nullptr;
        std::vector<EventListener*>* _sceneGraphListeners = nullptr;
        std::ptrdiff_t _gt0Index = 0;
    };

    enum DirtyFlag {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
        ALL = FIXED_PRIORITY | SCENE_GRAPH_PRIORITY,
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    bool isPendingAddition(EventListener* listener) const;

    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);

    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void setDirty(const EventListener::ListenerID& listenerID, int flag);
    void updateDirtyFlagForSceneGraph();

    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void visitTarget(Node* node, bool isRootNode);

    // Enabled, not paused and registered.
    static bool isEligible(EventListener* listener);
    // Calls the eligible listeners of a fixed-priority list from index i up to end; true when
    // one of them stopped the event. i is left where the walk ended.
    static bool dispatchToFixedListeners(std::vector<EventListener*>* fixedListeners, std::ptrdiff_t& i,
                                         std::ptrdiff_t end,
                                         const std::function<bool(EventListener*)>& onEvent);
    // Walks a bucket calling onEvent for each eligible listener; a true answer ends the walk.
    void dispatchEventToListeners(EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    // The same, visiting the scene-graph listeners once per camera of the running scene.
    void dispatchTouchEventToListeners(EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    void dispatchTouchEvent(EventTouch* event);

    // Clean-up after a dispatch (only the outermost one does anything).
    void updateListeners(Event* event);
    void releaseListener(EventListener* listener);

    std::unordered_map<EventListener::ListenerID, EventListenerVector*> _listenerMap;
    std::unordered_map<EventListener::ListenerID, int> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::vector<EventListener*>*> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap; // temporary, during a numbering walk
    std::vector<EventListener*> _toAddedListeners;
    std::vector<EventListener*> _toRemovedListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
};

} // namespace rook

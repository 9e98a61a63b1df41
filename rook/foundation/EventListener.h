// The base of every event listener: a callback, the listener id that decides which events
// reach it, and the flags with which the event dispatcher orders, skips and pauses it.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/Ref.h"

namespace rook {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type : int {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    typedef std::string ListenerID;

    // Whether the listener has what it needs to receive events; the dispatcher refuses a
    // listener for which this is false.
    virtual bool checkAvailable() = 0;
    // A new autoreleased listener of the same class with the same callbacks, or null.
    virtual EventListener* clone() = 0;

    bool init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // A disabled listener stays registered but receives nothing. Set by the owner only.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

protected:
    EventListener();
    ~EventListener() override;

    // The shared part of checkAvailable: the generic callback is set.
    bool hasCallback() const { return static_cast<bool>(_onEvent); }

    // Read and written by the event dispatcher only.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    std::function<void(Event*)> _onEvent; // called for every event except touches; may be empty
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0; // 0: ordered by the scene graph; otherwise a fixed priority
    Node* _node = nullptr;  // the node of a scene-graph listener; not retained
    bool _paused = false;
    bool _isEnabled = true;

    friend class EventDispatcher;
};

} // namespace rook

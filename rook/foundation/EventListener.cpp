/*
 * Sets up the state that all listener classes share.
 */
#include "rook/foundation/EventListener.h"

namespace rook {

EventListener::EventListener() = default;

EventListener::~EventListener() = default;

// Always succeeds; fixed priority and node are left as they were.
bool EventListener::init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = t;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = false;
    _isEnabled = true;
    return true;
}

} // namespace rook

// Event listeners whose callbacks go to script handlers registered for the listener.
#pragma once

#include <string>

struct lua_State;

namespace rook {

class EventCustom;
class EventListenerAcceleration;
class EventListenerCustom;

// Accelerometer listeners reporting to the listener's handler of kind EVENT_ACC.
class LuaEventListenerAcceleration {
public:
    // Autoreleased; null when it cannot be made.
    static EventListenerAcceleration* create();
};

// Custom-event listeners reporting to the listener's handler of kind EVENT_CUSTOM.
class LuaEventListenerCustom {
public:
    // Autoreleased; null when it cannot be made.
    static EventListenerCustom* create(const std::string& eventName);
};

} // namespace rook

// The callback of a custom-event listener made by "addCustomEventListener": keeps a script
// function in the registry and calls it with the event.
class LuaCustomEventListener {
public:
    LuaCustomEventListener() = default;
    // Takes the function at `index` (the caller has checked that it is one).
    LuaCustomEventListener(lua_State* L, int index);
    LuaCustomEventListener(const LuaCustomEventListener& other);
    LuaCustomEventListener& operator=(const LuaCustomEventListener& other);
    ~LuaCustomEventListener();

    void operator()(rook::EventCustom* event) const;

private:
    void release();

    lua_State* _state = nullptr;
    int _ref = -2; // no reference
};

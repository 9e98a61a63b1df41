// Event listeners made by scripts: keyboard, touch (one at a time and all at once), mouse,
// custom and accelerometer listeners whose callbacks call script handlers, their clones, and
// custom-event listeners added through the dispatcher with a script function.
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaEventListenerManual.h"

#include <memory>
#include <new>

#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerMouse.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventMouse.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

using rook::ScriptHandlerMgr;
using Kind = rook::ScriptHandlerMgr::HandlerType;

namespace {

// Common path of the listener callbacks. The record and the ObjectScriptData live on the C++
// stack, which is enough because handleEvent uses them before it returns. Nothing may keep their
// addresses after the call. Without an engine the answer is 0.
int listenerDispatch(rook::EventListener* listener, Kind kind, void* record)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (!engine)
        return 0;
    rook::ObjectScriptData data;
    data.object = listener;
    data.value = record;
    return engine->handleEvent(kind, &data);
}

// The callback of `kind` on a listener of the four classes with script handlers.
void listenerSetCallback(rook::EventListenerKeyboard* listener, Kind kind)
{
    // The lambda captures the listener as a plain pointer. It is stored in that same listener, so
    // a counted reference would make the listener keep itself alive.
    auto callback = [listener, kind](rook::EventKeyboard::KeyCode code, rook::Event* event) {
        rook::LuaEventKeyboarData record;
        record.keyCode = static_cast<int>(code);
        record.event = event;
        listenerDispatch(listener, kind, &record);
    };
    // Callers check the kind against ListenerKinds first, so anything other than the pressed kind
    // can only be the released one. The default branches of the other overloads rely on the same
    // rule.
    if (kind == Kind::EVENT_KEYBOARD_PRESSED)
        listener->onKeyPressed = callback;
    else
        listener->onKeyReleased = callback;
}

void listenerSetCallback(rook::EventListenerTouchOneByOne* listener, Kind kind)
{
    auto callback = [listener, kind](rook::Touch* touch, rook::Event* event) {
        rook::LuaEventTouchData record;
        record.touch = touch;
        record.event = event;
        // A nonzero handler result becomes true. A zero result, a missing handler or a missing
        // engine becomes false, so an unhandled touch is reported as not taken.
        return listenerDispatch(listener, kind, &record) != 0;
    };
    switch (kind) {
    case Kind::EVENT_TOUCH_BEGAN:
        listener->onTouchBegan = callback;
        break;
    case Kind::EVENT_TOUCH_MOVED:
        listener->onTouchMoved = callback;
        break;
    case Kind::EVENT_TOUCH_ENDED:
        listener->onTouchEnded = callback;
        break;
    default:
        listener->onTouchCancelled = callback;
        break;
    }
}

void listenerSetCallback(rook::EventListenerTouchAllAtOnce* listener, Kind kind)
{
    auto callback = [listener, kind](const std::vector<rook::Touch*>& touches, rook::Event* event) {
        rook::LuaEventTouchesData record;
        // The record owns a copy of the touch list but not the touches, whose pointers are only
        // borrowed for the length of the call.
        record.touches = touches;
        record.event = event;
        listenerDispatch(listener, kind, &record);
    };
    switch (kind) {
    case Kind::EVENT_TOUCHES_BEGAN:
        listener->onTouchesBegan = callback;
        break;
    case Kind::EVENT_TOUCHES_MOVED:
        listener->onTouchesMoved = callback;
        break;
    case Kind::EVENT_TOUCHES_ENDED:
        listener->onTouchesEnded = callback;
        break;
    default:
        listener->onTouchesCancelled = callback;
        break;
    }
}

void listenerSetCallback(rook::EventListenerMouse* listener, Kind kind)
{
    auto callback = [listener, kind](rook::EventMouse* event) {
        rook::LuaEventMouseData record;
        record.event = event;
        listenerDispatch(listener, kind, &record);
    };
    switch (kind) {
    case Kind::EVENT_MOUSE_DOWN:
        listener->onMouseDown = callback;
        break;
    case Kind::EVENT_MOUSE_UP:
        listener->onMouseUp = callback;
        break;
    case Kind::EVENT_MOUSE_MOVE:
        listener->onMouseMove = callback;
        break;
    default:
        listener->onMouseScroll = callback;
        break;
    }
}

// The kinds that each class takes, first to last.
template <class T>
struct ListenerKinds;
// The ranges must match the HandlerType values that listenerSetCallback names, because script
// numbers are cast straight to that enum. The four ranges, 38-39, 40-43, 44-47 and 48-51, do not
// overlap, so a kind meant for one listener class is refused by the other three.
template <>
struct ListenerKinds<rook::EventListenerKeyboard> {
    static constexpr int first = 38, last = 39;
    static constexpr const char* type = "rk.EventListenerKeyboard";
};
template <>
struct ListenerKinds<rook::EventListenerTouchOneByOne> {
    static constexpr int first = 40, last = 43;
    static constexpr const char* type = "rk.EventListenerTouchOneByOne";
};
template <>
struct ListenerKinds<rook::EventListenerTouchAllAtOnce> {
    static constexpr int first = 44, last = 47;
    static constexpr const char* type = "rk.EventListenerTouchAllAtOnce";
};
template <>
struct ListenerKinds<rook::EventListenerMouse> {
    static constexpr int first = 48, last = 51;
    static constexpr const char* type = "rk.EventListenerMouse";
};

template <class T>
int listenerCreate(lua_State* L, const char* message)
{
    // Slot 1 holds the class the method was called on and is not counted, so a plain create call
    // arrives with 0.
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, 0);
    T* listener = T::create();
    if (!listener)
        return 0;
    luaconv_push_object(L, ListenerKinds<T>::type, listener);
    return 1;
}

template <class T>
int listenerRegister(lua_State* L, const char* message)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, 2);
    // The receiver is slot 1, the script function slot 2 and the kind slot 3, which is why a count
    // of 2 goes with reads up to index 3.
    auto* listener = manual_receiver<T>(L, ListenerKinds<T>::type, message);
    const int kind = luaconv_check_int(L, manual_number(L, 3, 0), message);
    // Checked before the function is stored, so a refused kind leaves no reference behind. Kind 40
    // on a keyboard listener, whose range is 38 to 39, returns quietly with nothing registered.
    if (kind < ListenerKinds<T>::first || kind > ListenerKinds<T>::last)
        return 0;
    // Two things are needed for a callback to reach the script: the handler entry under this
    // listener and kind, and the C++ callback that looks it up when an event comes.
    manual_register_handler(listener, manual_store_function(L, 2), static_cast<Kind>(kind));
    listenerSetCallback(listener, static_cast<Kind>(kind));
    return 0;
}

// Copies the script handler of one kind from source to target, with its own handler id.
template <class T>
void listenerCloneHandler(T* source, T* target, Kind kind)
{
    if (!source || !target)
        return;
    const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(source, kind);
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    // Kinds without a handler are skipped, and their C++ callbacks on the target stay as create
    // left them.
    if (!handler || !engine)
        return;
    // The target needs its own id, so that removing the handlers of one listener does not take the
    // function away from the other. The callback is built anew instead of copied, because the
    // source's lambda captured the source and would look up handlers under it.
    manual_register_handler(target, engine->reallocateScriptHandler(handler), kind);
    listenerSetCallback(target, kind);
}

template <class T>
int listenerClone(lua_State* L, const char* message)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, 0);
    auto* source = manual_receiver<T>(L, ListenerKinds<T>::type, message);
    T* copy = T::create();
    if (!copy)
        return 0;
    // Visits each kind the class can take. For a one-by-one touch listener that is 40 to 43, so a
    // source with only began and ended handlers gives a copy with those two.
    for (int kind = ListenerKinds<T>::first; kind <= ListenerKinds<T>::last; ++kind)
        listenerCloneHandler(source, copy, static_cast<Kind>(kind));
    // The branch is discarded at compile time for the other classes, which therefore need no
    // swallow setting of their own. Without this step a copy would start with the setting of a
    // fresh listener.
    if constexpr (std::is_same_v<T, rook::EventListenerTouchOneByOne>)
        copy->setSwallowTouches(source->isSwallowTouches());
    luaconv_push_object(L, ListenerKinds<T>::type, copy);
    return 1;
}

} // namespace

// ---- Factories -------------------------------------------------------------------------------

namespace rook {

EventListenerAcceleration* LuaEventListenerAcceleration::create()
{
    // Created without a callback, since the lambda has to capture the listener pointer that this
    // call returns. The script function is registered separately by the caller under EVENT_ACC.
    // Until then an event finds no handler and does nothing.
    EventListenerAcceleration* listener = EventListenerAcceleration::create(nullptr);
    if (!listener)
        return nullptr;
    listener->onAccelerationEvent = [listener](Acceleration* acc, Event* event) {
        LuaEventAccelerationData record;
        record.acc = acc;
        record.event = event;
        listenerDispatch(listener, Kind::EVENT_ACC, &record);
    };
    return listener;
}

EventListenerCustom* LuaEventListenerCustom::create(const std::string& eventName)
{
    // The callback needs the listener, which exists only once create returns.
    auto self = std::make_shared<EventListenerCustom*>(nullptr);
    EventListenerCustom* listener = EventListenerCustom::create(eventName, [self](EventCustom* event) {
        // The event itself is the record here. handleEvent hands it to the script as an
        // "rk.EventCustom", with no wrapping struct as for the other kinds.
        if (*self)
            listenerDispatch(*self, Kind::EVENT_CUSTOM, event);
    });
    if (listener)
        *self = listener;
    return listener;
}

} // namespace rook

// ---- Custom-event callbacks of the dispatcher ----------------------------------------------------

LuaCustomEventListener::LuaCustomEventListener(lua_State* L, int index) : _state(L)
{
    // luaL_ref pops the value it stores, so a copy is pushed first and the caller's argument stays
    // in its slot.
    lua_pushvalue(L, index);
    _ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaCustomEventListener::LuaCustomEventListener(const LuaCustomEventListener& other) { *this = other; }

LuaCustomEventListener& LuaCustomEventListener::operator=(const LuaCustomEventListener& other)
{
    // Without this test, self-assignment would release the reference that is about to be copied.
    if (this == &other)
        return *this;
    // Must come before _state is overwritten, because release needs the state the old reference
    // belongs to.
    release();
    _state = other._state;
    if (_state && other._ref != -2 && other._ref != -1) {
        // Fetches the function and stores it again under a new number, leaving the stack level.
        // Each object then holds a reference of its own. If two shared one, the first to go would
        // free the slot and the second could free whatever had been stored there since.
        lua_rawgeti(_state, LUA_REGISTRYINDEX, other._ref);
        _ref = luaL_ref(_state, LUA_REGISTRYINDEX);
    } else {
        _ref = other._ref;
    }
    return *this;
}

LuaCustomEventListener::~LuaCustomEventListener() { release(); }

void LuaCustomEventListener::release()
{
    // The registry goes with the script state: only a state that still runs has one.
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    // The numbers -2 and -1 are Lua's LUA_NOREF and LUA_REFNIL, which hold no registry slot. The
    // state comparison covers an engine that was torn down and created again: a reference made in
    // the old state must not be freed in the new one.
    if (_state && _ref != -2 && _ref != -1 && engine && engine->getLuaStack()->getLuaState() == _state)
        luaL_unref(_state, LUA_REGISTRYINDEX, _ref);
    // Marks the object as empty, so a second release does nothing.
    _ref = -2;
}

void LuaCustomEventListener::operator()(rook::EventCustom* event) const
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    // An event may arrive after the script state has closed or been replaced, when _state no
    // longer points to a running state. It is only compared here, not used, before the return.
    if (!_state || _ref == -2 || !engine || engine->getLuaStack()->getLuaState() != _state)
        return;
    rook::LuaStack* stack = engine->getLuaStack();
    // Lua expects the function below its arguments, so it is fetched before the event is pushed.
    // The 1 passed to executeFunction counts the event alone, and the call's result is not used.
    lua_rawgeti(_state, LUA_REGISTRYINDEX, _ref);
    luaconv_push_object(_state, "rk.EventCustom", event);
    stack->executeFunction(1);
    stack->clean();
}

// ---- Rows ------------------------------------------------------------------------------------

int tolua_rook_EventListenerKeyboard_create(lua_State* L)
{
    return listenerCreate<rook::EventListenerKeyboard>(L, "rk.EventListenerKeyboard:create");
}
int tolua_rook_EventListenerKeyboard_registerScriptHandler(lua_State* L)
{
    return listenerRegister<rook::EventListenerKeyboard>(L, "rk.EventListenerKeyboard:registerScriptHandler");
}
int tolua_rook_EventListenerKeyboard_clone(lua_State* L)
{
    return listenerClone<rook::EventListenerKeyboard>(L, "rk.EventListenerKeyboard:clone");
}
int tolua_rook_EventListenerTouchOneByOne_create(lua_State* L)
{
    return listenerCreate<rook::EventListenerTouchOneByOne>(L, "rk.EventListenerTouchOneByOne:create");
}
int tolua_rook_EventListenerTouchOneByOne_registerScriptHandler(lua_State* L)
{
    return listenerRegister<rook::EventListenerTouchOneByOne>(L, "rk.EventListenerTouchOneByOne:registerScriptHandler");
}
int tolua_rook_EventListenerTouchOneByOne_clone(lua_State* L)
{
    return listenerClone<rook::EventListenerTouchOneByOne>(L, "rk.EventListenerTouchOneByOne:clone");
}
int tolua_rook_EventListenerTouchAllAtOnce_create(lua_State* L)
{
    return listenerCreate<rook::EventListenerTouchAllAtOnce>(L, "rk.EventListenerTouchAllAtOnce:create");
}
int tolua_rook_EventListenerTouchAllAtOnce_registerScriptHandler(lua_State* L)
{
    return listenerRegister<rook::EventListenerTouchAllAtOnce>(L,
                                                                 "rk.EventListenerTouchAllAtOnce:registerScriptHandler");
}
int tolua_rook_EventListenerTouchAllAtOnce_clone(lua_State* L)
{
    return listenerClone<rook::EventListenerTouchAllAtOnce>(L, "rk.EventListenerTouchAllAtOnce:clone");
}
int tolua_rook_EventListenerMouse_create(lua_State* L)
{
    return listenerCreate<rook::EventListenerMouse>(L, "rk.EventListenerMouse:create");
}
int tolua_rook_EventListenerMouse_registerScriptHandler(lua_State* L)
{
    return listenerRegister<rook::EventListenerMouse>(L, "rk.EventListenerMouse:registerScriptHandler");
}
int tolua_rook_EventListenerMouse_clone(lua_State* L)
{
    return listenerClone<rook::EventListenerMouse>(L, "rk.EventListenerMouse:clone");
}

int tolua_rook_EventListenerCustom_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.EventListenerCustom:create", argc, 2);
    // The event name is in slot 2 and the function in slot 3. The function is stored only if the
    // listener was made, so a failed create holds no reference to it.
    rook::EventListenerCustom* listener = rook::LuaEventListenerCustom::create(manual_string(L, 2, ""));
    if (listener)
        manual_register_handler(listener, manual_store_function(L, 3), Kind::EVENT_CUSTOM);
    luaconv_push_object(L, "rk.EventListenerCustom", listener);
    return 1;
}

int tolua_rook_EventListenerAcceleration_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.EventListenerAcceleration:create", argc, 1);
    rook::EventListenerAcceleration* listener = rook::LuaEventListenerAcceleration::create();
    if (listener)
        manual_register_handler(listener, manual_store_function(L, 2), Kind::EVENT_ACC);
    // Returns one value to the script whether or not the listener was made, unlike listenerCreate,
    // which returns none on failure.
    luaconv_push_object(L, "rk.EventListenerAcceleration", listener);
    return 1;
}

int tolua_rook_EventDispatcher_addCustomEventListener(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.EventDispatcher:addCustomEventListener", argc, 2);
    const char* binding = "lua_rook_EventDispatcher_addCustomEventListener";
    std::string name;
    const bool nameRead = luaconv_read_string(L, 2, &name);
    // Raises a Lua error when the third slot is not a function, so a bad function is reported
    // ahead of a bad name, whose result is only looked at afterwards.
    luaL_checktype(L, 3, LUA_TFUNCTION);
    if (!nameRead)
        return luaconv_invalid_arguments(L, binding);
    auto* dispatcher = luaconv_receiver<rook::EventDispatcher>(L, "rk.EventDispatcher", binding);
    // This route bypasses ScriptHandlerMgr: the callable holds the function through its own
    // registry reference. Copies made from this local take references of their own, so its
    // destruction at the end of the row does not cut off the listener.
    LuaCustomEventListener callback(L, 3);
    rook::EventListenerCustom* listener = dispatcher->addCustomEventListener(name, callback);
    luaconv_push_object(L, "rk.EventListenerCustom", listener);
    return 1;
}

/*
 * Turns engine events into calls of Lua handlers and forwards script requests to one LuaStack.
 * Events enter through sendEvent, handleEvent or handleEventWithResults. Their handlers check the
 * record, find a handler id, push the arguments in the order the script function takes them and
 * make the call. The id comes from ScriptHandlerMgr by object and kind, from NotificationCenter by
 * name, or from the record itself for timers and common events. A result of 0 can mean that
 * nothing was called as well as that the handler returned 0. The engine owns its stack, and
 * teardown hides both from callers before the script state closes.
 */
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Event.h"
#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/legacy/NotificationCenter.h"
#include "rook/scene/Node.h"
#include "rook/scene/menu/MenuItem.h"

extern "C" {
#include "lua.h"
}

namespace rook {

namespace {

// Set by getInstance and cleared first thing in the destructor, so a getInstance call after
// teardown builds a new engine with a new script state.
LuaEngine* s_luaEngine = nullptr;

using HandlerType = ScriptHandlerMgr::HandlerType;

// The lookup uses the object's address together with the kind. Callers take an id of 0 to mean
// that no handler is registered.
int engineHandlerFor(void* object, HandlerType kind)
{
    return ScriptHandlerMgr::getInstance()->getScriptHandler(object, kind);
}

// A phase outside the four known ones gives null, and both touch handlers then drop the event
// before pushing anything.
const char* enginePhaseName(int phase)
{
    switch (phase) {
    case kScriptTouchBegan:
        return "began";
    case kScriptTouchMoved:
        return "moved";
    case kScriptTouchEnded:
        return "ended";
    case kScriptTouchCancelled:
        return "cancelled";
    default:
        return nullptr;
    }
}

// Both touch handlers convert through here, so scripts see the same coordinate system whether they
// get one touch or a whole set.
Vec2 engineTouchInGL(Touch* touch) { return Director::getInstance()->convertToGL(touch->getLocationInView()); }

} // namespace

LuaEngine* LuaEngine::getInstance()
{
    if (!s_luaEngine) {
        // The pointer is published before the stack exists. A getInstance call made while the
        // stack initialises therefore gets this engine instead of building a second one, but its
        // getLuaStack() is still null until the assignment below.
        s_luaEngine = new (std::nothrow) LuaEngine();
        if (!s_luaEngine)
            return nullptr;
        // Owned outright rather than autoreleased and retained: an engine made and dropped
        // before the first frame still closes its script state when it goes.
        auto* stack = new (std::nothrow) LuaStack();
        if (stack)
            stack->init();
        s_luaEngine->_stack = stack;
    }
    return s_luaEngine;
}

// Creates nothing, so code that runs during or after teardown, such as a listener's callback or
// destructor, can test for an engine without starting a new one.
LuaEngine* LuaEngine::peekInstance() { return s_luaEngine; }

LuaEngine::~LuaEngine()
{
    // Objects that die while the state closes must not reach this engine any more.
    LuaStack* stack = _stack;
    // From here peekInstance returns null: listenerDispatch answers 0 and
    // LuaCustomEventListener::release leaves the registry alone while the state is closing.
    s_luaEngine = nullptr;
    _stack = nullptr;
    // Gives up the reference that came with the new in getInstance. The local copy is needed
    // because the member is already null by now.
    if (stack)
        stack->release();
}

// ---------------------------------------------------------------------------------------
// Forwarding

void LuaEngine::removeScriptObjectByObject(Ref* object)
{
    // The stack can be null here, because the destructor clears it before releasing it, and a
    // removal may still arrive through an engine pointer the caller kept.
    if (_stack)
        _stack->removeScriptObjectByObject(object);
    // Runs even without a stack. Handlers are found by object address, so an entry left behind
    // could be picked up by a later object that happens to get the same address.
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

void LuaEngine::removeScriptHandler(int handler)
{
    if (_stack)
        _stack->removeScriptHandler(handler);
}

int LuaEngine::reallocateScriptHandler(int handler)
{
    // Leaves the stack as it found it: rows that copy handlers still hold their arguments.
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const int result = _stack->reallocateScriptHandler(handler);
    // With three arguments on the stack, top is 3, and this drops whatever the copy left above
    // them.
    lua_settop(L, top);
    return result;
}

void LuaEngine::addSearchPath(const char* path) { _stack->addSearchPath(path); }
void LuaEngine::addLuaLoader(lua_CFunction func) { _stack->addLuaLoader(func); }
int LuaEngine::reload(const char* moduleName) { return _stack->reload(moduleName); }

int LuaEngine::executeString(const char* code)
{
    // The result is held in a local across the clean. These direct entry points clean the stack
    // themselves, while callAndClean relies on the handler call to restore it.
    const int result = _stack->executeString(code);
    _stack->clean();
    return result;
}

int LuaEngine::executeScriptFile(const char* filename)
{
    const int result = _stack->executeScriptFile(filename);
    _stack->clean();
    return result;
}

int LuaEngine::executeGlobalFunction(const char* functionName)
{
    const int result = _stack->executeGlobalFunction(functionName);
    _stack->clean();
    return result;
}

bool LuaEngine::handleAssert(const char* message)
{
    const bool result = _stack->handleAssert(message);
    _stack->clean();
    return result;
}

bool LuaEngine::parseConfig(ConfigType type, const std::string& text)
{
    lua_State* L = _stack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    // lua_getglobal pushes a value even for an unset name (nil), so the failing path has to pop
    // one slot to leave the stack as it was.
    if (!lua_isfunction(L, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", "__onParseConfig");
        lua_pop(L, 1);
        return false;
    }
    // The function already lies on the stack and the arguments go above it in call order: type,
    // then text. The 2 given to executeFunction must match these two pushes.
    _stack->pushInt(static_cast<int>(type));
    _stack->pushString(text.c_str(), static_cast<int>(text.size()));
    return _stack->executeFunction(2) != 0;
}

int LuaEngine::callAndClean(int handler, int numArgs)
{
    // The handler call takes the arguments off and leaves the stack as it was before them.
    return _stack->executeFunctionByHandler(handler, numArgs);
}

// ---------------------------------------------------------------------------------------
// sendEvent

int LuaEngine::sendEvent(ScriptEvent* event)
{
    if (!event)
        return 0;
    // The data pointer is untyped, and the type field alone decides which record it is cast to. A
    // sender must pair the two correctly, since no handler can detect a mismatch. Unknown types
    // give 0.
    switch (event->type) {
    case kNodeEvent:
        return handleNodeEvent(event->data);
    case kMenuClickedEvent:
        return handleMenuClickedEvent(event->data);
    case kCallFuncEvent:
        return handleCallFuncActionEvent(event->data);
    case kScheduleEvent:
        return handleScheduler(event->data);
    case kTouchEvent:
        return handleTouchEvent(event->data);
    case kTouchesEvent:
        return handleTouchesEvent(event->data);
    case kKeypadEvent:
        return handleKeypadEvent(event->data);
    case kAccelerometerEvent:
        return handleAccelerometerEvent(event->data);
    case kControlEvent:
        return handleControlEvent(event->data);
    case kCommonEvent:
        return handleCommonEvent(event->data);
    case kNotificationEvent:
        return handleNotificationEvent(event->data);
    default:
        return 0;
    }
}

int LuaEngine::handleNodeEvent(void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    if (!basic || !basic->object || !basic->value)
        return 0;
    const int handler = engineHandlerFor(basic->object, HandlerType::NODE);
    if (!handler)
        return 0;
    static const char* const names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"};
    const int code = *static_cast<int*>(basic->value);
    // The code indexes names directly, so the strings must stay in the order of the kNodeOn
    // constants. Code 4, for example, sends "cleanup". Anything outside the range leaves before
    // the array is read.
    if (code < kNodeOnEnter || code > kNodeOnCleanup)
        return 0;
    _stack->pushString(names[code]);
    return callAndClean(handler, 1);
}

int LuaEngine::handleMenuClickedEvent(void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    if (!basic || !basic->object)
        return 0;
    const int handler = engineHandlerFor(basic->object, HandlerType::MENU_CLICKED);
    if (!handler)
        return 0;
    // The void pointer is read back as a Ref* and only then cast down, which is right only if the
    // sender stored a Ref* and the object really is a MenuItem. The script function receives the
    // tag first, then the item.
    auto* item = static_cast<MenuItem*>(static_cast<Ref*>(basic->object));
    _stack->pushInt(item->getTag());
    _stack->pushObject(item, "rk.MenuItem");
    return callAndClean(handler, 2);
}

int LuaEngine::handleCallFuncActionEvent(void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    if (!basic || !basic->object)
        return 0;
    const int handler = engineHandlerFor(basic->object, HandlerType::CALLFUNC);
    if (!handler)
        return 0;
    int numArgs = 0;
    // The value is optional here, unlike for node events. Without it the script function is called
    // with no arguments, and numArgs has to follow what was really pushed.
    if (basic->value) {
        _stack->pushObject(static_cast<Ref*>(basic->value), "rk.Node");
        numArgs = 1;
    }
    return callAndClean(handler, numArgs);
}

int LuaEngine::handleScheduler(void* data)
{
    auto* timer = static_cast<TimerScriptData*>(data);
    if (!timer)
        return 0;
    // The handler id travels in the timer record, so there is no lookup by object and the script
    // function gets only the elapsed time.
    _stack->pushFloat(timer->delta);
    return callAndClean(timer->handler, 1);
}

int LuaEngine::handleTouchEvent(void* data)
{
    auto* touchData = static_cast<TouchScriptData*>(data);
    if (!touchData || !touchData->object || !touchData->touch)
        return 0;
    // Single touches and touch sets share the TOUCHES kind. One script function may thus be called
    // as (phase, x, y) from here or as (phase, table) from handleTouchesEvent.
    const int handler = engineHandlerFor(touchData->object, HandlerType::TOUCHES);
    const char* phase = enginePhaseName(touchData->phase);
    if (!handler || !phase)
        return 0;
    const Vec2 point = engineTouchInGL(touchData->touch);
    _stack->pushString(phase);
    _stack->pushFloat(point.x);
    _stack->pushFloat(point.y);
    return callAndClean(handler, 3);
}

int LuaEngine::handleTouchesEvent(void* data)
{
    auto* touchesData = static_cast<TouchesScriptData*>(data);
    if (!touchesData || !touchesData->object || !touchesData->touches || touchesData->touches->empty())
        return 0;
    const int handler = engineHandlerFor(touchesData->object, HandlerType::TOUCHES);
    const char* phase = enginePhaseName(touchesData->phase);
    if (!handler || !phase)
        return 0;
    lua_State* L = _stack->getLuaState();
    _stack->pushString(phase);
    lua_newtable(L);
    // The table is flat, with three entries per touch: x, y, id. Two touches fill slots 1 to 6,
    // the second one starting at 4, so a script steps through it by three.
    int index = 1;
    for (Touch* touch : *touchesData->touches) {
        const Vec2 point = engineTouchInGL(touch);
        lua_pushnumber(L, point.x);
        // The value just pushed puts the table at -2. lua_rawseti pops the value, which brings the
        // table back to the top for the next entry.
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, point.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, index++);
    }
    return callAndClean(handler, 2);
}

int LuaEngine::handleKeypadEvent(void* data)
{
    auto* keypad = static_cast<KeypadScriptData*>(data);
    if (!keypad || !keypad->object)
        return 0;
    const int handler = engineHandlerFor(keypad->object, HandlerType::KEYPAD);
    if (!handler)
        return 0;
    // Only the back and menu keys have names; other keys are not reported.
    if (keypad->keyCode == 6)
        _stack->pushString("backClicked");
    else if (keypad->keyCode == 18)
        _stack->pushString("menuClicked");
    else
        return 0;
    // Reached only with exactly one string pushed. Other keys have returned before any push, so
    // they leave nothing on the stack.
    return callAndClean(handler, 1);
}

int LuaEngine::handleAccelerometerEvent(void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    if (!basic || !basic->object || !basic->value)
        return 0;
    const int handler = engineHandlerFor(basic->object, HandlerType::ACCELEROMETER);
    if (!handler)
        return 0;
    auto* acc = static_cast<Acceleration*>(basic->value);
    // All four values pass through float here. The EVENT_ACC case of handleEvent passes them to
    // lua_pushnumber without that cast and puts the event in front of them.
    _stack->pushFloat(static_cast<float>(acc->x));
    _stack->pushFloat(static_cast<float>(acc->y));
    _stack->pushFloat(static_cast<float>(acc->z));
    _stack->pushFloat(static_cast<float>(acc->timestamp));
    return callAndClean(handler, 4);
}

int LuaEngine::handleControlEvent(void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    if (!basic || !basic->object || !basic->value)
        return 0;
    // Copied before any handler runs, so a callback that changes the sender's value does not alter
    // which bits are visited.
    const int mask = *static_cast<int*>(basic->value);
    int result = 0;
    // Each set bit selects its own handler kind, counted up from CONTROL_TOUCH_DOWN, so those nine
    // kinds must stay consecutive and in bit order. A mask of 5 visits bits 0 and 2, and both
    // handlers receive the full mask 5 rather than their own bit. The returned value is that of
    // the last handler called, or 0 if there was none.
    for (int bit = 0; bit <= 8; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        const int handler =
            engineHandlerFor(basic->object, static_cast<HandlerType>(static_cast<int>(HandlerType::CONTROL_TOUCH_DOWN) + bit));
        if (!handler)
            continue;
        _stack->pushObject(static_cast<Ref*>(basic->object), "rk.Ref");
        _stack->pushInt(mask);
        result = callAndClean(handler, 2);
    }
    return result;
}

int LuaEngine::handleCommonEvent(void* data)
{
    auto* common = static_cast<CommonScriptData*>(data);
    if (!common || !common->handler)
        return 0;
    // The handler id comes with the record. The source object is a second argument only when there
    // is one, and an empty class name makes it appear to the script as a plain "rk.Ref".
    _stack->pushString(common->eventName);
    int numArgs = 1;
    if (common->eventSource) {
        _stack->pushObject(common->eventSource,
                           common->eventSourceClassName[0] ? common->eventSourceClassName : "rk.Ref");
        numArgs = 2;
    }
    return callAndClean(common->handler, numArgs);
}

// The handler of the first observer of the name, called with the name; nothing without one.
int LuaEngine::handleNotificationEvent(void* data)
{
    const char* name = static_cast<const char*>(data);
    if (!name)
        return 0;
    const LuaHandlerId handler = NotificationCenter::getInstance()->findHandlerByName(name);
    if (!handler)
        return 0;
    _stack->pushString(name);
    return callAndClean(handler, 1);
}

// ---------------------------------------------------------------------------------------
// handleEvent

int LuaEngine::handleArmatureWrapper(int handler, void* value)
{
    // The wrapper's eventType decides how its untyped payload is cast, so the two must be set
    // together. The handlers' own results are dropped, and this returns 0 in every case.
    auto* wrapper = static_cast<LuaArmatureWrapperEventData*>(value);
    if (!wrapper->eventData)
        return 0;
    switch (wrapper->eventType) {
    case LuaArmatureWrapperEventData::MOVEMENT_EVENT: {
        auto* movement = static_cast<LuaArmatureMovementEventData*>(wrapper->eventData);
        _stack->pushObject(movement->objTarget, "rks.Armature");
        _stack->pushInt(movement->movementType);
        _stack->pushString(movement->movementID.c_str());
        _stack->executeFunctionByHandler(handler, 3);
        break;
    }
    case LuaArmatureWrapperEventData::FRAME_EVENT: {
        auto* frame = static_cast<LuaArmatureFrameEventData*>(wrapper->eventData);
        _stack->pushObject(frame->objTarget, "rks.Bone");
        // Argument order for the script: bone, event name, original frame index, current frame
        // index.
        _stack->pushString(frame->frameEventName.c_str());
        _stack->pushInt(frame->originFrameIndex);
        _stack->pushInt(frame->currentFrameIndex);
        _stack->executeFunctionByHandler(handler, 4);
        break;
    }
    case LuaArmatureWrapperEventData::FILE_ASYNC:
        _stack->pushFloat(*static_cast<float*>(wrapper->eventData));
        _stack->executeFunctionByHandler(handler, 1);
        break;
    default:
        break;
    }
    return 0;
}

int LuaEngine::handleEvent(ScriptHandlerMgr::HandlerType kind, void* data)
{
    auto* basic = static_cast<ObjectScriptData*>(data);
    // The value must be non-null for every kind, even those that pass nothing from it to the
    // script. A caller with no payload still has to supply some address, or the handler is not
    // called.
    if (!basic || !basic->object || !basic->value)
        return 0;
    const int handler = engineHandlerFor(basic->object, kind);
    if (!handler)
        return 0;
    lua_State* L = _stack->getLuaState();
    auto* object = static_cast<Ref*>(basic->object);
    // The kinds tested by number come before the switch, which names the others. If the values of
    // HandlerType change, these numbers and the 27 to 29 in handleEventWithResults must change
    // with them.
    const int k = static_cast<int>(kind);

    if (k == 21 || k == 22) {
        _stack->pushObject(object, "rk.TableView");
        return _stack->executeFunctionByHandler(handler, 1);
    }
    if (k >= 23 && k <= 26) {
        // The value is the address of a cell pointer, not the cell itself. That lets a null cell
        // get past the check above and be dropped here, before anything is pushed.
        auto* cell = *static_cast<Ref**>(basic->value);
        if (!cell)
            return 0;
        _stack->pushObject(object, "rk.TableView");
        _stack->pushObject(cell, "rk.TableViewCell");
        return _stack->executeFunctionByHandler(handler, 2);
    }
    if (k == 31 || k == 33) {
        _stack->pushInt(*static_cast<int*>(basic->value));
        return _stack->executeFunctionByHandler(handler, 1);
    }
    if (k == 32)
        return _stack->executeFunctionByHandler(handler, 0);
    if (k == 35)
        return handleArmatureWrapper(handler, basic->value);

    switch (kind) {
    case HandlerType::EVENT_ACC: {
        auto* accData = static_cast<LuaEventAccelerationData*>(basic->value);
        if (!accData->acc)
            return 0;
        // The event goes first, then x, y, z and the timestamp, which makes the five arguments
        // counted below.
        _stack->pushObject(accData->event, "rk.Event");
        lua_pushnumber(L, accData->acc->x);
        lua_pushnumber(L, accData->acc->y);
        lua_pushnumber(L, accData->acc->z);
        lua_pushnumber(L, accData->acc->timestamp);
        return callAndClean(handler, 5);
    }
    case HandlerType::EVENT_CUSTOM:
        _stack->pushObject(static_cast<Ref*>(basic->value), "rk.EventCustom");
        return callAndClean(handler, 1);
    case HandlerType::EVENT_KEYBOARD_PRESSED:
    case HandlerType::EVENT_KEYBOARD_RELEASED: {
        auto* keyData = static_cast<LuaEventKeyboarData*>(basic->value);
        _stack->pushInt(keyData->keyCode);
        _stack->pushObject(keyData->event, "rk.Event");
        return callAndClean(handler, 2);
    }
    case HandlerType::EVENT_TOUCH_BEGAN:
    case HandlerType::EVENT_TOUCH_MOVED:
    case HandlerType::EVENT_TOUCH_ENDED:
    case HandlerType::EVENT_TOUCH_CANCELLED: {
        auto* touchData = static_cast<LuaEventTouchData*>(basic->value);
        if (!touchData->touch || !touchData->event)
            return 0;
        _stack->pushObject(touchData->touch, "rk.Touch");
        _stack->pushObject(touchData->event, "rk.Event");
        return callAndClean(handler, 2);
    }
    case HandlerType::EVENT_TOUCHES_BEGAN:
    case HandlerType::EVENT_TOUCHES_MOVED:
    case HandlerType::EVENT_TOUCHES_ENDED:
    case HandlerType::EVENT_TOUCHES_CANCELLED: {
        auto* touchesData = static_cast<LuaEventTouchesData*>(basic->value);
        if (!touchesData->event || touchesData->touches.empty())
            return 0;
        // Scripts get an array of touch objects numbered from 1, not the flat x, y, id numbers
        // that handleTouchesEvent builds. The table is the first argument and the event the
        // second.
        lua_newtable(L);
        int index = 1;
        for (Touch* touch : touchesData->touches) {
            _stack->pushObject(touch, "rk.Touch");
            lua_rawseti(L, -2, index++);
        }
        _stack->pushObject(touchesData->event, "rk.Event");
        return callAndClean(handler, 2);
    }
    case HandlerType::EVENT_MOUSE_DOWN:
    case HandlerType::EVENT_MOUSE_UP:
    case HandlerType::EVENT_MOUSE_MOVE:
    case HandlerType::EVENT_MOUSE_SCROLL: {
        auto* mouseData = static_cast<LuaEventMouseData*>(basic->value);
        if (!mouseData->event)
            return 0;
        _stack->pushObject(mouseData->event, "rk.Event");
        return callAndClean(handler, 1);
    }
    default:
        return 0;
    }
}

int LuaEngine::handleEventWithResults(ScriptHandlerMgr::HandlerType kind, void* data, int numResults,
                                      const std::function<void(lua_State*, int)>& reader)
{
    const int k = static_cast<int>(kind);
    auto* basic = static_cast<ObjectScriptData*>(data);
    // A request for no results is refused along with the wrong kinds, since the reader would have
    // nothing to take.
    if (k < 27 || k > 29 || !basic || !basic->object || !basic->value || numResults < 1)
        return 0;
    const int handler = engineHandlerFor(basic->object, kind);
    if (!handler)
        return 0;
    _stack->pushObject(static_cast<Ref*>(basic->object), "rk.TableView");
    int numArgs = 1;
    // Kinds 27 and 28 ask about one row, so an index follows the table view. The value is the
    // address of a pointer to that index, and a null pointer counts as row 0. An index of 4 makes
    // the call (table view, 4), while kind 29 passes the table view alone.
    if (k == 27 || k == 28) {
        auto* index = *static_cast<long long**>(basic->value);
        lua_pushnumber(_stack->getLuaState(), static_cast<lua_Number>(index ? *index : 0));
        numArgs = 2;
    }
    return _stack->executeFunction(handler, numArgs, numResults, reader);
}

} // namespace rook

// Script input of layers: touch, keypad and accelerometer handlers, and the settings that
// decide which listeners a layer keeps with the event dispatcher. The settings live in a
// dictionary held as the layer's user object; its listeners report to the script engine as
// script events.
#include <new>

#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/legacy/Bool.h"
#include "rook/foundation/legacy/Dictionary.h"
#include "rook/foundation/legacy/Integer.h"
#include "rook/platform-ios/Device.h"
#include "rook/scene/Layer.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace rook {

// The settings dictionary of a layer's script input. When it goes (with its layer, or when a
// script replaces the layer's user object) it takes its listeners out of the dispatcher: a
// listener of fixed priority is not tied to the layer there and would otherwise go on
// reporting for a layer that no longer exists.
class LuaLayerInputSettings : public __Dictionary {
public:
    // The constructor is private, so settings are made here. The result is autoreleased and lives
    // on because the layer takes it as its user object; null means that the allocation failed.
    static LuaLayerInputSettings* create()
    {
        auto* settings = new (std::nothrow) LuaLayerInputSettings();
        if (settings)
            settings->autorelease();
        return settings;
    }

    // The dictionary's entries can still be read here, since the base class is destroyed only
    // after this body has run.
    ~LuaLayerInputSettings() override
    {
        // Without a dispatcher no listener was registered through these settings, so there is
        // nothing to take out.
        if (!_dispatcher)
            return;
        // These keys must match the ones under which the listeners are stored below. A new kind of
        // listener needs its key here too, or it stays in the dispatcher after the settings are
        // gone. Keys that were never set give null and are skipped.
        for (const char* key : {"touchListenerAllAtOnce", "touchListenerOneByOne", "keyboardListener", "accListener"})
            if (auto* listener = dynamic_cast<EventListener*>(objectForStringKey(key)))
                _dispatcher->removeEventListener(listener);
        // Comes after the removals, because this may be the last reference to the dispatcher.
        _dispatcher->release();
    }

    // The dispatcher that the listeners were given to (kept for the removal above).
    void useDispatcher(EventDispatcher* dispatcher)
    {
        // Registering again with the same dispatcher must not add a reference, as the destructor
        // gives back just one.
        if (!dispatcher || dispatcher == _dispatcher)
            return;
        dispatcher->retain();
        if (_dispatcher)
            _dispatcher->release();
        _dispatcher = dispatcher;
    }

private:
    LuaLayerInputSettings() = default;
    // Null until the first listener is registered; from then on it is a retained reference.
    EventDispatcher* _dispatcher = nullptr;
};

} // namespace rook

using rook::Layer;
using rook::LuaLayerInputSettings;
using rook::ScriptHandlerMgr;

namespace {

// The layer's settings, or null when it has none (another user object is not taken for one).
LuaLayerInputSettings* layerSettings(Layer* layer)
{
    return layer ? dynamic_cast<LuaLayerInputSettings*>(layer->getUserObject()) : nullptr;
}

LuaLayerInputSettings* layerSettingsForChange(Layer* layer)
{
    // A user object of another type counts as no settings and is replaced below, so a script
    // cannot keep its own user object on a layer whose input it configures here.
    LuaLayerInputSettings* settings = layerSettings(layer);
    if (!settings && layer) {
        settings = LuaLayerInputSettings::create();
        layer->setUserObject(settings);
    }
    return settings;
}

// A missing key and a value of another type both read as false, so new settings have everything
// switched off.
bool layerBool(LuaLayerInputSettings* settings, const char* key)
{
    auto* value = dynamic_cast<rook::__Bool*>(settings->objectForStringKey(key));
    return value && value->getValue();
}

// A missing key reads as 0. For new settings this means touch mode 0 (all touches at once) and
// priority 0 (by place in the scene).
int layerInt(LuaLayerInputSettings* settings, const char* key)
{
    auto* value = dynamic_cast<rook::__Integer*>(settings->objectForStringKey(key));
    return value ? value->getValue() : 0;
}

// The dictionary holds objects, so the value is wrapped in one; setting a key again replaces the
// earlier object.
void layerSetBool(LuaLayerInputSettings* settings, const char* key, bool value)
{
    settings->setObjectForStringKey(rook::__Bool::create(value), key);
}

void layerSetInt(LuaLayerInputSettings* settings, const char* key, int value)
{
    settings->setObjectForStringKey(rook::__Integer::create(value), key);
}

// The layer's own handler, which may remove the layer (kept to the end of the frame then).
int layerSend(Layer* layer, int type, void* data)
{
    // The event and the data it points to live on the stack of the callers, so they are good only
    // while this call runs.
    rook::ScriptEvent event(type, data);
    return rook::ScriptEngineManager::sendScriptEventFor(layer, &event);
}

// Sends a single touch and gives back the script's answer, which matters for the began phase; the
// other phases drop it.
int layerSendTouch(int phase, Layer* layer, rook::Touch* touch, rook::Event* event)
{
    rook::TouchScriptData data;
    data.phase = phase;
    data.object = layer;
    data.touch = touch;
    data.event = event;
    return layerSend(layer, rook::kTouchEvent, &data);
}

void layerSendTouches(int phase, Layer* layer, const std::vector<rook::Touch*>& touches, rook::Event* event)
{
    rook::TouchesScriptData data;
    data.phase = phase;
    data.object = layer;
    // Only the address of the dispatcher's list is passed on, so it must not be used after the
    // event.
    data.touches = &touches;
    data.event = event;
    layerSend(layer, rook::kTouchesEvent, &data);
}

void layerRegisterListener(Layer* layer, LuaLayerInputSettings* settings, rook::EventListener* listener, int priority)
{
    rook::EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!dispatcher)
        return;
    // Recorded before the listener is added, so the settings can always find the dispatcher from
    // which they have to remove it.
    settings->useDispatcher(dispatcher);
    // A priority of 0 ties the listener to the layer's place in the scene; another value, say -1,
    // registers it at that fixed priority, independent of the layer.
    if (priority != 0)
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    else
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
}

// Takes the listener out of the dispatcher but leaves its entry in the settings; the entry is
// replaced when a new listener is stored under the key. Missing settings, dispatcher or entry make
// this a no-op.
void layerRemoveListener(Layer* layer, LuaLayerInputSettings* settings, const char* key)
{
    rook::EventDispatcher* dispatcher = layer ? layer->getEventDispatcher() : nullptr;
    if (!settings || !dispatcher)
        return;
    if (auto* listener = dynamic_cast<rook::EventListener*>(settings->objectForStringKey(key)))
        dispatcher->removeEventListener(listener);
}

// Stores the flag, clears away the earlier touch listener and, when enabling, builds a new one
// from the stored mode, priority and swallow setting. Since the old one goes first, enabling twice
// does not deliver touches twice.
void setTouchEnabledForLayer(Layer* layer, bool enabled)
{
    if (!layer)
        return;
    LuaLayerInputSettings* settings = layerSettingsForChange(layer);
    layerSetBool(settings, "touchEnabled", enabled);
    rook::EventDispatcher* dispatcher = layer->getEventDispatcher();
    auto* allAtOnce = settings->objectForStringKey("touchListenerAllAtOnce");
    auto* oneByOne = settings->objectForStringKey("touchListenerOneByOne");
    if (dispatcher && (allAtOnce || oneByOne)) {
        // The removal from the dispatcher has to come before the keys are dropped: the dictionary
        // may hold the last reference, and both pointers would then be dangling.
        if (auto* listener = dynamic_cast<rook::EventListener*>(allAtOnce))
            dispatcher->removeEventListener(listener);
        if (auto* listener = dynamic_cast<rook::EventListener*>(oneByOne))
            dispatcher->removeEventListener(listener);
        settings->removeObjectForStringKey("touchListenerAllAtOnce");
        settings->removeObjectForStringKey("touchListenerOneByOne");
    }
    if (!enabled)
        return;
    // Priority, mode and swallowing are read only at this point. Changing them later has no effect
    // on a live listener until layerRefreshTouch() builds it anew.
    const int priority = layerInt(settings, "priority");
    // Any mode but 0 means one touch at a time.
    if (layerInt(settings, "touchMode") != 0) {
        auto* listener = rook::EventListenerTouchOneByOne::create();
        // Swallowing applies to this kind of listener alone; the branch for all touches at once
        // does not read the setting.
        listener->setSwallowTouches(layerBool(settings, "swallowTouches"));
        // The script's result decides: 0 turns the touch down, any other number accepts it. The
        // layer is captured as a plain pointer, which is why the settings remove the listeners
        // when they go.
        listener->onTouchBegan = [layer](rook::Touch* touch, rook::Event* event) {
            return layerSendTouch(rook::kScriptTouchBegan, layer, touch, event) != 0;
        };
        listener->onTouchMoved = [layer](rook::Touch* touch, rook::Event* event) {
            layerSendTouch(rook::kScriptTouchMoved, layer, touch, event);
        };
        listener->onTouchEnded = [layer](rook::Touch* touch, rook::Event* event) {
            layerSendTouch(rook::kScriptTouchEnded, layer, touch, event);
        };
        listener->onTouchCancelled = [layer](rook::Touch* touch, rook::Event* event) {
            layerSendTouch(rook::kScriptTouchCancelled, layer, touch, event);
        };
        layerRegisterListener(layer, settings, listener, priority);
        settings->setObjectForStringKey(listener, "touchListenerOneByOne");
    } else {
        // These handlers take the whole list of touches and return nothing, so the script's answer
        // is not used in this mode.
        auto* listener = rook::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [layer](const std::vector<rook::Touch*>& touches, rook::Event* event) {
            layerSendTouches(rook::kScriptTouchBegan, layer, touches, event);
        };
        listener->onTouchesMoved = [layer](const std::vector<rook::Touch*>& touches, rook::Event* event) {
            layerSendTouches(rook::kScriptTouchMoved, layer, touches, event);
        };
        listener->onTouchesEnded = [layer](const std::vector<rook::Touch*>& touches, rook::Event* event) {
            layerSendTouches(rook::kScriptTouchEnded, layer, touches, event);
        };
        listener->onTouchesCancelled = [layer](const std::vector<rook::Touch*>& touches, rook::Event* event) {
            layerSendTouches(rook::kScriptTouchCancelled, layer, touches, event);
        };
        layerRegisterListener(layer, settings, listener, priority);
        settings->setObjectForStringKey(listener, "touchListenerAllAtOnce");
    }
}

// Re-creates the touch listener from the settings when touch input is on.
void layerRefreshTouch(Layer* layer, LuaLayerInputSettings* settings)
{
    // With touch input off nothing has to be done: the changed values are picked up the next time
    // it is enabled. The flag is false between the two calls and true again at the end.
    if (layerBool(settings, "touchEnabled")) {
        setTouchEnabledForLayer(layer, false);
        setTouchEnabledForLayer(layer, true);
    }
}

// Argument 1 as a live layer (or derived), else "invalid 'cobj' in function
// 'lua_rook_Layer_<row>'" for the row of that message name ("rk.Layer:<row>").
Layer* layerSelf(lua_State* L, const char* message) { return manual_receiver<Layer>(L, "rk.Layer", message); }

int layerCheckCount(lua_State* L, const char* message, int expected)
{
    // The receiver is not counted: with one expected argument, its value is at stack index 2.
    const int argc = manual_argc(L);
    if (argc != expected)
        manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, expected);
    return argc;
}

// The reading rows: nothing at all for a layer without settings.
int layerReadBool(lua_State* L, const char* message, const char* key)
{
    layerCheckCount(L, message, 0);
    LuaLayerInputSettings* settings = layerSettings(layerSelf(L, message));
    if (!settings)
        return 0;
    // A layer that has settings but never had this key set gives false, while a layer without
    // settings gives no value.
    lua_pushboolean(L, layerBool(settings, key));
    return 1;
}

// Only stores the handler. The listener that feeds it comes from the matching enabling function,
// so scripts may call the two in either order.
int layerRegisterKind(lua_State* L, const char* message, ScriptHandlerMgr::HandlerType kind)
{
    layerCheckCount(L, message, 1);
    Layer* layer = layerSelf(L, message);
    manual_register_handler(layer, manual_store_function(L, 2), kind);
    return 0;
}

// The key and the handler type have to belong to the same kind of input, as one picks the listener
// and the other the handler. The enabled flag in the settings is left as it was.
int layerUnregisterKind(lua_State* L, const char* message, const char* key, ScriptHandlerMgr::HandlerType kind)
{
    layerCheckCount(L, message, 0);
    auto* layer = layerSelf(L, message);
    layerRemoveListener(layer, layerSettings(layer), key);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, kind);
    return 0;
}

} // namespace

// Takes the handler and up to three optional settings: several touches at once, the priority and
// swallowing. It does not switch touch input on; a layer that already has it on gets its listener
// rebuilt when a setting changes.
int tolua_rook_Layer_registerScriptTouchHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 4)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Layer:registerScriptTouchHandler", argc, 1);
    auto* layer = layerSelf(L, "rk.Layer:registerScriptTouchHandler");
    const int handler = manual_store_function(L, 2);
    // Argument n sits at stack index n + 1, so a call with three arguments reads indices 2, 3 and
    // 4 and leaves swallowing at its default, true.
    const bool multi = argc >= 2 ? manual_truth(L, 3, false) : false;
    const int priority =
        argc >= 3 ? luaconv_check_int(L, manual_number(L, 4, 0), "rk.Layer:registerScriptTouchHandler: the priority") : 0;
    const bool swallow = argc == 4 ? manual_truth(L, 5, true) : true;
    // The flag and the mode run in opposite directions: several touches is mode 0, single touches
    // mode 1. Leaving the flag out therefore chooses mode 1, although a mode that was never set
    // reads as 0.
    const int mode = multi ? 0 : 1;
    if (LuaLayerInputSettings* settings = layerSettingsForChange(layer)) {
        // Each setting is compared first, so registering again with the same values does not
        // rebuild the listener. On new settings, a call with just the handler changes the mode
        // from 0 to 1 and swallowing from false to true, but leaves the priority at 0.
        if (layerInt(settings, "touchMode") != mode) {
            layerSetInt(settings, "touchMode", mode);
            layerRefreshTouch(layer, settings);
        }
        if (layerInt(settings, "priority") != priority) {
            layerSetInt(settings, "priority", priority);
            layerRefreshTouch(layer, settings);
        }
        if (layerBool(settings, "swallowTouches") != swallow) {
            layerSetBool(settings, "swallowTouches", swallow);
            layerRefreshTouch(layer, settings);
        }
    }
    // The same handler type serves both modes; which events reach the handler depends on the
    // listener.
    manual_register_handler(layer, handler, ScriptHandlerMgr::HandlerType::TOUCHES);
    return 0;
}

int tolua_rook_Layer_unregisterScriptTouchHandler(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:unregisterScriptTouchHandler", 0);
    auto* layer = layerSelf(L, "rk.Layer:unregisterScriptTouchHandler");
    LuaLayerInputSettings* settings = layerSettings(layer);
    // The listener may be stored under either key, depending on the mode it was built with, so
    // both are tried; a key without an entry is ignored.
    layerRemoveListener(layer, settings, "touchListenerAllAtOnce");
    layerRemoveListener(layer, settings, "touchListenerOneByOne");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, ScriptHandlerMgr::HandlerType::TOUCHES);
    return 0;
}

int tolua_rook_Layer_registerScriptKeypadHandler(lua_State* L)
{
    return layerRegisterKind(L, "rk.Layer:registerScriptKeypadHandler", ScriptHandlerMgr::HandlerType::KEYPAD);
}

int tolua_rook_Layer_unregisterScriptKeypadHandler(lua_State* L)
{
    // The key is the one under which setKeyboardEnabled stores its listener.
    return layerUnregisterKind(L, "rk.Layer:unregisterScriptKeypadHandler", "keyboardListener",
                               ScriptHandlerMgr::HandlerType::KEYPAD);
}

int tolua_rook_Layer_registerScriptAccelerateHandler(lua_State* L)
{
    return layerRegisterKind(L, "rk.Layer:registerScriptAccelerateHandler",
                             ScriptHandlerMgr::HandlerType::ACCELEROMETER);
}

int tolua_rook_Layer_unregisterScriptAccelerateHandler(lua_State* L)
{
    // Uses the key that setAccelerometerEnabled stores its listener under.
    return layerUnregisterKind(L, "rk.Layer:unregisterScriptAccelerateHandler", "accListener",
                               ScriptHandlerMgr::HandlerType::ACCELEROMETER);
}

int tolua_rook_Layer_setTouchEnabled(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setTouchEnabled", 1);
    setTouchEnabledForLayer(layerSelf(L, "rk.Layer:setTouchEnabled"), manual_truth(L, 2, false));
    return 0;
}

int tolua_rook_Layer_isTouchEnabled(lua_State* L)
{
    return layerReadBool(L, "rk.Layer:isTouchEnabled", "touchEnabled");
}

// Keeps the number as given. As any value but 0 means single touches, going from 1 to 2 rebuilds
// the listener but gives the same kind again.
int tolua_rook_Layer_setTouchMode(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setTouchMode", 1);
    auto* layer = layerSelf(L, "rk.Layer:setTouchMode");
    const int mode = luaconv_check_int(L, manual_number(L, 2, 0), "rk.Layer:setTouchMode: the mode");
    LuaLayerInputSettings* settings = layerSettingsForChange(layer);
    // An unchanged mode returns early, which spares the live listener from being replaced.
    if (!settings || layerInt(settings, "touchMode") == mode)
        return 0;
    layerSetInt(settings, "touchMode", mode);
    layerRefreshTouch(layer, settings);
    return 0;
}

int tolua_rook_Layer_getTouchMode(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:getTouchMode", 0);
    LuaLayerInputSettings* settings = layerSettings(layerSelf(L, "rk.Layer:getTouchMode"));
    if (!settings)
        return 0;
    // This is the stored number itself, so a mode set to 2 reads back as 2.
    lua_pushinteger(L, layerInt(settings, "touchMode"));
    return 1;
}

// In mode 0 the value is stored but has no effect until the mode changes, since only the listener
// for single touches reads it.
int tolua_rook_Layer_setSwallowsTouches(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setSwallowsTouches", 1);
    auto* layer = layerSelf(L, "rk.Layer:setSwallowsTouches");
    const bool swallow = manual_truth(L, 2, false);
    LuaLayerInputSettings* settings = layerSettingsForChange(layer);
    // A value never set counts as false, so passing false on new settings changes nothing.
    if (!settings || layerBool(settings, "swallowTouches") == swallow)
        return 0;
    layerSetBool(settings, "swallowTouches", swallow);
    layerRefreshTouch(layer, settings);
    return 0;
}

int tolua_rook_Layer_isSwallowsTouches(lua_State* L)
{
    return layerReadBool(L, "rk.Layer:isSwallowsTouches", "swallowTouches");
}

int tolua_rook_Layer_setKeyboardEnabled(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setKeyboardEnabled", 1);
    auto* layer = layerSelf(L, "rk.Layer:setKeyboardEnabled");
    const bool enabled = manual_truth(L, 2, false);
    LuaLayerInputSettings* settings = layerSettingsForChange(layer);
    if (!settings)
        return 0;
    layerSetBool(settings, "keyboardEnabled", enabled);
    // Done for enabling too, so that a second call replaces the listener and a key is not reported
    // twice.
    layerRemoveListener(layer, settings, "keyboardListener");
    if (enabled) {
        auto* listener = rook::EventListenerKeyboard::create();
        // Left empty on purpose of the flow here: presses are taken without telling the script,
        // which hears of a key on its release.
        listener->onKeyPressed = [](rook::EventKeyboard::KeyCode, rook::Event*) {};
        listener->onKeyReleased = [layer](rook::EventKeyboard::KeyCode code, rook::Event*) {
            rook::KeypadScriptData data;
            data.keyCode = static_cast<int>(code);
            data.object = layer;
            layerSend(layer, rook::kKeypadEvent, &data);
        };
        // Priority 0 ties the listener to the layer's place in the scene; the priority stored for
        // touches is not used for keys.
        layerRegisterListener(layer, settings, listener, 0);
        settings->setObjectForStringKey(listener, "keyboardListener");
    }
    return 0;
}

int tolua_rook_Layer_isKeyboardEnabled(lua_State* L)
{
    return layerReadBool(L, "rk.Layer:isKeyboardEnabled", "keyboardEnabled");
}

// Keeps the layer's flag, its listener and the device's sensor in step: the old listener goes
// first, then the sensor is switched, then a new listener is added if wanted.
int tolua_rook_Layer_setAccelerometerEnabled(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setAccelerometerEnabled", 1);
    auto* layer = layerSelf(L, "rk.Layer:setAccelerometerEnabled");
    const bool enabled = manual_truth(L, 2, false);
    LuaLayerInputSettings* settings = layerSettingsForChange(layer);
    if (!settings)
        return 0;
    layerSetBool(settings, "accelerometerEnabled", enabled);
    layerRemoveListener(layer, settings, "accListener");
    // A static call that names no layer: the switch is shared between layers, while the flag above
    // belongs to one.
    rook::Device::setAccelerometerEnabled(enabled);
    if (enabled) {
        auto* listener = rook::EventListenerAcceleration::create([layer](rook::Acceleration* acc, rook::Event*) {
            rook::ObjectScriptData data;
            data.object = layer;
            // The reading is passed as a pointer that belongs to the event, so it must not be kept
            // after the handler returns.
            data.value = acc;
            layerSend(layer, rook::kAccelerometerEvent, &data);
        });
        layerRegisterListener(layer, settings, listener, 0);
        settings->setObjectForStringKey(listener, "accListener");
    }
    return 0;
}

int tolua_rook_Layer_isAccelerometerEnabled(lua_State* L)
{
    return layerReadBool(L, "rk.Layer:isAccelerometerEnabled", "accelerometerEnabled");
}

int tolua_rook_Layer_setAccelerometerInterval(lua_State* L)
{
    layerCheckCount(L, "rk.Layer:setAccelerometerInterval", 1);
    // The interval is set on the device, so the receiver is not even looked up and no settings are
    // created for the layer.
    rook::Device::setAccelerometerInterval(static_cast<float>(manual_number(L, 2, 0)));
    return 0;
}

/*
 * Turns input switches on a node into registered event listeners and passes the events on to
 * scripts. Each enabling setter builds a listener whose callbacks capture this layer and call its
 * virtual handlers, then addListener stores it in a slot and registers it with the dispatcher. The
 * default handlers pack their arguments into a script data struct and hand it to sendToScript. The
 * touch listener's kind and swallow flag are set when it is built, so changing either while touch
 * is on means building a new one.
 */
#include "rook/scene/Layer.h"

#include <cstdio>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/Device.h"

namespace rook {

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The node's destructor removes every listener attached to this layer; the layer lets go of
// those it holds.
Layer::~Layer()
{
    RK_SAFE_RELEASE(_touchListener);
    RK_SAFE_RELEASE(_keyboardListener);
    RK_SAFE_RELEASE(_accelerationListener);
}

Layer* Layer::create()
{
    // The layer joins the autorelease pool only after init succeeds; a failed one was never handed
    // out and is deleted directly.
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    // This call is virtual. In a LayerColor it lands in that class's override and moves the quad's
    // corners too, even while init is still running.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<Layer | Tag = %d>", _tag);
    return buf;
}

void Layer::removeListener(EventListener*& listener)
{
    // The slot's own reference keeps the listener alive during the removal, so it is given up
    // last. An empty slot is fine, and without a dispatcher only the reference is dropped.
    if (listener && _eventDispatcher)
        _eventDispatcher->removeEventListener(listener);
    RK_SAFE_RELEASE_NULL(listener);
}

void Layer::addListener(EventListener*& slot, EventListener* listener)
{
    // The old listener leaves before the new one is stored; overwriting the slot would lose the
    // reference and leave the old callbacks registered. The new listener must not be the one
    // already in the slot, whose reference is given up here.
    removeListener(slot);
    if (!listener || !_eventDispatcher)
        return;
    listener->retain();
    slot = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setTouchEnabled(bool enabled)
{
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        removeListener(_touchListener);
        return;
    }
    // Without a dispatcher the flag stays set but no listener exists.
    if (_touchListener || !_eventDispatcher)
        return;
    if (_touchMode == ONE_BY_ONE) {
        addListener(_touchListener, createSingleTouchListener(_swallowsTouches));
    } else {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        addListener(_touchListener, listener);
    }
}

// The four callbacks capture a raw this, so the listener must not fire after the layer is gone.
// Only the began callback returns a value: the handler's answer goes back to the dispatcher.
EventListener* Layer::createSingleTouchListener(bool swallowsTouches)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowsTouches);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return listener;
}

void Layer::setTouchMode(int mode)
{
    if (_touchMode == mode)
        return;
    _touchMode = mode;
    if (_touchEnabled) {
        // setTouchEnabled returns early when the flag doesn't change, so touch has to go off and
        // on again to get a listener of the new kind. For example, going from ALL_AT_ONCE to
        // ONE_BY_ONE drops the listener with the onTouches callbacks and registers one with the
        // single-touch callbacks.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (_swallowsTouches == swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    // The flag is read only when a one-by-one listener is built. In ALL_AT_ONCE mode the rebuild
    // gives an equivalent listener, registered anew.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled)
        return;
    _accelerometerEnabled = enabled;
    // The sensor switch is static and takes no layer, so it acts on the device rather than on this
    // listener alone.
    Device::setAccelerometerEnabled(enabled);
    removeListener(_accelerationListener);
    if (enabled && _eventDispatcher)
        addListener(_accelerationListener,
                    EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); }));
}

void Layer::setAccelerometerInterval(double interval)
{
    // The interval isn't stored. A call made while the accelerometer is off or the layer isn't
    // running has no effect and must be repeated later.
    if (_accelerometerEnabled && _running)
        Device::setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (_keyboardEnabled == enabled)
        return;
    _keyboardEnabled = enabled;
    removeListener(_keyboardListener);
    if (enabled && _eventDispatcher) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        addListener(_keyboardListener, listener);
    }
}

int Layer::sendToScript(int type, void* data)
{
    // The event and the data behind the pointer live on the stack of the calling handlers, so they
    // are valid only until this call returns.
    ScriptEvent event(type, data);
    return ScriptEngineManager::sendScriptEventFor(this, &event);
}

static void fillTouch(TouchScriptData& data, int phase, void* layer, Touch* touch, Event* event)
{
    data.phase = phase;
    data.object = layer;
    data.touch = touch;
    data.event = event;
}

bool Layer::onTouchBegan(Touch* touch, Event* event)
{
    // Without a Lua script the layer answers true to every touch. With one, the script decides: a
    // result of 0, which is also what comes back when no engine is installed, becomes false.
    if (_scriptType != kScriptKindLua)
        return true;
    TouchScriptData data;
    fillTouch(data, kScriptTouchBegan, this, touch, event);
    return sendToScript(kTouchEvent, &data) != 0;
}

void Layer::onTouchMoved(Touch* touch, Event* event)
{
    if (_scriptType != kScriptKindLua)
        return;
    TouchScriptData data;
    fillTouch(data, kScriptTouchMoved, this, touch, event);
    sendToScript(kTouchEvent, &data);
}

void Layer::onTouchEnded(Touch* touch, Event* event)
{
    if (_scriptType != kScriptKindLua)
        return;
    TouchScriptData data;
    fillTouch(data, kScriptTouchEnded, this, touch, event);
    sendToScript(kTouchEvent, &data);
}

void Layer::onTouchCancelled(Touch* touch, Event* event)
{
    if (_scriptType != kScriptKindLua)
        return;
    TouchScriptData data;
    fillTouch(data, kScriptTouchCancelled, this, touch, event);
    sendToScript(kTouchEvent, &data);
}

void Layer::sendTouches(int phase, const std::vector<Touch*>& touches, Event* event)
{
    if (_scriptType != kScriptKindLua)
        return;
    TouchesScriptData data;
    data.phase = phase;
    data.object = this;
    // Only the address of the dispatcher's vector is passed on; the touches aren't copied.
    data.touches = &touches;
    data.event = event;
    sendToScript(kTouchesEvent, &data);
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* event)
{
    sendTouches(kScriptTouchBegan, touches, event);
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* event)
{
    sendTouches(kScriptTouchMoved, touches, event);
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* event)
{
    sendTouches(kScriptTouchEnded, touches, event);
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event)
{
    sendTouches(kScriptTouchCancelled, touches, event);
}

void Layer::onAcceleration(Acceleration* acceleration, Event* /*event*/)
{
    // Accelerometer and key events go out for any script kind other than none, while the touch
    // handlers require Lua.
    if (_scriptType == kScriptKindNone)
        return;
    ObjectScriptData data;
    data.object = this;
    data.value = acceleration;
    sendToScript(kAccelerometerEvent, &data);
}

// Presses end here unless a subclass overrides this; only releases are sent to the script.
void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* /*event*/)
{
    if (_scriptType == kScriptKindNone)
        return;
    KeypadScriptData data;
    data.keyCode = static_cast<int>(keyCode);
    data.object = this;
    sendToScript(kKeypadEvent, &data);
}

} // namespace rook

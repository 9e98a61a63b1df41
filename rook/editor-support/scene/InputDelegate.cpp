/*
 * Switches touch, keyboard and acceleration listeners on and off for one delegate. Each setter
 * compares the wanted state with its flag, then either drops the listener or builds one whose
 * callbacks forward to the virtual handlers. keepListener() and removeListener() form a pair: the
 * first registers and retains, the second unregisters and releases. A changed touch mode or
 * priority takes effect by switching touch input off and on again.
 */
#include "rook/editor-support/scene/InputDelegate.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/platform-ios/Device.h"

namespace rookstudio {

namespace {

rook::EventDispatcher* dispatcher() { return rook::Director::getInstance()->getEventDispatcher(); }

constexpr int kListenerPriority = -1;

} // namespace

InputDelegate::~InputDelegate()
{
    // The callbacks capture this delegate, so the listeners have to leave the dispatcher before it
    // is gone.
    removeListener(_touchListener);
    removeListener(_keyboardListener);
    removeListener(_accelerationListener);
    if (_accelerationOn)
        rook::Device::setAccelerometerEnabled(false);
}

// The delegate holds its listeners as the dispatcher does, so that its pointers stay valid when
// the director's reset drops them; it lets go of one as it removes it.
void InputDelegate::removeListener(rook::EventListener*& listener)
{
    if (listener != nullptr) {
        // The delegate's own reference keeps the listener alive during the removal, which is why
        // the release comes after it.
        dispatcher()->removeEventListener(listener);
        listener->release();
    }
    // Clearing the caller's pointer makes a further call on the same slot do nothing.
    listener = nullptr;
}

void InputDelegate::keepListener(rook::EventListener*& slot, rook::EventListener* listener, int priority)
{
    dispatcher()->addEventListenerWithFixedPriority(listener, priority);
    listener->retain();
    slot = listener;
}

void InputDelegate::setTouchInputOn(bool on)
{
    // A repeated request stops here. Without this test, switching on twice would overwrite the
    // slot and leave the first listener registered with no pointer to remove it by.
    if (on == _touchOn)
        return;
    _touchOn = on;
    if (!on) {
        removeListener(_touchListener);
        return;
    }
    rook::EventListener* listener = nullptr;
    if (_touchMode != 0) {
        auto* oneByOne = rook::EventListenerTouchOneByOne::create();
        oneByOne->setSwallowTouches(true);
        // The handler's answer goes back to the dispatcher: a touch whose beginning returns false
        // is not claimed, and its later events do not reach this listener.
        oneByOne->onTouchBegan = [this](rook::Touch* t, rook::Event* e) { return handleTouchBegan(t, e); };
        oneByOne->onTouchMoved = [this](rook::Touch* t, rook::Event* e) { handleTouchMoved(t, e); };
        oneByOne->onTouchEnded = [this](rook::Touch* t, rook::Event* e) { handleTouchEnded(t, e); };
        oneByOne->onTouchCancelled = [this](rook::Touch* t, rook::Event* e) { handleTouchCancelled(t, e); };
        listener = oneByOne;
    } else {
        using Touches = const std::vector<rook::Touch*>&;
        auto* allAtOnce = rook::EventListenerTouchAllAtOnce::create();
        allAtOnce->onTouchesBegan = [this](Touches t, rook::Event* e) { handleTouchesBegan(t, e); };
        allAtOnce->onTouchesMoved = [this](Touches t, rook::Event* e) { handleTouchesMoved(t, e); };
        allAtOnce->onTouchesEnded = [this](Touches t, rook::Event* e) { handleTouchesEnded(t, e); };
        allAtOnce->onTouchesCancelled = [this](Touches t, rook::Event* e) { handleTouchesCancelled(t, e); };
        listener = allAtOnce;
    }
    // The priority is read at registration, so the listener keeps the value that was set at this
    // moment.
    keepListener(_touchListener, listener, _touchPriority);
}

void InputDelegate::setTouchDispatchMode(int mode)
{
    if (mode == _touchMode)
        return;
    _touchMode = mode;
    // The mode decides which listener class is built, so an active listener must be replaced.
    // While touch input is off, the stored mode simply waits for the next switch on.
    if (_touchOn) {
        setTouchInputOn(false);
        setTouchInputOn(true);
    }
}

void InputDelegate::setTouchListenerPriority(int priority)
{
    if (priority == _touchPriority)
        return;
    _touchPriority = priority;
    // The listener was registered with the old priority; going off and on registers a new one with
    // the new value.
    if (_touchOn) {
        setTouchInputOn(false);
        setTouchInputOn(true);
    }
}

void InputDelegate::setAccelerationInputOn(bool on)
{
    if (on == _accelerationOn)
        return;
    _accelerationOn = on;
    removeListener(_accelerationListener);
    // Follows the flag in both directions, so it has to come before the early return for switching
    // off.
    rook::Device::setAccelerometerEnabled(on);
    if (!on)
        return;
    auto* listener = rook::EventListenerAcceleration::create(
        [this](rook::Acceleration* a, rook::Event* e) { handleAcceleration(a, e); });
    if (listener == nullptr)
        return;
    keepListener(_accelerationListener, listener, kListenerPriority);
}

void InputDelegate::setKeyInputOn(bool on)
{
    if (on == _keyOn)
        return;
    _keyOn = on;
    // Empties the slot before a new listener may fill it; when input is being switched off, this
    // is the whole job.
    removeListener(_keyboardListener);
    if (!on)
        return;
    auto* listener = rook::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](rook::EventKeyboard::KeyCode k, rook::Event* e) { handleKeyPressed(k, e); };
    listener->onKeyReleased = [this](rook::EventKeyboard::KeyCode k, rook::Event* e) { handleKeyReleased(k, e); };
    keepListener(_keyboardListener, listener, kListenerPriority);
}

} // namespace rookstudio

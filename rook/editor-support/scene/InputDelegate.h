// rookstudio::InputDelegate: gives a class of the editor framework touch, keyboard and
// accelerometer input without being a layer. It keeps up to three listeners on the director's
// event dispatcher, each made when its kind of input is switched on, and routes their events to
// handlers that a derived class overrides (each does nothing here; a touch is claimed when it
// begins). Touches arrive all at once (dispatch mode 0) or one by one, swallowed (any other
// mode).
//
// The device's accelerometer is switched on with acceleration input and off when that input is
// switched off or a delegate that had it on goes away; a delegate that never asked for it leaves
// it as it is.
#pragma once

#include <vector>

#include "rook/foundation/EventKeyboard.h"

namespace rook {
class Acceleration;
class Event;
class EventListener;
class Touch;
} // namespace rook

namespace rookstudio {

class InputDelegate {
public:
    InputDelegate() = default;
    virtual ~InputDelegate();

    virtual bool isTouchInputOn() const { return _touchOn; }
    virtual void setTouchInputOn(bool on);
    virtual bool isAccelerationInputOn() const { return _accelerationOn; }
    virtual void setAccelerationInputOn(bool on);
    virtual bool isKeyInputOn() const { return _keyOn; }
    virtual void setKeyInputOn(bool on);
    // 0: all touches of an event together; any other value: one touch at a time.
    virtual void setTouchDispatchMode(int mode);
    virtual int getTouchDispatchMode() const { return _touchMode; }
    virtual void setTouchListenerPriority(int priority);
    virtual int getTouchListenerPriority() const { return _touchPriority; }

    // Hooks kept for derived classes; nothing calls them.
    virtual void reservedInputHook1() {}
    virtual bool reservedInputHook2() { return false; }
    virtual void reservedInputHook3() {}
    virtual void reservedInputHook4() {}
    virtual void reservedInputHook5() {}
    virtual void reservedInputHook6() {}
    virtual void reservedInputHook7() {}
    virtual void reservedInputHook8() {}
    virtual void reservedInputHook9() {}

    virtual void handleAcceleration(rook::Acceleration* acceleration, rook::Event* event) {}
    virtual void handleKeyPressed(rook::EventKeyboard::KeyCode key, rook::Event* event) {}
    virtual void handleKeyReleased(rook::EventKeyboard::KeyCode key, rook::Event* event) {}
    virtual bool handleTouchBegan(rook::Touch* touch, rook::Event* event) { return true; }
    virtual void handleTouchMoved(rook::Touch* touch, rook::Event* event) {}
    virtual void handleTouchEnded(rook::Touch* touch, rook::Event* event) {}
    virtual void handleTouchCancelled(rook::Touch* touch, rook::Event* event) {}
    virtual void handleTouchesBegan(const std::vector<rook::Touch*>& touches, rook::Event* event) {}
    virtual void handleTouchesMoved(const std::vector<rook::Touch*>& touches, rook::Event* event) {}
    virtual void handleTouchesEnded(const std::vector<rook::Touch*>& touches, rook::Event* event) {}
    virtual void handleTouchesCancelled(const std::vector<rook::Touch*>& touches, rook::Event* event) {}

    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;

private:
    static void removeListener(rook::EventListener*& listener);
    // Registers the listener with the priority and holds it in the slot.
    static void keepListener(rook::EventListener*& slot, rook::EventListener* listener, int priority);

    bool _touchOn = false;
    rook::EventListener* _touchListener = nullptr;
    bool _accelerationOn = false;
    rook::EventListener* _accelerationListener = nullptr;
    bool _keyOn = false;
    rook::EventListener* _keyboardListener = nullptr;
    int _touchPriority = -1;
    int _touchMode = 0;
};

} // namespace rookstudio

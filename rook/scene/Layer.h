// A full-screen node that receives input: touches (one at a time or all at once), key presses
// and accelerometer samples. Listeners are registered on request with scene-graph priority, so
// input reaches a layer only while it runs. The plain layer forwards every event to the script
// engine; subclasses override the handlers.
#pragma once

#include <vector>

#include "rook/foundation/EventKeyboard.h"
#include "rook/scene/Node.h"

namespace rook {

class Acceleration;
class Event;
class EventListener;
class Touch;

class Layer : public Node {
public:
    enum TouchMode { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    static Layer* create();

    ~Layer() override;

    std::string getDescription() const override;
    bool init() override;

    // Kept for the order of the script tables; nothing calls them.
    virtual bool legacyHook0() { return false; }
    virtual void legacyHook1() {}
    virtual void legacyHook2() {}
    virtual void legacyHook3() {}
    virtual void legacyHook4() {}
    virtual void legacyHook5() {}
    virtual void legacyHook6() {}
    virtual void legacyHook7() {}

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void legacyHook8() {}
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void legacyHook9() {}

    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);

    virtual void legacyHook10() {}
    virtual void legacyHook11() {}
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeyboardEnabledAlias() const { return isKeyboardEnabled(); }
    virtual void setKeyboardEnabledAlias(bool enabled) { setKeyboardEnabled(enabled); }
    virtual void legacyHook12() {}
    virtual void legacyHook13() {}

    // ---- not virtual ----
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    EventListener* getTouchListener() const { return _touchListener; }
    EventListener* getKeyboardListener() const { return _keyboardListener; }
    EventListener* getAccelerationListener() const { return _accelerationListener; }

    // Only constructs; create or an init makes the object usable.
    Layer();

protected:
    // A one-by-one touch listener bound to this layer's single-touch handlers.
    EventListener* createSingleTouchListener(bool swallowsTouches);
    // Registers the listener with this layer's scene-graph priority and holds it in the slot,
    // after removing the slot's listener (a null listener only removes).
    void addListener(EventListener*& slot, EventListener* listener);
    // Removes the slot's listener from the dispatcher, lets go of it and empties the slot.
    void removeListener(EventListener*& listener);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // Held (addListener), so that the pointers stay valid when the director's reset drops the
    // listeners from the event dispatcher.
    EventListener* _touchListener = nullptr;
    EventListener* _keyboardListener = nullptr;
    EventListener* _accelerationListener = nullptr;
    int _touchMode = ALL_AT_ONCE;
    bool _swallowsTouches = true;

private:
    // Sends a script event through the installed engine; 0 when there is none.
    int sendToScript(int type, void* data);
    void sendTouches(int phase, const std::vector<Touch*>& touches, Event* event);
};

} // namespace rook

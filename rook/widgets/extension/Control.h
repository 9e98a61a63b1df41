// rook::extension::Control: the base of the extension controls (button, slider, stepper,
// switch, potentiometer, colour pickers). A layer with enabled, selected and highlighted flags,
// a state value and one swallowing one-by-one touch listener bound to the four single-touch
// handlers. Control events leave it by target-action: Invocation objects attached per event
// bit run in the order they were added, and each event is also handed to the script engine
// (type 8) when the control has a script twin.
#pragma once

#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/scene/Layer.h"

namespace rook {

class Touch;
class Event;

namespace extension {

class Invocation;

class Control : public Layer {
public:
    // One bit per event; masks combine them. Only the nine bits below are ever looked at.
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static constexpr int kEventBits = 9;

    // The states that controls store (NORMAL, HIGHLIGHTED, DISABLED); SELECTED and any other
    // value serve only as keys of the button's per-state tables.
    enum class State : int { NORMAL = 1, HIGHLIGHTED = 2, DISABLED = 4, SELECTED = 8 };

    // A member function of the target's class taking the sender and the event.
    using Handler = void (Ref::*)(Ref*, EventType);

    // Public for the scripts' "new", which constructs without running init.
    Control();
    static Control* create();

    ~Control() override;

    bool init() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    // Rebuilds the look from the flags and the value; nothing in the base.
    virtual void needsLayout() {}
    // Runs the invocations of every event bit in the mask, in bit order, each followed by one
    // script event carrying the whole mask.
    virtual void sendActionsForControlEvents(EventType events);
    virtual void addTargetForControlEvents(Ref* target, Handler action, EventType events);
    // Null target or null action match any; both null empties the events' lists.
    virtual void removeTargetForControlEvents(Ref* target, Handler action, EventType events);
    // The touch in this control's node space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // Whether the touch lies on the bounding box (edges included), tested in the parent's space.
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return _state; }

    // ---- not virtual ----
    // False when any ancestor is invisible; true without a parent.
    bool hasVisibleParents() const;
    // The list of one event bit, created empty on first use.
    std::vector<Invocation*>& invocationListForEvent(int eventBit);

protected:
    void addTargetForControlEvent(Ref* target, Handler action, int eventBit);
    void removeTargetForControlEvent(Ref* target, Handler action, int eventBit);

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    std::unordered_map<int, std::vector<Invocation*>> _dispatchTable;
    bool _isOpacityModifyRGB = false;
    State _state = State::NORMAL;
};

// The tail of the create functions that hand back the new object autoreleased whether or not
// its init succeeded.
template <class T, class Init>
T* autoreleasedAfter(T* object, Init init)
{
    if (object) {
        init(object);
        object->autorelease();
    }
    return object;
}

inline Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

// One target-action pair attached to one event bit. It does not retain its target: the
// target's owner removes the pair before the target dies.
class Invocation : public Ref {
public:
    static Invocation* create(Ref* target, Control::Handler action, Control::EventType controlEvent);

    virtual Control::Handler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual Control::EventType getControlEvent() const { return _controlEvent; }

    // Calls the action on the target with (sender, event) when both are set.
    void invoke(Ref* sender);

private:
    Invocation(Ref* target, Control::Handler action, Control::EventType controlEvent)
        : _action(action), _target(target), _controlEvent(controlEvent)
    {
    }

    Control::Handler _action;
    Ref* _target;
    Control::EventType _controlEvent;
};

} // namespace extension
} // namespace rook

#define RK_CONTROL_SELECTOR(_SELECTOR) static_cast<rook::extension::Control::Handler>(&_SELECTOR)

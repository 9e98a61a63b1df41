/*
 * Holds the enabled, selected and highlighted flags of a control and delivers its events to the
 * attached targets. Adding a target splits the event mask into single bits and stores one retained
 * Invocation per bit in the dispatch table; sending walks the same bits and runs the stored lists.
 * The flag setters end in needsLayout, the hook through which a derived control redraws itself.
 * Touches are declined here, so a derived control has to override onTouchBegan to receive any.
 */
#include "rook/widgets/extension/Control.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace extension {

// ---- Invocation ----

Invocation* Invocation::create(Ref* target, Control::Handler action, Control::EventType controlEvent)
{
    auto* invocation = new (std::nothrow) Invocation(target, action, controlEvent);
    if (invocation)
        invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender)
{
    if (_target && _action)
        (_target->*_action)(sender, _controlEvent);
}

// ---- Control ----

Control::Control()
{
    _dispatchTable.max_load_factor(1.0f);
}

Control::~Control()
{
    // The table holds one reference for each entry, taken in addTargetForControlEvent, and gives
    // it back here.
    for (auto& entry : _dispatchTable)
        for (Invocation* invocation : entry.second)
            invocation->release();
    _dispatchTable.clear();
}

Control* Control::create()
{
    return makeAutoreleased(new (std::nothrow) Control(), [](Control* c) { return c->init(); });
}

bool Control::init()
{
    if (!Layer::init())
        return false;
    _state = State::NORMAL;
    // These setters are virtual, so a derived class gets the calls, and needsLayout with them,
    // before its own init has gone on. Its overrides must cope with parts that are not there yet.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    // The layer's own touch switch governs this listener, so scripts can turn it off.
    _touchMode = ONE_BY_ONE;
    _swallowsTouches = true;
    _touchEnabled = true;
    addListener(_touchListener, createSingleTouchListener(true));
    return true;
}

void Control::setOpacityModifyRGB(bool value)
{
    _isOpacityModifyRGB = value;
    // Only the children present now are told; one added later does not get the value from here.
    for (Node* child : _children)
        child->setOpacityModifyRGB(value);
}

bool Control::onTouchBegan(Touch*, Event*)
{
    return false;
}

void Control::onTouchMoved(Touch*, Event*) {}
void Control::onTouchEnded(Touch*, Event*) {}
void Control::onTouchCancelled(Touch*, Event*) {}

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    // The state follows this flag alone: enabling gives NORMAL even if the highlighted flag is
    // still set.
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

void Control::sendActionsForControlEvents(EventType events)
{
    // A handler may drop the last outside reference to this control, while the loop below still
    // uses its members.
    ui::RetainGuard keep(this);
    int mask = static_cast<int>(events);
    for (int i = 0; i < kEventBits; ++i) {
        if (!(mask & (1 << i)))
            continue;
        // Handlers may add or remove targets: this delivery runs the list as it stood.
        std::vector<Invocation*> list = invocationListForEvent(1 << i);
        // The copy holds bare pointers, so each pair is retained until its turn is over. A pair
        // that an earlier handler removes still runs in this delivery, and one added meanwhile
        // waits for the next.
        for (Invocation* invocation : list)
            invocation->retain();
        for (Invocation* invocation : list) {
            invocation->invoke(this);
            invocation->release();
        }
        if (_scriptType == kScriptKindLua) {
            ObjectScriptData data;
            data.object = this;
            // The script gets the whole mask, not the current bit: sending TOUCH_DOWN |
            // TOUCH_UP_INSIDE (1 + 32) raises two script events, both with the value 33.
            data.value = &mask;
            ScriptEvent event(kControlEvent, &data);
            ScriptEngineManager::sendScriptEventFor(this, &event);
        }
    }
}

void Control::addTargetForControlEvents(Ref* target, Handler action, EventType events)
{
    const int mask = static_cast<int>(events);
    for (int i = 0; i < kEventBits; ++i)
        if (mask & (1 << i))
            addTargetForControlEvent(target, action, 1 << i);
}

void Control::addTargetForControlEvent(Ref* target, Handler action, int eventBit)
{
    Invocation* invocation = Invocation::create(target, action, static_cast<EventType>(eventBit));
    // create returns an autoreleased object, so the table needs its own reference. Duplicates are
    // not filtered: a pair added twice runs twice.
    invocation->retain();
    invocationListForEvent(eventBit).push_back(invocation);
}

void Control::removeTargetForControlEvents(Ref* target, Handler action, EventType events)
{
    const int mask = static_cast<int>(events);
    for (int i = 0; i < kEventBits; ++i)
        if (mask & (1 << i))
            removeTargetForControlEvent(target, action, 1 << i);
}

void Control::removeTargetForControlEvent(Ref* target, Handler action, int eventBit)
{
    std::vector<Invocation*>& list = invocationListForEvent(eventBit);
    auto matches = [target, action](const Invocation* invocation) {
        return (!target || invocation->getTarget() == target) && (!action || invocation->getAction() == action);
    };
    // Both null match every entry; otherwise every matching entry goes, duplicates included.
    auto gone = std::stable_partition(list.begin(), list.end(), [&](Invocation* i) { return !matches(i); });
    // stable_partition keeps the remaining pairs in the order they were added and leaves the
    // matching pointers intact at the end, where they can still be collected for release.
    std::vector<Invocation*> removed(gone, list.end());
    list.erase(gone, list.end());
    for (Invocation* invocation : removed)
        invocation->release();
}

std::vector<Invocation*>& Control::invocationListForEvent(int eventBit)
{
    // The key is the bit's value, not its index: TOUCH_UP_INSIDE is found under 32, not 5.
    return _dispatchTable[eventBit];
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    // The bounding box is in the parent's space; a control without a parent is in world space.
    Vec2 location = touch->getLocation();
    if (_parent)
        location = _parent->convertToNodeSpace(location);
    return getBoundingBox().containsPoint(location);
}

bool Control::hasVisibleParents() const
{
    // The walk starts at the parent, so a caller that cares about the control's own visibility
    // tests isVisible as well.
    for (const Node* parent = _parent; parent; parent = parent->getParent())
        if (!parent->isVisible())
            return false;
    return true;
}

} // namespace extension
} // namespace rook

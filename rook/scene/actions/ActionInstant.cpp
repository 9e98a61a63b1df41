/*
 * Carries out one-shot changes to a node, such as hiding, flipping or placing it, or calls a
 * function. Starting clears the done flag, step hands update a full time of 1, and a subclass's
 * update first calls the base, which sets the flag, and then does its work. Sequence, Spawn and
 * Repeat call update directly without step, so the work has to sit in update. clone and reverse
 * build new objects from the stored parameters and carry over no running state.
 */
#include "rook/scene/actions/ActionInstant.h"

#include <new>

#include "rook/foundation/Macros.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/Sprite.h"

namespace rook {

// ---------------------------------------------------------------------------
// ActionInstant

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Cleared on each start, so one object can run again, as when Repeat restarts its inner
    // action.
    _done = false;
}

void ActionInstant::step(float /*dt*/)
{
    // dt is ignored: the first step finishes the action however short the frame.
    update(1.f);
}

void ActionInstant::update(float /*time*/)
{
    _done = true;
}

// ---------------------------------------------------------------------------
// Visibility

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return Show::create(); }
// The opposite is a plain Hide; the visibility the node had before Show ran is not remembered.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
// A toggle undoes itself, so the reverse is just another one: visible goes to hidden and back to
// visible.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }
void ToggleVisibility::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(!_target->isVisible());
}

// ---------------------------------------------------------------------------
// RemoveSelf

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    return createAutoreleased<RemoveSelf>([isNeedCleanUp](RemoveSelf* a) { return a->init(isNeedCleanUp); });
}

bool RemoveSelf::init(bool isNeedCleanUp)
{
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_isNeedCleanUp); }
// A removal cannot be undone, so the reverse is the same removal with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_isNeedCleanUp); }
void RemoveSelf::update(float time)
{
    // The flag is set before the removal, so the action already counts as done during whatever the
    // removal sets off; nothing here touches the action or its target afterwards.
    ActionInstant::update(time);
    if (_target)
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

// ---------------------------------------------------------------------------
// Flips. Only sprites can flip; any other target is left alone.

FlipX* FlipX::create(bool x)
{
    return createAutoreleased<FlipX>([x](FlipX* a) { return a->initWithFlipX(x); });
}

bool FlipX::initWithFlipX(bool x)
{
    _flipX = x;
    return true;
}

FlipX* FlipX::clone() const { return FlipX::create(_flipX); }
// Reverses the stored value, not the sprite's former state: FlipX(true) reversed sets false even
// on a sprite that was flipped beforehand.
FlipX* FlipX::reverse() const { return FlipX::create(!_flipX); }
void FlipX::update(float time)
{
    ActionInstant::update(time);
    // dynamic_cast gives null for a null target as well as for a node that is no Sprite, so one
    // test covers both.
    if (auto* sprite = dynamic_cast<Sprite*>(_target))
        sprite->setFlippedX(_flipX);
}

FlipY* FlipY::create(bool y)
{
    return createAutoreleased<FlipY>([y](FlipY* a) { return a->initWithFlipY(y); });
}

bool FlipY::initWithFlipY(bool y)
{
    _flipY = y;
    return true;
}

FlipY* FlipY::clone() const { return FlipY::create(_flipY); }
FlipY* FlipY::reverse() const { return FlipY::create(!_flipY); }
void FlipY::update(float time)
{
    ActionInstant::update(time);
    if (auto* sprite = dynamic_cast<Sprite*>(_target))
        sprite->setFlippedY(_flipY);
}

// ---------------------------------------------------------------------------
// Place

Place* Place::create(const Vec2& pos)
{
    return createAutoreleased<Place>([&pos](Place* a) { return a->initWithPosition(pos); });
}

bool Place::initWithPosition(const Vec2& pos)
{
    _position = pos;
    return true;
}

Place* Place::clone() const { return Place::create(_position); }
// The position before the move is not kept, so the reverse places the target at the same point
// again.
Place* Place::reverse() const { return Place::create(_position); }
void Place::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setPosition(_position);
}

// ---------------------------------------------------------------------------
// CallFunc and CallFuncN

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    return createAutoreleased<CallFunc>([&func](CallFunc* a) { return a->initWithFunction(func); });
}

bool CallFunc::initWithFunction(const std::function<void()>& func)
{
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* target)
{
    setTargetCallback(target);
    return true;
}

CallFunc::~CallFunc()
{
    RK_SAFE_RELEASE(_selectorTarget);
}

void CallFunc::setTargetCallback(Ref* sel)
{
    setRetained(_selectorTarget, sel);
}

void CallFunc::execute()
{
    // Calling an empty std::function throws, so an action without a function does nothing instead.
    if (_function)
        _function();
}

void CallFunc::update(float time)
{
    ActionInstant::update(time);
    execute();
}

CallFunc* CallFunc::clone() const
{
    CallFunc* copy = createAutoreleased<CallFunc>();
    if (!copy)
        return nullptr;
    if (_selectorTarget)
        copy->initWithTarget(_selectorTarget);
    else if (_function)
        copy->initWithFunction(_function);
    return copy;
}

CallFunc* CallFunc::reverse() const
{
    // clone is virtual, so a CallFuncN reversed through here comes back as a CallFuncN.
    return clone();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    return createAutoreleased<CallFuncN>([&func](CallFuncN* a) { return a->initWithFunction(func); });
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func)
{
    _functionN = func;
    return true;
}

void CallFuncN::execute()
{
    if (_functionN)
        _functionN(_target);
}

// Needed because CallFunc::clone would build a plain CallFunc, which has no place for _functionN.
CallFuncN* CallFuncN::clone() const
{
    CallFuncN* copy = createAutoreleased<CallFuncN>();
    if (!copy)
        return nullptr;
    if (_selectorTarget)
        copy->initWithTarget(_selectorTarget);
    else if (_functionN)
        copy->initWithFunction(_functionN);
    return copy;
}

} // namespace rook

/*
 * Moves a percentage in a straight line between two values as progress runs from 0 to 1. One
 * action reads its first value from the target when it starts, the other is given both. They share
 * a pair of helpers that find out by casts which of two interfaces the target offers.
 */
#include "rook/scene/actions/ProgressActions.h"

#include "rook/scene/ProgressTimer.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

namespace {

// The target's percentage (0 for a target that has none).
float progressOf(Node* target)
{
    // Reading and writing try the interfaces in the same order, so a target with both is read and
    // written through the same one.
    if (auto* bar = dynamic_cast<ProgressActionTarget*>(target))
        return bar->getPercent();
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        return timer->getPercentage();
    return 0.f;
}

// A target with neither interface is left unchanged.
void setProgressOf(Node* target, float value)
{
    if (auto* bar = dynamic_cast<ProgressActionTarget*>(target))
        bar->setPercent(value);
    else if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        timer->setPercentage(value);
}

} // namespace

// ---------------------------------------------------------------------------
// ProgressTo

ProgressTo* ProgressTo::create(float duration, float percent)
{
    return createAutoreleased<ProgressTo>([&](ProgressTo* a) { return a->initWithDuration(duration, percent); });
}

bool ProgressTo::initWithDuration(float duration, float percent)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const
{
    // Only the end value is passed on; the copy reads its own first value when it starts.
    return ProgressTo::create(_duration, _to);
}

ProgressTo* ProgressTo::reverse() const
{
    // The first value is known only once the action starts, so there is no fixed percentage to run
    // back to. Callers must expect null.
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read again on every start, so a rerun continues from wherever the target stands. From 20 to
    // 80, time 0.5 gives 20 + 60 * 0.5 = 50.
    _from = progressOf(target);
}

void ProgressTo::update(float time)
{
    setProgressOf(_target, _from + (_to - _from) * time);
}

// ---------------------------------------------------------------------------
// ProgressFromTo

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    return createAutoreleased<ProgressFromTo>(
        [&](ProgressFromTo* a) { return a->initWithDuration(duration, fromPercentage, toPercentage); });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const
{
    return ProgressFromTo::create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const
{
    return ProgressFromTo::create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
}

void ProgressFromTo::update(float time)
{
    // Falling values need no special case: from 100 to 0, time 0.25 gives 100 - 100 * 0.25 = 75.
    setProgressOf(_target, _from + (_to - _from) * time);
}

} // namespace rook

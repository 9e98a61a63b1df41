/*
 * Fixes the distance between the two end values when the action starts and measures each value
 * back from the end by what is left of it. The cast to the delegate runs anew on every update.
 */
#include "rook/scene/actions/ActionTween.h"

#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to)
{
    return createAutoreleased<ActionTween>([&](ActionTween* a) { return a->initWithDuration(duration, key, from, to); });
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _key = key;
    _from = from;
    _to = to;
    return true;
}

ActionTween* ActionTween::clone() const
{
    return ActionTween::create(_duration, _key, _from, _to);
}

ActionTween* ActionTween::reverse() const
{
    return ActionTween::create(_duration, _key, _to, _from);
}

void ActionTween::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // From 10 to 30 the delta is 20, so an update at t = 0.25 hands over 30 - 20 * 0.75 = 15.
    _delta = _to - _from;
}

void ActionTween::update(float t)
{
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target))
        delegate->updateTweenAction(_to - _delta * (1.f - t), _key);
}

} // namespace rook

/*
 * Interpolates a node's three scale factors linearly: starting the action records the scale found
 * on the target and the distance to the end scale, and each update writes start plus distance
 * times progress.
 */
#include "rook/scene/actions/ScaleTo.h"

#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

ScaleTo* ScaleTo::create(float duration, float s)
{
    return create(duration, s, s, s);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    return create(duration, sx, sy, 1.f);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    return createAutoreleased<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, sx, sy, sz); });
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    // Only the duration and the end scales carry over; the copy reads its own start scale when it
    // is started.
    return ScaleTo::create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // From a start of 1 to an end of 3 the delta is 2, so update(0.5) sets 2.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

} // namespace rook

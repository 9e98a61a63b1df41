#include "rook/editor-support/timeline/Frame.h"

#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/Timeline.h"
#include "rook/scene/actions/TweenFunction.h"

namespace rookstudio {
namespace timeline {

namespace {
// A tween type that leaves the percent as it is, besides the linear curve.
constexpr int kUneasedTweenType = 10000;
} // namespace

void Frame::apply(float percent)
{
    if (!_tween)
        return;
    float p = percent;
    if (_tweenType != rook::tweenfunc::TWEEN_LINEAR && _tweenType != kUneasedTweenType)
        p = easePercent(percent);
    applyProgress(p);
}

float Frame::easePercent(float percent)
{
    // The custom curve reads four control values out of eight parameters; with fewer (or none)
    // the percent is taken as it is rather than reading past the parameters.
    const float* params = _easingParams.empty() ? nullptr : _easingParams.data();
    if (_tweenType == rook::tweenfunc::TWEEN_CUSTOM_BEZIER && _easingParams.size() < 8)
        params = nullptr;
    return rook::tweenfunc::tweenTo(percent, _tweenType, params);
}

void Frame::raiseEvent()
{
    if (_timeline == nullptr)
        return;
    if (ActionTimeline* action = _timeline->getActionTimeline())
        action->fireFrameEvent(this);
}

void Frame::copyFrameProperties(Frame* source)
{
    _frameIndex = source->getFrameIndex();
    _tween = source->isTween();
    _tweenType = source->getTweenType();
    setEasingParams(source->getEasingParams());
}

} // namespace timeline
} // namespace rookstudio

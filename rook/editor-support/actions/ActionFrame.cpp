#include "rook/editor-support/actions/ActionFrame.h"

#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/Log.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/PropertyActions.h"

namespace rookstudio {

using rook::ActionInterval;

namespace {

template <class Ease>
ActionInterval* ease(ActionInterval* action)
{
    return Ease::create(action);
}

ActionInterval* elastic(ActionInterval* action, int kind)
{
    constexpr float kPeriod = 0.3f;
    if (kind == 0)
        return rook::EaseElasticIn::create(action, kPeriod);
    if (kind == 1)
        return rook::EaseElasticOut::create(action, kPeriod);
    return rook::EaseElasticInOut::create(action, kPeriod);
}

// Easing types 1 to 30 in groups of three (in, out, in and out), 22 to 24 being elastic.
using EaseMaker = ActionInterval* (*)(ActionInterval*);
const EaseMaker kEases[] = {
    &ease<rook::EaseSineIn>,           &ease<rook::EaseSineOut>,           &ease<rook::EaseSineInOut>,
    &ease<rook::EaseQuadraticActionIn>, &ease<rook::EaseQuadraticActionOut>, &ease<rook::EaseQuadraticActionInOut>,
    &ease<rook::EaseCubicActionIn>,    &ease<rook::EaseCubicActionOut>,    &ease<rook::EaseCubicActionInOut>,
    &ease<rook::EaseQuarticActionIn>,  &ease<rook::EaseQuarticActionOut>,  &ease<rook::EaseQuarticActionInOut>,
    &ease<rook::EaseQuinticActionIn>,  &ease<rook::EaseQuinticActionOut>,  &ease<rook::EaseQuinticActionInOut>,
    &ease<rook::EaseExponentialIn>,    &ease<rook::EaseExponentialOut>,    &ease<rook::EaseExponentialInOut>,
    &ease<rook::EaseCircleActionIn>,   &ease<rook::EaseCircleActionOut>,   &ease<rook::EaseCircleActionInOut>,
    nullptr,                           nullptr,                            nullptr,
    &ease<rook::EaseBackIn>,           &ease<rook::EaseBackOut>,           &ease<rook::EaseBackInOut>,
    &ease<rook::EaseBounceIn>,         &ease<rook::EaseBounceOut>,         &ease<rook::EaseBounceInOut>,
};
constexpr int kBezierEasing = -1;
constexpr int kFirstElastic = 22;

} // namespace

ActionInterval* ActionFrame::getAction(float)
{
    rook::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

ActionInterval* ActionFrame::wrapWithEasing(ActionInterval* action)
{
    if (action == nullptr)
        return nullptr;
    if (_easingType == kBezierEasing) {
        // A curve needs its four control values; a frame with fewer keeps the plain timing.
        if (_easingParameters.size() < 4)
            return action;
        rook::EaseBezierAction* bezier = rook::EaseBezierAction::create(action);
        bezier->setBezierParamer(_easingParameters[0], _easingParameters[1], _easingParameters[2],
                                 _easingParameters[3]);
        return bezier;
    }
    const int count = int(sizeof(kEases) / sizeof(kEases[0]));
    if (_easingType < 1 || _easingType > count)
        return action;
    if (_easingType >= kFirstElastic && _easingType < kFirstElastic + 3)
        return elastic(action, _easingType - kFirstElastic);
    return kEases[_easingType - 1](action);
}

ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return wrapWithEasing(rook::MoveTo::create(duration, _position));
}

ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return wrapWithEasing(rook::ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return wrapWithEasing(rook::RotateTo::create(duration, _rotation));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* source)
{
    auto* from = dynamic_cast<ActionRotationFrame*>(source);
    if (source == nullptr)
        return getAction(duration);
    const float delta = _rotation - (from != nullptr ? from->getRotation() : 0.0f);
    return wrapWithEasing(rook::RotateBy::create(duration, delta));
}

ActionInterval* ActionTintFrame::getAction(float duration)
{
    return wrapWithEasing(rook::TintTo::create(duration, _color.r, _color.g, _color.b));
}

ActionInterval* ActionFadeFrame::getAction(float duration)
{
    return wrapWithEasing(rook::FadeTo::create(duration, uint8_t(truncateToInt(_opacity))));
}

} // namespace rookstudio

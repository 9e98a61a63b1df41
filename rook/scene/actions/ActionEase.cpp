/*
 * Changes the pace of a retained inner action without changing its duration. An ease runs as an
 * interval action itself: its update puts the progress through a curve from tweenfunc and passes
 * the result on to the inner action's update. The inner action is started and stopped along with
 * the ease, but its step is not called here, so the ease's clock is the one that counts. Macros
 * write out the classes that differ only in their curve and in what their reverse is made of.
 */
#include "rook/scene/actions/ActionEase.h"

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/actions/TweenFunction.h"

namespace rook {

// ---------------------------------------------------------------------------
// ActionEase

ActionEase::~ActionEase()
{
    RK_SAFE_RELEASE(_inner);
}

// Prepares the ease for one inner action and fails on null. The duration is read here once, so a
// later setDuration on the inner action does not reach the ease.
bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    if (!ActionInterval::initWithDuration(action->getDuration()))
        return false;
    // Comes last, so that a failed init leaves the inner action as it was.
    setRetained(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    // Refuses the start before the base class is called, so neither the ease nor the inner action
    // is given a target.
    if (!target || !_inner) {
        log("ActionEase::startWithTarget error: target or _inner is nullptr!");
        return;
    }
    // The base class goes first because it sets _target, which the next line hands to the inner
    // action.
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop()
{
    if (_inner)
        _inner->stop();
    ActionInterval::stop();
}

// The inner action holds target pointers of its own, so clearing those of the ease alone would
// leave it pointing at the node.
void ActionEase::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_inner, node);
}

// The base applies no curve: the inner action gets the progress as it came. The classes below
// override this to bend it first.
void ActionEase::update(float time)
{
    if (_inner)
        _inner->update(time);
}

// ---------------------------------------------------------------------------
// EaseRateAction

EaseRateAction* EaseRateAction::create(ActionInterval* action, float rate)
{
    return createAutoreleased<EaseRateAction>([&](EaseRateAction* e) { return e->initWithAction(action, rate); });
}

// The rate is stored without a range check. The reverse of a rate ease divides by it, so callers
// need to give a rate other than 0.
bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action))
        return false;
    _rate = rate;
    return true;
}

// ---------------------------------------------------------------------------
// The rate eases: the reverse runs the reversed inner action with the inverse rate.

#define ROOK_RATE_EASE_IMPL(Name, curve)                                                                           \
    Name* Name::create(ActionInterval* action, float rate)                                                         \
    {                                                                                                              \
        return createAutoreleased<Name>([&](Name* e) { return e->initWithAction(action, rate); });                 \
    }                                                                                                              \
    Name* Name::clone() const { return _inner ? Name::create(_inner->clone(), _rate) : nullptr; }                  \
    ActionEase* Name::reverse() const { return _inner ? Name::create(_inner->reverse(), 1.f / _rate) : nullptr; }  \
    void Name::update(float time)                                                                                  \
    {                                                                                                              \
        updateInner(tweenfunc::curve(time, _rate));                                                                \
    }

// Here the reverse keeps the class and changes the rate: an EaseIn with rate 2 reverses to an
// EaseIn with rate 0.5, and reversing that gives 2 again. Clones and reverses build a new inner
// action, so they can run beside the original. If the inner action returns null for its clone or
// reverse, initWithAction refuses it and the result is null.
ROOK_RATE_EASE_IMPL(EaseIn, rateEaseIn)
ROOK_RATE_EASE_IMPL(EaseOut, rateEaseOut)
ROOK_RATE_EASE_IMPL(EaseInOut, rateEaseInOut)

#undef ROOK_RATE_EASE_IMPL

// ---------------------------------------------------------------------------
// The elastic eases: the reverse keeps the period.

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    // The period is stored only after the base class has accepted the action.
    if (!ActionEase::initWithAction(action))
        return false;
    _period = period;
    return true;
}

// The third argument names the class that reverse() creates. It has to offer a create taking an
// action and a period, since the period is handed over unchanged.
#define ROOK_ELASTIC_EASE_IMPL(Name, curve, Reverse)                                                               \
    Name* Name::create(ActionInterval* action, float period)                                                       \
    {                                                                                                              \
        return createAutoreleased<Name>([&](Name* e) { return e->initWithAction(action, period); });               \
    }                                                                                                              \
    Name* Name::clone() const { return _inner ? Name::create(_inner->clone(), _period) : nullptr; }                \
    ActionEase* Name::reverse() const { return _inner ? Reverse::create(_inner->reverse(), _period) : nullptr; }   \
    void Name::update(float time)                                                                                  \
    {                                                                                                              \
        updateInner(tweenfunc::curve(time, _period));                                                              \
    }

// Played backwards, a curve f(t) has to become 1 - f(1 - t) for the reversed inner action to
// retrace the same path. That turns an ease-in into the matching ease-out, so the two name each
// other, while a symmetric in-out curve names itself. With f(t) = t * t, for example, progress
// 0.25 becomes 1 - 0.5625 = 0.4375.
ROOK_ELASTIC_EASE_IMPL(EaseElasticIn, elasticEaseIn, EaseElasticOut)
ROOK_ELASTIC_EASE_IMPL(EaseElasticOut, elasticEaseOut, EaseElasticIn)
ROOK_ELASTIC_EASE_IMPL(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)

#undef ROOK_ELASTIC_EASE_IMPL

// ---------------------------------------------------------------------------
// EaseBezierAction

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    // Takes no control values; they are set afterwards with setBezierParamer.
    return createAutoreleased<EaseBezierAction>([&](EaseBezierAction* e) { return e->initWithAction(action); });
}

// Can be called at any time: update reads the four values afresh, so a change during a run shows
// from the next update on. The values are not checked or clamped.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const
{
    // create knows nothing of the control values, so they are copied in a second step, and only if
    // the copy was made.
    EaseBezierAction* copy = _inner ? EaseBezierAction::create(_inner->clone()) : nullptr;
    if (copy)
        copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

ActionEase* EaseBezierAction::reverse() const
{
    EaseBezierAction* reversed = _inner ? EaseBezierAction::create(_inner->reverse()) : nullptr;
    if (reversed)
        reversed->setBezierParamer(_p3, _p2, _p1, _p0);
    return reversed;
}

// The progress is the parameter of a one-dimensional Bezier curve. The curve begins at _p0 and
// ends at _p3, so 0 and 1 there let the inner action start and finish as it would without the
// ease. With the values 0, 0, 1, 1, progress 0.25 gives 0.15625 and progress 0.5 gives 0.5.
void EaseBezierAction::update(float time)
{
    updateInner(tweenfunc::bezierValueAt(_p0, _p1, _p2, _p3, time));
}

// ---------------------------------------------------------------------------
// The fixed-curve eases, with the class their reverse is made of.

#define ROOK_FIXED_EASE_IMPL(Name, curve, Reverse)                                                                 \
    Name* Name::create(ActionInterval* action)                                                                     \
    {                                                                                                              \
        return createAutoreleased<Name>([&](Name* e) { return e->initWithAction(action); });                       \
    }                                                                                                              \
    Name* Name::clone() const { return _inner ? Name::create(_inner->clone()) : nullptr; }                         \
    ActionEase* Name::reverse() const { return _inner ? Reverse::create(_inner->reverse()) : nullptr; }            \
    void Name::update(float time)                                                                                  \
    {                                                                                                              \
        updateInner(tweenfunc::curve(time));                                                                       \
    }

// As with the elastic eases, the last argument picks the class of the reverse: EaseSineIn gives
// EaseSineOut, whose reverse is an EaseSineIn again. These classes hold no setting beyond the
// inner action, so clone has nothing else to copy. The back curves overshoot, so the inner
// action's update has to cope with progress values below 0 or above 1.
ROOK_FIXED_EASE_IMPL(EaseExponentialIn, expoEaseIn, EaseExponentialOut)
ROOK_FIXED_EASE_IMPL(EaseExponentialOut, expoEaseOut, EaseExponentialIn)
ROOK_FIXED_EASE_IMPL(EaseExponentialInOut, expoEaseInOut, EaseExponentialInOut)
ROOK_FIXED_EASE_IMPL(EaseSineIn, sineEaseIn, EaseSineOut)
ROOK_FIXED_EASE_IMPL(EaseSineOut, sineEaseOut, EaseSineIn)
ROOK_FIXED_EASE_IMPL(EaseSineInOut, sineEaseInOut, EaseSineInOut)
ROOK_FIXED_EASE_IMPL(EaseBounceIn, bounceEaseIn, EaseBounceOut)
ROOK_FIXED_EASE_IMPL(EaseBounceOut, bounceEaseOut, EaseBounceIn)
ROOK_FIXED_EASE_IMPL(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)
ROOK_FIXED_EASE_IMPL(EaseBackIn, backEaseIn, EaseBackOut)
ROOK_FIXED_EASE_IMPL(EaseBackOut, backEaseOut, EaseBackIn)
ROOK_FIXED_EASE_IMPL(EaseBackInOut, backEaseInOut, EaseBackInOut)
ROOK_FIXED_EASE_IMPL(EaseQuadraticActionIn, quadEaseIn, EaseQuadraticActionIn)
ROOK_FIXED_EASE_IMPL(EaseQuadraticActionOut, quadEaseOut, EaseQuadraticActionOut)
ROOK_FIXED_EASE_IMPL(EaseQuadraticActionInOut, quadEaseInOut, EaseQuadraticActionInOut)
ROOK_FIXED_EASE_IMPL(EaseQuarticActionIn, quartEaseIn, EaseQuarticActionIn)
ROOK_FIXED_EASE_IMPL(EaseQuarticActionOut, quartEaseOut, EaseQuarticActionOut)
ROOK_FIXED_EASE_IMPL(EaseQuarticActionInOut, quartEaseInOut, EaseQuarticActionInOut)
ROOK_FIXED_EASE_IMPL(EaseQuinticActionIn, quintEaseIn, EaseQuinticActionIn)
ROOK_FIXED_EASE_IMPL(EaseQuinticActionOut, quintEaseOut, EaseQuinticActionOut)
ROOK_FIXED_EASE_IMPL(EaseQuinticActionInOut, quintEaseInOut, EaseQuinticActionInOut)
ROOK_FIXED_EASE_IMPL(EaseCircleActionIn, circEaseIn, EaseCircleActionIn)
ROOK_FIXED_EASE_IMPL(EaseCircleActionOut, circEaseOut, EaseCircleActionOut)
ROOK_FIXED_EASE_IMPL(EaseCircleActionInOut, circEaseInOut, EaseCircleActionInOut)
ROOK_FIXED_EASE_IMPL(EaseCubicActionIn, cubicEaseIn, EaseCubicActionIn)
ROOK_FIXED_EASE_IMPL(EaseCubicActionOut, cubicEaseOut, EaseCubicActionOut)
ROOK_FIXED_EASE_IMPL(EaseCubicActionInOut, cubicEaseInOut, EaseCubicActionInOut)

#undef ROOK_FIXED_EASE_IMPL

} // namespace rook

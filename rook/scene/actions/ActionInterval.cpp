/*
 * Runs actions over time and combines them into larger ones. Most containers turn their own share
 * of time, normally 0 to 1, into a share for their inner actions and pass it to update, so the
 * inner actions need not count seconds; RepeatForever instead steps its inner action in seconds.
 * Containers retain their inner actions and start them with themselves, except Sequence, which
 * starts each when its turn comes. startWithTarget has to come before update, since it sets values
 * that update works with. Longer lists become nested pairs.
 */
#include "rook/scene/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/actions/ActionInstant.h"

namespace rook {

// ---------------------------------------------------------------------------
// ActionInterval

float ActionInterval::sanitizeDuration(float d)
{
    // Durations are divided by later, as in Repeat's share per run, so a zero becomes
    // kDurationEpsilon. Only values within that distance of zero change.
    return std::fabs(d) <= kDurationEpsilon ? kDurationEpsilon : d;
}

bool ActionInterval::askIsDone(const Action* action)
{
    return action->isDone();
}

__attribute__((noinline)) void ActionInterval::askAndUpdate(FiniteTimeAction* action, float t)
{
    // An action that is already done is left alone, so an instant action is not carried out a
    // second time.
    if (!isDoneOf(action))
        action->update(t);
}

bool ActionInterval::initWithDuration(float d)
{
    _duration = sanitizeDuration(d);
    _elapsed = 0.f;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Reset here as well as in initWithDuration, so the same object can be started again for
    // another run.
    _elapsed = 0.f;
    _firstTick = true;
    _done = false;
}

// ---------------------------------------------------------------------------
// ExtraAction and DelayTime

ExtraAction* ExtraAction::create()
{
    return createAutoreleased<ExtraAction>([](ExtraAction*) { return true; });
}

ExtraAction* ExtraAction::clone() const { return ExtraAction::create(); }
ExtraAction* ExtraAction::reverse() const { return ExtraAction::create(); }
// Does nothing in step or update: it fills the second place of a pair when there is only one real
// action.
void ExtraAction::step(float /*dt*/) {}
void ExtraAction::update(float /*time*/) {}

DelayTime* DelayTime::create(float d)
{
    return createAutoreleased<DelayTime>([d](DelayTime* a) { return a->initWithDuration(d); });
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }
void DelayTime::update(float /*time*/) {}

// ---------------------------------------------------------------------------
// Building sequences and spawns from lists: pairs nested to the left.

namespace {

// The list must end with a null pointer, as nothing else marks its end. With a, b, c the result is
// Pair(Pair(a, b), c): each round wraps what came before as the first action.
template <class Pair>
Pair* pairFromVariableList(FiniteTimeAction* action1, va_list args)
{
    if (!action1)
        return nullptr;
    FiniteTimeAction* now = action1;
    FiniteTimeAction* prev = action1;
    bool oneAction = true;
    while (true) {
        now = va_arg(args, FiniteTimeAction*);
        if (!now)
            break;
        prev = Pair::createWithTwoActions(prev, now);
        if (!prev)
            return nullptr;
        oneAction = false;
    }
    // A single action is still wrapped, because the caller needs a Pair and the action itself may
    // be of another class.
    if (oneAction)
        return Pair::createWithTwoActions(prev, ExtraAction::create());
    return static_cast<Pair*>(prev);
}

// The list of actions folded left into the first n - 1, which with the last one make the pair.
template <class Pair>
bool initPairFromVector(Pair* self, const Vector<FiniteTimeAction*>& actions)
{
    // With a, b, c, d the loop makes Pair(Pair(a, b), c), and self takes that and d; with two
    // actions the loop does not run. An empty list fails.
    const ptrdiff_t count = actions.size();
    if (count == 0)
        return false;
    if (count == 1)
        return self->initWithTwoActions(actions.at(0), ExtraAction::create());
    FiniteTimeAction* prev = actions.at(0);
    for (ptrdiff_t i = 1; i < count - 1; ++i) {
        prev = Pair::createWithTwoActions(prev, actions.at(i));
        if (!prev)
            return false;
    }
    return self->initWithTwoActions(prev, actions.at(count - 1));
}

} // namespace

// ---------------------------------------------------------------------------
// Sequence

Sequence* Sequence::create(FiniteTimeAction* action1, ...)
{
    va_list args;
    va_start(args, action1);
    Sequence* ret = createWithVariableList(action1, args);
    va_end(args);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return pairFromVariableList<Sequence>(action1, args);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return createAutoreleased<Sequence>([&](Sequence* s) { return s->init(arrayOfActions); });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    return createAutoreleased<Sequence>([&](Sequence* s) { return s->initWithTwoActions(actionOne, actionTwo); });
}

bool Sequence::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return initPairFromVector(this, arrayOfActions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    if (!actionOne || !actionTwo) {
        log("Sequence::initWithTwoActions error: action is nullptr!!");
        return false;
    }
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    // Retained before the old pair is released, so that initialising again with the same actions
    // does not destroy them in between.
    actionOne->retain();
    actionTwo->retain();
    RK_SAFE_RELEASE(_actions[0]);
    RK_SAFE_RELEASE(_actions[1]);
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    _secondIsInstant = dynamic_cast<ActionInstant*>(actionTwo) != nullptr;
    // With our own isDone and no instant action second, done is the done flag of every interval.
    setStepFact(STEP_FACT_INTERVAL_DONE, (getStepFacts() & STEP_FACT_SEQUENCE_DONE) && !_secondIsInstant);
    return true;
}

Sequence::~Sequence()
{
    RK_SAFE_RELEASE(_actions[0]);
    RK_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const
{
    if (!_actions[0] || !_actions[1])
        return nullptr;
    return Sequence::createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    if (!_actions[0] || !_actions[1])
        return nullptr;
    // Both the order and each action are reversed: move then fade becomes fade back, then move
    // back.
    return Sequence::createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    if (!target) {
        log("Sequence::startWithTarget error: target is nullptr!");
        return;
    }
    if (!_actions[0] || !_actions[1]) {
        log("Sequence::startWithTarget error: _actions[0] or _actions[1] is nullptr!");
        return;
    }
    // _split is the first action's share of the total: 1 s then 3 s give 0.25, which leaves
    // _secondSpan at 0.75. update divides by both, so an exact 0 or 1 is noted here to keep it
    // from dividing by zero.
    if (_duration > FLT_EPSILON) {
        _split = _actions[0]->getDuration() > FLT_EPSILON ? _actions[0]->getDuration() / _duration : 0.f;
        _splitIsZero = _split == 0.f;
        _splitIsOne = _split == 1.f;
        _secondSpan = 1.f - _split;
    }
    ActionInterval::startWithTarget(target);
    // No inner action is running yet. switchTo starts each one when its turn comes, so the second
    // starts from the state the first has left.
    _last = -1;
}

void Sequence::stop()
{
    if (_last != -1 && _actions[_last])
        _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_actions[0], node);
    forgetTargetIn(_actions[1], node);
}

void Sequence::update(float t)
{
    // One made without its two actions (a script's "new" never initialised) runs nothing.
    if (__builtin_expect(!_actions[0] || !_actions[1], false))
        return;
    // Most frames run the same action as the frame before. An instant action that has run is
    // not run again while it stays the current one.
    if (t < _split) {
        // At t 0.125 with _split 0.25 the first action is at 0.5. A zero _split gets here only
        // with a negative t, which an overshooting ease may pass; the action is then put at its
        // end.
        const float newT = __builtin_expect(!_splitIsZero, true) ? t / _split : 1.f;
        if (__builtin_expect(_last == 0, true))
            updateUnlessDone(_actions[0], newT);
        else
            switchTo(0, newT);
    } else {
        // At t 0.5 with _split 0.25 the second action is at 0.25 / 0.75, a third of its way. When
        // _split is 1 the span is zero, so the second goes straight to its end.
        const float newT = __builtin_expect(_splitIsOne, false) ? 1.f : (t - _split) / _secondSpan;
        if (__builtin_expect(_last == 1, true))
            updateUnlessDone(_actions[1], newT);
        else
            switchTo(1, newT);
    }
}

// Called only when _last differs from found. It settles the action left behind, then starts the
// new one and brings it to newT in the same call, so no frame is lost.
void Sequence::switchTo(int found, float newT)
{
    FiniteTimeAction* action = _actions[found];
    if (found == 1) {
        if (_last == -1) {
            // The first action was jumped over entirely: it still runs to its end once.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.f);
            _actions[0]->stop();
        } else {
            // Frames seldom land on the split, so the first action may have got only to 0.9; this
            // brings it to its exact end before the second starts.
            _actions[0]->update(1.f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Going backwards across the split.
        _actions[1]->update(0.f);
        _actions[1]->stop();
    }

    action->startWithTarget(_target);
    action->update(newT);
    _last = found;
}

// ---------------------------------------------------------------------------
// Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...)
{
    va_list args;
    va_start(args, action1);
    Spawn* ret = createWithVariableList(action1, args);
    va_end(args);
    return ret;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return pairFromVariableList<Spawn>(action1, args);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return createAutoreleased<Spawn>([&](Spawn* s) { return s->init(arrayOfActions); });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    return createAutoreleased<Spawn>([&](Spawn* s) { return s->initWithTwoActions(action1, action2); });
}

bool Spawn::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return initPairFromVector(this, arrayOfActions);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    if (!action1 || !action2) {
        log("Spawn::initWithTwoActions error: action is nullptr!");
        return false;
    }
    const float d1 = action1->getDuration();
    const float d2 = action2->getDuration();
    ActionInterval::initWithDuration(std::max(d1, d2));

    // update gives both actions the same share, so both have to last equally long. With 2 s and 5
    // s the first becomes a Sequence of itself and a 3 s delay, and reaches its end at 0.4 of the
    // spawn.
    FiniteTimeAction* one = action1;
    FiniteTimeAction* two = action2;
    if (d1 > d2)
        two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    if (!one || !two)
        return false;
    one->retain();
    two->retain();
    RK_SAFE_RELEASE(_one);
    RK_SAFE_RELEASE(_two);
    _one = one;
    _two = two;
    return true;
}

Spawn::~Spawn()
{
    RK_SAFE_RELEASE(_one);
    RK_SAFE_RELEASE(_two);
}

Spawn* Spawn::clone() const
{
    if (!_one || !_two)
        return nullptr;
    return Spawn::createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const
{
    if (!_one || !_two)
        return nullptr;
    // Reversing a padded action puts its delay first: 2 s of 5 then run from second 3 to second 5,
    // the mirror of the forward run.
    return Spawn::createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target)
{
    if (!target) {
        log("Spawn::startWithTarget error: target is nullptr!");
        return;
    }
    if (!_one || !_two) {
        log("Spawn::startWithTarget error: _one or _two is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    // Both start before either is updated, unlike in a Sequence, where the second starts only
    // after the first has ended.
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    if (_one)
        _one->stop();
    if (_two)
        _two->stop();
    ActionInterval::stop();
}

void Spawn::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_one, node);
    forgetTargetIn(_two, node);
}

void Spawn::update(float time)
{
    // The order matters when both set the same property: the value from _two is the one that
    // stays.
    if (_one)
        _one->update(time);
    if (_two)
        _two->update(time);
}

// ---------------------------------------------------------------------------
// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    return createAutoreleased<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action)
        return false;
    // Three runs of 2 s last 6 s. With times at 0 the count is complete from the start, so isDone
    // is true at once.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    setRetained(_innerAction, action);
    // Noted because update must not touch an instant action after its counted runs: each further
    // update would carry it out again.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

Repeat::~Repeat()
{
    RK_SAFE_RELEASE(_innerAction);
}

void Repeat::setInnerAction(FiniteTimeAction* action)
{
    if (!action) {
        log("Repeat::setInnerAction error: action is nullptr!");
        return;
    }
    setRetained(_innerAction, action);
}

Repeat* Repeat::clone() const
{
    return _innerAction ? Repeat::create(_innerAction->clone(), _times) : nullptr;
}

Repeat* Repeat::reverse() const
{
    return _innerAction ? Repeat::create(_innerAction->reverse(), _times) : nullptr;
}

bool Repeat::isDone() const
{
    // Goes by finished runs rather than elapsed time, so the action is not done until the last run
    // has been counted.
    return _total == _times;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!_innerAction) {
        // Nothing to repeat: done at once.
        _total = _times;
        return;
    }
    _total = 0;
    // _nextDt is the share of the total at which the current run ends: with three runs it is a
    // third, then two thirds, then 1.
    _nextDt = _innerAction->getDuration() / _duration;
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    if (_innerAction)
        _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_innerAction, node);
}

void Repeat::update(float dt)
{
    if (!_innerAction)
        return;
    const float runShare = _innerAction->getDuration() / _duration;
    // A long frame can cross several ends, and each run is finished in turn: with three runs,
    // going from 0.2 to 0.7 completes two. An inner action of zero duration makes runShare 0, so
    // all its runs happen in the first update.
    if (dt >= _nextDt) {
        while (dt >= _nextDt && _total < _times) {
            _innerAction->update(1.f);
            _total++;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            // Worked out from the count rather than added up, so rounding errors do not pile up
            // over many runs.
            _nextDt = runShare * static_cast<float>(_total + 1);
        }
        // The last run always ends exactly.
        if (std::fabs(dt - 1.f) < FLT_EPSILON && _total < _times) {
            // Rounding can leave _nextDt just above 1, so that the loop misses the last end;
            // without this the count would stay short and isDone false.
            _innerAction->update(1.f);
            _total++;
        }
        if (!_actionInstant) {
            if (_total == _times)
                _innerAction->stop();
            else
                _innerAction->update(dt - (_nextDt - runShare));
        }
    } else {
        // Still inside a run: at dt 0.5 with three runs, 1.5 puts the inner action halfway through
        // its second run.
        _innerAction->update(std::fmod(dt * static_cast<float>(_times), 1.f));
    }
}

// ---------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createAutoreleased<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever::initWithAction error:action is nullptr!");
        return false;
    }
    setRetained(_innerAction, action);
    return true;
}

RepeatForever::~RepeatForever()
{
    RK_SAFE_RELEASE(_innerAction);
}

void RepeatForever::setInnerAction(ActionInterval* action)
{
    setRetained(_innerAction, action);
}

RepeatForever* RepeatForever::clone() const
{
    return _innerAction ? RepeatForever::create(_innerAction->clone()) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    return _innerAction ? RepeatForever::create(_innerAction->reverse()) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_innerAction)
        _innerAction->startWithTarget(target);
}

void RepeatForever::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_innerAction, node);
}

void RepeatForever::step(float dt)
{
    if (!_innerAction)
        return;
    _innerAction->step(dt);
    const float innerDuration = _innerAction->getDuration();
    if (_innerAction->isDone() && innerDuration > 0.f) {
        // Carry the time that overshot the end of one run into the next.
        float diff = _innerAction->getElapsed() - innerDuration;
        // With a 1 s action and 3.5 s elapsed, diff is 2.5 and is cut to 0.5: the whole runs in
        // between are skipped, not played.
        if (diff > innerDuration)
            diff = std::fmod(diff, innerDuration);
        _innerAction->startWithTarget(_target);
        // The restart sets _firstTick again; this empty step takes that first tick, so that diff
        // goes to the one after it.
        _innerAction->step(0.f);
        _innerAction->step(diff);
    }
}

// ---------------------------------------------------------------------------
// ReverseTime

ReverseTime* ReverseTime::create(FiniteTimeAction* action)
{
    // Works on a clone, so the caller's own action is not driven backwards. An action that cannot
    // be cloned gives null, which initWithAction refuses.
    FiniteTimeAction* copy = action ? action->clone() : nullptr;
    return createAutoreleased<ReverseTime>([copy](ReverseTime* r) { return r->initWithAction(copy); });
}

bool ReverseTime::initWithAction(FiniteTimeAction* action)
{
    if (!action || action == _other) {
        log("ReverseTime::initWithAction error: action is null or action equal to _other");
        return false;
    }
    ActionInterval::initWithDuration(action->getDuration());
    setRetained(_other, action);
    return true;
}

ReverseTime::~ReverseTime()
{
    RK_SAFE_RELEASE(_other);
}

ReverseTime* ReverseTime::clone() const
{
    return _other ? ReverseTime::create(_other) : nullptr;
}

ActionInterval* ReverseTime::reverse() const
{
    if (!_other)
        return nullptr;
    // Time reversed twice runs forwards, so the result is a plain copy of the inner action.
    FiniteTimeAction* copy = _other->clone();
    if (!copy)
        return nullptr;
    if (auto* interval = dynamic_cast<ActionInterval*>(copy))
        return interval;
    // An instant action is no ActionInterval, which the return type asks for, so it is wrapped in
    // a Sequence.
    return Sequence::createWithTwoActions(copy, ExtraAction::create());
}

void ReverseTime::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_other)
        _other->startWithTarget(target);
}

void ReverseTime::stop()
{
    if (_other)
        _other->stop();
    ActionInterval::stop();
}

void ReverseTime::forgetTarget(const Node* node)
{
    ActionInterval::forgetTarget(node);
    forgetTargetIn(_other, node);
}

void ReverseTime::update(float time)
{
    // At 0.25 the inner action is put at 0.75, so it begins at its end and finishes at its
    // beginning.
    if (_other)
        _other->update(1.f - time);
}

// ---------------------------------------------------------------------------
// TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    return createAutoreleased<TargetedAction>([&](TargetedAction* t) { return t->initWithTarget(target, action); });
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action)
{
    // Without an inner action there is nothing to run on the forced target.
    if (!action)
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    setRetained(_forcedTarget, target);
    setRetained(_action, action);
    return true;
}

TargetedAction::~TargetedAction()
{
    RK_SAFE_RELEASE(_forcedTarget);
    RK_SAFE_RELEASE(_action);
}

void TargetedAction::setForcedTarget(Node* forcedTarget)
{
    setRetained(_forcedTarget, forcedTarget);
}

TargetedAction* TargetedAction::clone() const
{
    return _action ? TargetedAction::create(_forcedTarget, _action->clone()) : nullptr;
}

TargetedAction* TargetedAction::reverse() const
{
    FiniteTimeAction* reversed = _action ? _action->reverse() : nullptr;
    return reversed ? TargetedAction::create(_forcedTarget, reversed) : nullptr;
}

void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The node this action was started on is not passed on; the inner action runs on the forced
    // one.
    if (_action)
        _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop()
{
    if (_action)
        _action->stop();
}

void TargetedAction::update(float time)
{
    if (_action)
        _action->update(time);
}

// ---------------------------------------------------------------------------
// ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    return createAutoreleased<ActionFloat>(
        [&](ActionFloat* a) { return a->initWithDuration(duration, from, to, callback); });
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback)
{
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const
{
    return ActionFloat::create(_duration, _from, _to, _callback);
}

ActionFloat* ActionFloat::reverse() const
{
    return ActionFloat::create(_duration, _to, _from, _callback);
}

void ActionFloat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Worked out on start, so update relies on startWithTarget having run first.
    _delta = _to - _from;
}

void ActionFloat::update(float delta)
{
    // Counts back from _to so that the end is exact: from 10 to 20, a delta of 0.25 gives 20 -
    // 0.75 * 10 = 12.5, and 1 gives 20.
    if (_callback)
        _callback(_to - (1.f - delta) * _delta);
}

} // namespace rook

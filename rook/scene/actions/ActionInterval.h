// Actions that take time, and the actions that compose other actions.
//
//   ActionInterval  – turns frame delta times into a progress from 0 to 1 and calls update
//   ExtraAction     – an empty filler of duration 0
//   DelayTime       – waits
//   Sequence        – runs two actions one after the other (longer lists nest to the left)
//   Spawn           – runs two actions together, padding the shorter one with a delay
//   Repeat          – runs an action a number of times
//   RepeatForever   – runs an interval action until it is removed
//   ReverseTime     – plays a copy of an action backwards
//   TargetedAction  – runs an action on another node than its own target
//   ActionFloat     – hands an interpolated float to a callback
#pragma once

#include <cstdarg>
#include <functional>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "rook/foundation/Vector.h"
#include "rook/scene/actions/Action.h"

namespace rook {

class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }
    // Kept for the ease actions' interface; plain interval actions have no amplitude.
    float getAmplitudeRate() const { return 0.f; }
    void setAmplitudeRate(float /*amp*/) {}

    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override { stepInterval(dt); }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    bool initWithDuration(float d);

public:
    ActionInterval() = default;
    ~ActionInterval() override = default;

    // isDone() of action, without the virtual call when its class's own is this class's or
    // the sequences'.
    static inline bool isDoneOf(const Action* action);
    // step() of action, without the virtual call when its class's own is this class's.
    static void stepOf(Action* action, float dt)
    {
        if (action->getStepFacts() & STEP_FACT_INTERVAL_STEP)
            static_cast<ActionInterval*>(action)->stepInterval(dt);
        else
            action->step(dt);
    }

    // Updates action with t unless it is done; the flag is read without a call where it can be.
    static void updateUnlessDone(FiniteTimeAction* action, float t)
    {
        if (action->getStepFacts() & STEP_FACT_INTERVAL_DONE) {
            if (!static_cast<ActionInterval*>(action)->_done)
                action->update(t);
        } else {
            askAndUpdate(action, t);
        }
    }

protected:
    // action->isDone(), kept out of line so that the paths that read a flag stay short.
    static bool askIsDone(const Action* action);
    static void askAndUpdate(FiniteTimeAction* action, float t);

    // Durations of almost zero become this tiny positive one so that progress is never 0/0;
    // it is also the time an action has run after the frame on which it starts.
    static constexpr float kDurationEpsilon = 1e-6f;
    static float sanitizeDuration(float d);

    // Turns dt into progress and updates with it; done once the duration has passed.
    void stepInterval(float dt)
    {
        if (__builtin_expect(_firstTick, false)) {
            // The frame on which the action starts does not count (a branch laid out aside).
            _firstTick = false;
            _elapsed = kDurationEpsilon;
        } else {
            _elapsed += dt;
        }
        // Clamped to [0, 1] as std::max(0, std::min(1, t)) does it (NaN gives 1, -0 gives 0).
        float t = _elapsed / _duration;
#if defined(__SSE__)
        // minss and maxss answer exactly these comparisons, NaN and -0 included.
        t = _mm_cvtss_f32(_mm_max_ss(_mm_min_ss(_mm_set1_ps(t), _mm_set_ss(1.f)), _mm_setzero_ps()));
#else
        if (__builtin_expect(!(t < 1.f), false))
            t = 1.f;
        if (__builtin_expect(!(0.f < t), false))
            t = 0.f;
#endif
        update(t);
        _done = _elapsed >= _duration;
    }

    float _elapsed = 0.f;
    bool _firstTick = true;
    bool _done = false;
};

class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();
    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float time) override;

public:
    ExtraAction() = default;

};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override;

public:
    DelayTime() = default;

};

class Sequence : public ActionInterval {
public:
    // A null-terminated list of actions.
    static Sequence* create(FiniteTimeAction* action1, ...);
    static Sequence* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Sequence* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    // Done when its time is up and, if the second action is an instant one, that one is done.
    bool isDone() const override { return _done && (!_secondIsInstant || _actions[1]->isDone()); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void forgetTarget(const Node* node) override;

    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);
    bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

public:
    Sequence() = default;
    ~Sequence() override;

protected:
    // Ends the action that ran last and starts action `found` with newT.
    void switchTo(int found, float newT);

    FiniteTimeAction* _actions[2] = {nullptr, nullptr}; // retained
    float _split = 0.f;
    // What update asks of _split each frame, worked out with it.
    float _secondSpan = 1.f; // 1 - _split
    bool _splitIsZero = true;
    bool _splitIsOne = false;
    int _last = -1;
    bool _secondIsInstant = false; // decided when the actions are set: isDone asks it every frame
};

bool ActionInterval::isDoneOf(const Action* action)
{
    const uint8_t facts = action->getStepFacts();
    if (facts & STEP_FACT_INTERVAL_DONE)
        return static_cast<const ActionInterval*>(action)->_done;
    if (facts & STEP_FACT_SEQUENCE_DONE)
        return static_cast<const Sequence*>(action)->Sequence::isDone();
    return askIsDone(action);
}

class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* action1, ...);
    static Spawn* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Spawn* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    void forgetTarget(const Node* node) override;

    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);
    bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

public:
    Spawn() = default;
    ~Spawn() override;

protected:
    FiniteTimeAction* _one = nullptr; // retained
    FiniteTimeAction* _two = nullptr; // retained
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    void setInnerAction(FiniteTimeAction* action);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float dt) override;
    void forgetTarget(const Node* node) override;

    bool initWithAction(FiniteTimeAction* action, unsigned int times);

public:
    Repeat() = default;
    ~Repeat() override;

protected:
    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0.f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr; // retained
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void forgetTarget(const Node* node) override;

    bool initWithAction(ActionInterval* action);

public:
    RepeatForever() = default;
    ~RepeatForever() override;

protected:
    ActionInterval* _innerAction = nullptr; // retained
};

class ReverseTime : public ActionInterval {
public:
    // Plays a clone of action backwards.
    static ReverseTime* create(FiniteTimeAction* action);

    ReverseTime* clone() const override;
    // A copy of the forward action (an instant one comes wrapped in a sequence so that the
    // result is still an interval action).
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    void forgetTarget(const Node* node) override;

    bool initWithAction(FiniteTimeAction* action);

public:
    ReverseTime() = default;
    ~ReverseTime() override;

protected:
    FiniteTimeAction* _other = nullptr; // retained
};

class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* forcedTarget);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    bool initWithTarget(Node* target, FiniteTimeAction* action);

public:
    TargetedAction() = default;
    ~TargetedAction() override;

protected:
    FiniteTimeAction* _action = nullptr; // retained
    Node* _forcedTarget = nullptr;       // retained
};

class ActionFloat : public ActionInterval {
public:
    typedef std::function<void(float value)> ActionFloatCallback;

    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);

    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float delta) override;

    bool initWithDuration(float duration, float from, float to, ActionFloatCallback callback);

public:
    ActionFloat() = default;

protected:
    float _from = 0.f;
    float _to = 0.f;
    float _delta = 0.f;
    ActionFloatCallback _callback;
};

} // namespace rook

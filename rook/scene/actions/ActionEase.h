// Ease actions: each wraps an interval action (its inner action) and runs it on the same target
// over the same duration, updating it with curve(t) in place of t. The eased time is passed on
// unclamped, so the back and elastic curves take the inner action slightly beyond its ends.
//
//   ActionEase        – the base: forwards start, stop and t unchanged; no clone or reverse
//   EaseRateAction    – the base of the power curves, with their rate
//   EaseIn/Out/InOut  – t^rate, t^(1/rate) and the two halves joined; reverse with 1/rate
//   EaseElastic       – the base of the elastic curves, with their period (0.3 by default)
//   EaseBezierAction  – the cubic Bézier of four control values (0, 1/3, 2/3, 1 until set)
//   the fixed curves  – exponential, sine, elastic, bounce and back (whose In and Out swap on
//                       reverse), quadratic, quartic, quintic, circle and cubic (which keep
//                       their class on reverse)
#pragma once

#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class ActionEase : public ActionInterval {
public:
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    // Without a target or an inner action nothing is started (and a line is logged).
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    void forgetTarget(const Node* node) override;
    virtual ActionInterval* getInnerAction() const { return _inner; }

    // False for a null action; otherwise takes the action's duration and retains it.
    bool initWithAction(ActionInterval* action);

public:
    ActionEase() = default;
    ~ActionEase() override;

protected:
    // Updates the inner action, if any, with eased: the curve's value is worked out before the
    // inner action is read, so that only this object is kept across the curve's call.
    void updateInner(float eased)
    {
        if (_inner)
            _inner->update(eased);
    }

    ActionInterval* _inner = nullptr; // retained
};

class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create(ActionInterval* action, float rate);

    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    bool initWithAction(ActionInterval* action, float rate);

public:
    EaseRateAction() = default;

protected:
    float _rate = 0.f;
};

// The three rate eases.
#define ROOK_RATE_EASE_CLASS(Name)                                                                                 \
    class Name : public EaseRateAction {                                                                           \
    public:                                                                                                        \
        static Name* create(ActionInterval* action, float rate);                                                   \
        Name* clone() const override;                                                                              \
        ActionEase* reverse() const override;                                                                      \
        void update(float time) override;                                                                          \
        Name() = default;                                                                                          \
    };

ROOK_RATE_EASE_CLASS(EaseIn)
ROOK_RATE_EASE_CLASS(EaseOut)
ROOK_RATE_EASE_CLASS(EaseInOut)

#undef ROOK_RATE_EASE_CLASS

class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

    bool initWithAction(ActionInterval* action, float period = 0.3f);

protected:
    EaseElastic() = default;

    float _period = 0.3f;
};

#define ROOK_ELASTIC_EASE_CLASS(Name)                                                                              \
    class Name : public EaseElastic {                                                                              \
    public:                                                                                                        \
        static Name* create(ActionInterval* action, float period = 0.3f);                                          \
        Name* clone() const override;                                                                              \
        ActionEase* reverse() const override;                                                                      \
        void update(float time) override;                                                                          \
        Name() = default;                                                                                          \
    };

ROOK_ELASTIC_EASE_CLASS(EaseElasticIn)
ROOK_ELASTIC_EASE_CLASS(EaseElasticOut)
ROOK_ELASTIC_EASE_CLASS(EaseElasticInOut)

#undef ROOK_ELASTIC_EASE_CLASS

class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    EaseBezierAction* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;
    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

public:
    EaseBezierAction() = default;

protected:
    // Until set, the curve is the straight line from 0 to 1.
    float _p0 = 0.f;
    float _p1 = 1.f / 3.f;
    float _p2 = 2.f / 3.f;
    float _p3 = 1.f;
};

// The eases with a fixed curve and no parameter.
#define ROOK_FIXED_EASE_CLASS(Name)                                                                                \
    class Name : public ActionEase {                                                                               \
    public:                                                                                                        \
        static Name* create(ActionInterval* action);                                                               \
        Name* clone() const override;                                                                              \
        ActionEase* reverse() const override;                                                                      \
        void update(float time) override;                                                                          \
        Name() = default;                                                                                          \
    };

ROOK_FIXED_EASE_CLASS(EaseExponentialIn)
ROOK_FIXED_EASE_CLASS(EaseExponentialOut)
ROOK_FIXED_EASE_CLASS(EaseExponentialInOut)
ROOK_FIXED_EASE_CLASS(EaseSineIn)
ROOK_FIXED_EASE_CLASS(EaseSineOut)
ROOK_FIXED_EASE_CLASS(EaseSineInOut)
ROOK_FIXED_EASE_CLASS(EaseBounceIn)
ROOK_FIXED_EASE_CLASS(EaseBounceOut)
ROOK_FIXED_EASE_CLASS(EaseBounceInOut)
ROOK_FIXED_EASE_CLASS(EaseBackIn)
ROOK_FIXED_EASE_CLASS(EaseBackOut)
ROOK_FIXED_EASE_CLASS(EaseBackInOut)
ROOK_FIXED_EASE_CLASS(EaseQuadraticActionIn)
ROOK_FIXED_EASE_CLASS(EaseQuadraticActionOut)
ROOK_FIXED_EASE_CLASS(EaseQuadraticActionInOut)
ROOK_FIXED_EASE_CLASS(EaseQuarticActionIn)
ROOK_FIXED_EASE_CLASS(EaseQuarticActionOut)
ROOK_FIXED_EASE_CLASS(EaseQuarticActionInOut)
ROOK_FIXED_EASE_CLASS(EaseQuinticActionIn)
ROOK_FIXED_EASE_CLASS(EaseQuinticActionOut)
ROOK_FIXED_EASE_CLASS(EaseQuinticActionInOut)
ROOK_FIXED_EASE_CLASS(EaseCircleActionIn)
ROOK_FIXED_EASE_CLASS(EaseCircleActionOut)
ROOK_FIXED_EASE_CLASS(EaseCircleActionInOut)
ROOK_FIXED_EASE_CLASS(EaseCubicActionIn)
ROOK_FIXED_EASE_CLASS(EaseCubicActionOut)
ROOK_FIXED_EASE_CLASS(EaseCubicActionInOut)

#undef ROOK_FIXED_EASE_CLASS

} // namespace rook

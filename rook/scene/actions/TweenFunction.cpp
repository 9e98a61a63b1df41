/*
 * Computes easing curves as plain functions of a normalised time, keeping no state between calls.
 * tweenTo maps a type number to one of them, passing the whole parameter array to the custom
 * Bézier curve and its first element to the elastic ones. The in-out curves other than sine work
 * on a doubled time and join a half-size ease-in to a half-size ease-out, meeting at 0.5. Results
 * are not clamped, and the back and elastic curves go outside the range from 0 to 1 on their way.
 */
#include "rook/scene/actions/TweenFunction.h"

#include <cmath>

namespace rook {
namespace tweenfunc {

namespace {

const float kTweenPi = 3.1415927f;
const float kTweenHalfPi = 1.5707964f;
// 1.70158 * 1.525: the overshoot of the back in-out curve.
const float kTweenBackInOutOvershoot = 2.5949094f;

float tweenElasticPeriod(float period, float whenZero)
{
    return period == 0.f ? whenZero : period;
}

} // namespace

float tweenTo(float t, TweenType type, const float* params)
{
    // Read before the type is looked at, so a non-null params needs at least one element even for
    // curves that take no parameters.
    const float period = params ? params[0] : kDefaultElasticPeriod;
    switch (type) {
    case TWEEN_CUSTOM_BEZIER: return customBezierEase(t, params);
    case TWEEN_LINEAR: return t;
    case TWEEN_SINE_IN: return sineEaseIn(t);
    case TWEEN_SINE_OUT: return sineEaseOut(t);
    case TWEEN_SINE_IN_OUT: return sineEaseInOut(t);
    case TWEEN_QUAD_IN: return quadEaseIn(t);
    case TWEEN_QUAD_OUT: return quadEaseOut(t);
    case TWEEN_QUAD_IN_OUT: return quadEaseInOut(t);
    case TWEEN_CUBIC_IN: return cubicEaseIn(t);
    case TWEEN_CUBIC_OUT: return cubicEaseOut(t);
    case TWEEN_CUBIC_IN_OUT: return cubicEaseInOut(t);
    case TWEEN_QUART_IN: return quartEaseIn(t);
    case TWEEN_QUART_OUT: return quartEaseOut(t);
    case TWEEN_QUART_IN_OUT: return quartEaseInOut(t);
    case TWEEN_QUINT_IN: return quintEaseIn(t);
    case TWEEN_QUINT_OUT: return quintEaseOut(t);
    case TWEEN_QUINT_IN_OUT: return quintEaseInOut(t);
    case TWEEN_EXPO_IN: return expoEaseIn(t);
    case TWEEN_EXPO_OUT: return expoEaseOut(t);
    case TWEEN_EXPO_IN_OUT: return expoEaseInOut(t);
    case TWEEN_CIRC_IN: return circEaseIn(t);
    case TWEEN_CIRC_OUT: return circEaseOut(t);
    case TWEEN_CIRC_IN_OUT: return circEaseInOut(t);
    case TWEEN_ELASTIC_IN: return elasticEaseIn(t, period);
    case TWEEN_ELASTIC_OUT: return elasticEaseOut(t, period);
    case TWEEN_ELASTIC_IN_OUT: return elasticEaseInOut(t, period);
    case TWEEN_BACK_IN: return backEaseIn(t);
    case TWEEN_BACK_OUT: return backEaseOut(t);
    case TWEEN_BACK_IN_OUT: return backEaseInOut(t);
    case TWEEN_BOUNCE_IN: return bounceEaseIn(t);
    case TWEEN_BOUNCE_OUT: return bounceEaseOut(t);
    case TWEEN_BOUNCE_IN_OUT: return bounceEaseInOut(t);
    default: return sineEaseInOut(t);
    }
}

float customBezierEase(float t, const float* params)
{
    if (!params)
        return t;
    const float u = 1.f - t;
    // t is the curve parameter itself, so the even elements play no part. With the four values 0,
    // 0, 1, 1 a t of 0.25 gives 3 * 0.0625 * 0.75 + 0.015625 = 0.15625.
    return params[1] * u * u * u + 3.f * params[3] * t * u * u + 3.f * params[5] * t * t * u +
           params[7] * t * t * t;
}

float sineEaseIn(float t) { return 1.f - std::cos(t * kTweenHalfPi); }
float sineEaseOut(float t) { return std::sin(t * kTweenHalfPi); }
float sineEaseInOut(float t) { return -0.5f * (std::cos(kTweenPi * t) - 1.f); }

float quadEaseIn(float t) { return t * t; }
float quadEaseOut(float t) { return -t * (t - 2.f); }
float quadEaseInOut(float t)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return 0.5f * s * s;
    // r starts again at 0 for the second half, where the formula gives 0.5 and so continues the
    // first half. At t = 0.75, r is 0.5 and the result 0.875.
    const float r = s - 1.f;
    return -0.5f * (r * (r - 2.f) - 1.f);
}

float cubicEaseIn(float t) { return t * t * t; }
float cubicEaseOut(float t)
{
    const float r = t - 1.f;
    return r * r * r + 1.f;
}
float cubicEaseInOut(float t)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return 0.5f * s * s * s;
    // r runs from -1 to 0 over the second half: t = 0.75 gives r = -0.5 and 0.5 * (-0.125 + 2) =
    // 0.9375.
    const float r = s - 2.f;
    return 0.5f * (r * r * r + 2.f);
}

float quartEaseIn(float t) { return t * t * t * t; }
float quartEaseOut(float t)
{
    const float r = t - 1.f;
    // An even power loses the sign of r, so unlike the cubic and quintic curves this one is
    // negated: at t = 0.5 it is -(0.0625 - 1) = 0.9375.
    return -(r * r * r * r - 1.f);
}
float quartEaseInOut(float t)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return 0.5f * s * s * s * s;
    const float r = s - 2.f;
    return -0.5f * (r * r * r * r - 2.f);
}

float quintEaseIn(float t) { return t * t * t * t * t; }
float quintEaseOut(float t)
{
    const float r = t - 1.f;
    return r * r * r * r * r + 1.f;
}
float quintEaseInOut(float t)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return 0.5f * s * s * s * s * s;
    const float r = s - 2.f;
    return 0.5f * (r * r * r * r * r + 2.f);
}

float expoEaseIn(float t)
{
    // The test keeps the start at exactly 0; the formula would give about 0.00098 - 0.001,
    // slightly below zero.
    return t == 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)) - 0.001f;
}
float expoEaseOut(float t)
{
    // Without the test the end would stop at 1 - 2^-10, about 0.999.
    return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
}
float expoEaseInOut(float t)
{
    // The formulas only come close at the ends, with about 0.0005 at 0 and 0.9995 at 1.
    if (t == 0.f || t == 1.f)
        return t;
    const float r = 2.f * t - 1.f;
    if (t < 0.5f)
        return 0.5f * std::pow(2.f, 10.f * r);
    return 0.5f * (2.f - std::pow(2.f, -10.f * r));
}

// t has to stay between -1 and 1: beyond that the root's argument is negative and the result is
// NaN.
float circEaseIn(float t) { return -(std::sqrt(1.f - t * t) - 1.f); }
float circEaseOut(float t)
{
    const float r = t - 1.f;
    return std::sqrt(1.f - r * r);
}
float circEaseInOut(float t)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return -0.5f * (std::sqrt(1.f - s * s) - 1.f);
    const float r = s - 2.f;
    return 0.5f * (std::sqrt(1.f - r * r) + 1.f);
}

float elasticEaseIn(float t, float period)
{
    if (t == 0.f || t == 1.f)
        return t;
    period = tweenElasticPeriod(period, kDefaultElasticPeriod);
    const float r = t - 1.f;
    // Shifting by a quarter period makes the sine -1 where r is 0, so the negated product reaches
    // 1 as t nears 1.
    const float q = period / 4.f;
    return -std::pow(2.f, 10.f * r) * std::sin((r - q) * kTweenPi * 2.f / period);
}
float elasticEaseOut(float t, float period)
{
    if (t == 0.f || t == 1.f)
        return t;
    period = tweenElasticPeriod(period, kDefaultElasticPeriod);
    // Here the quarter-period shift makes the sine -1 at t = 0, which cancels the added 1, so the
    // curve leaves from 0.
    const float q = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - q) * kTweenPi * 2.f / period) + 1.f;
}
float elasticEaseInOut(float t, float period)
{
    if (t == 0.f || t == 1.f)
        return t;
    period = tweenElasticPeriod(period, kDefaultElasticPeriod * 1.5f);
    const float r = 2.f * t - 1.f;
    const float q = period / 4.f;
    if (r < 0.f)
        return -0.5f * std::pow(2.f, 10.f * r) * std::sin((r - q) * kTweenPi * 2.f / period);
    return 0.5f * std::pow(2.f, -10.f * r) * std::sin((r - q) * kTweenPi * 2.f / period) + 1.f;
}

// The factors differ by 1, which brings the curve to 1 at the end. Below t of about 0.63 the
// bracket is negative, so the value first dips under 0: about -0.088 at t = 0.5.
float backEaseIn(float t) { return t * t * (2.70158f * t - 1.70158f); }
float backEaseOut(float t)
{
    const float r = t - 1.f;
    return r * r * (2.70158f * r + 1.70158f) + 1.f;
}
float backEaseInOut(float t)
{
    const float s = t * 2.f;
    const float k = kTweenBackInOutOvershoot;
    if (s < 1.f)
        return s * s * ((k + 1.f) * s - k) * 0.5f;
    const float r = s - 2.f;
    return r * r * ((k + 1.f) * r + k) * 0.5f + 1.f;
}

float bounceCurve(float t)
{
    if (t < 1.f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        const float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

// Mirrors the curve in both time and value, so the small bounces come first.
float bounceEaseIn(float t) { return 1.f - bounceCurve(1.f - t); }
float bounceEaseOut(float t) { return bounceCurve(t); }
float bounceEaseInOut(float t)
{
    if (t < 0.5f)
        return 0.5f * (1.f - bounceCurve(1.f - t * 2.f));
    return 0.5f * bounceCurve(t * 2.f - 1.f) + 0.5f;
}

float rateEaseIn(float t, float rate) { return std::pow(t, rate); }
// The rate is inverted, so it must not be 0. At t = 0.25 a rate of 2 gives 0.5 here and 0.0625 in
// rateEaseIn.
float rateEaseOut(float t, float rate) { return std::pow(t, 1.f / rate); }
float rateEaseInOut(float t, float rate)
{
    const float s = t * 2.f;
    if (s < 1.f)
        return 0.5f * std::pow(s, rate);
    // 2 - s counts back from 1 to 0, which mirrors the first half: t = 0.75 with a rate of 2 gives
    // 1 - 0.5 * 0.25 = 0.875.
    return 1.f - 0.5f * std::pow(2.f - s, rate);
}

float bezierValueAt(float a, float b, float c, float d, float t)
{
    const float u = 1.f - t;
    // Apart from rounding, the four weights add up to 1, so four equal values come back unchanged.
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

} // namespace tweenfunc
} // namespace rook

// Easing curves: each maps a normalised time t (0 at the start of a motion, 1 at its end) to
// an eased progress. The ease actions call one curve each; timeline key frames and armature
// tweens pick a curve by its tween type number through tweenTo. Everything is computed in
// single precision.
#pragma once

namespace rook {

// The number that selects an easing curve in data files. -1 to 30 select the curves below;
// every other value selects sine in-out.
using TweenType = int;

namespace tweenfunc {

enum : TweenType {
    TWEEN_CUSTOM_BEZIER = -1,
    TWEEN_LINEAR = 0,
    TWEEN_SINE_IN, TWEEN_SINE_OUT, TWEEN_SINE_IN_OUT,
    TWEEN_QUAD_IN, TWEEN_QUAD_OUT, TWEEN_QUAD_IN_OUT,
    TWEEN_CUBIC_IN, TWEEN_CUBIC_OUT, TWEEN_CUBIC_IN_OUT,
    TWEEN_QUART_IN, TWEEN_QUART_OUT, TWEEN_QUART_IN_OUT,
    TWEEN_QUINT_IN, TWEEN_QUINT_OUT, TWEEN_QUINT_IN_OUT,
    TWEEN_EXPO_IN, TWEEN_EXPO_OUT, TWEEN_EXPO_IN_OUT,
    TWEEN_CIRC_IN, TWEEN_CIRC_OUT, TWEEN_CIRC_IN_OUT,
    TWEEN_ELASTIC_IN, TWEEN_ELASTIC_OUT, TWEEN_ELASTIC_IN_OUT,
    TWEEN_BACK_IN, TWEEN_BACK_OUT, TWEEN_BACK_IN_OUT,
    TWEEN_BOUNCE_IN, TWEEN_BOUNCE_OUT, TWEEN_BOUNCE_IN_OUT,
};

// The elastic period used when none is given.
constexpr float kDefaultElasticPeriod = 0.3f;

// The curve of `type` at t. params (may be null) are the curve's easing parameters: element 0
// is the elastic period; the custom Bézier curve reads elements 1, 3, 5 and 7, so it needs at
// least eight values.
float tweenTo(float t, TweenType type, const float* params);

// Null params: the identity. Otherwise the cubic Bézier of params[1], [3], [5] and [7].
float customBezierEase(float t, const float* params);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);
float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);
float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);
float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);
// expoEaseIn(1) is 0.999, not 1.
float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);
float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);
// 0 and 1 come back unchanged. A period of 0 would divide by zero: in and out then swing with
// the default period, in-out with 1.5 times it.
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

// The power curves of the rate eases.
float rateEaseIn(float t, float rate);
float rateEaseOut(float t, float rate);
float rateEaseInOut(float t, float rate);

// The cubic Bézier of the four values a, b, c, d at t.
float bezierValueAt(float a, float b, float c, float d, float t);

// Four parabolas of height 7.5625 joined at multiples of 1/2.75: the shape of the bounce curves.
float bounceCurve(float t);

} // namespace tweenfunc
} // namespace rook

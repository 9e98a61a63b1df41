// Constants and small helpers shared by the math types.
#pragma once

#include <cmath>

namespace rook {

// Lengths and determinants whose magnitude is below this count as zero.
constexpr float MATH_TOLERANCE = 2e-37f;
// Tolerance of quaternion normalisation and inversion, rotation axes, the perspective guard and
// the trace test of matrix decomposition.
constexpr float MATH_EPSILON = 0.000001f;
// Equality of points, sizes and rectangles allows differences strictly below this (2^-23).
constexpr float MATH_FLOAT_EPSILON = 1.1920928955078125e-07f;

constexpr float MATH_PI = 3.14159265358979323846f;
constexpr float MATH_PIOVER2 = 1.57079632679489661923f;
constexpr float MATH_PIX2 = 6.28318530717958647693f;

constexpr float degreesToRadians(float degrees) { return degrees * 0.01745329252f; }
constexpr float radiansToDegrees(float radians) { return radians * 57.29577951f; }

// value limited to [lo, hi]; when lo > hi the bounds are swapped.
inline float clampf(float value, float lo, float hi)
{
    if (lo > hi) {
        float t = lo;
        lo = hi;
        hi = t;
    }
    return value < lo ? lo : (value < hi ? value : hi);
}

} // namespace rook

#define RK_DEGREES_TO_RADIANS(a) ((a) * 0.01745329252f)
#define RK_RADIANS_TO_DEGREES(a) ((a) * 57.29577951f)

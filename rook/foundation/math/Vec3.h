// 3D vector of floats.
#pragma once

#include "rook/foundation/math/MathBase.h"
#include "rook/foundation/math/MathUtil.h"

namespace rook {

// A plain value type with public components. Arithmetic comes in up to three forms: members that
// change this vector, const operators that return a new one, and static functions that write to
// dst. The compound operators for adding, subtracting and scaling forward to the matching members,
// so a change there reaches both.
class Vec3 {
public:
    // x, y and z must stay adjacent and in this order: cross() passes &x to MathUtil::crossVec3 as
    // the start of a three-float array.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // Reads three consecutive floats without a null check; explicit keeps a float pointer from
    // silently turning into a vector.
    explicit Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}
    // The vector from p1 to p2.
    constexpr Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}
    constexpr Vec3(const Vec3&) = default;
    Vec3& operator=(const Vec3&) = default;

    // 0xRRGGBB to (RR, GG, BB) / 255.
    static Vec3 fromColor(unsigned int color);

    // Exact comparison without tolerance: -0.0f counts as zero, but a tiny rounding remainder such
    // as 1e-20f does not.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

    // Angle in radians between the two vectors.
    static float angle(const Vec3& v1, const Vec3& v2);

    void add(const Vec3& v) { x += v.x; y += v.y; z += v.z; }
    void add(float xx, float yy, float zz) { x += xx; y += yy; z += zz; }
    // dst may be a or b, because each component is read before it is overwritten and the later
    // ones do not depend on it. dst must not be null.
    static void add(const Vec3& a, const Vec3& b, Vec3* dst)
    {
        dst->x = a.x + b.x;
        dst->y = a.y + b.y;
        dst->z = a.z + b.z;
    }
    void subtract(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst)
    {
        dst->x = a.x - b.x;
        dst->y = a.y - b.y;
        dst->z = a.z - b.z;
    }
    void clamp(const Vec3& min, const Vec3& max);
    // Does nothing when dst is null. dst may be v itself but not min or max, since v is copied
    // into dst before the bounds are read.
    static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);

    // this = this x v.
    void cross(const Vec3& v) { MathUtil::crossVec3(&x, &v.x, &x); }
    // dst = a x b (right-handed).
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst) { MathUtil::crossVec3(&a.x, &b.x, &dst->x); }

    float distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }
    // Saves the square root when only comparing: test against the squared radius, for example 25
    // for a range of 5.
    float distanceSquared(const Vec3& v) const
    {
        float dx = v.x - x, dy = v.y - y, dz = v.z - z;
        return dx * dx + dy * dy + dz * dz;
    }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    void negate() { x = -x; y = -y; z = -z; }

    // Scales to length 1. A vector of length exactly 1, or shorter than MATH_TOLERANCE
    // (the zero vector), is left as it is.
    void normalize()
    {
        float n = x * x + y * y + z * z;
        if (n == 1.0f)
            return;
        n = std::sqrt(n);
        // n is now the length, no longer its square, so the tolerance is compared with the length.
        // Returning here keeps the reciprocal below from dividing by zero. (3, 4, 0) passes with n
        // = 5 and becomes about (0.6, 0.8, 0).
        if (n < MATH_TOLERANCE)
            return;
        n = 1.0f / n;
        x *= n;
        y *= n;
        z *= n;
    }
    // The result is not guaranteed to have unit length: a zero vector comes back as zero, as
    // normalize() leaves it.
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    void scale(float s) { x *= s; y *= s; z *= s; }
    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
    void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; }
    void set(const Vec3& v) { x = v.x; y = v.y; z = v.z; }
    void set(const Vec3& p1, const Vec3& p2) { x = p2.x - p1.x; y = p2.y - p1.y; z = p2.z - p1.z; }
    void setZero() { x = y = z = 0.0f; }

    // Moves towards target exponentially.
    void smooth(const Vec3& target, float elapsedTime, float responseTime);
    // Linear interpolation: this at alpha 0, target at alpha 1.
    Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3& operator+=(const Vec3& v) { add(v); return *this; }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3& operator-=(const Vec3& v) { subtract(v); return *this; }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator*=(float s) { scale(s); return *this; }
    // There is no check for s == 0: by IEEE rules the components then become infinite, or NaN
    // where they were 0.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Lexicographic order, usable for ordered containers: (1, 2, 9) comes before (1, 3, 0) because
    // y decides before z is looked at. A NaN component breaks the ordering.
    bool operator<(const Vec3& v) const
    {
        if (x != v.x)
            return x < v.x;
        if (y != v.y)
            return y < v.y;
        return z < v.z;
    }
    // Exact per component, so results of different calculations may differ by rounding; a vector
    // holding NaN is not even equal to itself.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) { return Vec3(v.x * s, v.y * s, v.z * s); }

} // namespace rook

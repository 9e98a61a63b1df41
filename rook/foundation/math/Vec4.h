// 4D vector of floats (homogeneous points, colours as floats).
#pragma once

#include "rook/foundation/math/MathBase.h"

namespace rook {

// A value type that treats w as an ordinary fourth component: lengths, dot products, scaling and
// comparisons all include it, and nothing here divides by w. Code using it for homogeneous points
// has to handle w itself.
class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // Reads four consecutive floats, so an array of three is too short; the pointer is not
    // checked.
    explicit Vec4(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}
    // The vector from p1 to p2.
    constexpr Vec4(const Vec4& p1, const Vec4& p2)
        : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z), w(p2.w - p1.w)
    {
    }
    constexpr Vec4(const Vec4&) = default;
    Vec4& operator=(const Vec4&) = default;

    // 0xRRGGBBAA to (RR, GG, BB, AA) / 255, red in x.
    static Vec4 fromColor(unsigned int color);

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

    // Angle in radians, from 0 to pi, measured in four dimensions with w included. The inputs need
    // not be normalized, and a zero vector gives 0.
    static float angle(const Vec4& v1, const Vec4& v2);

    void add(const Vec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; }
    // dst may be a but must be distinct from b: a is copied into dst before b is read.
    static void add(const Vec4& a, const Vec4& b, Vec4* dst) { *dst = a; dst->add(b); }
    void subtract(const Vec4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; }
    // The same aliasing rule as the static add() holds: dst must not be b, or b would already hold
    // a's values when it is subtracted.
    static void subtract(const Vec4& a, const Vec4& b, Vec4* dst) { *dst = a; dst->subtract(b); }
    // Per component: raised to min when below it, then lowered to max when above it
    // (so max wins when min > max).
    void clamp(const Vec4& min, const Vec4& max);
    // A null dst is ignored. dst may be v, but not min or max, which are read after dst has been
    // written.
    static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);

    float distance(const Vec4& v) const { return std::sqrt(distanceSquared(v)); }
    // Includes the difference in w, so two points with equal w get their plain 3D squared
    // distance.
    float distanceSquared(const Vec4& v) const
    {
        float dx = v.x - x, dy = v.y - y, dz = v.z - z, dw = v.w - w;
        return dx * dx + dy * dy + dz * dz + dw * dw;
    }
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    static float dot(const Vec4& a, const Vec4& b) { return a.dot(b); }
    float length() const { return std::sqrt(lengthSquared()); }
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    void negate() { x = -x; y = -y; z = -z; w = -w; }

    // Scales to length 1 unless the length is exactly 1 or below MATH_TOLERANCE.
    void normalize()
    {
        float n = lengthSquared();
        if (n == 1.0f)
            return;
        n = std::sqrt(n);
        // Stops before the reciprocal of a zero or near-zero length. Otherwise w is scaled along
        // with the rest: (3, 0, 0, 4) has length 5 and becomes about (0.6, 0, 0, 0.8).
        if (n < MATH_TOLERANCE)
            return;
        n = 1.0f / n;
        x *= n;
        y *= n;
        z *= n;
        w *= n;
    }
    Vec4 getNormalized() const
    {
        Vec4 v(*this);
        v.normalize();
        return v;
    }

    void scale(float s) { x *= s; y *= s; z *= s; w *= s; }
    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; w = array[3]; }
    void set(const Vec4& v) { *this = v; }
    // The difference is built in a temporary first, so this vector may itself be p1 or p2. Two
    // points with w = 1 give a direction with w = 0.
    void set(const Vec4& p1, const Vec4& p2) { *this = Vec4(p1, p2); }
    void setZero() { x = y = z = w = 0.0f; }

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4& operator+=(const Vec4& v) { add(v); return *this; }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4& operator-=(const Vec4& v) { subtract(v); return *this; }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4& operator*=(float s) { scale(s); return *this; }
    // Divides each component, w included, without guarding against s == 0, which yields infinities
    // or NaN.
    Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
    Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // The first differing component decides, in the order x, y, z, w. This gives a consistent
    // order for sorted containers as long as no component is NaN.
    bool operator<(const Vec4& v) const
    {
        if (x != v.x)
            return x < v.x;
        if (y != v.y)
            return y < v.y;
        if (z != v.z)
            return z < v.z;
        return w < v.w;
    }
    // Consistent with operator<: without NaN, two vectors are equal exactly when neither is less
    // than the other.
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
    static const Vec4 UNIT_X;
    static const Vec4 UNIT_Y;
    static const Vec4 UNIT_Z;
    static const Vec4 UNIT_W;
};

// Lets the scalar stand on the left; it forwards to the member operator, so both orders give the
// same result.
inline Vec4 operator*(float s, const Vec4& v) { return v * s; }

} // namespace rook

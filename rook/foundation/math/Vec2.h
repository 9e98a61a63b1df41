// 2D vector of floats: points, positions, anchors and offsets.
#pragma once

#include "rook/foundation/math/MathBase.h"

namespace rook {

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
    explicit Vec2(const float* array) : x(array[0]), y(array[1]) {}
    // The vector from p1 to p2.
    constexpr Vec2(const Vec2& p1, const Vec2& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}
    constexpr Vec2(const Vec2&) = default;
    Vec2& operator=(const Vec2&) = default;

    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    // Angle in radians between the two vectors (0..pi).
    static float angle(const Vec2& v1, const Vec2& v2);

    void add(const Vec2& v) { x += v.x; y += v.y; }
    void subtract(const Vec2& v) { x -= v.x; y -= v.y; }
    static void add(const Vec2& a, const Vec2& b, Vec2* dst) { dst->x = a.x + b.x; dst->y = a.y + b.y; }
    static void subtract(const Vec2& a, const Vec2& b, Vec2* dst) { dst->x = a.x - b.x; dst->y = a.y - b.y; }
    // Each component limited to [min, max] of the same component.
    void clamp(const Vec2& min, const Vec2& max);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);

    float distance(const Vec2& v) const
    {
        float dx = v.x - x, dy = v.y - y;
        return std::sqrt(dx * dx + dy * dy);
    }
    float distanceSquared(const Vec2& v) const
    {
        float dx = v.x - x, dy = v.y - y;
        return dx * dx + dy * dy;
    }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    void negate() { x = -x; y = -y; }

    // Scales to length 1. A vector of length exactly 1, or shorter than MATH_TOLERANCE
    // (the zero vector), is left as it is.
    void normalize()
    {
        float n = x * x + y * y;
        if (n == 1.0f)
            return;
        n = std::sqrt(n);
        if (n < MATH_TOLERANCE)
            return;
        n = 1.0f / n;
        x *= n;
        y *= n;
    }
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }

    void scale(float s) { x *= s; y *= s; }
    void scale(const Vec2& s) { x *= s.x; y *= s.y; }
    // Rotates about the point by the angle in radians (counter-clockwise).
    void rotate(const Vec2& point, float angle);

    void set(float xx, float yy) { x = xx; y = yy; }
    void set(const float* array) { x = array[0]; y = array[1]; }
    void set(const Vec2& v) { x = v.x; y = v.y; }
    void set(const Vec2& p1, const Vec2& p2) { x = p2.x - p1.x; y = p2.y - p1.y; }
    void setZero() { x = y = 0.0f; }

    // Moves towards target exponentially: elapsed and response times in the same unit.
    void smooth(const Vec2& target, float elapsedTime, float responseTime);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Orders by x, then y (for use as a map key).
    bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }
    bool operator>(const Vec2& v) const { return x == v.x ? y > v.y : x > v.x; }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return x != v.x || y != v.y; }

    // Both components differ by less than 2^-23.
    bool equals(const Vec2& v) const
    {
        return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON;
    }
    // Both components differ by at most variance.
    bool fuzzyEquals(const Vec2& v, float variance) const
    {
        return x - variance <= v.x && v.x <= x + variance && y - variance <= v.y && v.y <= y + variance;
    }

    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float getDistance(const Vec2& v) const { return distance(v); }
    float getDistanceSq(const Vec2& v) const { return distanceSquared(v); }
    // Angle of the vector against the x axis, in radians.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to other, in radians.
    float getAngle(const Vec2& other) const;
    // z component of the 3D cross product.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    // Turned by +90 degrees.
    Vec2 getPerp() const { return Vec2(-y, x); }
    // Turned by -90 degrees.
    Vec2 getRPerp() const { return Vec2(y, -x); }
    Vec2 getMidpoint(const Vec2& v) const { return Vec2((x + v.x) / 2.0f, (y + v.y) / 2.0f); }
    Vec2 getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const
    {
        return Vec2(clampf(x, minInclusive.x, maxInclusive.x), clampf(y, minInclusive.y, maxInclusive.y));
    }
    // Projection of this vector onto other.
    Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }
    // Complex multiplication: rotates by other's angle and scales by its length.
    Vec2 rotate(const Vec2& other) const { return Vec2(x * other.x - y * other.y, x * other.y + y * other.x); }
    // Inverse of rotate(other).
    Vec2 unrotate(const Vec2& other) const { return Vec2(x * other.x + y * other.y, y * other.x - x * other.y); }
    // Linear interpolation: this at alpha 0, other at alpha 1.
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    // This point turned counter-clockwise by angle (radians) about pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Unit vector of the given angle (radians).
    static Vec2 forAngle(float a) { return Vec2(std::cos(a), std::sin(a)); }

    // Tests the infinite lines AB and CD. False when A == B, C == D (exactly) or the lines are
    // parallel. Otherwise writes S (hit parameter along AB) and T (along CD) when given, without
    // clamping them to the segments, and returns true.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);
    // The lines are the same line.
    static bool isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // The lines are parallel and distinct.
    static bool isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // The segments lie on one line and share a part.
    static bool isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* S = nullptr,
                                 Vec2* E = nullptr);
    // The segments cross.
    static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // Crossing point of the lines AB and CD; zero when they do not cross.
    static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

using Point = Vec2;

} // namespace rook

// Rotation quaternion (x, y, z and the scalar w); the identity is (0, 0, 0, 1).
#pragma once

#include "rook/foundation/math/Vec3.h"

namespace rook {

class Mat4;

class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    explicit Quaternion(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}
    // The rotation part of m.
    explicit Quaternion(const Mat4& m);
    // Rotation by angle (radians) about axis (normalised here).
    Quaternion(const Vec3& axis, float angle);
    constexpr Quaternion(const Quaternion&) = default;
    Quaternion& operator=(const Quaternion&) = default;

    static const Quaternion& identity();
    static const Quaternion& zero();

    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

    void conjugate() { x = -x; y = -y; z = -z; }
    Quaternion getConjugated() const { return Quaternion(-x, -y, -z, w); }

    // Inverts in place. A quaternion of squared length below MATH_EPSILON is left as it is and
    // false returned.
    bool inverse();
    Quaternion getInversed() const
    {
        Quaternion q(*this);
        q.inverse();
        return q;
    }

    // this = this * q (Hamilton product).
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst)
    {
        float xx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
        float yy = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
        float zz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
        float ww = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
        dst->x = xx;
        dst->y = yy;
        dst->z = zz;
        dst->w = ww;
    }

    // Scales to length 1 unless the length is exactly 1 or below MATH_EPSILON.
    void normalize();
    Quaternion getNormalized() const
    {
        Quaternion q(*this);
        q.normalize();
        return q;
    }

    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; w = array[3]; }
    void set(const Mat4& m) { createFromRotationMatrix(m, this); }
    void set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }
    void set(const Quaternion& q) { *this = q; }
    void setIdentity() { x = y = z = 0.0f; w = 1.0f; }

    // Writes the rotation axis and returns the angle in radians.
    float toAxisAngle(Vec3* axis) const;

    // t exactly 0 gives q1, exactly 1 gives q2; otherwise (1 - t) q1 + t q2, not renormalised.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Spherical interpolation along the shorter arc, without trigonometry.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Spherical cubic interpolation between q1 and q2 with the control points s1 and s2.
    static void squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2,
                      float t, Quaternion* dst);

    Quaternion operator*(const Quaternion& q) const
    {
        Quaternion r;
        multiply(*this, q, &r);
        return r;
    }
    Quaternion& operator*=(const Quaternion& q)
    {
        multiply(q);
        return *this;
    }
    // v rotated by this (unit) quaternion.
    Vec3 operator*(const Vec3& v) const
    {
        Vec3 qv(x, y, z);
        Vec3 uv, uuv;
        Vec3::cross(qv, v, &uv);
        Vec3::cross(qv, uv, &uuv);
        uv *= 2.0f * w;
        uuv *= 2.0f;
        return v + uv + uuv;
    }
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    static const Quaternion ZERO;
};

} // namespace rook

/*
 * Builds, inverts, normalises and interpolates quaternions. The constructors pass through the
 * static create functions, and the matrix case ends in Mat4::getRotation. squad is three slerp
 * calls, and slerp handles its end points and equal inputs before the approximation starts.
 * Results go through dst pointers that are not checked for null.
 */
#include "rook/foundation/math/Quaternion.h"

#include "rook/foundation/math/Mat4.h"

namespace rook {

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Quaternion::Quaternion(const Mat4& m) { createFromRotationMatrix(m, this); }

Quaternion::Quaternion(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

// The function-local static is built on first use, and its one object is shared by all callers.
const Quaternion& Quaternion::identity()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
    return value;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

// Half the angle is used because rotating a vector applies the quaternion twice. Angle pi about z
// gives about (0, 0, 1, 0).
void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst)
{
    float halfAngle = angle * 0.5f;
    float sinHalfAngle = std::sin(halfAngle);
    Vec3 normal(axis);
    normal.normalize();
    dst->x = normal.x * sinHalfAngle;
    dst->y = normal.y * sinHalfAngle;
    dst->z = normal.z * sinHalfAngle;
    dst->w = std::cos(halfAngle);
}

bool Quaternion::inverse()
{
    // The inverse is the conjugate divided by the squared length, so (0, 0, 0, 2) becomes (0, 0,
    // 0, 0.5). At exactly 1 the division drops out.
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) {
        conjugate();
        return true;
    }
    // Compares the squared length, so lengths below about 0.001 are refused; normalize() tests the
    // length itself and still scales such a quaternion.
    if (n < MATH_EPSILON)
        return false;
    n = 1.0f / n;
    x = -x * n;
    y = -y * n;
    z = -z * n;
    w = w * n;
    return true;
}

void Quaternion::normalize()
{
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MATH_EPSILON)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

float Quaternion::toAxisAngle(Vec3* axis) const
{
    // Works on a normalised copy because acos needs w as the cosine of the half angle: (0, 0, 1,
    // 1) has w of about 0.707 and gives about pi / 2.
    Quaternion q(*this);
    q.normalize();
    axis->x = q.x;
    axis->y = q.y;
    axis->z = q.z;
    axis->normalize();
    return 2.0f * std::acos(q.w);
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst)
{
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    float t1 = 1.0f - t;
    dst->x = t1 * q1.x + t * q2.x;
    dst->y = t1 * q1.y + t * q2.y;
    dst->z = t1 * q1.z + t * q2.z;
    dst->w = t1 * q1.w + t * q2.w;
}

// Interpolates along the arc with polynomial approximations of the sine ratios: one Newton step
// for the secant of the half angle and a short series, then a first-order length correction.
void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst)
{
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    if (q1 == q2) {
        *dst = q1;
        return;
    }

    float cosTheta = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // q and -q are the same rotation, so a negative dot product flips the sign of q1's weight to
    // take the shorter arc.
    float alpha = cosTheta >= 0.0f ? 1.0f : -1.0f;
    float halfCos = 1.0f + alpha * cosTheta;

    // Folds t about the middle of the arc. For t = 0.25 this leaves a = 0.5, b = 0, u = 0.5 and f1
    // = 0.5; one of a and b always ends as zero. f1 weights the midpoint, a or b the nearer end.
    float b = t - 0.5f;
    float u = b >= 0.0f ? b : -b;
    float a = u - b;
    b += u;
    u += u;
    float f1 = 1.0f - u;

    // For unit inputs halfCos is 2 cos^2(theta / 2), with theta the angle between the quaternions,
    // so k approaches 1 / (2 cos(theta / 2)) and v becomes 1 - cos(theta / 2).
    float k = 1.09f - (0.476537f - 0.0903321f * halfCos) * halfCos;
    k *= 1.5f - halfCos * k * k;
    const float v = 1.0f - halfCos * k;

    auto series = [v](float s) {
        return 1.0f +
               (s - 1.0f) * v *
                   (-0.33333334f +
                    (s - 4.0f) * v * (0.033333335f + (s - 9.0f) * v * (-0.0015873016f + (s - 16.0f) * v * 4.409171e-5f)));
    };

    f1 = f1 * series(f1 * f1) * k;
    float r = series(u * u);
    a *= r;
    b *= r;
    alpha *= f1 + a;
    float beta = f1 + b;

    float w = alpha * q1.w + beta * q2.w;
    float x = alpha * q1.x + beta * q2.x;
    float y = alpha * q1.y + beta * q2.y;
    float z = alpha * q1.z + beta * q2.z;

    // Corrects small length errors of the inputs.
    float f = 1.5f - 0.5f * (w * w + x * x + y * y + z * z);
    dst->w = w * f;
    dst->x = x * f;
    dst->y = y * f;
    dst->z = z * f;
}

void Quaternion::squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2,
                       float t, Quaternion* dst)
{
    Quaternion dstQ, dstS;
    slerp(q1, q2, t, &dstQ);
    slerp(s1, s2, t, &dstS);
    // The weight is 0 at both ends and peaks at 0.5 for t = 0.5, so the curve starts at q1 and
    // ends at q2 while s1 and s2 bend only the part between.
    slerp(dstQ, dstS, 2.0f * t * (1.0f - t), dst);
}

} // namespace rook

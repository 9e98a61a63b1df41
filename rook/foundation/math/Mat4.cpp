/*
 * Builds view, projection, scale, rotation and translation matrices, and splits, inverts and
 * combines them. The create functions write their result into dst, which createPerspective can
 * leave as it was. The transforming methods build their factor in a local matrix and multiply it
 * on the right, which is why dst may be the matrix itself. determinant and inverse share the 2x2
 * minors, and decompose uses the determinant's sign to detect mirroring.
 */
#include "rook/foundation/math/Mat4.h"

namespace rook {

// Comes from the constexpr default constructor, so it is ready before dynamic initialisation
// starts and setIdentity can be used by other static objects.
const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                        float upX, float upY, float upZ, Mat4* dst)
{
    Vec3 eye(eyeX, eyeY, eyeZ);
    Vec3 up(upX, upY, upZ);
    up.normalize();

    // The z axis points from the target back to the eye, so the view looks along negative z. With
    // the eye at (0, 0, 5), the target at the origin and up along y, the axes are the standard
    // ones and m[14] is -5, which puts the target at z = -5.
    Vec3 zaxis = eye - Vec3(targetX, targetY, targetZ);
    zaxis.normalize();
    Vec3 xaxis;
    // Up must not be parallel to the viewing direction, or this product is zero and gives no x
    // axis. It need not be perpendicular, since the y axis is rebuilt from the other two.
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* m = dst->m;
    // The axes are laid out as rows, the transpose of the camera's own rotation and therefore its
    // inverse.
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;
    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;
    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;
    // The negated projections of the eye on the axes send the eye itself to the origin.
    m[12] = -Vec3::dot(xaxis, eye);
    m[13] = -Vec3::dot(yaxis, eye);
    m[14] = -Vec3::dot(zaxis, eye);
    m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst)
{
    // Half the field of view in radians: 60 degrees gives about 0.5236, and f below becomes about
    // 1.732.
    float theta = fieldOfView * 0.017453292f * 0.5f;
    // At 0 the tangent is zero and cannot be divided by; at a quarter turn it has no finite value.
    if (std::fabs(std::fmod(theta, 1.5707964f)) < MATH_EPSILON)
        return;
    float f = 1.0f / std::tan(theta);
    float range = zFarPlane - zNearPlane;
    dst->setZero();
    dst->m[0] = f / aspectRatio;
    dst->m[5] = f;
    // With m[14], maps z = -near to -1 and z = -far to 1 after division by w. For near 1 and far
    // 3, m[10] is -2 and m[14] is -3: z = -3 gives 6 - 3 = 3, and 3 / 3 = 1. The planes must
    // differ.
    dst->m[10] = -(zNearPlane + zFarPlane) / range;
    // Makes the resulting w equal to -z, the depth in front of the eye; m[15] stays 0 for this.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane / range;
}

void Mat4::createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst)
{
    float halfWidth = width / 2.0f;
    float halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNearPlane, zFarPlane, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    dst->setZero();
    // Scale and offset map left to -1 and right to 1. For 0 and 4 they are 0.5 and -1, so x = 4
    // gives 1. Opposite bounds must differ, or the division is by zero.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) { createScale(scale.x, scale.y, scale.z, dst); }

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;

    // A (near) zero axis is used as it is.
    float n = x * x + y * y + z * z;
    // An axis that is already of unit length skips the square root.
    if (n != 1.0f) {
        n = std::sqrt(n);
        if (n > MATH_EPSILON) {
            n = 1.0f / n;
            x *= n;
            y *= n;
            z *= n;
        }
    }

    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float tx = t * x;
    float ty = t * y;
    float tz = t * z;
    float txy = tx * y;
    float txz = tx * z;
    float tyz = ty * z;
    float sx = s * x;
    float sy = s * y;
    float sz = s * z;

    float* m = dst->m;
    // A quarter turn about z has c = 0, s = 1 and t = 1, so m[1] = 1 and m[4] = -1: the x axis
    // turns to y and the y axis to -x.
    m[0] = c + tx * x;
    m[1] = txy + sz;
    m[2] = txz - sy;
    m[3] = 0.0f;

    m[4] = txy - sz;
    m[5] = c + ty * y;
    m[6] = tyz + sx;
    m[7] = 0.0f;

    m[8] = txz + sy;
    m[9] = tyz - sx;
    m[10] = c + tz * z;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createRotationX(float angle, Mat4* dst)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    dst->setIdentity();
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    dst->setIdentity();
    dst->m[0] = c;
    // The signs are the reverse of those in the X and Z versions because a positive turn about y
    // takes z towards x.
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    dst->setIdentity();
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst)
{
    createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = xTranslation;
    dst->m[13] = yTranslation;
    dst->m[14] = zTranslation;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const
{
    if (translation)
        translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation)
        return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    // Lengths carry no sign, so mirroring has to be recovered from the determinant. A matrix that
    // negates only x yields scale (1, 1, -1), and the rotation then becomes a half turn about y.
    float scaleX = xaxis.length();
    float scaleY = yaxis.length();
    float scaleZ = zaxis.length();

    // A mirror matrix flips the z axis.
    if (determinant() < 0)
        scaleZ = -scaleZ;

    if (scale)
        scale->set(scaleX, scaleY, scaleZ);
    if (!rotation)
        return true;

    // Scale and translation have already been written by now, so they hold results even when false
    // is returned. The test guards the divisions below.
    if (scaleX < MATH_TOLERANCE || scaleY < MATH_TOLERANCE || std::fabs(scaleZ) < MATH_TOLERANCE)
        return false;

    xaxis *= 1.0f / scaleX;
    yaxis *= 1.0f / scaleY;
    zaxis *= 1.0f / scaleZ;

    // For a pure rotation this is four times w squared: the identity gives 4, so s = 0.25 and w =
    // 1.
    float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > MATH_EPSILON) {
        float s = 0.5f / std::sqrt(trace);
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        // When w is near zero, the largest diagonal element picks the component to solve first,
        // which keeps the root away from zero. A half turn about x has the diagonal 1, -1, -1, so
        // the root is 2, s = 0.25 and x = 1.
        float s = 0.5f / std::sqrt(1.0f + xaxis.x - yaxis.y - zaxis.z);
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        float s = 0.5f / std::sqrt(1.0f + yaxis.y - xaxis.x - zaxis.z);
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        float s = 0.5f / std::sqrt(1.0f + zaxis.z - xaxis.x - yaxis.y);
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

namespace {

// The 2x2 minors of the upper (a) and lower (b) row pairs.
struct Minors {
    // The a values come from m[0] to m[7] and the b values from m[8] to m[15], both with index
    // pairs in the order 01, 02, 03, 12, 13, 23.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
    {
        a0 = m[0] * m[5] - m[1] * m[4];
        a1 = m[0] * m[6] - m[2] * m[4];
        a2 = m[0] * m[7] - m[3] * m[4];
        a3 = m[1] * m[6] - m[2] * m[5];
        a4 = m[1] * m[7] - m[3] * m[5];
        a5 = m[2] * m[7] - m[3] * m[6];
        b0 = m[8] * m[13] - m[9] * m[12];
        b1 = m[8] * m[14] - m[10] * m[12];
        b2 = m[8] * m[15] - m[11] * m[12];
        b3 = m[9] * m[14] - m[10] * m[13];
        b4 = m[9] * m[15] - m[11] * m[13];
        b5 = m[10] * m[15] - m[11] * m[14];
    }

    // Each a minor is multiplied by the b minor of the two remaining indices. For the identity
    // only a0 * b5 is nonzero, giving 1.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

} // namespace

float Mat4::determinant() const { return Minors(m).determinant(); }

bool Mat4::inverse()
{
    Minors k(m);
    float det = k.determinant();
    // The limit is absolute, not relative to the size of the elements: a uniform scale of 0.01
    // already brings the determinant down to about 0.000001.
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;

    // The adjugate is collected apart because its elements read many entries of m; m is written
    // only once all sixteen are done.
    float adj[16];
    adj[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    adj[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    adj[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    adj[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;

    adj[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    adj[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    adj[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    adj[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;

    adj[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    adj[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    adj[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    adj[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;

    adj[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    adj[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    adj[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    adj[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;

    MathUtil::multiplyMatrix(adj, 1.0f / det, m);
    return true;
}

// Compares exactly, so a matrix with the slightest rounding error is not the identity.
bool Mat4::isIdentity() const { return *this == IDENTITY; }

void Mat4::rotate(const Quaternion& q, Mat4* dst) const
{
    Mat4 r;
    createRotation(q, &r);
    // The rotation is the right-hand factor, so it acts on points before this matrix does.
    multiply(*this, r, dst);
}

void Mat4::rotate(const Vec3& axis, float angle, Mat4* dst) const
{
    Mat4 r;
    createRotation(axis, angle, &r);
    multiply(*this, r, dst);
}

namespace {

// dst = m * (the matrix made by create from angle).
void postMultiplyRotation(const Mat4& m, void (*create)(float, Mat4*), float angle, Mat4* dst)
{
    Mat4 r;
    create(angle, &r);
    Mat4::multiply(m, r, dst);
}

} // namespace

void Mat4::rotateX(float angle, Mat4* dst) const { postMultiplyRotation(*this, createRotationX, angle, dst); }

void Mat4::rotateY(float angle, Mat4* dst) const { postMultiplyRotation(*this, createRotationY, angle, dst); }

void Mat4::rotateZ(float angle, Mat4* dst) const { postMultiplyRotation(*this, createRotationZ, angle, dst); }

void Mat4::scale(float xScale, float yScale, float zScale, Mat4* dst) const
{
    Mat4 s;
    createScale(xScale, yScale, zScale, &s);
    multiply(*this, s, dst);
}

void Mat4::translate(float x, float y, float z, Mat4* dst) const
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    // The offset passes through this matrix: on one that scales by 2, translate(3, 0, 0) moves the
    // origin to x = 6.
    multiply(*this, t, dst);
}

} // namespace rook

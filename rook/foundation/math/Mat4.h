// 4x4 matrix of floats, column-major: element (row r, column c) is m[c * 4 + r], the
// translation is m[12..14]. Vectors are columns multiplied on the right (M * v); in-place
// products post-multiply (this = this * b), so the new factor acts first on points.
#pragma once

#include "rook/foundation/math/MathUtil.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"

namespace rook {

class Mat4 {
public:
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // The identity.
    constexpr Mat4() = default;
    // The sixteen elements given row by row (first row first), stored column-major.
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    {
        set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
    }
    // Sixteen floats in column-major order.
    explicit Mat4(const float* mat) { set(mat); }
    constexpr Mat4(const Mat4&) = default;
    Mat4& operator=(const Mat4&) = default;

    // View matrix looking from eye at target with the given up direction.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                             float upX, float upY, float upZ, Mat4* dst);
    // Perspective projection; fieldOfView in degrees. A field of view of 0 or a multiple of 180
    // degrees leaves dst untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                                  Mat4* dst);
    // Orthographic projection centred on the origin.
    static void createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    // The rotation matrix of q (q is not normalised first).
    static void createRotation(const Quaternion& quat, Mat4* dst);
    // Rotation by angle (radians, counter-clockwise seen from the axis's tip) about axis.
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst);

    void add(float scalar) { MathUtil::addMatrix(m, scalar, m); }
    void add(float scalar, Mat4* dst) const { MathUtil::addMatrix(m, scalar, dst->m); }
    void add(const Mat4& mat) { MathUtil::addMatrix(m, mat.m, m); }
    static void add(const Mat4& m1, const Mat4& m2, Mat4* dst) { MathUtil::addMatrix(m1.m, m2.m, dst->m); }

    // Splits into scale, rotation and translation; each output may be null. False when a
    // rotation is asked for and an axis has (almost) zero length.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    float determinant() const;
    void getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }
    void getTranslation(Vec3* translation) const { translation->set(m[12], m[13], m[14]); }
    void getUpVector(Vec3* dst) const { dst->set(m[4], m[5], m[6]); }
    void getDownVector(Vec3* dst) const { dst->set(-m[4], -m[5], -m[6]); }
    void getLeftVector(Vec3* dst) const { dst->set(-m[0], -m[1], -m[2]); }
    void getRightVector(Vec3* dst) const { dst->set(m[0], m[1], m[2]); }
    void getForwardVector(Vec3* dst) const { dst->set(-m[8], -m[9], -m[10]); }
    void getBackVector(Vec3* dst) const { dst->set(m[8], m[9], m[10]); }

    // Inverts in place; a matrix whose determinant is at most MATH_TOLERANCE in magnitude is
    // left unchanged and false returned.
    bool inverse();
    // A copy, inverted when possible (a singular matrix comes back unchanged).
    Mat4 getInversed() const
    {
        Mat4 mat(*this);
        mat.inverse();
        return mat;
    }
    bool isIdentity() const;

    void multiply(float scalar) { MathUtil::multiplyMatrix(m, scalar, m); }
    void multiply(float scalar, Mat4* dst) const { MathUtil::multiplyMatrix(m, scalar, dst->m); }
    static void multiply(const Mat4& mat, float scalar, Mat4* dst) { MathUtil::multiplyMatrix(mat.m, scalar, dst->m); }
    // this = this * mat.
    void multiply(const Mat4& mat) { MathUtil::multiplyMatrix(m, mat.m, m); }
    // dst = m1 * m2; dst may be either operand.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) { MathUtil::multiplyMatrix(m1.m, m2.m, dst->m); }

    void negate() { MathUtil::negateMatrix(m, m); }
    Mat4 getNegated() const
    {
        Mat4 mat;
        MathUtil::negateMatrix(m, mat.m);
        return mat;
    }

    // Post-multiplying operations: this = this * (the created matrix); the dst forms leave this
    // unchanged and write the product to dst.
    void rotate(const Quaternion& q) { rotate(q, this); }
    void rotate(const Quaternion& q, Mat4* dst) const;
    void rotate(const Vec3& axis, float angle) { rotate(axis, angle, this); }
    void rotate(const Vec3& axis, float angle, Mat4* dst) const;
    void rotateX(float angle) { rotateX(angle, this); }
    void rotateX(float angle, Mat4* dst) const;
    void rotateY(float angle) { rotateY(angle, this); }
    void rotateY(float angle, Mat4* dst) const;
    void rotateZ(float angle) { rotateZ(angle, this); }
    void rotateZ(float angle, Mat4* dst) const;
    void scale(float value) { scale(value, value, value, this); }
    void scale(float value, Mat4* dst) const { scale(value, value, value, dst); }
    void scale(float xScale, float yScale, float zScale) { scale(xScale, yScale, zScale, this); }
    void scale(float xScale, float yScale, float zScale, Mat4* dst) const;
    void scale(const Vec3& s) { scale(s.x, s.y, s.z, this); }
    void scale(const Vec3& s, Mat4* dst) const { scale(s.x, s.y, s.z, dst); }
    void translate(float x, float y, float z) { translate(x, y, z, this); }
    void translate(float x, float y, float z, Mat4* dst) const;
    void translate(const Vec3& t) { translate(t.x, t.y, t.z, this); }
    void translate(const Vec3& t, Mat4* dst) const { translate(t.x, t.y, t.z, dst); }

    // Elements given row by row, as the sixteen-argument constructor.
    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
             float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    {
        m[0] = m11; m[1] = m21; m[2] = m31; m[3] = m41;
        m[4] = m12; m[5] = m22; m[6] = m32; m[7] = m42;
        m[8] = m13; m[9] = m23; m[10] = m33; m[11] = m43;
        m[12] = m14; m[13] = m24; m[14] = m34; m[15] = m44;
    }
    void set(const float* mat)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = mat[i];
    }
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity() { *this = IDENTITY; }
    void setZero()
    {
        for (float& e : m)
            e = 0.0f;
    }

    void subtract(const Mat4& mat) { MathUtil::subtractMatrix(m, mat.m, m); }
    static void subtract(const Mat4& m1, const Mat4& m2, Mat4* dst) { MathUtil::subtractMatrix(m1.m, m2.m, dst->m); }

    // A point (w = 1).
    void transformPoint(Vec3* point) const { MathUtil::transformVec4(m, point->x, point->y, point->z, 1.0f, &point->x); }
    void transformPoint(const Vec3& point, Vec3* dst) const
    {
        MathUtil::transformVec4(m, point.x, point.y, point.z, 1.0f, &dst->x);
    }
    // A direction (w = 0).
    void transformVector(Vec3* vector) const
    {
        MathUtil::transformVec4(m, vector->x, vector->y, vector->z, 0.0f, &vector->x);
    }
    void transformVector(const Vec3& vector, Vec3* dst) const
    {
        MathUtil::transformVec4(m, vector.x, vector.y, vector.z, 0.0f, &dst->x);
    }
    // The x, y and z of M * (x, y, z, w); the resulting w is dropped (no perspective division).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const
    {
        MathUtil::transformVec4(m, x, y, z, w, &dst->x);
    }
    // All four components of M * v.
    void transformVector(Vec4* vector) const { MathUtil::transformVec4(m, &vector->x, &vector->x); }
    void transformVector(const Vec4& vector, Vec4* dst) const { MathUtil::transformVec4(m, &vector.x, &dst->x); }

    void transpose() { MathUtil::transposeMatrix(m, m); }
    Mat4 getTransposed() const
    {
        Mat4 mat;
        MathUtil::transposeMatrix(m, mat.m);
        return mat;
    }

    Mat4 operator+(const Mat4& mat) const
    {
        Mat4 r;
        add(*this, mat, &r);
        return r;
    }
    Mat4& operator+=(const Mat4& mat)
    {
        add(mat);
        return *this;
    }
    Mat4 operator-(const Mat4& mat) const
    {
        Mat4 r;
        subtract(*this, mat, &r);
        return r;
    }
    Mat4& operator-=(const Mat4& mat)
    {
        subtract(mat);
        return *this;
    }
    Mat4 operator-() const { return getNegated(); }
    Mat4 operator*(const Mat4& mat) const
    {
        Mat4 r;
        multiply(*this, mat, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& mat)
    {
        multiply(mat);
        return *this;
    }
    bool operator==(const Mat4& mat) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i] != mat.m[i])
                return false;
        return true;
    }
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    static const Mat4 ZERO;
    static const Mat4 IDENTITY;
};

// Inline: the pose of every animated bone is made from it each frame.
inline void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    float x2 = q.x + q.x;
    float y2 = q.y + q.y;
    float z2 = q.z + q.z;

    float xx2 = q.x * x2;
    float yy2 = q.y * y2;
    float zz2 = q.z * z2;
    float xy2 = q.x * y2;
    float xz2 = q.x * z2;
    float yz2 = q.y * z2;
    float wx2 = q.w * x2;
    float wy2 = q.w * y2;
    float wz2 = q.w * z2;

    float* m = dst->m;
    m[0] = 1.0f - yy2 - zz2;
    m[1] = xy2 + wz2;
    m[2] = xz2 - wy2;
    m[3] = 0.0f;

    m[4] = xy2 - wz2;
    m[5] = 1.0f - xx2 - zz2;
    m[6] = yz2 + wx2;
    m[7] = 0.0f;

    m[8] = xz2 + wy2;
    m[9] = yz2 - wx2;
    m[10] = 1.0f - xx2 - yy2;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

// Transformed as a direction (w = 0).
inline Vec3& operator*=(Vec3& v, const Mat4& m)
{
    m.transformVector(&v);
    return v;
}
inline Vec3 operator*(const Mat4& m, const Vec3& v)
{
    Vec3 x;
    m.transformVector(v, &x);
    return x;
}
inline Vec4& operator*=(Vec4& v, const Mat4& m)
{
    m.transformVector(&v);
    return v;
}
inline Vec4 operator*(const Mat4& m, const Vec4& v)
{
    Vec4 x;
    m.transformVector(v, &x);
    return x;
}

} // namespace rook

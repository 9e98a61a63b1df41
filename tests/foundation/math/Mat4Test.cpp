/*
 * Tests the 4x4 matrix class through properties that hold whatever the implementation: products
 * against a plain triple loop, inverses against the identity, and decompositions against the parts
 * that built the matrix. Projections, views and layout are compared with worked numbers. Elements
 * are stored column by column, points are column vectors, and the translation sits in m[12] to
 * m[14]. The random matrices come from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rook/foundation/math/Mat4.h"

using rook::Mat4;
using rook::Quaternion;
using rook::Vec3;
using rook::Vec4;

namespace {

::testing::AssertionResult matNear(const Mat4& a, const Mat4& b, float tol)
{
    // The negated comparison makes a NaN element fail, which a plain "greater than" test would let
    // through.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= tol))
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult vecNear(const Vec3& a, const Vec3& b, float tol)
{
    // As in matNear, NaN fails and a tolerance of 0 asks for equal values, though 0 and -0 still
    // match.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Reference product straight from the definition dst[c*4+r] = sum a[k*4+r] b[c*4+k].
Mat4 naiveProduct(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // The sum is kept in double so that the reference adds almost no rounding of its own
            // to the tolerance of the tests.
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[k * 4 + row]) * b.m[c * 4 + k];
            r.m[c * 4 + row] = float(s);
        }
    return r;
}

Mat4 randomMatrix(std::mt19937& rng)
{
    // The generator is taken by reference and advances on each call, so successive matrices
    // differ.
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    Mat4 m;
    for (float& e : m.m)
        e = d(rng);
    return m;
}

} // namespace

TEST(Mat4Test, LayoutAndDefaults)
{
    Mat4 id;
    EXPECT_TRUE(id.isIdentity());
    EXPECT_EQ(id, Mat4::IDENTITY);
    Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The constructor takes its arguments row by row but stores columns: the second argument, 2,
    // lands in m[4], and m[1] holds 5.
    const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], expected[i]) << i;
    Mat4 t = m.getTransposed();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.m[i], float(i + 1));
    m.transpose();
    EXPECT_EQ(m, t);
    EXPECT_TRUE(std::is_trivially_destructible<Mat4>::value);
}

TEST(Mat4Test, ProductMatchesDefinitionAndAliases)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        Mat4 a = randomMatrix(rng), b = randomMatrix(rng);
        Mat4 ref = naiveProduct(a, b);
        EXPECT_TRUE(matNear(a * b, ref, 1e-5f));
        Mat4 a2 = a;
        // The destination is also an operand here and in the next two cases. A product that wrote
        // elements straight into the destination would read values it had already overwritten.
        Mat4::multiply(a2, b, &a2);
        EXPECT_TRUE(matNear(a2, ref, 1e-5f));
        Mat4 b2 = b;
        Mat4::multiply(a, b2, &b2);
        EXPECT_TRUE(matNear(b2, ref, 1e-5f));
        Mat4 self = a;
        self.multiply(self);
        EXPECT_TRUE(matNear(self, naiveProduct(a, a), 1e-5f));
    }
}

TEST(Mat4Test, InverseIdentities)
{
    std::mt19937 rng(11);
    int inverted = 0;
    for (int i = 0; i < 50; ++i) {
        Mat4 a = randomMatrix(rng);
        // Nearly singular matrices are skipped, since their inverses magnify rounding beyond the
        // 2e-4 tolerance.
        if (std::fabs(a.determinant()) < 0.1f)
            continue;
        Mat4 inv = a.getInversed();
        EXPECT_TRUE(matNear(a * inv, Mat4::IDENTITY, 2e-4f)) << i;
        EXPECT_TRUE(matNear(inv * a, Mat4::IDENTITY, 2e-4f)) << i;
        ++inverted;
    }
    // Guards against an empty success: if the determinant came out near zero too often, the loop
    // would skip its checks unnoticed.
    EXPECT_GT(inverted, 30);

    // Affine: translation, rotation and scale undo each other.
    Mat4 m;
    m.translate(3, -2, 5);
    m.rotate(Vec3(1, 2, 3), 0.7f);
    m.scale(2, 3, 0.5f);
    Vec3 p(1, 2, 3), q;
    m.transformPoint(p, &q);
    // Uses the one-argument form, which reads and writes the same vector.
    m.getInversed().transformPoint(&q);
    EXPECT_TRUE(vecNear(q, p, 1e-5f));

    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    EXPECT_FLOAT_EQ(s.determinant(), 24.0f);
}

TEST(Mat4Test, SingularInverseLeavesMatrixUnchanged)
{
    // The zeros fill m[8] to m[11], which makes the determinant 0.
    Mat4 m(1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 12, 13, 14, 0, 16); // third column zero
    Mat4 before = m;
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, before);
    // getInversed has no way to report failure, so a caller gets back the original values and must
    // call inverse() to learn that nothing was inverted.
    EXPECT_EQ(m.getInversed(), before);
    EXPECT_FALSE(Mat4::ZERO.getInversed() != Mat4::ZERO);
}

TEST(Mat4Test, PostMultiplyOrder)
{
    // translate then scale: the scale acts first on points.
    Mat4 m;
    m.translate(10, 0, 0);
    m.scale(2);
    Vec3 p(1, 0, 0);
    m.transformPoint(&p);
    // 1 * 2 + 10 = 12. The opposite order would give (1 + 10) * 2 = 22.
    EXPECT_TRUE(vecNear(p, Vec3(12, 0, 0), 0));
    // Directions ignore the translation.
    Vec3 d(1, 0, 0);
    m.transformVector(&d);
    EXPECT_TRUE(vecNear(d, Vec3(2, 0, 0), 0));
    // The operator treats a Vec3 as a direction, so the result is 2 and not 12. Points need
    // transformPoint.
    Vec3 viaOperator = m * Vec3(1, 0, 0);
    EXPECT_EQ(viaOperator, d);
}

TEST(Mat4Test, Rotations)
{
    const float half = float(M_PI / 2);
    Mat4 rz;
    Mat4::createRotationZ(half, &rz);
    Vec3 v(1, 0, 0);
    rz.transformVector(&v);
    EXPECT_TRUE(vecNear(v, Vec3(0, 1, 0), 1e-6f)); // counter-clockwise seen from +z

    Mat4 rx, ry;
    Mat4::createRotationX(half, &rx);
    Mat4::createRotationY(half, &ry);
    Vec3 y(0, 1, 0), z(0, 0, 1);
    rx.transformVector(&y);
    ry.transformVector(&z);
    // The turns follow the cyclic order: about x, y goes to z; about y, z goes to x. A flipped
    // sign in one creator would give the negated axis.
    EXPECT_TRUE(vecNear(y, Vec3(0, 0, 1), 1e-6f));
    EXPECT_TRUE(vecNear(z, Vec3(1, 0, 0), 1e-6f));

    // Axis-angle, quaternion and the per-axis creators agree.
    Mat4 axisZ;
    Mat4::createRotation(Vec3(0, 0, 5), half, &axisZ); // axis normalised
    EXPECT_TRUE(matNear(axisZ, rz, 1e-6f));
    Vec3 axis(1, -2, 0.5f);
    Mat4 fromAxis, fromQuat;
    Mat4::createRotation(axis, 1.1f, &fromAxis);
    Mat4::createRotation(Quaternion(axis, 1.1f), &fromQuat);
    EXPECT_TRUE(matNear(fromAxis, fromQuat, 1e-6f));

    Mat4 r;
    r.rotateZ(half);
    // Multiplying the identity by the rotation involves only factors of 0 and 1, so the match is
    // exact.
    EXPECT_TRUE(matNear(r, rz, 0));
}

TEST(Mat4Test, LookAt)
{
    Mat4 view;
    Mat4::createLookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0), &view);
    Mat4 expected;
    // An eye at z = 5 looking down -z already has the world's axes, so the view is the identity
    // with a shift of -5.
    expected.m[14] = -5;
    EXPECT_TRUE(matNear(view, expected, 1e-6f));

    // From anywhere: the eye lands on the origin, the target on the -z axis, up stays up.
    Vec3 eye(3, 4, 5), target(-1, 2, 0.5f);
    // This up vector is neither of unit length nor perpendicular to the line of sight, so
    // createLookAt has to correct both.
    Mat4::createLookAt(eye, target, Vec3(0, 2, 0), &view);
    Vec3 e, t;
    view.transformPoint(eye, &e);
    view.transformPoint(target, &t);
    EXPECT_TRUE(vecNear(e, Vec3(0, 0, 0), 1e-5f));
    // The view keeps distances: the target lies sqrt(40.25), about 6.34, in front of the eye.
    EXPECT_TRUE(vecNear(t, Vec3(0, 0, -eye.distance(target)), 1e-5f));
    Vec3 above;
    view.transformPoint(target + Vec3(0, 1, 0), &above);
    EXPECT_GT(above.y, t.y);
    // Rows 0..2 are orthonormal axes.
    EXPECT_NEAR(view.determinant(), 1.0f, 1e-5f);
}

TEST(Mat4Test, PerspectiveProjection)
{
    Mat4 p;
    // Half of 90 degrees has tangent 1, so m[5] is 1 and m[0] is that divided by the aspect ratio.
    // With m[11] = -1, clip.w becomes the distance in front of the eye.
    Mat4::createPerspective(90, 1.5f, 1, 100, &p);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[0], 1.0f / 1.5f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[10], -101.0f / 99.0f);
    EXPECT_FLOAT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -200.0f / 99.0f);
    EXPECT_EQ(p.m[15], 0.0f);
    EXPECT_EQ(p.m[12], 0.0f);

    // Near and far planes land on -1 and +1 after the perspective division.
    for (float zPlane : {1.0f, 100.0f}) {
        Vec4 clip;
        p.transformVector(Vec4(0, 0, -zPlane, 1), &clip);
        // At the near plane z is 101/99 - 200/99 = -1 with w = 1. At the far plane z is 10100/99 -
        // 200/99 = 100 with w = 100.
        EXPECT_NEAR(clip.z / clip.w, zPlane == 1.0f ? -1.0f : 1.0f, 1e-5f);
    }
    // The three-component form drops w: no division.
    Vec3 noDivide;
    p.transformVector(0, 0, -100, 1, &noDivide);
    EXPECT_NEAR(noDivide.z, 100.0f * 101.0f / 99.0f - 200.0f / 99.0f, 1e-3f);

    // Fields of view of 0 and 180 degrees leave the destination alone.
    Mat4 untouched(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Mat4 copy = untouched;
    // At 0 degrees the tangent of the half angle is 0, and at 180 it has no finite value, so
    // neither gives a usable scale.
    Mat4::createPerspective(0, 1, 1, 100, &untouched);
    EXPECT_EQ(untouched, copy);
    Mat4::createPerspective(180, 1, 1, 100, &untouched);
    EXPECT_EQ(untouched, copy);
}

TEST(Mat4Test, OrthographicProjection)
{
    Mat4 o;
    Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &o);
    EXPECT_FLOAT_EQ(o.m[0], 2.0f / 480);
    EXPECT_FLOAT_EQ(o.m[5], 2.0f / 320);
    // The divisor is near minus far, -1024 - 1024 = -2048. The negative sign turns the view's -z
    // direction into growing depth.
    EXPECT_FLOAT_EQ(o.m[10], 2.0f / -2048);
    EXPECT_FLOAT_EQ(o.m[12], -1);
    EXPECT_FLOAT_EQ(o.m[13], -1);
    EXPECT_FLOAT_EQ(o.m[14], 0);
    EXPECT_FLOAT_EQ(o.m[15], 1);
    Vec3 corner(480, 320, 0), origin(0, 0, 0);
    o.transformPoint(&corner);
    o.transformPoint(&origin);
    EXPECT_TRUE(vecNear(corner, Vec3(1, 1, 0), 1e-6f));
    EXPECT_TRUE(vecNear(origin, Vec3(-1, -1, 0), 1e-6f));

    Mat4 centred;
    Mat4::createOrthographic(480, 320, -1, 1, &centred);
    Vec3 c(240, 160, 0);
    centred.transformPoint(&c);
    // The volume is centred on the origin, so x = 240 is half the width and maps to 1.
    EXPECT_TRUE(vecNear(c, Vec3(1, 1, 0), 1e-6f));
}

TEST(Mat4Test, DecomposeRoundTrip)
{
    Quaternion rot(Vec3(0.3f, 1, -0.4f), 2.2f);
    Mat4 m;
    // The order matters: with translation, rotation, then scale, each scale factor multiplies one
    // column of the rotation, so the column lengths are 2, 0.5 and 3.
    m.translate(7, -8, 9);
    m.rotate(rot);
    m.scale(2, 0.5f, 3);
    Vec3 s, t;
    Quaternion q;
    ASSERT_TRUE(m.decompose(&s, &q, &t));
    EXPECT_TRUE(vecNear(s, Vec3(2, 0.5f, 3), 1e-5f));
    EXPECT_TRUE(vecNear(t, Vec3(7, -8, 9), 1e-6f));
    // q and -q are the same rotation.
    float sign = (q.w * rot.w + q.x * rot.x + q.y * rot.y + q.z * rot.z) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, rot.x, 1e-5f);
    EXPECT_NEAR(q.y * sign, rot.y, 1e-5f);
    EXPECT_NEAR(q.z * sign, rot.z, 1e-5f);
    EXPECT_NEAR(q.w * sign, rot.w, 1e-5f);

    // Only some outputs.
    Vec3 onlyT;
    // Null outputs are skipped, so a caller can ask for the translation alone.
    EXPECT_TRUE(m.decompose(nullptr, nullptr, &onlyT));
    EXPECT_EQ(onlyT, Vec3(7, -8, 9));
}

TEST(Mat4Test, DecomposeHalfTurnsTakeEachBranch)
{
    // Rotations by pi about each axis have trace 0 and pick the largest diagonal element.
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 1, 0)}) {
        // A half turn has w near 0, so a conversion dividing by w would fail here. For the axis
        // (1, 1, 0) the first two diagonal elements tie near 0.
        Mat4 m;
        Mat4::createRotation(axis, float(M_PI), &m);
        Quaternion q;
        ASSERT_TRUE(m.getRotation(&q));
        Mat4 back;
        Mat4::createRotation(q, &back);
        EXPECT_TRUE(matNear(back, m, 1e-5f));
        Quaternion fromMatrix(m);
        // Exact equality, not just the same rotation: the constructor and getRotation must agree
        // in sign too.
        EXPECT_EQ(fromMatrix, q);
    }
}

TEST(Mat4Test, DecomposeMirrorAndZeroAxis)
{
    Mat4 mirror;
    Mat4::createScale(1, 1, -2, &mirror);
    Vec3 s;
    Quaternion q;
    EXPECT_TRUE(mirror.decompose(&s, &q, nullptr));
    // The determinant is negative and no rotation can hold a reflection, so the sign goes to the z
    // scale and the rotation stays the identity.
    EXPECT_TRUE(vecNear(s, Vec3(1, 1, -2), 0));
    EXPECT_TRUE(vecNear(Vec3(q.x, q.y, q.z), Vec3(0, 0, 0), 1e-6f));

    Mat4 flat;
    Mat4::createScale(2, 0, 1, &flat);
    flat.m[12] = 4;
    Vec3 scale(9, 9, 9), translation;
    Quaternion untouched(1, 2, 3, 4);
    // The zero y axis has no direction to build a rotation from. Scale and translation are still
    // written, and only the quaternion keeps its old value.
    EXPECT_FALSE(flat.decompose(&scale, &untouched, &translation));
    EXPECT_EQ(scale, Vec3(2, 0, 1));
    EXPECT_EQ(translation, Vec3(4, 0, 0));
    EXPECT_EQ(untouched, Quaternion(1, 2, 3, 4));
    // The same matrix succeeds once no rotation is asked for.
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
}

TEST(Mat4Test, TransformVec4AndArithmetic)
{
    Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Vec4 v(1, 0, -1, 2);
    Vec4 out;
    m.transformVector(v, &out);
    EXPECT_EQ(out, Vec4(1 - 3 + 8, 5 - 7 + 16, 9 - 11 + 24, 13 - 15 + 32));
    m.transformVector(&v);
    EXPECT_EQ(v, out);

    Mat4 sum = m + Mat4::IDENTITY;
    EXPECT_EQ(sum.m[0], 2);
    EXPECT_EQ((sum - Mat4::IDENTITY), m);
    Mat4 neg = -m;
    EXPECT_EQ(neg.m[3], -13);
    Mat4 twice = m;
    twice.multiply(2.0f);
    EXPECT_EQ(twice.m[15], 32);

    Vec3 up, right, forward;
    Mat4::IDENTITY.getUpVector(&up);
    Mat4::IDENTITY.getRightVector(&right);
    Mat4::IDENTITY.getForwardVector(&forward);
    EXPECT_EQ(up, Vec3(0, 1, 0));
    EXPECT_EQ(right, Vec3(1, 0, 0));
    // Forward is the negated z axis, in line with createLookAt placing the target on -z.
    EXPECT_EQ(forward, Vec3(0, 0, -1));
}

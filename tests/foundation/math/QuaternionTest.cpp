/*
 * Checks quaternion construction, products, inverses and interpolation, partly against matrices
 * and partly against a double-precision slerp written here. Since q and -q describe one rotation,
 * results that may differ in sign go through rotationDistance, while results that must come back
 * unchanged are compared exactly. The helpers expect unit quaternions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"

using rook::Mat4;
using rook::Quaternion;
using rook::Vec3;

namespace {

// Textbook spherical interpolation along the shorter arc, in double precision.
Quaternion referenceSlerp(const Quaternion& a, const Quaternion& b, double t)
{
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    // A negative dot product means b lies on the far side of the sphere. Flipping the sign of its
    // weight below moves to -b, the same rotation by the shorter way.
    double sign = dot < 0 ? -1 : 1;
    dot *= sign;
    // Rounding can push the dot product of two unit quaternions slightly above 1, where acos
    // returns NaN.
    double theta = std::acos(std::min(1.0, dot));
    double wa, wb;
    // sin(theta) goes to 0 with the angle, so the weights fall back to linear ones instead of
    // dividing 0 by 0.
    if (theta < 1e-9) {
        wa = 1 - t;
        wb = t;
    } else {
        wa = std::sin((1 - t) * theta) / std::sin(theta);
        wb = std::sin(t * theta) / std::sin(theta);
    }
    wb *= sign;
    return Quaternion(float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
                      float(wa * a.w + wb * b.w));
}

// Equal as rotations (q and -q are the same).
float rotationDistance(const Quaternion& a, const Quaternion& b)
{
    // For unit inputs the absolute dot product is the cosine of half the angle between the
    // rotations: 1 when they agree, also for q and -q. The result grows with the square of that
    // angle, so 1e-5 corresponds to about 0.009 radians.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return std::fabs(1.0f - d);
}

} // namespace

TEST(QuaternionTest, IdentityAndAxisAngle)
{
    Quaternion q;
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(q.isIdentity());
    // Comparing addresses shows that identity() hands out one shared object and not a fresh copy.
    EXPECT_EQ(&Quaternion::identity(), &Quaternion::identity());
    EXPECT_TRUE(Quaternion::ZERO.isZero());

    Quaternion r(Vec3(0, 0, 2), float(M_PI / 2)); // axis normalised
    // The quaternion stores half the angle: sin and cos of 45 degrees are both sqrt(0.5).
    EXPECT_NEAR(r.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6f);
    Vec3 turned = r * Vec3(1, 0, 0);
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.y, 1, 1e-6f);

    Vec3 axis;
    float angle = r.toAxisAngle(&axis);
    EXPECT_NEAR(angle, M_PI / 2, 1e-6f);
    EXPECT_NEAR(axis.z, 1, 1e-6f);
}

TEST(QuaternionTest, ProductMatchesMatrices)
{
    Quaternion a(Vec3(1, 2, 3), 0.8f), b(Vec3(-1, 0.5f, 2), 2.0f);
    Mat4 ma, mb, mab;
    Mat4::createRotation(a, &ma);
    Mat4::createRotation(b, &mb);
    Mat4::createRotation(a * b, &mab);
    // The quaternion product has to compose in the same order as the matrix product, with b acting
    // first on a vector.
    Mat4 product = ma * mb;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(mab.m[i], product.m[i], 1e-5f) << i;
    // Hamilton product of the basis: i * j = k.
    EXPECT_EQ(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0));
}

TEST(QuaternionTest, InverseAndNormalize)
{
    // Here n is the squared length, the divisor of the conjugate.
    Quaternion unit(0, 1, 0, 0); // n exactly 1: the conjugate
    EXPECT_TRUE(unit.inverse());
    EXPECT_EQ(unit, Quaternion(0, -1, 0, 0));
    Quaternion r(Vec3(0, 1, 0), 1.0f);
    Quaternion inv = r.getInversed();
    Quaternion id = r * inv;
    EXPECT_NEAR(id.w, 1, 1e-6f);
    EXPECT_NEAR(id.y, 0, 1e-6f);

    Quaternion scaled(0, 0, 2, 0); // n = 4: conjugate / n
    EXPECT_TRUE(scaled.inverse());
    // Multiplying back gives w = -(2 * -0.5) = 1, the identity.
    EXPECT_EQ(scaled, Quaternion(0, 0, -0.5f, 0));

    Quaternion tiny(1e-4f, 0, 0, 0); // n = 1e-8 < epsilon
    // The squared length is what gets tested, so even a length of 1e-4 is refused and the value
    // stays as it was.
    EXPECT_FALSE(tiny.inverse());
    EXPECT_EQ(tiny, Quaternion(1e-4f, 0, 0, 0));

    // Length 1e-7 is below the quaternion epsilon 1e-6: unchanged.
    Quaternion small(1e-7f, 0, 0, 0);
    small.normalize();
    EXPECT_EQ(small, Quaternion(1e-7f, 0, 0, 0));
    Quaternion q(0, 3, 0, 4);
    q.normalize();
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(QuaternionTest, LerpAndSlerpEndPoints)
{
    Quaternion a(Vec3(1, 0, 0), 0.3f), b(Vec3(0, 1, 1), 2.5f);
    Quaternion d;
    Quaternion::slerp(a, b, 0.0f, &d);
    // The end points must match exactly, not just closely, and so must the blend of a quaternion
    // with itself.
    EXPECT_EQ(d, a);
    Quaternion::slerp(a, b, 1.0f, &d);
    EXPECT_EQ(d, b);
    Quaternion::slerp(a, a, 0.4f, &d);
    EXPECT_EQ(d, a);
    Quaternion::lerp(a, b, 0.0f, &d);
    EXPECT_EQ(d, a);
    Quaternion::lerp(a, b, 1.0f, &d);
    EXPECT_EQ(d, b);
    Quaternion::lerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 1, 0), 0.5f, &d);
    // The length is only about 0.707, so a caller that needs a unit quaternion must normalise the
    // result.
    EXPECT_EQ(d, Quaternion(0, 0, 0.5f, 0.5f)); // not renormalised
}

TEST(QuaternionTest, SlerpFollowsTheArc)
{
    // The pairs cover perpendicular axes, an angle close to a half turn, and a small step of 0.2
    // radians. The last one ends at the negated identity, where the dot product is about -0.995.
    const Quaternion pairs[][2] = {
        {Quaternion(Vec3(1, 0, 0), 0.3f), Quaternion(Vec3(0, 1, 1), 2.5f)},
        {Quaternion(Vec3(0, 0, 1), 0.0f), Quaternion(Vec3(0, 0, 1), 3.0f)},
        {Quaternion(Vec3(1, 2, 3), 1.0f), Quaternion(Vec3(1, 2, 3), 1.2f)},
        // Dot product negative: the shorter arc is taken.
        {Quaternion(Vec3(0, 1, 0), 0.2f), Quaternion(0, 0, 0, -1)},
    };
    for (const auto& p : pairs) {
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
            Quaternion got;
            Quaternion::slerp(p[0], p[1], t, &got);
            Quaternion want = referenceSlerp(p[0], p[1], t);
            EXPECT_LT(rotationDistance(got, want), 1e-5f) << t;
            float len = std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z + got.w * got.w);
            // The length needs its own check, because rotationDistance is meaningful only for unit
            // quaternions.
            EXPECT_NEAR(len, 1.0f, 1e-4f);
        }
    }
}

TEST(QuaternionTest, FromRotationMatrix)
{
    Quaternion r(Vec3(2, -1, 0.5f), 1.3f);
    Mat4 m;
    Mat4::createRotation(r, &m);
    Quaternion back;
    Quaternion::createFromRotationMatrix(m, &back);
    // The conversion may return either sign, so only the rotation is compared.
    EXPECT_LT(rotationDistance(back, r), 1e-6f);
}

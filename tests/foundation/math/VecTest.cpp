/*
 * Exercises the two-, three- and four-component vectors: arithmetic, normalisation, line geometry,
 * clamping and unpacking of colours. Much of it concerns limits, such as zero vectors, already
 * normalised vectors, parallel lines and destinations that alias an operand. Where a value must
 * stay untouched, the test compares bits or presets a marker value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"

using rook::Vec2;
using rook::Vec3;
using rook::Vec4;

namespace {
// Comparing bytes also tells 0 from -0, which == treats as equal.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

TEST(Vec2Test, DefaultsAndOperators)
{
    Vec2 v;
    EXPECT_EQ(v, Vec2(0, 0));
    EXPECT_EQ(Vec2(1, 2) + Vec2(3, 4), Vec2(4, 6));
    EXPECT_EQ(Vec2(1, 2) - Vec2(3, 4), Vec2(-2, -2));
    EXPECT_EQ(Vec2(1, 2) * 2.0f, Vec2(2, 4));
    EXPECT_EQ(2.0f * Vec2(1, 2), Vec2(2, 4));
    EXPECT_EQ(Vec2(2, 4) / 2.0f, Vec2(1, 2));
    EXPECT_EQ(-Vec2(1, -2), Vec2(-1, 2));
    // The two-point constructor gives the vector from the first point to the second.
    EXPECT_EQ(Vec2(Vec2(1, 1), Vec2(4, 5)), Vec2(3, 4));
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 2).cross(Vec2(3, 4)), -2.0f);
    // getPerp turns a quarter counter-clockwise, (x, y) to (-y, x), and getRPerp clockwise.
    EXPECT_EQ(Vec2(1, 2).getPerp(), Vec2(-2, 1));
    EXPECT_EQ(Vec2(1, 2).getRPerp(), Vec2(2, -1));
    EXPECT_EQ(Vec2(0, 0).getMidpoint(Vec2(4, 2)), Vec2(2, 1));
    EXPECT_EQ(Vec2::ANCHOR_MIDDLE, Vec2(0.5f, 0.5f));
    EXPECT_EQ(Vec2::ANCHOR_TOP_RIGHT, Vec2(1, 1));
}

TEST(Vec2Test, NormalizeRules)
{
    Vec2 zero;
    // Without a special case this would divide 0 by 0 and leave NaN.
    zero.normalize();
    EXPECT_TRUE(zero.isZero());
    EXPECT_TRUE(Vec2().getNormalized().isZero());

    // Squared length exactly 1: left bit for bit.
    Vec2 unit(0.0f, -1.0f);
    unit.normalize();
    EXPECT_TRUE(sameBits(unit.x, 0.0f) && sameBits(unit.y, -1.0f));

    Vec2 v(3, 4);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // Far above the math tolerance: still normalised.
    Vec2 tiny(1e-7f, 0.0f);
    tiny.normalize();
    EXPECT_FLOAT_EQ(tiny.x, 1.0f);
}

TEST(Vec2Test, EqualsWithinFloatEpsilon)
{
    const float eps = 1.1920929e-7f;
    // 1 + eps / 2 rounds back to 1, so these are equal. The next case differs by exactly eps and
    // is rejected, so the bound is strict.
    EXPECT_TRUE(Vec2(1, 1).equals(Vec2(1 + eps / 2, 1)));
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(eps, 0)));
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(0, 2 * eps)));
    EXPECT_TRUE(Vec2(0, 0).equals(Vec2(0, eps * 0.99f)));
}

TEST(Vec2Test, RotateByAngleAboutPivot)
{
    // The offset from the pivot is (0, -1). A quarter turn makes it (1, 0), and adding the pivot
    // back gives (2, 1).
    Vec2 r = Vec2(1, 0).rotateByAngle(Vec2(1, 1), float(M_PI / 2));
    EXPECT_NEAR(r.x, 2.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    Vec2 q = Vec2(2, 0).rotateByAngle(Vec2::ZERO, float(M_PI));
    EXPECT_NEAR(q.x, -2.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
}

TEST(Vec2Test, LineIntersection)
{
    // Marker values that the calls below would not produce by chance, so a write on failure is
    // noticed.
    float s = 42, t = 43;
    // Parallel lines: false, S and T untouched.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1), &s, &t));
    EXPECT_EQ(s, 42);
    EXPECT_EQ(t, 43);
    // Degenerate segments.
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(1, 1), Vec2(1, 1), Vec2(0, 1), Vec2(1, 0), &s, &t));
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 1), Vec2(2, 2), Vec2(2, 2), &s, &t));
    EXPECT_EQ(s, 42);

    // Crossing inside both segments.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0), &s, &t));
    // S measures along the first line and T along the second, in units of each segment: (0, 0) +
    // 0.5 * (2, 2) = (1, 1).
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Hit outside both segments: still true, parameters outside 0..1.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(4, 1), Vec2(4, 2), &s, &t));
    // The lines meet at (4, 0), four lengths along the first segment and one length before the
    // start of the second.
    EXPECT_FLOAT_EQ(s, 4.0f);
    EXPECT_FLOAT_EQ(t, -1.0f);
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(4, 1), Vec2(4, 2)));

    EXPECT_TRUE(Vec2::isSegmentIntersect(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0)));
    // The same lines as above do meet, but a segment test also needs both parameters within 0..1.
    EXPECT_FALSE(Vec2::isSegmentIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(4, 1), Vec2(4, 2)));
    EXPECT_EQ(Vec2::getIntersectPoint(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0)), Vec2(1, 1));
    EXPECT_TRUE(Vec2::isLineParallel(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)));
    // Lines that coincide do not count as parallel; isLineOverlap reports them.
    EXPECT_FALSE(Vec2::isLineParallel(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)));
    EXPECT_TRUE(Vec2::isLineOverlap(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)));

    Vec2 from, to;
    // The second segment runs backwards, yet the shared part comes out in ascending order. The
    // spans 0..4 and 2..6 share 2..4.
    EXPECT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(4, 0), Vec2(6, 0), Vec2(2, 0), &from, &to));
    EXPECT_EQ(from, Vec2(2, 0));
    EXPECT_EQ(to, Vec2(4, 0));
    // Lying on one line is not enough, since 0..1 and 2..3 have a gap between them.
    EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)));
}

TEST(Vec3Test, CrossDotAndColor)
{
    Vec3 z;
    Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &z);
    EXPECT_EQ(z, Vec3::UNIT_Z); // right-handed
    Vec3 a(1, 2, 3);
    a.cross(Vec3(4, 5, 6));
    EXPECT_EQ(a, Vec3(-3, 6, -3));
    // In place with the destination aliasing the first operand.
    Vec3 b(1, 2, 3);
    Vec3::cross(b, Vec3(4, 5, 6), &b);
    // x is 2 * 6 - 3 * 5 = -3. Storing it into b.x before computing y and z would spoil them, as
    // both still need the old x of 1.
    EXPECT_EQ(b, Vec3(-3, 6, -3));
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32.0f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).distance(Vec3(1, 2, 5)), 2.0f);
    Vec3 d;
    Vec3::subtract(Vec3(5, 5, 5), Vec3(1, 2, 3), &d);
    EXPECT_EQ(d, Vec3(4, 3, 2));

    // The bytes are red, green, blue from the top down, and 0x80 is 128.
    Vec3 c = Vec3::fromColor(0xff8000);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
}

TEST(Vec3Test, NormalizeRules)
{
    Vec3 zero;
    zero.normalize();
    EXPECT_TRUE(zero.isZero());
    Vec3 unit(0, 0, 1);
    unit.normalize();
    EXPECT_TRUE(sameBits(unit.z, 1.0f));
    // A vector of length 1e-7 is above the tolerance 2e-37 and gets normalised.
    Vec3 tiny(0, 1e-7f, 0);
    tiny.normalize();
    EXPECT_FLOAT_EQ(tiny.y, 1.0f);
    Vec3 v = Vec3(0, 3, 4).getNormalized();
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Vec4Test, ClampAddScaleColor)
{
    Vec4 v(-1, 5, 0.5f, 2);
    v.clamp(Vec4(0, 0, 0, 0), Vec4(1, 1, 1, 1));
    EXPECT_EQ(v, Vec4(0, 1, 0.5f, 1));
    // min above max: max wins.
    Vec4 w(0, 10, -10, 5);
    w.clamp(Vec4(3, 3, 3, 3), Vec4(1, 1, 1, 1));
    // The lower bound is applied first and the upper bound last, so even 0 ends at 1.
    EXPECT_EQ(w, Vec4(1, 1, 1, 1));

    Vec4 s(1, 2, 3, 4);
    s.add(Vec4(1, 1, 1, 1));
    s.subtract(Vec4(0, 0, 0, 1));
    s.scale(2);
    // (1, 2, 3, 4) becomes (2, 3, 4, 5), then (2, 3, 4, 4), then doubles.
    EXPECT_EQ(s, Vec4(4, 6, 8, 8));

    // With four components the lowest byte is w, so red moves up to the top byte of the 32-bit
    // value.
    Vec4 c = Vec4::fromColor(0xff000080);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(c.w, 128 / 255.0f);
}

/*
 * Checks sizes, rectangles and 2D affine transforms against hand-computed values, then checks the
 * affine code against the 4x4 matrix code. The rectangle cases pin down that edges and corners
 * count as inside. The transform cases compare two routes to one result, such as a concatenation
 * against two separate steps, so a change in multiplication order shows up. Exact comparison is
 * used where the floats come out exact, and a tolerance where rotations bring in rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/math/Mat4.h"

using namespace rook;

namespace {

::testing::AssertionResult rectNear(const Rect& a, const Rect& b, float tol)
{
    // The bound is inclusive, so a tolerance of 0 demands equal values. A NaN in either rectangle
    // makes a comparison false and ends in failure.
    if (std::fabs(a.origin.x - b.origin.x) <= tol && std::fabs(a.origin.y - b.origin.y) <= tol &&
        std::fabs(a.size.width - b.size.width) <= tol && std::fabs(a.size.height - b.size.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width
                                         << ", " << a.size.height << ")";
}

} // namespace

TEST(GeometryTest, SizeArithmeticAndEquality)
{
    Size s;
    EXPECT_EQ(s, Size(0, 0));
    EXPECT_EQ(Size(1, 2) + Size(3, 4), Size(4, 6));
    EXPECT_EQ(Size(1, 2) - Size(3, 4), Size(-2, -2));
    EXPECT_EQ(Size(1, 2) * 3, Size(3, 6));
    EXPECT_EQ(Size(3, 6) / 3, Size(1, 2));
    EXPECT_EQ(Size(Vec2(5, 6)), Size(5, 6));
    Vec2 v = Size(7, 8);
    EXPECT_EQ(v, Vec2(7, 8));
    // 1.00000005f rounds to 1.0f, so these widths are identical. In the next case 1.2e-7 lies just
    // above the float epsilon of about 1.192e-7 and must be told apart from 0.
    EXPECT_TRUE(Size(1, 1).equals(Size(1.00000005f, 1)));
    EXPECT_FALSE(Size(0, 0).equals(Size(0, 1.2e-7f)));
}

TEST(GeometryTest, RectEdgesBelongToTheRect)
{
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.getMinX(), 10);
    EXPECT_EQ(r.getMaxX(), 40);
    EXPECT_EQ(r.getMidY(), 40);
    EXPECT_EQ(r.getMaxY(), 60);
    const struct {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{40, 60}, true}, {{40, 30}, true}, {{25, 60}, true},
        {{40.01f, 30}, false}, {{9.99f, 30}, false}, {{25, 60.01f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(r.intersectsRect(Rect(40, 20, 5, 5)));  // shares the right edge
    EXPECT_TRUE(r.intersectsRect(Rect(0, 60, 10, 10))); // touches a corner
    EXPECT_FALSE(r.intersectsRect(Rect(40.5f, 20, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(0, 0, 5, 19.9f)));
    // The nearest point of the rectangle is (40, 30), exactly 5 away, so touching counts. For the
    // next circle the nearest point is the corner (40, 60), about 7.07 away.
    EXPECT_TRUE(r.intersectsCircle(Vec2(45, 30), 5));
    EXPECT_FALSE(r.intersectsCircle(Vec2(45, 65), 5));

    EXPECT_TRUE(Rect(1, 2, 3, 4).equals(Rect(1, 2, 3, 4.00000005f)));
    EXPECT_FALSE(Rect(1, 2, 3, 4).equals(Rect(1, 2, 3.001f, 4)));
    EXPECT_EQ(Rect(), Rect::ZERO);
}

TEST(GeometryTest, RectMerge)
{
    Rect r(0, 0, 10, 10);
    r.merge(Rect(100, -50, 0, 0)); // far-away zero-sized rectangle: its origin counts
    // The x range grows to 0..100 and the y range to -50..10, which gives width 100 and height 60.
    EXPECT_EQ(r, Rect(0, -50, 100, 60));
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWithRect(Rect(2, 3, 1, 1)), Rect(0, 0, 3, 4));
}

TEST(AffineTransformTest, ApplyConcatInvert)
{
    AffineTransform t = AffineTransformMake(2, 0, 0, 3, 10, 20);
    EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), t), Vec2(12, 23));
    AffineTransform shear = AffineTransformMake(1, 1, 0, 1, 0, 0); // x axis goes to (1, 1)
    EXPECT_EQ(PointApplyAffineTransform(Vec2(2, 3), shear), Vec2(2, 5));
    // A size has no position, so the translation (10, 20) must not enter the result.
    EXPECT_EQ(SizeApplyAffineTransform(Size(1, 1), t), Size(2, 3));

    // t1 then t2.
    AffineTransform both = AffineTransformConcat(t, shear);
    // By hand, t takes (3, -4) to (16, 8), and shear takes that to (16, 24).
    Vec2 p(3, -4);
    Vec2 stepwise = PointApplyAffineTransform(PointApplyAffineTransform(p, t), shear);
    EXPECT_TRUE(PointApplyAffineTransform(p, both).equals(stepwise));

    AffineTransform r = AffineTransformRotate(AffineTransformTranslate(t, 5, -1), 0.7f);
    AffineTransform id = AffineTransformConcat(AffineTransformInvert(r), r);
    EXPECT_NEAR(id.a, 1, 1e-6f);
    EXPECT_NEAR(id.b, 0, 1e-6f);
    EXPECT_NEAR(id.c, 0, 1e-6f);
    EXPECT_NEAR(id.d, 1, 1e-6f);
    EXPECT_NEAR(id.tx, 0, 1e-5f);
    EXPECT_NEAR(id.ty, 0, 1e-5f);

    // Singular: no error, non-finite fields.
    AffineTransform singular = AffineTransformInvert(AffineTransformMake(1, 2, 2, 4, 0, 0));
    // The determinant is 1 * 4 - 2 * 2 = 0, so the division by it leaves the finite range. Callers
    // have to test for this themselves.
    EXPECT_FALSE(std::isfinite(singular.a));

    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformMakeIdentity(), AffineTransform::IDENTITY));
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransform(), AffineTransformIdentity));
}

TEST(AffineTransformTest, RectBoundsAndMatrixConversion)
{
    // A quarter turn: (x, y) -> (-y, x).
    AffineTransform quarter = AffineTransformMake(0, 1, -1, 0, 0, 0);
    // The corners span x 1..4 and y 2..6. After the turn x runs over -6..-2 and y over 1..4, hence
    // origin (-6, 1) and size 4 by 3.
    EXPECT_TRUE(rectNear(RectApplyAffineTransform(Rect(1, 2, 3, 4), quarter), Rect(-6, 1, 4, 3), 0));

    AffineTransform t = AffineTransformRotate(AffineTransformMake(1.5f, 0, 0, 2, 7, -3), 0.4f);
    Mat4 m;
    affineTransformToMat4(t, &m);
    EXPECT_EQ(m.m[15], 1);
    EXPECT_EQ(m.m[10], 1);
    AffineTransform back;
    mat4ToAffineTransform(m, &back);
    EXPECT_TRUE(AffineTransformEqualToTransform(back, t));

    Rect r(-2, 3, 5, 1);
    EXPECT_TRUE(rectNear(RectApplyTransform(r, m), RectApplyAffineTransform(r, t), 1e-5f));
    // Either comparison is enough, because the two routes may round differently in the last bits.
    EXPECT_TRUE(PointApplyTransform(Vec2(1, 2), m).equals(PointApplyAffineTransform(Vec2(1, 2), t)) ||
                PointApplyTransform(Vec2(1, 2), m).fuzzyEquals(PointApplyAffineTransform(Vec2(1, 2), t), 1e-5f));

    Mat4 a, b;
    Mat4::createTranslation(1, 2, 3, &a);
    Mat4::createScale(2, 2, 2, &b);
    // The operands do not commute: a * b keeps the translation (1, 2, 3), while b * a would scale
    // it to (2, 4, 6).
    EXPECT_EQ(TransformConcat(a, b), a * b);
}

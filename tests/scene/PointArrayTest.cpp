// Control point lists and the cardinal-spline segment evaluation.
#include <gtest/gtest.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/PointArray.h"

using namespace rook;

TEST(PointArray, ClampsIndicesReversesAndClones)
{
    // The argument to create is not a point count: a list made with 4 still holds none, and the
    // one made with 0 below takes five.
    PointArray* empty = PointArray::create(4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_EQ(empty->getControlPointAtIndex(0), Vec2::ZERO);  // no point to clamp to

    PointArray* points = PointArray::create(0);
    // Point i is (i, 10i), so a value names its index: -3 clamps to (0, 0), 99 to (4, 40).
    for (int i = 0; i < 5; ++i) points->addControlPoint(Vec2(static_cast<float>(i), static_cast<float>(10 * i)));
    EXPECT_EQ(points->count(), 5);
    EXPECT_EQ(points->getControlPointAtIndex(-3), Vec2(0, 0));
    EXPECT_EQ(points->getControlPointAtIndex(99), Vec2(4, 40));
    EXPECT_EQ(points->getControlPointAtIndex(2), Vec2(2, 20));

    PointArray* reversed = points->reverse();
    ASSERT_EQ(reversed->count(), 5);
    EXPECT_EQ(reversed->getControlPointAtIndex(0), Vec2(4, 40));
    EXPECT_EQ(reversed->getControlPointAtIndex(4), Vec2(0, 0));

    PointArray* copy = points->clone();
    ASSERT_NE(copy, points);
    EXPECT_EQ(copy->getControlPoints(), points->getControlPoints());
    // Kept last: the pointers above must not be used once the pool has let go of its objects.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PointArray, CardinalSplineSegment)
{
    const Vec2 a(0, 0), b(100, 0);
    // Doubled end points make the segment symmetric, so halfway each end weighs one half: 0.5 * 0
    // + 0.5 * 100 = 50.
    EXPECT_EQ(rkCardinalSplineAt(a, a, b, b, 0.5f, 0.5f), Vec2(50, 0));
    // The ends of a segment are its two middle points, whatever the tension.
    const Vec2 p0(-5, 3), p1(1, 2), p2(7, -4), p3(9, 9);
    // At t = 0 and t = 1 the tension terms vanish, leaving no trace of p0 or p3.
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(rkCardinalSplineAt(p0, p1, p2, p3, tension, 0.0f), p1);
        EXPECT_EQ(rkCardinalSplineAt(p0, p1, p2, p3, tension, 1.0f), p2);
    }
}

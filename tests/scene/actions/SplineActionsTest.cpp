// Nodes moved along cardinal splines: positions at chosen times against the curve worked out
// here in Hermite form, the offset (By) forms and their reversal, sharing the node with another
// mover, and paths too short to have a segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rook/scene/PointArray.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/actions/SplineActions.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;

namespace {

using Splines = rooktest::ActionManagerFixture;

PointArray* path(const std::vector<Vec2>& points)
{
    PointArray* array = PointArray::create(0);
    for (const Vec2& p : points)
        array->addControlPoint(p);
    return array;
}

// The point of a cardinal spline through the points at overall progress t: segment k runs over
// [k/(n-1), (k+1)/(n-1)] from point k to k+1, with tangents (1 - tension)/2 times the chord
// between the neighbours (the ends repeat the first and last points).
Vec2 expectedOnCurve(const std::vector<Vec2>& points, double tension, double t)
{
    const int n = static_cast<int>(points.size());
    auto at = [&](int i) { return points[static_cast<size_t>(std::min(std::max(i, 0), n - 1))]; };
    const double segments = n - 1;
    int k = t >= 1 ? n - 1 : static_cast<int>(t * segments);
    double u = t >= 1 ? 1 : t * segments - k;
    if (k == n - 1 && t < 1) {
        k = n - 2;
        u = 1;
    }
    const double s = (1 - tension) / 2;
    const Vec2 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    const double h00 = 2 * u * u * u - 3 * u * u + 1, h01 = -2 * u * u * u + 3 * u * u;
    const double h10 = u * u * u - 2 * u * u + u, h11 = u * u * u - u * u;
    auto component = [&](double a0, double a1, double a2, double a3) {
        return a1 * h00 + a2 * h01 + s * (a2 - a0) * h10 + s * (a3 - a1) * h11;
    };
    return Vec2(static_cast<float>(component(p0.x, p1.x, p2.x, p3.x)),
                static_cast<float>(component(p0.y, p1.y, p2.y, p3.y)));
}

const std::vector<Vec2> kSquarePath = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

} // namespace

TEST_F(Splines, FourPointPathAtChosenTimes)
{
    const float times[] = {0.f, 0.1f, 1.f / 3, 0.5f, 0.6f, 2.f / 3, 0.9f, 1.f};
    struct Case {
        const char* name;
        float tension;
        ActionInterval* (*make)(PointArray*, float);
        Vec2 start; // where the node stands; By paths are offsets from it
        bool offsets;
    } cases[] = {
        {"To, tension 0", 0.f, [](PointArray* p, float k) -> ActionInterval* { return CardinalSplineTo::create(3, p, k); },
         Vec2(7, 9), false},
        {"To, tension 0.5", 0.5f,
         [](PointArray* p, float k) -> ActionInterval* { return CardinalSplineTo::create(3, p, k); }, Vec2(7, 9), false},
        {"Catmull-Rom To", 0.5f, [](PointArray* p, float) -> ActionInterval* { return CatmullRomTo::create(3, p); },
         Vec2(7, 9), false},
        {"By, tension 0", 0.f, [](PointArray* p, float k) -> ActionInterval* { return CardinalSplineBy::create(3, p, k); },
         Vec2(30, 40), true},
        {"Catmull-Rom By", 0.5f, [](PointArray* p, float) -> ActionInterval* { return CatmullRomBy::create(3, p); },
         Vec2(30, 40), true},
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        ActionInterval* spline = c.make(path(kSquarePath), c.tension);
        ASSERT_NE(spline, nullptr);
        spline->startWithTarget(node);
        for (float t : times) {
            spline->update(t);
            const Vec2 expected = expectedOnCurve(kSquarePath, c.tension, t) + (c.offsets ? c.start : Vec2::ZERO);
            EXPECT_NEAR(node->getPosition().x, expected.x, 1e-3) << c.name << " at " << t;
            EXPECT_NEAR(node->getPosition().y, expected.y, 1e-3) << c.name << " at " << t;
        }
        // The curve passes through every control point at its share of the time, exactly at
        // the last one at the end.
        EXPECT_EQ(node->getPosition(), kSquarePath.back() + (c.offsets ? c.start : Vec2::ZERO)) << c.name;
    }

    // The tension decides how far the curve swings out between the points: halfway along the
    // right side of the square it bulges by a quarter of the tangent factor times the side.
    for (float tension : {0.f, 0.5f}) {
        node->setPosition(Vec2::ZERO);
        ActionInterval* spline = CardinalSplineTo::create(3, path(kSquarePath), tension);
        spline->startWithTarget(node);
        spline->update(0.5f);
        EXPECT_NEAR(node->getPosition().x, 100.f + 25.f * (1.f - tension) / 2.f, 1e-3) << tension;
        EXPECT_NEAR(node->getPosition().y, 50.f, 1e-3);
    }

    // Two points, tension 0.5, halfway: the middle.
    CardinalSplineTo* line = CardinalSplineTo::create(1, path({{0, 0}, {100, 0}}), 0.5f);
    line->startWithTarget(node);
    line->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
}

TEST_F(Splines, ReverseCloneAndOffsetPaths)
{
    // The offset path reversed walks back from its end: (0,0) (10,0) (10,10) gives
    // (0,0) (0,-10) (-10,-10).
    CardinalSplineBy* by = CardinalSplineBy::create(2, path({{0, 0}, {10, 0}, {10, 10}}), 0.3f);
    CardinalSplineBy* back = by->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPoints()->getControlPoints(), (std::vector<Vec2>{{0, 0}, {0, -10}, {-10, -10}}));
    EXPECT_EQ(back->getDuration(), 2.f);
    CatmullRomBy* rom = CatmullRomBy::create(2, path({{5, 5}, {10, 0}, {10, 10}}));
    auto* romBack = dynamic_cast<CatmullRomBy*>(rom->reverse());
    ASSERT_NE(romBack, nullptr);
    EXPECT_EQ(romBack->getPoints()->getControlPoints(), (std::vector<Vec2>{{-5, -5}, {-5, -15}, {-10, -10}}));

    // Forward and back again: the node returns to where it started.
    node->setPosition(Vec2(50, 60));
    run(by);
    for (int i = 0; i < 200 && manager->getNumberOfRunningActions() > 0; ++i)
        step(0.05f);
    EXPECT_EQ(node->getPosition(), Vec2(60, 70));
    run(back);
    for (int i = 0; i < 200 && manager->getNumberOfRunningActions() > 0; ++i)
        step(0.05f);
    EXPECT_NEAR(node->getPosition().x, 50.f, 1e-4);
    EXPECT_NEAR(node->getPosition().y, 60.f, 1e-4);

    CardinalSplineTo* to = CardinalSplineTo::create(2, path(kSquarePath), 0.2f);
    auto* toBack = dynamic_cast<CardinalSplineTo*>(to->reverse());
    ASSERT_NE(toBack, nullptr);
    EXPECT_EQ(toBack->getPoints()->getControlPoints(), (std::vector<Vec2>{{0, 100}, {100, 100}, {100, 0}, {0, 0}}));
    EXPECT_NE(dynamic_cast<CatmullRomTo*>(CatmullRomTo::create(1, path(kSquarePath))->reverse()), nullptr);

    // A clone has its own copy of the points and the same tension.
    CardinalSplineTo* copy = to->clone();
    EXPECT_NE(copy->getPoints(), to->getPoints());
    EXPECT_EQ(copy->getPoints()->getControlPoints(), to->getPoints()->getControlPoints());
    node->setPosition(Vec2::ZERO);
    to->startWithTarget(node);
    to->update(0.4f);
    const Vec2 original = node->getPosition();
    copy->startWithTarget(node);
    copy->update(0.4f);
    EXPECT_EQ(node->getPosition(), original);
}

// Whatever another action moves in a frame is added to the curve; once it stops moving the
// node, the curve alone places it again (the mover runs after the spline in each frame, so the
// spline sees its last move one frame later).
TEST_F(Splines, SharesTheNodeWithAnotherMover)
{
    node->setPosition(Vec2::ZERO);
    run(CardinalSplineTo::create(1.f, path({{0, 0}, {100, 0}}), 0.5f));
    run(MoveBy::create(0.5f, Vec2(0, 50)));
    step(0.f);
    for (int i = 0; i < 5; ++i)
        step(0.1f);
    // Halfway: the curve at 0.5 and the whole rise of the mover.
    EXPECT_NEAR(node->getPosition().x, 50.f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 50.f, 1e-3);
    step(0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1);
    EXPECT_NEAR(node->getPosition().y, 50.f, 1e-3);
    step(0.1f);
    EXPECT_NEAR(node->getPosition().y, 0.f, 1e-3);
    for (int i = 0; i < 5; ++i)
        step(0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPosition().x, 100.f, 1e-3);
}

// A path without a segment leaves the node where it is; no points at all: no action.
TEST_F(Splines, PathsTooShortLeaveTheNodeAlone)
{
    for (const std::vector<Vec2>& points : {std::vector<Vec2>{}, std::vector<Vec2>{{40, 40}}}) {
        for (ActionInterval* spline :
             std::vector<ActionInterval*>{CardinalSplineTo::create(1, path(points), 0.f),
                                          CardinalSplineBy::create(1, path(points), 0.f),
                                          CatmullRomTo::create(1, path(points)), CatmullRomBy::create(1, path(points))}) {
            ASSERT_NE(spline, nullptr);
            node->setPosition(Vec2(7, 8));
            run(spline);
            for (int i = 0; i < 12 && manager->getNumberOfRunningActions() > 0; ++i)
                step(0.1f);
            EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
            EXPECT_EQ(node->getPosition(), Vec2(7, 8)) << points.size() << " points";
            ActionInterval* back = spline->reverse();
            ASSERT_NE(back, nullptr);
            back->startWithTarget(node);
            back->update(0.5f);
            EXPECT_EQ(node->getPosition(), Vec2(7, 8));
        }
    }
    EXPECT_EQ(CardinalSplineTo::create(1, nullptr, 0.f), nullptr);
    EXPECT_EQ(CatmullRomBy::create(1, nullptr), nullptr);
}

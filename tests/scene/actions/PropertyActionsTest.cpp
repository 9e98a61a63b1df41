/*
 * Checks the values that rotation, movement, jump, curve, scale, skew, blink, fade and tint
 * actions write to a node. Most checks go through at(), which starts an action and sets its
 * progress directly, with no manager or clock involved. Where stacking, sequencing or stopping
 * matters, run() hands the action to the manager and step() advances time. Within a test the node
 * keeps its state from one check to the next, so many expected numbers depend on the lines before
 * them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rook/scene/actions/PropertyActions.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;

using PropertyActions = rooktest::ActionManagerFixture;

namespace {
// Starts the action on the node and applies progress t directly.
void at(ActionInterval* action, Node* node, float t)
{
    // Starting comes first because the action measures from the state the node has at this moment,
    // not at creation.
    action->startWithTarget(node);
    action->update(t);
}
} // namespace

TEST_F(PropertyActions, RotateToTakesTheShorterWayAndPicksRotationOrSkew)
{
    struct Case {
        // From 10 to 350 the short way is -20, so halfway is 0. The start 720 counts as 0, giving
        // 45. From -10 to 170 is exactly half a turn, which goes upwards: -10 + 90 = 80.
        float start, dst, half;
    } cases[] = {{10.f, 350.f, 0.f}, {720.f, 90.f, 45.f}, {-10.f, 170.f, 80.f}};
    for (const Case& c : cases) {
        node->setRotation(c.start);
        at(RotateTo::create(1.f, c.dst), node, 0.5f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.half) << c.start << " -> " << c.dst;
    }
    node->setRotation(0.f);
    // With two angles the values land in the two skew rotations instead of the plain rotation.
    at(RotateTo::create(1.f, 40.f, 80.f), node, 1.f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 40.f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 80.f);
    EXPECT_EQ(RotateTo::create(1.f, 3.f)->reverse(), nullptr);
    RotateBy* by = RotateBy::create(1.f, 30.f)->reverse();
    node->setRotation(0.f);
    at(by, node, 1.f);
    EXPECT_FLOAT_EQ(node->getRotation(), -30.f);
}

// Movers add their own displacement to whatever else moved the node.
TEST_F(PropertyActions, MoversStack)
{
    node->setPosition(Vec2(10, 20));
    run(MoveBy::create(1.f, Vec2(100, 0)));
    run(MoveBy::create(1.f, Vec2(0, 100)));
    step(0.f);
    step(0.5f);
    node->setPosition(node->getPosition() + Vec2(10, 0)); // code moves it halfway
    step(0.5f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPosition().x, 10 + 100 + 10, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 20 + 100, 1e-3);

    // The z of 5 is there to be lost: a MoveTo given a Vec2 also drives z to 0.
    node->setPosition3D(Vec3(0, 0, 5));
    MoveTo* to = MoveTo::create(1.f, Vec2(30, 40));
    at(to, node, 1.f);
    EXPECT_EQ(node->getPosition3D(), Vec3(30, 40, 0));
    EXPECT_EQ(to->reverse(), nullptr);
    MoveBy* back = MoveBy::create(1.f, Vec2(5, 6))->reverse();
    at(back, node, 1.f);
    EXPECT_EQ(node->getPosition3D(), Vec3(25, 34, 0));
}

TEST_F(PropertyActions, JumpsAndCurves)
{
    // Two jumps share the duration, so the peaks fall at 0.25 and 0.75, each 50 above the starting
    // y of 10.
    node->setPosition(Vec2(0, 10));
    JumpBy* jump = JumpBy::create(1.f, Vec2(0, 0), 50.f, 2);
    jump->startWithTarget(node);
    struct Case {
        float t, y;
    } cases[] = {{0.25f, 60.f}, {0.5f, 10.f}, {0.75f, 60.f}, {1.f, 10.f}};
    for (const Case& c : cases) {
        jump->update(c.t);
        EXPECT_NEAR(node->getPosition().y, c.y, 1e-3) << c.t;
    }
    EXPECT_EQ(JumpBy::create(1.f, Vec2(), 1.f, -1), nullptr);
    EXPECT_EQ(JumpTo::create(1.f, Vec2(), 1.f, -1), nullptr);
    node->setPosition(Vec2(5, 5));
    at(JumpTo::create(1.f, Vec2(50, 70), 30.f, 3), node, 1.f);
    EXPECT_NEAR(node->getPosition().x, 50.f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 70.f, 1e-3);

    // The end point is the first member, followed by the two control points, which is why BezierTo
    // finishes at (100, 0).
    BezierConfig cfg{Vec2(100, 0), Vec2(0, 100), Vec2(100, 100)};
    node->setPosition(Vec2(10, 10));
    at(BezierTo::create(1.f, cfg), node, 1.f);
    EXPECT_NEAR(node->getPosition().x, 100.f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 0.f, 1e-3);
    node->setPosition(Vec2(0, 0));
    BezierBy* by = BezierBy::create(1.f, cfg);
    at(by, node, 0.5f);
    EXPECT_NEAR(node->getPosition().y, 75.f, 1e-3); // 3/8*100 + 3/8*100
    // The curve left x at 3/8*100 + 1/8*100 = 50, and the reversed one ends 100 to the left of
    // that.
    at(by->reverse(), node, 1.f);
    EXPECT_NEAR(node->getPosition().x, -100.f + 50.f, 1e-3);
}

TEST_F(PropertyActions, ScaleSkewBlink)
{
    node->setScale(3.f);
    // ScaleBy multiplies, so 3 becomes 6 and its reverse divides back to 3.
    ScaleBy* by = ScaleBy::create(1.f, 2.f);
    at(by, node, 1.f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6.f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 6.f);
    at(by->reverse(), node, 1.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.f);
    at(ScaleTo::create(1.f, 2.f, 4.f), node, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.5f);

    at(SkewBy::create(1.f, 10.f, 20.f), node, 1.f);
    // Halfway from the (10, 20) left by SkewBy to (30, 0) is (20, 10).
    at(SkewTo::create(1.f, 30.f, 0.f), node, 0.5f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20.f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 10.f);

    node->setVisible(true);
    Blink* blink = Blink::create(1.f, 5);
    blink->retain();
    run(blink);
    step(0.f);
    std::string seen;
    // Sample the middle of each half of each fifth: t = 0.05, 0.15, ..., 0.95.
    for (int i = 0; i < 10; ++i) {
        step(i == 0 ? 0.05f : 0.1f);
        seen += node->isVisible() ? 'V' : '-';
    }
    EXPECT_EQ(seen, "-V-V-V-V-V");
    // The last sample left the node visible, so it is hidden by hand; otherwise the check below
    // would pass without any restoring.
    node->setVisible(false);
    step(0.1f); // done: the stop restores the visibility at the start
    EXPECT_TRUE(node->isVisible());
    blink->release();
    EXPECT_EQ(Blink::create(1.f, -1), nullptr);
}

TEST_F(PropertyActions, FadesAndTints)
{
    node->setOpacity(255);
    at(FadeTo::create(1.f, 0), node, 0.5f);
    // Halfway is 127.5, and the fraction is dropped.
    EXPECT_EQ(node->getOpacity(), 127);

    node->setOpacity(100);
    FadeIn* in = FadeIn::create(1.f);
    // reverse() is called before the fade in has started, so the opacity of 100 to return to can
    // only be picked up while running.
    run(Sequence::create(in, in->reverse(), nullptr));
    step(0.f);
    step(1.f);
    EXPECT_GE(node->getOpacity(), 254); // the fade in ran to its end; the fade out just began
    for (int i = 0; i < 3; ++i)
        step(1.f);
    EXPECT_EQ(node->getOpacity(), 100);

    node->setColor(Color3B(255, 255, 255));
    TintBy* tint = TintBy::create(1.f, -255, 0, 0);
    at(tint, node, 1.f);
    EXPECT_EQ(node->getColor(), Color3B(0, 255, 255));
    at(TintBy::create(1.f, 0, 10, 0), node, 1.f); // 265 wraps to its low byte
    EXPECT_EQ(node->getColor().g, 9);
    at(TintTo::create(1.f, Color3B(100, 0, 0)), node, 0.5f);
    // Starts from the (0, 9, 255) left above: 4.5 and 127.5 are cut to 4 and 127.
    EXPECT_EQ(node->getColor(), Color3B(50, 4, 127));
    EXPECT_EQ(TintTo::create(1.f, 1, 2, 3)->reverse(), nullptr);
}

TEST_F(PropertyActions, FadesAndTintsFarPastTheirEnds)
{
    // From 0 to 255: a progress beyond the int range stays at its end of it (whose low byte
    // is 255 above and 0 below); one that is not a number gives 0.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float t;
        uint8_t level;
    };
    // The finite overshoot 1.5 gives 382.5, cut to 382, whose low byte is 382 - 256 = 126.
    const Case cases[] = {{inf, 255}, {1e10f, 255}, {-1e10f, 0}, {-inf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1.5f, 126}};
    for (const Case& c : cases) {
        node->setOpacity(0);
        at(FadeTo::create(1.f, 255), node, c.t);
        EXPECT_EQ(node->getOpacity(), c.level) << c.t;
        node->setColor(Color3B(0, 0, 0));
        at(TintTo::create(1.f, Color3B(255, 255, 255)), node, c.t);
        EXPECT_EQ(node->getColor(), Color3B(c.level, c.level, c.level)) << c.t;
    }
}

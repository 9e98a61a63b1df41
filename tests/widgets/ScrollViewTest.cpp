// Scroll views on a running director: injected drags move the inner container, flings carry on
// with inertia and stop at an edge or brake past it, pulls past an edge spring back, code
// scrolls and jumps to places, children keep small touches, and the content is clipped to the
// view.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>

#include "rook/widgets/containers/ScrollView.h"
#include "tests/widgets/ScrollScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

// Touch points reach the view through the camera's unprojection, which leaves a few ten
// thousandths of a point on every move.
const float kPointTolerance = 0.01f;

class ScrollViewTest : public rooktest::ScrollScene {
protected:
    // The scene's view, listened to, over a 200 x 600 container by default, whose top shows
    // first: the container sits at (0, -400).
    ScrollView* makeView(ScrollView::Direction direction = ScrollView::Direction::VERTICAL,
                         const Size& inner = Size(200, 600))
    {
        ScrollView* view = ScrollScene::makeView(direction, inner);
        listen(view);
        return view;
    }

    float y(ScrollView* view) const { return view->getInnerContainerPosition().y; }

    // Container offset after `t` seconds of an attenuated auto-scroll by `delta` over `total`.
    static float eased(float delta, float t, float total)
    {
        const float p = std::min(t / total, 1.0f);
        return delta * (1.0f - std::pow(1.0f - p, 5.0f));
    }
};

} // namespace

TEST_F(ScrollViewTest, ASlowDragMovesTheContainerWithTheFingerAndStopsDead)
{
    ScrollView* view = makeView();
    // Three moves of 20 points, 0.2 s apart: the drag takes longer than the 0.5 s threshold.
    drag(Vec2(200, 150), Vec2(200, 210), 3, 0.2);
    EXPECT_NEAR(y(view), -340, kPointTolerance);
    const rooktest::Trace expected = {"content moved", "drag began", "drag moved", "content moved", "drag moved",
                                      "content moved", "drag moved", "drag ended"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(view->isAutoScrolling());
    run(0.5);
    EXPECT_NEAR(y(view), -340, kPointTolerance);
}

TEST_F(ScrollViewTest, MovesOutsideTheViewAreIgnored)
{
    ScrollView* view = makeView();
    began(200, 150);
    moved(200, 170);
    moved(200, 320);  // leaves the view at the top: ignored
    moved(200, 290);  // comes from outside: ignored too
    moved(200, 295);
    ended(200, 295);
    EXPECT_NEAR(y(view), -400 + 20 + 5, kPointTolerance);
}

TEST_F(ScrollViewTest, AFlingCarriesOnWithInertiaAndStopsAtTheEdge)
{
    ScrollView* view = makeView();
    // Five moves of 20 points, one 17 ms frame apart, released at once: the last five records
    // (four moves and the still release) give 80 points in 85 ms.
    drag(Vec2(200, 110), Vec2(200, 210), 5, 1.0 / 60.0);
    ASSERT_NEAR(y(view), -300, kPointTolerance);
    ASSERT_TRUE(view->isAutoScrolling());
    const float speed = 80.0f / 0.085f;
    const float delta = 0.7f * speed;
    const float total = std::sqrt(std::sqrt(speed / 5.0f));

    run(0.1);
    EXPECT_NEAR(y(view), -300 + eased(delta, 0.1f, total), 0.5);
    events.clear();
    run(0.2);
    EXPECT_NEAR(y(view), -300 + eased(delta, 0.3f, total), 0.5);
    run(1.0);
    // The container stops with its bottom on the view's bottom instead of running past it.
    EXPECT_NEAR(y(view), 0, kPointTolerance);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(std::count(events.begin(), events.end(), "auto scroll done"), 1);
}

TEST_F(ScrollViewTest, APullPastTheEdgeMovesHalfAsFarAndSpringsBackOverOneSecond)
{
    ScrollView* view = makeView();
    view->setBounceEnabled(true);
    // The finger goes down 60 points: the first 20 move the content out of the top, the
    // others only half as far.
    drag(Vec2(200, 250), Vec2(200, 190), 3, 0.2);
    EXPECT_NEAR(y(view), -440, kPointTolerance);
    EXPECT_EQ(std::count(events.begin(), events.end(), "beyond top"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reached top"), 3);
    ASSERT_TRUE(view->isAutoScrolling());

    events.clear();
    run(0.5);
    EXPECT_NEAR(y(view), -440 + eased(40, 0.5f, 1.0f), 0.05);
    run(0.5);
    EXPECT_NEAR(y(view), -400, kPointTolerance);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(std::count(events.begin(), events.end(), "auto scroll done"), 1);
    run(0.2);
    EXPECT_NEAR(y(view), -400, kPointTolerance);
}

TEST_F(ScrollViewTest, AFlingIntoTheEdgeWithBounceBrakesAndComesBack)
{
    ScrollView* view = makeView();
    view->setBounceEnabled(true);
    view->jumpToPercentVertical(75); // y = -100: 100 points above the bottom edge
    drag(Vec2(200, 110), Vec2(200, 190), 5, 1.0 / 60.0);
    ASSERT_NEAR(y(view), -20, kPointTolerance);
    // Unbraked, the fling would carry the content 500 points past the edge.
    float farthest = 0;
    int frames = 0;
    while (view->isAutoScrolling() && frames < 600) {
        step();
        ++frames;
        farthest = std::max(farthest, y(view));
    }
    EXPECT_GT(farthest, 1.0f);
    EXPECT_LT(farthest, 60.0f);
    EXPECT_NEAR(y(view), 0, kPointTolerance);
    // Braking makes the rest of the fling twenty times faster, then the bounce takes a second.
    EXPECT_LT(frames, 90);
    EXPECT_GT(std::count(events.begin(), events.end(), "beyond bottom"), 0);
}

TEST_F(ScrollViewTest, ScrollAndJumpOperationsReachTheirDestinations)
{
    // Both directions: the 600 x 500 container starts at (-50, -60); its top-left place is
    // (0, -300) and its bottom-right place (-400, 0).
    struct Case {
        const char* name;
        std::function<void(ScrollView*)> jump;
        std::function<void(ScrollView*)> scroll;
        Vec2 destination;
    };
    const Case cases[] = {
        {"bottom", [](ScrollView* v) { v->jumpToBottom(); }, [](ScrollView* v) { v->scrollToBottom(1, true); }, {-50, 0}},
        {"top", [](ScrollView* v) { v->jumpToTop(); }, [](ScrollView* v) { v->scrollToTop(1, true); }, {-50, -300}},
        {"left", [](ScrollView* v) { v->jumpToLeft(); }, [](ScrollView* v) { v->scrollToLeft(1, true); }, {0, -60}},
        {"right", [](ScrollView* v) { v->jumpToRight(); }, [](ScrollView* v) { v->scrollToRight(1, false); }, {-400, -60}},
        {"top left", [](ScrollView* v) { v->jumpToTopLeft(); }, [](ScrollView* v) { v->scrollToTopLeft(1, true); }, {0, -300}},
        {"top right", [](ScrollView* v) { v->jumpToTopRight(); }, [](ScrollView* v) { v->scrollToTopRight(1, true); }, {-400, -300}},
        {"bottom left", [](ScrollView* v) { v->jumpToBottomLeft(); }, [](ScrollView* v) { v->scrollToBottomLeft(1, true); }, {0, 0}},
        {"bottom right", [](ScrollView* v) { v->jumpToBottomRight(); }, [](ScrollView* v) { v->scrollToBottomRight(1, true); }, {-400, 0}},
        {"50 % down", [](ScrollView* v) { v->jumpToPercentVertical(50); }, [](ScrollView* v) { v->scrollToPercentVertical(50, 1, true); }, {-50, -150}},
        {"25 % across", [](ScrollView* v) { v->jumpToPercentHorizontal(25); }, [](ScrollView* v) { v->scrollToPercentHorizontal(25, 1, true); }, {-100, -60}},
        {"both", [](ScrollView* v) { v->jumpToPercentBothDirection(Vec2(25, 50)); }, [](ScrollView* v) { v->scrollToPercentBothDirection(Vec2(25, 50), 1, true); }, {-100, -150}},
    };
    ScrollView* view = makeView(ScrollView::Direction::BOTH, Size(600, 500));
    for (const Case& c : cases) {
        view->setInnerContainerPosition(Vec2(-50, -60));
        c.jump(view);
        EXPECT_EQ(view->getInnerContainerPosition(), c.destination) << c.name << " jump";

        view->setInnerContainerPosition(Vec2(-50, -60));
        events.clear();
        c.scroll(view);
        run(0.5);
        EXPECT_NE(view->getInnerContainerPosition(), c.destination) << c.name << " half way";
        run(0.55);
        EXPECT_EQ(view->getInnerContainerPosition(), c.destination) << c.name << " scroll";
        EXPECT_EQ(std::count(events.begin(), events.end(), "auto scroll done"), 1) << c.name;
    }
    view->jumpToPercentBothDirection(Vec2(25, 50));
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), 25);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50);
}

TEST_F(ScrollViewTest, CornerOperationsNeedBothDirections)
{
    ScrollView* view = makeView();
    view->jumpToBottom();
    events.clear();
    view->jumpToTopLeft();
    view->scrollToTopRight(1, true);
    view->jumpToPercentBothDirection(Vec2(0, 0));
    view->scrollToPercentBothDirection(Vec2(0, 0), 1, true);
    run(0.1);
    EXPECT_NEAR(y(view), 0, kPointTolerance);
    EXPECT_TRUE(events.empty());
    view->scrollToTop(0.5, true);
    run(0.6);
    EXPECT_NEAR(y(view), -400, kPointTolerance);
    // A container exactly as tall as the view reads 0 % instead of a quotient by zero.
    view->setInnerContainerSize(Size(200, 200));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollViewTest, TheContainerIsNeverSmallerThanTheViewAndPlacingItReportsWhereItIs)
{
    ScrollView* view = makeView();
    view->setInnerContainerSize(Size(50, 120));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    view->setContentSize(Size(250, 260));
    EXPECT_EQ(view->getInnerContainerSize(), Size(250, 260));
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(400, 600));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));

    view->setDirection(ScrollView::Direction::BOTH);
    struct Case {
        bool bounce;
        Vec2 position;
        rooktest::Trace expected;
    };
    const Case cases[] = {
        {true, {0, -400}, {}}, // where it is already
        {true, {0, -300}, {"content moved"}},
        {false, {0, -450}, {"content moved"}},
        {true, {0, -450}, {"beyond top", "content moved"}},
        {true, {10, 20}, {"beyond bottom", "beyond left", "content moved"}},
        {true, {-250, -100}, {"beyond right", "content moved"}},
    };
    for (const Case& c : cases) {
        view->setBounceEnabled(false);
        view->setInnerContainerPosition(Vec2(0, -400));
        view->setBounceEnabled(c.bounce);
        events.clear();
        view->setInnerContainerPosition(c.position);
        EXPECT_EQ(events, c.expected) << c.position.x << ", " << c.position.y;
    }
}

TEST_F(ScrollViewTest, ATouchOnAChildStaysWithItUntilItMovesFarEnoughToScroll)
{
    ScrollView* view = makeView();
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(200, 100));
    child->setPosition(Vec2(100, 500)); // shown at world (200, 200): it covers y 150..250
    child->setTouchEnabled(true);
    int clicks = 0;
    child->addClickEventListener([&clicks](Ref*) { ++clicks; });
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 1u);
    step();

    // 5 points (about 0.03 inches at 163 dots per inch) stay with the child.
    began(200, 200);
    moved(200, 205);
    EXPECT_TRUE(child->isHighlighted());
    ended(200, 205);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(y(view), -400, kPointTolerance);

    // 30 points take the touch over: the child loses its highlight and the content follows.
    events.clear();
    began(200, 200);
    moved(200, 205);
    moved(200, 230);
    EXPECT_FALSE(child->isHighlighted());
    EXPECT_NEAR(y(view), -375, kPointTolerance);
    step(0.6);
    ended(200, 230);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(events.back(), "drag ended");

    // Direction none leaves the child's touches alone.
    view->setDirection(ScrollView::Direction::NONE);
    began(200, 200);
    moved(200, 240);
    moved(200, 200);
    ended(200, 200);
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(y(view), -375, kPointTolerance);
}

TEST_F(ScrollViewTest, StoppingSendsItsEventsOnlyWhenSomethingRuns)
{
    ScrollView* view = makeView();
    view->stopScroll();
    view->stopAutoScroll();
    EXPECT_TRUE(events.empty());

    view->scrollToBottom(1, true);
    run(0.1);
    events.clear();
    view->stopAutoScroll();
    EXPECT_EQ(events, (rooktest::Trace{"auto scroll done"}));
    const float stoppedAt = y(view);
    run(0.2);
    EXPECT_NEAR(y(view), stoppedAt, kPointTolerance);

    // Leaving the stage in the middle of a drag ends it.
    began(200, 150);
    moved(200, 170);
    events.clear();
    view->retain();
    view->removeFromParent();
    EXPECT_EQ(events, (rooktest::Trace{"drag ended"}));
    EXPECT_FALSE(view->isDragging());
    view->release();
}

TEST_F(ScrollViewTest, TheContentIsClippedToTheView)
{
    ScrollView* view = makeView(ScrollView::Direction::BOTH, Size(600, 600));
    view->setScrollBarEnabled(false);
    view->getInnerContainer()->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    view->getInnerContainer()->setBackGroundColor(Color3B::RED);
    view->jumpToPercentBothDirection(Vec2(50, 50));
    step();
    const rooktest::Ink red = ink(0, 0, kViewWidth, kViewHeight, [](const rooktest::RGBA& c) { return c.r > 200; });
    EXPECT_EQ(red.count, 200 * 200);
    EXPECT_EQ(red.minX, 100);
    EXPECT_EQ(red.maxX, 299);
    EXPECT_EQ(red.minY, 100);
    EXPECT_EQ(red.maxY, 299);
}

// Scroll bars drawn and read back: length and place follow the content (shorter while it is
// pulled past an edge), the bar shows while the content moves and fades out after, holds while a
// finger is down, and takes its corner offset, width, colour and opacity.
#include <gtest/gtest.h>

#include <functional>

#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/containers/ScrollViewBar.h"
#include "tests/widgets/ScrollScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

// The bar colour (52, 65, 87) at the shown opacity 102 over black.
const rooktest::RGBA kBarOnBlack{21, 26, 35, 255};

class ScrollViewBarTest : public rooktest::ScrollScene {
protected:
    // The vertical bar's ink: its centre line lies 20 points left of the view's right edge
    // (world x 280) and it is 12 points wide.
    rooktest::Ink verticalBarInk() { return ink(270, 100, 20, 200); }

    int shownOpacity(ScrollView* view) { return view->getVerticalScrollBar()->getDisplayedOpacity(); }
};

} // namespace

TEST_F(ScrollViewBarTest, LengthAndPlaceFollowTheContent)
{
    // View 200 high, end margins 20: the bar spans a share of 160 points; its rounded ends
    // reach 6 points beyond that.
    struct Case {
        const char* name;
        float innerHeight;
        std::function<void(ScrollView*)> move;
        float bottom, top; // world y of the bar's ink
    };
    const Case cases[] = {
        {"top of 600", 600, [](ScrollView* v) { v->jumpToTop(); }, 100 + 126.67f - 6, 100 + 180.0f + 6},
        {"bottom of 600", 600, [](ScrollView* v) { v->jumpToBottom(); }, 100 + 20.0f - 6, 100 + 73.33f + 6},
        {"as tall as the view", 200, [](ScrollView* v) { v->jumpToBottom(); }, 100 + 20.0f - 6, 100 + 180.0f + 6},
        // Pulled 10 points past the top: the length divides by 600 + 200 and the span grows by 10.
        {"pulled past the top", 600, [](ScrollView* v) { v->jumpToPercentVertical(-2.5f); }, 100 + 140.0f - 6, 100 + 180.0f + 6},
    };
    for (const Case& c : cases) {
        ScrollView* view = makeView(ScrollView::Direction::VERTICAL, Size(200, c.innerHeight));
        view->setScrollBarAutoHideEnabled(false);
        c.move(view);
        step();
        const rooktest::Ink bar = verticalBarInk();
        ASSERT_GT(bar.count, 0) << c.name;
        EXPECT_NEAR(bar.minX, 274, 1) << c.name;
        EXPECT_NEAR(bar.maxX + 1, 286, 1) << c.name;
        EXPECT_NEAR(bar.minY, c.bottom, 1.5) << c.name;
        EXPECT_NEAR(bar.maxY + 1, c.top, 1.5) << c.name;
        const rooktest::RGBA body = pixel(280, (bar.minY + bar.maxY) / 2);
        EXPECT_NEAR(body.r, kBarOnBlack.r, 3) << c.name;
        EXPECT_NEAR(body.g, kBarOnBlack.g, 3) << c.name;
        EXPECT_NEAR(body.b, kBarOnBlack.b, 3) << c.name;
        view->removeFromParent();
    }
}

TEST_F(ScrollViewBarTest, TheBarShowsOnMovementFadesOverTheFadeTimeAndHoldsWhileTouched)
{
    ScrollView* view = makeView(ScrollView::Direction::VERTICAL, Size(200, 600));
    run(0.3); // sizing the view placed the content: the bar showed and faded
    EXPECT_EQ(shownOpacity(view), 0);
    EXPECT_EQ(verticalBarInk().count, 0);

    view->jumpToBottom();
    EXPECT_EQ(shownOpacity(view), 102);
    // A linear fade over 0.2 s from the first frame on: 102 * (0.2 - t) / 0.2.
    struct Point {
        int frames;
        int opacity;
    };
    const Point fade[] = {{1, 93}, {3, 76}, {6, 51}, {9, 25}, {12, 0}};
    int done = 0;
    for (const Point& p : fade) {
        for (; done < p.frames; ++done)
            step();
        EXPECT_NEAR(shownOpacity(view), p.opacity, 1) << p.frames << " frames";
    }
    EXPECT_EQ(verticalBarInk().count, 0);

    // A finger on the view holds the bar at full opacity while the content follows it.
    began(200, 170);
    moved(200, 150);
    run(0.5);
    EXPECT_EQ(shownOpacity(view), 102);
    EXPECT_GT(verticalBarInk().count, 0);
    ended(200, 150);
    step();
    EXPECT_NEAR(shownOpacity(view), 93, 1);
    run(0.25);
    EXPECT_EQ(shownOpacity(view), 0);
}

TEST_F(ScrollViewBarTest, OpacityAndAutoHideChangesShowWhenTheyShould)
{
    ScrollView* view = makeView(ScrollView::Direction::VERTICAL, Size(200, 600));
    run(0.3);
    view->setScrollBarOpacity(200);
    EXPECT_EQ(view->getScrollBarOpacity(), 200);
    EXPECT_EQ(shownOpacity(view), 0); // hidden until the content moves
    view->jumpToBottom();
    EXPECT_EQ(shownOpacity(view), 200);
    run(0.3);
    EXPECT_EQ(shownOpacity(view), 0);

    // Without auto-hide the bar shows at once and stays.
    view->setScrollBarAutoHideEnabled(false);
    EXPECT_FALSE(view->isScrollBarAutoHideEnabled());
    EXPECT_EQ(shownOpacity(view), 200);
    view->jumpToTop();
    run(0.5);
    EXPECT_EQ(shownOpacity(view), 200);

    // Turning it off in the middle of a fade shows the bar too.
    view->setScrollBarAutoHideEnabled(true);
    view->setScrollBarAutoHideTime(1.0f);
    EXPECT_FLOAT_EQ(view->getScrollBarAutoHideTime(), 1.0f);
    view->jumpToBottom();
    run(0.5);
    view->setScrollBarAutoHideEnabled(false);
    run(1.0);
    EXPECT_EQ(shownOpacity(view), 200);
}

TEST_F(ScrollViewBarTest, TheHorizontalBarTakesItsCornerOffsetAndWidth)
{
    ScrollView* view = makeView(ScrollView::Direction::BOTH, Size(400, 400));
    ASSERT_NE(view->getHorizontalScrollBar(), nullptr);
    view->setScrollBarPositionFromCornerForHorizontal(Vec2(30, 5));
    EXPECT_EQ(view->getScrollBarPositionFromCornerForHorizontal(), Vec2(30, 5));
    EXPECT_EQ(view->getScrollBarPositionFromCornerForVertical(), Vec2(20, 20));
    view->setScrollBarWidth(6);
    EXPECT_FLOAT_EQ(view->getScrollBarWidth(), 6);
    view->setScrollBarColor(Color3B(255, 255, 255));
    view->setScrollBarAutoHideEnabled(false);
    view->jumpToLeft();
    step();
    // Its centre line 5 points above the bottom edge, 30 points kept from the left end: 70
    // points long (200 / 400 of 140) from x = 130, its rounded ends 3 points beyond.
    const rooktest::Ink bar = ink(100, 100, 160, 20);
    ASSERT_GT(bar.count, 0);
    EXPECT_NEAR(bar.minY, 100 + 5 - 3, 1);
    EXPECT_NEAR(bar.maxY + 1, 100 + 5 + 3, 1);
    EXPECT_NEAR(bar.minX, 130 - 3, 1);
    EXPECT_NEAR(bar.maxX + 1, 130 + 70 + 3, 1);

    // The vertical bar is 6 wide too.
    const rooktest::Ink vertical = ink(260, 150, 40, 150);
    ASSERT_GT(vertical.count, 0);
    EXPECT_NEAR(vertical.minX, 277, 1);
    EXPECT_NEAR(vertical.maxX + 1, 283, 1);
}

TEST_F(ScrollViewBarTest, BarsFollowTheDirectionAndTheSwitch)
{
    struct Case {
        ScrollView::Direction direction;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, true, false},
        {ScrollView::Direction::HORIZONTAL, false, true},
        {ScrollView::Direction::BOTH, true, true},
        {ScrollView::Direction::NONE, true, true},
    };
    ScrollView* view = makeView(ScrollView::Direction::VERTICAL, Size(400, 400));
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        EXPECT_EQ(view->getVerticalScrollBar() != nullptr, c.vertical) << static_cast<int>(c.direction);
        EXPECT_EQ(view->getHorizontalScrollBar() != nullptr, c.horizontal) << static_cast<int>(c.direction);
    }
    view->setScrollBarEnabled(false);
    EXPECT_EQ(view->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
    // Without bars the combined getters answer their neutral values and the setters do nothing.
    view->setScrollBarWidth(9);
    view->setScrollBarPositionFromCornerForVertical(Vec2(1, 2));
    EXPECT_FLOAT_EQ(view->getScrollBarWidth(), 0);
    EXPECT_EQ(view->getScrollBarColor(), Color3B::WHITE);
    EXPECT_EQ(view->getScrollBarOpacity(), 255);
    EXPECT_FALSE(view->isScrollBarAutoHideEnabled());
    EXPECT_FLOAT_EQ(view->getScrollBarAutoHideTime(), 0);
    EXPECT_EQ(view->getScrollBarPositionFromCornerForVertical(), Vec2::ZERO);
    view->setScrollBarEnabled(true);
    EXPECT_NE(view->getVerticalScrollBar(), nullptr);
    EXPECT_FLOAT_EQ(view->getScrollBarWidth(), 12);
}

// Page views on a running director: fast flings turn one page and slow drags settle on the
// nearest page, page-turn events come when a scroll rests on another page, and the indicator's
// dots follow the pages and mark the current one (drawn and read back).
#include <gtest/gtest.h>

#include <functional>

#include "rook/scene/Sprite.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/PageViewIndicator.h"
#include "tests/widgets/ScrollScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

const float kPointTolerance = 0.05f; // touch points pass through the camera's unprojection
const double kFrame = 1.0 / 60.0;

class PageViewTest : public rooktest::ScrollScene {
protected:
    // A 200 x 200 horizontal page view at (100, 100) with `count` pages: page i rests with the
    // container at x = -200 i. Its page turns are counted.
    PageView* makePages(int count)
    {
        PageView* pages = PageView::create();
        pages->setContentSize(Size(200, 200));
        pages->setPosition(Vec2(100, 100));
        for (int i = 0; i < count; ++i)
            pages->addPage(Layout::create());
        pages->addEventListener([this](Ref* sender, PageView::EventType) {
            ++turns;
            lastSender = sender;
        });
        add(pages);
        return pages;
    }

    float x(PageView* pages) const { return pages->getInnerContainerPosition().x; }

    int turns = 0;
    Ref* lastSender = nullptr;
};

} // namespace

TEST_F(PageViewTest, FastFlingsTurnOnePageAndSlowDragsSettleOnTheNearest)
{
    struct Case {
        const char* name;
        ssize_t start;
        Vec2 from, to;
        double stepSeconds;
        ssize_t page;
        int turns;
    };
    // Four moves one frame apart give 706 points per second, four moves 0.2 s apart none.
    const Case cases[] = {
        {"fast fling left", 0, {250, 200}, {190, 200}, kFrame, 1, 1},
        {"fast fling right", 2, {150, 200}, {210, 200}, kFrame, 1, 1},
        {"fast fling left on the last page", 3, {250, 200}, {190, 200}, kFrame, 3, 0},
        {"fast fling right on the first page", 0, {150, 200}, {210, 200}, kFrame, 0, 0},
        {"slow drag of 40 % left", 0, {280, 200}, {200, 200}, 0.2, 0, 0},
        {"slow drag of 60 % left", 0, {290, 200}, {170, 200}, 0.2, 1, 1},
        {"slow drag of 60 % right", 2, {110, 200}, {230, 200}, 0.2, 1, 1},
    };
    for (const Case& c : cases) {
        PageView* pages = makePages(4);
        pages->setCurrentPageIndex(c.start);
        EXPECT_FLOAT_EQ(x(pages), -200.0f * c.start) << c.name;
        turns = 0;
        drag(c.from, c.to, 4, c.stepSeconds);
        run(0.5);
        EXPECT_EQ(turns, 0) << c.name << ": no turn before the scroll ends";
        run(0.6);
        EXPECT_NEAR(x(pages), -200.0f * c.page, kPointTolerance) << c.name;
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.name;
        EXPECT_EQ(turns, c.turns) << c.name;
        pages->removeFromParent();
    }
}

TEST_F(PageViewTest, CodeMovesPagesWithAndWithoutTurnEvents)
{
    PageView* pages = makePages(4);
    pages->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(x(pages), -400);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    run(0.2);
    EXPECT_EQ(turns, 0);

    pages->scrollToPage(1);
    run(0.5);
    EXPECT_EQ(turns, 0);
    run(0.55);
    EXPECT_FLOAT_EQ(x(pages), -200);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(lastSender, pages);

    // A negative time means the scroll duration; a set duration is used by the page forms.
    pages->setScrollDuration(0.25f);
    pages->scrollToPage(3, -1.0f);
    run(0.3);
    EXPECT_FLOAT_EQ(x(pages), -600);

    // A scroll-level listener replaces the page-turn reporting.
    int scrollEvents = 0;
    pages->addEventListener([&scrollEvents](Ref*, ScrollView::EventType) { ++scrollEvents; });
    turns = 0;
    pages->scrollToPage(0, 0.1f);
    run(0.2);
    EXPECT_FLOAT_EQ(x(pages), 0);
    EXPECT_EQ(turns, 0);
    EXPECT_GT(scrollEvents, 0);
}

TEST_F(PageViewTest, PagesTakeTheViewsSize)
{
    PageView* pages = makePages(0);
    Layout* page = Layout::create();
    page->setContentSize(Size(30, 40));
    pages->addPage(page);
    EXPECT_EQ(page->getContentSize(), Size(200, 200));
    pages->insertPage(Layout::create(), 0);
    EXPECT_EQ(pages->getIndex(page), 1);
    pages->removePage(page);
    pages->removePageAtIndex(0);
    EXPECT_TRUE(pages->getItems().empty());
    EXPECT_EQ(pages->getDescription(), "PageView");
    EXPECT_EQ(pages->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(pages->getMagneticType(), ListView::MagneticType::CENTER);
    EXPECT_FALSE(pages->isScrollBarEnabled());
}

TEST_F(PageViewTest, TheIndicatorShowsOneDotPerPageAndMarksTheCurrentOne)
{
    PageView* pages = makePages(3);
    // Enabled after the pages were added, it still gets a dot for each.
    pages->setIndicatorEnabled(true);
    PageViewIndicator* indicator = pages->getIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getPageCount(), 3);
    pages->addPage(Layout::create());
    EXPECT_EQ(indicator->getPageCount(), 4);
    pages->setCurrentPageIndex(2);
    step();

    // At (0.5, 0.1) of the view: world (200, 120). Four 32-point dots 23 apart are centred on
    // it along x, their centres 16 points above it: x = 117.5, 172.5, 227.5, 282.5.
    EXPECT_EQ(pages->getIndicatorPosition(), Vec2(100, 20));
    const int centres[] = {117, 172, 227, 282};
    for (int i = 0; i < 4; ++i) {
        const rooktest::RGBA c = pixel(centres[i], 136);
        if (i == 2) {
            EXPECT_NEAR(c.r, 100, 3) << "marker";
            EXPECT_NEAR(c.b, 255, 3) << "marker";
        } else {
            // White dots at opacity 76 over black.
            EXPECT_NEAR(c.r, 76, 3) << "dot " << i;
            EXPECT_NEAR(c.b, 76, 3) << "dot " << i;
        }
    }
    EXPECT_EQ(pixel(145, 136).r, 0); // between two dots

    pages->setIndicatorIndexNodesColor(Color3B::RED);
    pages->setIndicatorIndexNodesOpacity(255);
    pages->setIndicatorSelectedIndexColor(Color3B::GREEN);
    pages->setCurrentPageIndex(0);
    step();
    const rooktest::RGBA marker = pixel(117, 136);
    EXPECT_GT(marker.g, 250);
    EXPECT_LT(marker.r, 5);
    const rooktest::RGBA dot = pixel(227, 136);
    EXPECT_GT(dot.r, 250);
    EXPECT_LT(dot.g, 5);
    EXPECT_EQ(pages->getIndicatorSelectedIndexColor(), Color3B::GREEN);
    EXPECT_EQ(pages->getIndicatorIndexNodesColor(), Color3B::RED);

    pages->removePageAtIndex(3);
    EXPECT_EQ(indicator->getPageCount(), 3);
    pages->setDirection(ScrollView::Direction::VERTICAL);
    EXPECT_EQ(pages->getIndicatorPositionAsAnchorPoint(), Vec2(0.1f, 0.5f));
    EXPECT_EQ(pages->getIndicatorPosition(), Vec2(20, 100));
    // In a column the first dot is the topmost.
    const auto& dots = indicator->getDots();
    EXPECT_GT(dots[0]->getPositionY(), dots[1]->getPositionY());
    EXPECT_FLOAT_EQ(dots[0]->getPositionX(), dots[1]->getPositionX());

    pages->setIndicatorEnabled(false);
    EXPECT_EQ(pages->getIndicator(), nullptr);
    EXPECT_EQ(pages->getIndicatorPosition(), Vec2::ZERO);
}

TEST_F(PageViewTest, AClonedPageViewReportsItsOwnTurnsAndHasNoIndicator)
{
    PageView* pages = makePages(3);
    pages->setIndicatorEnabled(true);
    pages->setCurrentPageIndex(1);
    auto* copy = static_cast<PageView*>(pages->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getIndicator(), nullptr);
    EXPECT_EQ(copy->getItems().size(), 3u);
    add(copy);
    copy->setCurrentPageIndex(0);
    copy->scrollToPage(2, 0.1f);
    run(0.2);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(lastSender, copy);
}

// Loading bars and sliders drawn and read back: the filled width follows the percentage, and a
// slider dragged by injected touches sets its percentage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rook/scene/Sprite.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

bool isRed(const RGBA& c) { return c.r > 200 && c.g < 50 && c.b < 50; }

class BarsTest : public rooktest::WidgetScene {};

} // namespace

TEST_F(BarsTest, LoadingBarDrawsItsPercentageOfTheWidth)
{
    struct Case {
        LoadingBar::Direction direction;
        bool scale9;
        float percent;
        int left, right; // expected red columns, screen pixels (bar spans 100..300)
    };
    const Case cases[] = {
        {LoadingBar::Direction::LEFT, false, 30, 100, 160},
        {LoadingBar::Direction::LEFT, false, 100, 100, 300},
        {LoadingBar::Direction::RIGHT, false, 25, 250, 300},
        {LoadingBar::Direction::LEFT, true, 50, 100, 200},
    };
    const std::string file = solidImage("bar.png", 200, 20, kRed);
    for (const Case& c : cases) {
        LoadingBar* bar = LoadingBar::create(file);
        bar->setDirection(c.direction);
        if (c.scale9) {
            bar->setScale9Enabled(true);
            bar->setContentSize(Size(200, 20));
        }
        bar->setPercent(c.percent);
        bar->setPosition(Vec2(200, 300));
        add(bar);
        const rooktest::Ink ink = this->ink(0, 290, kViewWidth, 20, isRed);
        EXPECT_GT(ink.count, 0);
        EXPECT_NEAR(ink.minX, c.left, 1) << c.percent;
        EXPECT_NEAR(ink.maxX + 1, c.right, 1) << c.percent;
        bar->removeFromParent();
    }
}

TEST_F(BarsTest, LoadingBarPercentIsClampedAndStoredBeforeATexture)
{
    LoadingBar* bar = LoadingBar::create();
    struct Case {
        float in, out;
    };
    const Case cases[] = {{150, 100}, {-5, 0}, {42, 42}, {std::numeric_limits<float>::quiet_NaN(), 42}};
    for (const Case& c : cases) {
        bar->setPercent(c.in);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.out) << c.in;
    }
    // Loading the texture draws the stored percentage: 42 % of 100 pixels.
    bar->loadTexture(solidImage("bar.png", 100, 10, kBlue));
    EXPECT_NEAR(bar->getVirtualRenderer()->getContentSize().width, 42, 0.01);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(static_cast<Sprite*>(bar->getVirtualRenderer())->isFlippedX());
    EXPECT_EQ(bar->getVirtualRenderer()->getAnchorPoint(), Vec2(1, 0.5f));
}

TEST_F(BarsTest, SliderFollowsTheFingerAndReportsItsEvents)
{
    // Bar 200 x 20 centred at (200, 300): it spans x 100..300.
    Slider* slider = Slider::create(solidImage("bar.png", 200, 20, kBlue), solidImage("ball.png", 16, 16, kGreen));
    slider->loadProgressBarTexture(solidImage("progress.png", 200, 20, kRed));
    slider->setPosition(Vec2(200, 300));
    rooktest::Trace trace;
    slider->addEventListener([&trace, slider](Ref*, Slider::EventType t) {
        trace.push_back(std::to_string(static_cast<int>(t)) + ":" + std::to_string(slider->getPercent()));
    });
    slider->addTouchEventListener([&trace](Ref*, Widget::TouchEventType t) {
        trace.push_back("touch " + std::to_string(static_cast<int>(t)));
    });
    add(slider);

    began(150, 300); // 25 % of the bar
    moved(200, 300);
    moved(200, 300); // unchanged: no event
    moved(50, 300);  // left of the bar
    moved(500, 300); // right of the bar
    moved(250, 305);
    ended(250, 305);
    EXPECT_EQ(trace, (rooktest::Trace{"touch 0", "0:25", "1:25", "0:50", "0:0", "0:100", "0:75", "touch 2", "2:75"}));
    frame();
    // The progress bar is drawn to 75 % of the bar: red up to x 250.
    const rooktest::Ink red = ink(0, 290, kViewWidth, 6, isRed);
    EXPECT_NEAR(red.minX, 100, 1);
    EXPECT_NEAR(red.maxX + 1, 250, 1);
    EXPECT_NEAR(slider->getSlidBallRenderer()->getPosition().x, 150, 0.01);

    // Outside both the bar and the ball the slider takes no touch.
    trace.clear();
    tap(200, 340);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BarsTest, SliderPercentIsClampedToItsMaximum)
{
    Slider* slider = Slider::create(solidImage("bar.png", 400, 20, kBlue), solidImage("ball.png", 16, 16, kGreen));
    int events = 0;
    slider->addEventListener([&events](Ref*, Slider::EventType) { ++events; });
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(100);
    EXPECT_EQ(events, 1);
    slider->setMaxPercent(0); // refused
    EXPECT_EQ(slider->getMaxPercent(), 100);
    slider->setMaxPercent(200);
    slider->setPercent(50);
    add(slider);
    EXPECT_NEAR(slider->getSlidBallRenderer()->getPosition().x, 100, 0.01);
}

// The progress actions drive a loading bar like a progress timer: from its percentage at the
// start to the end value, on the frame clock.
TEST_F(BarsTest, ProgressActionsDriveALoadingBar)
{
    LoadingBar* bar = LoadingBar::create(solidImage("bar.png", 100, 10, kBlue), 10);
    show(bar);
    bar->runAction(ProgressTo::create(1.0f, 90));
    frame(0.0);
    frame(0.5);
    EXPECT_NEAR(bar->getPercent(), 50, 1.0);
    frame(0.6);
    EXPECT_FLOAT_EQ(bar->getPercent(), 90);
    EXPECT_NEAR(bar->getVirtualRenderer()->getContentSize().width, 90, 0.01);

    bar->runAction(ProgressFromTo::create(1.0f, 100, 0));
    frame(0.0);
    frame(1.1);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
}

// Buttons and nine-slice sprites drawn on the headless GL and read back: the pressed and
// disabled pictures, corners that keep their size when stretched, cap insets, and the title.
#include <gtest/gtest.h>

#include "rook/scene/label/Label.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/Button.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
// Colours of the nine pieces of a 30 x 30 image cut at 10 and 20 (rows from the top).
const RGBA kPieces[3][3] = {
    {{255, 0, 0, 255}, {255, 255, 0, 255}, {0, 255, 0, 255}},
    {{0, 255, 255, 255}, {255, 255, 255, 255}, {255, 0, 255, 255}},
    {{0, 0, 255, 255}, {128, 64, 0, 255}, {0, 128, 64, 255}},
};

class ButtonTest : public rooktest::WidgetScene {
protected:
    // Pixel tolerance: exact texels are sampled at these points; 2 covers blending rounding.
    static constexpr int kTolerance = 2;

    std::string ninePieces()
    {
        return paintedImage("nine.png", 30, 30, [](int x, int y) { return kPieces[y / 10][x / 10]; });
    }
};

} // namespace

TEST_F(ButtonTest, TapClicksOnceAndShowsThePressedAndDisabledPictures)
{
    Button* b = Button::create(solidImage("n.png", 40, 40, kRed), solidImage("p.png", 40, 40, kGreen),
                               solidImage("d.png", 40, 40, kBlue));
    b->setPosition(Vec2(200, 200));
    int clicks = 0;
    b->addClickEventListener([&clicks](Ref*) { ++clicks; });
    add(b);
    EXPECT_EQ(b->getContentSize(), Size(40, 40));
    EXPECT_TRUE(rooktest::near(pixel(200, 200), kRed, kTolerance)) << pixel(200, 200);

    began(200, 200);
    frame();
    EXPECT_TRUE(rooktest::near(pixel(200, 200), kGreen, kTolerance)) << pixel(200, 200);
    ended(200, 200);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rooktest::near(pixel(200, 200), kRed, kTolerance)) << pixel(200, 200);

    // A drag off the button cancels: no click.
    began(200, 200);
    moved(400, 400);
    frame();
    EXPECT_TRUE(rooktest::near(pixel(200, 200), kRed, kTolerance)) << "released look while off the button";
    ended(400, 400);
    EXPECT_EQ(clicks, 1);

    b->setEnabled(false);
    frame();
    EXPECT_TRUE(rooktest::near(pixel(200, 200), kBlue, kTolerance)) << pixel(200, 200);
    listenBehind();
    tap(200, 200);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindBegan, 1) << "a disabled button lets the touch through";
}

TEST_F(ButtonTest, WithoutPressedOrDisabledImagesTheNormalImageZoomsAndGreys)
{
    Button* b = Button::create(solidImage("n.png", 40, 40, kRed));
    b->setPosition(Vec2(200, 200));
    add(b);
    began(200, 200);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.1f);
    ended(200, 200);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.0f);

    b->setEnabled(false);
    frame();
    const RGBA grey = pixel(200, 200);
    EXPECT_EQ(grey.r, grey.g) << grey;
    EXPECT_EQ(grey.g, grey.b) << grey;
    EXPECT_GT(grey.r, 0) << grey;
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
}

TEST_F(ButtonTest, NineSliceButtonStretchedToThreeTimesKeepsItsCornersUnscaled)
{
    Button* b = Button::create(ninePieces());
    b->setScale9Enabled(true);
    b->setCapInsets(Rect(10, 10, 10, 10));
    b->setContentSize(Size(90, 90));
    b->setPosition(Vec2(300, 300)); // covers 255..345
    add(b);
    ASSERT_EQ(b->getContentSize(), Size(90, 90));

    struct Probe {
        int x, y; // screen pixel
        int row, column; // expected piece (rows from the top)
    };
    const Probe probes[] = {
        {257, 257, 2, 0}, {263, 263, 2, 0}, // bottom-left corner, 10 pixels wide
        {343, 343, 0, 2}, {337, 337, 0, 2}, // top-right corner
        {257, 343, 0, 0}, {343, 257, 2, 2}, // the other two corners
        {268, 257, 2, 1}, {300, 257, 2, 1}, // the bottom edge starts at 10 pixels
        {257, 300, 1, 0}, {300, 300, 1, 1}, // left edge and centre
    };
    for (const Probe& p : probes) {
        const RGBA seen = pixel(p.x, p.y);
        EXPECT_TRUE(rooktest::near(seen, kPieces[p.row][p.column], kTolerance))
            << "at " << p.x << "," << p.y << " saw " << seen;
    }
}

TEST_F(ButtonTest, CapInsetsAreRestrictedToTheImage)
{
    Button* b = Button::create(solidImage("n.png", 40, 40, kRed));
    b->setCapInsets(Rect(10, 10, 100, 100));
    EXPECT_EQ(b->getCapInsetsNormalRenderer(), Rect(20, 20, 1, 1));
    EXPECT_EQ(Helper::restrictCapInsetRect(Rect(10, 10, 100, 100), Size(50, 200)), Rect(25, 10, 1, 100));
    EXPECT_EQ(Helper::restrictCapInsetRect(Rect(10, 10, 100, 100), Size(0, 200)).size.width, 0);

    // Nine-slice on ignores a request to adapt to the image; off restores the earlier flag.
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
    b->setScale9Enabled(true);
    b->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
}

TEST_F(ButtonTest, Scale9SpriteInsetsThirdsAndClamping)
{
    const std::string file = solidImage("w.png", 90, 60, kWhite);
    Scale9Sprite* s = Scale9Sprite::create(file);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 30);
    EXPECT_FLOAT_EQ(s->getInsetRight(), 30);
    EXPECT_FLOAT_EQ(s->getInsetTop(), 20);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 20);

    struct Case {
        Rect insets;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {Rect(10, 5, 20, 10), 10, 5, 60, 45},
        {Rect(100, 5, 20, 10), 0, 5, 70, 45},   // x beyond the width starts at 0
        {Rect(10, 5, 200, 10), 10, 5, 79, 45},  // a centre wider than the image is 1 wide
        {Rect(80, 50, 30, 30), 60, 30, 0, 0},   // a centre reaching past the edge is moved back in
    };
    for (const Case& c : cases) {
        s->setCapInsets(c.insets);
        EXPECT_FLOAT_EQ(s->getInsetLeft(), c.left);
        EXPECT_FLOAT_EQ(s->getInsetTop(), c.top);
        EXPECT_FLOAT_EQ(s->getInsetRight(), c.right);
        EXPECT_FLOAT_EQ(s->getInsetBottom(), c.bottom);
    }

    // Simple rendering draws one quad; slicing again restores the insets.
    s->setCapInsets(Rect(10, 10, 10, 10));
    s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::QUAD);
    s->setRenderingType(Scale9Sprite::RenderingType::SLICE);
    EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::SLICE9);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 10);

    s->setState(Scale9Sprite::State::GRAY);
    EXPECT_EQ(s->getState(), Scale9Sprite::State::GRAY);
}

TEST_F(ButtonTest, TitleIsMadeOnFirstUse)
{
    Button* b = Button::create();
    b->setTitleText("");
    EXPECT_EQ(b->getTitleRenderer(), nullptr);
    EXPECT_FLOAT_EQ(b->getTitleFontSize(), -1);
    EXPECT_EQ(b->getTitleColor(), Color3B::WHITE);
    b->setTitleText("OK");
    ASSERT_NE(b->getTitleRenderer(), nullptr);
    EXPECT_EQ(b->getTitleText(), "OK");
    EXPECT_GT(b->getTitleFontSize(), 0);
    b->setTitleFontName("NoSuchFontFile");
    EXPECT_EQ(b->getTitleFontName(), "NoSuchFontFile");
    // No image: the button takes the title's size.
    EXPECT_EQ(b->getContentSize(), b->getTitleRenderer()->getContentSize());
}

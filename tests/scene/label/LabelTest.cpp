// System-font labels drawn by the director on the real GL and read back: the text's ink lies
// inside the content size, follows the text, font, box and alignment, takes the text colour and
// the node's colour, and the shadow, outline and underline show.
#include <gtest/gtest.h>

#include <limits>

#include "rook/foundation/Director.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelTTF.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::Ink;
using rooktest::RGBA;

namespace {

// Leaves room on the left and below for the strips that the tests scan outside the label's box.
const Vec2 kOrigin(100.0f, 300.0f);

// Labels go through place(), then show(), and are read back with ink() over box(). Setters on a
// shown label take effect in the picture at the next frame(), while sizes can be asked for
// straight away.
class LabelTest : public rooktest::InkTest {
protected:
    // A system-font label with its bottom-left corner at kOrigin.
    Label* place(Label* label)
    {
        EXPECT_NE(label, nullptr);
        // With the anchor at zero the position is the label's bottom-left corner, which box()
        // relies on.
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(kOrigin);
        return label;
    }
    // Valid only for labels set up by place(). The size is asked for on each call, so the
    // rectangle follows changes of text, font or effects.
    Rect box(Label* label) { return Rect(kOrigin.x, kOrigin.y, label->getContentSize().width, label->getContentSize().height); }
};

} // namespace

TEST_F(LabelTest, ChineseAndLatinTextIsInkedInsideTheContentSize)
{
    // Latin only, ideographs only, and both mixed in one string.
    for (const char* text : {"Hello", "\xe4\xbd\xa0\xe5\xa5\xbd", "Hi \xe4\xb8\x96\xe7\x95\x8c"}) {
        SCOPED_TRACE(text);
        Label* label = place(Label::createWithSystemFont(text, "Arial", 32));
        const Size size = label->getContentSize();
        EXPECT_GT(size.width, 20);
        EXPECT_GE(size.height, 32);
        show(label);
        const Ink inside = ink(box(label));
        EXPECT_GT(inside.count, 40);
        // Nothing around the content box.
        const Ink around = ink(Rect(kOrigin.x - 30, kOrigin.y - 30, size.width + 60, size.height + 60));
        EXPECT_EQ(around.count, inside.count);
    }
    // Two full-width ideographs take about two em squares, not two narrow replacement boxes.
    Label* chinese = Label::createWithSystemFont("\xe4\xbd\xa0\xe5\xa5\xbd", "Arial", 32);
    // Two em squares at size 32 make 64. The limit of 56 allows for slightly narrower glyphs but
    // is too wide for two narrow boxes.
    EXPECT_GE(chinese->getContentSize().width, 56);
    // The length is in characters: these two take six bytes in UTF-8.
    EXPECT_EQ(chinese->getStringLength(), 2);
}

TEST_F(LabelTest, ContentSizeFollowsTextFontAndBoxBeforeAnyDrawing)
{
    Label* label = Label::createWithSystemFont("ab", "Arial", 20);
    const Size small = label->getContentSize();
    label->setString("abcdef");
    // Three times as many letters must more than double the width. The exact factor depends on the
    // widths of the letters.
    EXPECT_GT(label->getContentSize().width, small.width * 2);
    EXPECT_EQ(label->getString(), "abcdef");

    const float height = label->getContentSize().height;
    label->setSystemFontSize(40);
    // Changing the size only marks the label as out of date. The size request on the next line
    // does the work and clears the mark, so these three checks must stay in this order.
    EXPECT_TRUE(label->isSystemFontRefreshRequested());
    EXPECT_GT(label->getContentSize().height, height * 1.5f);
    EXPECT_FALSE(label->isSystemFontRefreshRequested());
    EXPECT_EQ(label->getSystemFontSize(), 40);
    EXPECT_EQ(label->getRenderingFontSize(), 40);

    label->setDimensions(300, 80);
    // Dimensions with both sides set replace the measured text size.
    EXPECT_TRUE(label->getContentSize().equals(Size(300, 80)));
    EXPECT_EQ(label->getWidth(), 300);
    EXPECT_EQ(label->getHeight(), 80);

    label->setString("");
    // Empty text counts as no lines, not as one empty line.
    EXPECT_EQ(label->getStringNumLines(), 0);
    label->setString("one\ntwo\nthree");
    EXPECT_EQ(label->getStringNumLines(), 3);
    // Line feeds count as characters: 3 + 1 + 3 + 1 + 5 = 13.
    EXPECT_EQ(label->getStringLength(), 13);
}

TEST_F(LabelTest, AlignmentPlacesTheTextInItsBox)
{
    Label* label = place(Label::createWithSystemFont("Mm", "Arial", 24, Size(400, 120), TextHAlignment::LEFT,
                                                     TextVAlignment::TOP));
    show(label);
    Ink topLeft = ink(box(label));
    ASSERT_GT(topLeft.count, 0);
    // The box is 400 by 120 with y pointing up, so top left means ink starting within 20 of the
    // left edge and reaching above 90 of the 120.
    EXPECT_LT(topLeft.minX, kOrigin.x + 20);
    EXPECT_GT(topLeft.maxY, kOrigin.y + 90);

    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    frame();
    Ink bottomRight = ink(box(label));
    ASSERT_GT(bottomRight.count, 0);
    // The opposite corner: ink must reach the last 20 across and come down into the lowest 30.
    EXPECT_GT(bottomRight.maxX, kOrigin.x + 380);
    EXPECT_LT(bottomRight.minY, kOrigin.y + 30);

    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    frame();
    Ink centred = ink(box(label));
    ASSERT_GT(centred.count, 0);
    // The midpoint of the ink stands for the text's centre and is compared with the middle of the
    // box, 200 and 60. The tolerance of 12 covers letters that do not fill their line evenly above
    // and below.
    const float middleX = (centred.minX + centred.maxX) / 2.0f, middleY = (centred.minY + centred.maxY) / 2.0f;
    EXPECT_NEAR(middleX, kOrigin.x + 200, 12);
    EXPECT_NEAR(middleY, kOrigin.y + 60, 12);
}

TEST_F(LabelTest, TextColourIsRenderedAndTheNodeColourTintsIt)
{
    auto reddish = [](const RGBA& p) { return p.r > 100 && p.g < 30 && p.b < 30; };
    Label* label = place(Label::createWithSystemFont("Colour", "Arial", 32));
    label->setTextColor(Color4B(255, 0, 0, 255));
    show(label);
    const Ink red = ink(box(label), reddish);
    EXPECT_GT(red.count, 40);
    // No other colour anywhere, edges included.
    EXPECT_EQ(ink(box(label), [](const RGBA& p) { return p.g > 30 || p.b > 30; }).count, 0);

    // White text tinted blue by the node's colour.
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setColor(Color3B(0, 0, 255));
    frame();
    const Ink blue = ink(box(label), [](const RGBA& p) { return p.b > 100 && p.r < 30 && p.g < 30; });
    EXPECT_GT(blue.count, 40);
    EXPECT_EQ(ink(box(label), [](const RGBA& p) { return p.r > 30 || p.g > 30; }).count, 0);

    label->setOpacity(0);
    frame();
    // At zero opacity the label is still in the scene and keeps its size, but leaves no ink.
    EXPECT_EQ(ink(box(label)).count, 0);
}

TEST_F(LabelTest, EmptyLabelHasNoSizeAndDrawsNothing)
{
    Label* label = place(Label::create());
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getSystemFontSize(), 12);
    // A label made without any font counts as a system-font label, drawn as one texture and not
    // letter by letter.
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_TRUE(label->getContentSize().equals(Size::ZERO));
    show(label);
    // The whole view is scanned, since the label's own box has no area to look in.
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, 0);
    // Letters exist only for atlas fonts.
    label->setString("abc");
    // The index is valid for "abc", so the null comes from the kind of label and not from the
    // range.
    EXPECT_EQ(label->getLetter(0), nullptr);
}

TEST_F(LabelTest, ShadowOutlineAndUnderlineShow)
{
    Label* label = place(Label::createWithSystemFont("HHHH", "Arial", 40));
    label->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
    EXPECT_TRUE(label->isShadowEnabled());
    show(label);
    // White has red and green high, the blue shadow has neither, so this picks out the text alone.
    const Ink text = ink(box(label), [](const RGBA& p) { return p.r > 150 && p.g > 150; });
    // The shadow lies below and right of the text.
    const Ink shadow = ink(Rect(kOrigin.x, kOrigin.y - 10, label->getContentSize().width + 10,
                                label->getContentSize().height + 10),
                           [](const RGBA& p) { return p.b > 150 && p.r < 60 && p.g < 60; });
    EXPECT_GT(shadow.count, 40);
    ASSERT_GT(text.count, 40);
    EXPECT_NEAR(shadow.minY, text.minY - 6, 1);
    EXPECT_NEAR(shadow.maxX, text.maxX + 6, 1);

    // The shadow must be gone before the strip below the box is checked, or its ink there would
    // hide whether the outline stays inside.
    label->disableEffect(LabelEffect::SHADOW);
    label->enableOutline(Color4B(255, 0, 0, 255), 3);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(label->getOutlineSize(), 3);
    frame();
    EXPECT_GT(ink(box(label), [](const RGBA& p) { return p.r > 150 && p.g < 60 && p.b < 60; }).count, 40);
    // The content size has grown to hold the outline, so nothing may reach the strip just below
    // the box.
    EXPECT_EQ(ink(Rect(kOrigin.x, kOrigin.y - 10, 300, 10)).count, 0);

    // Called without an argument, this takes the label from the outline back to the normal effect.
    label->disableEffect();
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    label->enableUnderline();
    frame();
    // The underline runs along the whole bottom of the text.
    const Ink bar = ink(Rect(kOrigin.x, kOrigin.y, label->getContentSize().width, 2));
    // The strip is two rows high and "HHHH" has nothing below its baseline, so ink here is the
    // bar. One row covering 90% of the width is enough: for a width of 120, 108 pixels.
    EXPECT_GE(bar.count, static_cast<int>(label->getContentSize().width * 0.9f));
}

TEST_F(LabelTest, EffectSettingsAreKeptAndCleared)
{
    // This label is not shown: the test looks only at the settings and the sizes that follow from
    // them.
    Label* label = Label::createWithSystemFont("x", "Arial", 12);
    label->enableShadow();
    EXPECT_TRUE(label->getShadowOffset().equals(Size(2, -2)));
    EXPECT_EQ(label->getShadowBlurRadius(), 0);
    EXPECT_EQ(label->getShadowColor(), Color4F(0, 0, 0, 1));
    label->enableGlow(Color4B(255, 255, 0, 255));
    // The shadow is kept apart from the effect type, so it stays enabled while the type becomes
    // glow.
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
    EXPECT_EQ(label->getEffectColor(), Color4F(1, 1, 0, 1));
    label->enableItalics();
    // Slanting is done by skewing the node, so clearing the effects must bring the skew back to 0.
    EXPECT_NE(label->getSkewX(), 0);
    label->enableBold();
    label->enableStrikethrough();
    label->disableEffect(LabelEffect::ALL);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    EXPECT_EQ(label->getSkewX(), 0);
    EXPECT_FALSE(label->isBoldEnabled());
    EXPECT_FALSE(label->isStrikethroughEnabled());

    label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    label->setDimensions(100, 50);
    // The height of 50 is dropped because the text sets it in this mode. The content height is
    // then measured and must not be 0.
    EXPECT_TRUE(label->getDimensions().equals(Size(100, 0)));
    EXPECT_GT(label->getContentSize().height, 0);
}

// Sizes and opacities far beyond their range or not numbers (a script may pass any) become whole
// numbers within int and bytes within theirs: truncated, saturated at the ends, 0 for NaN.
TEST_F(LabelTest, SizesAndOpacitiesBeyondTheirRangeStayWithinTheirTypes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        int whole;
        float opacity; // of a shadow of that opacity
    };
    // In C++, converting NaN or a float beyond int's range to int is undefined, so the limits have
    // to be applied before the conversion. 12.75 shows the two rules side by side: as a size it is
    // cut to 12, as an opacity it is far above full and becomes 1.
    const Case cases[] = {
        {nan, 0, 0},
        {1e30f, std::numeric_limits<int>::max(), 1},
        {-1e30f, std::numeric_limits<int>::min(), 0},
        {12.75f, 12, 1},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont("x", "Arial", 12);
        label->setSystemFontSize(c.value);
        EXPECT_EQ(label->getFontDefinition()._fontSize, c.whole) << c.value;

        LabelTTF* ttf = LabelTTF::create("x", "Arial", 12);
        // The same value serves as both opacity and blur, so one call checks both conversions.
        ttf->enableShadow(Size(2, -2), c.value, c.value);
        const FontDefinition shadow = ttf->getTextDefinition();
        // The blur is a float but holds a whole number. The expected int is converted to float as
        // well, so the largest int is rounded the same way on both sides.
        EXPECT_EQ(shadow._shadow._shadowBlur, static_cast<float>(c.whole)) << c.value;
        EXPECT_EQ(shadow._shadow._shadowOpacity, c.opacity) << c.value;
        ttf->enableStroke(Color3B::RED, c.value);
        // Works on a copy of the definition, with the raw value written back into it, so the
        // stroke size goes in through enableStroke and again through setTextDefinition.
        FontDefinition stroke = ttf->getTextDefinition();
        stroke._stroke._strokeEnabled = true;
        stroke._stroke._strokeSize = c.value;
        ttf->setTextDefinition(stroke);
    }
}

// Effects on TrueType labels drawn and read back: outline (a wider label ringed in the outline
// colour), shadow, glow through distance-field glyphs, bold, and the decoration bars.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/Label.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::Ink;
using rooktest::kLatinFont;
using rooktest::RGBA;

namespace {

// Far enough from the view's left and bottom edges that ink spilling past a label's box, such as
// the shadow offset by (5, -5), still falls inside the area inkAll scans.
const Vec2 kOrigin(100.0f, 300.0f);

// The gaps between these ranges keep one pixel from matching two colours. Half-covered edge pixels
// may match none, so the tests ask for minimum counts, not exact ones. isBlue starts at 60 where
// the others need more than 150, which lets the dim outer part of a glow count, while its low red
// and green limits still leave white text out.
bool isRed(const RGBA& p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool isGreen(const RGBA& p) { return p.g > 150 && p.r < 60 && p.b < 60; }
bool isBlue(const RGBA& p) { return p.b > 60 && p.r < 40 && p.g < 40; }
bool isWhite(const RGBA& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Tests build a label with make(), put it on screen with show() and count pixels by colour. A
// change to a label already shown needs a frame() before the next count, or the old picture would
// be read.
class LabelEffectsTest : public rooktest::InkTest {
protected:
    void TearDown() override
    {
        InkTest::TearDown();
        // Drops the atlases built for this test's outline, bold and distance-field configurations,
        // so the next test starts without them.
        FontAtlasCache::purgeCachedData();
    }
    Label* make(const char* text = "HOLA")
    {
        Label* label = Label::createWithTTF(text, kLatinFont, 40);
        EXPECT_NE(label, nullptr);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(kOrigin);
        return label;
    }
    // Scans the whole view instead of the label's box, because a shadow or an outline can leave
    // ink beyond the letters.
    Ink inkAll(const std::function<bool(const RGBA&)>& accept = {}) { return ink(0, 0, kViewWidth, kViewHeight, accept); }
};

} // namespace

TEST_F(LabelEffectsTest, OutlinedLabelIsWiderAndRingedInTheOutlineColour)
{
    Label* plain = make();
    const Size plainSize = plain->getContentSize();
    show(plain);
    const Ink plainInk = inkAll();

    Label* outlined = make();
    outlined->enableOutline(Color4B(255, 0, 0, 255), 3);
    EXPECT_EQ(outlined->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(outlined->getOutlineSize(), 3);
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 3);
    EXPECT_TRUE(outlined->getFontAtlas()->hasOutline());
    const Size outlinedSize = outlined->getContentSize();
    // An outline of 3 is added on both sides, so each dimension grows by 2 * 3 = 6. The configured
    // outline of 2 further down grows the width by 4 in the same way.
    EXPECT_NEAR(outlinedSize.width, plainSize.width + 6, 0.5f);
    EXPECT_NEAR(outlinedSize.height, plainSize.height + 6, 0.5f);
    show(outlined);
    const Ink outlinedInk = inkAll();
    EXPECT_GT(outlinedInk.maxX - outlinedInk.minX, plainInk.maxX - plainInk.minX + 3);
    EXPECT_GT(inkAll(isRed).count, 300);
    EXPECT_GT(inkAll(isWhite).count, 300);

    // An outline asked for by the configuration alone is black.
    Label* configured = Label::createWithTTF(TTFConfig(kLatinFont, 40, GlyphCollection::DYNAMIC, nullptr, false, 2),
                                             "HOLA");
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(configured->getEffectColor(), Color4F(0, 0, 0, 1));
    EXPECT_NEAR(configured->getContentSize().width, plainSize.width + 4, 0.5f);

    // Switching it off gives the plain label back.
    outlined->disableEffect(LabelEffect::OUTLINE);
    // The size is already right before a frame is drawn. The frame() that follows is only needed
    // for the pixel count.
    EXPECT_NEAR(outlined->getContentSize().width, plainSize.width, 0.5f);
    frame();
    EXPECT_EQ(inkAll(isRed).count, 0);
}

TEST_F(LabelEffectsTest, ShadowDrawsBehindAtItsOffset)
{
    Label* label = make();
    // The y axis points up, so a height of -5 moves the shadow down.
    label->enableShadow(Color4B(0, 255, 0, 255), Size(5, -5), 0);
    EXPECT_TRUE(label->isShadowEnabled());
    show(label);
    // The white text hides part of the green, so this counts only the shadow that shows. Its left
    // and bottom edges still stick out from behind the strokes, and those are the edges compared
    // below.
    const Ink shadow = inkAll(isGreen);
    const Ink text = inkAll(isWhite);
    EXPECT_GT(shadow.count, 100);
    EXPECT_GT(text.count, 100);
    // Shifted right and down by the offset.
    EXPECT_NEAR(shadow.minX - text.minX, 5, 1);
    EXPECT_NEAR(shadow.minY - text.minY, -5, 1);
    label->disableEffect(LabelEffect::SHADOW);
    frame();
    EXPECT_EQ(inkAll(isGreen).count, 0);
}

TEST_F(LabelEffectsTest, GlowUsesDistanceFieldGlyphs)
{
    Label* label = make();
    label->enableGlow(Color4B(0, 0, 255, 255));
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
    // Nothing here asked for distance-field glyphs: enabling the glow switches the configuration
    // over by itself.
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    // The result is dropped on purpose. Asking for the size makes the label catch up with its
    // changed configuration before its atlas is looked at.
    label->getContentSize();
    EXPECT_TRUE(label->getFontAtlas()->isDistanceFieldEnabled());
    show(label);
    EXPECT_GT(inkAll(isWhite).count, 200);
    EXPECT_GT(inkAll(isBlue).count, 100);
    // Without the glow the distance-field text stays, unringed.
    label->disableEffect(LabelEffect::GLOW);
    frame();
    EXPECT_GT(inkAll(isWhite).count, 200);
    EXPECT_EQ(inkAll(isBlue).count, 0);
}

TEST_F(LabelEffectsTest, BoldWidensAndBarsUnderlineAndStrikeThrough)
{
    Label* plain = make("iiii");
    const float width = plain->getContentSize().width;
    Label* bold = make("iiii");
    bold->enableBold();
    EXPECT_TRUE(bold->isBoldEnabled());
    EXPECT_TRUE(bold->getTTFConfig().bold);
    // More than 2 over four letters, so bold has to add over half a unit per letter on average.
    EXPECT_GT(bold->getContentSize().width, width + 2);

    Label* label = make("____");
    // The underscores are replaced before the first drawing, so the ink measured as the baseline
    // holds only HOLA, and its lowest row is the foot of the letters.
    label->setString("HOLA");
    show(label);
    const Ink text = inkAll();
    label->enableUnderline();
    frame();
    const Ink underlined = inkAll();
    // A bar under the letters, as wide as the line.
    EXPECT_LT(underlined.minY, text.minY);
    EXPECT_GT(underlined.count, text.count + 40);
    // The underline goes first, so any ink beyond the baseline can only come from the
    // strikethrough.
    label->disableEffect(LabelEffect::UNDERLINE);
    label->enableStrikethrough();
    frame();
    const Ink struck = inkAll();
    // The bar crosses the letters, so the lowest row stays where it was. Only the gaps between
    // strokes gain ink, which is why the required gain is smaller than for the underline.
    EXPECT_EQ(struck.minY, text.minY);
    EXPECT_GT(struck.count, text.count + 20);
}

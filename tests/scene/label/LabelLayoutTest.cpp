// Laying atlas-drawn text out: wrapping at words, ideographs and (when asked) any letter, the
// four overflow modes, line height and spacing, and alignment in the box. Measured in letters of
// a monospaced TrueType font, through content sizes and letter sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/Label.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/support/InkCounter.h"

using namespace rook;

namespace {

// Every letter of a monospaced font advances equally, so a box of 4.5 letters is simply 4.5 *
// advance wide, whatever the text.
constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Measures one letter and one line of the font before each test. The tests then give boxes and
// expected sizes as multiples of these two numbers, and so hold no pixel sizes that depend on the
// font's exact metrics.
class LabelLayoutTest : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        Label* probe = Label::createWithTTF("a", kMonoFont, 20);
        ASSERT_NE(probe, nullptr);
        // Lays the probe out first, so that its letter is in the atlas when the definition is
        // looked up.
        probe->getContentSize();
        FontLetterDefinition a;
        ASSERT_TRUE(probe->getFontAtlas()->getLetterDefinitionForChar(U'a', &a));
        advance = a.xAdvance;
        lineHeight = probe->getLineHeight();
        // Guards the measurements: with a zero advance or line height the boxes would collapse,
        // and linesOf would divide by zero.
        ASSERT_GT(advance, 5);
        ASSERT_GT(lineHeight, 15);
    }
    void TearDown() override
    {
        InkTest::TearDown();
        FontAtlasCache::purgeCachedData();
    }

    // The line of each letter (-1: no letter sprite), from the letters' vertical centres.
    std::vector<int> linesOf(Label* label)
    {
        const float top = label->getContentSize().height;
        std::vector<int> lines;
        for (int i = 0; i < label->getStringLength(); ++i) {
            Sprite* letter = label->getLetter(i);
            // Spaces, line feeds and letters cut off by clamping have no sprite, yet they keep
            // their index, so the result has one entry per character of the string.
            lines.push_back(letter ? static_cast<int>((top - letter->getPosition().y) / lineHeight) : -1);
        }
        return lines;
    }

    float advance = 0;
    float lineHeight = 0;
};

} // namespace

TEST_F(LabelLayoutTest, WrapAndOverflowGiveTheBox)
{
    using O = Label::Overflow;
    struct Case {
        const char* name;
        const char* text;
        float width, height;  // box in letters and lines (0: none)
        bool wrap;
        O overflow;
        float expectWidth, expectHeight;  // content size in letters and lines
        std::vector<int> lines;           // line of each letter, -1 none
    };
    const std::vector<Case> cases = {
        {"natural size", "abcdefghij", 0, 0, true, O::NONE, 10, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty text", "", 0, 0, true, O::NONE, 0, 0, {}},
        {"empty text in a box", "", 3, 2, true, O::CLAMP, 3, 2, {}},
        {"words wrap", "abc defgh ij", 5.5f, 0, true, O::NONE, 5.5f, 3, {0, 0, 0, -1, 1, 1, 1, 1, 1, -1, 2, 2}},
        {"long word breaks", "abcdefghij", 4.5f, 0, true, O::NONE, 4.5f, 3, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2}},
        {"no wrap runs on", "abcdefghij", 4.5f, 0, false, O::NONE, 4.5f, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"clamp cuts the right", "abcdefghij", 4.5f, 0, false, O::CLAMP, 4.5f, 1,
         {0, 0, 0, 0, -1, -1, -1, -1, -1, -1}},
        {"clamp cuts the bottom", "ab\ncd\nef", 10, 1.5f, true, O::CLAMP, 10, 1.5f, {0, 0, -1, -1, -1, -1, -1, -1}},
        {"line feeds", "ab\n\ncd\n", 0, 0, true, O::NONE, 2, 4, {0, 0, -1, -1, 2, 2, -1}},
        {"resize height", "abc defgh ij", 5.5f, 1, true, O::RESIZE_HEIGHT, 5.5f, 3,
         {0, 0, 0, -1, 1, 1, 1, 1, 1, -1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, kMonoFont, 20);
        ASSERT_NE(label, nullptr);
        label->setOverflow(c.overflow);
        label->enableWrap(c.wrap);
        // A 0 in the table stays 0 after scaling, which means no limit in that direction.
        label->setDimensions(c.width * advance, c.height * lineHeight);
        const Size size = label->getContentSize();
        EXPECT_NEAR(size.width, c.expectWidth * advance, 0.5f);
        EXPECT_NEAR(size.height, c.expectHeight * lineHeight, 0.5f);
        EXPECT_EQ(linesOf(label), c.lines);
        // The case passes a height of one line. This mode discards it and lets the text decide, so
        // the dimension reads 0 while the content is three lines high.
        if (c.overflow == O::RESIZE_HEIGHT) {
            EXPECT_EQ(label->getDimensions().height, 0);
        }
    }
}

TEST_F(LabelLayoutTest, ShrinkScalesTheTextUntilItFits)
{
    Label* label = Label::createWithTTF("abcdefghij", kMonoFont, 20);
    label->setOverflow(Label::Overflow::SHRINK);
    // With wrapping on, the ten letters could be split over lines. Turning it off leaves a smaller
    // size as the way to fit them into five letters' width.
    label->enableWrap(false);
    label->setDimensions(5 * advance, lineHeight);
    EXPECT_NEAR(label->getContentSize().width, 5 * advance, 0.01f);
    // Half the width needs about half the size.
    EXPECT_LT(label->getRenderingFontSize(), 10.5f);
    EXPECT_GT(label->getRenderingFontSize(), 9.0f);
    float right = 0;
    for (int i = 0; i < 10; ++i) {
        Sprite* letter = label->getLetter(i);
        ASSERT_NE(letter, nullptr);
        // Tracks the furthest right edge of any letter, as the content width is fixed by the box
        // and would not show text running over.
        right = std::max(right, letter->getBoundingBox().getMaxX());
    }
    EXPECT_LE(right, 5 * advance + 0.5f);
    // Text that fits keeps its size.
    label->setString("abc");
    // Three letters fit into five at full size, so the reduction made for the previous string must
    // not linger.
    EXPECT_EQ(label->getRenderingFontSize(), 20);
}

TEST_F(LabelLayoutTest, LineHeightSpacingAndKerningMoveTheLetters)
{
    Label* label = Label::createWithTTF("a\na\na", kMonoFont, 20);
    EXPECT_NEAR(label->getContentSize().height, 3 * lineHeight, 0.5f);
    label->setLineSpacing(7);
    // Spacing goes between lines and not after the last one: three lines have two gaps, 2 * 7 =
    // 14.
    EXPECT_NEAR(label->getContentSize().height, 3 * lineHeight + 14, 0.5f);
    // Cleared so that the height below comes from the line height alone, 3 * 40 = 120.
    label->setLineSpacing(0);
    label->setLineHeight(40);
    EXPECT_EQ(label->getLineHeight(), 40);
    EXPECT_NEAR(label->getContentSize().height, 120, 0.5f);
    // Letter indices count line feeds, so 0 and 2 are the letters of the first and second lines,
    // one line height apart.
    EXPECT_NEAR(label->getLetter(0)->getPosition().y - label->getLetter(2)->getPosition().y, 40, 0.5f);

    Label* row = Label::createWithTTF("abc", kMonoFont, 20);
    row->setAdditionalKerning(5);
    // Two steps lie between the first and third letters, and each is widened by the extra 5.
    EXPECT_NEAR(row->getLetter(2)->getPosition().x - row->getLetter(0)->getPosition().x, 2 * (advance + 5), 0.5f);
}

TEST_F(LabelLayoutTest, IdeographsAndLinesWithoutSpacesBreakAnywhere)
{
    // Seven ideographs in a box three and a half wide: 3, 3 and 1 per line.
    Label* chinese = Label::createWithTTF("\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad"
                                          "\xe4\xb8\x83",
                                          rooktest::kChineseFont, 20);
    ASSERT_NE(chinese, nullptr);
    FontLetterDefinition one;
    // The glyph must be laid out before the atlas can be asked for its advance, which then sets
    // the box width.
    chinese->getContentSize();
    ASSERT_TRUE(chinese->getFontAtlas()->getLetterDefinitionForChar(U'\u4e00', &one));
    chinese->setDimensions(3.5f * one.xAdvance, 0);
    const float chineseLine = chinese->getLineHeight();
    EXPECT_NEAR(chinese->getContentSize().height, 3 * chineseLine, 0.5f);
    std::vector<int> lines;
    // linesOf does not serve here, since it divides by the line height of the monospaced font. The
    // same calculation is done with this font's own line height.
    for (int i = 0; i < 7; ++i)
        lines.push_back(static_cast<int>((chinese->getContentSize().height - chinese->getLetter(i)->getPosition().y) /
                                         chineseLine));
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));

    // "ab cdef" in 4.5 letters: the word moves down whole, unless lines may break anywhere.
    Label* latin = Label::createWithTTF("ab cdef", kMonoFont, 20);
    latin->setDimensions(4.5f * advance, 0);
    // The first line has room for four characters, and "ab c" would fill it. Breaking only at the
    // space moves all of "cdef" down; breaking anywhere leaves "c" above and moves "def".
    EXPECT_EQ(linesOf(latin), (std::vector<int>{0, 0, -1, 1, 1, 1, 1}));
    latin->setLineBreakWithoutSpace(true);
    EXPECT_EQ(linesOf(latin), (std::vector<int>{0, 0, -1, 0, 1, 1, 1}));
}

TEST_F(LabelLayoutTest, AlignmentPlacesLinesInTheBox)
{
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float left;  // of the two-letter line, in letters of the 10-letter box
        float top;   // of the line, in lines below the top of the 3-line box
    };
    // Free space is 10 - 2 = 8 letters across and 3 - 1 = 2 lines down. Centring takes half of
    // each, giving 4 and 1; right and bottom take all of it, giving 8 and 2.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 4, 1},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 8, 2},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithTTF("ab", kMonoFont, 20, Size(10 * advance, 3 * lineHeight), c.h, c.v);
        Sprite* a = label->getLetter(0);
        ASSERT_NE(a, nullptr);
        // A letter's position is its centre, so half its width is taken off to reach the left
        // edge.
        const float letterLeft = a->getPosition().x - a->getContentSize().width / 2;
        // The glyph's own side bearing is under a letter wide.
        EXPECT_GE(letterLeft, c.left * advance - 0.5f);
        EXPECT_LT(letterLeft, (c.left + 1) * advance);
        // Distance of the letter's centre below the box top, in lines. For the middle line it must
        // fall strictly between 1 and 2.
        const float line = (3 * lineHeight - a->getPosition().y) / lineHeight;
        EXPECT_GT(line, c.top);
        EXPECT_LT(line, c.top + 1);
    }
}

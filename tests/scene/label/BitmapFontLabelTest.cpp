// Bitmap-font labels from ".fnt" descriptions and page images made here, drawn and read back;
// the description reader in its text and binary forms; the older LabelBMFont and LabelTTF nodes.
#include <gtest/gtest.h>

#include <string>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelBMFont.h"
#include "rook/scene/label/LabelTTF.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/Bytes.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// With the anchor at zero, this is where the lower left corner of a label goes.
const Vec2 kOrigin(100.0f, 200.0f);
// kClear fills the unused parts of the pages and is also what letterColour returns for a letter
// that has no sprite.
const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Two pages of 16 x 16: 'A' (red) and 'B' (green) side by side on page 0, 'C' (blue) on page 1;
// each glyph an 8 x 12 block, 2 below the line top, advancing 9; A then B closer by 2.
const char* const kDescription =
    "info face=\"Blocks\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=2 packed=0\n"
    "page id=0 file=\"blocks_0.png\"\n"
    "page id=1 file=\"blocks_1.png\"\n"
    "chars count=5\n"
    "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "char id=66 x=8 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "char id=67 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=1 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "char id=68 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=7 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// Every test gets a folder of its own with the two page images and the description side by side,
// because the description names its pages by bare file name.
class BitmapFontLabelTest : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // Rows 0 to 11 hold the glyphs, A in columns 0 to 7 and B in 8 to 15. The four rows below
        // stay clear.
        rooktest::writePaintedPng(dir, "blocks_0.png", 16, 16, [](int x, int y) {
            return y >= 12 ? kClear : (x < 8 ? kRed : kGreen);
        });
        // Only the left half is painted, so a C drawn from page 0 by mistake would come out red
        // instead of blue.
        rooktest::writePaintedPng(dir, "blocks_1.png", 16, 16, [](int x, int y) {
            return y < 12 && x < 8 ? kBlue : kClear;
        });
        fnt = dir.write("blocks.fnt", kDescription);
    }
    void TearDown() override
    {
        InkTest::TearDown();
        // The font caches are static and outlast the fixture. They are emptied so that the next
        // test starts without these fonts; one test counts the cached atlases exactly.
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }
    // The colour in the middle of the letter's block.
    RGBA letterColour(Label* label, int index)
    {
        // A space or a character the font lacks has no sprite, so the null case is an ordinary
        // one.
        Sprite* letter = label->getLetter(index);
        if (!letter)
            return kClear;
        // The letter's position is taken as the middle of its block, in the label's coordinates.
        // Converting it to world space brings in the label's position and scale before the pixel
        // is read.
        const Vec2 centre = label->convertToWorldSpace(letter->getPosition());
        return pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }

    rooktest::TempDir dir;
    std::string fnt;
};

} // namespace

TEST_F(BitmapFontLabelTest, EachGlyphIsDrawnFromItsPageOneCallPerPage)
{
    // The text covers both pages, a kerning pair and a space, which has an advance but no area.
    Label* label = Label::createWithBMFont(fnt, "AB C");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(label->getBMFontFilePath(), fnt);
    EXPECT_EQ(label->getBMFontSize(), 16);
    // A (9, less 2 of kerning) + B (9) + space (5) + C (9).
    EXPECT_TRUE(label->getContentSize().equals(Size(30, 16))) << label->getContentSize().width;
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(kOrigin);
    label->setScale(4);
    show(label);
    EXPECT_TRUE(rooktest::near(letterColour(label, 0), kRed, 2));
    EXPECT_TRUE(rooktest::near(letterColour(label, 1), kGreen, 2));
    EXPECT_TRUE(rooktest::near(letterColour(label, 3), kBlue, 2));
    EXPECT_EQ(label->getLetter(2), nullptr);
    // 9 of advance less 2 of kerning. Positions are in the label's own units, so the scale of 4
    // does not enter.
    EXPECT_NEAR(label->getLetter(1)->getPosition().x - label->getLetter(0)->getPosition().x, 7, 0.01f);
    // A and B share page 0 and C is on page 1; the space adds no batch.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2u);

    // The text colour tints the bitmap letters.
    label->setTextColor(Color4B(255, 255, 255, 128));
    frame();
    // An alpha of 128 brings the red of 255 down to about 128.
    EXPECT_NEAR(letterColour(label, 0).r, 128, 3);

    // A size of its own scales the letters; characters the font lacks draw nothing.
    label->setBMFontSize(32);
    // Size 32 doubles the font's 16: (9 + 9) * 2 = 36 wide and 32 high. With the kerning still
    // applied the width would be 32.
    label->setString("AZB");
    // The lacking letter also parts the kerning pair.
    EXPECT_TRUE(label->getContentSize().equals(Size(36, 32))) << label->getContentSize().width;
    EXPECT_EQ(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getRenderingFontSize(), 32);
}

TEST_F(BitmapFontLabelTest, TextAndBinaryDescriptionsReadAlike)
{
    BMFontConfiguration* text = BMFontConfiguration::create(fnt);
    // Four of the five described characters remain: A, B, C and the space.
    ASSERT_NE(text, nullptr);
    // 'D' names a page the font does not have: left out.
    EXPECT_EQ(text->getFontDefDictionary().size(), 4u);
    EXPECT_EQ(text->getFontDefDictionary().count(U'D'), 0u);
    EXPECT_EQ(text->getCommonHeight(), 16);
    EXPECT_EQ(text->getBase(), 13);
    EXPECT_EQ(text->getFontName(), "Blocks");
    EXPECT_EQ(text->getKerning(U'A', U'B'), -2);
    // A kerning pair is ordered: A before B is closer by 2, B before A is not.
    EXPECT_EQ(text->getKerning(U'B', U'A'), 0);
    ASSERT_EQ(text->getPages().size(), 2u);
    // Page names are resolved against the folder of the description.
    EXPECT_EQ(text->getPages()[1], dir.path() + "blocks_1.png");

    using rooktest::putLE16;
    using rooktest::putLE32;
    // The same font in the binary form: the three letters BMF and version 3, then blocks one after
    // another.
    rooktest::Bytes binary = {'B', 'M', 'F', 3};
    // Each block is a type byte, the length of the body as 32 bits with the low byte first, then
    // the body. It is appended at once, so blocks end up in the order of the calls.
    auto block = [&binary](uint8_t type, const rooktest::Bytes& body) {
        binary.push_back(type);
        putLE32(binary, static_cast<uint32_t>(body.size()));
        binary.insert(binary.end(), body.begin(), body.end());
    };
    rooktest::Bytes info;
    putLE16(info, 16);
    // The size takes the first two bytes; the rest is filled with zeros so that the font name
    // starts at byte 14. The name ends with a zero byte.
    info.resize(14, 0);
    rooktest::putText(info, "Blocks");
    info.push_back(0);
    block(1, info);
    rooktest::Bytes common;
    // Line height, base, page width, page height and number of pages: 10 bytes, padded to 15
    // below.
    for (uint16_t v : {16, 13, 16, 16, 2})
        putLE16(common, v);
    common.resize(15, 0);
    block(2, common);
    rooktest::Bytes pages;
    // Page names stand back to back, each closed by a zero byte. A name's place in the list is the
    // page number the glyphs refer to.
    rooktest::putText(pages, "blocks_0.png");
    pages.push_back(0);
    rooktest::putText(pages, "blocks_1.png");
    pages.push_back(0);
    block(3, pages);
    rooktest::Bytes chars;
    // One glyph takes 20 bytes: a 32-bit id, seven 16-bit values (x, y, width, height, the two
    // offsets, the advance), the page and the channel mask. Only id, x and page vary here.
    auto glyph = [&chars](uint32_t id, uint16_t x, uint8_t page) {
        putLE32(chars, id);
        for (uint16_t v : {x, uint16_t(0), uint16_t(8), uint16_t(12), uint16_t(0), uint16_t(2), uint16_t(9)})
            putLE16(chars, v);
        chars.push_back(page);
        chars.push_back(15);
    };
    glyph('A', 0, 0);
    glyph('B', 8, 0);
    glyph('C', 0, 1);
    block(4, chars);
    rooktest::Bytes kerning;
    putLE32(kerning, 'A');
    putLE32(kerning, 'B');
    // Stored as 65534, the 16-bit pattern of -2; the reader has to take it as signed to get the -2
    // expected below.
    putLE16(kerning, static_cast<uint16_t>(-2));
    block(5, kerning);
    // Written next to the page images, which this description also names without a folder.
    rooktest::writeFile(dir.path() + "binary.fnt", binary);

    Label* label = Label::createWithBMFont(dir.path() + "binary.fnt", "ABC");
    ASSERT_NE(label, nullptr);
    // 9 - 2 + 9 + 9 = 25, so the kerning has come through the binary form as well.
    EXPECT_TRUE(label->getContentSize().equals(Size(25, 16))) << label->getContentSize().width;
    BMFontConfiguration* loaded = FontFNT::loadConfiguration(dir.path() + "binary.fnt");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFontName(), "Blocks");
    EXPECT_EQ(loaded->getKerning(U'A', U'B'), -2);

    // A truncated binary description is refused.
    binary.resize(binary.size() - 5);
    // The last block still announces 10 bytes of kerning, but only 5 are left.
    rooktest::writeFile(dir.path() + "cut.fnt", binary);
    EXPECT_EQ(Label::createWithBMFont(dir.path() + "cut.fnt", "A"), nullptr);
}

TEST_F(BitmapFontLabelTest, FontsThatDoNotLoadGiveNoLabelAndTheCacheKeysByOffsetAndFile)
{
    EXPECT_EQ(Label::createWithBMFont(dir.path() + "missing.fnt", "A"), nullptr);
    // This file can be read, but no line in it describes a font.
    EXPECT_EQ(Label::createWithBMFont(dir.write("words.fnt", "just some words\n"), "A"), nullptr);
    {
        rooktest::LogCapture log;
        EXPECT_EQ(Label::createWithBMFont(dir.write("empty.fnt", ""), "A"), nullptr);
        EXPECT_TRUE(log.contains("BMFontConfiguration: \"" + dir.path() + "empty.fnt\" is empty or cannot be read"));
    }
    // The description itself is well formed; what fails is loading its page image.
    const std::string noPage = dir.write("nopage.fnt", "common lineHeight=16 base=13 pages=1\npage id=0 file=\"gone.png\"\n"
                                                       "char id=65 x=0 y=0 width=8 height=12 page=0\n");
    EXPECT_EQ(Label::createWithBMFont(noPage, "A"), nullptr);

    // A failed switch keeps the label as it was.
    Label* label = Label::createWithBMFont(fnt, "A");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->setBMFontFilePath(noPage));
    EXPECT_EQ(label->getBMFontFilePath(), fnt);

    FontAtlas* atlas = FontAtlasCache::fetchBitmapFontAtlas(fnt);
    // The cache hands out the atlas the label already uses, not a second one.
    EXPECT_EQ(atlas, label->getFontAtlas());
    EXPECT_EQ(FontAtlasCache::fetchBitmapFontAtlas(fnt, Vec2::ZERO), atlas);
    // The offset is part of the key, so the same file gives another atlas.
    FontAtlas* shifted = FontAtlasCache::fetchBitmapFontAtlas(fnt, Vec2(8, 0));
    ASSERT_NE(shifted, nullptr);
    EXPECT_NE(shifted, atlas);
    FontLetterDefinition a;
    ASSERT_TRUE(shifted->getLetterDefinitionForChar(U'A', &a));
    // A sits at x = 0 on its page, so the offset alone makes this 8.
    EXPECT_EQ(a.U, 8);
    // The plain and the shifted atlas; the fonts that failed to load above have left no entry.
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 2u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(shifted));
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(shifted));

    // The label is empty again, without a font path, once it goes to a system font.
    label->setSystemFontName("Arial");
    EXPECT_EQ(label->getBMFontFilePath(), "");
}

TEST_F(BitmapFontLabelTest, OlderLabelClassesDrawThroughALabel)
{
    LabelBMFont* empty = LabelBMFont::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getString(), "");
    EXPECT_EQ(LabelBMFont::create("A", dir.path() + "missing.fnt"), nullptr);

    LabelBMFont* bitmap = LabelBMFont::create("AB", fnt, 0, TextHAlignment::LEFT);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getFntFile(), fnt);
    // 9 - 2 + 9 = 16; for ABAB below it is twice that, as B before A has no kerning.
    EXPECT_TRUE(bitmap->getContentSize().equals(Size(16, 16)));
    bitmap->setString("ABAB");
    EXPECT_TRUE(bitmap->getContentSize().equals(Size(32, 16)));
    EXPECT_NE(bitmap->getLetter(3), nullptr);
    bitmap->setWidth(20);
    // ABAB is 32 wide and ABA already 25, so a width of 20 breaks the text into two lines of 16.
    EXPECT_EQ(bitmap->getContentSize().height, 32);
    bitmap->setAnchorPoint(Vec2::ZERO);
    bitmap->setPosition(kOrigin);
    bitmap->setScale(2);
    // The colour is multiplied into the page colours, channel by channel.
    bitmap->setColor(Color3B(0, 255, 0));
    show(bitmap);
    // The node colour reaches the letters: red A turns black, green B stays.
    const Vec2 b = bitmap->convertToWorldSpace(Vec2(bitmap->getLetter(1)->getPosition()));
    EXPECT_TRUE(rooktest::near(pixel(static_cast<int>(b.x), static_cast<int>(b.y)), kGreen, 2));
    const Vec2 a = bitmap->convertToWorldSpace(Vec2(bitmap->getLetter(0)->getPosition()));
    EXPECT_TRUE(rooktest::near(pixel(static_cast<int>(a.x), static_cast<int>(a.y)), RGBA{0, 0, 0, 255}, 2));

    LabelTTF* created = LabelTTF::create("Hi", "Arial", 20);
    ASSERT_NE(created, nullptr);
    // create centres the text by default, while initWithString on a new object, below, leaves it
    // at the left.
    EXPECT_EQ(created->getHorizontalAlignment(), TextHAlignment::CENTER);
    // Made with new, so the test holds this reference itself and gives it up with release()
    // further down.
    auto* initialised = new LabelTTF();
    EXPECT_TRUE(initialised->initWithString("Hi", "Arial", 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(initialised->getFontName(), "Arial");
    EXPECT_EQ(initialised->getFontSize(), 20);
    // Just a lower bound, as the exact width depends on the system font.
    EXPECT_GT(initialised->getContentSize().width, 10);
    initialised->enableShadow(Size(2, -2), 0.5f, 0);
    initialised->enableStroke(Color3B(255, 0, 0), 2);
    FontDefinition definition = initialised->getTextDefinition();
    EXPECT_TRUE(definition._shadow._shadowEnabled);
    EXPECT_NEAR(definition._shadow._shadowOpacity, 0.5f, 0.01f);
    EXPECT_TRUE(definition._stroke._strokeEnabled);
    // Switching the stroke off switches the shadow off too.
    initialised->disableStroke();
    // The definition is held as a copy, so it has to be fetched again to show the change.
    definition = initialised->getTextDefinition();
    EXPECT_FALSE(definition._shadow._shadowEnabled);
    EXPECT_FALSE(definition._stroke._strokeEnabled);
    initialised->release();

    FontDefinition big;
    big._fontName = "Arial";
    big._fontSize = 40;
    big._fontFillColor = Color3B(0, 0, 255);
    LabelTTF* defined = LabelTTF::createWithFontDefinition("Wide", big);
    ASSERT_NE(defined, nullptr);
    EXPECT_EQ(defined->getFontSize(), 40);
    EXPECT_EQ(defined->getTextDefinition()._fontFillColor, Color3B(0, 0, 255));
    defined->setAnchorPoint(Vec2::ZERO);
    defined->setPosition(kOrigin);
    show(defined);
    // Measured over the whole view, so that text which moved when flipped would be noticed.
    // Mirrored about its left edge instead of its middle, it would land to the left of x = 100.
    const rooktest::Ink upright = ink(0, 0, kViewWidth, kViewHeight);
    defined->setFlippedX(true);
    frame();
    const rooktest::Ink mirrored = ink(0, 0, kViewWidth, kViewHeight);
    // Mirrored in place: the same box of ink.
    EXPECT_NEAR(mirrored.minX, upright.minX, 3);
    EXPECT_NEAR(mirrored.maxX, upright.maxX, 3);
    // The amount of ink may differ by a tenth, as smoothed edges need not fall on the pixels in
    // the same way once mirrored.
    EXPECT_NEAR(mirrored.count, upright.count, upright.count / 10);
}

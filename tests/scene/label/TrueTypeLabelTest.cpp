// TrueType labels drawn by the director on the real GL and read back: Latin and Chinese text
// from Debian's fonts, the shared font atlas filled on demand, colours, one draw call per glyph
// page, letters as sprites, and fonts or glyphs that are missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/FontFreeType.h"
#include "rook/scene/label/Label.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::Ink;
using rooktest::kChineseFont;
using rooktest::kLatinFont;
using rooktest::RGBA;

namespace {

const Vec2 kOrigin(100.0f, 300.0f);
const char* const kNiHaoShiJie = "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c";  // 你好世界

class TrueTypeLabelTest : public rooktest::InkTest {
protected:
    void TearDown() override
    {
        InkTest::TearDown();
        FontAtlasCache::purgeCachedData();
    }
    Label* place(Label* label, const Vec2& origin = kOrigin)
    {
        EXPECT_NE(label, nullptr);
        if (label) {
            label->setAnchorPoint(Vec2::ZERO);
            label->setPosition(origin);
        }
        return label;
    }
    Rect box(Label* label, const Vec2& origin = kOrigin)
    {
        return Rect(origin.x, origin.y, label->getContentSize().width, label->getContentSize().height);
    }
    // `count` distinct ideographs from `first`, a line break after every `perLine - 1`.
    static std::u32string ideographLines(char32_t first, int count, size_t perLine)
    {
        std::u32string text;
        for (char32_t c = first; c < first + static_cast<char32_t>(count); ++c) {
            text.push_back(c);
            if (text.size() % perLine == perLine - 1)
                text.push_back(U'\n');
        }
        return text;
    }
};

} // namespace

TEST_F(TrueTypeLabelTest, LatinAndChineseTextIsInkedInsideItsContentSizeWithOneCallPerPage)
{
    struct Case {
        const char* font;
        const char* text;
        float minWidth;  // in em squares of the size
    };
    const Case cases[] = {
        {kLatinFont, "Hello, World", 4.0f},
        {kChineseFont, kNiHaoShiJie, 3.8f},
        {kChineseFont, "Hi \xe4\xb8\x96\xe7\x95\x8c", 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = place(Label::createWithTTF(c.text, c.font, 32));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
        EXPECT_EQ(label->getRenderingFontSize(), 32);
        const Size size = label->getContentSize();
        EXPECT_GE(size.width, c.minWidth * 32);
        EXPECT_GE(size.height, 32);
        EXPECT_LE(size.height, 48);
        show(label);
        const Ink inside = ink(box(label));
        EXPECT_GT(inside.count, 150);
        const Ink around = ink(Rect(kOrigin.x - 40, kOrigin.y - 40, size.width + 80, size.height + 80));
        EXPECT_EQ(around.count, inside.count);
        // All letters sit on one glyph page: one draw call.
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
        ASSERT_NE(label->getFontAtlas(), nullptr);
        EXPECT_EQ(label->getFontAtlas()->getPageCount(), 1);
    }
}

TEST_F(TrueTypeLabelTest, TextColourNodeColourAndOpacityTintTheLetters)
{
    Label* label = place(Label::createWithTTF("MMMM", kLatinFont, 40));
    label->setTextColor(Color4B(255, 0, 0, 255));
    show(label);
    const auto red = [](const RGBA& p) { return p.r > 200 && p.g < 20 && p.b < 20; };
    const auto anyGreenOrBlue = [](const RGBA& p) { return p.g > 20 || p.b > 20; };
    EXPECT_GT(ink(box(label), red).count, 200);
    EXPECT_EQ(ink(box(label), anyGreenOrBlue).count, 0);

    // Node colour multiplies: white text tinted green.
    label->setTextColor(Color4B::WHITE);
    label->setColor(Color3B(0, 255, 0));
    frame();
    EXPECT_GT(ink(box(label), [](const RGBA& p) { return p.g > 200 && p.r < 20 && p.b < 20; }).count, 200);

    // Half opacity: the brightest pixel is about half.
    label->setColor(Color3B::WHITE);
    label->setOpacity(128);
    frame();
    EXPECT_EQ(ink(box(label), [](const RGBA& p) { return p.r > 140; }).count, 0);
    EXPECT_GT(ink(box(label), [](const RGBA& p) { return p.r > 110; }).count, 100);
}

TEST_F(TrueTypeLabelTest, AtlasIsSharedFilledOnDemandAndPurged)
{
    FontAtlasCache::purgeCachedData();
    Label* first = Label::createWithTTF("abc", kLatinFont, 20);
    Label* second = Label::createWithTTF("cde", kLatinFont, 20);
    Label* larger = Label::createWithTTF("abc", kLatinFont, 30);
    first->getContentSize();
    second->getContentSize();
    larger->getContentSize();
    FontAtlas* atlas = first->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(second->getFontAtlas(), atlas);
    EXPECT_NE(larger->getFontAtlas(), atlas);
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 2u);
    // Five distinct letters rendered once each.
    EXPECT_EQ(atlas->getLetterCount(), 5u);
    FontLetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'a', &a));
    EXPECT_GT(a.width, 5);
    EXPECT_GT(a.xAdvance, 5);
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(U'z', nullptr));
    second->setString("xyz");
    second->getContentSize();
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(U'z', nullptr));
    // The letters already placed keep their places.
    FontLetterDefinition again;
    atlas->getLetterDefinitionForChar(U'a', &again);
    EXPECT_EQ(again.U, a.U);
    EXPECT_EQ(again.V, a.V);

    // Purging drops the cache's atlases; labels keep drawing with theirs.
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
    place(first);
    show(first);
    EXPECT_GT(ink(box(first)).count, 30);
    Label* after = Label::createWithTTF("abc", kLatinFont, 20);
    after->getContentSize();
    EXPECT_NE(after->getFontAtlas(), atlas);

    // The director's purge empties the font caches too.
    director->purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
}

TEST_F(TrueTypeLabelTest, ManyChineseCharactersFillFurtherPagesAndDrawOneCallEach)
{
    // 3000 distinct ideographs at 40 points need more than one 1024 x 1024 page.
    const std::u32string text = ideographLines(0x4E00, 3000, 60);
    std::string utf8;
    ASSERT_TRUE(StringUtils::UTF32ToUTF8(text, utf8));
    Label* label = place(Label::createWithTTF(utf8, kChineseFont, 40), Vec2(0, 0));
    ASSERT_NE(label, nullptr);
    label->setScale(0.2f);
    const int pages = label->getFontAtlas() ? label->getFontAtlas()->getPageCount() : 0;
    label->getContentSize();
    const int filled = label->getFontAtlas()->getPageCount();
    EXPECT_GE(filled, 2);
    EXPECT_GE(filled, pages);
    show(label);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), static_cast<uint64_t>(filled));
}

// New glyphs reach the atlas texture whether they come one at a time (each sent up on its own)
// or many at once (sent up as the band of page rows they lie on): both labels look the same,
// outlined or not.
TEST_F(TrueTypeLabelTest, GlyphsAddedOneByOneOrAllAtOnceLookTheSame)
{
    const std::u32string text = ideographLines(0x5100, 80, 20);
    for (int outline : {0, 2}) {
        SCOPED_TRACE(outline);
        std::vector<RGBA> frames[2];
        for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
            FontAtlasCache::purgeCachedData();
            TTFConfig config(kChineseFont, 24);
            config.outlineSize = outline;
            Label* label = place(Label::createWithTTF(config, ""), Vec2(20, 200));
            ASSERT_NE(label, nullptr);
            show(label);
            std::string utf8;
            for (size_t n = oneByOne ? 1 : text.size(); n <= text.size(); ++n) {
                ASSERT_TRUE(StringUtils::UTF32ToUTF8(text.substr(0, n), utf8));
                label->setString(utf8);
                frame();
            }
            pixel(0, 0); // binds the view's frame buffer
            frames[oneByOne] = rooktest::readPixels(0, 0, kViewWidth, kViewHeight);
        }
        const Ink drawn = ink(0, 0, kViewWidth, kViewHeight);
        EXPECT_GT(drawn.count, 5000);
        size_t differing = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            differing += frames[0][i] == frames[1][i] ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(TrueTypeLabelTest, LettersBecomeSpritesThatMoveTheirOwnQuad)
{
    Label* label = place(Label::createWithTTF("AB C\nD", kLatinFont, 40));
    show(label);
    const Ink before = ink(box(label));

    Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(1), b);
    EXPECT_EQ(b->getTexture(), label->getFontAtlas()->getTexture(0));
    // Spaces, line feeds and indices outside the text have no letter.
    for (int index : {2, 4, -1, 6, 100})
        EXPECT_EQ(label->getLetter(index), nullptr) << index;
    EXPECT_NE(label->getLetter(5), nullptr);

    // Moving the letter moves its ink: 200 points up, out of the label's box.
    b->setPosition(b->getPosition() + Vec2(0, 200));
    frame();
    const Ink moved = ink(box(label));
    EXPECT_LT(moved.count, before.count - 30);
    const Ink above = ink(Rect(kOrigin.x, kOrigin.y + 150, label->getContentSize().width, 150));
    EXPECT_GT(above.count, 30);
    // Hiding a letter hides it.
    label->getLetter(0)->setVisible(false);
    frame();
    EXPECT_LT(ink(box(label)).count, moved.count - 30);

    // A letter its caller removes leaves a gap; the label lets go of the sprite.
    Sprite* d = label->getLetter(5);
    d->retain();
    d->removeFromParent();
    frame();
    EXPECT_NE(label->getLetter(5), d);
    d->release();

    // New text lays the letters out again; the sprite of a letter that stays follows it.
    label->setString("XY");
    frame();
    EXPECT_EQ(label->getLetter(1), b);
    EXPECT_EQ(label->getLetter(5), nullptr);
    EXPECT_EQ(ink(Rect(kOrigin.x, kOrigin.y + 150, 300, 150)).count, 0);

    // A system-font label has none.
    Label* system = Label::createWithSystemFont("AB", "Arial", 20);
    EXPECT_EQ(system->getLetter(0), nullptr);
}

TEST_F(TrueTypeLabelTest, FontsThatDoNotLoadGiveNoLabelAndMissingGlyphsStayInRange)
{
    rooktest::TempDir dir;
    dir.write("broken.ttf", std::string("not a font at all"));
    EXPECT_EQ(Label::createWithTTF("x", dir.path() + "missing.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", dir.path() + "broken.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", kLatinFont, 0), nullptr);
    {
        rooktest::LogCapture log;
        EXPECT_EQ(Label::createWithTTF("x", kLatinFont, 100000), nullptr);
        EXPECT_TRUE(log.contains("FontFreeType: a font of 100000 pixels is larger than half an atlas page"));
    }
    EXPECT_EQ(Label::createWithTTF(TTFConfig(""), "x"), nullptr);

    // A failed switch keeps the label as it was.
    Label* label = Label::createWithTTF("abc", kLatinFont, 20);
    ASSERT_NE(label, nullptr);
    FontAtlas* atlas = label->getFontAtlas();
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(dir.path() + "broken.ttf", 20)));
    EXPECT_EQ(label->getFontAtlas(), atlas);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kLatinFont);

    // Ideographs are not in DejaVu Sans: they draw its fallback box and advance like it.
    Label* fallback = place(Label::createWithTTF("\xe4\xbd\xa0\xe5\xa5\xbd", kLatinFont, 40));
    EXPECT_GT(fallback->getContentSize().width, 30);
    show(fallback);
    EXPECT_GT(ink(box(fallback)).count, 20);

    // A preset collection draws only its own characters, up front.
    TTFConfig nehe(kLatinFont, 30, GlyphCollection::NEHE);
    Label* limited = place(Label::createWithTTF(nehe, "A\xe4\xbd\xa0"));
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->getFontAtlas()->getLetterCount(), 95u);
    EXPECT_NE(limited->getLetter(0), nullptr);
    EXPECT_EQ(limited->getLetter(1), nullptr);
}

TEST_F(TrueTypeLabelTest, CustomGlyphTextIsCopiedFromTheCaller)
{
    char* glyphs = new char[8];
    std::strcpy(glyphs, "ABC");
    TTFConfig config(kLatinFont, 24, GlyphCollection::CUSTOM, glyphs);
    Label* label = Label::createWithTTF(config, "CAB");
    ASSERT_NE(label, nullptr);
    // The caller's buffer is reused and freed: the label keeps its own copy.
    std::strcpy(glyphs, "xyz");
    delete[] glyphs;
    ASSERT_NE(label->getTTFConfig().customGlyphs, nullptr);
    EXPECT_STREQ(label->getTTFConfig().customGlyphs, "ABC");
    EXPECT_EQ(label->getFontAtlas()->getLetterCount(), 3u);
    // Handing the label's configuration back works on a copy too.
    TTFConfig same = label->getTTFConfig();
    same.fontSize = 30;
    EXPECT_TRUE(label->setTTFConfig(same));
    EXPECT_STREQ(label->getTTFConfig().customGlyphs, "ABC");
    EXPECT_TRUE(label->setTTFConfig(label->getTTFConfig()));
    EXPECT_STREQ(label->getTTFConfig().customGlyphs, "ABC");
    place(label);
    show(label);
    EXPECT_GT(ink(box(label)).count, 40);
}

TEST_F(TrueTypeLabelTest, SystemFontRefreshDropsTheAtlas)
{
    Label* label = place(Label::createWithTTF("Hello", kLatinFont, 30));
    show(label);
    EXPECT_NE(label->getLetter(0), nullptr);
    label->requestSystemFontRefresh();
    EXPECT_EQ(label->getLetter(0), nullptr);
    frame();
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_GT(ink(box(label)).count, 30);
    // And back to TrueType.
    EXPECT_TRUE(label->setTTFConfig(TTFConfig(kLatinFont, 30)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    frame();
    EXPECT_NE(label->getLetter(0), nullptr);
}

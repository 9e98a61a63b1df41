// System-font text bitmaps, measured from their inked pixels. Fonts come from the Debian font
// packages the build installs (DejaVu Sans, WenQuanYi Zen Hei).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ios/TextRenderer.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/platform-ios/Device.h"
#include "tests/support/LogCapture.h"

using rook::Data;
using rook::Device;
using rook::FontDefinition;
using Align = rook::Device::TextAlign;

namespace {

struct Bitmap {
    Data data;
    int width = -1;
    int height = -1;
    bool premultiplied = false;

    bool empty() const { return data.isNull(); }
    const unsigned char* pixel(int x, int y) const { return data.getBytes() + (size_t(y) * width + x) * 4; }
};

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
    int inkWidth() const { return maxX - minX + 1; }
    int inkHeight() const { return maxY - minY + 1; }
};

Bitmap render(const char* text, const FontDefinition& def, Align align = Align::TOP_LEFT)
{
    Bitmap b;
    b.data = Device::getBitmapForText(text, def, align, b.width, b.height, b.premultiplied);
    return b;
}

Ink inkOf(const Bitmap& b)
{
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixel(x, y)[3] > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

FontDefinition latin(int size = 24)
{
    FontDefinition def;
    def._fontName = "DejaVu Sans";
    def._fontSize = size;
    return def;
}

} // namespace

TEST(DeviceTextTest, FontsOfTheBuildAreInstalled)
{
    EXPECT_TRUE(ios::TextRenderer::hasFont("DejaVu Sans"));
    EXPECT_TRUE(ios::TextRenderer::hasFont("dejavu sans")); // names compare without case
    EXPECT_TRUE(ios::TextRenderer::hasFont("DejaVuSans"));  // file name
    EXPECT_TRUE(ios::TextRenderer::hasFont("WenQuanYi Zen Hei"));
    EXPECT_FALSE(ios::TextRenderer::hasFont("No Such Font 4711"));
    EXPECT_FALSE(ios::TextRenderer::hasFont(""));
}

TEST(DeviceTextTest, UnconstrainedBitmapHasTheMeasuredSizeAndPremultipliedColour)
{
    FontDefinition def = latin(24);
    def._fontFillColor = rook::Color3B(255, 128, 0);
    Bitmap b = render("Hello, rook", def);
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(b.premultiplied);
    EXPECT_EQ(b.data.getSize(), int64_t(b.width) * b.height * 4);

    float w = 0, h = 0;
    ios::TextStyle style;
    style.fontName = "DejaVu Sans";
    style.fontSize = 24;
    ASSERT_TRUE(ios::TextRenderer::measure(U"Hello, rook", style, 0, 0, &w, &h));
    EXPECT_EQ(b.width, int(std::ceil(w)));
    EXPECT_EQ(b.height, int(std::ceil(h)));
    EXPECT_GT(b.width, 24 * 5);
    EXPECT_LT(b.height, 24 * 2);

    // Starts at (0, 0): ink close to the left and top edges.
    Ink ink = inkOf(b);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.minX, 3);
    EXPECT_LE(ink.minY, 8);
    EXPECT_GE(ink.maxX, b.width - 4);

    // Premultiplied: no channel above alpha; solid pixels hold the fill colour.
    int solid = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const unsigned char* p = b.pixel(x, y);
            ASSERT_LE(p[0], p[3]);
            ASSERT_LE(p[1], p[3]);
            ASSERT_LE(p[2], p[3]);
            if (p[3] == 255) {
                ++solid;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 128);
                EXPECT_EQ(p[2], 0);
            }
        }
    EXPECT_GT(solid, 50);
}

TEST(DeviceTextTest, BoxAlignmentOffsets)
{
    FontDefinition def = latin(20);
    Bitmap loose = render("Align me", def);
    ASSERT_FALSE(loose.empty());
    Ink base = inkOf(loose);
    const int mw = loose.width, mh = loose.height;

    def._dimensions = rook::Size(200, 100);
    const struct {
        Align align;
        float dx, dy;
    } cases[] = {
        {Align::TOP_LEFT, 0, 0},
        {Align::CENTER, (200 - mw) / 2.0f, (100 - mh) / 2.0f},
        {Align::BOTTOM_RIGHT, float(200 - mw), float(100 - mh)},
        {Align::TOP_RIGHT, float(200 - mw), 0},
        {Align::BOTTOM_LEFT, 0, float(100 - mh)},
        {Align::LEFT, 0, (100 - mh) / 2.0f},
        {Align::BOTTOM, (200 - mw) / 2.0f, float(100 - mh)},
    };
    for (const auto& c : cases) {
        Bitmap b = render("Align me", def, c.align);
        ASSERT_EQ(b.width, 200);
        ASSERT_EQ(b.height, 100);
        Ink ink = inkOf(b);
        // Half-pixel offsets may move the ink by one pixel.
        EXPECT_NEAR(ink.minX, base.minX + c.dx, 1.0) << int(c.align);
        EXPECT_NEAR(ink.minY, base.minY + c.dy, 1.0) << int(c.align);
        EXPECT_NEAR(ink.inkWidth(), base.inkWidth(), 1.0) << int(c.align);
    }
}

TEST(DeviceTextTest, FractionalDimensionsAreTruncated)
{
    FontDefinition def = latin(16);
    def._dimensions = rook::Size(100.7f, 20.9f);
    Bitmap b = render("Hi", def);
    EXPECT_EQ(b.width, 100);
    EXPECT_EQ(b.height, 20);
}

TEST(DeviceTextTest, WrapsAtTheBoxWidth)
{
    FontDefinition def = latin(20);
    Bitmap single = render("one two three four", def);
    ASSERT_FALSE(single.empty());

    def._dimensions = rook::Size(90, 0);
    Bitmap wrapped = render("one two three four", def);
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped.width, 90);
    EXPECT_GE(wrapped.height, 3 * single.height); // four words, at most two per line... at least three lines
    Ink ink = inkOf(wrapped);
    EXPECT_LT(ink.maxX, 90);

    // Wrapping happens whatever the wrap flag says (overflow none).
    def._enableWrap = false;
    Bitmap stillWrapped = render("one two three four", def);
    EXPECT_EQ(stillWrapped.height, wrapped.height);

    // Clamp without wrapping lays out in one line and clips to the box.
    def._overflow = 1;
    def._dimensions = rook::Size(90, 40);
    Bitmap clamped = render("one two three four", def);
    EXPECT_EQ(clamped.width, 90);
    EXPECT_EQ(clamped.height, 40);
    EXPECT_LE(inkOf(clamped).inkHeight(), single.height);
}

TEST(DeviceTextTest, ChineseFallsBackToACJKFontAndWrapsBetweenIdeographs)
{
    FontDefinition def = latin(30); // DejaVu Sans has no ideographs: they come from the fallback
    Bitmap b = render("你好世界", def);
    ASSERT_FALSE(b.empty());
    // Ideographs are about one em wide each.
    EXPECT_GE(b.width, 4 * 30 - 4);
    EXPECT_LE(b.width, 4 * 30 + 4);
    Ink ink = inkOf(b);
    EXPECT_GT(ink.inkWidth(), 3 * 30);
    EXPECT_GT(ink.inkHeight(), 20);

    // Mixed with Latin in one line.
    Bitmap mixed = render("Level 5 等级", def);
    ASSERT_FALSE(mixed.empty());
    EXPECT_LT(mixed.height, 2 * 40);

    def._dimensions = rook::Size(70, 0);
    Bitmap wrapped = render("你好世界", def);
    ASSERT_FALSE(wrapped.empty());
    EXPECT_GE(wrapped.height, 2 * b.height);
    EXPECT_LT(inkOf(wrapped).maxX, 70);
}

TEST(DeviceTextTest, StrokedTextIsWiderAndOutlined)
{
    FontDefinition def = latin(32);
    def._dimensions = rook::Size(300, 80);
    def._fontFillColor = rook::Color3B(255, 255, 255);
    Bitmap plain = render("Stroke", def, Align::CENTER);
    def._stroke._strokeEnabled = true;
    def._stroke._strokeColor = rook::Color3B(0, 0, 255);
    def._stroke._strokeSize = 4;
    Bitmap stroked = render("Stroke", def, Align::CENTER);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(stroked.empty());
    Ink a = inkOf(plain), b = inkOf(stroked);
    EXPECT_GE(b.inkWidth(), a.inkWidth() + 3);
    EXPECT_GE(b.inkHeight(), a.inkHeight() + 3);

    // The outline colour shows around the glyphs, the fill inside.
    int blue = 0, white = 0;
    for (int y = 0; y < stroked.height; ++y)
        for (int x = 0; x < stroked.width; ++x) {
            const unsigned char* p = stroked.pixel(x, y);
            if (p[3] == 255 && p[2] == 255 && p[0] == 0)
                ++blue;
            if (p[3] == 255 && p[0] == 255)
                ++white;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(white, 20);
}

TEST(DeviceTextTest, FontAlphaAndLineSpacing)
{
    FontDefinition def = latin(24);
    def._fontAlpha = 128;
    Bitmap b = render("Alpha", def);
    ASSERT_FALSE(b.empty());
    int maxAlpha = 0;
    for (int i = 0; i < b.width * b.height; ++i)
        maxAlpha = std::max<int>(maxAlpha, b.data.getBytes()[i * 4 + 3]);
    EXPECT_NEAR(maxAlpha, 128, 1);

    FontDefinition spaced = latin(24);
    Bitmap two = render("A\nB", spaced);
    spaced._lineSpacing = 10;
    Bitmap twoSpaced = render("A\nB", spaced);
    EXPECT_EQ(twoSpaced.height, two.height + 10);
    Bitmap one = render("A", spaced);
    EXPECT_GE(two.height, 2 * one.height - 1);
}

TEST(DeviceTextTest, ShrinkToFit)
{
    FontDefinition def = latin(40);
    def._overflow = 2;
    def._dimensions = rook::Size(120, 30);
    Bitmap b = render("Shrink this text", def, Align::CENTER);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.width, 120);
    EXPECT_EQ(b.height, 30);
    Ink ink = inkOf(b);
    EXPECT_GE(ink.minX, 0);
    EXPECT_GT(ink.inkWidth(), 60); // smaller, but not vanished

    // A box the text never fits: stops at size 0 (drawn at the text system's default size).
    def._dimensions = rook::Size(5, 5);
    Bitmap tiny = render("Hello", def);
    ASSERT_FALSE(tiny.empty());
    EXPECT_EQ(tiny.width, 5);
    EXPECT_EQ(tiny.height, 5);
}

// A font size from a layout file can be anything up to the largest int: shrinking from it ends
// at the size that stepping down one size at a time reaches, without taking that many steps.
TEST(DeviceTextTest, ShrinkingFromAnySizeEndsWhereTheStepsDo)
{
    const char* text = "Shrink this text";
    const auto same = [](const Bitmap& a, const Bitmap& b) {
        return !a.empty() && !b.empty() && a.width == b.width && a.height == b.height
               && std::memcmp(a.data.getBytes(), b.data.getBytes(), a.data.getSize()) == 0;
    };
    const auto shrunk = [text](int size, float boxW, float boxH) {
        FontDefinition def = latin(size);
        def._overflow = 2;
        def._dimensions = rook::Size(boxW, boxH);
        return render(text, def, Align::CENTER);
    };
    // A box that a few hundred points fill: the size the steps reach, by stepping here.
    std::u32string utf32(text, text + std::strlen(text));
    ios::TextStyle style;
    style.fontName = "DejaVu Sans";
    int stepped = 2000;
    for (;; --stepped) {
        ASSERT_GT(stepped, 0);
        style.fontSize = static_cast<float>(stepped);
        float w = 0, h = 0;
        if (ios::TextRenderer::measure(utf32, style, 10000, 10000, &w, &h) && w > 0 && h > 0 && w <= 4000 && h <= 600)
            break;
    }
    ASSERT_GT(stepped, 256);
    const Bitmap reference = shrunk(stepped, 4000, 600);
    for (int size : {stepped + 1, 2000, 100000, 2147483647}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(same(shrunk(size, 4000, 600), reference));
    }
    // A small box: the same as from a usual size.
    const Bitmap small = shrunk(40, 120, 30);
    for (int size : {300, 70000, 2147483647}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(same(shrunk(size, 120, 30), small));
    }
}

TEST(DeviceTextTest, NothingToDrawLeavesOutputsUntouched)
{
    FontDefinition def = latin(20);
    for (const char* text : {"", "\xff\xfe", "ab\xc3", "\xed\xa0\x80"}) {
        int w = -7, h = -8;
        bool premultiplied = false;
        Data d = Device::getBitmapForText(text, def, Align::CENTER, w, h, premultiplied);
        EXPECT_TRUE(d.isNull()) << text;
        EXPECT_EQ(w, -7);
        EXPECT_EQ(h, -8);
        EXPECT_FALSE(premultiplied);
    }
    int w = -7, h = -8;
    bool premultiplied = false;
    EXPECT_TRUE(Device::getBitmapForText(nullptr, def, Align::CENTER, w, h, premultiplied).isNull());
    EXPECT_EQ(w, -7);
}

TEST(DeviceTextTest, OversizedBitmapsAreRefused)
{
    // A huge font size, a huge box, and a box wider than any texture: nothing is allocated.
    FontDefinition huge = latin(5000);
    FontDefinition wide = latin(20);
    wide._dimensions = rook::Size(9000, 10);
    FontDefinition big = latin(20);
    big._dimensions = rook::Size(5000, 5000);
    for (const FontDefinition* def : {&huge, &wide, &big}) {
        rooktest::LogCapture log;
        Bitmap b = render("W", *def);
        EXPECT_TRUE(b.empty());
        EXPECT_EQ(b.width, -1);
        EXPECT_TRUE(log.contains("text bitmap"));
    }
    // The largest allowed still draws.
    FontDefinition largest = latin(20);
    largest._dimensions = rook::Size(8192, 2048);
    Bitmap b = render("W", largest);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.width, 8192);
}

TEST(DeviceTextTest, FontNamedByPathAndUnknownFonts)
{
    FontDefinition byFamily = latin(20);
    FontDefinition byPath = latin(20);
    byPath._fontName = "fonts/sub/DejaVuSans.ttf"; // the bare file name names the font
    Bitmap a = render("Path", byFamily);
    Bitmap b = render("Path", byPath);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(std::memcmp(a.data.getBytes(), b.data.getBytes(), size_t(a.data.getSize())), 0);

    // An unknown font falls back to the system font.
    FontDefinition unknown = latin(20);
    unknown._fontName = "Marker Felt Imaginary";
    Bitmap c = render("Path", unknown);
    EXPECT_FALSE(c.empty());
    EXPECT_GT(c.width, 20);
}

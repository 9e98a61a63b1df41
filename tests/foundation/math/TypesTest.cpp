/*
 * Pins down the colour types, their conversions and the named blend pairs. Byte and float colours
 * convert by a factor of 255 that truncates toward bytes, and the expected values depend on that.
 */
#include <gtest/gtest.h>

#include "rook/foundation/Types.h"

using namespace rook;

TEST(ColorTest, DefaultsAndNamedColours)
{
    EXPECT_EQ(Color3B(), Color3B(0, 0, 0));
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));

    const struct {
        Color3B c3;
        Color4B c4;
        Color4F f;
        Color3B rgb;
        float fr, fg, fb;
    } named[] = {
        {Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, {255, 255, 255}, 1, 1, 1},
        {Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, {255, 255, 0}, 1, 1, 0},
        {Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, {0, 255, 0}, 0, 1, 0},
        {Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, {0, 0, 255}, 0, 0, 1},
        {Color3B::RED, Color4B::RED, Color4F::RED, {255, 0, 0}, 1, 0, 0},
        {Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, {255, 0, 255}, 1, 0, 1},
        {Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, {0, 0, 0}, 0, 0, 0},
        {Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, {255, 127, 0}, 1, 0.5f, 0},
        {Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, {166, 166, 166}, 0.65f, 0.65f, 0.65f},
    };
    for (const auto& n : named) {
        EXPECT_EQ(n.c3, n.rgb);
        // Named colours are opaque: alpha is 255 in bytes and 1 in floats.
        EXPECT_EQ(n.c4, Color4B(n.rgb, 255));
        EXPECT_EQ(n.f, Color4F(n.fr, n.fg, n.fb, 1));
    }
    // The float orange converts to the byte orange.
    EXPECT_EQ(Color4B(Color4F::ORANGE), Color4B(255, 127, 0, 255));
    // Gray would not pass this check: 0.65 * 255 = 165.75 truncates to 165, while the byte gray is
    // 166.
    EXPECT_EQ(Color4B(Color4F::ORANGE), Color4B::ORANGE);
}

TEST(ColorTest, Conversions)
{
    // 0.5 * 255 = 127.5 becomes 127 and 0.25 * 255 = 63.75 becomes 63; rounding would give 128 and
    // 64.
    EXPECT_EQ(Color4B(Color4F(1.0f, 0.5f, 0.25f, 1.0f)), Color4B(255, 127, 63, 255));
    EXPECT_EQ(Color3B(Color4F(0.999f, 0.5f, 0.0f, 0.2f)), Color3B(254, 127, 0));
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(Color4B(Color3B(1, 2, 3), 9), Color4B(1, 2, 3, 9));
    Color4F f(Color3B(255, 51, 0), 0.5f);
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.g, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 0.5f);
}

TEST(ColorTest, MixedComparisonsAreNotSymmetric)
{
    Color4F f(0.999f, 0, 0, 1);
    Color4B b(254, 0, 0, 255);
    // The left operand picks the rule. 0.999 * 255 = 254.745 truncates to 254 and matches, but as
    // floats 0.999 differs from 254 / 255, about 0.996.
    EXPECT_TRUE(b == f); // the float colour truncated to bytes
    EXPECT_FALSE(b != f);
    EXPECT_FALSE(f == b); // each float against byte / 255
    EXPECT_TRUE(f != b);
    EXPECT_TRUE(Color4F(1, 0, 0, 1) == Color4B(255, 0, 0, 255));
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
}

TEST(BlendFuncTest, NamedPairs)
{
    // The extra parentheses are needed: the preprocessor does not group by braces, so the comma
    // inside them would split the macro argument.
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{1, 0}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{1, 0x0303}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{0x0302, 0x0303}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{0x0302, 1}));
    EXPECT_NE(BlendFunc::DISABLE, BlendFunc::ADDITIVE);
    EXPECT_TRUE(STD_STRING_EMPTY.empty());
}

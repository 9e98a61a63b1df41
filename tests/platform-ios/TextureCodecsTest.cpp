#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rook/platform-ios/TextureCodecs.h"

using namespace rook;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes pkmHeader(uint16_t encW, uint16_t encH, uint16_t w, uint16_t h, uint16_t type = 0)
{
    Bytes b = {'P', 'K', 'M', ' ', '1', '0'};
    for (uint16_t v : {type, encW, encH, w, h}) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    return b;
}

// DXT colour block: endpoints and the 2-bit indices (pixel i at bits 2i).
void colourBlock(Bytes& out, uint16_t c0, uint16_t c1, uint32_t indices)
{
    out.push_back(uint8_t(c0));
    out.push_back(uint8_t(c0 >> 8));
    out.push_back(uint8_t(c1));
    out.push_back(uint8_t(c1 >> 8));
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(indices >> (8 * i)));
}

std::vector<int> pixel(const Bytes& rgba, int width, int x, int y)
{
    const uint8_t* p = &rgba[size_t(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(Pkm, HeaderValidity)
{
    EXPECT_TRUE(etc1_pkm_is_valid(pkmHeader(16, 16, 13, 16).data()));
    EXPECT_FALSE(etc1_pkm_is_valid(pkmHeader(16, 16, 12, 16).data()));  // difference 4
    EXPECT_FALSE(etc1_pkm_is_valid(pkmHeader(16, 16, 17, 16).data()));  // encoded below real
    EXPECT_FALSE(etc1_pkm_is_valid(pkmHeader(16, 16, 16, 16, 1).data()));  // data type 1
    Bytes bad = pkmHeader(8, 8, 8, 8);
    bad[5] = '1';
    EXPECT_FALSE(etc1_pkm_is_valid(bad.data()));
    Bytes ok = pkmHeader(8, 4, 7, 3);
    EXPECT_EQ(7u, etc1_pkm_get_width(ok.data()));
    EXPECT_EQ(3u, etc1_pkm_get_height(ok.data()));
}

TEST(Etc1, DecodesIndividualAndDifferentialBlocks)
{
    // Individual mode: left half base (R,G,B) = (0x8, 0x4, 0x2) * 17, right half (0xF, 0, 0x1) * 17;
    // table 0 for both; every pixel index 0 (+2).
    Bytes block = {0x8F, 0x40, 0x21, 0x00, 0, 0, 0, 0};
    std::vector<uint8_t> out(4 * 4 * 3, 0xEE);
    ASSERT_EQ(0, etc1_decode_image(block.data(), block.size(), out.data(), 4, 4, 3, 12));
    EXPECT_EQ(0x88 + 2, out[0]);
    EXPECT_EQ(0x44 + 2, out[1]);
    EXPECT_EQ(0x22 + 2, out[2]);
    EXPECT_EQ(255, out[3 * 3 + 0]);  // x = 3: right sub-block, 255 + 2 clamps
    EXPECT_EQ(2, out[3 * 3 + 1]);
    EXPECT_EQ(0x11 + 2, out[3 * 3 + 2]);

    // Differential mode, flip: top half R5 = 16, dR = -1; indices: pixel (0,0) index 3 (-8 with
    // table 1 -> modifier big 17).
    Bytes diff = {uint8_t(16 << 3 | 7), 0, 0, uint8_t(1 << 5 | 1 << 2 | 0x3), 0x00, 0x01, 0x00, 0x01};
    ASSERT_EQ(0, etc1_decode_image(diff.data(), diff.size(), out.data(), 4, 4, 3, 12));
    const int top = (16 << 3) | (16 >> 2);   // 132
    const int bottom = (15 << 3) | (15 >> 2);  // 123
    EXPECT_EQ(top - 17, out[0]);            // (0,0): msb and lsb set -> -big
    EXPECT_EQ(top + 5, out[1 * 3]);         // (1,0): index 0 -> +small of table 1
    EXPECT_EQ(bottom + 5, out[2 * 12]);     // (0,2): bottom sub-block
}

TEST(Etc1, EdgeBlocksAreCroppedAndBadArgumentsRejected)
{
    Bytes blocks(4 * 8, 0);  // 6x6 needs 2x2 blocks
    std::vector<uint8_t> out(6 * 6 * 3 + 16, 0xEE);
    ASSERT_EQ(0, etc1_decode_image(blocks.data(), blocks.size(), out.data(), 6, 6, 3, 18));
    for (size_t i = 0; i < 6 * 6 * 3; ++i)
        ASSERT_NE(0xEE, out[i]) << i;
    for (size_t i = 6 * 6 * 3; i < out.size(); ++i)
        ASSERT_EQ(0xEE, out[i]) << i;

    std::vector<uint8_t> untouched(64, 0xEE);
    EXPECT_EQ(-1, etc1_decode_image(blocks.data(), blocks.size(), untouched.data(), 4, 4, 4, 16));
    EXPECT_EQ(-1, etc1_decode_image(blocks.data(), 7, untouched.data(), 4, 4, 3, 12));  // short input
    for (uint8_t b : untouched)
        ASSERT_EQ(0xEE, b);

    // RGB565 output of a grey block: 0x88 + 2 = 0x8A -> r5 17, g6 34, b5 17.
    Bytes grey = {0x88, 0x88, 0x88, 0x00, 0, 0, 0, 0};
    std::vector<uint8_t> out565(4 * 4 * 2);
    ASSERT_EQ(0, etc1_decode_image(grey.data(), 8, out565.data(), 4, 4, 2, 8));
    EXPECT_EQ(uint16_t((17 << 11) | (34 << 5) | 17), uint16_t(out565[0] | (out565[1] << 8)));
}

TEST(S3tc, Dxt1WhiteThreeColourModeAndShortInput)
{
    Bytes white;
    colourBlock(white, 0xFFFF, 0xFFFF, 0xC0000000u);  // pixel 15 uses index 3
    Bytes out(16 * 4, 0);
    ASSERT_TRUE(s3tc_decode(white.data(), white.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT1));
    // Pure white stays white: five- and six-bit channels widen by repeating their top bits.
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), pixel(out, 4, 0, 0));
    // c0 == c1: three-colour mode, index 3 is transparent black.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(out, 4, 3, 3));

    // Four-colour mode: red (0xF800) over blue (0x001F), indices 0..3 on row 0.
    Bytes rb;
    colourBlock(rb, 0xF800, 0x001F, 0b11100100);
    ASSERT_TRUE(s3tc_decode(rb.data(), rb.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT1));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixel(out, 4, 0, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), pixel(out, 4, 1, 0));
    EXPECT_EQ((std::vector<int>{170, 0, 85, 255}), pixel(out, 4, 2, 0));
    EXPECT_EQ((std::vector<int>{85, 0, 170, 255}), pixel(out, 4, 3, 0));

    // Endpoints of known five- and six-bit values: each channel is (v << 3) | (v >> 2) for
    // five bits and (v << 2) | (v >> 4) for six, the middle entries two thirds of the way.
    const struct {
        int r5, g6, b5;
        int r, g, b;
    } widened[] = {
        {31, 63, 31, 255, 255, 255}, {16, 32, 16, 132, 130, 132}, {1, 1, 1, 8, 4, 8},
        {15, 31, 15, 123, 125, 123}, {24, 48, 8, 198, 195, 66},
    };
    for (const auto& w : widened) {
        SCOPED_TRACE(w.r5);
        Bytes block;
        uint16_t c0 = uint16_t((w.r5 << 11) | (w.g6 << 5) | w.b5);
        colourBlock(block, c0, 0, 0b11100100);
        ASSERT_TRUE(s3tc_decode(block.data(), block.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT1));
        EXPECT_EQ((std::vector<int>{w.r, w.g, w.b, 255}), pixel(out, 4, 0, 0));
        EXPECT_EQ((std::vector<int>{2 * w.r / 3, 2 * w.g / 3, 2 * w.b / 3, 255}), pixel(out, 4, 2, 0));
        EXPECT_EQ((std::vector<int>{w.r / 3, w.g / 3, w.b / 3, 255}), pixel(out, 4, 3, 0));
    }

    Bytes untouched(16 * 4, 7);
    EXPECT_FALSE(s3tc_decode(white.data(), 7, untouched.data(), 4, 4, S3TCDecodeFlag::DXT1));
    EXPECT_FALSE(s3tc_decode(white.data(), 8, untouched.data(), 8, 4, S3TCDecodeFlag::DXT1));
    EXPECT_EQ(Bytes(16 * 4, 7), untouched);
}

TEST(S3tc, Dxt3AndDxt5Alpha)
{
    Bytes dxt3;
    // 4-bit alphas: pixel 0 = 15, pixel 1 = 1, the rest 0.
    dxt3.push_back(0x1F);
    for (int i = 1; i < 8; ++i)
        dxt3.push_back(0);
    colourBlock(dxt3, 0xFFFF, 0x0000, 0);
    Bytes out(16 * 4, 0);
    ASSERT_TRUE(s3tc_decode(dxt3.data(), dxt3.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT3));
    EXPECT_EQ(255, pixel(out, 4, 0, 0)[3]);
    EXPECT_EQ(17, pixel(out, 4, 1, 0)[3]);
    EXPECT_EQ(0, pixel(out, 4, 2, 0)[3]);

    // DXT5 with a0 == a1: the seven-step table, every index gives a0.
    for (uint8_t indexByte : {0x00, 0xFF, 0x5A}) {
        Bytes dxt5 = {100, 100, indexByte, indexByte, indexByte, indexByte, indexByte, indexByte};
        colourBlock(dxt5, 0xFFFF, 0x0000, 0);
        ASSERT_TRUE(s3tc_decode(dxt5.data(), dxt5.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT5));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(100, pixel(out, 4, x, y)[3]);
    }
    // a0 < a1: the six-step table with 0 and 255 at indices 6 and 7.
    Bytes six = {10, 200, 0, 0, 0, 0, 0, 0};
    uint64_t bits = (uint64_t(6) << 0) | (uint64_t(7) << 3) | (uint64_t(2) << 6);
    for (int i = 0; i < 6; ++i)
        six[size_t(2 + i)] = uint8_t(bits >> (8 * i));
    colourBlock(six, 0xFFFF, 0x0000, 0);
    ASSERT_TRUE(s3tc_decode(six.data(), six.size(), out.data(), 4, 4, S3TCDecodeFlag::DXT5));
    EXPECT_EQ(0, pixel(out, 4, 0, 0)[3]);
    EXPECT_EQ(255, pixel(out, 4, 1, 0)[3]);
    EXPECT_EQ((4 * 10 + 200) / 5, pixel(out, 4, 2, 0)[3]);
}

TEST(S3tc, PartialBlocksAreCropped)
{
    // 6x2: two blocks across, one block row; only the 12 pixels inside are written.
    Bytes blocks;
    colourBlock(blocks, 0xFFFF, 0xFFFF, 0);
    colourBlock(blocks, 0xF800, 0xF800, 0);
    Bytes out(6 * 2 * 4 + 8, 0);
    ASSERT_TRUE(s3tc_decode(blocks.data(), blocks.size(), out.data(), 6, 2, S3TCDecodeFlag::DXT1));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), pixel(out, 6, 3, 1));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixel(out, 6, 5, 1));
    for (size_t i = 6 * 2 * 4; i < out.size(); ++i)
        ASSERT_EQ(0, out[i]);
}

TEST(Atitc, ColourModesAndAlpha)
{
    // Mode bit clear: c0 = 0x001F (byte 0 = 31 * 8), c1 = 0xF800 (byte 2 = 31 * 8).
    Bytes rgb;
    colourBlock(rgb, 0x001F, 0xF800, 0b11100100);
    Bytes out(16 * 4, 0);
    ASSERT_TRUE(atitc_decode(rgb.data(), rgb.size(), out.data(), 4, 4, ATITCDecodeFlag::ATC_RGB));
    EXPECT_EQ((std::vector<int>{248, 4, 0, 255}), pixel(out, 4, 0, 0));  // bits 4-9 carry bit 4
    EXPECT_EQ((std::vector<int>{0, 0, 248, 255}), pixel(out, 4, 3, 0));
    EXPECT_EQ((std::vector<int>{(2 * 248 * 21) >> 6, (2 * 4 * 21) >> 6, (248 * 21) >> 6, 255}), pixel(out, 4, 1, 0));

    // Mode bit set: index 0 is the zero colour, 2 is c0, 3 is c1.
    Bytes modeSet;
    colourBlock(modeSet, uint16_t(0x8000 | (20 << 10)), uint16_t(8 << 11), 0b11100100);
    ASSERT_TRUE(atitc_decode(modeSet.data(), modeSet.size(), out.data(), 4, 4, ATITCDecodeFlag::ATC_RGB));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), pixel(out, 4, 0, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 160 - 64 / 4, 255}), pixel(out, 4, 1, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 160, 255}), pixel(out, 4, 2, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 64, 255}), pixel(out, 4, 3, 0));

    Bytes explicitAlpha = {0xF1, 0, 0, 0, 0, 0, 0, 0};
    colourBlock(explicitAlpha, 0, 0, 0);
    ASSERT_TRUE(atitc_decode(explicitAlpha.data(), explicitAlpha.size(), out.data(), 4, 4,
                             ATITCDecodeFlag::ATC_EXPLICIT_ALPHA));
    EXPECT_EQ(17, pixel(out, 4, 0, 0)[3]);
    EXPECT_EQ(255, pixel(out, 4, 1, 0)[3]);
    EXPECT_FALSE(atitc_decode(explicitAlpha.data(), 15, out.data(), 4, 4, ATITCDecodeFlag::ATC_EXPLICIT_ALPHA));
}

TEST(Pvrtc, UniformBlocksDecodeToTheirColours)
{
    // Every block: colour A opaque pure red (r5 = 31), colour B opaque pure blue (b5 = 31).
    const uint32_t colourA = 0x8000 | (31 << 10);
    const uint32_t colourB = 0x8000 | 31;
    const uint32_t colourWord = colourA | (colourB << 16);
    for (uint32_t modulation : {0x00000000u, 0xFFFFFFFFu}) {
        Bytes blocks;
        for (int i = 0; i < 4; ++i) {  // 8x8 at 4 bpp: 2x2 blocks
            for (int k = 0; k < 4; ++k)
                blocks.push_back(uint8_t(modulation >> (8 * k)));
            for (int k = 0; k < 4; ++k)
                blocks.push_back(uint8_t(colourWord >> (8 * k)));
        }
        Bytes out(8 * 8 * 4, 0);
        EXPECT_EQ(32, decompressPVRTC(blocks.data(), blocks.size(), 0, 8, 8, out.data()));
        std::vector<int> expected = modulation == 0 ? std::vector<int>{255, 0, 0, 255}
                                                    : std::vector<int>{0, 0, 255, 255};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(expected, pixel(out, 8, x, y)) << x << "," << y;
    }
    // Missing blocks read as zero instead of reading past the input.
    Bytes none;
    Bytes out(16 * 8 * 4, 1);
    decompressPVRTC(none.data(), 0, 1, 16, 8, out.data());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(out, 16, 5, 5));
}

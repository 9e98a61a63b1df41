/*
 * Decodes compressed texture blocks in software to plain pixels: ETC1 to RGB888 or RGB565, PVRTC,
 * S3TC and ATC to four bytes a pixel. ETC1, S3TC and ATC share one scheme: check the input length,
 * decode 4 x 4 blocks in row order, and copy the part of each that lies inside the image. PVRTC
 * differs, as a pixel there depends on neighbouring blocks, so all modulation values are unpacked
 * first and the pixels are computed afterwards. The functions keep no state between calls, and the
 * caller provides an output buffer large enough for the whole image.
 */
#include "rook/platform-ios/TextureCodecs.h"

#include <algorithm>
#include <cstring>

#include "rook/foundation/ByteOrder.h"

namespace rook {

// =======================================================================================
// PKM / ETC1

namespace {

// The row is chosen by a 3-bit table number from the block, the column by a pixel's low index bit:
// small step, then big step.
const int kEtc1Modifiers[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

uint8_t clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Repeats the four bits, which equals v * 17, so that 0 stays 0 and 15 becomes 255. The argument
// must be 0..15.
int expand4(int v)
{
    return (v << 4) | v;
}

// Fills the low three bits with the top ones: 31 gives 248 + 7 = 255, and 16 gives 128 + 4 = 132.
int expand5(int v)
{
    return (v << 3) | (v >> 2);
}

// Decodes one 8-byte ETC1 block into 16 RGB triples, row-major (y * 4 + x).
void decodeEtc1Block(const uint8_t* block, uint8_t rgb[16][3])
{
    uint32_t high = (uint32_t(block[0]) << 24) | (uint32_t(block[1]) << 16) |
                    (uint32_t(block[2]) << 8) | block[3];
    uint32_t low = (uint32_t(block[4]) << 24) | (uint32_t(block[5]) << 16) |
                   (uint32_t(block[6]) << 8) | block[7];
    // The low byte of the first word holds the controls: bit 0 flip, bit 1 differential mode, bits
    // 2-4 and 5-7 the table numbers of the second and first half.
    bool diff = (high & 2) != 0;
    bool flip = (high & 1) != 0;

    int base[2][3];
    if (diff) {
        for (int c = 0; c < 3; ++c) {
            int shift = 27 - 8 * c;  // R at 59..63, G at 51..55, B at 43..47 of the 64 bits
            int v = int((high >> shift) & 0x1F);
            int d = int((high >> (shift - 3)) & 0x7);
            // The difference is a 3-bit two's complement number, so 4..7 stand for -4..-1: 6
            // becomes -2.
            if (d >= 4)
                d -= 8;
            base[0][c] = expand5(v);
            // The mask keeps the sum within five bits for expand5(). A sum out of range wraps
            // round: 31 + 1 gives 0.
            base[1][c] = expand5((v + d) & 0x1F);
        }
    } else {
        // Without differential mode both halves have their own 4-bit channels, side by side in a
        // byte: for red, bits 28-31 hold the first and bits 24-27 the second.
        for (int c = 0; c < 3; ++c) {
            int shift = 28 - 8 * c;
            base[0][c] = expand4(int((high >> shift) & 0xF));
            base[1][c] = expand4(int((high >> (shift - 4)) & 0xF));
        }
    }
    int table[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};

    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // The two index bits of a pixel lie 16 bits apart. The pixel x = 1, y = 2 has i = 6,
            // so it reads bits 22 and 6, and its colour goes to the row-major entry 9.
            int i = x * 4 + y;  // pixel indices run down the columns
            int msb = int((low >> (16 + i)) & 1);
            int lsb = int((low >> i) & 1);
            // With flip set the halves lie one above the other (4 x 2 pixels each), otherwise side
            // by side (2 x 4).
            int sub = flip ? (y >= 2) : (x >= 2);
            int big = kEtc1Modifiers[table[sub]][1];
            int small = kEtc1Modifiers[table[sub]][0];
            // The low bit picks the size and the high bit the sign. In table row 0 the bit pairs
            // 00, 01, 10 and 11 give +2, +8, -2 and -8. The same step is added to all three
            // channels, so it changes brightness.
            int delta = lsb ? big : small;
            if (msb)
                delta = -delta;
            for (int c = 0; c < 3; ++c)
                rgb[y * 4 + x][c] = clamp255(base[sub][c] + delta);
        }
    }
}

} // namespace

// Reads 16 bytes, which the caller must make sure are there; only a null pointer is caught.
bool etc1_pkm_is_valid(const uint8_t* header)
{
    if (header == nullptr)
        return false;
    if (memcmp(header, "PKM 10", 6) != 0)
        return false;
    if (readBE16(header + 6) != 0)
        return false;
    uint32_t encodedWidth = readBE16(header + 8);
    uint32_t encodedHeight = readBE16(header + 10);
    uint32_t width = readBE16(header + 12);
    uint32_t height = readBE16(header + 14);
    // The encoded size may exceed the real one by at most 3, the padding to a whole block: 5
    // pixels go with 8, a difference of 3.
    return encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

uint32_t etc1_pkm_get_width(const uint8_t* header)
{
    return readBE16(header + 12);
}

uint32_t etc1_pkm_get_height(const uint8_t* header)
{
    return readBE16(header + 14);
}

// Counts partly covered blocks in full: 5 x 5 pixels take 2 x 2 blocks, 32 bytes.
size_t etc1_get_encoded_data_size(uint32_t width, uint32_t height)
{
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 8;
}

// Returns 0 on success and -1 on a bad pixel size or on missing or short input, in which case
// nothing has been written. `stride` is the distance between output rows in bytes, and must be at
// least width * pixelSize to keep rows apart.
int etc1_decode_image(const uint8_t* in, size_t inLength, uint8_t* out, uint32_t width,
                      uint32_t height, uint32_t pixelSize, uint32_t stride)
{
    if (pixelSize != 2 && pixelSize != 3)
        return -1;
    uint32_t encodedHeight = (height + 3) & ~3u;
    // An image of height 0 succeeds before the input is looked at, so `in` may be null then.
    if (encodedHeight == 0)
        return 0;
    if (in == nullptr || inLength < etc1_get_encoded_data_size(width, height))
        return -1;

    const uint32_t blocksAcross = (width + 3) / 4;
    const uint32_t blocksDown = (height + 3) / 4;
    uint8_t rgb[16][3];
    for (uint32_t by = 0; by < blocksDown; ++by) {
        for (uint32_t bx = 0; bx < blocksAcross; ++bx) {
            decodeEtc1Block(in, rgb);
            in += 8;
            // Blocks at the right and bottom edges are cut to the image: at width 5 the second
            // block has xEnd = min(4, 5 - 4) = 1.
            uint32_t xEnd = std::min<uint32_t>(4, width - 4 * bx);
            uint32_t yEnd = std::min<uint32_t>(4, height - 4 * by);
            for (uint32_t y = 0; y < yEnd; ++y) {
                uint8_t* q = out + size_t(4 * by + y) * stride + size_t(4 * bx) * pixelSize;
                for (uint32_t x = 0; x < xEnd; ++x) {
                    const uint8_t* p = rgb[y * 4 + x];
                    if (pixelSize == 3) {
                        q[0] = p[0];
                        q[1] = p[1];
                        q[2] = p[2];
                        q += 3;
                    } else {
                        // Packs to 5:6:5 and stores the low byte first whatever the host's byte
                        // order. The colour 255, 128, 0 gives 0xFC00, written as 00 FC.
                        uint16_t v = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
                        q[0] = uint8_t(v);
                        q[1] = uint8_t(v >> 8);
                        q += 2;
                    }
                }
            }
        }
    }
    return 0;
}

// =======================================================================================
// PVRTC version 1

namespace {

struct Rgba {
    int r, g, b, a;
};

// Block address in the twiddled (Morton) order: y bits in the even positions, x bits in the
// odd ones, and the surplus high bits of the longer side above them.
uint32_t twiddle(uint32_t xBlocks, uint32_t yBlocks, uint32_t x, uint32_t y)
{
    uint32_t minDim = std::min(xBlocks, yBlocks);
    uint32_t result = 0;
    uint32_t bit = 1;
    int shift = 0;
    while (bit < minDim) {
        if (y & bit)
            result |= 1u << (2 * shift);
        if (x & bit)
            result |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    uint32_t rest = (xBlocks > yBlocks ? x : y) >> shift;
    return result | (rest << (2 * shift));
}

// Colour A sits in the low half of the colour word (its bit 0 is the mode flag), colour B
// in the high half. Opaque colours are RGB 5:5:4 (A) / 5:5:5 (B); translucent ones carry a
// 3-bit alpha. The results are widened to 8 bits per channel.
Rgba colourA(uint32_t word)
{
    uint32_t c = word & 0xFFFF;
    Rgba out;
    if (c & 0x8000) {
        out.r = expand5(int((c >> 10) & 0x1F));
        out.g = expand5(int((c >> 5) & 0x1F));
        int b4 = int((c >> 1) & 0xF);
        out.b = expand5((b4 << 1) | (b4 >> 3));
        out.a = 255;
    } else {
        int r4 = int((c >> 8) & 0xF), g4 = int((c >> 4) & 0xF), b3 = int((c >> 1) & 0x7);
        out.r = expand4(r4);
        out.g = expand4(g4);
        out.b = (b3 << 5) | (b3 << 2) | (b3 >> 1);
        int a3 = int((c >> 12) & 0x7);
        // Three bits are repeated to fill eight, so 7 gives 255 and 4 gives 128 + 16 + 2 = 146.
        out.a = (a3 << 5) | (a3 << 2) | (a3 >> 1);
    }
    return out;
}

// Same layout as colour A, but no bit is lost to the mode flag, so blue has its full 5 or 4 bits.
Rgba colourB(uint32_t word)
{
    uint32_t c = word >> 16;
    Rgba out;
    if (c & 0x8000) {
        out.r = expand5(int((c >> 10) & 0x1F));
        out.g = expand5(int((c >> 5) & 0x1F));
        out.b = expand5(int(c & 0x1F));
        out.a = 255;
    } else {
        out.r = expand4(int((c >> 8) & 0xF));
        out.g = expand4(int((c >> 4) & 0xF));
        out.b = expand4(int(c & 0xF));
        int a3 = int((c >> 12) & 0x7);
        out.a = (a3 << 5) | (a3 << 2) | (a3 >> 1);
    }
    return out;
}

struct PvrtcImage {
    const uint8_t* data;
    size_t length;
    uint32_t xBlocks, yBlocks;
    int blockWidth;  // 4 (4-bit mode) or 8 (2-bit mode)

    // The two 32-bit words of block (bx, by), coordinates wrapping around the grid.
    void block(int bx, int by, uint32_t& modulation, uint32_t& colour) const
    {
        // Adding the count before the second % turns a negative remainder positive: bx = -1 with 4
        // blocks becomes 3, the last column.
        uint32_t x = uint32_t((bx % int(xBlocks) + int(xBlocks)) % int(xBlocks));
        uint32_t y = uint32_t((by % int(yBlocks) + int(yBlocks)) % int(yBlocks));
        size_t offset = size_t(twiddle(xBlocks, yBlocks, x, y)) * 8;
        modulation = colour = 0;
        // A block beyond the end of the data reads as two zero words, which decode to transparent
        // black for both colours. Truncated input therefore gives blank areas, not a read past the
        // buffer.
        if (offset + 8 <= length) {
            const uint8_t* p = data + offset;
            modulation = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
            colour = uint32_t(p[4]) | (uint32_t(p[5]) << 8) | (uint32_t(p[6]) << 16) | (uint32_t(p[7]) << 24);
        }
    }
};

// Weights are in eighths, so the four index values give 0, 3/8, 5/8 and all of colour B.
const int kModulationWeights[4] = {0, 3, 5, 8};

// Per-pixel modulation of one block: weight 0..8 toward colour B, and a punch-through flag.
struct BlockModulation {
    int weight[4][8];
    bool punch[4][8];
};

// Fills `out` for a single block. In the interpolated 2-bit mode half of the pixels get a negative
// marker instead of a weight, which decompressPVRTC() resolves once all blocks are unpacked.
void unpackModulation(uint32_t modulation, uint32_t colour, int blockWidth, BlockModulation& out)
{
    bool modeFlag = (colour & 1) != 0;
    if (blockWidth == 4) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                int v = int((modulation >> (2 * (y * 4 + x))) & 3);
                out.punch[y][x] = false;
                if (modeFlag) {
                    // Punch-through mode: 0, 4 (half), 4 with alpha 0, 8.
                    static const int punchWeights[4] = {0, 4, 4, 8};
                    out.weight[y][x] = punchWeights[v];
                    out.punch[y][x] = v == 2;
                } else {
                    out.weight[y][x] = kModulationWeights[v];
                }
            }
        }
        return;
    }
    // 2-bit mode.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            out.punch[y][x] = false;
    if (!modeFlag) {
        // One bit for each of the 32 pixels, so a pixel takes colour A or colour B unmixed.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                out.weight[y][x] = ((modulation >> (y * 8 + x)) & 1) ? 8 : 0;
        return;
    }
    // Interpolated mode: 2-bit values for the pixels where x + y is even; the others are
    // filled in later from their neighbours (marked with weight -1 .. -3 for the sub-mode:
    // -1 all four neighbours, -2 left/right, -3 up/down).
    int subMode = -1;
    // Bit 0 says whether one direction is used, and bit 20 which one. Both are borrowed from
    // stored pixel values, so bit 20 must be read here before it is overwritten.
    if (modulation & 1) {
        subMode = (modulation & (1u << 20)) ? -3 : -2;
        // Bit 20 is the low bit of stored value 10, the pixel x = 4, y = 2. With that bit
        // borrowed, the high bit is copied into it, and the pixel can have only weight 0 or 8.
        if (modulation & (1u << 21))
            modulation |= 1u << 20;
        else
            modulation &= ~(1u << 20);
    }
    // The same repair for the first pixel, whose low bit holds the flag in both cases.
    if (modulation & 2)
        modulation |= 1;
    else
        modulation &= ~1u;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The 16 pixels of even x + y use up the 32 bits in row order, two at a time.
            if (((x ^ y) & 1) == 0) {
                out.weight[y][x] = kModulationWeights[modulation & 3];
                modulation >>= 2;
            } else {
                out.weight[y][x] = subMode;
            }
        }
    }
}

} // namespace

// Writes width x height pixels of four bytes without row padding, and returns 0 without writing
// when a size is not positive or `out` is null. Null input counts as empty data, so the image
// comes out transparent black.
int decompressPVRTC(const void* in, size_t inLength, int do2bitMode, int width, int height,
                    uint8_t* out)
{
    if (width <= 0 || height <= 0 || out == nullptr)
        return 0;
    PvrtcImage image;
    image.data = static_cast<const uint8_t*>(in);
    image.length = in == nullptr ? 0 : inLength;
    image.blockWidth = do2bitMode ? 8 : 4;
    // At least two blocks each way; sizes that are not whole blocks (not valid PVRTC, but
    // possible in a damaged file) round up so every pixel has a block.
    image.xBlocks = uint32_t(std::max(2, (width + image.blockWidth - 1) / image.blockWidth));
    image.yBlocks = uint32_t(std::max(2, (height + 3) / 4));
    const int bw = image.blockWidth;

    // Modulation values of every block, so that 2-bit interpolation can reach across blocks.
    const size_t blockCount = size_t(image.xBlocks) * image.yBlocks;
    // The array starts uninitialised. unpackModulation() sets the entries for the block width in
    // use, and reads take the column modulo that same width, so the unset columns of 4-wide blocks
    // are not touched.
    BlockModulation* modulations = new BlockModulation[blockCount];
    for (uint32_t by = 0; by < image.yBlocks; ++by) {
        for (uint32_t bx = 0; bx < image.xBlocks; ++bx) {
            uint32_t m, c;
            image.block(int(bx), int(by), m, c);
            unpackModulation(m, c, bw, modulations[by * image.xBlocks + bx]);
        }
    }
    const int fullWidth = int(image.xBlocks) * bw;
    const int fullHeight = int(image.yBlocks) * 4;
    // Pixels left, right, above and below an interpolated one have even x + y and so hold a stored
    // weight. This holds across block edges and the wrap as well, since block widths and heights
    // are even.
    auto storedWeight = [&](int px, int py) {
        px = (px % fullWidth + fullWidth) % fullWidth;
        py = (py % fullHeight + fullHeight) % fullHeight;
        const BlockModulation& bm = modulations[size_t(py / 4) * image.xBlocks + size_t(px / bw)];
        int w = bm.weight[py % 4][px % bw];
        return w < 0 ? 0 : w;
    };

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The four blocks whose centres surround the pixel.
            int gx = x - bw / 2, gy = y - 2;
            // Rounds down, where a plain division would round towards zero. For x = 0 and bw = 4,
            // gx is -2, bx0 is -1 and fx is 2: the pixel lies halfway between the wrapped last
            // block and block 0.
            int bx0 = gx >= 0 ? gx / bw : -1 - (-gx - 1) / bw;
            int by0 = gy >= 0 ? gy / 4 : -1 - (-gy - 1) / 4;
            int fx = gx - bx0 * bw;  // 0 .. bw-1
            int fy = gy - by0 * 4;   // 0 .. 3
            Rgba a[4], b[4];
            // Bit 0 of k steps to the right and bit 1 down, the order in which the weights w00,
            // w10, w01 and w11 are applied.
            for (int k = 0; k < 4; ++k) {
                uint32_t m, c;
                image.block(bx0 + (k & 1), by0 + (k >> 1), m, c);
                a[k] = colourA(c);
                b[k] = colourB(c);
            }
            int w00 = (bw - fx) * (4 - fy), w10 = fx * (4 - fy), w01 = (bw - fx) * fy, w11 = fx * fy;
            // The four weights add up to bw * 4, and half of that is added before dividing, to
            // round to the nearest value. At fx = 2, fy = 2 and bw = 4 each weight is 4 of 16.
            int total = bw * 4;
            auto lerp = [&](const Rgba* c, int Rgba::*ch) {
                return (c[0].*ch * w00 + c[1].*ch * w10 + c[2].*ch * w01 + c[3].*ch * w11 + total / 2) / total;
            };
            Rgba ca{lerp(a, &Rgba::r), lerp(a, &Rgba::g), lerp(a, &Rgba::b), lerp(a, &Rgba::a)};
            Rgba cb{lerp(b, &Rgba::r), lerp(b, &Rgba::g), lerp(b, &Rgba::b), lerp(b, &Rgba::a)};

            const BlockModulation& bm = modulations[size_t(y / 4) * image.xBlocks + size_t(x / bw)];
            int weight = bm.weight[y % 4][x % bw];
            bool punch = bm.punch[y % 4][x % bw];
            // Resolves the markers with a rounded mean: neighbours 8, 8, 0 and 3 give (19 + 2) / 4
            // = 5.
            if (weight == -1) {
                weight = (storedWeight(x - 1, y) + storedWeight(x + 1, y) + storedWeight(x, y - 1) +
                          storedWeight(x, y + 1) + 2) / 4;
            } else if (weight == -2) {
                weight = (storedWeight(x - 1, y) + storedWeight(x + 1, y) + 1) / 2;
            } else if (weight == -3) {
                weight = (storedWeight(x, y - 1) + storedWeight(x, y + 1) + 1) / 2;
            }
            uint8_t* q = out + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // Mixes in eighths and rounds down: 255 and 0 at weight 3 give 1275 / 8 = 159.
            q[0] = uint8_t((ca.r * (8 - weight) + cb.r * weight) / 8);
            q[1] = uint8_t((ca.g * (8 - weight) + cb.g * weight) / 8);
            q[2] = uint8_t((ca.b * (8 - weight) + cb.b * weight) / 8);
            // A punch-through pixel keeps its half-and-half colour, and only its alpha becomes 0.
            q[3] = punch ? 0 : uint8_t((ca.a * (8 - weight) + cb.a * weight) / 8);
        }
    }
    delete[] modulations;
    return width * height / 2;
}

// =======================================================================================
// S3TC and ATC

namespace {

struct Colour {
    int c[4];  // bytes 0..3 of the output pixel
};

// Alpha of the 16 pixels of a block from its 8-byte alpha block: explicit 4-bit values
// (DXT3 / ATC explicit) or the interpolated table (DXT5 / ATC interpolated).
void decodeAlpha(const uint8_t* block, bool interpolated, int alpha[16])
{
    if (!interpolated) {
        uint64_t bits = uint64_t(readLE32(block)) | (uint64_t(readLE32(block + 4)) << 32);
        // Multiplying by 17 spreads 0..15 over 0..255: 8 gives 136.
        for (int i = 0; i < 16; ++i)
            alpha[i] = int((bits >> (4 * i)) & 0xF) * 17;
        return;
    }
    int a0 = block[0], a1 = block[1];
    int table[8];
    table[0] = a0;
    table[1] = a1;
    if (a0 < a1) {
        // Four steps lie between the end values: 50 and 100 give 60, 70, 80 and 90. The last two
        // entries are fully transparent and fully opaque.
        for (int k = 1; k <= 4; ++k)
            table[1 + k] = ((5 - k) * a0 + k * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    } else {
        // Six steps lie between the end values: 200 and 60 start with (6 * 200 + 60) / 7 = 180.
        for (int k = 1; k <= 6; ++k)
            table[1 + k] = ((7 - k) * a0 + k * a1) / 7;
    }
    // The two end values fill the low 16 bits, and the 3-bit indices follow. Pixel 15 uses bits
    // 61-63, the last of the block.
    uint64_t bits = uint64_t(readLE32(block)) | (uint64_t(readLE32(block + 4)) << 32);
    for (int i = 0; i < 16; ++i)
        alpha[i] = table[(bits >> (16 + 3 * i)) & 7];
}

// RGB565 to eight bits a channel by repeating the top bits, so that 31 and 63 give 255.
Colour widenS3TC(uint16_t v)
{
    int r5 = (v >> 11) & 0x1F, g6 = (v >> 5) & 0x3F, b5 = v & 0x1F;
    return Colour{{(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2), 255}};
}

// (2 twice + once) / 3 per channel, as DXT decoders compute the middle palette entries.
Colour s3tcTwoThirds(const Colour& twice, const Colour& once)
{
    Colour out;
    for (int k = 0; k < 3; ++k)
        out.c[k] = (2 * twice.c[k] + once.c[k]) / 3;
    out.c[3] = 255;
    return out;
}

// Approximates a division by 3 with * 21 >> 6, which comes out slightly lower: 248 twice and 0
// once give 162, where s3tcTwoThirds() would give 165.
Colour mix21(const Colour& twice, const Colour& once)
{
    Colour out;
    for (int k = 0; k < 3; ++k)
        out.c[k] = ((2 * twice.c[k] + once.c[k]) * 21) >> 6;
    out.c[3] = 255;
    return out;
}

void s3tcPalette(const uint8_t* colourBlock, bool fourColourAlways, Colour palette[4])
{
    uint16_t c0 = readLE16(colourBlock), c1 = readLE16(colourBlock + 2);
    palette[0] = widenS3TC(c0);
    palette[1] = widenS3TC(c1);
    // The order of the two raw 16-bit colours serves as the mode flag. Unless c0 is greater, entry
    // 2 is the mean and entry 3 transparent black. Blocks with their own alpha pass
    // fourColourAlways, so the order has no effect there.
    if (fourColourAlways || c0 > c1) {
        palette[2] = s3tcTwoThirds(palette[0], palette[1]);
        palette[3] = s3tcTwoThirds(palette[1], palette[0]);
    } else {
        for (int k = 0; k < 3; ++k)
            palette[2].c[k] = (palette[0].c[k] + palette[1].c[k]) >> 1;
        palette[2].c[3] = 255;
        palette[3] = Colour{{0, 0, 0, 0}};
    }
}

// The top bit of c0 selects the palette. When it is clear, the entries run from a to b in index
// order, unlike the S3TC palette, which has its two end colours at 0 and 1.
void atcPalette(const uint8_t* colourBlock, Colour palette[4])
{
    uint16_t c0 = readLE16(colourBlock), c1 = readLE16(colourBlock + 2);
    Colour a{{(c0 & 0x1F) * 8, ((c0 >> 4) & 0x3F) * 4 + ((c0 >> 8) & 0x3), ((c0 >> 10) & 0x1F) * 8, 255}};
    Colour b{{(c1 & 0x1F) * 8, ((c1 >> 5) & 0x3F) * 4 + ((c1 >> 9) & 0x3), ((c1 >> 11) & 0x1F) * 8, 255}};
    if (c0 & 0x8000) {
        palette[0] = Colour{{0, 0, 0, 255}};
        // A darker shade of a, held at 0: 200 and 80 give 180, while 16 and 248 would give -46.
        for (int k = 0; k < 3; ++k)
            palette[1].c[k] = std::max(0, a.c[k] - b.c[k] / 4);
        palette[1].c[0] &= ~1;
        palette[1].c[3] = 255;
        palette[2] = a;
        palette[3] = b;
    } else {
        palette[0] = a;
        palette[1] = mix21(a, b);
        palette[2] = mix21(b, a);
        palette[3] = b;
    }
}

// Walks the ceil(w/4) x ceil(h/4) blocks, decoding each with `decodeBlock(block, pixels)`
// and writing the part inside width x height.
template <typename DecodeBlock>
bool walkBlocks(const uint8_t* in, size_t inLength, uint8_t* out, int width, int height,
                int blockSize, DecodeBlock decodeBlock)
{
    if (width <= 0 || height <= 0)
        return true;
    // This check covers the reads of the whole loop, which advances `in` by blockSize per block: 5
    // x 5 pixels with 16-byte blocks need 64 bytes.
    if (in == nullptr || inLength < s3tc_level_size(width, height, blockSize))
        return false;
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    Colour pixels[16];
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            decodeBlock(in, pixels);
            in += blockSize;
            // The extra conditions drop the pixels of edge blocks that fall outside the image;
            // writing them would spill into the next row or past the buffer.
            for (int y = 0; y < 4 && 4 * by + y < height; ++y) {
                uint8_t* q = out + (size_t(4 * by + y) * size_t(width) + size_t(4 * bx)) * 4;
                for (int x = 0; x < 4 && 4 * bx + x < width; ++x, q += 4) {
                    const Colour& p = pixels[y * 4 + x];
                    for (int k = 0; k < 4; ++k)
                        q[k] = uint8_t(p.c[k]);
                }
            }
        }
    }
    return true;
}

// Bytes 4-7 of the colour block hold two bits a pixel in row order, pixel 0 lowest. A null `alpha`
// keeps the palette's alpha, which is how the transparent entry of DXT1 gets through.
void applyIndices(const uint8_t* colourBlock, const Colour palette[4], const int* alpha,
                  Colour pixels[16])
{
    uint32_t indices = readLE32(colourBlock + 4);
    for (int i = 0; i < 16; ++i) {
        pixels[i] = palette[(indices >> (2 * i)) & 3];
        if (alpha != nullptr)
            pixels[i].c[3] = alpha[i];
    }
}

} // namespace

// Small mipmap levels still take a whole block: 1 x 1 with 8-byte blocks is 8 bytes. An empty
// level is 0.
size_t s3tc_level_size(int width, int height, int blockSize)
{
    if (width <= 0 || height <= 0)
        return 0;
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockSize);
}

// DXT1 blocks are 8 bytes of colour. The other formats have 16 bytes, alpha first and colour from
// byte 8, and a flag that is neither DXT1 nor DXT5 is read as explicit alpha.
bool s3tc_decode(const uint8_t* in, size_t inLength, uint8_t* out, int width, int height,
                 S3TCDecodeFlag flag)
{
    if (flag == S3TCDecodeFlag::DXT1) {
        return walkBlocks(in, inLength, out, width, height, 8, [](const uint8_t* block, Colour* pixels) {
            Colour palette[4];
            s3tcPalette(block, false, palette);
            applyIndices(block, palette, nullptr, pixels);
        });
    }
    const bool interpolated = flag == S3TCDecodeFlag::DXT5;
    return walkBlocks(in, inLength, out, width, height, 16, [interpolated](const uint8_t* block, Colour* pixels) {
        int alpha[16];
        decodeAlpha(block, interpolated, alpha);
        Colour palette[4];
        s3tcPalette(block + 8, true, palette);
        applyIndices(block + 8, palette, alpha, pixels);
    });
}

// Same block layout as in s3tc_decode(), with the ATC palette in place of the S3TC one. Flags
// other than the two named here are read as explicit alpha.
bool atitc_decode(const uint8_t* in, size_t inLength, uint8_t* out, int width, int height,
                  ATITCDecodeFlag flag)
{
    if (flag == ATITCDecodeFlag::ATC_RGB) {
        return walkBlocks(in, inLength, out, width, height, 8, [](const uint8_t* block, Colour* pixels) {
            Colour palette[4];
            atcPalette(block, palette);
            applyIndices(block, palette, nullptr, pixels);
        });
    }
    const bool interpolated = flag == ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
    return walkBlocks(in, inLength, out, width, height, 16, [interpolated](const uint8_t* block, Colour* pixels) {
        int alpha[16];
        decodeAlpha(block, interpolated, alpha);
        Colour palette[4];
        atcPalette(block + 8, palette);
        applyIndices(block + 8, palette, alpha, pixels);
    });
}

} // namespace rook

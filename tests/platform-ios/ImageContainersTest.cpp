#include <gtest/gtest.h>

#include <cstring>

#include "rook/platform-ios/Image.h"
#include "tests/platform-ios/ImageRef.h"
#include "rook/platform-ios/TgaImage.h"
#include "tests/support/Bytes.h"

using namespace rook;
using namespace rooktest;
using PF = Texture2D::PixelFormat;

namespace {

Bytes pvr2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataLength, const Bytes& payload)
{
    Bytes b;
    putLE32(b, 52);
    putLE32(b, height);
    putLE32(b, width);
    putLE32(b, 0);
    putLE32(b, pixelType);
    putLE32(b, dataLength);
    for (int i = 0; i < 5; ++i)
        putLE32(b, 0);
    putText(b, "PVR!");
    putLE32(b, 1);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes pvr3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& metadata,
           const Bytes& payload, uint32_t flags = 0)
{
    Bytes b = {'P', 'V', 'R', 3};
    putLE32(b, flags);
    putLE64(b, pixelFormat);
    putLE32(b, 0);
    putLE32(b, 0);
    putLE32(b, height);
    putLE32(b, width);
    putLE32(b, 1);
    putLE32(b, 1);
    putLE32(b, 1);
    putLE32(b, mipmaps);
    putLE32(b, uint32_t(metadata.size()));
    b.insert(b.end(), metadata.begin(), metadata.end());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A PVRTC 4 bpp block whose colours are opaque red (A) and blue (B), modulation all 0.
Bytes pvrtcRedBlocks(int count)
{
    Bytes b;
    const uint32_t colour = (0x8000 | (31 << 10)) | ((0x8000u | 31) << 16);
    for (int i = 0; i < count; ++i) {
        putLE32(b, 0);
        putLE32(b, colour);
    }
    return b;
}

Bytes dds(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourCC, const Bytes& payload)
{
    Bytes b(128, 0);
    memcpy(b.data(), "DDS ", 4);
    setLE32(b, 12, height);
    setLE32(b, 16, width);
    setLE32(b, 28, mipmaps);
    memcpy(&b[84], fourCC, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// DXT1 block with both endpoints white: every pixel 248, 255, 248, 255.
void whiteDxt1(Bytes& out)
{
    putLE16(out, 0xFFFF);
    putLE16(out, 0xFFFF);
    putLE32(out, 0);
}

Bytes ktx(uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t levels, const Bytes& keyValue,
          const std::vector<Bytes>& levelData)
{
    Bytes b = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    putLE32(b, 0x04030201);
    putLE32(b, 0);
    putLE32(b, 1);
    putLE32(b, 0);
    putLE32(b, internalFormat);
    putLE32(b, 0);
    putLE32(b, width);
    putLE32(b, height);
    putLE32(b, 0);
    putLE32(b, 0);
    putLE32(b, 1);
    putLE32(b, levels);
    putLE32(b, uint32_t(keyValue.size()));
    b.insert(b.end(), keyValue.begin(), keyValue.end());
    for (const Bytes& level : levelData) {
        putLE32(b, uint32_t(level.size()));
        b.insert(b.end(), level.begin(), level.end());
    }
    return b;
}

Bytes tga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
          const Bytes& pixels, const Bytes& id = {})
{
    Bytes b = {uint8_t(id.size()), 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putLE16(b, width);
    putLE16(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

} // namespace

TEST(ImagePvr, Version2PlainLevelsPointIntoTheData)
{
    // RGBA8888 4x4 with levels 4x4 (64 bytes), 2x2 (16), 1x1 counted as 2x2 blocks (16).
    Bytes payload(96);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    ImageRef img;
    ASSERT_TRUE(img.decode(pvr2(4, 4, 0x12, 96, payload)));
    EXPECT_EQ(Image::Format::PVR, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    ASSERT_EQ(3, img->getNumberOfMipmaps());
    EXPECT_EQ(img->getData(), img->getMipmaps()[0].address);
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(img->getData() + 64, img->getMipmaps()[1].address);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ(16, img->getMipmaps()[2].len);
    EXPECT_EQ(payload, Bytes(img->getData(), img->getData() + img->getDataLen()));
    EXPECT_FALSE(img->hasPremultipliedAlpha());

    Image::setPVRImagesHavePremultipliedAlpha(true);
    ImageRef premultiplied;
    ASSERT_TRUE(premultiplied.decode(pvr2(4, 4, 0x12, 96, payload)));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    Image::setPVRImagesHavePremultipliedAlpha(false);
}

TEST(ImagePvr, Version2PvrtcDecodesInSoftware)
{
    // 8x8 PVRTC 4 bpp: 2x2 blocks (32 bytes); no PVRTC on this GPU.
    ImageRef img;
    ASSERT_TRUE(img.decode(pvr2(8, 8, 0x19, 32, pvrtcRedBlocks(4))));
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    ASSERT_EQ(1, img->getNumberOfMipmaps());
    EXPECT_EQ(img->getMipmaps()[0].address, img->getData());
    EXPECT_EQ(8 * 8 * 4, img->getDataLen());
    EXPECT_EQ((Bytes{255, 0, 0, 255}), Bytes(img->getData(), img->getData() + 4));

    // With PVRTC on the GPU the blocks are kept as they are.
    Image::DeviceTextureSupport support;
    support.pvrtc = true;
    Image::setDeviceTextureSupport(support);
    ImageRef hw;
    ASSERT_TRUE(hw.decode(pvr2(8, 8, 0x19, 32, pvrtcRedBlocks(4))));
    EXPECT_EQ(PF::PVRTC4A, hw->getRenderFormat());
    EXPECT_EQ(32, hw->getDataLen());
    EXPECT_TRUE(hw->isCompressed());
    Image::setDeviceTextureSupport(Image::DeviceTextureSupport());
}

TEST(ImagePvr, Version2RejectsLyingHeaders)
{
    ImageRef img;
    // Data length beyond the file.
    EXPECT_FALSE(img.decode(pvr2(4, 4, 0x12, 200, Bytes(96))));
    // Unknown pixel type; BGRA without GPU support.
    EXPECT_FALSE(img.decode(pvr2(4, 4, 0x14, 64, Bytes(64))));
    EXPECT_FALSE(img.decode(pvr2(4, 4, 0x1A, 64, Bytes(64))));
    // Enough data for more than 16 levels (1x1 A8 levels of 4 bytes each).
    EXPECT_FALSE(img.decode(pvr2(1, 1, 0x1B, 17 * 4, Bytes(17 * 4))));
    EXPECT_TRUE(img.decode(pvr2(1, 1, 0x1B, 16 * 4, Bytes(16 * 4))));
    EXPECT_EQ(16, img->getNumberOfMipmaps());
    // A PVRTC level whose blocks are not all there.
    EXPECT_FALSE(img.decode(pvr2(8, 8, 0x19, 24, pvrtcRedBlocks(3))));
}

TEST(ImagePvr, Version3FormatsMetadataAndLevels)
{
    const uint64_t rgb565 = 0x0005060500626772ULL;
    Bytes metadata(12, 0xAA);
    Bytes payload(8 * 4 * 2 + 4 * 2 * 2 + 2 * 2 * 2);  // 8x4, 4x2, 2x1 (as 2x2)
    ImageRef img;
    ASSERT_TRUE(img.decode(pvr3(rgb565, 8, 4, 3, metadata, payload, 2)));
    EXPECT_EQ(PF::RGB565, img->getRenderFormat());
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    ASSERT_EQ(3, img->getNumberOfMipmaps());
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ(8, img->getMipmaps()[2].len);
    EXPECT_EQ(ssize_t(payload.size()), img->getDataLen());

    // Metadata longer than the file, more than 16 levels, unknown formats: rejected.
    Bytes file = pvr3(rgb565, 8, 4, 1, metadata, payload);
    setLE32(file, 48, 10000);
    EXPECT_FALSE(img.decode(file));
    EXPECT_FALSE(img.decode(pvr3(rgb565, 8, 4, 17, {}, payload)));
    EXPECT_FALSE(img.decode(pvr3(7, 8, 4, 1, {}, payload)));  // S3TC: no GPU support
    EXPECT_FALSE(img.decode(pvr3(0x0808080861726762ULL, 8, 4, 1, {}, payload)));  // BGRA8888
}

TEST(ImagePvr, Version3Etc1DecodesToRgb888)
{
    // 4x4 ETC1, one grey block: base 0x88, table 0, index 0 -> 0x8A everywhere.
    Bytes block = {0x88, 0x88, 0x88, 0x00, 0, 0, 0, 0};
    ImageRef img;
    ASSERT_TRUE(img.decode(pvr3(6, 4, 4, 1, {}, block)));
    EXPECT_EQ(PF::RGB888, img->getRenderFormat());
    ASSERT_EQ(4 * 4 * 3, img->getDataLen());
    for (ssize_t i = 0; i < img->getDataLen(); ++i)
        ASSERT_EQ(0x8A, img->getData()[i]);
    EXPECT_FALSE(img.decode(pvr3(6, 8, 8, 1, {}, block)));  // blocks missing
}

TEST(ImagePkm, Etc1IsDecodedAndShortDataRejected)
{
    Bytes file = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 4, 0, 6, 0, 3};
    Bytes blocks = {0x88, 0x88, 0x88, 0x00, 0, 0, 0, 0, 0x44, 0x44, 0x44, 0x00, 0, 0, 0, 0};
    file.insert(file.end(), blocks.begin(), blocks.end());
    ImageRef img;
    ASSERT_TRUE(img.decode(file));
    EXPECT_EQ(Image::Format::ETC, img->getFileType());
    EXPECT_EQ(PF::RGB888, img->getRenderFormat());
    EXPECT_EQ(6, img->getWidth());
    EXPECT_EQ(3, img->getHeight());
    ASSERT_EQ(6 * 3 * 3, img->getDataLen());
    EXPECT_EQ(0x8A, img->getData()[0]);
    EXPECT_EQ(0x46, img->getData()[5 * 3]);  // x = 5 lies in the second block

    file.resize(file.size() - 1);
    EXPECT_FALSE(img.decode(file));
}

TEST(ImageDds, LevelsAreDecodedToRgba)
{
    Bytes payload;
    for (int i = 0; i < 3; ++i)
        whiteDxt1(payload);
    ImageRef img;
    ASSERT_TRUE(img.decode(dds(4, 4, 3, "DXT1", payload)));
    EXPECT_EQ(Image::Format::S3TC, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    ASSERT_EQ(3, img->getNumberOfMipmaps());
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ(4, img->getMipmaps()[2].len);
    EXPECT_EQ(84, img->getDataLen());
    EXPECT_EQ((Bytes{248, 255, 248, 255}), Bytes(img->getData(), img->getData() + 4));
    // The 1x1 level is decoded too (cropped from its block).
    EXPECT_EQ((Bytes{248, 255, 248, 255}), Bytes(img->getMipmaps()[2].address, img->getMipmaps()[2].address + 4));
    EXPECT_FALSE(img->hasPremultipliedAlpha());

    // Mipmap count 0 means one level.
    ImageRef one;
    ASSERT_TRUE(one.decode(dds(4, 4, 0, "DXT1", payload)));
    EXPECT_EQ(1, one->getNumberOfMipmaps());
}

TEST(ImageDds, ShortOrUnknownFilesFail)
{
    Bytes payload;
    whiteDxt1(payload);
    ImageRef img;
    EXPECT_FALSE(img.decode(dds(8, 8, 1, "DXT1", payload)));  // needs 4 blocks
    EXPECT_FALSE(img.decode(dds(4, 4, 2, "DXT1", payload)));  // second level missing
    EXPECT_FALSE(img.decode(dds(4, 4, 1, "DXT5", payload)));  // DXT5 blocks are 16 bytes
    EXPECT_FALSE(img.decode(dds(4, 4, 1, "ABCD", payload)));
    EXPECT_FALSE(img.decode(dds(4, 4, 17, "DXT1", Bytes(4096))));
    Bytes truncatedHeader = dds(4, 4, 1, "DXT1", payload);
    truncatedHeader.resize(100);
    EXPECT_FALSE(img.decode(truncatedHeader));
}

TEST(ImageKtx, AtcLevelsDecodeOrStayCompressed)
{
    Bytes level0;  // ATC RGB, c0 = 0x001F, c1 = 0: index 0 everywhere -> byte 0 = 248
    putLE16(level0, 0x001F);
    putLE16(level0, 0);
    putLE32(level0, 0);
    Bytes level1 = level0;
    Bytes keyValue(8, 0x11);
    Bytes file = ktx(0x8C92, 4, 4, 2, keyValue, {level0, level1});
    ImageRef img;
    ASSERT_TRUE(img.decode(file));
    EXPECT_EQ(Image::Format::ATITC, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    ASSERT_EQ(2, img->getNumberOfMipmaps());
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ((Bytes{248, 4, 0, 255}), Bytes(img->getData(), img->getData() + 4));

    Image::DeviceTextureSupport support;
    support.atitc = true;
    Image::setDeviceTextureSupport(support);
    ImageRef hw;
    ASSERT_TRUE(hw.decode(file));
    EXPECT_EQ(PF::ATC_RGB, hw->getRenderFormat());
    EXPECT_EQ(ssize_t(file.size()) - 8 - 68, hw->getDataLen());
    ASSERT_EQ(2, hw->getNumberOfMipmaps());
    EXPECT_EQ(hw->getData(), hw->getMipmaps()[0].address);
    EXPECT_EQ(hw->getData() + 8 + 4, hw->getMipmaps()[1].address);
    EXPECT_EQ(8, hw->getMipmaps()[1].len);
    Image::setDeviceTextureSupport(Image::DeviceTextureSupport());
}

TEST(ImageKtx, ShortOrForeignFilesFail)
{
    Bytes level(8, 0);
    ImageRef img;
    EXPECT_FALSE(img.decode(ktx(0x8C92, 8, 8, 1, {}, {level})));        // needs 4 blocks
    EXPECT_FALSE(img.decode(ktx(0x8C93, 4, 4, 1, {}, {level})));        // 16-byte blocks
    EXPECT_FALSE(img.decode(ktx(0x1234, 4, 4, 1, {}, {level})));        // not ATC
    Bytes hugeKeyValue = ktx(0x8C92, 4, 4, 1, {}, {level});
    setLE32(hugeKeyValue, 60, 0xFFFFFF00u);
    EXPECT_FALSE(img.decode(hugeKeyValue));
    Bytes shortHeader = ktx(0x8C92, 4, 4, 1, {}, {level});
    shortHeader.resize(40);
    EXPECT_FALSE(img.decode(shortHeader));
}

TEST(Tga, RawRunLengthFlippedAndBadFiles)
{
    // Status 2: header of a 1x1 24-bit image without its pixel.
    TgaImage* t = tgaLoadBuffer(tga(2, 1, 1, 24, 0, {}).data(), 18);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(TGA_ERROR_READING_FILE, t->status);
    tgaDestroy(t);

    // Run-length: one run packet 0x83 fills four pixels; blue-green-red becomes red-green-blue.
    Bytes rle = tga(10, 4, 1, 24, 0, {0x83, 1, 2, 3});
    t = tgaLoadBuffer(rle.data(), ssize_t(rle.size()));
    ASSERT_EQ(TGA_OK, t->status);
    EXPECT_EQ((Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}), Bytes(t->imageData, t->imageData + 12));
    tgaDestroy(t);

    // Rows stored top first come out with the second stored row first; the ID field is skipped.
    Bytes flipped = tga(3, 1, 2, 8, 0x20, {10, 20}, {'i', 'd'});
    t = tgaLoadBuffer(flipped.data(), ssize_t(flipped.size()));
    ASSERT_EQ(TGA_OK, t->status);
    EXPECT_EQ(20, t->imageData[0]);
    EXPECT_EQ(10, t->imageData[1]);
    EXPECT_EQ(0, t->flipped);
    tgaDestroy(t);

    Bytes colourMapped = tga(1, 1, 1, 8, 0, {0});
    t = tgaLoadBuffer(colourMapped.data(), ssize_t(colourMapped.size()));
    EXPECT_EQ(TGA_ERROR_INDEXED_COLOR, t->status);
    tgaDestroy(t);
    Bytes other = tga(9, 1, 1, 8, 0, {0});
    t = tgaLoadBuffer(other.data(), ssize_t(other.size()));
    EXPECT_EQ(TGA_ERROR_COMPRESSED_FILE, t->status);
    tgaDestroy(t);
    t = tgaLoadBuffer(other.data(), 17);
    EXPECT_EQ(TGA_ERROR_MEMORY, t->status);
    tgaDestroy(t);
    EXPECT_EQ(nullptr, tgaLoadBuffer(nullptr, 10));
    tgaDestroy(nullptr);

    // Sizes above 32767 are read unsigned: a 40000-pixel row is a width, not a negative.
    Bytes wide = tga(3, 40000, 1, 8, 0, Bytes(40000, 9));
    t = tgaLoadBuffer(wide.data(), ssize_t(wide.size()));
    ASSERT_EQ(TGA_OK, t->status);
    EXPECT_EQ(40000, t->width);
    tgaDestroy(t);
}

TEST(Tga, ImageTakesOverTheReadersPixels)
{
    struct Case { uint8_t type; uint8_t depth; PF format; };
    for (Case c : {Case{2, 32, PF::RGBA8888}, Case{2, 24, PF::RGB888}, Case{10, 16, PF::RGB5A1}, Case{3, 8, PF::I8}}) {
        const int bytes = c.depth / 8;
        Bytes pixels;
        if (c.type == 10) {
            pixels.push_back(0x81);  // run of 2
            for (int k = 0; k < bytes; ++k)
                pixels.push_back(uint8_t(k + 1));
        } else {
            for (int k = 0; k < 2 * bytes; ++k)
                pixels.push_back(uint8_t(k + 1));
        }
        ImageRef img;
        ASSERT_TRUE(img.decode(tga(c.type, 2, 1, c.depth, 0, pixels))) << int(c.depth);
        EXPECT_EQ(Image::Format::TGA, img->getFileType());
        EXPECT_EQ(c.format, img->getRenderFormat());
        EXPECT_EQ(2 * bytes, img->getDataLen());
    }
    ImageRef img;
    EXPECT_FALSE(img.decode(tga(3, 2, 1, 16, 0, Bytes(4))));   // grey must be 8 bits
    EXPECT_FALSE(img.decode(tga(2, 2, 1, 8, 0, Bytes(2))));    // true colour of 8 bits
    EXPECT_FALSE(img.decode(tga(2, 0, 1, 24, 0, {})));         // empty image
}

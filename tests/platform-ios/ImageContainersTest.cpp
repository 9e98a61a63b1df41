#include <gtest/gtest.h>

#include <cstring>

#include "rook/foundation/Configuration.h"
#include "rook/platform-ios/Image.h"
#include "tests/platform-ios/ImageRef.h"
#include "rook/platform-ios/TgaImage.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"

using namespace rook;
using namespace rooktest;
using PF = Texture2D::PixelFormat;


TEST(ImagePvr, Version2PlainLevelsPointIntoTheData)
{
    // RGBA8888 4x4 with levels 4x4 (64 bytes), 2x2 (16), 1x1 counted as 2x2 blocks (16).
    Bytes payload(96);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    ImageRef img;
    ASSERT_TRUE(img.decode(makePvr2(4, 4, 0x12, 96, payload)));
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
    ASSERT_TRUE(premultiplied.decode(makePvr2(4, 4, 0x12, 96, payload)));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    Image::setPVRImagesHavePremultipliedAlpha(false);
}

TEST(ImagePvr, Version2NonPowerOfTwoNeedsTheGpusSupport)
{
    // Without a GPU the configuration knows of no support for sides that are not powers of two.
    ASSERT_FALSE(Configuration::getInstance()->supportsNPOT());
    ImageRef img;
    EXPECT_FALSE(img.decode(makePvr2(6, 4, 0x12, 96, Bytes(96))));
    EXPECT_TRUE(img.decode(makePvr2(8, 4, 0x12, 128, Bytes(128))));
}

TEST(ImagePvr, Version2PvrtcDecodesInSoftware)
{
    // 8x8 PVRTC 4 bpp: 2x2 blocks (32 bytes); no PVRTC on this GPU.
    ImageRef img;
    ASSERT_TRUE(img.decode(makePvr2(8, 8, 0x19, 32, pvrtcRedBlocks(4))));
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
    ASSERT_TRUE(hw.decode(makePvr2(8, 8, 0x19, 32, pvrtcRedBlocks(4))));
    EXPECT_EQ(PF::PVRTC4A, hw->getRenderFormat());
    EXPECT_EQ(32, hw->getDataLen());
    EXPECT_TRUE(hw->isCompressed());
    Image::setDeviceTextureSupport(Image::DeviceTextureSupport());
}

TEST(ImagePvr, Version2RejectsLyingHeaders)
{
    ImageRef img;
    // Data length beyond the file.
    EXPECT_FALSE(img.decode(makePvr2(4, 4, 0x12, 200, Bytes(96))));
    // Unknown pixel type; BGRA without GPU support.
    EXPECT_FALSE(img.decode(makePvr2(4, 4, 0x14, 64, Bytes(64))));
    EXPECT_FALSE(img.decode(makePvr2(4, 4, 0x1A, 64, Bytes(64))));
    // Enough data for more than 16 levels (1x1 A8 levels of 4 bytes each).
    EXPECT_FALSE(img.decode(makePvr2(1, 1, 0x1B, 17 * 4, Bytes(17 * 4))));
    EXPECT_TRUE(img.decode(makePvr2(1, 1, 0x1B, 16 * 4, Bytes(16 * 4))));
    EXPECT_EQ(16, img->getNumberOfMipmaps());
    // A PVRTC level whose blocks are not all there.
    EXPECT_FALSE(img.decode(makePvr2(8, 8, 0x19, 24, pvrtcRedBlocks(3))));
}

TEST(ImagePvr, Version3FormatsMetadataAndLevels)
{
    const uint64_t rgb565 = 0x0005060500626772ULL;
    Bytes metadata(12, 0xAA);
    Bytes payload(8 * 4 * 2 + 4 * 2 * 2 + 2 * 2 * 2);  // 8x4, 4x2, 2x1 (as 2x2)
    ImageRef img;
    ASSERT_TRUE(img.decode(makePvr3(rgb565, 8, 4, 3, metadata, payload, 2)));
    EXPECT_EQ(PF::RGB565, img->getRenderFormat());
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    ASSERT_EQ(3, img->getNumberOfMipmaps());
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ(8, img->getMipmaps()[2].len);
    EXPECT_EQ(ssize_t(payload.size()), img->getDataLen());

    // Metadata longer than the file, more than 16 levels, unknown formats: rejected.
    Bytes file = makePvr3(rgb565, 8, 4, 1, metadata, payload);
    setLE32(file, 48, 10000);
    EXPECT_FALSE(img.decode(file));
    EXPECT_FALSE(img.decode(makePvr3(rgb565, 8, 4, 17, {}, payload)));
    EXPECT_FALSE(img.decode(makePvr3(7, 8, 4, 1, {}, payload)));  // S3TC: no GPU support
    EXPECT_FALSE(img.decode(makePvr3(0x0808080861726762ULL, 8, 4, 1, {}, payload)));  // BGRA8888
    // Sizes whose level size does not fit 64 bits are refused, not overflowed.
    EXPECT_FALSE(img.decode(makePvr3(0x0808080861626772ULL, 0x7FFFFFFF, 0x7FFFFFFF, 1, {}, payload)));
    EXPECT_FALSE(img.decode(makePvr2(0x7FFFFFFF, 0x7FFFFFFF, 0x19, 16, Bytes(16))));
}

TEST(ImagePvr, Version3Etc1DecodesToRgb888)
{
    // 4x4 ETC1, one grey block: base 0x88, table 0, index 0 -> 0x8A everywhere.
    Bytes block = {0x88, 0x88, 0x88, 0x00, 0, 0, 0, 0};
    ImageRef img;
    ASSERT_TRUE(img.decode(makePvr3(6, 4, 4, 1, {}, block)));
    EXPECT_EQ(PF::RGB888, img->getRenderFormat());
    ASSERT_EQ(4 * 4 * 3, img->getDataLen());
    for (ssize_t i = 0; i < img->getDataLen(); ++i)
        ASSERT_EQ(0x8A, img->getData()[i]);
    EXPECT_FALSE(img.decode(makePvr3(6, 8, 8, 1, {}, block)));  // blocks missing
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
        putWhiteDxt1(payload);
    ImageRef img;
    ASSERT_TRUE(img.decode(makeDds(4, 4, 3, "DXT1", payload)));
    EXPECT_EQ(Image::Format::S3TC, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    ASSERT_EQ(3, img->getNumberOfMipmaps());
    EXPECT_EQ(64, img->getMipmaps()[0].len);
    EXPECT_EQ(16, img->getMipmaps()[1].len);
    EXPECT_EQ(4, img->getMipmaps()[2].len);
    EXPECT_EQ(84, img->getDataLen());
    EXPECT_EQ((Bytes{255, 255, 255, 255}), Bytes(img->getData(), img->getData() + 4));
    // The 1x1 level is decoded too (cropped from its block).
    EXPECT_EQ((Bytes{255, 255, 255, 255}), Bytes(img->getMipmaps()[2].address, img->getMipmaps()[2].address + 4));
    EXPECT_FALSE(img->hasPremultipliedAlpha());

    // Mipmap count 0 means one level.
    ImageRef one;
    ASSERT_TRUE(one.decode(makeDds(4, 4, 0, "DXT1", payload)));
    EXPECT_EQ(1, one->getNumberOfMipmaps());
}

TEST(ImageDds, ShortOrUnknownFilesFail)
{
    Bytes payload;
    putWhiteDxt1(payload);
    ImageRef img;
    EXPECT_FALSE(img.decode(makeDds(8, 8, 1, "DXT1", payload)));  // needs 4 blocks
    EXPECT_FALSE(img.decode(makeDds(4, 4, 2, "DXT1", payload)));  // second level missing
    EXPECT_FALSE(img.decode(makeDds(4, 4, 1, "DXT5", payload)));  // DXT5 blocks are 16 bytes
    EXPECT_FALSE(img.decode(makeDds(4, 4, 1, "ABCD", payload)));
    EXPECT_FALSE(img.decode(makeDds(4, 4, 17, "DXT1", Bytes(4096))));
    Bytes truncatedHeader = makeDds(4, 4, 1, "DXT1", payload);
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
    Bytes file = makeKtx(0x8C92, 4, 4, 2, keyValue, {level0, level1});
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
    EXPECT_FALSE(img.decode(makeKtx(0x8C92, 8, 8, 1, {}, {level})));        // needs 4 blocks
    EXPECT_FALSE(img.decode(makeKtx(0x8C93, 4, 4, 1, {}, {level})));        // 16-byte blocks
    EXPECT_FALSE(img.decode(makeKtx(0x1234, 4, 4, 1, {}, {level})));        // not ATC
    Bytes hugeKeyValue = makeKtx(0x8C92, 4, 4, 1, {}, {level});
    setLE32(hugeKeyValue, 60, 0xFFFFFF00u);
    EXPECT_FALSE(img.decode(hugeKeyValue));
    Bytes shortHeader = makeKtx(0x8C92, 4, 4, 1, {}, {level});
    shortHeader.resize(40);
    EXPECT_FALSE(img.decode(shortHeader));
}

TEST(Tga, RawRunLengthFlippedAndBadFiles)
{
    // Status 2: header of a 1x1 24-bit image without its pixel.
    TgaImage* t = tgaLoadBuffer(makeTga(2, 1, 1, 24, 0, {}).data(), 18);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(TGA_ERROR_READING_FILE, t->status);
    tgaDestroy(t);

    // Run-length: one run packet 0x83 fills four pixels; blue-green-red becomes red-green-blue.
    Bytes rle = makeTga(10, 4, 1, 24, 0, {0x83, 1, 2, 3});
    t = tgaLoadBuffer(rle.data(), ssize_t(rle.size()));
    ASSERT_EQ(TGA_OK, t->status);
    EXPECT_EQ((Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}), Bytes(t->imageData, t->imageData + 12));
    tgaDestroy(t);

    // Rows stored top first come out with the second stored row first; the ID field is skipped.
    Bytes flipped = makeTga(3, 1, 2, 8, 0x20, {10, 20}, {'i', 'd'});
    t = tgaLoadBuffer(flipped.data(), ssize_t(flipped.size()));
    ASSERT_EQ(TGA_OK, t->status);
    EXPECT_EQ(20, t->imageData[0]);
    EXPECT_EQ(10, t->imageData[1]);
    EXPECT_EQ(0, t->flipped);
    tgaDestroy(t);

    // Pixels of more bytes than the decode limit are refused: 2 x 1 at 24 bits is 6 bytes.
    const Bytes two = makeTga(2, 2, 1, 24, 0, {1, 2, 3, 4, 5, 6});
    for (const int64_t limit : {5, 6}) {
        Image::setDecodeLimit(limit);
        t = tgaLoadBuffer(two.data(), ssize_t(two.size()));
        EXPECT_EQ(limit < 6 ? TGA_ERROR_MEMORY : TGA_OK, t->status) << "limit " << limit;
        tgaDestroy(t);
    }
    Image::setDecodeLimit(Image::MAX_DECODED_BYTES);

    Bytes colourMapped = makeTga(1, 1, 1, 8, 0, {0});
    t = tgaLoadBuffer(colourMapped.data(), ssize_t(colourMapped.size()));
    EXPECT_EQ(TGA_ERROR_INDEXED_COLOR, t->status);
    tgaDestroy(t);
    Bytes other = makeTga(9, 1, 1, 8, 0, {0});
    t = tgaLoadBuffer(other.data(), ssize_t(other.size()));
    EXPECT_EQ(TGA_ERROR_COMPRESSED_FILE, t->status);
    tgaDestroy(t);
    t = tgaLoadBuffer(other.data(), 17);
    EXPECT_EQ(TGA_ERROR_MEMORY, t->status);
    tgaDestroy(t);
    EXPECT_EQ(nullptr, tgaLoadBuffer(nullptr, 10));
    tgaDestroy(nullptr);

    // Sizes above 32767 are read unsigned: a 40000-pixel row is a width, not a negative.
    Bytes wide = makeTga(3, 40000, 1, 8, 0, Bytes(40000, 9));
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
        ASSERT_TRUE(img.decode(makeTga(c.type, 2, 1, c.depth, 0, pixels))) << int(c.depth);
        EXPECT_EQ(Image::Format::TGA, img->getFileType());
        EXPECT_EQ(c.format, img->getRenderFormat());
        EXPECT_EQ(2 * bytes, img->getDataLen());
    }
    ImageRef img;
    EXPECT_FALSE(img.decode(makeTga(3, 2, 1, 16, 0, Bytes(4))));   // grey must be 8 bits
    EXPECT_FALSE(img.decode(makeTga(2, 2, 1, 8, 0, Bytes(2))));    // true colour of 8 bits
    EXPECT_FALSE(img.decode(makeTga(2, 0, 1, 24, 0, {})));         // empty image
}

TEST(Tga, LoadsFromAFile)
{
    TempDir dir;
    const std::string path = dir.path() + "grey.tga";
    ASSERT_TRUE(writeFile(path, makeTga(3, 2, 1, 8, 0, {7, 9})));
    TgaImage* t = tgaLoad(path);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(TGA_OK, t->status);
    EXPECT_EQ((Bytes{7, 9}), Bytes(t->imageData, t->imageData + 2));
    tgaDestroy(t);
    EXPECT_EQ(nullptr, tgaLoad(dir.path() + "missing.tga"));
}

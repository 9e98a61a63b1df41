/*
 * Saves images to a temporary folder as PNG or JPEG, then decodes the written bytes into a second
 * image, so that a save is judged by its pixels and format and not just by its return value. The
 * sources are raw RGBA pixels or PNG files encoded in memory. The failure cases check that
 * saveToFile returns false. Each test has its own folder and images and shares no state with the
 * others.
 */
#include <gtest/gtest.h>


#include "rook/platform-ios/Image.h"
#include "tests/platform-ios/ImageRef.h"
#include "tests/support/Bytes.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;
using PF = Texture2D::PixelFormat;

namespace {

Bytes rgbaPixels(int width, int height)
{
    Bytes b(size_t(width * height * 4));
    // Alpha stays 255 because premultiplying leaves opaque pixels unchanged, which allows exact
    // comparison. The casts wrap at 256: i = 76 gives 228, 179 and 532 - 512 = 20.
    for (size_t i = 0; i < b.size(); i += 4) {
        b[i] = uint8_t(i * 3);
        b[i + 1] = uint8_t(255 - i);
        b[i + 2] = uint8_t(i * 7);
        b[i + 3] = 255;
    }
    return b;
}

// Colour type byte of a PNG file's IHDR (offset 25): 2 RGB, 6 RGBA.
int pngColourType(const Bytes& file)
{
    // Offset 25 follows 8 signature bytes, 8 of chunk length and type, 8 of width and height and 1
    // of bit depth. Too short a file gives -1, which matches neither type.
    return file.size() > 25 ? file[25] : -1;
}

} // namespace

TEST(ImageSave, PngKeepsAlphaUnlessAskedForRgb)
{
    TempDir dir;
    Bytes pixels = rgbaPixels(5, 4);
    ImageRef img;
    ASSERT_TRUE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), 5, 4, 8));

    const std::string upper = dir.path() + "shot.PNG";
    ASSERT_TRUE(img->saveToFile(upper, false));
    Bytes file = readFile(upper);
    EXPECT_EQ(6, pngColourType(file));
    ImageRef back;
    ASSERT_TRUE(back->initWithImageData(file.data(), ssize_t(file.size())));
    EXPECT_EQ(PF::RGBA8888, back->getRenderFormat());
    EXPECT_EQ(pixels, Bytes(back->getData(), back->getData() + back->getDataLen()));

    const std::string rgb = dir.path() + "rgb.png";
    ASSERT_TRUE(img->saveToFile(rgb, true));
    Bytes rgbFile = readFile(rgb);
    EXPECT_EQ(2, pngColourType(rgbFile));
    ImageRef rgbBack;
    ASSERT_TRUE(rgbBack->initWithImageData(rgbFile.data(), ssize_t(rgbFile.size())));
    ASSERT_EQ(PF::RGB888, rgbBack->getRenderFormat());
    for (int i = 0; i < 5 * 4; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(pixels[size_t(i * 4 + c)], rgbBack->getData()[i * 3 + c]);
}

TEST(ImageSave, PremultipliedPixelsRoundTripThroughPng)
{
    // Loaded PNGs are premultiplied; saving stores straight alpha, so loading the saved
    // file gives the same premultiplied pixels back (within one level of rounding).
    TempDir dir;
    // The four pixels are half transparent, opaque, mostly transparent and fully transparent. The
    // last has alpha 0, where straight colour cannot be found by dividing by alpha. Straight 200
    // at alpha 128 loads as about 100.
    Bytes straight = {200, 100, 50, 128, 90, 60, 30, 255, 10, 250, 0, 64, 0, 0, 0, 0};
    Bytes png = encodePng(straight, 2, 2, 4);
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(png.data(), ssize_t(png.size())));
    const std::string path = dir.path() + "premultiplied.png";
    ASSERT_TRUE(img->saveToFile(path, false));
    Bytes file = readFile(path);
    ImageRef back;
    ASSERT_TRUE(back->initWithImageData(file.data(), ssize_t(file.size())));
    for (ssize_t i = 0; i < img->getDataLen(); ++i)
        ASSERT_NEAR(img->getData()[i], back->getData()[i], 1) << i;
}

TEST(ImageSave, JpegDropsAlphaAndStaysClose)
{
    TempDir dir;
    Bytes pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 180;
        pixels[i + 1] = 90;
        pixels[i + 2] = 30;
        pixels[i + 3] = 255;
    }
    ImageRef img;
    ASSERT_TRUE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), 8, 8, 8));
    const std::string path = dir.path() + "photo.jpg";
    ASSERT_TRUE(img->saveToFile(path, false));
    Bytes file = readFile(path);
    ImageRef back;
    ASSERT_TRUE(back->initWithImageData(file.data(), ssize_t(file.size())));
    EXPECT_EQ(Image::Format::JPG, back->getFileType());
    // JPEG has no alpha channel, so the result is RGB although the save did not ask for it.
    EXPECT_EQ(PF::RGB888, back->getRenderFormat());
    // Quality 1.0 on a flat colour: within 3 levels per channel.
    for (int i = 0; i < 8 * 8; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(pixels[size_t(i * 4 + c)], back->getData()[i * 3 + c], 3);
}

TEST(ImageSave, UnsupportedFormatsAndFailedWritesReportFailure)
{
    TempDir dir;
    Bytes grey = encodePng(Bytes(4, 128), 2, 2, 1);
    ImageRef greyImg;
    ASSERT_TRUE(greyImg->initWithImageData(grey.data(), ssize_t(grey.size())));
    EXPECT_FALSE(greyImg->saveToFile(dir.path() + "grey.png", true));

    // These pixels are valid, so only the absent directory can make the two saves fail.
    Bytes pixels = rgbaPixels(2, 2);
    ImageRef img;
    ASSERT_TRUE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), 2, 2, 8));
    EXPECT_FALSE(img->saveToFile(dir.path() + "no/such/dir/a.png", false));
    EXPECT_FALSE(img->saveToFile(dir.path() + "no/such/dir/a.jpg", false));

    ImageRef empty;
    EXPECT_FALSE(empty->saveToFile(dir.path() + "empty.png", false));
}

#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/NinePatchImageParser.h"
#include "tests/platform-ios/ImageRef.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/RectExpect.h"

using namespace rook;
using namespace rooktest;

namespace {

// A width x height RGBA8888 image, fully transparent except the alphas given for the top
// row and the left column.
void markerImage(ImageRef& img, int width, int height, const std::vector<uint8_t>& top,
                 const std::vector<uint8_t>& left)
{
    Bytes pixels(size_t(width * height * 4), 0);
    for (int x = 0; x < width; ++x)
        pixels[size_t(x * 4 + 3)] = top[size_t(x)];
    for (int y = 0; y < height; ++y)
        pixels[size_t(y * width * 4 + 3)] = left[size_t(y)];
    ASSERT_TRUE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8));
}

} // namespace

TEST(NinePatchImageParser, RecognisesNinePatchPaths)
{
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(".9.png"));
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("a.9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.9.PNG"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("button.png"));
}

TEST(NinePatchImageParser, InsetsFromMarkersScaledToPoints)
{
    ImageRef img;
    markerImage(img, 5, 5, {0, 255, 255, 0, 0}, {0, 0, 255, 0, 0});
    NinePatchImageParser parser(img.image, Rect(0, 0, 5, 5), false);
    Director::getInstance()->setContentScaleFactor(1.0f);
    expectRectEq(Rect(1, 2, 2, 1), parser.parseCapInset());
    Director::getInstance()->setContentScaleFactor(2.0f);
    expectRectEq(Rect(0.5f, 1, 1, 0.5f), parser.parseCapInset());
    Director::getInstance()->setContentScaleFactor(1.0f);

    // Rotated frame: the vertical scan runs down the frame's last column.
    ImageRef rotated;
    markerImage(rotated, 5, 5, {0, 255, 255, 0, 0}, {0, 0, 0, 0, 0});
    NinePatchImageParser rotatedParser;
    rotatedParser.setSpriteFrameInfo(rotated.image, Rect(0, 0, 5, 1), true);
    // Horizontal: measure 1 (height) -> positions 0..1: alpha 0 then 255, never back: (1, 0).
    // Vertical: column 0, measure 5 -> all zero: (0, 0).
    expectRectEq(Rect(0, 1 - 0, 0, 0 - 1), rotatedParser.parseCapInset());
}

TEST(NinePatchImageParser, MarkerThatNeverEndsGivesNegativeSize)
{
    ImageRef img;
    markerImage(img, 4, 4, {0, 255, 255, 255}, {0, 0, 255, 0});
    NinePatchImageParser parser(img.image, Rect(0, 0, 3, 4), false);
    Director::getInstance()->setContentScaleFactor(1.0f);
    // Top row positions 0..3 stay opaque from 1 on: end 0, width 0 - 1.
    Rect insets = parser.parseCapInset();
    EXPECT_FLOAT_EQ(1, insets.origin.x);
    EXPECT_FLOAT_EQ(-1, insets.size.width);
}

TEST(NinePatchImageParser, RgbImageIsScannedAtThreeBytesPerPixel)
{
    // An RGB ".9.png" has no alpha: its pixels count as opaque, and the scan stays inside
    // the 3-byte-per-pixel buffer (positions beyond the image read as transparent).
    Bytes rgb(size_t(4 * 4 * 3), 0x7F);
    ImageRef img;
    Bytes file = rooktest::encodePng(rgb, 4, 4, 3);
    ASSERT_TRUE(img.decode(file));
    ASSERT_EQ(Texture2D::PixelFormat::RGB888, img->getRenderFormat());
    NinePatchImageParser parser(img.image, Rect(0, 0, 4, 4), false);
    Director::getInstance()->setContentScaleFactor(1.0f);
    expectRectEq(Rect(0, 0, 4, 4), parser.parseCapInset());
}

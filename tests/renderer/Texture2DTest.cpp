// Textures: the pixel conversions, uploads with their alignment and mipmap levels, failures that
// must not pass for success, and a texture drawn through the renderer read back pixel by pixel.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Types.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/QuadCommand.h"
#include "rook/renderer/Texture2D.h"
#include "tests/renderer/RenderTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace rook;
using PF = Texture2D::PixelFormat;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

// Runs one conversion and returns the resulting bytes as a copy, with the format they ended up in
// through result. The converter either allocates a new buffer, which the caller has to free, or
// hands back the input pointer when there is nothing to convert.
std::vector<unsigned char> convert(const std::vector<unsigned char>& in, PF from, PF to, PF* result)
{
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    *result = Texture2D::convertDataToFormat(in.data(), static_cast<ssize_t>(in.size()), from, to, &out, &outLen);
    std::vector<unsigned char> bytes(out, out + outLen);
    // Freed only after the copy, and only if it is a new buffer: the input belongs to the vector,
    // and freeing it here would corrupt the heap.
    if (out != in.data()) std::free(out);
    return bytes;
}

// The two bytes of a packed pixel in the machine's own order, as the converters store them. On a
// little-endian machine 0xCB26 becomes 0x26, 0xCB.
std::vector<unsigned char> u16(uint16_t v)
{
    unsigned char b[2];
    std::memcpy(b, &v, 2);
    return {b[0], b[1]};
}

using Texture2DTest = rooktest::RendererTest;

// GL keeps the alignment after an upload, so this tells which one the last upload chose. Zero is
// not a legal alignment and cannot be mistaken for an answer.
GLint unpackAlignment()
{
    GLint v = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
    return v;
}

} // namespace

TEST(Texture2DConversion, TableOfConversions)
{
    const unsigned R = 200, G = 100, B = 50, A = 128;
    // The added 500 makes the integer division round to the nearest value instead of down.
    const unsigned L = (299 * R + 587 * G + 114 * B + 500) / 1000;  // 119
    struct Case {
        PF from;
        std::vector<unsigned char> in;
        PF to;
        std::vector<unsigned char> expected;
    };
    const std::vector<unsigned char> rgba = {R, G, B, A}, rgb = {R, G, B}, i8 = {R}, ai = {R, A};
    // Packed formats drop the low bits of each channel. For RGB565, 200 >> 3 = 25, 100 >> 2 = 25
    // and 50 >> 3 = 6 give 0xCB26; for RGBA4444 the nibbles 12, 6, 3 and 8 give 0xC638. Sources
    // without alpha become opaque: 255, 0xF or a single 1 bit. A8 takes the alpha of RGBA8888 but
    // the luminance of RGB888, which has no alpha to give.
    const Case cases[] = {
        {PF::RGBA8888, rgba, PF::RGB888, {R, G, B}},
        {PF::RGBA8888, rgba, PF::RGB565, u16(static_cast<uint16_t>((R >> 3) << 11 | (G >> 2) << 5 | (B >> 3)))},
        {PF::RGBA8888, rgba, PF::A8, {A}},
        {PF::RGBA8888, rgba, PF::I8, {static_cast<unsigned char>(L)}},
        {PF::RGBA8888, rgba, PF::AI88, {static_cast<unsigned char>(L), A}},
        {PF::RGBA8888, rgba, PF::RGBA4444, u16(static_cast<uint16_t>((R >> 4) << 12 | (G >> 4) << 8 | (B >> 4) << 4 | (A >> 4)))},
        {PF::RGBA8888, rgba, PF::RGB5A1, u16(static_cast<uint16_t>((R >> 3) << 11 | (G >> 3) << 6 | (B >> 3) << 1 | (A >> 7)))},
        {PF::RGB888, rgb, PF::RGBA8888, {R, G, B, 255}},
        {PF::RGB888, rgb, PF::A8, {static_cast<unsigned char>(L)}},
        {PF::RGB888, rgb, PF::AI88, {static_cast<unsigned char>(L), 255}},
        {PF::RGB888, rgb, PF::RGBA4444, u16(static_cast<uint16_t>((R >> 4) << 12 | (G >> 4) << 8 | (B >> 4) << 4 | 0xF))},
        {PF::RGB888, rgb, PF::RGB5A1, u16(static_cast<uint16_t>((R >> 3) << 11 | (G >> 3) << 6 | (B >> 3) << 1 | 1))},
        {PF::I8, i8, PF::RGBA8888, {R, R, R, 255}},
        {PF::I8, i8, PF::RGB888, {R, R, R}},
        {PF::I8, i8, PF::RGB565, u16(static_cast<uint16_t>((R >> 3) << 11 | (R >> 2) << 5 | (R >> 3)))},
        {PF::I8, i8, PF::AI88, {R, 255}},
        {PF::I8, i8, PF::RGBA4444, u16(static_cast<uint16_t>((R >> 4) << 12 | (R >> 4) << 8 | (R >> 4) << 4 | 0xF))},
        {PF::AI88, ai, PF::RGBA8888, {R, R, R, A}},
        {PF::AI88, ai, PF::A8, {A}},
        {PF::AI88, ai, PF::I8, {R}},
        {PF::AI88, ai, PF::RGB5A1, u16(static_cast<uint16_t>((R >> 3) << 11 | (R >> 3) << 6 | (R >> 3) << 1 | (A >> 7)))},
    };
    for (const Case& c : cases) {
        // Starts as a format that no case asks for, so the converter has to have written it.
        PF result = PF::NONE;
        EXPECT_EQ(c.expected, convert(c.in, c.from, c.to, &result))
            << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
        EXPECT_EQ(c.to, result);
    }

    // No converter: the data stays as it is, in its own format.
    PF result = PF::NONE;
    // The returned format is the source's and not the requested one, so a caller has to upload
    // with what comes back; going by the request would misread the bytes.
    EXPECT_EQ(i8, convert(i8, PF::I8, PF::A8, &result));
    EXPECT_EQ(PF::I8, result);
    EXPECT_EQ(rgb, convert(rgb, PF::RGB565, PF::RGBA8888, &result));
    EXPECT_EQ(PF::RGB565, result);
    // Only whole source pixels are converted.
    EXPECT_EQ((std::vector<unsigned char>{R, G, B}), convert({R, G, B, A, 1, 2}, PF::RGBA8888, PF::RGB888, &result));
}

TEST_F(Texture2DTest, UploadAlignmentFollowsTheRowLength)
{
    std::vector<unsigned char> pixels(64, 255);
    Texture2D rgb;
    // A row has 3 * 3 = 9 bytes, which only an alignment of 1 fits. With 4, GL would take each row
    // to be 12 bytes long and read past the 27 given.
    ASSERT_TRUE(rgb.initWithData(pixels.data(), 27, PF::RGB888, 3, 3, Size(3, 3)));
    EXPECT_EQ(1, unpackAlignment());
    Texture2D rgba;
    // A row has 2 * 4 = 8 bytes, so the largest alignment, 8, fits.
    ASSERT_TRUE(rgba.initWithData(pixels.data(), 16, PF::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_EQ(8, unpackAlignment());
    EXPECT_EQ(PF::RGBA8888, rgba.getPixelFormat());
    EXPECT_EQ(1.0f, rgba.getMaxS());
    EXPECT_STREQ("RGBA8888", rgba.getStringForFormat());
    EXPECT_NE(nullptr, rgba.getGLProgram());
}

TEST_F(Texture2DTest, MipmapLevelsHalveDownToOnePixel)
{
    std::vector<unsigned char> pixels(4000, 200);
    // Ten levels take the width down to one pixel: 1000, 500, 250, 125, 62, 31, 15, 7, 3, 1. The
    // height is 1 from the start and must not be halved to 0.
    std::vector<MipmapInfo> levels(10);
    for (auto& level : levels) {
        // All levels share one buffer. It holds the 1000 * 4 bytes of the widest level, so the
        // smaller ones stay within it too.
        level.address = pixels.data();
        level.len = 4000;
    }
    Texture2D texture;
    ASSERT_TRUE(texture.initWithMipmaps(levels.data(), 10, PF::RGBA8888, 1000, 1));
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_EQ(1, unpackAlignment());
    EXPECT_EQ(1000, texture.getPixelsWide());
}

TEST_F(Texture2DTest, FailedUploadsAreReportedAsFailures)
{
    std::vector<unsigned char> pixels(16, 255);
    Texture2D texture;
    EXPECT_FALSE(texture.initWithData(pixels.data(), 16, PF::ETC, 2, 2, Size(2, 2)));        // no table row
    // 2 x 2 pixels of 4 bytes need 16 bytes. Accepting 4 would let GL read beyond the data.
    EXPECT_FALSE(texture.initWithData(pixels.data(), 4, PF::RGBA8888, 2, 2, Size(2, 2)));    // too little data
    EXPECT_FALSE(texture.initWithMipmaps(nullptr, 0, PF::RGBA8888, 2, 2));
    // Three refused uploads have left the format as it was, so the texture does not claim pixels
    // it never got.
    EXPECT_EQ(PF::AUTO, texture.getPixelFormat());

    // An image larger than the device allows is refused by initWithImage.
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    // One pixel wider than the limit but only one row high, which keeps the buffer small: a limit
    // of 4096 takes 4097 * 4 = 16388 bytes.
    std::vector<unsigned char> row(static_cast<size_t>(maxSize + 1) * 4, 0);
    auto* image = new Image();
    // The image itself accepts this width; the limit belongs to the device and is applied when the
    // texture is made.
    ASSERT_TRUE(image->initWithRawData(row.data(), static_cast<ssize_t>(row.size()), maxSize + 1, 1, 8, false));
    EXPECT_FALSE(texture.initWithImage(image));
    image->release();
}

TEST_F(Texture2DTest, ImageWithDefaultFormatRGBA4444BecomesSixteenBit)
{
    const unsigned char px[4] = {255, 128, 0, 255};
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px, 4, 1, 1, 8, false));
    // The default format is shared by the whole process, so it is saved here and put back right
    // after the upload. Only a non-fatal check stands between, since a fatal one would return with
    // the changed default still in place.
    const PF previous = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    Texture2D texture;
    EXPECT_TRUE(texture.initWithImage(image));
    Texture2D::setDefaultAlphaPixelFormat(previous);
    EXPECT_EQ(PF::RGBA4444, texture.getPixelFormat());
    EXPECT_EQ(16u, texture.getBitsPerPixelForFormat());
    image->release();
}

TEST_F(Texture2DTest, UploadedTextureDrawsItsPixels)
{
    // 2 x 2: red, green (bottom row as uploaded first), blue, white.
    const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(px, 16, PF::RGBA8888, 2, 2, Size(2, 2)));
    // Turns off blending between texels, so each one fills a flat square of 32 x 32 pixels.
    texture->setAliasTexParameters();
    // uv (0,0) is the first row uploaded; put it at the bottom of the quad.
    SpriteQuad quad = rooktest::makeQuad(0, 0, 64, 64);
    quad.bl.texCoords = Tex2F(0, 0);
    quad.br.texCoords = Tex2F(1, 0);
    quad.tl.texCoords = Tex2F(0, 1);
    quad.tr.texCoords = Tex2F(1, 1);
    QuadCommand cmd;
    // The command, the quad and the texture have to outlive render, which is where the drawing
    // happens. With blending disabled the texels replace the background unchanged.
    cmd.init(0, texture, rooktest::batchProgramState(), BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY, 0);
    renderer->addCommand(&cmd);
    renderer->render();
    EXPECT_EQ((RGBA{255, 0, 0, 255}), readPixel(16, 16));
    // The pixel (48, 16) falls at about u = 0.76, v = 0.26, in the second texel of the first row
    // uploaded, which is green.
    EXPECT_EQ((RGBA{0, 255, 0, 255}), readPixel(48, 16));
    EXPECT_EQ((RGBA{0, 0, 255, 255}), readPixel(16, 48));
    EXPECT_EQ((RGBA{255, 255, 255, 255}), readPixel(48, 48));
    texture->release();
}

TEST_F(Texture2DTest, AlphaTextureMarksPremultipliedAndCapInsetsFallBack)
{
    const unsigned char px[4] = {255, 255, 255, 255};
    auto* color = new Texture2D();
    auto* alpha = new Texture2D();
    ASSERT_TRUE(color->initWithData(px, 4, PF::RGBA8888, 1, 1, Size(1, 1)));
    ASSERT_TRUE(alpha->initWithData(px, 4, PF::RGBA8888, 1, 1, Size(1, 1)));
    EXPECT_FALSE(color->hasPremultipliedAlpha());
    color->setAlphaTexture(alpha);
    // Nothing but the attached alpha texture has changed the flag; the colour texture's own data
    // was uploaded without it.
    EXPECT_TRUE(color->hasPremultipliedAlpha());
    EXPECT_EQ(alpha->getName(), color->getAlphaTextureName());

    EXPECT_FALSE(color->hasCapInsets());
    // The null frame stands for the texture as a whole: its insets answer for every frame that has
    // none of its own.
    color->setCapInsetsForFrame(nullptr, Rect(1, 2, 3, 4));
    EXPECT_TRUE(color->hasCapInsets());
    // Serves only as a key for the lookup. No object lives at this address, so the cap inset
    // methods must never read through the pointer.
    auto* frame = reinterpret_cast<SpriteFrame*>(0x10);
    EXPECT_EQ(3.f, color->getCapInsetsForFrame(frame).size.width);
    color->setCapInsetsForFrame(frame, Rect(0, 0, 9, 9));
    EXPECT_EQ(9.f, color->getCapInsetsForFrame(frame).size.width);
    color->removeCapInsetsForFrame(frame);
    // With its own entry removed, the frame falls back to the texture's insets of width 3 again.
    EXPECT_EQ(3.f, color->getCapInsetsForFrame(frame).size.width);
    color->release();
    alpha->release();
}

TEST_F(Texture2DTest, TextBecomesATexture)
{
    Texture2D texture;
    // Empty text is refused, and the same texture object can still be filled by the next call.
    EXPECT_FALSE(texture.initWithString("", "", 20, Size(), TextHAlignment::LEFT, TextVAlignment::TOP, true, 0));
    ASSERT_TRUE(texture.initWithString("Hello", "", 20, Size(), TextHAlignment::LEFT, TextVAlignment::TOP, true, 0));
    // Loose bounds, since the exact size depends on the fonts of the system.
    EXPECT_GT(texture.getPixelsWide(), 10);
    EXPECT_GT(texture.getPixelsHigh(), 5);
    EXPECT_NE(0u, texture.getName());
}

// Font sizes that are not numbers or lie beyond int (a script may pass any) become whole sizes
// within int before the text is drawn: NaN draws as a size of 0 and -1e30 as the least int do
// (both at the text system's default size), 1e30 as the end of int does (no bitmap is that
// large: nothing is drawn, and the log says so).
TEST_F(Texture2DTest, TextFontSizesBeyondIntStayWithinIt)
{
    // Draws the same word at the given size into a new texture each time, so no case sees the
    // result of an earlier one. A failed draw gives 0 x 0.
    auto draw = [](float size, int* wide, int* high) {
        Texture2D texture;
        const bool drawn =
            texture.initWithString("Hello", "", size, Size(), TextHAlignment::LEFT, TextVAlignment::TOP, true, 0);
        *wide = drawn ? texture.getPixelsWide() : 0;
        *high = drawn ? texture.getPixelsHigh() : 0;
        return drawn;
    };
    // The bitmap at size 0 is the measure for the other sizes that are to end up at the default
    // size.
    int wide0 = 0, high0 = 0;
    ASSERT_TRUE(draw(0, &wide0, &high0));
    EXPECT_GT(wide0, 10);
    struct Case {
        float size;
        bool drawn;
    };
    // -2147483648 is exactly the least int. 2147483648 is one more than the largest; the largest
    // itself, 2147483647, has no float of its own and would round to this same value.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), true},
        {-1e30f, true},
        {-2147483648.0f, true},
        {1e30f, false},
        {2147483648.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A new capture for each case, so a message found below was logged by this draw and not by
        // an earlier one.
        rooktest::LogCapture log;
        int wide = 0, high = 0;
        EXPECT_EQ(c.drawn, draw(c.size, &wide, &high));
        if (c.drawn) {
            // The same size as the bitmap at size 0 shows that the text was drawn at the default
            // size and not just somehow.
            EXPECT_EQ(wide0, wide);
            EXPECT_EQ(high0, high);
        } else {
            EXPECT_TRUE(log.contains("is larger than"));
        }
    }
}

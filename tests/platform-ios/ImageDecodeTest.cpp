/*
 * Feeds encoded images to Image and compares the decoded bytes, render format and flags with what
 * went in. The inputs are built in memory by the encoders or written to a temporary directory,
 * then pass through unwrapping, format detection and the matching decoder. Damaged, truncated and
 * oversized inputs must make the load return false. The premultiplication switch and the decode
 * limit are static and shared by all images, so a test that changes one puts it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "rook/platform-ios/Image.h"
#include "tests/platform-ios/ImageRef.h"
#include "tests/support/Bytes.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;
using PF = Texture2D::PixelFormat;

namespace {

// Owns one reference to a new Image.
Bytes gradient(int width, int height, int channels)
{
    // Gives each pixel and channel its own offset, so swapped channels, rows or columns fail a
    // byte comparison: the RGB pixel at x = 1, y = 1 is 48, 118, 188. Values wrap at 256.
    Bytes b(size_t(width * height * channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                b[size_t((y * width + x) * channels + c)] = uint8_t((x * 37 + y * 11 + c * 70) & 0xFF);
    return b;
}

} // namespace

TEST(ImageDecode, PngColourTypesMapToRenderFormats)
{
    struct Case { int channels; PF format; };
    // Four channels are left to the next test, because RGBA pixels are changed on loading. The
    // rows are 5, 10 and 15 bytes long, none a multiple of four, so padding left between rows
    // would break the comparison.
    for (Case c : {Case{1, PF::I8}, Case{2, PF::AI88}, Case{3, PF::RGB888}}) {
        Bytes pixels = gradient(5, 3, c.channels);
        Bytes png = encodePng(pixels, 5, 3, c.channels);
        ImageRef img;
        ASSERT_TRUE(img->initWithImageData(png.data(), ssize_t(png.size()))) << c.channels;
        EXPECT_EQ(Image::Format::PNG, img->getFileType());
        EXPECT_EQ(c.format, img->getRenderFormat());
        EXPECT_EQ(5, img->getWidth());
        EXPECT_EQ(3, img->getHeight());
        EXPECT_EQ(pixels, img.bytes());
        EXPECT_FALSE(img->hasPremultipliedAlpha());
    }
}

TEST(ImageDecode, RgbaPngIsPremultipliedUnlessSwitchedOff)
{
    // Pixels: opaque colour, transparent colour, half alpha.
    Bytes pixels = {200, 100, 50, 255, 200, 100, 50, 0, 200, 100, 50, 128};
    Bytes png = encodePng(pixels, 3, 1, 4);
    {
        ImageRef img;
        ASSERT_TRUE(img->initWithImageData(png.data(), ssize_t(png.size())));
        EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
        EXPECT_TRUE(img->hasPremultipliedAlpha());
        // Each colour becomes colour * (alpha + 1) >> 8. Alpha 255 therefore multiplies by 256 and
        // changes nothing, alpha 0 clears the colour, and alpha 128 turns 200 into 25800 >> 8 =
        // 100.
        Bytes expected = {200, 100, 50, 255, 0, 0, 0, 0,
                          uint8_t(200 * 129 >> 8), uint8_t(100 * 129 >> 8), uint8_t(50 * 129 >> 8), 128};
        EXPECT_EQ(expected, img.bytes());
        EXPECT_EQ(32, img->getBitPerPixel());
        EXPECT_TRUE(img->hasAlpha());
        EXPECT_FALSE(img->isCompressed());
    }
    // Static, so it affects each image decoded from here until it is switched back on below.
    Image::setPNGPremultipliedAlphaEnabled(false);
    {
        ImageRef img;
        ASSERT_TRUE(img->initWithImageData(png.data(), ssize_t(png.size())));
        EXPECT_TRUE(img->hasPremultipliedAlpha());  // taken as premultiplied already
        EXPECT_EQ(pixels, img.bytes());
        Bytes grey = encodePng(gradient(2, 2, 1), 2, 2, 1);
        ImageRef greyImg;
        ASSERT_TRUE(greyImg->initWithImageData(grey.data(), ssize_t(grey.size())));
        // Without an alpha channel the flag stays false, whatever the switch says.
        EXPECT_FALSE(greyImg->hasPremultipliedAlpha());
    }
    Image::setPNGPremultipliedAlphaEnabled(true);
}

TEST(ImageDecode, PalettePngWithTransparencyBecomesRgba)
{
    // Entry 0 is opaque red and entry 1 is green with alpha 0. Premultiplying wipes out the green,
    // so pixels with index 1 come out as four zeros.
    Bytes palette = {255, 0, 0, 0, 255, 0};
    Bytes alphas = {255, 0};
    Bytes png = encodePalettePng({0, 1, 1, 0}, 2, 2, palette, alphas);
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(png.data(), ssize_t(png.size())));
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    Bytes expected = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255};
    EXPECT_EQ(expected, img.bytes());
}

TEST(ImageDecode, TruncatedOrDamagedPngFails)
{
    Bytes png = encodePng(gradient(16, 16, 3), 16, 16, 3);
    // Half the file still has an intact signature, so the PNG decoder is reached and has to fail
    // on the missing rows.
    Bytes cut(png.begin(), png.begin() + ssize_t(png.size() / 2));
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(cut.data(), ssize_t(cut.size())));
    // A failed load must not leave half-filled pixels behind.
    EXPECT_EQ(nullptr, img->getData());
    Bytes signatureOnly(png.begin(), png.begin() + 8);
    EXPECT_FALSE(img->initWithImageData(signatureOnly.data(), 8));
}

TEST(ImageDecode, JpegColourAndGrey)
{
    // Three clearly different channel values, so that a swap of red and blue exceeds the
    // tolerance.
    Bytes rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 90;
    }
    Bytes jpg = encodeJpeg(rgb, 16, 8, 3);
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(jpg.data(), ssize_t(jpg.size())));
    EXPECT_EQ(Image::Format::JPG, img->getFileType());
    EXPECT_EQ(PF::RGB888, img->getRenderFormat());
    EXPECT_EQ(16 * 8 * 3, img->getDataLen());
    // A flat colour survives JPEG within a few levels.
    for (ssize_t i = 0; i < img->getDataLen(); ++i)
        ASSERT_NEAR(rgb[size_t(i)], img->getData()[i], 4) << i;

    Bytes grey(8 * 8, 77);
    Bytes greyJpg = encodeJpeg(grey, 8, 8, 1);
    ImageRef greyImg;
    ASSERT_TRUE(greyImg->initWithImageData(greyJpg.data(), ssize_t(greyJpg.size())));
    EXPECT_EQ(PF::I8, greyImg->getRenderFormat());
    EXPECT_NEAR(77, greyImg->getData()[0], 2);

    // Starts like a JPEG, so it gets past detection and the decoder has to refuse it. The image is
    // one that has already loaded, and the earlier success must not show in the result.
    Bytes junk = {0xFF, 0xD8, 0x00, 0x01, 0x02, 0x03, 0x04};
    EXPECT_FALSE(greyImg->initWithImageData(junk.data(), ssize_t(junk.size())));
}

TEST(ImageDecode, TruncatedOrDamagedJpegsFail)
{
    // Detail everywhere, so that every part of the file carries rows.
    const int w = 64, h = 64;
    // A flat picture would compress to almost nothing, and a cut might then remove no pixel data.
    Bytes rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t((i * 37) ^ (i >> 5));
    Bytes jpg = encodeJpeg(rgb, w, h, 3, 90);
    ImageRef whole;
    ASSERT_TRUE(whole->initWithImageData(jpg.data(), ssize_t(jpg.size())));

    const struct {
        const char* name;
        size_t keep;
    } cuts[] = {{"a third", jpg.size() / 3}, {"half", jpg.size() / 2}, {"all but 40 bytes", jpg.size() - 40}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        // A fresh capture for each cut, made before the load, so a message from an earlier cut
        // cannot satisfy the check.
        rooktest::LogCapture log;
        ImageRef img;
        EXPECT_FALSE(img->initWithImageData(jpg.data(), ssize_t(cut.keep)));
        EXPECT_TRUE(log.contains("JPEG")) << (log.lines().empty() ? "" : log.lines()[0]);
    }
    // Bad entropy-coded data in the middle of the scan.
    Bytes damaged = jpg;
    // In JPEG scan data 0xFF introduces a marker, so a run of 64 cannot be read as coded pixels.
    // The headers in front stay intact and the failure has to be noticed during the scan.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = 0xFF;
    rooktest::LogCapture log;
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(damaged.data(), ssize_t(damaged.size())));
    EXPECT_TRUE(log.contains("JPEG"));
}

TEST(ImageDecode, CmykJpegIsConvertedToRgb)
{
    // Inks stored inverted, as Adobe's files (marked as such) hold them: none is 255.
    const struct {
        uint8_t c, m, y, k;
        int r, g, b;
    } inks[] = {
        {255, 0, 0, 255, 255, 0, 0},       // magenta and yellow: red
        {255, 255, 255, 255, 255, 255, 255}, // no ink: white
        {255, 255, 255, 0, 0, 0, 0},       // full black
        {128, 255, 255, 255, 128, 255, 255}, // half cyan
    };
    // With inverted inks each channel is ink * k / 255: half cyan gives red 128 * 255 / 255 = 128,
    // and k = 0 gives black whatever the other inks are.
    for (const auto& ink : inks) {
        SCOPED_TRACE(int(ink.c) * 1000 + ink.k);
        Bytes cmyk;
        // One flat colour over a whole 8 x 8 block keeps JPEG's loss within the tolerance of 4.
        for (int i = 0; i < 8 * 8; ++i)
            cmyk.insert(cmyk.end(), {ink.c, ink.m, ink.y, ink.k});
        Bytes jpg = encodeJpeg(cmyk, 8, 8, 4);
        ASSERT_FALSE(jpg.empty());
        ImageRef img;
        ASSERT_TRUE(img->initWithImageData(jpg.data(), ssize_t(jpg.size())));
        EXPECT_EQ(PF::RGB888, img->getRenderFormat());
        ASSERT_EQ(8 * 8 * 3, img->getDataLen());
        EXPECT_NEAR(ink.r, img->getData()[0], 4);
        EXPECT_NEAR(ink.g, img->getData()[1], 4);
        EXPECT_NEAR(ink.b, img->getData()[2], 4);
    }
}

TEST(ImageDecode, PaletteTgaIsRefusedWithAReason)
{
    // Type 1 (colour-mapped), a two-entry map, 2 x 1 pixels.
    Bytes tga = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0, 0, 0, 255, 255, 255, 255, 0, 1};
    // Has to exist before the load, or the message would be missed. The test wants the reason
    // logged, not just a failure.
    rooktest::LogCapture log;
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(tga.data(), ssize_t(tga.size())));
    EXPECT_TRUE(log.contains("palette"));
}

TEST(ImageDecode, TiffRgbaIsPremultiplied)
{
    // The second pixel has colour but alpha 0, so it shows whether premultiplication took place;
    // the opaque ones must pass unchanged.
    Bytes pixels = {10, 20, 30, 255, 200, 100, 50, 0, 255, 255, 255, 255, 0, 0, 0, 255};
    Bytes tif = encodeTiffRgba(pixels, 2, 2);
    ASSERT_FALSE(tif.empty());
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(tif.data(), ssize_t(tif.size())));
    EXPECT_EQ(Image::Format::TIFF, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    Bytes got = img.bytes();
    EXPECT_EQ((Bytes{10, 20, 30, 255}), Bytes(got.begin(), got.begin() + 4));
    EXPECT_EQ(0, got[7]);                  // transparent pixel keeps alpha 0
    EXPECT_EQ((Bytes{0, 0, 0}), Bytes(got.begin() + 4, got.begin() + 7));  // premultiplied

    // A TIFF whose strips are missing opens but cannot be read: that is a failure.
    Bytes cut(tif.begin(), tif.begin() + 16);
    ImageRef broken;
    EXPECT_FALSE(broken->initWithImageData(cut.data(), ssize_t(cut.size())));
}

TEST(ImageDecode, WebpWithAndWithoutAlpha)
{
    Bytes rgba = {200, 100, 50, 128, 10, 20, 30, 255};
    Bytes webp = encodeWebpLossless(rgba, 2, 1, 4);
    ImageRef img;
    ASSERT_TRUE(img->initWithImageData(webp.data(), ssize_t(webp.size())));
    EXPECT_EQ(Image::Format::WEBP, img->getFileType());
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    Bytes got = img.bytes();
    // 200 * 128 / 255 is 100.4, and the tolerance of 1 leaves the rounding open. The opaque pixel
    // must match exactly, since the encoding is lossless.
    EXPECT_NEAR(100, got[0], 1);  // 200 * 128 / 255
    EXPECT_EQ(128, got[3]);
    EXPECT_EQ((Bytes{10, 20, 30, 255}), Bytes(got.begin() + 4, got.end()));

    Bytes rgb = {1, 2, 3, 4, 5, 6};
    Bytes webpRgb = encodeWebpLossless(rgb, 2, 1, 3);
    ImageRef imgRgb;
    ASSERT_TRUE(imgRgb->initWithImageData(webpRgb.data(), ssize_t(webpRgb.size())));
    EXPECT_EQ(PF::RGB888, imgRgb->getRenderFormat());
    EXPECT_EQ(rgb, imgRgb.bytes());
}

TEST(ImageDecode, DetectionNeedsEnoughBytes)
{
    ImageRef img;
    // Seven bytes starting FF D8 are taken for a JPEG (and fail to decode as one).
    Bytes jpegStart = {0xFF, 0xD8, 0, 0, 0, 0, 0};
    EXPECT_FALSE(img->initWithImageData(jpegStart.data(), 7));
    // The type is set by detection, before decoding, and survives the decoder's failure.
    EXPECT_EQ(Image::Format::JPG, img->getFileType());
    // The PNG signature alone (8 bytes) is not a PNG.
    Bytes signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_FALSE(img->initWithImageData(signature.data(), 8));
    // The same image said JPG a moment ago, so the type must be set anew on each load.
    EXPECT_EQ(Image::Format::UNKNOWN, img->getFileType());
    // A version-2 PVR tag in a buffer shorter than the 52-byte header is not a PVR.
    Bytes shortPvr(50, 0);
    // The tag lies at bytes 44 to 47 and so fits into the 50 bytes; only the length rules the
    // header out.
    memcpy(&shortPvr[44], "PVR!", 4);
    EXPECT_FALSE(img->initWithImageData(shortPvr.data(), ssize_t(shortPvr.size())));
    EXPECT_EQ(Image::Format::UNKNOWN, img->getFileType());
    // A null pointer with a length, and a valid pointer without one, are both refused.
    EXPECT_FALSE(img->initWithImageData(nullptr, 10));
    EXPECT_FALSE(img->initWithImageData(signature.data(), 0));
}

TEST(ImageDecode, CompressedWrappersAreUndone)
{
    Bytes pixels = gradient(4, 4, 3);
    Bytes png = encodePng(pixels, 4, 4, 3);
    for (const Bytes& wrapped : {gzipCompress(png), makeRKZ(png)}) {
        // Kept to show that unpacking leaves the caller's buffer as it was. The reported type is
        // that of the inner image, not of the wrapper.
        Bytes before = wrapped;
        ImageRef img;
        ASSERT_TRUE(img->initWithImageData(wrapped.data(), ssize_t(wrapped.size())));
        EXPECT_EQ(Image::Format::PNG, img->getFileType());
        EXPECT_EQ(pixels, img.bytes());
        EXPECT_EQ(before, wrapped);
    }
    // A wrapper that fails to unpack fails the load.
    Bytes badRkz = makeRKZ(png, "RKZ!", 0, 3);
    ImageRef img;
    EXPECT_FALSE(img->initWithImageData(badRkz.data(), ssize_t(badRkz.size())));
    Bytes gz = gzipCompress(png);
    // The gzip header is still there, so the data is recognised as gzip and the unpacking itself
    // has to fail.
    gz.resize(gz.size() / 2);
    EXPECT_FALSE(img->initWithImageData(gz.data(), ssize_t(gz.size())));
}

TEST(ImageFile, ScrambledGzipPngAndShortFiles)
{
    TempDir dir;
    Bytes pixels = gradient(3, 2, 3);
    Bytes gz = gzipCompress(encodePng(pixels, 3, 2, 3));
    const unsigned char key = 0x5C;
    // Four leading bytes, a three-letter tag and the key, stay in the clear, as the loader needs
    // them to undo the rest.
    Bytes scrambled = {'e', 'C', '!', key};
    // The picture is compressed first and scrambled second, so loading must reverse this: XOR with
    // the same key restores the gzip bytes, which then unpack to the PNG.
    for (unsigned char b : gz)
        scrambled.push_back(b ^ key);
    std::string path = dir.path() + "scrambled.png";
    ASSERT_TRUE(writeFile(path, scrambled));

    ImageRef img;
    ASSERT_TRUE(img->initWithImageFile(path));
    EXPECT_EQ(pixels, img.bytes());
    EXPECT_EQ(path, img->getFilePath());

    ImageRef threadSafe;
    ASSERT_TRUE(threadSafe->initWithImageFileThreadSafe(path));
    // The thread-safe variant has to record the path just as the plain one does.
    EXPECT_EQ(path, threadSafe->getFilePath());
    ImageRef ex;
    ASSERT_TRUE(ex->initWithImageFile_ex(path));
    EXPECT_EQ("", ex->getFilePath());

    // A tag and key with nothing behind them, four bytes of no known format, and an empty file.
    // The same path is rewritten on each turn.
    for (const Bytes& tiny : {Bytes{'e', 'C', '!', 1}, Bytes{1, 2, 3, 4}, Bytes{}}) {
        std::string tinyPath = dir.path() + "tiny.bin";
        ASSERT_TRUE(writeFile(tinyPath, tiny));
        ImageRef t;
        EXPECT_FALSE(t->initWithImageFile(tinyPath));
    }
    ImageRef missing;
    EXPECT_FALSE(missing->initWithImageFile(dir.path() + "missing.png"));
}

TEST(ImageDecode, RawDataIsCopiedAsRgba)
{
    Bytes pixels = gradient(2, 3, 4);
    ImageRef img;
    ASSERT_TRUE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), 2, 3, 8, true));
    EXPECT_EQ(PF::RGBA8888, img->getRenderFormat());
    // The flag is the caller's last argument. The bytes are not multiplied on the way in, as the
    // next comparison shows.
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    EXPECT_EQ(pixels, img.bytes());
    // No detection runs for raw pixels, so there is no file type to report.
    EXPECT_EQ(Image::Format::UNKNOWN, img->getFileType());
    EXPECT_FALSE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()), 0, 3, 8));
    // A buffer shorter than width x height x 4 is refused rather than over-read.
    EXPECT_FALSE(img->initWithRawData(pixels.data(), ssize_t(pixels.size()) - 1, 2, 3, 8));
}

TEST(ImageDecode, EveryDecoderKeepsToTheDecodeLimit)
{
    // 16 x 16 pixels: 1024 bytes as RGBA, 768 as RGB.
    const Bytes rgba = gradient(16, 16, 4);
    const Bytes rgb = gradient(16, 16, 3);
    // decodedBytes is the size of the pixels once decoded, which is what the limit counts, not the
    // size of the file.
    struct Case { const char* name; Bytes file; int64_t decodedBytes; };
    const Case cases[] = {
        {"png", encodePng(rgba, 16, 16, 4), 1024},
        {"jpeg", encodeJpeg(rgb, 16, 16, 3), 768},
        {"tiff", encodeTiffRgba(rgba, 16, 16), 1024},
        {"webp", encodeWebpLossless(rgba, 16, 16, 4), 1024},
    };
    // Puts the static limit back when the test's scope ends, however it is left, so later tests
    // decode with the usual limit.
    struct LimitRestorer {
        ~LimitRestorer() { Image::setDecodeLimit(Image::MAX_DECODED_BYTES); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is inclusive: 1023 refuses a picture of 1024 bytes and 1024 lets it through.
        // Trying both sides shows that the refusal comes from the limit and not from a bad file.
        Image::setDecodeLimit(c.decodedBytes - 1);
        ImageRef refused;
        EXPECT_FALSE(refused->initWithImageData(c.file.data(), ssize_t(c.file.size())));
        Image::setDecodeLimit(c.decodedBytes);
        ImageRef decoded;
        EXPECT_TRUE(decoded->initWithImageData(c.file.data(), ssize_t(c.file.size())));
        EXPECT_EQ(c.decodedBytes, decoded->getDataLen());
    }
}

/*
 * Pins down the pixel format numbers, the table that describes the formats, and the default format
 * for images with alpha. The first two tests only read constant data and need no GL context. The
 * last one changes a setting shared by the whole process, so it runs in a process of its own and
 * the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "rook/renderer/Texture2D.h"
#include "tests/support/FreshProcess.h"

using rook::Texture2D;
using PF = Texture2D::PixelFormat;

TEST(Texture2DPixelFormat, ScriptVisibleValues)
{
    // A format inserted in the middle would shift all that follow, so values along the whole range
    // are checked: one added right after BGRA8888 would turn RGB5A1 from 9 into 10.
    EXPECT_EQ(-1, static_cast<int>(PF::NONE));
    EXPECT_EQ(0, static_cast<int>(PF::AUTO));
    EXPECT_EQ(1, static_cast<int>(PF::BGRA8888));
    EXPECT_EQ(9, static_cast<int>(PF::RGB5A1));
    EXPECT_EQ(14, static_cast<int>(PF::ETC));
    EXPECT_EQ(20, static_cast<int>(PF::ATC_INTERPOLATED_ALPHA));
}

TEST(Texture2DPixelFormat, InfoMapHoldsThirteenUploadableFormats)
{
    const auto& map = Texture2D::getPixelFormatInfoMap();
    // Together with the thirteen distinct rows found below, this count shows that the map holds
    // nothing else.
    EXPECT_EQ(13u, map.size());
    struct Row { PF format; int bpp; bool compressed; bool alpha; };
    const Row rows[] = {
        {PF::BGRA8888, 32, false, true}, {PF::RGBA8888, 32, false, true},
        {PF::RGBA4444, 16, false, true}, {PF::RGB5A1, 16, false, true},
        {PF::RGB565, 16, false, false},  {PF::RGB888, 24, false, false},
        {PF::A8, 8, false, false},       {PF::I8, 8, false, false},
        {PF::AI88, 16, false, true},     {PF::PVRTC2, 2, true, false},
        {PF::PVRTC2A, 2, true, true},    {PF::PVRTC4, 4, true, false},
        {PF::PVRTC4A, 4, true, true},
    };
    for (const Row& row : rows) {
        auto it = map.find(row.format);
        // Fatal, because the lines below read through the iterator, which must not be done with
        // the end.
        ASSERT_NE(map.end(), it) << static_cast<int>(row.format);
        EXPECT_EQ(row.bpp, it->second.bpp);
        EXPECT_EQ(row.compressed, it->second.compressed);
        EXPECT_EQ(row.alpha, it->second.alpha);
    }
    EXPECT_EQ(static_cast<GLenum>(GL_UNSIGNED_SHORT_5_6_5), map.at(PF::RGB565).type);
    EXPECT_EQ(0x8C03u, map.at(PF::PVRTC2A).internalFormat);
    for (PF missing : {PF::ETC, PF::S3TC_DXT1, PF::ATC_RGB, PF::AUTO, PF::NONE})
        EXPECT_EQ(map.end(), map.find(missing));
}

TEST(Texture2DPixelFormat, DefaultAlphaPixelFormatStartsAutoAndIsSettable)
{
    // What a process starts with; and the format set here must not reach the process's other tests.
    rooktest::inFreshProcess([] {
        EXPECT_EQ(PF::AUTO, Texture2D::getDefaultAlphaPixelFormat());
        Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
        EXPECT_EQ(PF::RGBA4444, Texture2D::getDefaultAlphaPixelFormat());
    });
}

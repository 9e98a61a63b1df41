#include "rook/renderer/Texture2D.h"

#include <atomic>

namespace rook {

namespace {

// GL enumerants that GLES2 core headers do not define.
constexpr GLenum kGL_BGRA = 0x80E1;
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG = 0x8C00;
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG = 0x8C01;
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG = 0x8C02;
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG = 0x8C03;
constexpr GLenum kNoGLEnum = 0xFFFFFFFF;

std::atomic<Texture2D::PixelFormat> s_defaultAlphaPixelFormat{Texture2D::PixelFormat::AUTO};

} // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    using PF = PixelFormat;
    using Info = PixelFormatInfo;
    static const PixelFormatInfoMap table = {
        {PF::BGRA8888, Info(kGL_BGRA, kGL_BGRA, GL_UNSIGNED_BYTE, 32, false, true)},
        {PF::RGBA8888, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true)},
        {PF::RGBA4444, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true)},
        {PF::RGB5A1, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true)},
        {PF::RGB565, Info(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false)},
        {PF::RGB888, Info(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false)},
        // A8 carries no alpha flag, as the table has always had it.
        {PF::A8, Info(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false)},
        {PF::I8, Info(GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false)},
        {PF::AI88, Info(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true)},
        {PF::PVRTC2, Info(kGL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, false)},
        {PF::PVRTC2A, Info(kGL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, true)},
        {PF::PVRTC4, Info(kGL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, false)},
        {PF::PVRTC4A, Info(kGL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, true)},
    };
    return table;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat.store(format);
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat.load();
}

} // namespace rook

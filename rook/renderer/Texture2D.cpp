#include "rook/renderer/Texture2D.h"

#include <atomic>

#include "rook/foundation/Log.h"
#include "rook/renderer/GLStateCache.h"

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

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    if (_alphaTexture) _alphaTexture->release();
    if (_name) GL::deleteTexture(_name);
}

GLuint Texture2D::getAlphaTextureName() const { return _alphaTexture ? _alphaTexture->getName() : 0; }

void Texture2D::setAlphaTexture(Texture2D* alphaTexture)
{
    if (alphaTexture == _alphaTexture) return;
    if (alphaTexture) alphaTexture->retain();
    if (_alphaTexture) _alphaTexture->release();
    _alphaTexture = alphaTexture;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize)
{
    const auto& table = getPixelFormatInfoMap();
    auto info = table.find(pixelFormat);
    if (info == table.end() || info->second.compressed) {
        log("Texture2D: pixel format %d cannot be uploaded", static_cast<int>(pixelFormat));
        return false;
    }
    if (!data || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const size_t needed = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) *
                          static_cast<size_t>(info->second.bpp) / 8;
    if (dataLen < 0 || static_cast<size_t>(dataLen) < needed) {
        log("Texture2D: %zd bytes of data for %d x %d pixels", dataLen, pixelsWide, pixelsHigh);
        return false;
    }

    // Rows are tightly packed: pick the largest alignment that the row length allows.
    const unsigned int bytesPerRow = static_cast<unsigned int>(pixelsWide) * static_cast<unsigned int>(info->second.bpp) / 8;
    if (bytesPerRow % 8 == 0)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    else if (bytesPerRow % 4 == 0)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    else if (bytesPerRow % 2 == 0)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    else
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    const GLint filter = _antialiasEnabled ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info->second.internalFormat), pixelsWide, pixelsHigh, 0,
                 info->second.format, info->second.type, data);
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        log("Texture2D: texture upload failed, GL error 0x%04X", err);
        GL::deleteTexture(_name);
        _name = 0;
        return false;
    }
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _contentSize = contentSize;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = false;
    return true;
}

void Texture2D::setAliasTexParameters()
{
    _antialiasEnabled = false;
    if (!_name) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters()
{
    _antialiasEnabled = true;
    if (!_name) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

} // namespace rook

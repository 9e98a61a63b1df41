// GL textures. This first part holds the pixel formats shared by images and textures, the
// table describing each format, and the process-wide default format for images with alpha.
#pragma once

#include <GLES2/gl2.h>

#include <sys/types.h>

#include <map>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"

namespace rook {

class Texture2D : public Ref {
public:
    // Pixel formats. The integer values are visible to scripts.
    enum class PixelFormat : int {
        NONE = -1,
        AUTO = 0,  // the image's own format
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
        DEFAULT = RGBA8888,
    };

    // How one pixel format is uploaded to GL and what it holds.
    struct PixelFormatInfo {
        PixelFormatInfo(GLenum anInternalFormat, GLenum aFormat, GLenum aType, int aBpp,
                        bool aCompressed, bool anAlpha)
            : internalFormat(anInternalFormat), format(aFormat), type(aType), bpp(aBpp),
              compressed(aCompressed), alpha(anAlpha) {}

        GLenum internalFormat;
        GLenum format;
        GLenum type;
        int bpp;
        bool compressed;
        bool alpha;
    };

    typedef std::map<PixelFormat, const PixelFormatInfo> PixelFormatInfoMap;

    // The constant table of the formats a texture can hold (13 rows; the ETC, S3TC and ATC
    // formats have none: images in those formats are handed over already decoded).
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // The format that new textures with alpha get when no format is asked for. AUTO until
    // the director sets it from its configuration.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D();
    ~Texture2D() override;

    // Uploads uncompressed pixels in one of the table's formats (rows tightly packed). False,
    // with nothing uploaded, for a format without a table entry, a compressed format, empty
    // data or a GL error.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);

    GLuint getName() const { return _name; }
    // The GL name of the texture holding this one's alpha channel, 0 when there is none.
    GLuint getAlphaTextureName() const;
    Texture2D* getAlphaTexture() const { return _alphaTexture; }
    void setAlphaTexture(Texture2D* alphaTexture);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _hasPremultipliedAlpha = premultiplied; }

    // Nearest-neighbour minification and magnification.
    void setAliasTexParameters();
    // Linear minification and magnification.
    void setAntiAliasTexParameters();

protected:
    GLuint _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    PixelFormat _pixelFormat = PixelFormat::DEFAULT;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _antialiasEnabled = true;
    Texture2D* _alphaTexture = nullptr;
};

} // namespace rook

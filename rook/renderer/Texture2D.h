// One GL texture with what the engine knows about it: pixel format, size, content size,
// premultiplied alpha, mipmaps, filtering, an optional texture carrying its alpha, nine-patch cap
// insets and a program for drawing it directly. Also the pixel-format table shared by images and
// textures, the process-wide default format for images with alpha, and the pixel conversions.
#pragma once

#include <GLES2/gl2.h>

#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"

namespace rook {

class GLProgram;
class Image;
class SpriteFrame;
struct FontDefinition;
struct MipmapInfo;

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

    struct TexParameters {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // ---- uploads (false on failure: no table row, unsupported compression, GL error) ----
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    bool initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh);
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    bool initWithString(const char* text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP, bool enableWrap = true, int overflow = 0);
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // The same with rows packed one after another (no padding at their ends), whatever unpack
    // alignment is in force; that alignment is left as it was.
    bool updateWithPackedRows(const void* data, int offsetX, int offsetY, int width, int height);
    bool updateSubImage(const void* data, int offsetX, int offsetY, int width, int height)
    {
        return updateWithData(data, offsetX, offsetY, width, height);
    }
    void releaseGLTexture();

    // Immediate drawing with the texture's program (outside the render queue).
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);

    // ---- parameters ----
    void setTexParameters(const TexParameters& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    // ---- queries ----
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    GLfloat getMaxS() const { return _maxS; }
    void setMaxS(GLfloat maxS) { _maxS = maxS; }
    GLfloat getMaxT() const { return _maxT; }
    void setMaxT(GLfloat maxT) { _maxT = maxT; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);
    const std::string& getPath() const { return _filePath; }

    static unsigned int getBitsPerPixelForFormat(PixelFormat format);
    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    const char* getStringForFormat() const;

    // ---- alpha kept in a second texture (ETC images) ----
    void setAlphaTexture(Texture2D* alphaTexture);
    Texture2D* getAlphaTexture() const { return _alphaTexture; }
    // The GL name of the texture holding this one's alpha channel, 0 when there is none.
    GLuint getAlphaTextureName() const { return _alphaTexture ? _alphaTexture->_name : 0; }

    // ---- nine-patch cap insets ----
    void setCapInsetsForFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool hasCapInsets() const { return _ninePatchInfo != nullptr; }
    Rect getCapInsetsForFrame(SpriteFrame* spriteFrame) const;
    void removeCapInsetsForFrame(SpriteFrame* spriteFrame);

    // ---- pixel conversions ----
    // Converts `data` (`dataLen` bytes in `inFormat`) to `outFormat` when a converter exists.
    // Returns the format the result is in; `outData` is then either `data` itself or a new
    // buffer (malloc) the caller frees.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat inFormat,
                                           PixelFormat outFormat, unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat outFormat,
                                               unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat outFormat,
                                             unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat outFormat,
                                         unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertAI88ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat outFormat,
                                           unsigned char** outData, ssize_t* outDataLen);

protected:
    struct NinePatchInfo {
        Rect capInsetSize;
        std::unordered_map<SpriteFrame*, Rect> capInsetMap;
    };

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    unsigned _nameGeneration = 0;   // GL context generation the name was made under
    GLfloat _maxS = 0.f;
    GLfloat _maxT = 0.f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
    NinePatchInfo* _ninePatchInfo = nullptr;
    std::string _filePath;
    Texture2D* _alphaTexture = nullptr;
};

} // namespace rook

/*
 * Uploads pixels, images and rendered text as GL textures, and draws them as simple quads. The
 * init variants all end in initWithMipmaps, which checks the input, replaces the GL texture and
 * resets the fields that describe it; image and text sources first pass through the pixel
 * conversions at the end. Those conversions may return the input buffer instead of a new one, so
 * callers compare pointers before freeing. Filter choices are remembered in _antialiasEnabled and
 * apply to later uploads too.
 */
#include "rook/renderer/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/Types.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

namespace {

// GL enumerants that GLES2 core headers do not define.
constexpr GLenum kGL_BGRA = 0x80E1;
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG = 0x8C00;
constexpr GLenum kGL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG = 0x8C01;
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG = 0x8C02;
constexpr GLenum kGL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG = 0x8C03;
// Fills the format and type columns of compressed entries, because glCompressedTexImage2D takes
// only an internal format.
constexpr GLenum kNoGLEnum = 0xFFFFFFFF;

// Used for images and text when no format is passed; AUTO keeps the source's own format. It is
// atomic so that a store on one thread and a load on another do not race.
std::atomic<Texture2D::PixelFormat> s_defaultAlphaPixelFormat{Texture2D::PixelFormat::AUTO};

} // namespace

// Maps a pixel format to its GL internal format, format and type, its bits (not bytes) per pixel,
// and its compressed and alpha flags. A format without an entry cannot be uploaded:
// initWithMipmaps refuses it.
const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    using PF = PixelFormat;
    using Info = PixelFormatInfo;
    // Never destroyed: the texture cache's loading thread reads it while the process ends.
    static const auto* table = new PixelFormatInfoMap{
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
    return *table;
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

// Drops the references taken by setAlphaTexture and setGLProgram, then deletes the GL texture if
// its context is still the current one.
Texture2D::~Texture2D()
{
    if (_alphaTexture) _alphaTexture->release();
    if (_shaderProgram) _shaderProgram->release();
    delete _ninePatchInfo;
    releaseGLTexture();
}

std::string Texture2D::getDescription() const
{
    char buf[160];
    std::snprintf(buf, sizeof(buf), "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  _name, static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
    return buf;
}

// Gives 0 for a format that the table does not hold, so check before dividing by the result.
unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format)
{
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    return it != table.end() ? static_cast<unsigned int>(it->second.bpp) : 0u;
}

// The names follow the order of the PixelFormat values, starting at value 2: value 5 gives
// kNames[3], "A8". Values outside 2 to 20 give null, so the array and both bounds must change
// together with the enum.
const char* Texture2D::getStringForFormat() const
{
    static const char* const kNames[] = {"RGBA8888", "RGB888", "RGB565", "A8", "I8", "AI88", "RGBA4444", "RGB5A1",
                                         "PVRTC4", "PVRTC4A", "PVRTC2", "PVRTC2A", "ETC", "S3TC_DXT1", "S3TC_DXT3",
                                         "S3TC_DXT5", "ATC_RGB", "ATC_EXPLICIT_ALPHA", "ATC_INTERPOLATED_ALPHA"};
    const int v = static_cast<int>(_pixelFormat);
    if (v < 2 || v > 20) return nullptr;
    return kNames[v - 2];
}

// Converts the stored pixel size to points: a texture 256 pixels wide at a content scale of 2
// reports 128.
Size Texture2D::getContentSize() const
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

// Retains the new program before releasing the old one, so that setting the same program again
// cannot destroy it in between. Null clears the program, after which the draw methods do nothing.
void Texture2D::setGLProgram(GLProgram* program)
{
    if (program) program->retain();
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = program;
}

// Null is ignored, so an alpha texture can be replaced here but not removed. Attaching one also
// marks this texture as premultiplied; a later initWithMipmaps clears that mark again.
void Texture2D::setAlphaTexture(Texture2D* alphaTexture)
{
    if (!alphaTexture) return;
    alphaTexture->retain();
    if (_alphaTexture) _alphaTexture->release();
    _alphaTexture = alphaTexture;
    _hasPremultipliedAlpha = true;
}

// ---------------------------------------------------------------------------------------------
// Uploads

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/)
{
    // Treats the data as a single mipmap level. The const is cast away only to fit the field's
    // type, as the upload just reads the bytes.
    MipmapInfo mipmap;
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = static_cast<int>(dataLen);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh)
{
    // All checks on the input come before releaseGLTexture, so a call refused here leaves the
    // existing texture usable. The size and format fields are written only once every level has
    // been uploaded.
    if (mipmapsNum <= 0 || !mipmaps) return false;
    const auto& table = getPixelFormatInfoMap();
    auto found = table.find(pixelFormat);
    if (found == table.end()) return false;
    const PixelFormatInfo& info = found->second;
    if (info.compressed && !Configuration::getInstance()->supportsPVRTC() &&
        !Configuration::getInstance()->supportsATITC()) {
        return false;
    }
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // The level data must hold the pixels the upload reads.
    if (!info.compressed) {
        int w = pixelsWide, h = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            // The product is taken in size_t so that large sizes do not overflow int. A 100 x 50
            // RGB565 texture needs 100 * 50 * 16 / 8 = 10000 bytes for level 0 and 50 * 25 * 2 =
            // 2500 for level 1. A null address is refused as well.
            const size_t needed = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(info.bpp) / 8;
            if (!mipmaps[i].address || mipmaps[i].len < 0 || static_cast<size_t>(mipmaps[i].len) < needed) return false;
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
    }

    if (mipmapsNum == 1 && !info.compressed) {
        // GL expects each row to start at a multiple of the unpack alignment, so the largest
        // alignment that divides the row length is chosen and no padding is assumed. A row of 100
        // RGB888 pixels has 300 bytes: not divisible by 8 but by 4, so 4 is used. A row of 3 such
        // pixels has 9 bytes and needs 1.
        const unsigned int bytesPerRow = static_cast<unsigned int>(pixelsWide) * static_cast<unsigned int>(info.bpp) / 8;
        if (bytesPerRow % 8 == 0)
            glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        else if (bytesPerRow % 4 == 0)
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        else if (bytesPerRow % 2 == 0)
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        else
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    } else {
        // Row lengths differ from level to level, and 1 suits them all.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    releaseGLTexture();
    glGenTextures(1, &_name);
    // Remembers which GL context the name belongs to. After a context change the same number may
    // denote another texture, and releaseGLTexture must not delete that one.
    _nameGeneration = GL::contextGeneration();
    GL::bindTexture2D(_name);

    // A mipmap filter is used only when there are several levels; with just level 0 present, GL
    // treats such a texture as incomplete and samples it as black.
    if (mipmapsNum == 1)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        _antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // GLES 2 requires clamping to the edge for textures whose sides are not powers of two; with
    // repeat they would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Reading the error also clears it, so an error raised before this point is logged here and
    // not mistaken for a failed upload in the loop below.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) log("OpenGL error 0x%04X in %s %s %d\n", err, __FILE__, "initWithMipmaps", __LINE__);

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        unsigned char* data = mipmaps[i].address;
        GLsizei dataLen = mipmaps[i].len;
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, dataLen, data);
        else
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                         info.type, data);
        err = glGetError();
        if (err != GL_NO_ERROR) {
            log("Texture2D: texture upload failed, GL error 0x%04X", err);
            return false;
        }
        // Each level halves the one before but never drops below 1: 8 x 2 is followed by 4 x 1, 2
        // x 1 and 1 x 1. The size check above steps the same way, and the two must stay in line.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    // The whole texture is in use, so the texture coordinates run up to 1 on both axes.
    _maxS = 1;
    _maxT = 1;
    // Raw data is taken as not premultiplied. Callers that know better, such as initWithImage and
    // initWithString, set the flag after this method returns; setting it earlier would be lost
    // here.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    // Gives the texture a program so that drawAtPoint and drawInRect work straight after the
    // upload.
    if (GLProgramCache* cache = GLProgramCache::getInstance())
        setGLProgram(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, getDefaultAlphaPixelFormat()); }

// Picks one of three ways: several mipmaps are uploaded as they are, a single compressed level
// likewise, and only a single uncompressed level is converted to the requested format. For the
// first two the format argument has no effect.
bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image) return false;
    _filePath = image->getFilePath();
    const int imageWidth = image->getWidth();
    const int imageHeight = image->getHeight();
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    // A maximum of 0 or less is taken as unknown, and the size is then not checked here.
    if (maxTextureSize > 0 && (imageWidth > maxTextureSize || imageHeight > maxTextureSize)) return false;

    bool uploaded;
    const PixelFormat imageFormat = image->getRenderFormat();
    if (image->getNumberOfMipmaps() > 1) {
        uploaded = initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, imageWidth, imageHeight);
    } else if (image->isCompressed()) {
        uploaded = initWithData(image->getData(), image->getDataLen(), imageFormat, imageWidth, imageHeight,
                                Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight)));
    } else {
        const PixelFormat target = (format == PixelFormat::AUTO || format == PixelFormat::NONE) ? imageFormat : format;
        unsigned char* outData = nullptr;
        ssize_t outLen = 0;
        // The result can differ from the target: a conversion that is not supported returns the
        // input with its own format. The upload must therefore use the returned format, or GL
        // would misread the bytes.
        const PixelFormat result =
            convertDataToFormat(image->getData(), image->getDataLen(), imageFormat, target, &outData, &outLen);
        uploaded = initWithData(outData, outLen, result, imageWidth, imageHeight,
                                Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight)));
        // Without a conversion outData is the image's own buffer, which must not be freed here.
        // Only a buffer allocated by the conversion is released, and only after the upload has
        // read it.
        if (outData && outData != image->getData()) std::free(outData);
    }
    if (!uploaded) return false;  // a failed upload is reported, not hidden behind success
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment, bool enableWrap, int overflow)
{
    // Describes plain white text without shadow or stroke and passes it on to the other overload.
    // The font size loses its fraction: 18.7 becomes 18.
    FontDefinition def;
    def._fontName = fontName;
    def._fontSize = truncateToInt(fontSize);
    def._dimensions = dimensions;
    def._alignment = hAlignment;
    def._vertAlignment = vAlignment;
    def._fontFillColor = Color3B(255, 255, 255);
    def._shadow._shadowEnabled = false;
    def._stroke._strokeEnabled = false;
    def._enableWrap = enableWrap;
    def._overflow = overflow;
    return initWithString(text, def);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    // Null or empty text gives false and leaves the current texture untouched.
    if (!text || !*text) return false;

    // The vertical choice goes into the high hex digit and the horizontal one into the low digit.
    // Vertical 1 with horizontal 1 gives 0x30 | 3 = 0x33; vertical 2 with horizontal 0 gives 0x21.
    // An unknown vertical value is refused, whereas any other horizontal value counts as 2.
    int align;
    switch (static_cast<int>(textDefinition._vertAlignment)) {
    case 0: align = 0x10; break;
    case 1: align = 0x30; break;
    case 2: align = 0x20; break;
    default: return false;
    }
    switch (static_cast<int>(textDefinition._alignment)) {
    case 0: align |= 1; break;
    case 1: align |= 3; break;
    default: align |= 2; break;
    }

    const float scale = Director::getInstance()->getContentScaleFactor();
    // Works on a copy, so the caller's definition keeps its point sizes. Text is rendered in
    // pixels: at a scale of 1.5 a font size of 15 becomes 22.5 and is cut to 22. getContentSize
    // divides by the same scale to get back to points. The shadow is switched off whatever the
    // caller asked for.
    FontDefinition def = textDefinition;
    def._fontSize = truncateToInt(static_cast<float>(def._fontSize) * scale);
    def._lineSpacing *= scale;
    def._dimensions.width *= scale;
    def._dimensions.height *= scale;
    def._stroke._strokeSize *= scale;
    def._shadow._shadowEnabled = false;

    int width = 0, height = 0;
    bool premultiplied = false;
    Data pixels = Device::getBitmapForText(text, def, static_cast<Device::TextAlign>(align), width, height, premultiplied);
    if (pixels.isNull()) return false;

    PixelFormat format = getDefaultAlphaPixelFormat();
    unsigned char* outData = pixels.getBytes();
    ssize_t outLen = pixels.getSize();
    // The bitmap is handled as RGBA8888 and converted only if the default format asks for
    // something else. The returned format replaces the requested one, since a failed or
    // unsupported conversion falls back to RGBA8888.
    if (format != PixelFormat::AUTO && format != PixelFormat::RGBA8888)
        format = convertRGBA8888ToFormat(pixels.getBytes(), pixels.getSize(), format, &outData, &outLen);
    else
        format = PixelFormat::RGBA8888;

    MipmapInfo level;
    level.address = outData;
    level.len = static_cast<int>(outLen);
    const bool ok = initWithMipmaps(&level, 1, format, width, height);
    // Frees only a converted buffer; otherwise outData still points at the bytes held by pixels.
    if (outData != pixels.getBytes()) std::free(outData);
    // Has to follow initWithMipmaps, which resets the flag to false.
    _hasPremultipliedAlpha = premultiplied;
    return ok;
}

// Overwrites a rectangle of level 0 and leaves any other level as it was. The data must be in the
// texture's own pixel format, the rectangle must lie within the texture, and the rows must be laid
// out for the unpack alignment in force. Returns false when no texture has been created or the
// format is not in the table.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (_name == 0) return false;
    auto it = getPixelFormatInfoMap().find(_pixelFormat);
    if (it == getPixelFormatInfoMap().end()) return false;
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, it->second.format, it->second.type, data);
    return true;
}

// For rows that follow one another without padding. A one-byte format 3 pixels wide has 3-byte
// rows, but with an alignment of 4 GL would look for the second row at byte 4 instead of 3. The
// alignment is set to 1 for the update and then put back, so other uploads are not affected.
bool Texture2D::updateWithPackedRows(const void* data, int offsetX, int offsetY, int width, int height)
{
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (alignment != 1)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool done = updateWithData(data, offsetX, offsetY, width, height);
    if (alignment != 1)
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return done;
}

// Zeroing the name marks the texture as absent, so a second call does nothing and the update
// methods return false until the next upload.
void Texture2D::releaseGLTexture()
{
    // A name of an earlier GL context went with that context.
    if (_name && _nameGeneration == GL::contextGeneration()) GL::deleteTexture(_name);
    _name = 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing and parameters

namespace {

// Draws two triangles as a strip, so the corners must come in the order (left, low y), (right, low
// y), (left, high y), (right, high y). Buffer 0 is bound because both pointers refer to client
// arrays, which must stay alive until glDrawArrays returns. Nothing is drawn without a program.
void drawQuad(Texture2D* texture, const GLfloat vertices[8], const GLfloat coordinates[8])
{
    GLProgram* program = texture->getGLProgram();
    if (!program) return;
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    program->use();
    program->setUniformsForBuiltins();
    GL::bindTexture2D(texture->getName());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

void Texture2D::drawAtPoint(const Vec2& point)
{
    // The low-y corners get _maxT and the high-y corners 0, so the first row of the data ends up
    // at the high-y edge. The quad has the texture's size in pixels, with the given point as its
    // corner of lowest x and y.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};
    const GLfloat width = static_cast<GLfloat>(_pixelsWide) * _maxS;
    const GLfloat height = static_cast<GLfloat>(_pixelsHigh) * _maxT;
    const GLfloat vertices[] = {point.x,         point.y,          width + point.x, point.y,
                                point.x,         height + point.y, width + point.x, height + point.y};
    drawQuad(this, vertices, coordinates);
}

void Texture2D::drawInRect(const Rect& rect)
{
    // Same corner order and vertical flip as in drawAtPoint, but the texture is stretched to fill
    // the rectangle.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};
    const GLfloat vertices[] = {rect.origin.x,
                                rect.origin.y,
                                rect.origin.x + rect.size.width,
                                rect.origin.y,
                                rect.origin.x,
                                rect.origin.y + rect.size.height,
                                rect.origin.x + rect.size.width,
                                rect.origin.y + rect.size.height};
    drawQuad(this, vertices, coordinates);
}

// Sets the parameters on the GL texture directly and does not touch _antialiasEnabled. A mipmap
// minification filter needs the levels to exist first, by upload or by generateMipmap.
void Texture2D::setTexParameters(const TexParameters& texParams)
{
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

// The flag is stored even when there is no GL texture yet, and initWithMipmaps then takes its
// filters from it. So the call works before or after an upload, and a repeated call costs no GL
// work.
void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    if (_name == 0) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    if (_name == 0) return;
    GL::bindTexture2D(_name);
    // The mipmap variant is chosen only if levels exist, for the same reason as during the upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Builds the smaller levels from level 0, so the texture must be uploaded first; core GLES 2 also
// requires both sides to be powers of two. The minification filter stays as it was, so the new
// levels are sampled only after a mipmap filter has been set.
void Texture2D::generateMipmap()
{
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
}

// ---------------------------------------------------------------------------------------------
// Cap insets

void Texture2D::setCapInsetsForFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // The record is created on first use. A null frame sets the insets of the texture as a whole,
    // while any other frame gets its own entry, replacing an earlier one.
    if (!_ninePatchInfo) _ninePatchInfo = new NinePatchInfo();
    if (!spriteFrame)
        _ninePatchInfo->capInsetSize = capInsets;
    else
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
}

// Looks for the frame's own entry first, then falls back to the insets of the whole texture. An
// empty Rect is returned if no insets were ever set.
Rect Texture2D::getCapInsetsForFrame(SpriteFrame* spriteFrame) const
{
    if (!_ninePatchInfo) return Rect();
    if (spriteFrame) {
        auto it = _ninePatchInfo->capInsetMap.find(spriteFrame);
        if (it != _ninePatchInfo->capInsetMap.end()) return it->second;
    }
    return _ninePatchInfo->capInsetSize;
}

// Removes only the frame's own entry; later lookups for it return the insets of the whole texture.
void Texture2D::removeCapInsetsForFrame(SpriteFrame* spriteFrame)
{
    if (_ninePatchInfo) _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

// ---------------------------------------------------------------------------------------------
// Pixel conversions

namespace {

// Weighted sum in integers: the weights add up to 1000, so white stays 255, and the added 500
// rounds to nearest. Pure red gives (299 * 255 + 500) / 1000 = 76.
inline unsigned int luminance(unsigned int r, unsigned int g, unsigned int b)
{
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// Keeps the top 5, 6 and 5 bits of the channels, with red highest. (255, 128, 0) becomes 31 << 11
// | 32 << 5 | 0 = 0xFC00.
inline uint16_t rgb565(unsigned int r, unsigned int g, unsigned int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Keeps the top 4 bits of each channel: (255, 128, 0, 255) becomes 0xF80F.
inline uint16_t rgba4444(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    return static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
}
// Alpha shrinks to a single bit, set from 128 upwards: (255, 128, 0, 128) becomes 0xFC01, and with
// alpha 127 it would be 0xFC00.
inline uint16_t rgb5a1(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
}

// Converts every whole source pixel of `inBpp` bytes into `outBpp` bytes with `convert`, which
// reads four channel values (R, G, B, A) made by `read`.
template <typename Read>
Texture2D::PixelFormat convertPixels(const unsigned char* data, ssize_t dataLen, int inBpp, Texture2D::PixelFormat out,
                                     unsigned char** outData, ssize_t* outDataLen, Read read)
{
    using PF = Texture2D::PixelFormat;
    // Counted in bytes here, unlike the bits in the format table. A target that is not listed
    // returns NONE before the output arguments are touched, and the callers then hand back the
    // input.
    int outBpp;
    switch (out) {
    case PF::RGBA8888: outBpp = 4; break;
    case PF::RGB888: outBpp = 3; break;
    case PF::RGB565:
    case PF::AI88:
    case PF::RGBA4444:
    case PF::RGB5A1: outBpp = 2; break;
    case PF::A8:
    case PF::I8: outBpp = 1; break;
    default: return PF::NONE;
    }
    // An incomplete pixel at the end is dropped: 10 bytes of RGB888 make 3 pixels.
    const ssize_t pixels = dataLen / inBpp;
    // Asks for at least one byte, because malloc(0) may return null and would look like a failure.
    // The caller owns the buffer and must release it with std::free.
    auto* dst = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(pixels * outBpp > 0 ? pixels * outBpp : 1)));
    if (!dst) return PF::NONE;
    for (ssize_t i = 0; i < pixels; ++i) {
        unsigned int r, g, b, a, l;
        // The reader must fill all five values, with l as the luminance, because the target format
        // decides which of them are used.
        read(data + i * inBpp, r, g, b, a, l);
        unsigned char* o = dst + i * outBpp;
        switch (out) {
        case PF::RGBA8888: o[0] = static_cast<unsigned char>(r); o[1] = static_cast<unsigned char>(g);
            o[2] = static_cast<unsigned char>(b); o[3] = static_cast<unsigned char>(a); break;
        case PF::RGB888: o[0] = static_cast<unsigned char>(r); o[1] = static_cast<unsigned char>(g);
            o[2] = static_cast<unsigned char>(b); break;
        // The packed value is copied in the machine's byte order, which is how GL reads its 16-bit
        // pixel types. The same holds for the next two formats.
        case PF::RGB565: { uint16_t v = rgb565(r, g, b); std::memcpy(o, &v, 2); break; }
        case PF::RGBA4444: { uint16_t v = rgba4444(r, g, b, a); std::memcpy(o, &v, 2); break; }
        case PF::RGB5A1: { uint16_t v = rgb5a1(r, g, b, a); std::memcpy(o, &v, 2); break; }
        case PF::AI88: o[0] = static_cast<unsigned char>(l); o[1] = static_cast<unsigned char>(a); break;
        case PF::A8: o[0] = static_cast<unsigned char>(a); break;
        case PF::I8: o[0] = static_cast<unsigned char>(l); break;
        default: break;
        }
    }
    *outData = dst;
    *outDataLen = pixels * outBpp;
    return out;
}

// Hands back the input buffer itself, not a copy. A caller must compare the pointers before
// freeing the output, and the input must outlive its use.
Texture2D::PixelFormat unchanged(const unsigned char* data, ssize_t dataLen, Texture2D::PixelFormat in,
                                 unsigned char** outData, ssize_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    return in;
}

} // namespace

Texture2D::PixelFormat Texture2D::convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen,
                                                          PixelFormat outFormat, unsigned char** outData,
                                                          ssize_t* outDataLen)
{
    // BGRA8888 as a target is not converted: the bytes keep their order and the returned format
    // says RGBA8888.
    if (outFormat == PixelFormat::RGBA8888 || outFormat == PixelFormat::BGRA8888 || outFormat == PixelFormat::AUTO)
        return unchanged(data, dataLen, PixelFormat::RGBA8888, outData, outDataLen);
    PixelFormat r = convertPixels(data, dataLen, 4, outFormat, outData, outDataLen,
                                  [](const unsigned char* p, unsigned& R, unsigned& G, unsigned& B, unsigned& A,
                                     unsigned& L) {
                                      R = p[0]; G = p[1]; B = p[2]; A = p[3]; L = luminance(R, G, B);
                                  });
    // NONE means an unsupported target, such as a PVRTC format, or failed memory allocation. Both
    // fall back to the input, so the output arguments are set in every case.
    return r == PixelFormat::NONE ? unchanged(data, dataLen, PixelFormat::RGBA8888, outData, outDataLen) : r;
}

Texture2D::PixelFormat Texture2D::convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen,
                                                        PixelFormat outFormat, unsigned char** outData,
                                                        ssize_t* outDataLen)
{
    if (outFormat == PixelFormat::RGB888 || outFormat == PixelFormat::AUTO)
        return unchanged(data, dataLen, PixelFormat::RGB888, outData, outDataLen);
    // RGB888 to A8 gives the luminance.
    const bool alphaIsLuminance = outFormat == PixelFormat::A8;
    PixelFormat r = convertPixels(data, dataLen, 3, outFormat, outData, outDataLen,
                                  [alphaIsLuminance](const unsigned char* p, unsigned& R, unsigned& G, unsigned& B,
                                                     unsigned& A, unsigned& L) {
                                      R = p[0]; G = p[1]; B = p[2]; L = luminance(R, G, B);
                                      // RGB888 has no alpha, so the pixels become opaque, except
                                      // that an A8 target stores the luminance in the alpha
                                      // channel.
                                      A = alphaIsLuminance ? L : 255;
                                  });
    return r == PixelFormat::NONE ? unchanged(data, dataLen, PixelFormat::RGB888, outData, outDataLen) : r;
}

Texture2D::PixelFormat Texture2D::convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat outFormat,
                                                    unsigned char** outData, ssize_t* outDataLen)
{
    // I8 to A8 is not converted.
    if (outFormat == PixelFormat::I8 || outFormat == PixelFormat::A8 || outFormat == PixelFormat::AUTO)
        return unchanged(data, dataLen, PixelFormat::I8, outData, outDataLen);
    PixelFormat r = convertPixels(data, dataLen, 1, outFormat, outData, outDataLen,
                                  [](const unsigned char* p, unsigned& R, unsigned& G, unsigned& B, unsigned& A,
                                     unsigned& L) {
                                      // The single value serves as all three colours and as the
                                      // luminance, so a byte of 100 becomes (100, 100, 100, 255)
                                      // in RGBA8888 and the pair (100, 255) in AI88.
                                      R = G = B = L = p[0]; A = 255;
                                  });
    return r == PixelFormat::NONE ? unchanged(data, dataLen, PixelFormat::I8, outData, outDataLen) : r;
}

Texture2D::PixelFormat Texture2D::convertAI88ToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat outFormat, unsigned char** outData,
                                                      ssize_t* outDataLen)
{
    if (outFormat == PixelFormat::AI88 || outFormat == PixelFormat::AUTO)
        return unchanged(data, dataLen, PixelFormat::AI88, outData, outDataLen);
    PixelFormat r = convertPixels(data, dataLen, 2, outFormat, outData, outDataLen,
                                  [](const unsigned char* p, unsigned& R, unsigned& G, unsigned& B, unsigned& A,
                                     unsigned& L) {
                                      // The first byte is the grey value and the second the alpha.
                                      // An I8 target thus keeps the first byte and an A8 target
                                      // the second, without computing a luminance.
                                      R = G = B = L = p[0]; A = p[1];
                                  });
    return r == PixelFormat::NONE ? unchanged(data, dataLen, PixelFormat::AI88, outData, outDataLen) : r;
}

// Chooses the converter by source format. Sources other than these four, such as RGB565 or A8,
// come back unconverted with their own format, so the caller must go by the returned format and
// not by the one it asked for.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat inFormat, PixelFormat outFormat,
                                                      unsigned char** outData, ssize_t* outDataLen)
{
    if (outFormat == PixelFormat::AUTO || outFormat == inFormat)
        return unchanged(data, dataLen, inFormat, outData, outDataLen);
    switch (inFormat) {
    case PixelFormat::RGBA8888: return convertRGBA8888ToFormat(data, dataLen, outFormat, outData, outDataLen);
    case PixelFormat::RGB888: return convertRGB888ToFormat(data, dataLen, outFormat, outData, outDataLen);
    case PixelFormat::I8: return convertI8ToFormat(data, dataLen, outFormat, outData, outDataLen);
    case PixelFormat::AI88: return convertAI88ToFormat(data, dataLen, outFormat, outData, outDataLen);
    default: return unchanged(data, dataLen, inFormat, outData, outDataLen);
    }
}

} // namespace rook

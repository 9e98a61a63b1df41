// Image decoding. Sections: settings and tables; file and memory entry points; container
// detection; PNG; JPEG; TIFF; WebP; PVR v2/v3; ETC1 (PKM); S3TC (DDS); ATC (KTX); TGA;
// premultiplication, raw data and queries. Saving is in ImageSave.cpp.
#include "rook/platform-ios/Image.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "rook/foundation/ByteOrder.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ZipUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/TextureCodecs.h"
#include "rook/platform-ios/TgaImage.h"

namespace rook {

using PixelFormat = Texture2D::PixelFormat;

// =======================================================================================
// Settings and tables

namespace {

std::atomic<bool> s_pngPremultipliedAlphaEnabled{true};
// Read by the version 2 PVR path only; version 3 files carry a premultiplied flag of their own.
std::atomic<bool> s_pvrHaveAlphaPremultiplied{false};
std::atomic<int64_t> s_decodeLimit{Image::MAX_DECODED_BYTES};

// Guards s_support, a struct of several flags. Readers get a copy through deviceSupport, so a
// decoder that fetches it once works with the same answers for the whole image even if another
// thread changes the support meanwhile.
std::mutex s_supportLock;
Image::DeviceTextureSupport s_support;

Image::DeviceTextureSupport deviceSupport()
{
    std::lock_guard<std::mutex> guard(s_supportLock);
    return s_support;
}

// The format tables are never destroyed: the texture cache's loading thread decodes images while
// the process ends.
const std::map<uint32_t, PixelFormat>& pvr2Formats()
{
    // Keyed by the low byte of the header's pixel type; a type not listed makes the version 2
    // decoder fail. Initialisation of a function-level static is thread-safe, so any thread may
    // make the first call.
    static const auto* table = new std::map<uint32_t, PixelFormat>{
        {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},  {0x12, PixelFormat::RGBA8888},
        {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},  {0x16, PixelFormat::I8},
        {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A}, {0x19, PixelFormat::PVRTC4A},
        {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
    };
    return *table;
}

constexpr uint64_t kPvr3BGRA8888 = 0x0808080861726762ULL;
constexpr uint64_t kPvr3PVRTC2RGB = 0, kPvr3PVRTC2RGBA = 1, kPvr3PVRTC4RGB = 2, kPvr3PVRTC4RGBA = 3;
constexpr uint64_t kPvr3ETC1 = 6;

// The whole 64-bit format field is the key and must match exactly. Unlike the version 2 table,
// this one tells PVRTC with alpha from PVRTC without, and it includes ETC1.
const std::map<uint64_t, PixelFormat>& pvr3Formats()
{
    static const auto* table = new std::map<uint64_t, PixelFormat>{
        {kPvr3BGRA8888, PixelFormat::BGRA8888},
        {0x0808080861626772ULL, PixelFormat::RGBA8888},
        {0x0404040461626772ULL, PixelFormat::RGBA4444},
        {0x0105050561626772ULL, PixelFormat::RGB5A1},
        {0x0005060500626772ULL, PixelFormat::RGB565},
        {0x0008080800626772ULL, PixelFormat::RGB888},
        {0x0000000800000061ULL, PixelFormat::A8},
        {0x000000080000006CULL, PixelFormat::I8},
        {0x000008080000616CULL, PixelFormat::AI88},
        {kPvr3PVRTC2RGB, PixelFormat::PVRTC2},
        {kPvr3PVRTC2RGBA, PixelFormat::PVRTC2A},
        {kPvr3PVRTC4RGB, PixelFormat::PVRTC4},
        {kPvr3PVRTC4RGBA, PixelFormat::PVRTC4A},
        {kPvr3ETC1, PixelFormat::ETC},
    };
    return *table;
}

// A power of two has a single bit set, and subtracting 1 clears it while setting all lower ones:
// 64 & 63 is 0, but 96 & 95 is 64. Zero would pass that test too, so it is excluded by name.
bool isPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// The format a texture of this kind gets on this device: compressed formats the GPU cannot
// sample are decoded in software into a plain one.
PixelFormat devicePixelFormat(PixelFormat format, const Image::DeviceTextureSupport& support)
{
    switch (format) {
    case PixelFormat::PVRTC4:
    case PixelFormat::PVRTC4A:
    case PixelFormat::PVRTC2:
    case PixelFormat::PVRTC2A:
        // RGBA8888 also for the kinds without alpha: walkPvrLevels reserves four bytes a pixel for
        // decoded PVRTC and three for ETC1, and the formats returned here have to agree with that.
        return support.pvrtc ? format : PixelFormat::RGBA8888;
    case PixelFormat::ETC:
        return support.etc1 ? format : PixelFormat::RGB888;
    default:
        return format;
    }
}

// Null for a format without an entry. The PVR decoders treat that as a failed load; the queries at
// the end answer 0 or false.
const Texture2D::PixelFormatInfo* formatInfo(PixelFormat format)
{
    const auto& map = Texture2D::getPixelFormatInfoMap();
    auto it = map.find(format);
    return it == map.end() ? nullptr : &it->second;
}

// Takes 64 bits so that callers can multiply width, height and pixel size before any narrowing. A
// size of 0 is refused as well, which is how several decoders reject an image with a missing
// dimension. A size equal to the limit still passes.
bool fitsDecodeLimit(uint64_t bytes)
{
    return bytes > 0 && bytes <= uint64_t(s_decodeLimit.load());
}

} // namespace

void Image::setDeviceTextureSupport(const DeviceTextureSupport& support)
{
    std::lock_guard<std::mutex> guard(s_supportLock);
    s_support = support;
}

Image::DeviceTextureSupport Image::getDeviceTextureSupport()
{
    return deviceSupport();
}

void Image::setPNGPremultipliedAlphaEnabled(bool enabled)
{
    s_pngPremultipliedAlphaEnabled = enabled;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_pvrHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

void Image::setDecodeLimit(int64_t bytes)
{
    s_decodeLimit = bytes;
}

int64_t Image::getDecodeLimit()
{
    return s_decodeLimit;
}

// =======================================================================================
// Construction, file and memory entry points

Image::Image() = default;

Image::~Image()
{
    releasePixels();
}

// The deallocator depends on who allocated. PVR levels decoded in software are separate new[]
// buffers and _data merely repeats the first, so freeing both would free it twice. Otherwise _data
// is one block for free(), and any mipmap addresses point into it. Afterwards the image is empty,
// so a second call does no harm.
void Image::releasePixels()
{
    if (_unpack) {
        for (int i = 0; i < _numberOfMipmaps; ++i)
            delete[] _mipmaps[i].address;
    } else {
        free(_data);
    }
    _data = nullptr;
    _dataLen = 0;
    _unpack = false;
    for (MipmapInfo& level : _mipmaps)
        level = MipmapInfo();
    _numberOfMipmaps = 0;
}

bool Image::initWithImageFile(const std::string& path)
{
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    return initWithImageFileInternal(_filePath);
}

bool Image::initWithImageFileThreadSafe(const std::string& fullpath)
{
    _filePath = fullpath;
    return initWithImageFileInternal(fullpath);
}

bool Image::initWithImageFile_ex(const std::string& path)
{
    return initWithImageFileInternal(path);
}

bool Image::initWithImageFileInternal(const std::string& fullPath)
{
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    // With at least five bytes, the four-byte scrambling header tested below lies inside the data
    // and leaves one byte or more of payload.
    if (data.isNull() || data.getSize() < 5)
        return false;
    unsigned char* bytes = data.getBytes();
    const ssize_t length = ssize_t(data.getSize());
    if (bytes[0] == 'e' && bytes[1] == 'C' && bytes[2] == '!') {
        // Scrambling layer: a 4-byte header whose last byte is the key, undone in place.
        const unsigned char key = bytes[3];
        // XOR with the same byte undoes itself: with key 0x5A, a stored 0xD3 becomes 0x89. The
        // header is not changed, and the call below skips it.
        for (ssize_t i = 4; i < length; ++i)
            bytes[i] ^= key;
        return initWithImageData(bytes + 4, length - 4);
    }
    return initWithImageData(bytes, length);
}

// The file variants all end here. A null or empty buffer is refused before anything changes. Then
// the old pixels go, one layer of compression is removed, the container is recognised and its
// decoder fills the members. A failure from then on leaves no pixels, but size, format and type
// may hold values from the attempt, so callers must go by the result.
bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    if (data == nullptr || dataLen <= 0)
        return false;
    releasePixels();

    unsigned char* unpacked = nullptr;
    const unsigned char* bytes = data;
    ssize_t length = dataLen;
    if (ZipUtils::isRKZBuffer(data, dataLen)) {
        // A scrambled RKZ buffer is descrambled in place: work on a copy, the caller's bytes
        // stay as they are.
        unsigned char* copy = static_cast<unsigned char*>(malloc(size_t(dataLen)));
        if (copy == nullptr)
            return false;
        memcpy(copy, data, size_t(dataLen));
        int n = ZipUtils::inflateRKZBuffer(copy, dataLen, &unpacked);
        free(copy);
        if (n < 0 || unpacked == nullptr)
            return false;
        bytes = unpacked;
        length = n;
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        ssize_t n = ZipUtils::inflateMemory(data, dataLen, &unpacked);
        if (n <= 0 || unpacked == nullptr) {
            free(unpacked);
            return false;
        }
        bytes = unpacked;
        length = n;
    }

    bool ok = false;
    _fileType = detectFormat(bytes, length);
    switch (_fileType) {
    case Format::PNG: ok = initWithPngData(bytes, length); break;
    case Format::JPG: ok = initWithJpgData(bytes, length); break;
    case Format::TIFF: ok = initWithTiffData(bytes, length); break;
    case Format::WEBP: ok = initWithWebpData(bytes, length); break;
    case Format::PVR: ok = initWithPVRData(bytes, length); break;
    case Format::ETC: ok = initWithETCData(bytes, length); break;
    case Format::S3TC: ok = initWithS3TCData(bytes, length); break;
    case Format::ATITC: ok = initWithATITCData(bytes, length); break;
    // TGA is not among the signatures that detectFormat tests, so it is tried when nothing else
    // matched, and the loader's status decides.
    default: {
        TgaImage* tga = tgaLoadBuffer(bytes, length);
        if (tga != nullptr && tga->status == TGA_OK)
            ok = initWithTGAData(tga);
        else if (tga != nullptr && (tga->status == TGA_ERROR_INDEXED_COLOR || tga->type == 9))
            RKLOGERROR("Image: colour-mapped (palette) TGA images are not supported; not decoded");
        tgaDestroy(tga);
        break;
    }
    }
    // The inflated buffer may go only now, because bytes pointed into it while the decoder ran.
    // For input that was not compressed, unpacked is null and this call does nothing.
    free(unpacked);
    // Frees whatever a decoder had stored before it failed, which is why several of them simply
    // return false with _data still set.
    if (!ok)
        releasePixels();
    return ok;
}

// =======================================================================================
// Container detection

bool Image::isPng(const unsigned char* data, ssize_t dataLen)
{
    static const unsigned char signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return dataLen >= 9 && memcmp(data, signature, sizeof(signature)) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8;
}

bool Image::isTiff(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= 5 && (memcmp(data, "II\x2A\x00", 4) == 0 || memcmp(data, "MM\x00\x2A", 4) == 0);
}

bool Image::isWebp(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= 13 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0;
}

bool Image::isPvr(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < 52)
        return false;
    return memcmp(data + 44, "PVR!", 4) == 0 || memcmp(data, "PVR\x03", 4) == 0;
}

bool Image::isEtc(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= ssize_t(ETC_PKM_HEADER_SIZE) && etc1_pkm_is_valid(data);
}

bool Image::isS3TC(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= 3 && memcmp(data, "DDS", 3) == 0;
}

// Every KTX file matches here; whether it holds an ATC texture is decided later, from the internal
// format in initWithATITCData.
bool Image::isATITC(const unsigned char* data, ssize_t dataLen)
{
    return dataLen >= 4 && memcmp(data + 1, "KTX", 3) == 0;
}

// The first match wins, and each test checks its own minimum length before reading, so any length
// may be passed, 0 included. UNKNOWN is not yet an error: initWithImageData then tries TGA.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen)
{
    if (isPng(data, dataLen))
        return Format::PNG;
    if (isJpg(data, dataLen))
        return Format::JPG;
    if (isTiff(data, dataLen))
        return Format::TIFF;
    if (isWebp(data, dataLen))
        return Format::WEBP;
    if (isPvr(data, dataLen))
        return Format::PVR;
    if (isEtc(data, dataLen))
        return Format::ETC;
    if (isS3TC(data, dataLen))
        return Format::S3TC;
    if (isATITC(data, dataLen))
        return Format::ATITC;
    return Format::UNKNOWN;
}

// =======================================================================================
// PNG (libpng)

namespace {

// Read cursor over bytes it does not own. The offset never passes the size, since pngRead moves it
// only after its length check.
struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Written as a subtraction because offset + length could overflow. With size 100 and offset
    // 90, a request for 10 bytes is served, while one for 11 becomes an error and so a failed
    // decode.
    if (length > source->size - source->offset)
        png_error(png, "pngReaderCallback failed");
    memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that its error handler does not return. This one jumps to the setjmp in
// initWithPngData, where everything allocated so far is freed.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

} // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size_t(dataLen), 0};
    // Both pointers are assigned after setjmp. Without volatile their values would be
    // indeterminate after a longjmp, and the cleanup could not rely on them.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;

    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);

    _width = int(png_get_image_width(png, info));
    _height = int(png_get_image_height(png, info));
    const png_byte bitDepth = png_get_bit_depth(png, info);
    const png_byte colorType = png_get_color_type(png, info);

    // These requests bring the PNG variants to 8 bits a channel: palette to RGB, grey of 1, 2 or 4
    // bits spread over 0 to 255, a tRNS chunk to a real alpha channel, 16 bits cut to 8. A palette
    // image with transparency thus arrives as RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    // Applies the requests to info. Only after this call do the colour type and row size read
    // below describe the converted output and not the file.
    png_read_update_info(png, info);

    switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: _renderFormat = PixelFormat::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: _renderFormat = PixelFormat::AI88; break;
    case PNG_COLOR_TYPE_RGB: _renderFormat = PixelFormat::RGB888; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: _renderFormat = PixelFormat::RGBA8888; break;
    default: png_error(png, "unexpected colour type");
    }

    const size_t rowBytes = png_get_rowbytes(png, info);
    const uint64_t total = uint64_t(rowBytes) * uint64_t(_height);
    if (!fitsDecodeLimit(total))
        png_error(png, "image too large");
    pixels = static_cast<unsigned char*>(malloc(size_t(total)));
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * size_t(_height)));
    if (pixels == nullptr || rows == nullptr)
        png_error(png, "out of memory");
    // The row pointers lead into one block, so the rows end up contiguous. 1000 x 500 RGBA pixels
    // make 4000 bytes a row and 2,000,000 in total. Passing all rows at once also lets libpng
    // assemble interlaced files, whose passes revisit the same rows.
    for (int i = 0; i < _height; ++i)
        rows[i] = pixels + size_t(i) * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    _data = pixels;
    _dataLen = ssize_t(total);

    // Only four-channel output is touched, because premultipliedAlpha steps through the data four
    // bytes at a time. Either branch leaves the image marked as premultiplied; the setting decides
    // just whether the multiplication is done here.
    if (_renderFormat == PixelFormat::RGBA8888) {
        if (s_pngPremultipliedAlphaEnabled)
            premultipliedAlpha();
        else
            _hasPremultipliedAlpha = true;  // the file is taken to be premultiplied already
    }
    return true;
}

// =======================================================================================
// JPEG (libjpeg)

namespace {

// pub must stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit casts that
// to this struct to reach jump.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Errors end the decode with the library's message in the log.
void jpegErrorExit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    RKLOGERROR("Image: JPEG not decoded: %s", message);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings about damaged data after which rows would come out grey or garbled (data cut
// short, bad entropy codes, lost restart markers) end the decode as errors do; the others
// (bytes between markers, for example) do no harm to the pixels and pass.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // libjpeg reports warnings with level -1 and trace messages with 0 or more; the traces are
    // dropped.
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        jpegErrorExit(cinfo);
        break;
    default:
        ++cinfo->err->num_warnings;
        break;
    }
}

// CMYK as the JPEG holds it to RGB. Adobe's files (the ones with its marker) store the inks
// inverted, 255 meaning none; others store them as they are.
void jpegCmykToRgb(const unsigned char* cmyk, unsigned char* rgb, size_t pixels, bool inverted)
{
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        // Both conventions are brought to the one where 255 means no ink, then colour and black
        // are multiplied. Adding 127 rounds to nearest: v = 200 and k = 128 give (25600 + 127) /
        // 255 = 100. With no ink at all, v = k = 255, the result is 255, white.
        int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            int v = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<unsigned char>((v * k + 127) / 255);
        }
    }
}

} // namespace

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    // Installed before jpeg_create_decompress, as creating the object can already report an error.
    // jpeg_std_error fills in all defaults, so the two replacements have to follow it.
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.emit_message = jpegEmitMessage;
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile cmykRow = nullptr;

    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        free(pixels);
        free(cmykRow);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Working memory (whole-image coefficient buffers of progressive files) within the
    // same bound as the pixels.
    cinfo.mem->max_memory_to_use = long(s_decodeLimit.load());
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(dataLen));
    jpeg_read_header(&cinfo, TRUE);

    // CMYK and YCCK files are read as CMYK and converted here: the library has no CMYK to
    // RGB conversion of its own.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // The output colour space is set between jpeg_read_header, which fills in the file's colour
    // space and the defaults, and jpeg_start_decompress, which fixes the output. Grey stays one
    // byte a pixel.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        _renderFormat = PixelFormat::I8;
    } else if (cmyk) {
        cinfo.out_color_space = JCS_CMYK;
        _renderFormat = PixelFormat::RGB888;
    } else {
        cinfo.out_color_space = JCS_RGB;
        _renderFormat = PixelFormat::RGB888;
    }
    jpeg_start_decompress(&cinfo);

    _width = int(cinfo.output_width);
    _height = int(cinfo.output_height);
    // For CMYK the library delivers four components, but the image stores the converted RGB, hence
    // 3. The four-byte rows only pass through cmykRow.
    const int components = cmyk ? 3 : cinfo.output_components;
    const size_t rowBytes = size_t(cinfo.output_width) * size_t(components);
    const uint64_t total = uint64_t(rowBytes) * cinfo.output_height;
    if (!fitsDecodeLimit(total)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels = static_cast<unsigned char*>(malloc(size_t(total)));
    if (cmyk)
        cmykRow = static_cast<unsigned char*>(malloc(size_t(cinfo.output_width) * 4));
    if (pixels == nullptr || (cmyk && cmykRow == nullptr)) {
        jpeg_destroy_decompress(&cinfo);
        free(pixels);
        free(cmykRow);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline. Grey and
        // RGB rows are decoded straight into this place; CMYK rows are converted into it
        // afterwards.
        unsigned char* target = pixels + size_t(cinfo.output_scanline) * rowBytes;
        JSAMPROW row = cmyk ? cmykRow : target;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            longjmp(error.jump, 1);  // no data source suspends, so this does not happen
        if (cmyk)
            jpegCmykToRgb(cmykRow, target, cinfo.output_width, cinfo.saw_Adobe_marker);
    }
    // The finishing step is skipped on purpose: trailing data does not matter here.
    jpeg_destroy_decompress(&cinfo);
    free(cmykRow);
    _data = pixels;
    _dataLen = ssize_t(total);
    return true;
}

// =======================================================================================
// TIFF (libtiff) through a memory source

namespace {

// Cursor for libtiff's callbacks. It lives on the stack of initWithTiffData and borrows the
// caller's bytes, so the TIFF handle has to be closed before that function returns.
struct TiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

tmsize_t tiffRead(thandle_t handle, void* buf, tmsize_t size)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    // All or nothing: a request past the end reads no bytes and leaves the offset where it was.
    // The offset never exceeds the size, so the subtraction cannot wrap.
    if (size < 0 || toff_t(size) > source->size - source->offset)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buf);
    tmsize_t left = size;
    while (left > 0) {
        tmsize_t chunk = std::min<tmsize_t>(left, tmsize_t(1) << 31);
        memcpy(out, source->data + source->offset, size_t(chunk));
        source->offset += toff_t(chunk);
        out += chunk;
        left -= chunk;
    }
    return size;
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = source->offset; break;
    case SEEK_END: base = source->size; break;
    default: return toff_t(-1);
    }
    // The target must lie strictly inside the data, and subtracting keeps base + offset from
    // wrapping unnoticed. With 100 bytes, SEEK_SET to 99 works, while 100 fails and the old
    // position stays.
    if (offset >= source->size || base >= source->size - offset)
        return toff_t(-1);
    source->offset = base + offset;
    return source->offset;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->size;
}

// Returning 0 tells libtiff that the data cannot be mapped, so it works through tiffRead and
// tiffSeek.
int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

// libtiff's handlers are global to the process. Replacing them once is enough, and it silences
// other users of the library in this process too.
void silenceTiff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

} // namespace

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen)
{
    silenceTiff();
    TiffSource source{data, toff_t(dataLen), 0};
    TIFF* tif = TIFFClientOpen("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose,
                               tiffSize, tiffMap, tiffUnmap);
    if (tif == nullptr)
        return false;

    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    const uint64_t total = uint64_t(w) * h * 4;
    bool ok = false;
    // The dimensions are tested before the total for a reason: with both at most 2^31 - 1, w * h *
    // 4 stays below 2^64, so a product that has wrapped around never reaches the limit check. A
    // missing tag leaves its 0, which makes the total 0 and is refused.
    if (w <= uint32_t(std::numeric_limits<int>::max()) && h <= uint32_t(std::numeric_limits<int>::max()) &&
        fitsDecodeLimit(total)) {
        _width = int(w);
        _height = int(h);
        _renderFormat = PixelFormat::RGBA8888;
        uint32_t* raster = static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(total)));
        if (raster != nullptr) {
            // A raster that cannot be read is a failed decode, not an image of garbage.
            if (TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0)) {
                // Copied into malloc memory because releasePixels uses free, while the raster has
                // to go back to libtiff's own allocator.
                _data = static_cast<unsigned char*>(malloc(size_t(total)));
                if (_data != nullptr) {
                    memcpy(_data, raster, size_t(total));
                    _dataLen = ssize_t(total);
                    _hasPremultipliedAlpha = true;
                    ok = true;
                }
            }
            _TIFFfree(raster);
        }
    }
    TIFFClose(tif);
    return ok;
}

// =======================================================================================
// WebP (libwebp)

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    if (WebPGetFeatures(data, size_t(dataLen), &config.input) != VP8_STATUS_OK)
        return false;
    if (config.input.width == 0 || config.input.height == 0)
        return false;

    const bool alpha = config.input.has_alpha != 0;
    const int bytesPerPixel = alpha ? 4 : 3;
    // MODE_rgbA, with the lower-case rgb, is libwebp's mode for colours multiplied by alpha, which
    // is why _hasPremultipliedAlpha follows alpha below.
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    _width = config.input.width;
    _height = config.input.height;
    const uint64_t total = uint64_t(_width) * uint64_t(_height) * uint64_t(bytesPerPixel);
    if (!fitsDecodeLimit(total))
        return false;
    _renderFormat = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    _hasPremultipliedAlpha = alpha;

    _data = static_cast<unsigned char*>(malloc(size_t(total)));
    if (_data == nullptr)
        return false;
    _dataLen = ssize_t(total);
    // libwebp writes straight into _data, in rows of stride bytes: 100 x 40 pixels with alpha give
    // a stride of 400 and a size of 16,000. The memory is marked as external, so the library does
    // not free it and the failure path here has to.
    config.output.u.RGBA.rgba = _data;
    config.output.u.RGBA.stride = _width * bytesPerPixel;
    config.output.u.RGBA.size = size_t(total);
    config.output.is_external_memory = 1;
    if (WebPDecode(data, size_t(dataLen), &config) != VP8_STATUS_OK) {
        free(_data);
        _data = nullptr;
        _dataLen = 0;
        return false;
    }
    return true;
}

// =======================================================================================
// PVR version 2 and 3

namespace {

enum class PvrLevelKind { Plain, PVRTC2, PVRTC4, ETC1 };

} // namespace

// Walks the levels of a PVR payload copied into _data. Levels of a format the GPU samples
// point into _data; levels decoded in software (`software`) get their own buffers, and then
// the image keeps only those. `levelCount` < 0: levels until dataLength is used up.
static bool walkPvrLevels(unsigned char*& data, ssize_t& dataLen, MipmapInfo* mipmaps,
                          int& numberOfMipmaps, bool& unpack, int width, int height,
                          PvrLevelKind kind, int bitsPerPixel, bool software, ssize_t dataLength,
                          int levelCount)
{
    // Filled locally and copied out at the end, so a walk that fails leaves the caller's mipmaps
    // and data pointer untouched.
    MipmapInfo levels[Image::MIPMAP_MAX];
    int count = 0;
    int64_t offset = 0;
    int w = width, h = height;
    bool ok = true;
    while (levelCount < 0 ? offset < dataLength : count < levelCount) {
        if (count >= Image::MIPMAP_MAX) {
            ok = false;
            break;
        }
        int64_t blockPixels = 1, across = w, down = h;
        switch (kind) {
        case PvrLevelKind::PVRTC2: blockPixels = 8 * 4; across = w / 8; down = h / 4; break;
        case PvrLevelKind::PVRTC4:
        case PvrLevelKind::ETC1: blockPixels = 4 * 4; across = w / 4; down = h / 4; break;
        case PvrLevelKind::Plain: break;
        }
        // PVRTC data takes at least 2 x 2 blocks however small the level is. A 4 x 4 PVRTC4 level
        // comes out as 1 x 1 block, is raised to 2 x 2 and takes 32 bytes, as much as an 8 x 8
        // one.
        across = std::max<int64_t>(across, 2);
        down = std::max<int64_t>(down, 2);
        // Sizes from the header can be huge: saturate instead of overflowing.
        const int64_t blockBytes = blockPixels * bitsPerPixel / 8;
        const int64_t kHuge = std::numeric_limits<int64_t>::max();
        // The divisions find out whether a product would overflow before it is formed. In the
        // normal case, 32 x 32 in PVRTC4 is 8 x 8 blocks of 8 bytes, 512 in all.
        const int64_t levelSize = (across > kHuge / down || (blockBytes > 0 && across * down > kHuge / blockBytes))
                                      ? kHuge
                                      : across * down * blockBytes;
        // Never reaches beyond the payload. The last level may get fewer bytes than its full size,
        // and the tests below decide whether its kind can do with them.
        const int64_t length = std::min<int64_t>(levelSize, std::max<int64_t>(0, dataLength - offset));
        if (length > std::numeric_limits<int>::max()) {
            ok = false;
            break;
        }
        // Bytes are turned into pixels for the comparison: 400 bytes at 32 bits hold 400 * 8 / 32
        // = 100 pixels, just enough for a 10 x 10 level.
        if (kind == PvrLevelKind::Plain && bitsPerPixel > 0 &&
            uint64_t(w) * uint64_t(h) > uint64_t(length) * 8 / uint64_t(bitsPerPixel)) {
            // Uncompressed levels are uploaded as w x h pixels: all of them must be there.
            ok = false;
            break;
        }
        if (software) {
            const int channels = kind == PvrLevelKind::ETC1 ? 3 : 4;
            const uint64_t outBytes = uint64_t(w) * uint64_t(h) * uint64_t(channels);
            // The level's blocks must all be there: the output is a multiple of their size.
            const int64_t needed = kind == PvrLevelKind::ETC1
                                       ? int64_t(etc1_get_encoded_data_size(uint32_t(w), uint32_t(h)))
                                       : levelSize;
            if (length < needed || !fitsDecodeLimit(outBytes)) {
                ok = false;
                break;
            }
            unsigned char* out = new (std::nothrow) unsigned char[size_t(outBytes)];
            if (out == nullptr) {
                ok = false;
                break;
            }
            const unsigned char* in = data + offset;
            if (kind == PvrLevelKind::ETC1) {
                if (etc1_decode_image(in, size_t(length), out, uint32_t(w), uint32_t(h), 3, uint32_t(w) * 3) != 0) {
                    // This buffer is not yet recorded in levels, so the cleanup after the loop
                    // would miss it.
                    delete[] out;
                    ok = false;
                    break;
                }
            } else {
                decompressPVRTC(in, size_t(length), kind == PvrLevelKind::PVRTC2, w, h, out);
            }
            levels[count].address = out;
            levels[count].len = int(outBytes);
        } else {
            levels[count].address = data + offset;
            levels[count].len = int(length);
        }
        ++count;
        offset += length;
        // Each side halves on its own and stops at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        w = std::max(w >> 1, 1);
        h = std::max(h >> 1, 1);
    }
    if (!ok) {
        // Only levels decoded in software own memory; the others point into data, which stays with
        // the caller.
        if (software)
            for (int i = 0; i < count; ++i)
                delete[] levels[i].address;
        return false;
    }
    for (int i = 0; i < count; ++i)
        mipmaps[i] = levels[i];
    numberOfMipmaps = count;
    if (software && count > 0) {
        // The compressed payload is not needed once each level has its own buffer. Setting unpack
        // makes releasePixels use delete[] on each level; data becomes an alias of level 0 and
        // must not be freed by itself. dataLen then covers that level alone, not the chain.
        free(data);
        unpack = true;
        data = mipmaps[0].address;
        dataLen = mipmaps[0].len;
    }
    return true;
}

// Version 2 is tried first, and any failure there, not only a wrong tag, leads to a try as version
// 3. What the first attempt stored is dropped in between, including the premultiplied flag, which
// version 2 takes from the global setting.
bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen)
{
    if (initWithPVRv2Data(data, dataLen))
        return true;
    releasePixels();
    _hasPremultipliedAlpha = false;
    return initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen)
{
    constexpr ssize_t kHeader = 52;
    if (dataLen < kHeader || memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    const DeviceTextureSupport support = deviceSupport();
    _hasPremultipliedAlpha = s_pvrHaveAlphaPremultiplied;

    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t pixelType = readLE32(data + 16) & 0xFF;
    const uint32_t dataLength = readLE32(data + 20);
    if (width == 0 || height == 0 || width > uint32_t(std::numeric_limits<int>::max()) ||
        height > uint32_t(std::numeric_limits<int>::max()))
        return false;
    if (!Configuration::getInstance()->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return false;

    auto entry = pvr2Formats().find(pixelType);
    if (entry == pvr2Formats().end())
        return false;
    const PixelFormat format = devicePixelFormat(entry->second, support);
    const Texture2D::PixelFormatInfo* info = formatInfo(format);
    if (info == nullptr)
        return false;
    if (pixelType == 0x1A && !support.bgra8888)
        return false;
    // The header's data length must lie within the file.
    if (int64_t(dataLength) > int64_t(dataLen - kHeader))
        return false;
    _renderFormat = format;
    _width = int(width);
    _height = int(height);

    _dataLen = dataLen - kHeader;
    // malloc(0) may return null, which would be taken for running out of memory, so an empty
    // payload still asks for one byte.
    _data = static_cast<unsigned char*>(malloc(size_t(std::max<ssize_t>(_dataLen, 1))));
    if (_data == nullptr)
        return false;
    memcpy(_data, data + kHeader, size_t(_dataLen));

    PvrLevelKind kind = PvrLevelKind::Plain;
    // info describes the format the texture will have, which is not always the stored one: PVRTC
    // decoded in software is listed as RGBA8888. The stored bits per pixel are therefore set by
    // hand for the compressed kinds.
    int bitsPerPixel = info->bpp;
    if (pixelType == 0x18) {
        kind = PvrLevelKind::PVRTC2;
        bitsPerPixel = 2;
    } else if (pixelType == 0x19) {
        kind = PvrLevelKind::PVRTC4;
        bitsPerPixel = 4;
    }
    const bool software = kind != PvrLevelKind::Plain && !support.pvrtc;
    // With -1 as the count, levels are taken until dataLength is used up: a 32 x 32 PVRTC4 payload
    // of 672 bytes gives levels of 512, 128 and 32. Bytes of the file beyond dataLength are copied
    // but belong to no level.
    return walkPvrLevels(_data, _dataLen, _mipmaps, _numberOfMipmaps, _unpack, _width, _height, kind,
                         bitsPerPixel, software, ssize_t(dataLength), -1);
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen)
{
    constexpr ssize_t kHeader = 52;
    if (dataLen < kHeader || memcmp(data, "PVR\x03", 4) != 0)
        return false;
    const DeviceTextureSupport support = deviceSupport();

    const uint32_t flags = readLE32(data + 4);
    const uint64_t pixelFormat = readLE64(data + 8);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmapCount = readLE32(data + 44);
    const uint32_t metadataLength = readLE32(data + 48);

    if (pixelFormat == kPvr3BGRA8888 && !support.bgra8888)
        return false;
    auto entry = pvr3Formats().find(pixelFormat);
    if (entry == pvr3Formats().end())
        return false;
    const PixelFormat format = devicePixelFormat(entry->second, support);
    const Texture2D::PixelFormatInfo* info = formatInfo(format);
    if (info == nullptr)
        return false;
    if (width == 0 || height == 0 || width > uint32_t(std::numeric_limits<int>::max()) ||
        height > uint32_t(std::numeric_limits<int>::max()))
        return false;
    // Metadata and level count must fit the file and the image.
    if (int64_t(metadataLength) > int64_t(dataLen - kHeader) || mipmapCount > uint32_t(MIPMAP_MAX))
        return false;

    _renderFormat = format;
    _width = int(width);
    _height = int(height);
    // Only ever sets the flag, and so depends on initWithPVRData having cleared it before the
    // call.
    if (flags & 2)
        _hasPremultipliedAlpha = true;

    _dataLen = dataLen - kHeader - ssize_t(metadataLength);
    _data = static_cast<unsigned char*>(malloc(size_t(std::max<ssize_t>(_dataLen, 1))));
    if (_data == nullptr)
        return false;
    memcpy(_data, data + kHeader + metadataLength, size_t(_dataLen));

    PvrLevelKind kind = PvrLevelKind::Plain;
    int bitsPerPixel = info->bpp;
    bool software = false;
    if (pixelFormat == kPvr3PVRTC2RGB || pixelFormat == kPvr3PVRTC2RGBA) {
        kind = PvrLevelKind::PVRTC2;
        bitsPerPixel = 2;
        software = !support.pvrtc;
    } else if (pixelFormat == kPvr3PVRTC4RGB || pixelFormat == kPvr3PVRTC4RGBA) {
        kind = PvrLevelKind::PVRTC4;
        bitsPerPixel = 4;
        software = !support.pvrtc;
    } else if (pixelFormat == kPvr3ETC1) {
        kind = PvrLevelKind::ETC1;
        bitsPerPixel = 4;
        software = !support.etc1;
    }
    // Unlike version 2, the header gives the number of levels, and the walk ends after that many
    // even when bytes are left over.
    return walkPvrLevels(_data, _dataLen, _mipmaps, _numberOfMipmaps, _unpack, _width, _height, kind,
                         bitsPerPixel, software, _dataLen, int(mipmapCount));
}

// =======================================================================================
// ETC1 in a PKM file

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < ssize_t(ETC_PKM_HEADER_SIZE) || !etc1_pkm_is_valid(data))
        return false;
    const uint32_t width = etc1_pkm_get_width(data);
    const uint32_t height = etc1_pkm_get_height(data);
    if (width == 0 || height == 0)
        return false;
    _width = int(width);
    _height = int(height);
    // The GPU here never samples ETC1: always decode to RGB888.
    _renderFormat = PixelFormat::RGB888;
    const size_t payload = size_t(dataLen) - ETC_PKM_HEADER_SIZE;
    if (payload < etc1_get_encoded_data_size(width, height))
        return false;
    const uint64_t total = uint64_t(width) * 3 * height;
    _data = static_cast<unsigned char*>(malloc(size_t(total)));
    if (_data == nullptr)
        return false;
    _dataLen = ssize_t(total);
    if (etc1_decode_image(data + ETC_PKM_HEADER_SIZE, payload, _data, width, height, 3, width * 3) != 0) {
        free(_data);
        _data = nullptr;
        _dataLen = 0;
        return false;
    }
    return true;
}

// =======================================================================================
// S3TC in a DDS file and ATC in a KTX file: levels decoded in software into RGBA8888

namespace {

// Plan for one mipmap level. All levels are planned and checked against the file before the pixels
// are allocated, so the decode loop can use these offsets as they are.
struct BlockLevel {
    int width, height;   // at least 1
    size_t inOffset;     // where its blocks start in the file
    size_t inLength;     // bytes of blocks
    size_t outOffset;    // where its pixels go in the image's data
};

// Decodes every planned level into RGBA8888 at its place in `pixels` and records it as a
// mipmap; false when a level's blocks do not decode.
template <typename Decode>
bool decodeBlockLevels(const BlockLevel* levels, int count, const unsigned char* file, unsigned char* pixels,
                       MipmapInfo* mipmaps, Decode decode)
{
    for (int i = 0; i < count; ++i) {
        const BlockLevel& level = levels[i];
        unsigned char* out = pixels + level.outOffset;
        if (!decode(file + level.inOffset, level.inLength, out, level.width, level.height))
            return false;
        // The address lies inside the image's single block. _unpack therefore stays false, and
        // releasePixels frees only _data.
        mipmaps[i].address = out;
        mipmaps[i].len = level.width * level.height * 4;
    }
    return true;
}

// Plans the levels: w and h start at the top size; a level while either is non-zero and
// fewer than `count` exist; then integer halving. `gap` bytes precede every level after the
// first (KTX image-size fields). False when the file or the decode limit cannot hold them.
bool planBlockLevels(uint32_t width, uint32_t height, uint32_t count, int blockSize, size_t firstOffset,
                     size_t gap, size_t fileLength, BlockLevel* levels, int& levelCount, size_t& outTotal)
{
    levelCount = 0;
    outTotal = 0;
    uint64_t in = firstOffset;
    uint64_t w = width, h = height;
    // The chain goes on until both sides are used up. With 5 levels asked for, 16 x 4 in DXT1
    // yields 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1, with 32, 16, 8, 8 and 8 bytes of blocks.
    // Asking for more gives the same five.
    while ((w != 0 || h != 0) && uint32_t(levelCount) < count) {
        if (levelCount >= Image::MIPMAP_MAX)
            return false;
        // Raises a side that has halved to 0 back to 1. A header with one zero dimension is thus
        // read as an image one pixel wide or high, and the callers set _width and _height to
        // match.
        const uint64_t lw = std::max<uint64_t>(w, 1), lh = std::max<uint64_t>(h, 1);
        // Besides fitting the int fields, this bound keeps both products below within 64 bits.
        if (lw > uint64_t(std::numeric_limits<int>::max()) || lh > uint64_t(std::numeric_limits<int>::max()))
            return false;
        // Partly filled blocks count in full: a side of 5 pixels needs (5 + 3) / 4 = 2 blocks.
        const uint64_t blocks = ((lw + 3) / 4) * ((lh + 3) / 4) * uint64_t(blockSize);
        const uint64_t pixels = lw * lh * 4;
        if (levelCount > 0)
            in += gap;
        // The order matters: in is compared first, so fileLength - in cannot wrap. The limit is
        // applied to the running sum and so bounds the whole chain, not each level alone.
        if (in > fileLength || blocks > fileLength - in || !fitsDecodeLimit(outTotal + pixels))
            return false;
        levels[levelCount] = BlockLevel{int(lw), int(lh), size_t(in), size_t(blocks), outTotal};
        in += blocks;
        outTotal += size_t(pixels);
        ++levelCount;
        w = lw / 2;
        h = lh / 2;
    }
    return levelCount > 0;
}

} // namespace

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen)
{
    constexpr size_t kHeader = 128;
    if (dataLen < ssize_t(kHeader))
        return false;
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    uint32_t mipmapCount = readLE32(data + 28);
    if (mipmapCount == 0)
        mipmapCount = 1;
    S3TCDecodeFlag flag;
    if (memcmp(data + 84, "DXT1", 4) == 0)
        flag = S3TCDecodeFlag::DXT1;
    else if (memcmp(data + 84, "DXT3", 4) == 0)
        flag = S3TCDecodeFlag::DXT3;
    else if (memcmp(data + 84, "DXT5", 4) == 0)
        flag = S3TCDecodeFlag::DXT5;
    else
        return false;
    // A DXT1 block packs 4 x 4 pixels into 8 bytes; DXT3 and DXT5 add 8 bytes of alpha for the
    // same pixels.
    const int blockSize = flag == S3TCDecodeFlag::DXT1 ? 8 : 16;
    if (mipmapCount > uint32_t(MIPMAP_MAX))
        return false;

    BlockLevel levels[MIPMAP_MAX];
    int count = 0;
    size_t total = 0;
    // The gap is 0 because the levels follow one another directly after the 128-byte header. count
    // can come out lower than mipmapCount, when the halving ends at 1 x 1 first.
    if (!planBlockLevels(width, height, mipmapCount, blockSize, kHeader, 0, size_t(dataLen), levels, count, total))
        return false;
    _width = int(std::max<uint32_t>(width, 1));
    _height = int(std::max<uint32_t>(height, 1));
    // The GPU here never samples S3TC: always decode to RGBA8888.
    _renderFormat = PixelFormat::RGBA8888;
    _data = static_cast<unsigned char*>(calloc(total, 1));
    if (_data == nullptr)
        return false;
    _dataLen = ssize_t(total);
    if (!decodeBlockLevels(levels, count, data, _data, _mipmaps,
                           [flag](const uint8_t* in, size_t len, uint8_t* out, int w, int h) {
                               return s3tc_decode(in, len, out, w, h, flag);
                           }))
        return false;
    _numberOfMipmaps = count;
    return true;
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen)
{
    constexpr size_t kHeader = 64;
    if (dataLen < ssize_t(kHeader))
        return false;
    const uint32_t internalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    uint32_t levelCount = readLE32(data + 56);
    const uint32_t keyValueBytes = readLE32(data + 60);
    if (levelCount == 0)
        levelCount = 1;  // no mipmaps stored: the top level alone
    if (levelCount > uint32_t(MIPMAP_MAX))
        return false;

    int blockSize = 0;
    ATITCDecodeFlag flag = ATITCDecodeFlag::ATC_RGB;
    PixelFormat compressedFormat = PixelFormat::NONE;
    switch (internalFormat) {
    case 0x87EE:
        blockSize = 16;
        flag = ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
        compressedFormat = PixelFormat::ATC_INTERPOLATED_ALPHA;
        break;
    case 0x8C93:
        blockSize = 16;
        flag = ATITCDecodeFlag::ATC_EXPLICIT_ALPHA;
        compressedFormat = PixelFormat::ATC_EXPLICIT_ALPHA;
        break;
    case 0x8C92:
        blockSize = 8;
        flag = ATITCDecodeFlag::ATC_RGB;
        compressedFormat = PixelFormat::ATC_RGB;
        break;
    default:
        return false;  // not an ATC texture
    }

    // The blocks begin after the header, the key/value data and the 4-byte size of the first
    // level: with 32 bytes of key/value data, 64 + 32 + 4 = 100. Computed in 64 bits, as
    // keyValueBytes can be any 32-bit value.
    const uint64_t firstOffset = uint64_t(kHeader) + keyValueBytes + 4;
    if (firstOffset > uint64_t(dataLen))
        return false;
    BlockLevel levels[MIPMAP_MAX];
    int count = 0;
    size_t total = 0;
    // The gap of 4 steps over the size field before each further level. Those fields are not read;
    // the sizes follow from the dimensions. The plan serves both routes below, GPU and software.
    if (!planBlockLevels(width, height, levelCount, blockSize, size_t(firstOffset), 4, size_t(dataLen), levels,
                         count, total))
        return false;
    _width = int(std::max<uint32_t>(width, 1));
    _height = int(std::max<uint32_t>(height, 1));

    if (deviceSupport().atitc) {
        _renderFormat = compressedFormat;
        _dataLen = dataLen - ssize_t(firstOffset);
        _data = static_cast<unsigned char*>(malloc(size_t(std::max<ssize_t>(_dataLen, 1))));
        if (_data == nullptr)
            return false;
        memcpy(_data, data + firstOffset, size_t(_dataLen));
        for (int i = 0; i < count; ++i) {
            // The copy starts at firstOffset, so file offsets are shifted by it. For 8 x 8 in
            // ATC_RGB with firstOffset 68, level 0 takes 32 bytes and level 1 starts at 68 + 32 +
            // 4 = 104, which is _data + 36. The size fields stay in the copy, between the levels.
            _mipmaps[i].address = _data + (levels[i].inOffset - firstOffset);
            _mipmaps[i].len = int(levels[i].inLength);
        }
        _numberOfMipmaps = count;
        return true;
    }

    _renderFormat = PixelFormat::RGBA8888;
    _data = static_cast<unsigned char*>(calloc(total, 1));
    if (_data == nullptr)
        return false;
    _dataLen = ssize_t(total);
    if (!decodeBlockLevels(levels, count, data, _data, _mipmaps,
                           [flag](const uint8_t* in, size_t len, uint8_t* out, int w, int h) {
                               return atitc_decode(in, len, out, w, h, flag);
                           }))
        return false;
    _numberOfMipmaps = count;
    return true;
}

// =======================================================================================
// TGA

bool Image::initWithTGAData(TgaImage* tga)
{
    if (tga == nullptr || tga->status != TGA_OK || tga->imageData == nullptr)
        return false;
    if (tga->width == 0 || tga->height == 0)
        return false;
    // Types 2 and 10 are true colour, plain and run-length encoded; type 3 is plain grey. Every
    // other type is refused.
    if (tga->type == 2 || tga->type == 10) {
        switch (tga->pixelDepth) {
        case 32: _renderFormat = PixelFormat::RGBA8888; break;
        case 24: _renderFormat = PixelFormat::RGB888; break;
        case 16: _renderFormat = PixelFormat::RGB5A1; break;
        default: return false;
        }
    } else if (tga->type == 3) {
        if (tga->pixelDepth != 8)
            return false;
        _renderFormat = PixelFormat::I8;
    } else {
        return false;
    }
    _width = tga->width;
    _height = tga->height;
    // Takes over the loader's buffer without a copy. Clearing the field detaches it from the
    // TgaImage, which initWithImageData destroys right afterwards; from now on releasePixels frees
    // it.
    _data = tga->imageData;
    tga->imageData = nullptr;
    _dataLen = ssize_t(_width) * _height * tga->pixelDepth / 8;
    _fileType = Format::TGA;
    return true;
}

// =======================================================================================
// Premultiplication, raw data, queries

void Image::premultipliedAlpha()
{
    // Expects four bytes a pixel with alpha last. _hasPremultipliedAlpha is not consulted, so a
    // second call would multiply again and darken the image.
    unsigned char* p = _data;
    for (ssize_t i = 0, n = ssize_t(_width) * _height; i < n; ++i, p += 4) {
        // Using alpha + 1 lets a shift stand in for the division by 255 and keeps both ends exact:
        // alpha 255 gives c * 256 >> 8 = c, and alpha 0 gives 0. In between, 200 at alpha 128
        // becomes 200 * 129 >> 8 = 100.
        const unsigned a = p[3] + 1u;
        p[0] = uint8_t((p[0] * a) >> 8);
        p[1] = uint8_t((p[1] * a) >> 8);
        p[2] = uint8_t((p[2] * a) >> 8);
    }
    _hasPremultipliedAlpha = true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int,
                            bool preMulti)
{
    if (data == nullptr || width <= 0 || height <= 0)
        return false;
    // Four bytes a pixel whatever the unnamed int says: the input is taken as RGBA8888. A longer
    // buffer is accepted and its tail ignored.
    const uint64_t total = uint64_t(width) * uint64_t(height) * 4;
    // Never read past the caller's buffer.
    if (!fitsDecodeLimit(total) || dataLen < 0 || uint64_t(dataLen) < total)
        return false;
    // Comes after the checks, so refused arguments leave the current image as it was.
    releasePixels();
    unsigned char* copy = static_cast<unsigned char*>(malloc(size_t(total)));
    if (copy == nullptr)
        return false;
    memcpy(copy, data, size_t(total));
    _data = copy;
    _dataLen = ssize_t(total);
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = PixelFormat::RGBA8888;
    return true;
}

// Describes the pixels as they are held now, not the file: PVRTC decoded in software reports the
// value for RGBA8888. The answer is 0 when the format has no table entry.
int Image::getBitPerPixel() const
{
    const Texture2D::PixelFormatInfo* info = formatInfo(_renderFormat);
    return info == nullptr ? 0 : info->bpp;
}

bool Image::hasAlpha() const
{
    const Texture2D::PixelFormatInfo* info = formatInfo(_renderFormat);
    return info != nullptr && info->alpha;
}

bool Image::isCompressed() const
{
    const Texture2D::PixelFormatInfo* info = formatInfo(_renderFormat);
    return info != nullptr && info->compressed;
}

} // namespace rook

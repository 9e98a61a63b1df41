// Image::saveToFile: PNG through libpng, JPEG through libjpeg, written atomically (to a
// temporary name in the same directory, then renamed over the target).
#include "rook/platform-ios/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rook {

namespace {

// A FILE opened on "<path>.part" that replaces `path` only when everything was written.
class AtomicFile {
public:
    // A failed open leaves _file null; both savers check get() for that before encoding.
    explicit AtomicFile(const std::string& path) : _path(path), _temp(path + ".part")
    {
        _file = fopen(_temp.c_str(), "wb");
    }
    ~AtomicFile()
    {
        // The file is still open here only when commit() was not reached. It is closed before the
        // temporary name is removed, so an abandoned save leaves the target as it was.
        if (_file != nullptr)
            fclose(_file);
        if (!_committed)
            remove(_temp.c_str());
    }
    FILE* get() const { return _file; }
    // Returns true only after the flush, the close and the rename have all succeeded. When one
    // fails, _committed stays false and the destructor removes the temporary file.
    bool commit()
    {
        if (_file == nullptr)
            return false;
        bool ok = fflush(_file) == 0 && ferror(_file) == 0;
        // fclose stands on the left of && so that it runs even after a failed flush; clearing
        // _file then keeps the destructor from closing it a second time.
        ok = fclose(_file) == 0 && ok;
        _file = nullptr;
        if (ok && rename(_temp.c_str(), _path.c_str()) == 0)
            _committed = true;
        return _committed;
    }

private:
    std::string _path;
    std::string _temp;
    FILE* _file = nullptr;
    bool _committed = false;
};

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// writePng, which frees the structs and reports false.
void pngWriteError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The empty handler replaces libpng's default one, which prints warnings to stderr.
void pngWriteWarning(png_structp, png_const_charp) {}

bool writePng(FILE* file, const unsigned char* pixels, int width, int height, int channels)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWriteWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row table is built before setjmp and not changed afterwards: a jump out of libpng then
    // neither skips its destructor nor leaves its value undefined.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * size_t(channels));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// pub has to stay the first member: libjpeg knows only its address, and jpegWriteErrorExit casts
// that address back to the whole struct to reach jump.
struct JpegWriteError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void jpegWriteErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegWriteError*>(cinfo->err)->jump, 1);
}

bool writeJpeg(FILE* file, const unsigned char* rgb, int width, int height)
{
    jpeg_compress_struct cinfo;
    JpegWriteError error;
    cinfo.err = jpeg_std_error(&error.pub);
    // This has to follow jpeg_std_error, which fills in every handler. The default error_exit
    // would end the process.
    error.pub.error_exit = jpegWriteErrorExit;
    // The jump target is set before jpeg_create_compress because that call can already raise an
    // error.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);  // quality 1.0
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = size_t(width) * 3;
    // jpeg_write_scanlines advances next_scanline, which serves as the loop counter and selects
    // the source row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    // The savers assume tightly packed rows of 3 or 4 bytes per pixel, so compressed data and
    // other formats are refused here.
    if (isCompressed() || (_renderFormat != Texture2D::PixelFormat::RGB888 &&
                           _renderFormat != Texture2D::PixelFormat::RGBA8888))
        return false;
    if (_data == nullptr || _width <= 0 || _height <= 0)
        return false;
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(tolower(c)); });
    // The comparison uses the lowercased copy, so "A.PNG" is saved as PNG, while the file keeps
    // the spelling of filename. Names without ".png" become JPEG.
    if (lower.find(".png") != std::string::npos)
        return saveImageToPNG(filename, isToRGB);
    return saveImageToJPG(filename);
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB)
{
    const bool alpha = hasAlpha();
    const size_t pixels = size_t(_width) * size_t(_height);
    std::vector<unsigned char> converted;
    const unsigned char* source = _data;
    int channels = alpha ? 4 : 3;
    // Three cases: alpha dropped (colour bytes copied as they are), alpha kept (colours divided by
    // it), and no alpha, where _data is encoded without a copy.
    if (alpha && isToRGB) {
        channels = 3;
        converted.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            memcpy(&converted[i * 3], _data + i * 4, 3);
        source = converted.data();
    } else if (alpha) {
        // The pixels are handed to the encoder as premultiplied; PNG stores straight alpha.
        converted.assign(_data, _data + pixels * 4);
        for (size_t i = 0; i < pixels; ++i) {
            unsigned char* p = &converted[i * 4];
            const unsigned a = p[3];
            // Adding a / 2 rounds to nearest: colour 64 with alpha 128 gives (16320 + 64) / 128 =
            // 128. The clamp catches a colour larger than its alpha, and zero alpha is handled
            // apart to avoid dividing by zero.
            for (int k = 0; k < 3; ++k)
                p[k] = a == 0 ? 0 : uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
        }
        source = converted.data();
    }
    AtomicFile file(filePath);
    if (file.get() == nullptr)
        return false;
    if (!writePng(file.get(), source, _width, _height, channels))
        return false;
    return file.commit();
}

bool Image::saveImageToJPG(const std::string& filePath)
{
    const size_t pixels = size_t(_width) * size_t(_height);
    std::vector<unsigned char> rgb;
    const unsigned char* source = _data;
    // JPEG has no alpha channel, so each fourth byte is skipped; the colours are not divided by
    // alpha.
    if (hasAlpha()) {
        rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            memcpy(&rgb[i * 3], _data + i * 4, 3);
        source = rgb.data();
    }
    AtomicFile file(filePath);
    if (file.get() == nullptr)
        return false;
    if (!writeJpeg(file.get(), source, _width, _height))
        return false;
    return file.commit();
}

} // namespace rook

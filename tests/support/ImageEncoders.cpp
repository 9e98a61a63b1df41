/*
 * Encodes raw 8-bit pixels into complete image files, held in memory as Bytes. The two PNG entry
 * points share writePng and differ in colour type and palette. The JPEG and WebP encoders let the
 * library allocate the output, copy it and free it, while the TIFF encoder goes through a file
 * that it deletes again. Input rows are tightly packed, so row y starts at y * width * bytes per
 * pixel, and `pixels` must hold height such rows because its size is not checked.
 */
#include "tests/support/ImageEncoders.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace rooktest {

namespace {

// libpng calls this for each piece of output; the io pointer is the `out` vector that writePng
// registered, so the file grows there in order.
void pngAppend(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, since pngAppend already stores each piece in memory.
void pngFlush(png_structp) {}

Bytes writePng(const Bytes& pixels, int width, int height, int colorType, int bytesPerPixel,
               const Bytes* palette, const Bytes* alphas)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, with setjmp then returning non-zero. The
    // structs are freed and an empty result is returned in place of a half-written file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        // Three palette bytes make one entry: 6 bytes give 2 entries, and entry 1 takes bytes 3, 4
        // and 5.
        std::vector<png_color> entries(palette->size() / 3);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = png_color{(*palette)[i * 3], (*palette)[i * 3 + 1], (*palette)[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        if (alphas != nullptr && !alphas->empty())
            png_set_tRNS(png, info, alphas->data(), int(alphas->size()), nullptr);
    }
    // Writes the header chunks, so the palette and transparency have to be set before this. The
    // alpha list may be shorter than the palette; PNG treats the remaining entries as opaque.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + size_t(y) * size_t(width) * size_t(bytesPerPixel));
    // Writes the closing chunk through pngAppend; `out` is a complete file only after this call.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

Bytes encodePng(const Bytes& pixels, int width, int height, int channels)
{
    // Indexed directly by the channel count, hence the unused entry 0. `channels` must be 1 to 4.
    static const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                PNG_COLOR_TYPE_RGB_ALPHA};
    return writePng(pixels, width, height, types[channels], channels, nullptr, nullptr);
}

// An empty `alphas` leaves the tRNS chunk out.
Bytes encodePalettePng(const Bytes& indices, int width, int height, const Bytes& rgbPalette,
                       const Bytes& alphas)
{
    return writePng(indices, width, height, PNG_COLOR_TYPE_PALETTE, 1, &rgbPalette, &alphas);
}

Bytes encodeJpeg(const Bytes& pixels, int width, int height, int channels, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, jpeg_mem_dest allocates the memory itself, and this function
    // has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = channels;
    // Must be set before jpeg_set_defaults, which picks the file's own colour space from it. A
    // count other than 1 or 4 is taken as RGB.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : (channels == 4 ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * size_t(width) * size_t(channels));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing flushes the last data and stores the final `buffer` and `size`, so the copy below
    // has to come after it. Destroying the compressor does not free that buffer.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

Bytes encodeTiffRgba(const Bytes& pixels, int width, int height)
{
    // The process id keeps test processes that run at the same time apart, even when rand() yields
    // the same sequence in each.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("rooktest-" + std::to_string(getpid()) + "-" + std::to_string(rand()) + ".tif"))
                           .string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
        return Bytes();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // RGB accounts for three of the four samples; the fourth has to be declared as an extra one,
    // here as alpha that is not multiplied into the colours.
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<unsigned char*>(pixels.data() + size_t(y) * size_t(width) * 4), uint32_t(y), 0);
    // Closing writes the remaining data and the directory, so the file can be read back only after
    // this.
    TIFFClose(tif);
    Bytes out = readFile(path);
    std::remove(path.c_str());
    return out;
}

Bytes encodeWebpLossless(const Bytes& pixels, int width, int height, int channels)
{
    uint8_t* output = nullptr;
    // The fourth argument is the row stride in bytes. With the default settings, WebP may change
    // the colour of fully transparent pixels, so only their alpha is certain to survive.
    size_t size = channels == 4 ? WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output)
                                : WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &output);
    // A failed encode gives size 0 and a null output, which makes this an empty result.
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

} // namespace rooktest

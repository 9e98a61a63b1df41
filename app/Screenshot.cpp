/*
 * Reads the current GL framebuffer into memory and writes it to a PNG file, so it needs a current
 * GL context on the calling thread.
 */
#include "app/Screenshot.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "rook/foundation/Log.h"

bool saveFrameBufferAsPNG(int width, int height, const std::string& path)
{
    if (width <= 0 || height <= 0)
        return false;
    // Four bytes per pixel, RGBA. The cast comes first so that the product is computed in size_t
    // and not in int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        rook::log("screenshot: cannot open %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
    // lands in this cleanup. The null tests must come first, as png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        rook::log("screenshot: cannot write %s", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows run bottom-up; PNG rows top-down.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a write that fails only now still gives false.
    return fclose(file) == 0;
}

/*
 * Asks the painter for each pixel, top row first as encodePng expects, and stores the encoded file
 * in the given directory.
 */
#include "tests/support/PaintedImage.h"

#include "tests/support/ImageEncoders.h"

namespace rooktest {

std::string writePaintedPng(const TempDir& dir, const std::string& name, int width, int height,
                            const Painter& paint)
{
    Bytes pixels;
    pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGBA c = paint(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    const Bytes png = encodePng(pixels, width, height, 4);
    // Built from a range, so zero bytes in the PNG do not cut it short.
    return dir.write(name, std::string(png.begin(), png.end()));
}

} // namespace rooktest

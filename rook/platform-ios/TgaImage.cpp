/*
 * Turns an uncompressed or run-length coded TGA image into one heap block of pixels. tgaLoad hands
 * a file's bytes to tgaLoadBuffer, which checks the header, skips to the pixels and copies them
 * through readPixel. Failures after the record is allocated are reported in its status, so that
 * record still has to go to tgaDestroy.
 */
#include "rook/platform-ios/TgaImage.h"

#include <cstdlib>
#include <cstring>

#include "rook/foundation/Data.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

constexpr ssize_t kHeaderLength = 18;

// Reads one pixel at `pos` into `pixel`, turning blue-green-red into red-green-blue for 24
// and 32 bits. False when the buffer ends first.
bool readPixel(const unsigned char* bytes, ssize_t length, ssize_t& pos, int bytesPerPixel,
               unsigned char* pixel)
{
    // Subtracting, not adding, keeps a position already past the end a plain negative number,
    // which fails the test too.
    if (length - pos < bytesPerPixel)
        return false;
    memcpy(pixel, bytes + pos, size_t(bytesPerPixel));
    pos += bytesPerPixel;
    if (bytesPerPixel >= 3) {
        unsigned char t = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = t;
    }
    return true;
}

} // namespace

TgaImage* tgaLoadBuffer(const unsigned char* bytes, ssize_t length)
{
    if (bytes == nullptr)
        return nullptr;
    // Zero-filled, so imageData is null on the early returns and tgaDestroy can take such a
    // record. Zero is also TGA_OK, so those returns must set status.
    TgaImage* image = static_cast<TgaImage*>(calloc(1, sizeof(TgaImage)));
    if (image == nullptr)
        return nullptr;
    if (length < kHeaderLength) {
        image->status = TGA_ERROR_MEMORY;
        return image;
    }

    const unsigned idLength = bytes[0];
    const unsigned colourMapType = bytes[1];
    image->type = bytes[2];
    image->width = uint16_t(bytes[12] | (bytes[13] << 8));
    image->height = uint16_t(bytes[14] | (bytes[15] << 8));
    image->pixelDepth = bytes[16];
    image->flipped = (bytes[17] & 0x20) ? 1 : 0;

    if (image->type == 1) {
        image->status = TGA_ERROR_INDEXED_COLOR;
        return image;
    }
    if (image->type != 2 && image->type != 3 && image->type != 10) {
        image->status = TGA_ERROR_COMPRESSED_FILE;
        return image;
    }
    const int bytesPerPixel = image->pixelDepth / 8;
    if (bytesPerPixel == 0) {
        image->status = TGA_ERROR_COMPRESSED_FILE;
        return image;
    }

    // The pixels follow the image ID field and any colour map the file carries.
    ssize_t pos = kHeaderLength + ssize_t(idLength);
    // A true-colour file may carry a palette too, which is skipped: 256 entries of 24 bits take
    // 256 * 3 = 768 bytes.
    if (colourMapType == 1) {
        unsigned mapLength = unsigned(bytes[5] | (bytes[6] << 8));
        unsigned entryBits = bytes[7];
        pos += ssize_t(mapLength) * ssize_t((entryBits + 7) / 8);
    }

    const size_t pixels = size_t(image->width) * image->height;
    const size_t size = pixels * size_t(bytesPerPixel);
    const size_t rowBytes = size_t(image->width) * size_t(bytesPerPixel);
    // Type 10 is exempt, as its stored size does not follow from the dimensions. pos > length
    // comes first because a negative difference would become a huge size_t.
    if (image->type != 10 && (pos > length || size > size_t(length - pos))) {
        image->status = TGA_ERROR_READING_FILE;
        return image;
    }
    if (int64_t(size) > Image::getDecodeLimit()) {
        image->status = TGA_ERROR_MEMORY;
        return image;
    }
    // Zero-filled: pixels a short run-length stream never reaches stay transparent black.
    image->imageData = static_cast<unsigned char*>(calloc(size == 0 ? 1 : size, 1));
    // An image of zero width or height asked for one byte, so null here means a failed allocation.
    if (image->imageData == nullptr) {
        image->status = TGA_ERROR_MEMORY;
        return image;
    }

    // Rows go straight to their final place: the bottom image row first in memory.
    auto rowStart = [&](size_t storedRow) {
        // With height 4 and flipped set, stored row 0 lands in row 3.
        size_t row = image->flipped ? size_t(image->height) - 1 - storedRow : storedRow;
        return image->imageData + row * rowBytes;
    };

    if (image->type == 2 || image->type == 3) {
        for (size_t y = 0; y < image->height; ++y) {
            unsigned char* row = rowStart(y);
            for (size_t x = 0; x < image->width; ++x)
                readPixel(bytes, length, pos, bytesPerPixel, row + x * size_t(bytesPerPixel));
        }
    } else {
        // Depth comes from one byte, so a pixel has at most 255 / 8 = 31 bytes.
        unsigned char pixel[32];
        unsigned remaining = 0;
        bool run = false;
        bool ended = pos > length;
        for (size_t i = 0; i < pixels && !ended; ++i) {
            if (remaining > 0) {
                --remaining;
                if (!run && !readPixel(bytes, length, pos, bytesPerPixel, pixel))
                    break;
            } else {
                if (pos >= length)
                    break;
                // Header 0x82 repeats the next pixel 3 times; 0x02 precedes 3 separate pixels. The
                // first is read here, leaving remaining at 2.
                unsigned header = bytes[pos++];
                remaining = header & 0x7F;
                run = (header & 0x80) != 0;
                if (!readPixel(bytes, length, pos, bytesPerPixel, pixel))
                    break;
            }
            size_t y = i / image->width, x = i % image->width;
            memcpy(rowStart(y) + x * size_t(bytesPerPixel), pixel, size_t(bytesPerPixel));
        }
    }
    // The rows were reversed while being written, so callers must not reverse them again.
    image->flipped = 0;
    image->status = TGA_OK;
    return image;
}

TgaImage* tgaLoad(const std::string& fileName)
{
    Data data = FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull())
        return nullptr;
    return tgaLoadBuffer(data.getBytes(), ssize_t(data.getSize()));
}

void tgaDestroy(TgaImage* image)
{
    if (image == nullptr)
        return;
    free(image->imageData);
    free(image);
}

} // namespace rook

// TGA reader: turns a TGA file in memory into rows of pixels (bottom row first in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace rook {

enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,   // pixel data missing
    TGA_ERROR_INDEXED_COLOR = 3,  // colour-mapped images are not supported
    TGA_ERROR_MEMORY = 4,         // header too short or out of memory
    TGA_ERROR_COMPRESSED_FILE = 5 // unsupported image type
};

// Allocated with the C allocator, pixels too; released with tgaDestroy.
struct TgaImage {
    int status;
    unsigned char type;
    unsigned char pixelDepth;
    uint16_t width;
    uint16_t height;
    unsigned char* imageData;  // width * height * (pixelDepth / 8) bytes
    int flipped;               // 1 while the rows still need reversing
};

// Reads a TGA image from memory; null only when bytes is null. The caller checks status and
// releases the record with tgaDestroy.
TgaImage* tgaLoadBuffer(const unsigned char* bytes, ssize_t length);
// Reads the whole file and calls tgaLoadBuffer; null when the file is empty or missing.
TgaImage* tgaLoad(const std::string& fileName);
void tgaDestroy(TgaImage* image);

} // namespace rook

// Software decoders for GPU-compressed texture blocks (PVRTC, ETC1, S3TC, ATC) and the PKM
// header that wraps ETC1 data. Used when the GPU cannot sample a format itself.
//
// Every decoder is told how many compressed bytes it may read and never reads past them.
// 32-bit outputs are written byte by byte: byte 0 first in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rook {

// ---- PKM (ETC1 container) header: 16 bytes, big-endian fields.
constexpr size_t ETC_PKM_HEADER_SIZE = 16;
// True when the magic "PKM ", version "10", data type 0 match and each encoded dimension
// is the real one rounded up to a multiple of 4.
bool etc1_pkm_is_valid(const uint8_t* header);
uint32_t etc1_pkm_get_width(const uint8_t* header);
uint32_t etc1_pkm_get_height(const uint8_t* header);

// Bytes of ETC1 data for an image of width x height (8 bytes per 4 x 4 block).
size_t etc1_get_encoded_data_size(uint32_t width, uint32_t height);

// Decodes ETC1 blocks into RGB888 (pixelSize 3) or RGB565 little-endian (pixelSize 2) rows of
// `stride` bytes. Returns 0, or -1 for another pixel size or when `inLength` is shorter than
// the blocks the image needs; nothing is written then.
int etc1_decode_image(const uint8_t* in, size_t inLength, uint8_t* out, uint32_t width,
                      uint32_t height, uint32_t pixelSize, uint32_t stride);

// Decodes one PVRTC (version 1) level into width x height RGBA8888 pixels. Blocks beyond
// `inLength` read as zero. Returns width * height / 2.
int decompressPVRTC(const void* in, size_t inLength, int do2bitMode, int width, int height,
                    uint8_t* out);

// S3TC kinds and ATC kinds.
enum class S3TCDecodeFlag { DXT1 = 1, DXT3 = 3, DXT5 = 5 };
enum class ATITCDecodeFlag { ATC_RGB = 1, ATC_EXPLICIT_ALPHA = 3, ATC_INTERPOLATED_ALPHA = 5 };

// Bytes of S3TC/ATC data for a level: ceil(w/4) x ceil(h/4) blocks of 8 or 16 bytes.
size_t s3tc_level_size(int width, int height, int blockSize);

// Decode one level into width x height RGBA8888 pixels (output zero-filled by the caller).
// Partial blocks at the right and bottom edges are cropped. Return false (writing nothing)
// when `inLength` is shorter than the level's blocks.
bool s3tc_decode(const uint8_t* in, size_t inLength, uint8_t* out, int width, int height,
                 S3TCDecodeFlag flag);
bool atitc_decode(const uint8_t* in, size_t inLength, uint8_t* out, int width, int height,
                  ATITCDecodeFlag flag);

} // namespace rook

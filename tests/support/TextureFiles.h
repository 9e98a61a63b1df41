// Builders for texture container files assembled byte by byte (headers as the readers expect
// them, followed by the given payload).
#pragma once

#include <vector>

#include "tests/support/Bytes.h"

namespace rooktest {

// PVR version 2: 52-byte header with tag "PVR!".
Bytes makePvr2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataLength, const Bytes& payload);
// PVR version 3: 52-byte header, metadata, payload.
Bytes makePvr3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& metadata,
               const Bytes& payload, uint32_t flags = 0);
// PKM (ETC1) header for width x height, followed by the blocks.
Bytes makePkm(uint16_t width, uint16_t height, const Bytes& blocks);
// DDS: 128-byte header with the FourCC at offset 84.
Bytes makeDds(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourCC, const Bytes& payload);
// KTX: 64-byte header, key/value bytes, then each level preceded by its 4-byte size.
Bytes makeKtx(uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t levels, const Bytes& keyValue,
              const std::vector<Bytes>& levelData);
// TGA: 18-byte header, image ID field, pixels.
Bytes makeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor, const Bytes& pixels,
              const Bytes& id = {});

// Block helpers: a DXT1 block with both endpoints white; PVRTC 4 bpp blocks of opaque red
// (colour A) over blue (colour B) with modulation 0.
void putWhiteDxt1(Bytes& out);
Bytes pvrtcRedBlocks(int count);

} // namespace rooktest

/*
 * Assembles texture files in memory, header first and payload after it. Dimensions, formats and
 * mipmap counts are not checked against the payload, so a header can disagree with its data. The
 * lengths of metadata, key/value bytes, KTX levels and the TGA ID come from the bytes given.
 */
#include "tests/support/TextureFiles.h"

#include <cstring>

namespace rooktest {

// Thirteen 4-byte fields make the 52 bytes; the five zeros put the tag at offset 44.
Bytes makePvr2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataLength, const Bytes& payload)
{
    Bytes b;
    putLE32(b, 52);
    putLE32(b, height);
    putLE32(b, width);
    putLE32(b, 0);
    putLE32(b, pixelType);
    putLE32(b, dataLength);
    for (int i = 0; i < 5; ++i)
        putLE32(b, 0);
    putText(b, "PVR!");
    putLE32(b, 1);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes makePvr3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& metadata,
               const Bytes& payload, uint32_t flags)
{
    Bytes b = {'P', 'V', 'R', 3};
    putLE32(b, flags);
    putLE64(b, pixelFormat);
    putLE32(b, 0);
    putLE32(b, 0);
    putLE32(b, height);
    putLE32(b, width);
    putLE32(b, 1);
    putLE32(b, 1);
    putLE32(b, 1);
    putLE32(b, mipmaps);
    putLE32(b, uint32_t(metadata.size()));
    b.insert(b.end(), metadata.begin(), metadata.end());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes makePkm(uint16_t width, uint16_t height, const Bytes& blocks)
{
    Bytes b = {'P', 'K', 'M', ' ', '1', '0'};
    putBE16(b, 0);
    // The size in whole 4x4 blocks goes before the real one: 5 becomes (5 + 3) & ~3 = 8, while 8
    // stays 8.
    putBE16(b, uint16_t((width + 3) & ~3));
    putBE16(b, uint16_t((height + 3) & ~3));
    putBE16(b, width);
    putBE16(b, height);
    b.insert(b.end(), blocks.begin(), blocks.end());
    return b;
}

Bytes makeDds(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourCC, const Bytes& payload)
{
    // Zeroed first, so header fields not set below read as 0.
    Bytes b(128, 0);
    memcpy(b.data(), "DDS ", 4);
    setLE32(b, 12, height);
    setLE32(b, 16, width);
    setLE32(b, 28, mipmaps);
    memcpy(&b[84], fourCC, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes makeKtx(uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t levels, const Bytes& keyValue,
              const std::vector<Bytes>& levelData)
{
    Bytes b = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    const uint32_t fields[] = {0x04030201, 0, 1, 0, internalFormat, 0, width, height, 0, 0, 1, levels,
                               uint32_t(keyValue.size())};
    for (uint32_t f : fields)
        putLE32(b, f);
    b.insert(b.end(), keyValue.begin(), keyValue.end());
    // Levels are not padded: one of 6 bytes leaves the next size field off a 4-byte boundary.
    for (const Bytes& level : levelData) {
        putLE32(b, uint32_t(level.size()));
        b.insert(b.end(), level.begin(), level.end());
    }
    return b;
}

Bytes makeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor, const Bytes& pixels,
              const Bytes& id)
{
    // The ID's length has one byte here, so an ID may hold at most 255 bytes.
    Bytes b = {uint8_t(id.size()), 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putLE16(b, width);
    putLE16(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

void putWhiteDxt1(Bytes& out)
{
    // Index 0 picks the first endpoint for all 16 pixels.
    putLE16(out, 0xFFFF);
    putLE16(out, 0xFFFF);
    putLE32(out, 0);
}

Bytes pvrtcRedBlocks(int count)
{
    Bytes b;
    // Colour A is the low half, 0xFC00, and colour B the high half, 0x801F: together 0x801FFC00.
    const uint32_t colour = (0x8000 | (31 << 10)) | ((0x8000u | 31) << 16);
    for (int i = 0; i < count; ++i) {
        putLE32(b, 0);
        putLE32(b, colour);
    }
    return b;
}

} // namespace rooktest

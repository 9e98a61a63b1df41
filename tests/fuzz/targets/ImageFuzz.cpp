/*
 * Feeds input bytes to the image decoders and reads the edges of the buffers they report. Plain
 * image data goes to the general decoder as it is; the container entry first stamps a signature
 * chosen by its leading byte and sets the texture support, then takes the same path. TGA data has
 * its own loader and its own edge reads.
 */
#include <cstring>
#include <vector>

#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/TgaImage.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::Image;

namespace {

// Reads the first and last byte of every buffer the image claims to own, so a buffer
// shorter than its stated length shows up under the sanitizer.
unsigned touchEnds(const unsigned char* data, int64_t length)
{
    return length > 0 ? unsigned(data[0]) + data[length - 1] : 0u;
}

unsigned touchImage(Image* image)
{
    unsigned sum = touchEnds(image->getData(), image->getDataLen());
    const rook::MipmapInfo* levels = image->getMipmaps();
    for (int level = 0; level < image->getNumberOfMipmaps(); ++level)
        sum += touchEnds(levels[level].address, levels[level].len);
    sum += unsigned(image->getBitPerPixel()) + image->hasAlpha() + image->isCompressed();
    return sum;
}

int decodeImage(const uint8_t* data, size_t size)
{
    Image* image = new Image();
    if (image->initWithImageData(data, ssize_t(size))) {
        // Being volatile, the sink keeps the compiler from dropping reads whose result nothing
        // else uses.
        volatile unsigned sink = touchImage(image);
        (void)sink;
    }
    image->release();
    return 0;
}

} // namespace

int fuzzImageData(const uint8_t* data, size_t size)
{
    return decodeImage(data, size);
}

int fuzzTextureContainer(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    std::vector<uint8_t> file(data + 1, data + size);
    // A patch that does not fit is skipped whole and never grows the file: four bytes at offset 84
    // need a file of at least 88.
    auto put = [&file](size_t offset, const void* bytes, size_t n) {
        if (file.size() >= offset + n)
            memcpy(file.data() + offset, bytes, n);
    };
    static const uint8_t ktxId[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint32_t atcFormats[3] = {0x8C92, 0x8C93, 0x87EE};
    switch (selector % 9) {
    case 0: put(44, "PVR!", 4); break;
    case 1: put(0, "PVR\x03", 4); break;
    case 2: put(0, "PKM 10\0\0", 8); break;
    case 3: put(0, "DDS ", 4); put(84, "DXT1", 4); break;
    case 4: put(0, "DDS ", 4); put(84, "DXT3", 4); break;
    case 5: put(0, "DDS ", 4); put(84, "DXT5", 4); break;
    default: {
        put(0, ktxId, sizeof(ktxId));
        // Remainders 6 to 8 map to entries 0 to 2: selector 16 leaves 7, so entry 1, 0x8C93, is
        // written low byte first as 93 8C 00 00.
        uint32_t format = atcFormats[selector % 9 - 6];
        uint8_t le[4] = {uint8_t(format), uint8_t(format >> 8), uint8_t(format >> 16), uint8_t(format >> 24)};
        put(28, le, 4);
        break;
    }
    }
    // The high bits choose what the GPU is taken to sample directly.
    Image::DeviceTextureSupport support;
    support.pvrtc = (selector & 0x10) != 0;
    support.etc1 = (selector & 0x20) != 0;
    support.atitc = (selector & 0x40) != 0;
    support.bgra8888 = (selector & 0x80) != 0;
    Image::setDeviceTextureSupport(support);
    decodeImage(file.data(), file.size());
    // The setting belongs to the class, not to one image, so it is put back to keep this input
    // from influencing the next.
    Image::setDeviceTextureSupport(Image::DeviceTextureSupport());
    return 0;
}

int fuzzTga(const uint8_t* data, size_t size)
{
    rook::TgaImage* tga = rook::tgaLoadBuffer(data, ssize_t(size));
    if (tga != nullptr && tga->status == rook::TGA_OK) {
        // Widening the width first keeps the product out of int arithmetic; 4 x 2 pixels at depth
        // 24 give 24 bytes.
        const size_t n = size_t(tga->width) * tga->height * (tga->pixelDepth / 8);
        volatile unsigned sink = n > 0 ? tga->imageData[0] + tga->imageData[n - 1] : 0;
        (void)sink;
    }
    rook::tgaDestroy(tga);
    return 0;
}

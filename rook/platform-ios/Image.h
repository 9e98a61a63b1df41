// rook::Image: decodes an image file or a buffer in memory (PNG, JPEG, TIFF, WebP, PVR v2/v3,
// ETC1 in PKM, S3TC in DDS, ATC in KTX, TGA; optionally RKZ- or gzip-compressed, and files
// optionally wrapped in the per-file scrambling layer) into pixel data of a texture pixel
// format, and saves plain images as PNG or JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

#include "rook/foundation/Ref.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

struct TgaImage;

// One level of a compressed container.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

class Image : public Ref {
public:
    // Detected container; the values are visible to scripts (getFileType).
    enum class Format {
        JPG = 0,
        PNG,
        TIFF,
        WEBP,
        PVR,
        ETC,
        S3TC,
        ATITC,
        TGA,
        RAW_DATA,
        UNKNOWN,
    };

    static constexpr int MIPMAP_MAX = 16;

    // Texture formats the GPU can sample directly; compressed formats it lacks are decoded in
    // software. The director fills it from Configuration once the GL view exists; until then
    // nothing compressed is supported and non-power-of-two sizes are.
    struct DeviceTextureSupport {
        bool pvrtc = false;
        bool etc1 = false;
        bool s3tc = false;
        bool atitc = false;
        bool bgra8888 = false;
    };
    static void setDeviceTextureSupport(const DeviceTextureSupport& support);
    static DeviceTextureSupport getDeviceTextureSupport();

    Image();

    // Resolves the path through the file utilities, records it in getFilePath and loads it.
    bool initWithImageFile(const std::string& path);
    // Records the full path as given (no resolution) and loads it; for loader threads.
    bool initWithImageFileThreadSafe(const std::string& fullpath);
    // Loads the file without recording its path.
    bool initWithImageFile_ex(const std::string& path);
    // Decodes a buffer in memory; the bytes stay the caller's and are not changed.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Adopts width x height RGBA8888 pixels (copied).
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    MipmapInfo* getMipmaps() { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const std::string& getFilePath() const { return _filePath; }

    // Bits per pixel, alpha and compressed flags of the render format in the texture
    // pixel-format table; 0 / false for formats the table lacks.
    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

    // Saves an RGB888 or RGBA8888 image as PNG (when the path contains ".png", any case) or
    // JPEG. Returns false for other formats and when the file cannot be written.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    // PNG colours are premultiplied by alpha on load unless this is switched off (the files
    // are then taken to be premultiplied already).
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    // Whether PVR version 2 files hold premultiplied colours.
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // The largest pixel buffer a decoder will allocate, in bytes: by default a 16384 x 16384
    // RGBA texture. The fuzzing driver sets a smaller bound so that each input stays quick.
    static constexpr int64_t MAX_DECODED_BYTES = int64_t(1) << 30;
    static void setDecodeLimit(int64_t bytes);
    static int64_t getDecodeLimit();

protected:
    ~Image() override;

    Format detectFormat(const unsigned char* data, ssize_t dataLen);
    bool isPng(const unsigned char* data, ssize_t dataLen);
    bool isJpg(const unsigned char* data, ssize_t dataLen);
    bool isTiff(const unsigned char* data, ssize_t dataLen);
    bool isWebp(const unsigned char* data, ssize_t dataLen);
    bool isPvr(const unsigned char* data, ssize_t dataLen);
    bool isEtc(const unsigned char* data, ssize_t dataLen);
    bool isS3TC(const unsigned char* data, ssize_t dataLen);
    bool isATITC(const unsigned char* data, ssize_t dataLen);

    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    bool initWithTGAData(TgaImage* tgaData);

    bool initWithImageFileInternal(const std::string& fullPath);
    void premultipliedAlpha();
    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);
    // Drops whatever a failed or earlier decode left and returns to the empty state's pixels.
    void releasePixels();

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    MipmapInfo _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = false;
    std::string _filePath;

private:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

} // namespace rook

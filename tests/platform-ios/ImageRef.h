// Test helper: owns one reference to a new rook::Image.
#pragma once

#include "rook/platform-ios/Image.h"
#include "tests/support/Bytes.h"

namespace rooktest {

struct ImageRef {
    rook::Image* image = new rook::Image();
    ImageRef() = default;
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    ~ImageRef() { image->release(); }
    rook::Image* operator->() const { return image; }
    // The image's pixel bytes.
    Bytes bytes() const { return Bytes(image->getData(), image->getData() + image->getDataLen()); }
    bool decode(const Bytes& file) { return image->initWithImageData(file.data(), ssize_t(file.size())); }
};

} // namespace rooktest

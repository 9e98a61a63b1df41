// Reads the cap insets of a nine-patch image (".9.png"): the opaque marker pixels along the
// top row and the left column of a frame tell which middle band may stretch.
#pragma once

#include <string>

#include "rook/foundation/Geometry.h"

namespace rook {

class Image;

class NinePatchImageParser {
public:
    // True when the path is longer than 6 characters and ends in ".9.png" (exact case).
    static bool isNinePatchImage(const std::string& filepath);

    NinePatchImageParser();
    // The image is neither owned nor retained; it must outlive the parse. The frame is in
    // pixels, origin at the top-left pixel of the frame.
    NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
    virtual ~NinePatchImageParser();

    void setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated);

    // The cap insets in points (pixels divided by the content scale factor).
    Rect parseCapInset() const;

private:
    struct Margin {
        int start;
        int end;
    };
    Margin parseHorizontalMargin() const;
    Margin parseVerticalMargin() const;
    // Alpha of pixel (x, y); 0 outside the image.
    int alphaAt(int x, int y) const;

    Image* _image;
    Rect _imageFrame;
    bool _isRotated;
};

} // namespace rook

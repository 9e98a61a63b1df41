/*
 * Finds the stretchable band of a nine-patch frame by scanning the alpha of its marker pixels.
 * parseCapInset runs one scan along x and one along y; each hands scanMarkers a small function
 * that reads single pixels through alphaAt. The two start/end pairs are then combined into a
 * rectangle and divided by the director's content scale factor. Image and frame have to be set, by
 * the constructor or setSpriteFrameInfo, before parsing; without an image both pairs come out as
 * 0.
 */
#include "rook/platform-ios/NinePatchImageParser.h"

#include "rook/foundation/Director.h"
#include "rook/platform-ios/Image.h"

namespace rook {

namespace {

// Steps through `count` positions; start is where the last change to a non-zero alpha
// happened before the first change back to zero, end is that change back (0 when none).
template <typename AlphaAt>
void scanMarkers(int count, AlphaAt alphaAt, int& start, int& end)
{
    start = 0;
    end = 0;
    // Taking the first alpha as the previous one means that a run opaque from position 0 keeps
    // start at 0.
    int previous = count > 0 ? alphaAt(0) : 0;
    for (int i = 0; i < count; ++i) {
        const int alpha = alphaAt(i);
        // Alphas 0, 0, 255, 255, 255, 0 give start 2 and end 5, so end is one past the last marker
        // and end - start is the band's length, 3.
        if (alpha != previous) {
            if (alpha == 0) {
                end = i;
                return;
            }
            start = i;
        }
        previous = alpha;
    }
}

} // namespace

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath)
{
    static const std::string suffix = ".9.png";
    return filepath.size() > suffix.size() &&
           filepath.compare(filepath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

NinePatchImageParser::NinePatchImageParser() : _image(nullptr), _imageFrame(), _isRotated(false) {}

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : _image(image), _imageFrame(frame), _isRotated(rotated)
{
}

NinePatchImageParser::~NinePatchImageParser() = default;

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated)
{
    _image = image;
    _imageFrame = frame;
    _isRotated = rotated;
}

int NinePatchImageParser::alphaAt(int x, int y) const
{
    if (_image == nullptr || _image->getData() == nullptr || x < 0 || y < 0 || x >= _image->getWidth() ||
        y >= _image->getHeight())
        return 0;
    // RGBA8888 images have alpha in the fourth byte; an RGB ".9.png" (no alpha channel) is
    // stepped through at three bytes per pixel and counts as opaque.
    switch (_image->getRenderFormat()) {
    case Texture2D::PixelFormat::RGBA8888: {
        // Pixel (2, 1) of an image 10 wide has its alpha at (10 + 2) * 4 + 3 = 51. The cast comes
        // first so that the product is not computed in int.
        const ssize_t offset = (ssize_t(y) * _image->getWidth() + x) * 4 + 3;
        return offset < _image->getDataLen() ? _image->getData()[offset] : 0;
    }
    case Texture2D::PixelFormat::RGB888:
        return (ssize_t(y) * _image->getWidth() + x) * 3 + 2 < _image->getDataLen() ? 255 : 0;
    default:
        return 0;
    }
}

NinePatchImageParser::Margin NinePatchImageParser::parseHorizontalMargin() const
{
    const int x0 = int(_imageFrame.origin.x);
    const int y0 = int(_imageFrame.origin.y);
    // A rotated frame lies on its side in the image, so its height is what extends along x.
    const int measure = _isRotated ? int(_imageFrame.size.height) : int(_imageFrame.size.width);
    Margin margin{0, 0};
    if (measure < 0)
        return margin;  // the last position lies before the first
    // The extra position closes a run that reaches the frame's last pixel: in a frame 10 wide that
    // ends at the image's edge, position 10 reads as 0 and end becomes 10.
    scanMarkers(measure + 1, [&](int i) { return alphaAt(x0 + i, y0); }, margin.start, margin.end);
    return margin;
}

NinePatchImageParser::Margin NinePatchImageParser::parseVerticalMargin() const
{
    const int x0 = int(_imageFrame.origin.x);
    const int y0 = int(_imageFrame.origin.y);
    // For a rotated frame the markers are read from its last column in the image instead of the
    // first.
    const int column = _isRotated ? x0 + int(_imageFrame.size.height) - 1 : x0;
    const int measure = _isRotated ? int(_imageFrame.size.width) : int(_imageFrame.size.height);
    Margin margin{0, 0};
    if (measure < 0)
        return margin;
    scanMarkers(measure + 1, [&](int i) { return alphaAt(column, y0 + i); }, margin.start, margin.end);
    return margin;
}

Rect NinePatchImageParser::parseCapInset() const
{
    const Margin h = parseHorizontalMargin();
    const Margin v = parseVerticalMargin();
    Rect insets;
    // When rotated, the scan along x supplies the vertical extent, measured from the opposite
    // side: height 20 with h from 5 to 12 gives y = 20 - 12 = 8 and height 7.
    if (_isRotated) {
        insets = Rect(float(v.end), _imageFrame.size.height - float(h.end), float(v.end - v.start),
                      float(h.end - h.start));
    } else {
        insets = Rect(float(h.start), float(v.start), float(h.end - h.start), float(v.end - v.start));
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
                insets.size.height / scale);
}

} // namespace rook

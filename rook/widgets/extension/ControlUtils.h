// Helpers of the extension controls: colour conversions between RGB and HSV, a sprite placed
// from a cached sprite frame, and the union of two rectangles (used for sizing controls).
#pragma once

#include <string>

#include "rook/foundation/Geometry.h"

namespace rook {

class Node;
class Sprite;

namespace extension {

// Channels in 0..1.
struct RGBA {
    double r = 0, g = 0, b = 0, a = 0;
};

// Hue in degrees (-1 for black, NaN for other greys), saturation and value in 0..1.
struct HSV {
    double h = 0, s = 0, v = 0;
};

class ControlUtils {
public:
    // A sprite of the cached frame placed at `position` with `anchor` and added to `target`;
    // null (and nothing added) when the frame is not cached.
    static Sprite* addSpriteToTarget(const std::string& frameName, Node* target, const Vec2& position,
                                     const Vec2& anchor);
    static HSV hsvFromRgb(RGBA value);
    static RGBA rgbFromHsv(HSV value);
    // The smallest rectangle holding both.
    static Rect rectUnion(const Rect& a, const Rect& b);
};

} // namespace extension
} // namespace rook

/*
 * Small stateless helpers: one makes a sprite from a named frame and can attach it, two convert
 * colours between RGB and HSV, and one joins rectangles. The two conversions are meant as a pair,
 * linked by the special hues that hsvFromRgb gives black and greys.
 */
#include "rook/widgets/extension/ControlUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rook/scene/Sprite.h"

namespace rook {
namespace extension {

// With a null target the sprite is still returned, placed but without a parent.
Sprite* ControlUtils::addSpriteToTarget(const std::string& frameName, Node* target, const Vec2& position,
                                        const Vec2& anchor)
{
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    if (target)
        target->addChild(sprite);
    return sprite;
}

HSV ControlUtils::hsvFromRgb(RGBA in)
{
    HSV out;
    const double lo = std::min({in.r, in.g, in.b});
    const double hi = std::max({in.r, in.g, in.b});
    out.v = hi;
    if (hi <= 0.0) {
        out.h = -1;
        out.s = 0;
        return out;
    }
    const double delta = hi - lo;
    out.s = delta / hi;
    if (delta <= 0.0) {
        // A grey has no hue.
        out.h = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    // The strongest channel picks a 120 degree sector and the other two shift the hue within it.
    // For (1, 0, 0.5) red leads, so the hue is -0.5 * 60 = -30, which wraps to 330.
    if (in.r >= hi)
        out.h = (in.g - in.b) / delta;
    else if (in.g >= hi)
        out.h = 2.0 + (in.b - in.r) / delta;
    else
        out.h = 4.0 + (in.r - in.g) / delta;
    out.h *= 60.0;
    if (out.h < 0.0)
        out.h += 360.0;
    return out;
}

RGBA ControlUtils::rgbFromHsv(HSV in)
{
    RGBA out;
    out.a = 1;
    if (in.s <= 0.0) {
        const double grey = std::isnan(in.h) ? in.v : 0.0;
        out.r = out.g = out.b = grey;
        return out;
    }
    // A hue that is not a number reads as 0 (converting it to an integer would be undefined).
    const double hh = (in.h >= 360.0 || std::isnan(in.h)) ? 0.0 : in.h / 60.0;
    const double whole = std::trunc(hh);
    const long i = whole < -1.0 ? -1 : static_cast<long>(whole); // every negative case is alike
    const double f = hh - whole;
    const double p = in.v * (1.0 - in.s);
    const double q = in.v * (1.0 - in.s * f);
    const double t = in.v * (1.0 - in.s * (1.0 - f));
    // Each case is one 60 degree sector. Hue 90 with full saturation and value gives hh 1.5, i 1,
    // f 0.5 and q 0.5, so the result is (0.5, 1, 0).
    switch (i) {
    case 0: out.r = in.v; out.g = t; out.b = p; break;
    case 1: out.r = q; out.g = in.v; out.b = p; break;
    case 2: out.r = p; out.g = in.v; out.b = t; break;
    case 3: out.r = p; out.g = q; out.b = in.v; break;
    case 4: out.r = t; out.g = p; out.b = in.v; break;
    default: out.r = in.v; out.g = p; out.b = q; break;
    }
    return out;
}

// Any gap between the two is covered too, and an empty rectangle still stretches the result to its
// own origin.
Rect ControlUtils::rectUnion(const Rect& a, const Rect& b)
{
    const float x1 = std::min(a.getMinX(), b.getMinX());
    const float y1 = std::min(a.getMinY(), b.getMinY());
    const float x2 = std::max(a.getMaxX(), b.getMaxX());
    const float y2 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace extension
} // namespace rook

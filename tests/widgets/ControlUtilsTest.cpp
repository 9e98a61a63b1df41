// Colour conversions and the rectangle union of the extension controls, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rook/widgets/extension/ControlUtils.h"

using namespace rook;
using namespace rook::extension;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal, or both NaN.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-9;
}

} // namespace

TEST(ControlUtils, HsvFromRgb)
{
    struct Case {
        RGBA in;
        HSV out;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1}},          {{0, 1, 0, 1}, {120, 1, 1}},    {{0, 0, 1, 1}, {240, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1}},        {{1, 0, 0.5, 1}, {330, 1, 1}},  // negative sector wraps
        {{0.5, 0.25, 0, 1}, {30, 1, 0.5}},  {{1, 1, 0.5, 1}, {60, 0.5, 1}},
        {{0, 0, 0, 1}, {-1, 0, 0}},         // black has hue -1
        {{0.5, 0.5, 0.5, 1}, {kNaN, 0, 0.5}}, // other greys have none
    };
    for (const Case& c : cases) {
        const HSV hsv = ControlUtils::hsvFromRgb(c.in);
        EXPECT_TRUE(same(hsv.h, c.out.h) && same(hsv.s, c.out.s) && same(hsv.v, c.out.v))
            << c.in.r << "," << c.in.g << "," << c.in.b << " gave " << hsv.h << "," << hsv.s << "," << hsv.v;
    }
}

TEST(ControlUtils, RgbFromHsv)
{
    struct Case {
        HSV in;
        RGBA out;
    };
    const Case cases[] = {
        {{kNaN, 0, 0.5}, {0.5, 0.5, 0.5, 1}}, // a grey keeps its value only with no hue
        {{120, 0, 0.5}, {0, 0, 0, 1}},        // otherwise no saturation is black
        {{0, 1, 1}, {1, 0, 0, 1}},      {{360, 1, 1}, {1, 0, 0, 1}}, {{60, 1, 1}, {1, 1, 0, 1}},
        {{120, 1, 1}, {0, 1, 0, 1}},    {{180, 1, 1}, {0, 1, 1, 1}}, {{240, 1, 1}, {0, 0, 1, 1}},
        {{300, 1, 1}, {1, 0, 1, 1}},    {{30, 1, 0.5}, {0.5, 0.25, 0, 1}}, {{90, 0.5, 1}, {0.75, 1, 0.5, 1}},
        {{kNaN, 1, 1}, {1, 0, 0, 1}},   // a saturated colour without a hue reads as hue 0
    };
    for (const Case& c : cases) {
        const RGBA rgb = ControlUtils::rgbFromHsv(c.in);
        EXPECT_TRUE(same(rgb.r, c.out.r) && same(rgb.g, c.out.g) && same(rgb.b, c.out.b) && rgb.a == 1)
            << c.in.h << "," << c.in.s << "," << c.in.v << " gave " << rgb.r << "," << rgb.g << "," << rgb.b;
    }

    // Colours survive the round trip.
    for (RGBA colour : {RGBA{0.2, 0.4, 0.6, 1}, RGBA{0.9, 0.1, 0.3, 1}, RGBA{0.3, 0.8, 0.1, 1}}) {
        const RGBA back = ControlUtils::rgbFromHsv(ControlUtils::hsvFromRgb(colour));
        EXPECT_NEAR(back.r, colour.r, 1e-9);
        EXPECT_NEAR(back.g, colour.g, 1e-9);
        EXPECT_NEAR(back.b, colour.b, 1e-9);
    }
}

TEST(ControlUtils, RectUnion)
{
    EXPECT_EQ(ControlUtils::rectUnion(Rect(0, 0, 10, 10), Rect(5, -5, 10, 10)), Rect(0, -5, 15, 15));
    EXPECT_EQ(ControlUtils::rectUnion(Rect(0, 0, 10, 10), Rect(2, 2, 3, 3)), Rect(0, 0, 10, 10));
    EXPECT_EQ(ControlUtils::rectUnion(Rect::ZERO, Rect(-4, 6, 2, 2)), Rect(-4, 0, 4, 8));
}

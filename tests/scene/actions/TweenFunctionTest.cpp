// The easing curves against their formulas worked out here in double precision, at the start,
// the quarters and the end of the motion; the choice of curve by tween type number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/scene/actions/TweenFunction.h"

using namespace rook;
namespace tf = rook::tweenfunc;

namespace {

const double kPi = 3.14159265358979323846;

// Four pieces of one parabola. 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1/2.75;
// the later arcs are shifted and raised so that each starts and ends at 1. At t = 0.5 the second
// arc gives 7.5625 * 0.04545² + 0.75 = 0.765625. The bounceIn and bounceInOut rows are built from
// this same shape.
double bounceShape(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75)
        return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75)
        return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// A sine wave that grows as a power of two towards t = 1. The quarter-period shift puts the sine
// at -1 there, and the leading minus turns that into 1.
double elasticIn(double t, double period)
{
    // The formula alone does not start at 0: with a period of 0.3 it gives about -0.0005 at t = 0.
    if (t == 0 || t == 1)
        return t;
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - period / 4) * 2 * kPi / period);
}

// The mirror image of elasticIn, equal to 1 - elasticIn(1 - t): the swing is widest at the start
// and dies away.
double elasticOut(double t, double period)
{
    // The wave has not quite died out at t = 1: with a period of 0.3 the bare formula gives about
    // 1.0005.
    if (t == 0 || t == 1)
        return t;
    return std::pow(2, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

double elasticInOut(double t, double period)
{
    if (t == 0 || t == 1)
        return t;
    // r runs from -1 to 1. The first half is elasticIn at double speed and half height, the second
    // is elasticOut treated the same way and raised by 0.5. At t = 0.5, r is 0 and wave is -1, so
    // both branches give 0.5 and the halves join.
    const double r = 2 * t - 1;
    const double wave = std::sin((r - period / 4) * 2 * kPi / period);
    return r < 0 ? -0.5 * std::pow(2, 10 * r) * wave : 0.5 * std::pow(2, -10 * r) * wave + 1;
}

// A curve of the engine and the same curve from its formula.
struct Curve {
    // Goes into the failure message; where a curve takes a parameter, the name carries its value.
    std::string name;
    std::function<float(float)> actual;
    // Works in double, so that the rounding seen in a comparison comes almost wholly from the
    // float side.
    std::function<double(double)> expected;
};

// Functions that take only t go into the table as they are; those with a period, rate or control
// points are wrapped in a lambda that fixes them.
std::vector<Curve> allCurves()
{
    // Only the odd entries, 0.1, 0.9, 0.2 and 1.0, appear in the expected formula below. The
    // lambda captures the array by value, because it runs after this function has returned.
    const float bezierParams[8] = {0, 0.1f, 0, 0.9f, 0, 0.2f, 0, 1.0f};
    // The expoIn row takes 0.001 off the power, so its curve ends at 0.999 and not at 1.
    return {
        {"linear", [](float t) { return tf::tweenTo(t, tf::TWEEN_LINEAR, nullptr); }, [](double t) { return t; }},
        {"sineIn", tf::sineEaseIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sineOut", tf::sineEaseOut, [](double t) { return std::sin(t * kPi / 2); }},
        {"sineInOut", tf::sineEaseInOut, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
        {"quadIn", tf::quadEaseIn, [](double t) { return t * t; }},
        {"quadOut", tf::quadEaseOut, [](double t) { return 1 - (1 - t) * (1 - t); }},
        {"quadInOut", tf::quadEaseInOut,
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"cubicIn", tf::cubicEaseIn, [](double t) { return t * t * t; }},
        {"cubicOut", tf::cubicEaseOut, [](double t) { return 1 - std::pow(1 - t, 3); }},
        {"cubicInOut", tf::cubicEaseInOut,
         [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 1 - 4 * std::pow(1 - t, 3); }},
        {"quartIn", tf::quartEaseIn, [](double t) { return std::pow(t, 4); }},
        {"quartOut", tf::quartEaseOut, [](double t) { return 1 - std::pow(1 - t, 4); }},
        {"quartInOut", tf::quartEaseInOut,
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(1 - t, 4); }},
        {"quintIn", tf::quintEaseIn, [](double t) { return std::pow(t, 5); }},
        {"quintOut", tf::quintEaseOut, [](double t) { return 1 - std::pow(1 - t, 5); }},
        {"quintInOut", tf::quintEaseInOut,
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - 16 * std::pow(1 - t, 5); }},
        {"expoIn", tf::expoEaseIn, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)) - 0.001; }},
        {"expoOut", tf::expoEaseOut, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
        {"expoInOut", tf::expoEaseInOut,
         [](double t) {
             // Without this the formula gives 0.5 * 2^-10, about 0.0005, at t = 0 and misses 1 by
             // as much at the end, far more than the tolerance of the comparison.
             if (t == 0 || t == 1)
                 return t;
             return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
         }},
        {"circIn", tf::circEaseIn, [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {"circOut", tf::circEaseOut, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {"circInOut", tf::circEaseInOut,
         [](double t) {
             // s runs from 0 to 2, one unit for each half; both branches give 0.5 at s = 1.
             const double s = 2 * t;
             return s < 1 ? 0.5 * (1 - std::sqrt(1 - s * s)) : 0.5 * (std::sqrt(1 - (s - 2) * (s - 2)) + 1);
         }},
        {"elasticIn 0.3", [](float t) { return tf::elasticEaseIn(t, 0.3f); }, [](double t) { return elasticIn(t, 0.3); }},
        {"elasticIn 0.6", [](float t) { return tf::elasticEaseIn(t, 0.6f); }, [](double t) { return elasticIn(t, 0.6); }},
        {"elasticOut 0.3", [](float t) { return tf::elasticEaseOut(t, 0.3f); },
         [](double t) { return elasticOut(t, 0.3); }},
        {"elasticInOut 0.3", [](float t) { return tf::elasticEaseInOut(t, 0.3f); },
         [](double t) { return elasticInOut(t, 0.3); }},
        {"elasticInOut 0 (reads 0.45)", [](float t) { return tf::elasticEaseInOut(t, 0.f); },
         [](double t) { return elasticInOut(t, 0.45); }},
        {"backIn", tf::backEaseIn, [](double t) { return t * t * (2.70158 * t - 1.70158); }},
        {"backOut", tf::backEaseOut,
         [](double t) { return (t - 1) * (t - 1) * (2.70158 * (t - 1) + 1.70158) + 1; }},
        {"backInOut", tf::backEaseInOut,
         [](double t) {
             // The in-out form uses a larger overshoot than backIn and backOut, about 2.595 in
             // place of 1.70158. Whatever k is, the two halves meet at 0.5, since k cancels out at
             // s = 1.
             const double k = 1.70158 * 1.525;
             const double s = 2 * t;
             if (s < 1)
                 return s * s * ((k + 1) * s - k) / 2;
             return (s - 2) * (s - 2) * ((k + 1) * (s - 2) + k) / 2 + 1;
         }},
        {"bounceIn", tf::bounceEaseIn, [](double t) { return 1 - bounceShape(1 - t); }},
        {"bounceOut", tf::bounceEaseOut, [](double t) { return bounceShape(t); }},
        {"bounceInOut", tf::bounceEaseInOut,
         [](double t) { return t < 0.5 ? 0.5 * (1 - bounceShape(1 - 2 * t)) : 0.5 * bounceShape(2 * t - 1) + 0.5; }},
        {"rateIn 2.5", [](float t) { return tf::rateEaseIn(t, 2.5f); }, [](double t) { return std::pow(t, 2.5); }},
        {"rateOut 2.5", [](float t) { return tf::rateEaseOut(t, 2.5f); }, [](double t) { return std::pow(t, 0.4); }},
        {"rateInOut 3", [](float t) { return tf::rateEaseInOut(t, 3.f); },
         [](double t) { return t < 0.5 ? 0.5 * std::pow(2 * t, 3) : 1 - 0.5 * std::pow(2 - 2 * t, 3); }},
        {"bezier 0 0.3 0.8 1", [](float t) { return tf::bezierValueAt(0.f, 0.3f, 0.8f, 1.f, t); },
         [](double t) { return 3 * t * (1 - t) * (1 - t) * 0.3 + 3 * t * t * (1 - t) * 0.8 + t * t * t; }},
        {"custom bezier", [bezierParams](float t) { return tf::tweenTo(t, tf::TWEEN_CUSTOM_BEZIER, bezierParams); },
         [](double t) {
             // The four values are weighted as a cubic Bezier curve. It starts at 0.1, not at 0,
             // and at t = 0.5 gives (0.1 + 2.7 + 0.6 + 1) / 8 = 0.55.
             const double u = 1 - t;
             return 0.1 * u * u * u + 3 * 0.9 * t * u * u + 3 * 0.2 * t * t * u + t * t * t;
         }},
    };
}

} // namespace

TEST(TweenFunction, EveryCurveFollowsItsFormulaAtTheQuarters)
{
    for (const Curve& curve : allCurves()) {
        // These five values are exact in float, so both sides get the same t. 0 and 1 reach the
        // end cases, and 0.5 is where the in-out curves change halves.
        for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
            EXPECT_NEAR(curve.actual(t), curve.expected(t), 2e-5) << curve.name << " at t = " << t;
    }
}

// Exact values at the ends, where the curves have special cases.
TEST(TweenFunction, EndsAndSpecialValues)
{
    // The formula would give 2^-10 - 0.001, about -0.00002, so an exact 0 needs a case of its own.
    EXPECT_EQ(tf::expoEaseIn(0.f), 0.f);
    EXPECT_FLOAT_EQ(tf::expoEaseIn(1.f), 0.999f);
    EXPECT_EQ(tf::expoEaseOut(1.f), 1.f);
    // The ends must be exact whatever the period, also for 0, which stands for the default.
    for (float period : {0.3f, 0.7f, 0.f}) {
        EXPECT_EQ(tf::elasticEaseIn(0.f, period), 0.f);
        EXPECT_EQ(tf::elasticEaseIn(1.f, period), 1.f);
        EXPECT_EQ(tf::elasticEaseOut(0.f, period), 0.f);
        EXPECT_EQ(tf::elasticEaseOut(1.f, period), 1.f);
        EXPECT_EQ(tf::elasticEaseInOut(1.f, period), 1.f);
    }
    // A period of 0 does not divide by zero: in and out take the default period.
    EXPECT_FLOAT_EQ(tf::elasticEaseIn(0.4f, 0.f), tf::elasticEaseIn(0.4f, 0.3f));
    EXPECT_FLOAT_EQ(tf::elasticEaseOut(0.4f, 0.f), tf::elasticEaseOut(0.4f, 0.3f));
    // In-out has a longer default, 0.3 * 1.5. The literal is the float that this product rounds
    // to; the float nearest to 0.45 is one step lower.
    EXPECT_FLOAT_EQ(tf::elasticEaseInOut(0.4f, 0.f), tf::elasticEaseInOut(0.4f, 0.45000002f));
    EXPECT_FLOAT_EQ(tf::bounceCurve(1.f), 1.f);
    EXPECT_EQ(tf::bounceEaseIn(0.f), 0.f);
    EXPECT_FLOAT_EQ(tf::backEaseIn(1.f), 1.f);
    // The curve first dips below its start: 0.09 * (2.70158 * 0.3 - 1.70158) is about -0.0802.
    EXPECT_NEAR(tf::backEaseIn(0.3f), -0.0802f, 1e-4);
    EXPECT_EQ(tf::customBezierEase(0.37f, nullptr), 0.37f);
    // Values 0, 0, 1, 1 at the odd entries make a symmetric curve: at t = 0.5 it is 3/8 + 1/8 =
    // 0.5.
    const float params[8] = {0, 0, 0, 0, 0, 1, 0, 1};
    EXPECT_FLOAT_EQ(tf::customBezierEase(0.5f, params), 0.5f);
}

TEST(TweenFunction, TweenTypeSelectsTheCurve)
{
    // The position in this list is the tween type number, so the order matters: entry 0 is linear
    // and entry 30 is bounce in-out.
    const std::vector<std::function<float(float)>> byType = {
        [](float t) { return t; },
        tf::sineEaseIn, tf::sineEaseOut, tf::sineEaseInOut,
        tf::quadEaseIn, tf::quadEaseOut, tf::quadEaseInOut,
        tf::cubicEaseIn, tf::cubicEaseOut, tf::cubicEaseInOut,
        tf::quartEaseIn, tf::quartEaseOut, tf::quartEaseInOut,
        tf::quintEaseIn, tf::quintEaseOut, tf::quintEaseInOut,
        tf::expoEaseIn, tf::expoEaseOut, tf::expoEaseInOut,
        tf::circEaseIn, tf::circEaseOut, tf::circEaseInOut,
        [](float t) { return tf::elasticEaseIn(t, 0.3f); },
        [](float t) { return tf::elasticEaseOut(t, 0.3f); },
        [](float t) { return tf::elasticEaseInOut(t, 0.3f); },
        tf::backEaseIn, tf::backEaseOut, tf::backEaseInOut,
        tf::bounceEaseIn, tf::bounceEaseOut, tf::bounceEaseInOut,
    };
    // An assertion that stops the test, because the loop below indexes the list up to 30.
    ASSERT_EQ(byType.size(), 31u);
    for (TweenType type = 0; type <= 30; ++type) {
        // The points avoid 0.5, where the symmetric in-out curves all give 0.5 and could not be
        // told apart.
        for (float t : {0.1f, 0.45f, 0.8f})
            EXPECT_EQ(tf::tweenTo(t, type, nullptr), byType[static_cast<size_t>(type)](t)) << "type " << type;
    }
    // Unknown types are sine in-out; the custom curve without parameters is the identity.
    for (TweenType type : {31, -2, 1000})
        EXPECT_EQ(tf::tweenTo(0.3f, type, nullptr), tf::sineEaseInOut(0.3f)) << type;
    EXPECT_FLOAT_EQ(tf::tweenTo(0.5f, 31, nullptr), 0.5f);
    EXPECT_EQ(tf::tweenTo(0.3f, tf::TWEEN_CUSTOM_BEZIER, nullptr), 0.3f);
    // The elastic types read their period from the first parameter.
    const float params[8] = {0.6f};
    // 0.6 differs from the default of 0.3, so a period that was ignored would show up here.
    EXPECT_EQ(tf::tweenTo(0.3f, tf::TWEEN_ELASTIC_IN, params), tf::elasticEaseIn(0.3f, 0.6f));
    EXPECT_EQ(tf::tweenTo(0.3f, tf::TWEEN_ELASTIC_OUT, params), tf::elasticEaseOut(0.3f, 0.6f));
    EXPECT_EQ(tf::tweenTo(0.3f, tf::TWEEN_ELASTIC_IN_OUT, params), tf::elasticEaseInOut(0.3f, 0.6f));
    // A period given as 0 is not the same as no parameters: in-out takes 0.45 here, but 0.3 in the
    // loop above, where the pointer is null.
    const float zeroPeriod[8] = {0.f};
    EXPECT_EQ(tf::tweenTo(0.3f, tf::TWEEN_ELASTIC_IN_OUT, zeroPeriod), tf::elasticEaseInOut(0.3f, 0.45000002f));
}

// Dynamic attributes (fixed, random, curved, oscillating) and the spline: values at chosen
// inputs, copies, and attributes built from script objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"

using namespace rook;

namespace {

using Attribute = std::unique_ptr<PUDynamicAttribute>;

Attribute fixed(float v)
{
    return Attribute(new PUDynamicAttributeFixed(v));
}

// The bounds are passed on in the order given, without sorting, so a caller can build an attribute
// whose minimum lies above its maximum.
Attribute random(float min, float max)
{
    auto* a = new PUDynamicAttributeRandom();
    a->setMin(min);
    a->setMax(max);
    return Attribute(a);
}

// Takes the points in the order written and calls processControlPoints once after the last of
// them, so a list in descending order reaches the curve unsorted. An empty list is allowed and
// gives a curve without points.
Attribute curved(PUDynamicAttributeCurved::PUInterpolationType type, std::initializer_list<Vec2> points)
{
    auto* a = new PUDynamicAttributeCurved(type);
    for (const Vec2& p : points)
        a->addControlPoint(p.x, p.y);
    a->processControlPoints();
    return Attribute(a);
}

// With the defaults the wave completes one cycle as x goes from 0 to 1, so x = 0.25 is its crest:
// sin(2 * pi * 0.25) = 1. Phase is an angle in radians, added inside the sine.
Attribute oscillate(PUDynamicAttributeOscillate::PUOscillationType type, float frequency = 1, float phase = 0,
                    float base = 0, float amplitude = 1)
{
    auto* a = new PUDynamicAttributeOscillate();
    a->setOscillationType(type);
    a->setFrequency(frequency);
    a->setPhase(phase);
    a->setBase(base);
    a->setAmplitude(amplitude);
    return Attribute(a);
}

const auto LINEAR = PUDynamicAttributeCurved::IT_LINEAR;
const auto SPLINE = PUDynamicAttributeCurved::IT_SPLINE;
const auto SINE = PUDynamicAttributeOscillate::OSCT_SINE;
const auto SQUARE = PUDynamicAttributeOscillate::OSCT_SQUARE;

} // namespace

TEST(DynamicAttribute, ValuesAtChosenInputs)
{
    struct Case {
        const char* what;
        Attribute attribute;
        float x;
        float value;
    };
    // Left of its first point a linear curve extends the first segment, so -0.5 on a slope of 10
    // gives -5; right of its last point it holds the last value. Between (1, 10) and (3, 0), x = 2
    // is halfway and gives 5. The spline at 0.5 gives 10/2 + 5/8 = 5.625, where 5 is the tangent
    // at the first point. The shifted sine gives 2 + 3 * sin(pi/2) = 5. The square wave is low at
    // a zero crossing, so base 1 and amplitude 2 give 1 - 2 = -1.
    Case cases[] = {
        {"fixed", fixed(7), 123, 7},
        {"random of one value", random(2, 2), 0, 2},
        {"linear between", curved(LINEAR, {{0, 0}, {1, 10}}), 0.5f, 5},
        {"linear left of the first point", curved(LINEAR, {{0, 0}, {1, 10}}), -0.5f, -5},
        {"linear right of the last point", curved(LINEAR, {{0, 0}, {1, 10}}), 2, 10},
        {"linear on a middle point", curved(LINEAR, {{0, 0}, {1, 10}, {3, 0}}), 1, 10},
        {"linear in the second segment", curved(LINEAR, {{0, 0}, {1, 10}, {3, 0}}), 2, 5},
        {"linear written in descending order", curved(LINEAR, {{3, 0}, {1, 10}, {0, 0}}), 2, 5},
        {"linear of one point", curved(LINEAR, {{3, 7}}), -100, 7},
        {"linear without points", curved(LINEAR, {}), 1, 0},
        {"spline at the end", curved(SPLINE, {{0, 0}, {1, 10}, {2, 0}}), 2, 0},
        {"spline at the middle point", curved(SPLINE, {{0, 0}, {1, 10}, {2, 0}}), 1, 10},
        {"spline beyond the end", curved(SPLINE, {{0, 0}, {1, 10}, {2, 0}}), 4, 0},
        {"spline inside the first segment", curved(SPLINE, {{0, 0}, {1, 10}, {2, 0}}), 0.5f, 5.625f},
        {"spline of one point", curved(SPLINE, {{3, 7}}), 0, 7},
        {"spline without points", curved(SPLINE, {}), 1, 0},
        {"sine at 0", oscillate(SINE), 0, 0},
        {"sine at a quarter", oscillate(SINE), 0.25f, 1},
        {"sine shifted and scaled", oscillate(SINE, 2, float(M_PI / 2), 2, 3), 0, 5},
        {"square at a zero crossing", oscillate(SQUARE), 0, -1},
        {"square at a quarter", oscillate(SQUARE), 0.25f, 1},
        {"square away from the crossings follows the sine", oscillate(SQUARE), 0.125f, float(std::sqrt(0.5))},
        {"square with base and amplitude", oscillate(SQUARE, 1, 0, 1, 2), 0, -1},
        {"unknown wave", oscillate(static_cast<PUDynamicAttributeOscillate::PUOscillationType>(7)), 0.25f, 0},
    };
    for (Case& c : cases) {
        EXPECT_NEAR(c.attribute->getValue(c.x), c.value, 1e-5f) << c.what;
        std::unique_ptr<PUDynamicAttribute> copy(c.attribute->clone());
        ASSERT_TRUE(copy) << c.what;
        EXPECT_EQ(copy->getType(), c.attribute->getType()) << c.what;
        EXPECT_NEAR(copy->getValue(c.x), c.value, 1e-5f) << c.what << " (clone)";
    }
}

TEST(DynamicAttribute, RandomValuesStayBetweenTheBoundsInEitherOrder)
{
    Attribute a = random(5, 1);
    // Both start beyond the far side of the range, so the first draw replaces both of them.
    float low = 10, high = -10;
    for (int i = 0; i < 2000; ++i) {
        const float v = a->getValue(0);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 5.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 1.5f);   // the draws spread over the range
    EXPECT_GT(high, 4.5f);
}

TEST(DynamicAttribute, CopiesGoOnlyToTheSameKind)
{
    // The kinds differ, so the copy leaves the target alone: it still gives its own 1, not the 4
    // of the source.
    Attribute source = fixed(4);
    Attribute target = random(1, 1);
    source->copyAttributesTo(target.get());
    EXPECT_EQ(target->getValue(0), 1);
    // A null target is accepted and ignored; the call has only to return.
    source->copyAttributesTo(nullptr);

    // a curved copy keeps the target's own points and sorts them in with the copied ones
    Attribute from = curved(LINEAR, {{0, 0}, {2, 20}});
    auto* into = new PUDynamicAttributeCurved(LINEAR);
    Attribute held(into);
    // No processControlPoints call follows on this curve, so the copy itself must leave the points
    // ready for use. Sorted they are (0, 0), (1, 100), (2, 20), and x = 0.5 lies halfway up the
    // first segment: 50.
    into->addControlPoint(1, 100);
    from->copyAttributesTo(into);
    ASSERT_EQ(into->getControlPoints().size(), 3u);
    EXPECT_EQ(into->getValue(1), 100);
    EXPECT_EQ(into->getValue(0.5f), 50);
}

TEST(SimpleSpline, InterpolatesThroughItsPoints)
{
    PUSimpleSpline spline;
    spline.addPoint(Vec3(0, 0, 0));
    spline.addPoint(Vec3(1, 10, 0));
    spline.addPoint(Vec3(2, 0, 4));
    EXPECT_EQ(spline.getNumPoints(), 3);
    EXPECT_EQ(spline.getPoint(1), Vec3(1, 10, 0));
    struct Case {
        float t;
        Vec3 point;
    };
    // The parameter spans the whole spline, so three points make two segments of 0.5 each: 0.5 is
    // the middle point and 0.25 is halfway through the first segment. A value past 1 ends at the
    // last point.
    const Case cases[] = {
        {0, {0, 0, 0}},
        {0.5f, {1, 10, 0}},
        {1, {2, 0, 4}},
        {2, {2, 0, 4}},
        // Hermite halfway through the first segment, tangents (0.5, 5, 0) and (1, 0, 2):
        // weights 1/2, 1/2, 1/8, -1/8
        {0.25f, {0.4375f, 5.625f, -0.25f}},
    };
    for (const Case& c : cases) {
        const Vec3 p = spline.interpolate(c.t);
        EXPECT_NEAR(p.x, c.point.x, 1e-5f) << c.t;
        EXPECT_NEAR(p.y, c.point.y, 1e-5f) << c.t;
        EXPECT_NEAR(p.z, c.point.z, 1e-5f) << c.t;
    }
    // This overload takes the index of a segment's first point and a fraction within that segment,
    // so the end of segment 1 is point 2.
    EXPECT_EQ(spline.interpolate(1, 0), Vec3(1, 10, 0));
    EXPECT_EQ(spline.interpolate(1, 1), Vec3(2, 0, 4));
    EXPECT_EQ(spline.interpolate(2, 0.5f), Vec3(2, 0, 4));   // the last point has no segment

    spline.clear();
    EXPECT_EQ(spline.getNumPoints(), 0);
}

TEST(SimpleSpline, ClosedSplineUsesTheWrappedNeighbourForItsEnds)
{
    // Closed: the first and last points coincide, so the ends take the same tangent.
    PUSimpleSpline closed;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(2, 0, 0), Vec3(0, 0, 0)})
        closed.addPoint(p);
    PUSimpleSpline open;
    // The last point differs from the first only in y, which is enough to leave the spline open.
    // The x values match those of the closed one, so the difference in x below comes from the
    // tangents.
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(2, 0, 0), Vec3(0, 0.5f, 0)})
        open.addPoint(p);
    // Near the start the closed curve leaves along (P1 - P2) / 2 = (-0.5, 0.5, 0), so it runs
    // to negative x first; the open one leaves along (P1 - P0) / 2 = (0.5, 0.5, 0).
    EXPECT_NEAR(closed.interpolate(0, 0.05f).x, -0.0176875f, 1e-6f);
    // At 0.05 the weights of P1 and of the two tangents are 0.00725, 0.045125 and -0.002375. With
    // x tangents 0.5 and 1 this gives 0.00725 + 0.0225625 - 0.002375 = 0.0274375; the closed
    // spline's -0.5 in place of 0.5 gives -0.0176875.
    EXPECT_NEAR(open.interpolate(0, 0.05f).x, 0.0274375f, 1e-6f);
}

TEST(SimpleSpline, CountsPointsModulo65536)
{
    PUSimpleSpline spline;
    // One point more than 65536, so the count wraps to 65537 - 65536 = 1.
    for (int i = 0; i < 65537; ++i)
        spline.addPoint(Vec3(float(i), 0, 0));
    EXPECT_EQ(spline.getNumPoints(), 1);
}

TEST(DynamicAttributeTranslator, AttributesFromScriptObjects)
{
    struct Case {
        const char* script;
        PUDynamicAttribute::PUDynamicAttributeType type;
        float x;
        float value;
    };
    // A line with the wrong number of values is dropped: min 1 2 leaves the bounds at 0, and
    // control_point 1 leaves just (2, 4), whose value then holds at 0 too. A keyword of another
    // kind, such as min in an oscillating attribute, changes nothing. An object with no kind or an
    // unknown one, Dyn_random with its capital included, becomes a fixed attribute of value 0.
    const Case cases[] = {
        {"emission_rate dyn_random {\n min 2\n max 2\n}", PUDynamicAttribute::DAT_RANDOM, 0, 2},
        {"x dyn_random {\n min 1 2\n}", PUDynamicAttribute::DAT_RANDOM, 0, 0},
        {"x dyn_curved_linear {\n control_point 1 10\n control_point 0 0\n}", PUDynamicAttribute::DAT_CURVED, 0.5f, 5},
        {"x dyn_curved_linear {\n control_point 1\n control_point 2 4\n}", PUDynamicAttribute::DAT_CURVED, 0, 4},
        {"x dyn_curved_spline {\n control_point 0 0\n control_point 1 10\n control_point 2 0\n}",
         PUDynamicAttribute::DAT_CURVED, 1, 10},
        {"x dyn_oscillate {\n oscillate_type square\n oscillate_base 1\n}", PUDynamicAttribute::DAT_OSCILLATE, 0, 0},
        {"x dyn_oscillate {\n oscillate_type triangle\n}", PUDynamicAttribute::DAT_OSCILLATE, 0.25f, 1},
        {"x dyn_oscillate {\n oscillate_frequency 2\n oscillate_phase 1.5707963\n oscillate_amplitude 3\n}",
         PUDynamicAttribute::DAT_OSCILLATE, 0, 3},
        {"x dyn_oscillate {\n min 5\n max 5\n}", PUDynamicAttribute::DAT_OSCILLATE, 0, 0},
        {"x dyn_fixed {\n min 5\n}", PUDynamicAttribute::DAT_FIXED, 0, 0},
        {"x {\n}", PUDynamicAttribute::DAT_FIXED, 0, 0},
        {"x Dyn_random {\n min 3\n max 3\n}", PUDynamicAttribute::DAT_FIXED, 0, 0},
    };
    PUScriptCompiler compiler;
    for (const Case& c : cases) {
        const PUAbstractNodeList* list = compiler.compileText(c.script, "attribute.pu");
        ASSERT_NE(list, nullptr) << c.script;
        PUAbstractNode* node = list->front();
        PUDynamicAttributeTranslator translator;
        translator.translate(&compiler, node);
        // The translator leaves the new attribute in the node's context. The unique_ptr takes it
        // over, so it is deleted at the end of each row.
        std::unique_ptr<PUDynamicAttribute> attribute(static_cast<PUDynamicAttribute*>(node->context));
        ASSERT_TRUE(attribute) << c.script;
        EXPECT_EQ(attribute->getType(), c.type) << c.script;
        EXPECT_NEAR(attribute->getValue(c.x), c.value, 1e-5f) << c.script;
    }
}

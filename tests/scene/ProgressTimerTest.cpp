// Progress timers drawn on the real GL and read back: radial slices clockwise and reversed,
// bars from a midpoint, the geometry each percentage builds, and the sprite's colour.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/ProgressTimer.h"
#include "rook/scene/Sprite.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kWhite{255, 255, 255, 255};
const RGBA kBlack{0, 0, 0, 255};

// The timer shows a 4 x 4 white sprite scaled to 200 x 200 points centred at (300, 300).
constexpr float kCentre = 300.0f;
constexpr float kHalf = 100.0f;

class ProgressTimerTest : public rooktest::NodeDrawTest {
protected:
    ProgressTimer* makeTimer()
    {
        Sprite* sprite = Sprite::createWithTexture(makeTexture(std::vector<RGBA>(16, kWhite), 4, 4));
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setPosition(kCentre, kCentre);
        timer->setScale(2 * kHalf / 4);
        return timer;
    }

    // The colour in the middle of each quarter: top-right, bottom-right, bottom-left, top-left.
    void expectQuarters(const RGBA& tr, const RGBA& br, const RGBA& bl, const RGBA& tl)
    {
        const int lo = static_cast<int>(kCentre - kHalf / 2), hi = static_cast<int>(kCentre + kHalf / 2);
        expectNear(pixel(hi, hi), tr);
        expectNear(pixel(hi, lo), br);
        expectNear(pixel(lo, lo), bl);
        expectNear(pixel(lo, hi), tl);
    }

    // Alpha point (fraction of the sprite) of vertex i.
    static Vec2 alphaOf(const ProgressTimer* timer, int i)
    {
        const Vec2& v = timer->getVertexData()[i].vertices;
        return Vec2(v.x / 4, v.y / 4);
    }
};

void expectVec(const Vec2& expected, const Vec2& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
}

} // namespace

TEST_F(ProgressTimerTest, RadialQuarterFillsTheTopRightQuadrant)
{
    ProgressTimer* timer = makeTimer();
    timer->setPercentage(25);

    ASSERT_EQ(4, timer->getVertexCount());
    expectVec(Vec2(0.5f, 0.5f), alphaOf(timer, 0));
    expectVec(Vec2(0.5f, 1.0f), alphaOf(timer, 1));
    expectVec(Vec2(1.0f, 1.0f), alphaOf(timer, 2));
    expectVec(Vec2(1.0f, 0.5f), alphaOf(timer, 3));
    // The top-right corner of the sprite samples the texture's top-right.
    EXPECT_NEAR(1.0f, timer->getVertexData()[2].texCoords.u, 1e-5f);
    EXPECT_NEAR(0.0f, timer->getVertexData()[2].texCoords.v, 1e-5f);

    show(timer);
    expectQuarters(kWhite, kBlack, kBlack, kBlack);
}

TEST_F(ProgressTimerTest, RadialReverseGrowsCounterClockwise)
{
    ProgressTimer* timer = makeTimer();
    timer->setReverseDirection(true);
    timer->setPercentage(25);
    show(timer);
    expectQuarters(kBlack, kBlack, kBlack, kWhite);

    // Three quarters the other way round leave only the top-right quarter empty.
    timer->setPercentage(75);
    frame();
    expectQuarters(kBlack, kWhite, kWhite, kWhite);
}

TEST_F(ProgressTimerTest, RadialEndsAndPartialSlices)
{
    ProgressTimer* timer = makeTimer();
    show(timer);
    // Nothing built before the first change: nothing drawn.
    EXPECT_EQ(nullptr, timer->getVertexData());
    expectQuarters(kBlack, kBlack, kBlack, kBlack);

    timer->setPercentage(100);
    EXPECT_EQ(7, timer->getVertexCount());
    frame();
    expectQuarters(kWhite, kWhite, kWhite, kWhite);

    timer->setPercentage(0);
    ASSERT_EQ(3, timer->getVertexCount());
    expectVec(Vec2(0.5f, 1.0f), alphaOf(timer, 1));
    expectVec(Vec2(0.5f, 1.0f), alphaOf(timer, 2));
    frame();
    expectQuarters(kBlack, kBlack, kBlack, kBlack);

    // Half: the right half; the hit is the bottom centre.
    timer->setPercentage(50);
    ASSERT_EQ(5, timer->getVertexCount());
    expectVec(Vec2(0.5f, 0.0f), alphaOf(timer, 4));
    frame();
    expectQuarters(kWhite, kWhite, kBlack, kBlack);

    // An eighth ends on the top edge, halfway to the corner of the right half.
    timer->setPercentage(12.5f);
    ASSERT_EQ(3, timer->getVertexCount());
    expectVec(Vec2(1.0f, 1.0f), alphaOf(timer, 2));
}

TEST_F(ProgressTimerTest, RadialAroundAnOffCentreMidpoint)
{
    ProgressTimer* timer = makeTimer();
    timer->setMidpoint(Vec2(0, 0));
    timer->setPercentage(25);
    show(timer);
    // A quarter turn about the bottom-left corner sweeps the whole sprite from the top edge
    // round to the right edge.
    expectQuarters(kWhite, kWhite, kWhite, kWhite);
}

TEST_F(ProgressTimerTest, BarFillsTheExpectedFraction)
{
    ProgressTimer* timer = makeTimer();
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    ASSERT_EQ(4, timer->getVertexCount());
    show(timer);
    expectQuarters(kBlack, kBlack, kWhite, kWhite);
    // The edge of the bar sits at the sprite's middle column.
    expectNear(pixel(static_cast<int>(kCentre) - 2, static_cast<int>(kCentre)), kWhite);
    expectNear(pixel(static_cast<int>(kCentre) + 2, static_cast<int>(kCentre)), kBlack);

    // Midpoint and rate take effect at the next change of the percentage.
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setBarChangeRate(Vec2(1, 1));
    timer->setPercentage(50);
    frame();
    expectQuarters(kBlack, kBlack, kWhite, kWhite);

    // 40% on both axes about the centre: a square of 0.3 .. 0.7 of the sprite.
    timer->setPercentage(40);
    frame();
    expectNear(pixel(static_cast<int>(kCentre), static_cast<int>(kCentre)), kWhite);
    expectQuarters(kBlack, kBlack, kBlack, kBlack);
}

TEST_F(ProgressTimerTest, BarReverseEmptiesOutwardFromTheMidpoint)
{
    ProgressTimer* timer = makeTimer();
    timer->setType(ProgressTimer::Type::BAR);
    timer->setReverseDirection(true);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    ASSERT_EQ(8, timer->getVertexCount());
    show(timer);
    expectQuarters(kWhite, kWhite, kBlack, kBlack);

    // From the centre: the middle band is empty, both sides shown.
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setPercentage(40);
    frame();
    const int y = static_cast<int>(kCentre);
    expectNear(pixel(static_cast<int>(kCentre), y), kBlack);
    expectNear(pixel(static_cast<int>(kCentre - kHalf + 10), y), kWhite);
    expectNear(pixel(static_cast<int>(kCentre + kHalf - 10), y), kWhite);
}

TEST_F(ProgressTimerTest, SettersClampAndDropGeometry)
{
    ProgressTimer* timer = makeTimer();
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(100.0f, timer->getPercentage());
    timer->setPercentage(-5);
    EXPECT_FLOAT_EQ(0.0f, timer->getPercentage());
    timer->setMidpoint(Vec2(2, -1));
    EXPECT_EQ(Vec2(1, 0), timer->getMidpoint());

    timer->setPercentage(25);
    ASSERT_NE(nullptr, timer->getVertexData());
    // Type and direction changes take effect at the next percentage change.
    timer->setType(ProgressTimer::Type::BAR);
    EXPECT_EQ(nullptr, timer->getVertexData());
    EXPECT_EQ(0, timer->getVertexCount());
    timer->setPercentage(30);
    EXPECT_EQ(4, timer->getVertexCount());
    timer->setReverseDirection(true);
    EXPECT_EQ(nullptr, timer->getVertexData());

    // A new sprite rebuilds existing geometry at once and takes the sprite's size.
    timer->setPercentage(60);
    Sprite* other = Sprite::createWithTexture(makeTexture(std::vector<RGBA>(8, kWhite), 4, 2));
    timer->setSprite(other);
    EXPECT_EQ(other, timer->getSprite());
    EXPECT_EQ(Size(4, 2), timer->getContentSize());
    EXPECT_EQ(8, timer->getVertexCount());
}

TEST_F(ProgressTimerTest, ColourAndOpacityAreTheSprites)
{
    ProgressTimer* timer = makeTimer();
    timer->setPercentage(100);
    timer->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(Color3B(255, 0, 0), timer->getSprite()->getColor());
    EXPECT_EQ(Color3B(255, 0, 0), timer->getColor());
    show(timer);
    expectQuarters(RGBA{255, 0, 0, 255}, RGBA{255, 0, 0, 255}, RGBA{255, 0, 0, 255}, RGBA{255, 0, 0, 255});

    timer->setOpacity(128);
    EXPECT_EQ(128, timer->getSprite()->getOpacity());
    EXPECT_EQ(128, timer->getOpacity());
    frame();
    // Half-transparent red over black.
    const RGBA blended = pixel(static_cast<int>(kCentre), static_cast<int>(kCentre));
    EXPECT_NEAR(128, blended.r, 3);
    EXPECT_EQ(0, blended.g);
}

TEST_F(ProgressTimerTest, DrawCallsAndVerticesReachTheRendererStatistics)
{
    struct Case {
        ProgressTimer::Type type;
        bool reverse;
        uint64_t batches;
        uint64_t vertices;
    };
    // Radial at 60% ends on the bottom edge: midpoint, top centre, the two right corners, the
    // hit. Bars: one strip of 4, or two strips of 4 in reverse.
    const Case cases[] = {{ProgressTimer::Type::RADIAL, false, 1, 5},
                          {ProgressTimer::Type::BAR, false, 1, 4},
                          {ProgressTimer::Type::BAR, true, 2, 8}};
    ProgressTimer* timer = makeTimer();
    show(timer);
    EXPECT_EQ(0u, director->getRenderer()->getDrawnBatches()); // nothing built yet
    for (const Case& c : cases) {
        timer->setType(c.type);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(0);
        timer->setPercentage(60);
        frame();
        EXPECT_EQ(c.batches, director->getRenderer()->getDrawnBatches()) << int(c.type) << c.reverse;
        EXPECT_EQ(c.vertices, director->getRenderer()->getDrawnVertices()) << int(c.type) << c.reverse;
    }
}

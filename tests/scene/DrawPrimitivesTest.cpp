// Immediate drawing on the headless surface: each primitive read back at sample points, the
// statistics each call adds, and degenerate input drawing nothing.
#include <GLES2/gl2.h>

#include <functional>

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/DrawPrimitives.h"
#include "rook/scene/PointArray.h"
#include "rook/scene/Scene.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kBlack{0, 0, 0, 255};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kWhite{255, 255, 255, 255};

// DrawPrimitives draws at once, with no node or render() between the call and the pixels. The
// fixture therefore sets up the matrices itself and puts the shared drawing state back to known
// values before each test.
class DrawPrimitivesTest : public rooktest::SceneRenderTest {
protected:
    void SetUp() override
    {
        SceneRenderTest::SetUp();
        director = Director::getInstance();
        // Model-view space = surface pixels.
        Mat4 ortho;
        // One unit equals one pixel with the origin at the lower left, so the coordinates in the
        // draw calls can be compared directly with the pixels read back.
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &ortho);
        director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
        director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        // Colour and point size are static state that outlives a test, so each test starts from
        // white and size 1.
        DrawPrimitives::drawColor4F(1, 1, 1, 1);
        DrawPrimitives::setPointSize(1);
        clearSurface();
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, so that the next test fetches the program
        // anew.
        DrawPrimitives::releaseProgram();
        SceneRenderTest::TearDown();
    }

    // Without a renderer both counters read 0, so differences are 0 as well. Tests that expect a
    // growing count must check for a renderer first.
    uint64_t batches() const { return director->getRenderer() ? director->getRenderer()->getDrawnBatches() : 0; }
    uint64_t vertices() const { return director->getRenderer() ? director->getRenderer()->getDrawnVertices() : 0; }

    void expectPixel(int x, int y, RGBA expected)
    {
        const RGBA actual = rooktest::readPixel(x, y);
        EXPECT_TRUE(rooktest::near(actual, expected, 2))
            << "(" << x << ", " << y << ") " << actual << " expected " << expected;
    }
    // Lines may land a pixel to either side: some pixel of the 3 x 3 block is lit in colour.
    void expectLitNear(int x, int y, RGBA expected)
    {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = rooktest::near(rooktest::readPixel(x + dx, y + dy), expected, 2);
        EXPECT_TRUE(found) << "nothing drawn near (" << x << ", " << y << ")";
    }

    Director* director = nullptr;
};

} // namespace

TEST_F(DrawPrimitivesTest, PointLineAndFilledShapesDrawInTheirColours)
{
    DrawPrimitives::drawColor4F(1, 0, 0, 1);
    // A point of size 1 centred on (10.5, 10.5) covers exactly pixel (10, 10), which is why (11,
    // 11) must stay black.
    DrawPrimitives::drawPoint(Vec2(10.5f, 10.5f));
    DrawPrimitives::drawLine(Vec2(0, 20.5f), Vec2(64, 20.5f));
    DrawPrimitives::drawSolidRect(Vec2(40, 40), Vec2(60, 60), Color4F(0, 1, 0, 1));
    // The long side follows x + y = 50. Pixel (5, 33) is on the inner side of it and (18, 46) is
    // far beyond.
    const Vec2 triangle[] = {Vec2(2, 30), Vec2(20, 30), Vec2(2, 48)};
    DrawPrimitives::drawSolidPoly(triangle, 3, Color4F(1, 1, 1, 1));
    // This overload takes no colour. It has to come out red although the two calls before it drew
    // in green and white, so a colour passed as an argument must not replace the current one.
    DrawPrimitives::drawSolidCircle(Vec2(50, 10), 6, 0, 24); // draw colour: red

    expectPixel(10, 10, kRed);
    expectPixel(11, 11, kBlack);
    expectPixel(30, 20, kRed);
    expectPixel(30, 22, kBlack);
    expectPixel(50, 50, kGreen);
    expectPixel(38, 50, kBlack);
    expectPixel(5, 33, kWhite);
    expectPixel(18, 46, kBlack);   // beyond the hypotenuse
    expectPixel(50, 10, kRed);
    expectPixel(50, 18, kBlack);
}

TEST_F(DrawPrimitivesTest, OutlinesLeaveTheirInsideEmpty)
{
    DrawPrimitives::drawColor4B(0, 255, 0, 255);
    DrawPrimitives::drawRect(Vec2(4.5f, 4.5f), Vec2(24.5f, 24.5f));
    const Vec2 square[] = {Vec2(34.5f, 4.5f), Vec2(54.5f, 4.5f), Vec2(54.5f, 24.5f), Vec2(34.5f, 24.5f)};
    DrawPrimitives::drawPoly(square, 4, true);
    DrawPrimitives::drawCircle(Vec2(16, 46), 10, 0, 32, false);
    // At the middle the height is 34 / 4 + 62 / 2 + 34 / 4 = 48. The curve never reaches its
    // control point at 62.
    DrawPrimitives::drawQuadBezier(Vec2(34, 34), Vec2(44, 62), Vec2(54, 34), 16);

    expectLitNear(14, 4, kGreen);
    expectLitNear(24, 14, kGreen);
    expectPixel(14, 14, kBlack);
    expectLitNear(44, 24, kGreen);  // the closing edge of the loop
    expectLitNear(34, 14, kGreen);
    expectPixel(44, 14, kBlack);
    expectLitNear(26, 46, kGreen);
    expectLitNear(16, 56, kGreen);
    expectPixel(16, 46, kBlack);
    expectLitNear(44, 48, kGreen);  // the curve's apex: half way to the control point
    expectPixel(44, 40, kBlack);
}

TEST_F(DrawPrimitivesTest, SplinesAndCubicCurvesPassThroughTheirEnds)
{
    PointArray* points = PointArray::create(3);
    points->addControlPoint(Vec2(4, 4));
    points->addControlPoint(Vec2(32, 40));
    points->addControlPoint(Vec2(60, 4));
    DrawPrimitives::drawColor4F(1, 0, 0, 1);
    // A Catmull-Rom spline runs through its inner control points too, so (32, 40) must be lit,
    // whereas a Bezier curve is only pulled towards its controls.
    DrawPrimitives::drawCatmullRom(points, 30);
    // The middle of the cubic is at x = (4 + 3 * 20 + 3 * 44 + 60) / 8 = 32 and y = (60 + 3 * 44 +
    // 3 * 44 + 60) / 8 = 48.
    DrawPrimitives::drawCubicBezier(Vec2(4, 60), Vec2(20, 44), Vec2(44, 44), Vec2(60, 60), 20);
    expectLitNear(32, 40, kRed);
    expectLitNear(5, 5, kRed);
    expectLitNear(32, 48, kRed);     // the cubic's middle: 3/4 of the way down to its controls
    expectPixel(32, 20, kBlack);
}

TEST_F(DrawPrimitivesTest, EveryCallCountsOneDrawAndItsVertices)
{
    if (!director->getRenderer())
        GTEST_SKIP() << "no renderer to count in";
    const Vec2 points[] = {Vec2(1, 1), Vec2(5, 5), Vec2(9, 1)};
    // The batches and vertices here are what one call adds, not running totals.
    struct Case {
        const char* what;
        std::function<void()> draw;
        uint64_t batches;
        uint64_t vertices;
    };
    // Circles and curves of n segments send n + 1 vertices, and the spoke adds one. Closing a
    // polygon costs no vertex. The outlined rectangle is the exception to one draw per call: it
    // counts as four lines of two vertices each.
    const Case cases[] = {
        {"circle", [] { DrawPrimitives::drawCircle(Vec2(20, 20), 5, 0, 10, false); }, 1, 11},
        {"circle with spoke", [] { DrawPrimitives::drawCircle(Vec2(20, 20), 5, 0, 10, true); }, 1, 12},
        {"solid circle", [] { DrawPrimitives::drawSolidCircle(Vec2(20, 20), 5, 0, 10, 2, 1); }, 1, 11},
        {"closed poly", [&] { DrawPrimitives::drawPoly(points, 3, true); }, 1, 3},
        {"points", [&] { DrawPrimitives::drawPoints(points, 3); }, 1, 3},
        {"rect", [] { DrawPrimitives::drawRect(Vec2(1, 1), Vec2(5, 5)); }, 4, 8},
        {"solid rect", [] { DrawPrimitives::drawSolidRect(Vec2(1, 1), Vec2(5, 5), Color4F(1, 0, 0, 1)); }, 1, 4},
        {"quad bezier", [] { DrawPrimitives::drawQuadBezier(Vec2(1, 1), Vec2(5, 9), Vec2(9, 1), 7); }, 1, 8},
        {"cubic bezier", [] { DrawPrimitives::drawCubicBezier(Vec2(), Vec2(1, 5), Vec2(5, 5), Vec2(9, 0), 5); }, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read right before the call, so that each case is measured by itself whatever the earlier
        // ones added.
        const uint64_t b = batches(), v = vertices();
        c.draw();
        EXPECT_EQ(batches() - b, c.batches);
        EXPECT_EQ(vertices() - v, c.vertices);
    }
}

TEST_F(DrawPrimitivesTest, TooFewPointsOrNoSegmentsDrawNothing)
{
    PointArray* none = PointArray::create(0);
    PointArray* one = PointArray::create(1);
    one->addControlPoint(Vec2(30, 30));
    const Vec2 single[] = {Vec2(32, 32)};
    const Vec2 pair[] = {Vec2(2, 2), Vec2(60, 60)};

    const uint64_t b = batches(), v = vertices();
    DrawPrimitives::drawPoints(single, 0);
    // A null array draws nothing even with a count of 3.
    DrawPrimitives::drawPoints(nullptr, 3);
    DrawPrimitives::drawPoly(single, 0, true);
    // One point draws nothing here even when closed, whereas DrawNode::drawPoly stores a
    // zero-length line for it.
    DrawPrimitives::drawPoly(single, 1, true);
    DrawPrimitives::drawSolidPoly(single, 1, Color4F(1, 1, 1, 1));
    DrawPrimitives::drawSolidPoly(pair, 2, Color4F(1, 1, 1, 1));
    DrawPrimitives::drawCircle(Vec2(32, 32), 10, 0, 0, true);
    DrawPrimitives::drawSolidCircle(Vec2(32, 32), 10, 0, 0);
    DrawPrimitives::drawQuadBezier(Vec2(0, 0), Vec2(32, 64), Vec2(64, 0), 0);
    DrawPrimitives::drawCubicBezier(Vec2(0, 0), Vec2(20, 64), Vec2(40, 64), Vec2(64, 0), 0);
    DrawPrimitives::drawCardinalSpline(none, 0.5f, 10);
    DrawPrimitives::drawCardinalSpline(one, 0.5f, 10);
    DrawPrimitives::drawCardinalSpline(nullptr, 0.5f, 10);
    DrawPrimitives::drawCatmullRom(one, 0);
    // The largest 32-bit segment count plus the one closing vertex would wrap round to 0, so the
    // call has to be refused before any buffer is sized from it.
    DrawPrimitives::drawCircle(Vec2(32, 32), 10, 0, 0xFFFFFFFFu, false); // would overflow the count

    EXPECT_EQ(batches(), b);
    EXPECT_EQ(vertices(), v);
    // Every fourth pixel in both directions is sampled over the whole surface. ASSERT ends the
    // test at the first stray pixel instead of reporting each one.
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            ASSERT_EQ(rooktest::readPixel(x, y), kBlack) << x << ", " << y;
}

TEST_F(DrawPrimitivesTest, ColourAndPointSizeState)
{
    DrawPrimitives::drawColor4B(255, 0, 0, 128);
    // The colour reads back as it was set: red stays 1 although alpha is about one half, so it is
    // not stored multiplied by alpha.
    const Color4F c = DrawPrimitives::getDrawColor();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);

    // Point size is in points: at content scale 2, 3 points are 6 pixels.
    director->setContentScaleFactor(2);
    DrawPrimitives::setPointSize(3);
    // The scale is applied when the size is set. Going back to 1 afterwards leaves the stored 6
    // pixels as they are.
    director->setContentScaleFactor(1);
    EXPECT_FLOAT_EQ(DrawPrimitives::getPointSize(), 6.0f);
    DrawPrimitives::drawColor4F(1, 1, 1, 1);
    // Six pixels centred on x = 32 span 29 to 35, which lights pixels 29 to 34 and leaves 28 and
    // 35 black.
    DrawPrimitives::drawPoint(Vec2(32, 32));
    expectPixel(29, 32, kWhite);
    expectPixel(34, 32, kWhite);
    expectPixel(28, 32, kBlack);
    expectPixel(35, 32, kBlack);
}

TEST_F(DrawPrimitivesTest, ReleasedProgramIsFetchedAgainOnTheNextDraw)
{
    DrawPrimitives::drawColor4F(1, 0, 0, 1);
    DrawPrimitives::drawPoint(Vec2(10.5f, 10.5f));
    // Nothing was initialised explicitly; the first draw fetches the program on demand.
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    DrawPrimitives::releaseProgram();
    EXPECT_FALSE(DrawPrimitives::isInitialized());
    // The colour outlives the program.
    DrawPrimitives::drawPoint(Vec2(20.5f, 20.5f));
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    expectPixel(20, 20, kRed);
}

namespace {
// Runs a scene through the director's own frames, which the restart needs.
class DrawPrimitivesDirectorTest : public rooktest::DirectorFixture {};
} // namespace

TEST_F(DrawPrimitivesDirectorTest, DirectorRestartReleasesTheProgram)
{
    director->runWithScene(Scene::create());
    frame();
    DrawPrimitives::drawPoint(Vec2(1, 1));
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    director->restart();
    // The restart is checked only after a further frame, so the test does not rely on it being
    // complete when restart() returns.
    frame();
    EXPECT_FALSE(DrawPrimitives::isInitialized());
    // The next draw takes the program from the fresh program cache.
    DrawPrimitives::drawPoint(Vec2(1, 1));
    EXPECT_TRUE(DrawPrimitives::isInitialized());
    // The TearDown that releases the program belongs to the other fixture, so this test has to do
    // it itself.
    DrawPrimitives::releaseProgram();
}

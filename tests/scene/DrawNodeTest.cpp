// Draw nodes rendered on the real GL and read back, plus the vertex bookkeeping of each primitive.
#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/PointArray.h"
#include "rook/scene/Scene.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/HeadlessGL.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// The Color4F constants go into draw calls and the RGBA ones are the bytes read back. All are
// opaque, so scaling a colour by its alpha leaves it unchanged and exact comparison works.
const Color4F kRedF(1, 0, 0, 1);
const Color4F kGreenF(0, 1, 0, 1);
const RGBA kBlack{0, 0, 0, 255};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};

// Each test fills a DrawNode, calls render() and reads single pixels back. Pixel (x, y) has its
// centre at (x + 0.5, y + 0.5), which is what decides whether a shape covers it in the checks
// below.
class DrawNodeTest : public rooktest::SceneRenderTest {
protected:
    void TearDown() override
    {
        // The dot test forces this setting to 1 and then 0. Putting it back to -1 after every test
        // keeps a forced value from carrying over into the tests that follow, even when a test
        // ends early on a failed assertion.
        GL::setVertexArraysEnabled(-1);
        SceneRenderTest::TearDown();
    }

    // The node is made with line width 2, the value that clear() is later expected to restore. It
    // is attached to the scene, so the next render() draws it.
    DrawNode* addNode()
    {
        DrawNode* node = DrawNode::create(2.0f);
        scene->addChild(node);
        return node;
    }
};

} // namespace

TEST_F(DrawNodeTest, DotIsADiscWithAndWithoutVertexArrays)
{
    for (int vaos : {1, 0}) {
        SCOPED_TRACE(vaos);
        // Set before the node is created, so both its creation and its drawing run under the
        // forced mode.
        GL::setVertexArraysEnabled(vaos);
        // Without this, the disc left by the first round could satisfy the checks of the second.
        clearSurface();
        DrawNode* node = addNode();
        node->drawDot(Vec2(32, 32), 16, kRedF);
        // Six vertices are the two triangles of one quad, here 16..48 on both axes; the round
        // outline is not built from geometry.
        EXPECT_EQ(node->getTriangleVertexCount(), 6);
        render();

        EXPECT_EQ(rooktest::readPixel(32, 32), kRed);
        EXPECT_EQ(rooktest::readPixel(46, 32), kRed);  // inside on the axis
        EXPECT_EQ(rooktest::readPixel(32, 17), kRed);
        EXPECT_EQ(rooktest::readPixel(41, 41), kRed);  // ~13 from the centre
        // The quad's corners lie outside the radius and stay empty.
        EXPECT_EQ(rooktest::readPixel(46, 46), kBlack);
        // The centre (17.5, 17.5) is 14.5 off on both axes, about 20.5 from the middle. It is
        // beyond the radius of 16 but within the quad, so a plain filled quad would light it.
        EXPECT_EQ(rooktest::readPixel(17, 17), kBlack);
        EXPECT_EQ(rooktest::readPixel(17, 46), kBlack);
        EXPECT_EQ(rooktest::readPixel(52, 32), kBlack);  // beyond the quad
        // Taken out so that the second round renders only its own node.
        node->removeFromParent();
    }
}

TEST_F(DrawNodeTest, PolygonBorderSpansTheRequestedWidthAroundEachEdge)
{
    DrawNode* node = addNode();
    const Vec2 square[] = {Vec2(16, 16), Vec2(48, 16), Vec2(48, 48), Vec2(16, 48)};
    // The border width counts to each side of the edge: 4 gives a band 8 wide, centred on the
    // outline and covering part of the fill.
    node->drawPolygon(square, 4, kGreenF, 4.0f, kRedF);
    // For n corners there are 3n - 2 triangles: n - 2 for the fill and two for each edge. With n =
    // 4 that is 2 + 8 = 10 triangles, or 30 vertices.
    EXPECT_EQ(node->getTriangleVertexCount(), 3 * (3 * 4 - 2));
    render();

    EXPECT_EQ(rooktest::readPixel(32, 32), kGreen);  // the fill
    // Left edge at x = 16: the border covers 12..20.
    EXPECT_EQ(rooktest::readPixel(11, 32), kBlack);
    EXPECT_EQ(rooktest::readPixel(12, 32), kRed);
    EXPECT_EQ(rooktest::readPixel(19, 32), kRed);
    EXPECT_EQ(rooktest::readPixel(20, 32), kGreen);
    // Top edge at y = 48: 44..52.
    EXPECT_EQ(rooktest::readPixel(32, 43), kGreen);
    EXPECT_EQ(rooktest::readPixel(32, 44), kRed);
    EXPECT_EQ(rooktest::readPixel(32, 51), kRed);
    EXPECT_EQ(rooktest::readPixel(32, 52), kBlack);
    // The mitred corner is filled as well.
    EXPECT_EQ(rooktest::readPixel(50, 50), kRed);
}

TEST_F(DrawNodeTest, LinesPointsAndSolidShapesReachTheScreen)
{
    DrawNode* node = addNode();
    node->setLineWidth(1.0f);
    // The half coordinate runs the line through the centres of pixel row 4, so which row it lights
    // does not hang on rounding.
    node->drawLine(Vec2(0, 4.5f), Vec2(64, 4.5f), kRedF);
    node->drawPoint(Vec2(56.5f, 56.5f), 4.0f, kGreenF);
    node->drawSolidRect(Vec2(8, 16), Vec2(24, 32), kGreenF);
    node->drawSolidCircle(Vec2(44, 28), 8, 0, 24, kRedF);
    // The 3 is a radius: the band covers y from 45 to 51, which leaves row 52 black.
    node->drawSegment(Vec2(8, 48), Vec2(24, 48), 3, kRedF);
    render();

    EXPECT_EQ(rooktest::readPixel(20, 4), kRed);
    EXPECT_EQ(rooktest::readPixel(20, 6), kBlack);
    EXPECT_EQ(rooktest::readPixel(56, 56), kGreen);
    EXPECT_EQ(rooktest::readPixel(16, 24), kGreen);
    EXPECT_EQ(rooktest::readPixel(25, 24), kBlack);
    EXPECT_EQ(rooktest::readPixel(44, 28), kRed);
    EXPECT_EQ(rooktest::readPixel(44, 38), kBlack);
    EXPECT_EQ(rooktest::readPixel(16, 48), kRed);
    EXPECT_EQ(rooktest::readPixel(16, 52), kBlack);
    EXPECT_EQ(rooktest::readPixel(25, 48), kRed);   // the rounded cap past the end
    EXPECT_EQ(rooktest::readPixel(26, 51), kBlack); // but not the square corner of the cap

    // After clear nothing is drawn and the line width is back to the constructed one.
    node->setLineWidth(5.0f);
    // The width is changed to 5 first, so that reading 2 afterwards proves a reset and not just an
    // untouched value.
    node->clear();
    EXPECT_EQ(node->getLineWidth(), 2.0f);
    // Clearing the node only empties its vertices; the pixels drawn earlier stay until the surface
    // is cleared too.
    clearSurface();
    render();
    for (auto p : {std::make_pair(20, 4), std::make_pair(56, 56), std::make_pair(16, 24), std::make_pair(44, 28)}) {
        EXPECT_EQ(rooktest::readPixel(p.first, p.second), kBlack);
    }
}

TEST_F(DrawNodeTest, OpacityScalesThePremultipliedColour)
{
    DrawNode* node = addNode();
    // 51 / 255 is 0.2, so white over black should read 255 * 0.2 = 51. Opacity applied twice would
    // give about 10, and opacity ignored would give 255.
    node->setOpacity(51);
    node->drawSolidRect(Vec2(0, 0), Vec2(16, 16), Color4F(1, 1, 1, 1));
    node->setLineWidth(1.0f);
    node->drawLine(Vec2(0, 32.5f), Vec2(64, 32.5f), Color4F(1, 1, 1, 1));
    node->drawPoint(Vec2(48.5f, 48.5f), 3, Color4F(1, 1, 1, 1));
    render();
    // One sample for each kind of vertex buffer (triangles, lines and points), since the opacity
    // has to reach all three.
    for (auto p : {std::make_pair(8, 8), std::make_pair(40, 32), std::make_pair(48, 48)}) {
        const RGBA px = rooktest::readPixel(p.first, p.second);
        EXPECT_NEAR(px.r, 51, 1) << p.first << "," << p.second;
        EXPECT_NEAR(px.g, 51, 1);
    }
}

TEST_F(DrawNodeTest, IsolatedNodeIgnoresItsAncestorsTransform)
{
    Node* holder = Node::create();
    holder->setPosition(20, 10);
    holder->setScale(2);
    scene->addChild(holder);
    DrawNode* node = DrawNode::create(2.0f);
    node->drawSolidRect(Vec2(4, 4), Vec2(8, 8), kRedF);
    holder->addChild(node);

    render();
    EXPECT_EQ(rooktest::readPixel(30, 22), kRed);  // moved and scaled: 28..36, 18..26
    EXPECT_EQ(rooktest::readPixel(6, 6), kBlack);

    // The red of the first render covers (30, 22) and would otherwise still be there for the last
    // check.
    clearSurface();
    // Isolated, the square lands at its own coordinates 4..8, without the holder's offset and
    // scale.
    node->setIsolated(true);
    render();
    EXPECT_EQ(rooktest::readPixel(6, 6), kRed);
    EXPECT_EQ(rooktest::readPixel(30, 22), kBlack);
}

TEST_F(DrawNodeTest, VertexCountsAndGrowth)
{
    // This node is never added to the scene, as only its vertex arrays are examined and nothing is
    // rendered.
    DrawNode* node = DrawNode::create(2.0f);
    ASSERT_NE(node, nullptr);
    const Vec2 hexagon[] = {Vec2(0, 0), Vec2(2, 0), Vec2(3, 1), Vec2(2, 2), Vec2(0, 2), Vec2(-1, 1)};
    struct Case {
        float width;
        float borderAlpha;
        int expected;
    };
    // A zero width or a fully transparent border leaves just the fill, 3 * (6 - 2) = 12 vertices.
    // With a visible border it is 3 * (3 * 6 - 2) = 48.
    for (const Case& c : {Case{0.0f, 1.0f, 12}, Case{2.0f, 0.0f, 12}, Case{2.0f, 1.0f, 48}}) {
        node->clear();
        node->drawPolygon(hexagon, 6, kGreenF, c.width, Color4F(1, 0, 0, c.borderAlpha));
        EXPECT_EQ(node->getTriangleVertexCount(), c.expected) << c.width << " " << c.borderAlpha;
    }

    node->clear();
    node->drawCircle(Vec2(0, 0), 10, 0, 4, false, kRedF);
    // Lines are stored as separate vertex pairs. Four segments give five pairs, one more than the
    // circle has sides, and the line to the centre adds a sixth. Counts add up over calls until
    // clear().
    EXPECT_EQ(node->getLineVertexCount(), 10);
    node->drawCircle(Vec2(0, 0), 10, 0, 4, true, kRedF);
    EXPECT_EQ(node->getLineVertexCount(), 10 + 12);

    node->clear();
    // With a single segment only the two ends are stored and the control point leaves no trace.
    node->drawQuadBezier(Vec2(1, 2), Vec2(50, 50), Vec2(7, 9), 1, kRedF);
    ASSERT_EQ(node->getLineVertexCount(), 2);
    EXPECT_EQ(node->getLineVertices()[0].vertices, Vec2(1, 2));
    EXPECT_EQ(node->getLineVertices()[1].vertices, Vec2(7, 9));
    node->drawCubicBezier(Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), 8, kRedF);
    EXPECT_EQ(node->getLineVertexCount(), 2 + 16);
    EXPECT_EQ(node->getLineVertices()[17].vertices, Vec2(10, 0));

    // Growth: 510 vertices in a capacity of 512, three more double it.
    node->clear();
    for (int i = 0; i < 170; ++i) node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), kRedF);
    EXPECT_EQ(node->getTriangleVertexCapacity(), 512);
    node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), kRedF);
    EXPECT_EQ(node->getTriangleVertexCapacity(), 1024);
    EXPECT_EQ(node->getTriangleVertexCount(), 513);

    // Points: a batch larger than the capacity grows it by the batch; sizes go in u.
    std::vector<Vec2> many(2000, Vec2(1, 1));
    node->drawPoints(many.data(), 2000, kRedF);
    node->drawPoint(Vec2(3, 3), 7, kRedF);
    EXPECT_EQ(node->getPointVertexCount(), 2001);
    // A call without a size stores 1. Index 2000 is the first vertex behind the batch, so the
    // single point must have been appended after it.
    EXPECT_EQ(node->getPointVertices()[0].texCoords.u, 1.0f);
    EXPECT_EQ(node->getPointVertices()[2000].texCoords.u, 7.0f);
}

TEST_F(DrawNodeTest, DegenerateInputsAddNothingAndDrawSafely)
{
    DrawNode* node = addNode();
    const Vec2 pts[] = {Vec2(10, 10), Vec2(20, 20)};
    node->drawPoly(pts, 0, true, kRedF);
    node->drawPoly(pts, 1, false, kRedF);
    // A null array has to be refused even though the count claims five points.
    node->drawPoly(nullptr, 5, true, kRedF);
    node->drawPolygon(pts, 2, kRedF, 1, kRedF);
    node->drawPolygon(pts, 0, kRedF, 1, kRedF);
    // A negative count must be turned away before it serves as a size or a loop limit.
    node->drawPolygon(pts, -3, kRedF, 1, kRedF);
    node->drawSolidPoly(pts, 2, kRedF);
    node->drawCircle(Vec2(0, 0), 5, 0, 0, true, kRedF);
    node->drawSolidCircle(Vec2(0, 0), 5, 0, 0, kRedF);
    // Two segments cannot enclose an area, so a filled circle needs at least three.
    node->drawSolidCircle(Vec2(0, 0), 5, 0, 2, kRedF);
    node->drawQuadBezier(Vec2(0, 0), Vec2(1, 1), Vec2(2, 0), 0, kRedF);
    node->drawCubicBezier(Vec2(0, 0), Vec2(1, 1), Vec2(2, 1), Vec2(3, 0), 0, kRedF);
    node->drawPoints(pts, 0, kRedF);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(node->getLineVertexCount(), 0);
    EXPECT_EQ(node->getPointVertexCount(), 0);

    // A single closed point is a zero-length line; a zero-length segment is just a dot-sized blob.
    node->drawPoly(pts, 1, true, kRedF);
    EXPECT_EQ(node->getLineVertexCount(), 2);
    node->drawSegment(Vec2(5, 5), Vec2(5, 5), 2, kRedF);
    // All six triangles of a segment are stored even when its ends coincide.
    EXPECT_EQ(node->getTriangleVertexCount(), 18);
    render();
    EXPECT_EQ(rooktest::readPixel(40, 40), kBlack);
}

TEST_F(DrawNodeTest, CardinalSplinesRunThroughTheirEndPoints)
{
    DrawNode* node = addNode();
    PointArray* points = PointArray::create(3);
    points->addControlPoint(Vec2(8, 8));
    points->addControlPoint(Vec2(32, 56));
    points->addControlPoint(Vec2(56, 8));
    node->drawCardinalSpline(points, 0.2f, 16, kRedF);
    ASSERT_EQ(node->getLineVertexCount(), 32);
    const Vertex2DColorUV* lines = node->getLineVertices();
    EXPECT_EQ(lines[0].vertices, Vec2(8, 8));
    EXPECT_EQ(lines[31].vertices, Vec2(56, 8));
    // Appended behind the first spline: 8 segments add 16 vertices, starting at index 32.
    node->drawCatmullRom(points, 8, kGreenF);
    EXPECT_EQ(node->getLineVertexCount(), 32 + 16);
    EXPECT_EQ(node->getLineVertices()[32].vertices, Vec2(8, 8));

    // Nothing to draw without points or segments.
    node->drawCardinalSpline(nullptr, 0.5f, 8, kRedF);
    node->drawCardinalSpline(PointArray::create(0), 0.5f, 8, kRedF);
    node->drawCatmullRom(points, 0, kRedF);
    EXPECT_EQ(node->getLineVertexCount(), 48);

    render();
    // The straight line between the first two control points passes (20, 32), so this pixel lies
    // well below the curve and stays empty.
    EXPECT_EQ(rooktest::readPixel(20, 20), kBlack);
}

TEST_F(DrawNodeTest, OneDrawCallPerNonEmptyBuffer)
{
    DrawNode* node = addNode();
    // The renderer's counters keep running, so every check compares with a value taken beforehand.
    const uint64_t batches = renderer->getDrawnBatches();
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), batches);  // an empty node queues nothing

    for (int i = 0; i < 5; ++i) node->drawDot(Vec2(10.0f * i, 10), 3, kRedF);
    node->drawLine(Vec2(0, 0), Vec2(10, 10), kRedF);
    const uint64_t vertices = renderer->getDrawnVertices();
    render();
    // The five dots share the triangle buffer and go out as one draw of 5 * 6 = 30 vertices. The
    // line is the second draw, with 2 vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), batches + 2);
    EXPECT_EQ(renderer->getDrawnVertices(), vertices + 30 + 2);
}

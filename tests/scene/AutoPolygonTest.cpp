// AutoPolygon on PNG files written by the test: the mesh of an opaque square is the square, the
// mesh of a disc or an L covers every opaque pixel with less area than its bounding rectangle,
// rects select (and are scaled to) a part of the image, and images with nothing to trace give
// empty meshes with a log line instead of failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/scene/AutoPolygon.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

std::vector<std::string> g_logged;
void captureLog(const char* text) { g_logged.emplace_back(text); }

using Opaque = std::function<bool(int x, int y)>; // pixel coordinates, rows from the top

// A PNG of opaque red where `opaque` says so, transparent elsewhere.
std::string writeImage(const rooktest::TempDir& dir, const std::string& name, int width, int height,
                       const Opaque& opaque)
{
    return rooktest::writePaintedPng(dir, name, width, height, [&](int x, int y) {
        return opaque(x, y) ? rooktest::RGBA{255, 0, 0, 255} : rooktest::RGBA{0, 0, 0, 0};
    });
}

bool insideTriangle(const Vec2& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    auto side = [&](const Vec3& u, const Vec3& v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

bool meshCovers(const PolygonInfo& info, const Vec2& p)
{
    const TriangleData& t = info.triangles;
    for (int i = 0; i + 2 < t.indexCount; i += 3) {
        if (insideTriangle(p, t.verts[t.indices[i]].vertices, t.verts[t.indices[i + 1]].vertices,
                           t.verts[t.indices[i + 2]].vertices))
            return true;
    }
    return false;
}

// Every opaque pixel's centre (in points, y upwards from the bottom of the image) is covered.
void expectCoversEveryOpaquePixel(const PolygonInfo& info, int width, int height, const Opaque& opaque)
{
    int uncovered = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (opaque(x, y) && !meshCovers(info, Vec2(x + 0.5f, height - y - 0.5f)))
                ++uncovered;
        }
    }
    EXPECT_EQ(uncovered, 0);
}

class AutoPolygonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        savedScale = director->getContentScaleFactor();
        director->setContentScaleFactor(1.0f);
        g_logged.clear();
        setLogSink(captureLog);
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        director->setContentScaleFactor(savedScale);
    }
    bool logged(const std::string& text) const
    {
        return std::any_of(g_logged.begin(), g_logged.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    Director* director = nullptr;
    float savedScale = 1.0f;
    rooktest::TempDir dir;
};

} // namespace

TEST_F(AutoPolygonTest, OpaqueSquareGivesExactlyTheSquare)
{
    const std::string file = writeImage(dir, "square.png", 64, 64, [](int, int) { return true; });
    const PolygonInfo info = AutoPolygon::generatePolygon(file);
    ASSERT_GT(info.getTrianglesCount(), 0);
    EXPECT_TRUE(info.isVertsOwner());
    EXPECT_EQ(info.getFilename(), file);
    EXPECT_TRUE(info.getRect().equals(Rect(0, 0, 64, 64)));
    EXPECT_FLOAT_EQ(info.getArea(), 64.0f * 64.0f);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < info.getVertCount(); ++i) {
        const VertexPosColorUV& v = info.triangles.verts[i];
        minX = std::min(minX, v.vertices.x);
        maxX = std::max(maxX, v.vertices.x);
        minY = std::min(minY, v.vertices.y);
        maxY = std::max(maxY, v.vertices.y);
        EXPECT_EQ(v.vertices.z, 0.0f);
        EXPECT_EQ(v.colors, Color4B(255, 255, 255, 255));
        // Texture coordinates follow the position: v grows downwards.
        EXPECT_FLOAT_EQ(v.texCoords.u, v.vertices.x / 64);
        EXPECT_FLOAT_EQ(v.texCoords.v, (64 - v.vertices.y) / 64);
    }
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(minY, 0.0f);
    EXPECT_EQ(maxX, 64.0f);
    EXPECT_EQ(maxY, 64.0f);
    // Shared corners are merged: no two vertices in the same place.
    for (int i = 0; i < info.getVertCount(); ++i)
        for (int j = i + 1; j < info.getVertCount(); ++j)
            EXPECT_FALSE(info.triangles.verts[i].vertices == info.triangles.verts[j].vertices);
}

TEST_F(AutoPolygonTest, DiscAndLCoverTheirPixelsWithLessThanTheirBoundingRectangles)
{
    struct Case {
        const char* name;
        int width, height;
        Opaque opaque;
        float boundingArea; // of the opaque pixels
    };
    const std::vector<Case> cases = {
        {"disc.png", 128, 128,
         [](int x, int y) { return std::hypot(x + 0.5 - 64, y + 0.5 - 64) <= 40; }, 80.0f * 80.0f},
        {"ell.png", 100, 80,
         [](int x, int y) { return x >= 10 && x < 90 && y >= 10 && y < 70 && (x < 30 || y >= 50); },
         80.0f * 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = writeImage(dir, c.name, c.width, c.height, c.opaque);
        const PolygonInfo info = AutoPolygon::generatePolygon(file);
        ASSERT_GT(info.getTrianglesCount(), 0);
        expectCoversEveryOpaquePixel(info, c.width, c.height, c.opaque);
        int opaquePixels = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                opaquePixels += c.opaque(x, y) ? 1 : 0;
        EXPECT_GE(info.getArea(), opaquePixels);
        EXPECT_LT(info.getArea(), c.boundingArea);
        for (int i = 0; i < info.getVertCount(); ++i) {
            const Tex2F& uv = info.triangles.verts[i].texCoords;
            EXPECT_TRUE(uv.u >= 0 && uv.u <= 1 && uv.v >= 0 && uv.v <= 1);
        }
    }
}

TEST_F(AutoPolygonTest, RectSelectsPartOfTheImageInPointsScaledToPixels)
{
    // Opaque only in the top-right quarter of a 64 x 64 image.
    const Opaque quarter = [](int x, int y) { return x >= 32 && y < 32; };
    const std::string file = writeImage(dir, "quarter.png", 64, 64, quarter);
    director->setContentScaleFactor(2.0f);
    const PolygonInfo info = AutoPolygon::generatePolygon(file, Rect(16, 0, 16, 16), 1.0f);
    ASSERT_GT(info.getTrianglesCount(), 0);
    EXPECT_TRUE(info.getRect().equals(Rect(32, 0, 32, 32)));
    // 32 x 32 pixels are 16 x 16 points.
    EXPECT_FLOAT_EQ(info.getArea(), 16.0f * 16.0f);
    for (int i = 0; i < info.getVertCount(); ++i) {
        const VertexPosColorUV& v = info.triangles.verts[i];
        EXPECT_TRUE(v.vertices.x >= 0 && v.vertices.x <= 16 && v.vertices.y >= 0 && v.vertices.y <= 16);
        EXPECT_FLOAT_EQ(v.texCoords.u, (v.vertices.x * 2 + 32) / 64);
        EXPECT_FLOAT_EQ(v.texCoords.v, (32 - v.vertices.y * 2) / 64);
    }

    // A zero rect is the whole image; a rect reaching outside the image is cut to it.
    AutoPolygon ap(file);
    EXPECT_EQ(ap.getScaleFactor(), 2.0f);
    EXPECT_TRUE(ap.getRealRect(Rect::ZERO).equals(Rect(0, 0, 64, 64)));
    EXPECT_TRUE(ap.getRealRect(Rect(20, -5, 100, 10)).equals(Rect(40, 0, 24, 10)));
    const PolygonInfo outside = ap.buildPolygon(Rect(100, 100, 10, 10));
    EXPECT_EQ(outside.getVertCount(), 0);
}

TEST_F(AutoPolygonTest, TraceFollowsTheOutlineInPointsFromTheBottom)
{
    // A 4 x 4 block at pixels 3..6 of a 10 x 10 image: corners (3, 3) to (7, 7) in pixel
    // corners, so (3, 3) to (7, 7) in points measured from the bottom as well.
    const std::string file =
        writeImage(dir, "block.png", 10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7; });
    AutoPolygon ap(file);
    const std::vector<Vec2> outline = ap.trace(ap.getRealRect(Rect::ZERO));
    ASSERT_GE(outline.size(), 4u);
    for (const Vec2& corner : {Vec2(3, 3), Vec2(7, 3), Vec2(7, 7), Vec2(3, 7)})
        EXPECT_NE(std::find(outline.begin(), outline.end(), corner), outline.end()) << corner.x << "," << corner.y;
    double twiceArea = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2& p = outline[i];
        const Vec2& q = outline[(i + 1) % outline.size()];
        EXPECT_TRUE(p.x == 3 || p.x == 7 || p.y == 3 || p.y == 7);
        twiceArea += p.x * q.y - q.x * p.y;
    }
    EXPECT_DOUBLE_EQ(std::fabs(twiceArea) / 2, 16.0);

    // Fewer than 9 points are returned unreduced, with a log line; fewer than 3 give nothing.
    const Rect whole = ap.getRealRect(Rect::ZERO);
    EXPECT_EQ(ap.reduce(outline, whole, 2.0f), outline);
    EXPECT_TRUE(logged("AUTOPOLYGON: cannot reduce points for " + file + " e: 2.0"));
    EXPECT_TRUE(ap.reduce({Vec2(0, 0), Vec2(1, 1)}, whole, 2.0f).empty());
    EXPECT_TRUE(logged("less than 3 points in input"));
    EXPECT_TRUE(ap.expand({Vec2(0, 0), Vec2(1, 1)}, whole, 2.0f).empty());
    EXPECT_TRUE(logged("AUTOPOLYGON: cannot expand points for"));
    EXPECT_EQ(ap.triangulate({Vec2(0, 0), Vec2(1, 1)}).getVertCount(), 0);
    EXPECT_TRUE(logged("AUTOPOLYGON: cannot triangulate " + file + " with less than 3 points"));
}

TEST_F(AutoPolygonTest, ReduceDropsPointsCloseToTheLine)
{
    const std::string file = writeImage(dir, "any.png", 40, 40, [](int, int) { return true; });
    AutoPolygon ap(file);
    // A square with small bumps on its bottom edge and one far point on the right edge.
    const std::vector<Vec2> points = {Vec2(0, 0),   Vec2(5, 0.5f), Vec2(10, 0), Vec2(15, 0.5f), Vec2(20, 0),
                                      Vec2(20, 10), Vec2(25, 15),  Vec2(20, 20), Vec2(0, 20),  Vec2(0, 10)};
    const std::vector<Vec2> reduced = ap.reduce(points, Rect(0, 0, 40, 40), 1.0f);
    for (const Vec2& kept : {Vec2(0, 0), Vec2(20, 0), Vec2(25, 15), Vec2(20, 20), Vec2(0, 20)})
        EXPECT_NE(std::find(reduced.begin(), reduced.end(), kept), reduced.end()) << kept.x << "," << kept.y;
    for (const Vec2& dropped : {Vec2(5, 0.5f), Vec2(10, 0), Vec2(15, 0.5f)})
        EXPECT_EQ(std::find(reduced.begin(), reduced.end(), dropped), reduced.end()) << dropped.x << "," << dropped.y;
}

TEST_F(AutoPolygonTest, NothingToTraceGivesAnEmptyMesh)
{
    const std::string clear = writeImage(dir, "clear.png", 16, 16, [](int, int) { return false; });
    EXPECT_EQ(AutoPolygon::generatePolygon(clear).getVertCount(), 0);
    EXPECT_TRUE(logged("has no pixel above the alpha threshold"));

    // Only the last column is opaque: the trace never counts it, so there is nothing to start from.
    const std::string edge = writeImage(dir, "edge.png", 16, 16, [](int x, int) { return x == 15; });
    EXPECT_EQ(AutoPolygon::generatePolygon(edge).getVertCount(), 0);

    EXPECT_EQ(AutoPolygon::generatePolygon(dir.path() + "missing.png").getVertCount(), 0);

    // Pixels without alpha (an RGB file) are not read as RGBA.
    rooktest::Bytes rgb(8 * 8 * 3, 200);
    const rooktest::Bytes png = rooktest::encodePng(rgb, 8, 8, 3);
    const std::string rgbFile = dir.write("rgb.png", std::string(png.begin(), png.end()));
    AutoPolygon ap(rgbFile);
    EXPECT_FALSE(ap.hasPixels());
    EXPECT_EQ(ap.buildPolygon().getVertCount(), 0);
    EXPECT_TRUE(logged("has no RGBA8888 pixels to trace"));
}

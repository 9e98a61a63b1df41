// Clipping geometry: polygons cut into triangles and convex pieces, and triangles clipped
// against polygons that may be concave or wound either way, checked by areas worked out by
// hand and by where every kept point lies.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "third_party/spine/SkeletonClipping.h"
#include "third_party/spine/Triangulator.h"

namespace {

using Points = std::vector<float>;

double twiceSignedArea(const float* p, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        sum += static_cast<double>(p[2 * i]) * p[2 * j + 1] - static_cast<double>(p[2 * j]) * p[2 * i + 1];
    }
    return sum;
}

Points reversed(const Points& polygon)
{
    Points out;
    for (size_t i = polygon.size(); i >= 2; i -= 2)
        out.insert(out.end(), {polygon[i - 2], polygon[i - 1]});
    return out;
}

// Even-odd test; points on an edge count as inside.
bool insideOrOn(const Points& polygon, float x, float y, float tolerance)
{
    const size_t n = polygon.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = polygon[2 * i], yi = polygon[2 * i + 1], xj = polygon[2 * j], yj = polygon[2 * j + 1];
        // Distance to the edge, for points on it.
        const float dx = xj - xi, dy = yj - yi, length2 = dx * dx + dy * dy;
        float t = length2 > 0 ? ((x - xi) * dx + (y - yi) * dy) / length2 : 0;
        t = std::fmax(0.0f, std::fmin(1.0f, t));
        if (std::hypot(xi + t * dx - x, yi + t * dy - y) <= tolerance)
            return true;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

const Points kSquare = {0, 0, 10, 0, 10, 10, 0, 10};
const Points kL = {0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10};         // area 64
const Points kComb = {0, 0, 9, 0, 9, 9, 6, 9, 6, 3, 3, 3, 3, 9, 0, 9}; // area 81 - 18 = 63

struct PolygonCase {
    const char* name;
    Points polygon;
    double area;   // of what the polygon encloses
    int triangles; // expected count; -1 for any
};

const PolygonCase kPolygons[] = {
    {"square", kSquare, 100, 2},
    {"square clockwise", reversed(kSquare), 100, 2},
    {"L", kL, 64, 4},
    {"L clockwise", reversed(kL), 64, 4},
    {"comb", kComb, 63, 6},
    {"comb clockwise", reversed(kComb), 63, 6},
    // Repeated points, a closing point equal to the first, points half-way along edges.
    {"square with repeats", {0, 0, 0, 0, 5, 0, 10, 0, 10, 0, 10, 10, 0, 10, 0, 5, 0, 0}, 100, 2},
    // A spike out and back along one line adds no area.
    {"square with a spike", {0, 0, 10, 0, 10, 5, 20, 5, 10, 5, 10, 10, 0, 10}, 100, 2},
    {"two points", {0, 0, 10, 0}, 0, 0},
    {"on a line", {0, 0, 5, 5, 10, 10}, 0, 0},
    {"one place", {3, 3, 3, 3, 3, 3, 3, 3}, 0, 0},
    {"nothing", {}, 0, 0},
    // Edges that cross: whatever comes out, nothing breaks.
    {"bow tie", {0, 0, 10, 10, 10, 0, 0, 10}, -1, -1},
};

} // namespace

TEST(SpineTriangulator, TrianglesAndConvexPiecesCoverThePolygon)
{
    spine::Triangulator triangulator;
    for (const PolygonCase& c : kPolygons) {
        SCOPED_TRACE(c.name);
        const float* points = c.polygon.empty() ? nullptr : c.polygon.data();
        const int count = static_cast<int>(c.polygon.size() / 2);
        const std::vector<int> triangles = triangulator.triangulate(points, count);
        ASSERT_EQ(triangles.size() % 3, 0u);
        if (c.triangles >= 0) {
            EXPECT_EQ(static_cast<int>(triangles.size() / 3), c.triangles);
        }
        double area = 0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            Points corners;
            for (size_t k = 0; k < 3; ++k) {
                ASSERT_GE(triangles[t + k], 0);
                ASSERT_LT(triangles[t + k], count);
                corners.insert(corners.end(), {c.polygon[2 * triangles[t + k]], c.polygon[2 * triangles[t + k] + 1]});
            }
            const double twice = twiceSignedArea(corners.data(), 3);
            EXPECT_GT(twice, 0) << "triangle " << t / 3 << " is not counter-clockwise";
            area += twice / 2;
            // Inside the polygon: its centre is.
            if (c.area > 0) {
                const float cx = (corners[0] + corners[2] + corners[4]) / 3, cy = (corners[1] + corners[3] + corners[5]) / 3;
                EXPECT_TRUE(insideOrOn(c.polygon, cx, cy, 0));
            }
        }
        if (c.area >= 0) {
            EXPECT_NEAR(area, c.area, 1e-9);
        }

        const std::vector<std::vector<float>> pieces = triangulator.decompose(points, count);
        double piecesArea = 0;
        for (const std::vector<float>& piece : pieces) {
            const size_t n = piece.size() / 2;
            ASSERT_GE(n, 3u);
            for (size_t i = 0; i < n; ++i) {
                const float* a = &piece[2 * i];
                const float* b = &piece[2 * ((i + 1) % n)];
                const float* p = &piece[2 * ((i + 2) % n)];
                const double turn = (b[0] - a[0]) * (p[1] - b[1]) - (b[1] - a[1]) * (p[0] - b[0]);
                EXPECT_GE(turn, -1e-9) << "a piece turns right: not convex, or not counter-clockwise";
            }
            piecesArea += twiceSignedArea(piece.data(), n) / 2;
        }
        if (c.area >= 0) {
            EXPECT_NEAR(piecesArea, c.area, 1e-9);
        }
    }
    // Convex polygons stay one piece; the L needs two, the comb three.
    EXPECT_EQ(triangulator.decompose(kSquare.data(), 4).size(), 1u);
    EXPECT_EQ(triangulator.decompose(kL.data(), 6).size(), 2u);
    EXPECT_EQ(triangulator.decompose(kComb.data(), 8).size(), 3u);
}

namespace {

// Values that vary across a triangle, made affine in the position so that where a kept point
// lies tells what it must carry: texture coordinates and a colour.
constexpr int kStride = 6;
void valuesAt(float x, float y, float* out)
{
    out[0] = 0.1f * x + 0.2f;
    out[1] = 0.05f * y - 0.03f * x;
    out[2] = 0.5f + 0.01f * x;
    out[3] = 1.0f - 0.02f * y;
}

std::vector<float> withValues(const Points& triangle)
{
    std::vector<float> vertices;
    for (size_t i = 0; i + 1 < triangle.size(); i += 2) {
        float values[4];
        valuesAt(triangle[i], triangle[i + 1], values);
        vertices.insert(vertices.end(), {triangle[i], triangle[i + 1], values[0], values[1], values[2], values[3]});
    }
    return vertices;
}

struct ClipCase {
    const char* name;
    Points clip;
    Points triangle;
    double area; // of the triangle's part inside the clip polygon, worked out by hand
};

const ClipCase kClips[] = {
    {"inside", kSquare, {2, 2, 8, 2, 5, 8}, 18},
    {"inside, clockwise triangle", kSquare, {2, 2, 5, 8, 8, 2}, 18},
    {"inside, clockwise polygon", reversed(kSquare), {2, 2, 8, 2, 5, 8}, 18},
    {"outside", kSquare, {20, 20, 30, 20, 25, 30}, 0},
    {"outside, beside a corner", kSquare, {11, 0, 20, 0, 11, 10}, 0},
    // x in [0, 5] under y = x + 5: 12.5 + 25.
    {"across an edge", kSquare, {-5, 0, 5, 0, 5, 10}, 37.5},
    {"across an edge, clockwise polygon", reversed(kSquare), {-5, 0, 5, 0, 5, 10}, 37.5},
    {"sharing two edges", kSquare, {0, 0, 10, 0, 10, 10}, 50},
    {"covering it", kSquare, {-10, -10, 40, -10, -10, 40}, 100},
    {"L covered", kL, {-1, -1, 30, -1, -1, 30}, 64},
    {"L covered, clockwise polygon", reversed(kL), {-1, -1, 30, -1, -1, 30}, 64},
    {"in the L's notch", kL, {5, 5, 9, 5, 9, 9}, 0},
    // Under x + y = 10: 32 in the foot (y < 4), 8 + 8 in the upright.
    {"across the L", kL, {0, 0, 10, 0, 0, 10}, 48},
    {"across the L, clockwise polygon", reversed(kL), {0, 0, 10, 0, 0, 10}, 48},
    {"comb covered", kComb, {-1, -1, 30, -1, -1, 30}, 63},
    // Over the comb at x in [0, 9] the triangle lies between y = 1 and its edge y = 1 + (x + 20)
    // * 4 / 30 (3.67 to 4.87): under that edge in the teeth [0, 3] and [6, 9], 8.6 + 11, and up
    // to the gap's floor y = 3 in [3, 6], 6.
    {"comb band", kComb, {-20, 1, 40, 1, 10, 5}, 25.6},
    {"repeated points", {0, 0, 0, 0, 10, 0, 10, 10, 10, 10, 0, 10, 0, 0}, {-5, 0, 5, 0, 5, 10}, 37.5},
    {"no area", {0, 0, 5, 5, 10, 10}, {0, 0, 10, 0, 0, 10}, 0},
};

double keptArea(const spine::SkeletonClipping& clipping)
{
    const std::vector<float>& vertices = clipping.getClippedVertices();
    const std::vector<unsigned short>& triangles = clipping.getClippedTriangles();
    double area = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        float corners[6];
        for (size_t k = 0; k < 3; ++k) {
            corners[2 * k] = vertices[triangles[t + k] * kStride];
            corners[2 * k + 1] = vertices[triangles[t + k] * kStride + 1];
        }
        area += std::fabs(twiceSignedArea(corners, 3)) / 2;
    }
    return area;
}

} // namespace

TEST(SpineTriangulator, APolygonOfManyPointsIsCutIntoConvexPiecesInOnePass)
{
    // A star of 8,000 points, between radius 100 and 50 in turn: 4,000 spikes, each a piece of
    // its own with a share of the middle. Joining pieces tries each shared edge once, so this
    // takes no longer than cutting the polygon into triangles does.
    constexpr int kPoints = 8000;
    Points star;
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * M_PI * i / kPoints, radius = i % 2 ? 50 : 100;
        star.insert(star.end(), {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
    }
    spine::Triangulator triangulator;
    const std::vector<std::vector<float>> pieces = triangulator.decompose(star.data(), kPoints);
    EXPECT_LE(pieces.size(), static_cast<size_t>(kPoints / 2 + 16));
    double area = 0;
    for (const std::vector<float>& piece : pieces) {
        const size_t n = piece.size() / 2;
        ASSERT_GE(n, 3u);
        for (size_t i = 0; i < n; ++i) {
            const float* a = &piece[2 * i];
            const float* b = &piece[2 * ((i + 1) % n)];
            const float* c = &piece[2 * ((i + 2) % n)];
            // Turns of a sine within a millionth count as straight.
            const double turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
            ASSERT_GE(turn, -1e-6 * std::hypot(b[0] - a[0], b[1] - a[1]) * std::hypot(c[0] - b[0], c[1] - b[1])) << "a piece is not convex";
        }
        area += twiceSignedArea(piece.data(), n) / 2;
    }
    const double starArea = twiceSignedArea(star.data(), kPoints) / 2;
    EXPECT_NEAR(area, starArea, starArea * 1e-9);
}

TEST(SpineClipping, KeptPartsAreTheIntersectionAndCarryInterpolatedValues)
{
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        spine::SkeletonClipping clipping;
        ASSERT_TRUE(clipping.clipStart(c.clip.data(), static_cast<int>(c.clip.size() / 2)));
        const std::vector<float> vertices = withValues(c.triangle);
        const unsigned short triangle[3] = {0, 1, 2};
        clipping.clipTriangles(vertices.data(), 3, kStride, triangle, 3);
        const std::vector<float>& kept = clipping.getClippedVertices();
        ASSERT_EQ(kept.size() % kStride, 0u);
        for (unsigned short index : clipping.getClippedTriangles())
            ASSERT_LT(index, clipping.getClippedVertexCount());

        EXPECT_NEAR(keptArea(clipping), c.area, 1e-4);
        for (size_t i = 0; i < kept.size(); i += kStride) {
            const float x = kept[i], y = kept[i + 1];
            EXPECT_TRUE(insideOrOn(c.clip, x, y, 1e-4f)) << "kept point " << x << ", " << y << " lies outside the clip";
            EXPECT_TRUE(insideOrOn(c.triangle, x, y, 1e-4f)) << "kept point " << x << ", " << y << " lies outside the triangle";
            float values[4];
            valuesAt(x, y, values);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(kept[i + 2 + k], values[k], 1e-5) << "value " << k << " at " << x << ", " << y;
        }
    }
}

TEST(SpineClipping, StartEndAndPolygonsThatClipNothing)
{
    spine::SkeletonClipping clipping;
    const std::vector<float> vertices = withValues({-5, 0, 5, 0, 5, 10, 30, 30});
    const unsigned short triangles[] = {0, 1, 2, 1, 3, 2, 9, 0, 1, 0};
    // Not clipping: what is given is kept, less the triangle naming a vertex that is not there
    // and the trailing index.
    clipping.clipTriangles(vertices.data(), 4, kStride, triangles, 10);
    EXPECT_EQ(clipping.getClippedVertices(), vertices);
    EXPECT_EQ(clipping.getClippedTriangles(), (std::vector<unsigned short>{0, 1, 2, 1, 3, 2}));

    const float twoPoints[] = {0, 0, 10, 0};
    EXPECT_FALSE(clipping.clipStart(twoPoints, 2));
    EXPECT_FALSE(clipping.isClipping());
    ASSERT_TRUE(clipping.clipStart(kSquare.data(), 4));
    EXPECT_TRUE(clipping.isClipping());
    // A second start while clipping keeps the first polygon.
    EXPECT_FALSE(clipping.clipStart(kL.data(), 6));
    clipping.clipTriangles(vertices.data(), 4, kStride, triangles, 6);
    // 37.5 as above, and the second triangle above its edge from (5, 0) to (30, 30) for x in
    // [5, 10]: 50 - 15.
    EXPECT_NEAR(keptArea(clipping), 37.5 + 35, 1e-4);
    clipping.clipEnd();
    EXPECT_FALSE(clipping.isClipping());
    ASSERT_TRUE(clipping.clipStart(kL.data(), 6));
    EXPECT_EQ(clipping.getPieces().size(), 2u);
}

// Many triangles, each cut into a pentagon: the result stops before 16-bit indices run out
// instead of wrapping round onto earlier vertices.
TEST(SpineClipping, ResultsStayWithinSixteenBitIndices)
{
    spine::SkeletonClipping clipping;
    const float diamond[] = {5, 0, 10, 5, 5, 10, 0, 5};
    ASSERT_TRUE(clipping.clipStart(diamond, 4));
    std::vector<float> vertices = withValues({0, 0, 10, 0, 10, 10});
    std::vector<unsigned short> triangles;
    for (int i = 0; i < 20000; ++i)
        triangles.insert(triangles.end(), {0, 1, 2});
    clipping.clipTriangles(vertices.data(), 3, kStride, triangles.data(), static_cast<int>(triangles.size()));
    const int count = clipping.getClippedVertexCount();
    EXPECT_LE(count, spine::SkeletonClipping::kMaxVertices);
    EXPECT_GT(count, spine::SkeletonClipping::kMaxVertices - 8);
    for (unsigned short index : clipping.getClippedTriangles())
        ASSERT_LT(index, count);
}

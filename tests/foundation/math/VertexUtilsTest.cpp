#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rook/foundation/VertexUtils.h"

using namespace rook;

namespace {

void expectVertices(const std::vector<Vec2>& got, const std::vector<Vec2>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << "vertex " << i;
    }
}

std::vector<Vec2> strip(const std::vector<Vec2>& points, float stroke)
{
    std::vector<Vec2> vertices(points.size() * 2);
    polylineToStrip(points.data(), vertices.data(), 0, static_cast<unsigned>(points.size()), stroke);
    return vertices;
}

} // namespace

TEST(PolylineToStripTest, Examples)
{
    const struct {
        std::vector<Vec2> points;
        std::vector<Vec2> vertices;
    } cases[] = {
        {{{0, 0}, {10, 0}}, {{0, -2}, {0, 2}, {10, -2}, {10, 2}}},
        // A right angle: the middle offset runs along the bisector, then the pair is swapped.
        {{{0, 0}, {10, 0}, {10, 10}},
         {{0, -2}, {0, 2}, {11.414f, -1.414f}, {8.586f, 1.414f}, {12, 10}, {8, 10}}},
        // A straight middle point: offset across the chord.
        {{{0, 0}, {5, 0}, {10, 0}}, {{0, -2}, {0, 2}, {5, -2}, {5, 2}, {10, -2}, {10, 2}}},
        // First point equal to the second: its vertices are the point itself.
        {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const auto& c : cases)
        expectVertices(strip(c.points, 4), c.vertices);
}

TEST(PolylineToStripTest, MiddlePointEqualToItsSuccessor)
{
    // Dot product 0 (90 degrees): the offset is the direction to the previous point, not rotated.
    std::vector<Vec2> v = strip({{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 4);
    EXPECT_NEAR(v[2].x, 8, 1e-5f);
    EXPECT_NEAR(v[2].y, 0, 1e-5f);
    EXPECT_NEAR(v[3].x, 12, 1e-5f);
}

TEST(PolylineToStripTest, OffsetUpdatesOnlyTheNewPoints)
{
    std::vector<Vec2> points = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<Vec2> full = strip(points, 4);

    std::vector<Vec2> vertices(6, Vec2(-99, -99));
    polylineToStrip(points.data(), vertices.data(), 0, 2, 4); // first two points as the end of a line
    polylineToStrip(points.data(), vertices.data(), 2, 1, 4); // then the newest one
    EXPECT_EQ(vertices[4], full[4]);
    EXPECT_EQ(vertices[5], full[5]);

    // Fewer than two points: nothing written.
    std::vector<Vec2> untouched(2, Vec2(7, 7));
    polylineToStrip(points.data(), untouched.data(), 0, 1, 4);
    EXPECT_EQ(untouched[0], Vec2(7, 7));
    EXPECT_EQ(untouched[1], Vec2(7, 7));
}

TEST(LineIntersectionTest, Cases)
{
    float t = 5;
    EXPECT_TRUE(lineIntersection(0, 0, 10, 0, 4, -1, 4, 1, &t));
    EXPECT_FLOAT_EQ(t, 0.4f);
    EXPECT_TRUE(lineIntersection(0, 0, 2, 2, 0, 2, 2, 0, &t));
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_TRUE(lineIntersection(0, 0, 1, 0, 3, 5, 3, 6, &t)); // beyond B
    EXPECT_NEAR(t, 3.0f, 1e-6f);

    t = 42;
    EXPECT_FALSE(lineIntersection(0, 0, 10, 0, 0, 1, 10, 1, &t)); // parallel
    EXPECT_FALSE(lineIntersection(1, 1, 1, 1, 0, 0, 5, 5, &t));   // A == B
    EXPECT_FALSE(lineIntersection(0, 0, 5, 5, 2, 3, 2, 3, &t));   // C == D
    EXPECT_EQ(t, 42);
}

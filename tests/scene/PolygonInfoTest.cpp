// PolygonInfo: a quad's borrowed mesh, deep copies that own their arrays, signed areas.
#include <gtest/gtest.h>

#include "rook/scene/PolygonInfo.h"
#include "tests/support/Itself.h"

using namespace rook;

namespace {

SpriteQuad unitQuad()
{
    SpriteQuad quad{};
    quad.tl.vertices = Vec3(0, 1, 0);
    quad.bl.vertices = Vec3(0, 0, 0);
    quad.tr.vertices = Vec3(1, 1, 0);
    quad.br.vertices = Vec3(1, 0, 0);
    return quad;
}

} // namespace

TEST(PolygonInfoTest, QuadIsBorrowedWithTheFixedIndices)
{
    SpriteQuad quad = unitQuad();
    PolygonInfo info;
    EXPECT_EQ(info.getVertCount(), 0);
    EXPECT_EQ(info.getArea(), 0.0f);
    info.setQuad(&quad);
    EXPECT_FALSE(info.isVertsOwner());
    EXPECT_EQ(info.getVertCount(), 4);
    EXPECT_EQ(info.getTrianglesCount(), 2);
    EXPECT_EQ(info.triangles.verts, &quad.tl);
    const unsigned short expected[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(info.triangles.indices[i], expected[i]);
    // Both triangles of a quad in its own order turn counter-clockwise.
    EXPECT_FLOAT_EQ(info.getArea(), 1.0f);
    quad.tr.vertices = Vec3(2, 1, 0);
    quad.br.vertices = Vec3(2, 0, 0);
    EXPECT_FLOAT_EQ(info.getArea(), 2.0f);
}

TEST(PolygonInfoTest, ClockwiseTrianglesCountNegative)
{
    VertexPosColorUV verts[3] = {};
    verts[0].vertices = Vec3(0, 0, 0);
    verts[1].vertices = Vec3(0, 4, 0);
    verts[2].vertices = Vec3(4, 0, 0);
    unsigned short indices[6] = {0, 1, 2, 0, 2, 1};
    TriangleData data;
    data.verts = verts;
    data.indices = indices;
    data.vertCount = 3;
    data.indexCount = 3;
    PolygonInfo info;
    info.setTriangles(data);
    EXPECT_FLOAT_EQ(info.getArea(), -8.0f);
    data.indexCount = 6;
    info.setTriangles(data);
    EXPECT_FLOAT_EQ(info.getArea(), 0.0f);
    // An index list that is not a whole number of triangles: the tail is not a triangle.
    data.indexCount = 5;
    info.setTriangles(data);
    EXPECT_EQ(info.getTrianglesCount(), 1);
    EXPECT_FLOAT_EQ(info.getArea(), -8.0f);
}

TEST(PolygonInfoTest, CopiesAreDeepAndOwnTheirArrays)
{
    SpriteQuad quad = unitQuad();
    PolygonInfo quadInfo;
    quadInfo.setQuad(&quad);
    quadInfo.setRect(Rect(1, 2, 3, 4));
    quadInfo.setFilename("hero.png");

    PolygonInfo copy(quadInfo);
    EXPECT_TRUE(copy.isVertsOwner());
    EXPECT_NE(copy.triangles.verts, quadInfo.triangles.verts);
    EXPECT_NE(copy.triangles.indices, quadInfo.triangles.indices);
    EXPECT_EQ(copy.getVertCount(), 4);
    EXPECT_EQ(copy.getTrianglesCount(), 2);
    EXPECT_TRUE(copy.getRect().equals(Rect(1, 2, 3, 4)));
    EXPECT_EQ(copy.getFilename(), "hero.png");
    // The copy no longer follows the quad.
    quad.tr.vertices = Vec3(5, 5, 0);
    EXPECT_FLOAT_EQ(copy.getArea(), 1.0f);
    EXPECT_EQ(copy.triangles.verts[2].vertices, Vec3(1, 1, 0));

    PolygonInfo assigned;
    assigned = copy;
    assigned = rooktest::itself(assigned); // nothing happens
    EXPECT_EQ(assigned.getVertCount(), 4);
    EXPECT_FLOAT_EQ(assigned.getArea(), 1.0f);

    // Setting borrowed triangles frees the copied arrays (the sanitizer run checks for leaks)
    // and stops owning.
    VertexPosColorUV verts[3] = {};
    unsigned short indices[3] = {0, 1, 2};
    TriangleData data;
    data.verts = verts;
    data.indices = indices;
    data.vertCount = 3;
    data.indexCount = 3;
    assigned.setTriangles(data);
    EXPECT_FALSE(assigned.isVertsOwner());
    EXPECT_EQ(assigned.triangles.verts, verts);

    // Copying an empty info gives an empty, owning info.
    PolygonInfo empty;
    PolygonInfo emptyCopy(empty);
    EXPECT_EQ(emptyCopy.getVertCount(), 0);
    EXPECT_EQ(emptyCopy.getTrianglesCount(), 0);
}

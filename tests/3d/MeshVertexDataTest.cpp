// Mesh vertex and index data built from mesh records on the real GL: streams and vertex size
// from the attribute list, sub-mesh ids and boxes (given or computed from the indexed
// vertices), lookups by id, and records without vertices or indices.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/VertexData.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;

namespace {

class MeshVertexDataTest : public rooktest::RendererTest {};

MeshVertexAttrib attrib(int semantic, int components)
{
    MeshVertexAttrib a;
    a.size = components;
    a.type = GL_FLOAT;
    a.vertexAttrib = semantic;
    a.attribSizeBytes = components * 4;
    return a;
}

// Position, normal and texture coordinates (32 bytes); vertex i sits at (i, 2i, -i).
BundleMeshData twelveVertexRecord()
{
    BundleMeshData record;
    record.attributes = {attrib(GLProgram::VERTEX_ATTRIB_POSITION, 3), attrib(GLProgram::VERTEX_ATTRIB_NORMAL, 3),
                         attrib(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2)};
    for (int i = 0; i < 12; ++i) {
        const float v[8] = {float(i), float(2 * i), float(-i), 0, 0, 1, 0.5f, 0.5f};
        record.vertexData.insert(record.vertexData.end(), v, v + 8);
    }
    return record;
}

} // namespace

TEST_F(MeshVertexDataTest, AttributesLayTheVertexOutWithoutGaps)
{
    BundleMeshData record = twelveVertexRecord();
    record.partIndices = {{0, 1, 2}};
    ASSERT_EQ(record.vertexData.size(), 96u);
    EXPECT_EQ(record.getVertexByteSize(), 32);

    MeshVertexData* data = MeshVertexData::create(record);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->getVertexBuffer(), nullptr);
    EXPECT_EQ(data->getSizePerVertex(), 32);
    EXPECT_EQ(data->getVertexBuffer()->getVertexNumber(), 12);
    EXPECT_TRUE(glIsBuffer(data->getVertexBuffer()->getVBO()));
    EXPECT_EQ(data->getMeshVertexAttribCount(), 3);
    EXPECT_EQ(data->getMeshVertexAttrib(2).vertexAttrib, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    EXPECT_TRUE(data->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_NORMAL));
    EXPECT_FALSE(data->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_TANGENT));
    EXPECT_EQ(data->getVertexData()->getMeshVertexAttribCount(), 3);

    ASSERT_EQ(data->getMeshIndexDataCount(), 1);
    MeshIndexData* part = data->getMeshIndexDataByIndex(0);
    EXPECT_EQ(part->getMeshVertexData(), data);
    EXPECT_EQ(part->getVertexBuffer(), data->getVertexBuffer());
    EXPECT_EQ(part->getPrimitiveType(), static_cast<GLenum>(GL_TRIANGLES));
    ASSERT_NE(part->getIndexBuffer(), nullptr);
    EXPECT_EQ(part->getIndexBuffer()->getIndexNumber(), 3);
    EXPECT_EQ(part->getIndexBuffer()->getType(), IndexBuffer::IndexType::INDEX_TYPE_SHORT_16);
}

TEST_F(MeshVertexDataTest, IdsAndBoxesFollowTheParts)
{
    // Two parts, one id, two boxes: the second part has the empty id, both boxes are the record's.
    BundleMeshData given = twelveVertexRecord();
    given.partIndices = {{0, 1, 2}, {3, 4, 5}};
    given.partIds = {"a"};
    given.partBounds = {AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1)), AABB(Vec3(5, 5, 5), Vec3(6, 6, 6))};
    MeshVertexData* data = MeshVertexData::create(given);
    ASSERT_EQ(data->getMeshIndexDataCount(), 2);
    EXPECT_EQ(data->getMeshIndexDataByIndex(0)->getId(), "a");
    EXPECT_EQ(data->getMeshIndexDataByIndex(1)->getId(), "");
    EXPECT_EQ(data->getMeshIndexDataByIndex(1)->getAABB()._min, Vec3(5, 5, 5));
    EXPECT_EQ(data->getMeshIndexDataById("a"), data->getMeshIndexDataByIndex(0));
    EXPECT_EQ(data->getMeshIndexDataById(""), data->getMeshIndexDataByIndex(1));
    EXPECT_EQ(data->getMeshIndexDataById("b"), nullptr);
    EXPECT_EQ(data->getMeshIndexDataById("a "), nullptr);

    // One box for two parts: both boxes come from the vertices that each part's indices reach.
    BundleMeshData computed = twelveVertexRecord();
    computed.partIndices = {{2, 7, 4}, {11, 10, 10}};
    computed.partIds = {"first", "second", "surplus"};
    computed.partBounds = {AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1))};
    data = MeshVertexData::create(computed);
    ASSERT_EQ(data->getMeshIndexDataCount(), 2);
    const AABB& first = data->getMeshIndexDataById("first")->getAABB();
    EXPECT_EQ(first._min, Vec3(2, 4, -7));
    EXPECT_EQ(first._max, Vec3(7, 14, -2));
    const AABB& second = data->getMeshIndexDataById("second")->getAABB();
    EXPECT_EQ(second._min, Vec3(10, 20, -11));
    EXPECT_EQ(second._max, Vec3(11, 22, -10));
    EXPECT_EQ(data->getMeshIndexDataById("surplus"), nullptr);
    // Without ids the empty id finds the first part.
    computed.partIds.clear();
    data = MeshVertexData::create(computed);
    EXPECT_EQ(data->getMeshIndexDataById(""), data->getMeshIndexDataByIndex(0));
}

TEST_F(MeshVertexDataTest, RecordsWithoutVerticesOrIndices)
{
    // No attributes: vertex size 0, so no vertex buffer, but the parts are still there.
    BundleMeshData noLayout;
    noLayout.vertexData = {1, 2, 3};
    noLayout.partIndices = {{0, 0, 0}};
    noLayout.partIds = {"p"};
    EXPECT_EQ(noLayout.getVertexByteSize(), 0);
    MeshVertexData* data = MeshVertexData::create(noLayout);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getVertexBuffer(), nullptr);
    EXPECT_EQ(data->getSizePerVertex(), 0);
    ASSERT_NE(data->getMeshIndexDataById("p"), nullptr);
    EXPECT_EQ(data->getMeshIndexDataById("p")->getVertexBuffer(), nullptr);

    // A layout but no vertex floats: again no vertex buffer.
    BundleMeshData noVertices = twelveVertexRecord();
    noVertices.vertexData.clear();
    noVertices.partIndices = {{0, 1, 2}};
    data = MeshVertexData::create(noVertices);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getVertexBuffer(), nullptr);
    EXPECT_EQ(data->getMeshIndexDataCount(), 1);
    EXPECT_TRUE(data->getMeshIndexDataByIndex(0)->getAABB().isEmpty());

    // A part without indices keeps its place and its id, with no index buffer and an empty box.
    BundleMeshData emptyPart = twelveVertexRecord();
    emptyPart.partIndices = {{}, {0, 1, 2}};
    emptyPart.partIds = {"empty", "full"};
    data = MeshVertexData::create(emptyPart);
    ASSERT_EQ(data->getMeshIndexDataCount(), 2);
    EXPECT_EQ(data->getMeshIndexDataById("empty")->getIndexBuffer(), nullptr);
    EXPECT_TRUE(data->getMeshIndexDataById("empty")->getAABB().isEmpty());
    EXPECT_NE(data->getMeshIndexDataById("full")->getIndexBuffer(), nullptr);
}

TEST(Bundle3D, SubMeshBoxReadsOnlyTheIndexedVertices)
{
    using Short = std::vector<unsigned short>;
    using Wide = std::vector<uint32_t>;
    const std::vector<float> floats = {0, 0, 0, 9, 1, 1, 1, 9, -1, 5, 2, 9};
    EXPECT_TRUE(Bundle3D::computeSubMeshAABB(floats, 16, Short{}).isEmpty());
    for (const AABB& box : {Bundle3D::computeSubMeshAABB(floats, 16, Short{1, 2}),
                            Bundle3D::computeSubMeshAABB(floats, 16, Wide{1, 2})}) {
        EXPECT_EQ(box._min, Vec3(-1, 1, 1));
        EXPECT_EQ(box._max, Vec3(1, 5, 2));
    }
    // Indices past the vertices are ignored rather than read, whatever their width.
    for (const AABB& box : {Bundle3D::computeSubMeshAABB(floats, 16, Short{0, 3, 60000}),
                            Bundle3D::computeSubMeshAABB(floats, 16, Wide{0, 3, 70000, 0x80000000u})}) {
        EXPECT_EQ(box._min, Vec3(0, 0, 0));
        EXPECT_EQ(box._max, Vec3(0, 0, 0));
    }
}

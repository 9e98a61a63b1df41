// Wavefront models: OBJ and MTL text written by the test, loaded into the same records as the
// bundles (separate position, normal and texture indices merged into one vertex list, faces
// grouped into parts by material).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "rook/3d/Bundle3D.h"
#include "rook/foundation/math/Vec2.h"
#include "tests/3d/BundleRecords.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;

namespace {

std::string number(float value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%.9g", value);
    return buffer;
}

// The test cube as OBJ: its 8 corners, 6 normals and 4 texture coordinates each written once,
// faces naming them by separate indices; part "top" uses material red, "rest" blue.
std::string cubeObj(const BundleMeshData& cube)
{
    std::vector<Vec3> corners, normals;
    std::vector<Vec2> uvs;
    auto indexOf = [](auto& list, const auto& value) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == value)
                return i + 1;
        }
        list.push_back(value);
        return list.size();
    };
    std::string faces;
    const char* materials[] = {"red", "blue"};
    for (size_t p = 0; p < cube.partIndices.size(); ++p) {
        faces += std::string("usemtl ") + materials[p] + "\n";
        const auto& indices = cube.partIndices[p];
        for (size_t t = 0; t < indices.size(); t += 3) {
            faces += "f";
            for (size_t c = 0; c < 3; ++c) {
                const float* v = &cube.vertexData[indices[t + c] * 16];
                faces += " " + std::to_string(indexOf(corners, Vec3(v[0], v[1], v[2]))) + "/"
                         + std::to_string(indexOf(uvs, Vec2(v[6], v[7]))) + "/"
                         + std::to_string(indexOf(normals, Vec3(v[3], v[4], v[5])));
            }
            faces += "\n";
        }
    }
    std::string text = "# the test cube\nmtllib cube.mtl\no cube\n";
    for (const Vec3& p : corners)
        text += "v " + number(p.x) + " " + number(p.y) + " " + number(p.z) + "\n";
    for (const Vec2& uv : uvs)
        text += "vt " + number(uv.x) + " " + number(uv.y) + "\n";
    for (const Vec3& n : normals)
        text += "vn " + number(n.x) + " " + number(n.y) + " " + number(n.z) + "\n";
    EXPECT_EQ(corners.size(), 8u);
    return text + faces;
}

const char* kCubeMtl = "newmtl red\nKd 1 0 0\nmap_Kd red.png\n\nnewmtl blue\nKd 0 0 1\nmap_Kd blue.png\n";

struct Loaded {
    BundleMeshDatas meshes;
    BundleMaterialDatas materials;
    NodeDatas nodes;
    bool ok = false;
};

void load(Loaded& out, const std::string& path) { out.ok = Bundle3D::loadObjModel(out.meshes, out.materials, out.nodes, path); }

} // namespace

TEST(ObjModel, TheCubesTwinLoadsToTheSameMeshAndMaterials)
{
    const BundleModel model = skinnedCubeModel();
    const BundleMeshData& cube = model.meshes[0];
    TempDir dir;
    dir.write("obj/cube.mtl", kCubeMtl);
    const std::string path = dir.write("obj/cube.obj", cubeObj(cube));

    Loaded loaded;
    load(loaded, path);
    ASSERT_TRUE(loaded.ok);

    // The bundle's mesh without its blend attributes; parts named by counting, no counts set.
    BundleMeshDatas expected;
    auto* mesh = new BundleMeshData();
    mesh->attributes = {cube.attributes[0], cube.attributes[1], cube.attributes[2]};
    for (size_t v = 0; v < cube.vertexData.size() / 16; ++v) {
        const float* vertex = &cube.vertexData[v * 16];
        const float reordered[8] = {vertex[0], vertex[1], vertex[2], vertex[3], vertex[4], vertex[5], vertex[6], vertex[7]};
        mesh->vertexData.insert(mesh->vertexData.end(), reordered, reordered + 8);
    }
    mesh->partIndices = cube.partIndices;
    mesh->partIds = {"1", "2"};
    mesh->partBounds = cube.partBounds;
    expected.meshes.push_back(mesh);
    expectSameMeshes(expected, loaded.meshes);

    BundleMaterialDatas materials;
    for (const char* name : {"red", "blue"}) {
        BundleMaterialData material;
        material.id = std::to_string(materials.materials.size() + 1);
        BundleTextureData texture;
        texture.filename = dir.path() + "obj/" + name + ".png";
        texture.usage = TextureUsage::DIFFUSE;
        texture.wrapS = texture.wrapT = GL_CLAMP_TO_EDGE;
        material.textures.push_back(texture);
        materials.materials.push_back(material);
    }
    expectSameMaterials(materials, loaded.materials);

    ASSERT_EQ(loaded.nodes.nodes.size(), 1u);
    EXPECT_TRUE(loaded.nodes.skeleton.empty());
    const NodeData* node = loaded.nodes.nodes[0];
    EXPECT_EQ(node->id, "cube");
    EXPECT_EQ(node->transform, Mat4::IDENTITY);
    ASSERT_EQ(node->models.size(), 2u);
    EXPECT_EQ(node->models[0]->meshPartId, "1");
    EXPECT_EQ(node->models[0]->materialId, "1");
    EXPECT_EQ(node->models[1]->meshPartId, "2");
    EXPECT_EQ(node->models[1]->materialId, "2");

    EXPECT_EQ(Bundle3D::getTrianglesList(path).size(), 36u);
}

TEST(ObjModel, ShapesPartsAndMaterials)
{
    TempDir dir;
    dir.write("m/two.mtl", "newmtl first\nmap_Kd first.png\nnewmtl plain\nKd 1 1 1\n");
    // Two shapes: the first has faces of material 1 ("plain"), 0 ("first") and none, the second
    // of material 0 only. No normals or texture coordinates.
    const std::string path = dir.write("m/two.obj",
                                       "mtllib two.mtl\n"
                                       "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 2\n"
                                       "o one\n"
                                       "usemtl plain\nf 1 2 3\n"
                                       "usemtl first\nf 1 3 4\n"
                                       "usemtl missing\nf 1 4 5\n"
                                       "o two\n"
                                       "usemtl first\nf 2 3 5\nf 1 2 5\n");
    Loaded loaded;
    load(loaded, path);
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.meshes.meshes.size(), 2u);
    const BundleMeshData& one = *loaded.meshes.meshes[0];
    ASSERT_EQ(one.attributes.size(), 1u);
    EXPECT_EQ(one.getVertexByteSize(), 12);
    EXPECT_EQ(one.partIds, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(one.vertexData.size(), 15u) << "the five corners the shape uses";
    EXPECT_EQ(one.partCount, 0);
    EXPECT_EQ(loaded.meshes.meshes[1]->partIds, (std::vector<std::string>{"4"}));
    ASSERT_EQ(loaded.meshes.meshes[1]->partIndices[0].size(), 6u);

    ASSERT_EQ(loaded.nodes.nodes.size(), 2u);
    const NodeData& shapeOne = *loaded.nodes.nodes[0];
    EXPECT_EQ(shapeOne.id, "one");
    ASSERT_EQ(shapeOne.models.size(), 3u);
    // No material first, then by material number.
    EXPECT_EQ(shapeOne.models[0]->materialId, "");
    EXPECT_EQ(shapeOne.models[1]->materialId, "1");
    EXPECT_EQ(shapeOne.models[2]->materialId, "2");
    EXPECT_EQ(loaded.nodes.nodes[1]->models[0]->materialId, "1");
    // The part without a material holds the face 1 4 5; its box is that of those corners.
    const AABB& box = one.partBounds[0];
    EXPECT_EQ(box._min, Vec3(0, 0, 0));
    EXPECT_EQ(box._max, Vec3(0, 1, 2));

    ASSERT_EQ(loaded.materials.materials.size(), 2u);
    EXPECT_EQ(loaded.materials.materials[0].textures[0].filename, dir.path() + "m/first.png");
    EXPECT_EQ(loaded.materials.materials[1].textures[0].filename, "") << "a material without a diffuse texture";

    // A missing file fails and leaves the three sets empty.
    Loaded missing;
    load(missing, dir.path() + "m/none.obj");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.meshes.meshes.empty() && missing.materials.materials.empty() && missing.nodes.nodes.empty());
    // A face naming a vertex that does not exist fails the model.
    Loaded broken;
    load(broken, dir.write("m/broken.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n"));
    EXPECT_FALSE(broken.ok);
}

// Files with nothing to draw load as models of nothing, as an OBJ parser reads them; only a file
// that cannot be read fails.
TEST(ObjModel, FilesWithoutShapesLoadEmpty)
{
    TempDir dir;
    dir.write("m/empty.mtl", "");
    const struct {
        const char* name;
        const char* text;
        size_t vertexFloats; // of the one mesh, when there is one
    } cases[] = {
        {"empty.obj", "", 0},
        {"comments.obj", "# nothing here\n\n", 0},
        {"unused-vertices.obj", "v 0 0 0\nv 1 0 0\n", 0},
        {"empty-library.obj", "mtllib empty.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl none\nf 1 2 3\n", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded;
        load(loaded, dir.write(std::string("m/") + c.name, c.text));
        EXPECT_TRUE(loaded.ok);
        if (c.vertexFloats == 0) {
            EXPECT_TRUE(loaded.materials.materials.empty());
            EXPECT_TRUE(loaded.meshes.meshes.empty());
            EXPECT_TRUE(loaded.nodes.nodes.empty());
        } else {
            ASSERT_EQ(loaded.meshes.meshes.size(), 1u);
            EXPECT_EQ(loaded.meshes.meshes[0]->vertexData.size(), c.vertexFloats);
            ASSERT_EQ(loaded.nodes.nodes.size(), 1u);
            EXPECT_EQ(loaded.nodes.nodes[0]->models[0]->materialId, "") << "the library names no such material";
        }
    }
}

// A shape of up to 65,536 distinct vertices keeps 16-bit indices; one of more takes 32-bit ones
// that reach all its vertices.
TEST(ObjModel, ShapesPastSixteenBitIndicesTakeWideOnes)
{
    TempDir dir;
    for (int side : {256, 257, 300}) {
        SCOPED_TRACE(side);
        const std::string path = dir.write("grid" + std::to_string(side) + ".obj", gridObj(side, 1.5f));
        Loaded loaded;
        load(loaded, path);
        ASSERT_TRUE(loaded.ok);
        ASSERT_EQ(loaded.meshes.meshes.size(), 1u);
        const BundleMeshData& mesh = *loaded.meshes.meshes[0];
        const size_t vertices = static_cast<size_t>(side) * side;
        const size_t indices = static_cast<size_t>(side - 1) * (side - 1) * 6;
        EXPECT_EQ(mesh.vertexData.size(), vertices * 3);
        EXPECT_EQ(mesh.getPartIndexListCount(), 1u);
        EXPECT_EQ(mesh.partIds, (std::vector<std::string>{"1"}));
        uint32_t largest = 0;
        if (vertices <= 65536) {
            ASSERT_EQ(mesh.partIndices.size(), 1u);
            EXPECT_TRUE(mesh.widePartIndices.empty());
            ASSERT_EQ(mesh.partIndices[0].size(), indices);
            for (unsigned short index : mesh.partIndices[0])
                largest = std::max<uint32_t>(largest, index);
        } else {
            ASSERT_EQ(mesh.widePartIndices.size(), 1u);
            EXPECT_TRUE(mesh.partIndices.empty());
            ASSERT_EQ(mesh.widePartIndices[0].size(), indices);
            for (uint32_t index : mesh.widePartIndices[0])
                largest = std::max(largest, index);
            // The last triangle is the top right cell's: its corners are the last vertices.
            const std::vector<uint32_t>& list = mesh.widePartIndices[0];
            const float* corner = &mesh.vertexData[3 * static_cast<size_t>(list[list.size() - 2])];
            EXPECT_EQ(Vec3(corner[0], corner[1], corner[2]), Vec3(1.5f, 1.5f, 0));
        }
        EXPECT_EQ(largest, vertices - 1);
        ASSERT_EQ(mesh.partBounds.size(), 1u);
        EXPECT_EQ(mesh.partBounds[0]._min, Vec3(-1.5f, -1.5f, 0));
        EXPECT_EQ(mesh.partBounds[0]._max, Vec3(1.5f, 1.5f, 0));
        EXPECT_EQ(Bundle3D::getTrianglesList(path).size(), indices);
    }
}

// The bundle reader's cursor over lent bytes (whole elements only, strings, matrices, seeks) and
// the model records' own operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rook/3d/Bundle3DData.h"
#include "rook/3d/BundleReader.h"

using namespace rook;

TEST(BundleReader, ReadsWholeElementsOnly)
{
    struct Case {
        int left;       // bytes in the buffer
        int size;       // element size
        int count;      // elements asked for
        int64_t result; // elements read
        int64_t position;
    };
    const Case cases[] = {
        {16, 4, 4, 4, 16}, // all there
        {10, 4, 4, 2, 8},  // two whole elements; the two bytes after them stay unread
        {2, 4, 1, 0, 0},   // a value cut short by the end is not read
        {8, 4, 0, 0, 0},   // a count of 0
        {0, 4, 1, 0, 0},   // nothing left
        {3, 1, 5, 3, 3},
    };
    for (const Case& c : cases) {
        std::vector<char> data(static_cast<size_t>(c.left));
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i + 1);
        BundleReader reader;
        reader.init(data.data(), c.left);
        std::vector<char> out(64, 'x');
        EXPECT_EQ(reader.read(out.data(), c.size, c.count), c.result) << c.left << " " << c.size << " " << c.count;
        EXPECT_EQ(reader.tell(), c.position);
        for (int64_t i = 0; i < c.result * c.size; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<char>(i + 1));
        EXPECT_EQ(out[static_cast<size_t>(c.result * c.size)], 'x') << "bytes past the whole elements are not copied";
    }
}

TEST(BundleReader, StringsAndMatrices)
{
    std::vector<char> data;
    auto u32 = [&data](uint32_t v) { data.insert(data.end(), reinterpret_cast<char*>(&v), reinterpret_cast<char*>(&v) + 4); };
    u32(3);
    data.insert(data.end(), {'a', '\0', 'c'});
    u32(0);
    for (int i = 0; i < 16; ++i) {
        float f = static_cast<float>(i);
        data.insert(data.end(), reinterpret_cast<char*>(&f), reinterpret_cast<char*>(&f) + 4);
    }
    u32(100); // longer than what follows
    data.insert(data.end(), {'z', 'z'});

    BundleReader reader;
    reader.init(data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(reader.readString(), std::string("a\0c", 3));
    EXPECT_EQ(reader.readString(), "");
    float matrix[16];
    ASSERT_TRUE(reader.readMatrix(matrix));
    EXPECT_EQ(matrix[15], 15.f);
    const int64_t before = reader.tell();
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.tell(), before + 4) << "the length stays consumed, the bytes are not skipped";

    // A matrix cut short is not read.
    ASSERT_TRUE(reader.seek(-(4 * 16 - 8) - 4 - 2, 2));
    EXPECT_FALSE(reader.readMatrix(matrix));
    // Seeks: from the end, the start and the position; another origin and a position before the
    // start are refused and leave the position.
    ASSERT_TRUE(reader.seek(0, 2));
    EXPECT_EQ(reader.readString(), "");
    EXPECT_TRUE(reader.seek(4, 0));
    EXPECT_TRUE(reader.seek(3, 1));
    EXPECT_EQ(reader.tell(), 7);
    EXPECT_FALSE(reader.seek(0, 3));
    EXPECT_FALSE(reader.seek(-8, 1));
    EXPECT_EQ(reader.tell(), 7);
    // Past the end every read returns 0.
    EXPECT_TRUE(reader.seek(1000, 0));
    char c;
    EXPECT_EQ(reader.read(&c, 1, 1), 0);
    EXPECT_TRUE(reader.canHold(0, 4));
    EXPECT_FALSE(reader.canHold(1, 1));

    BundleReader empty;
    EXPECT_EQ(empty.read(&c, 1, 1), 0);
    EXPECT_FALSE(empty.seek(0, 0));
    EXPECT_EQ(empty.readString(), "");
}

TEST(BundleRecords, SkinBoneIndexSpace)
{
    BundleSkinData skin;
    skin.addSkinBone("hip");
    skin.addSkinBone("knee");
    skin.addSkinBone("hip");
    skin.addNodeBone("world");
    skin.addNodeBone("world");
    skin.addNodeBone("knee"); // node bones do not look at the skin bones
    EXPECT_EQ(skin.skinBones, (std::vector<std::string>{"hip", "knee"}));
    EXPECT_EQ(skin.nodeBones, (std::vector<std::string>{"world", "knee"}));
    EXPECT_EQ(skin.findSkinBone("knee"), 1);
    EXPECT_EQ(skin.findBone("knee"), 1) << "a name in both lists is its skin bone";
    EXPECT_EQ(skin.findBone("world"), 2);
    EXPECT_EQ(skin.findBone("toe"), -1);
    EXPECT_EQ(skin.findSkinBone("world"), -1);

    // Transforms given by name stay parallel to their lists, node bones added on the way
    // taking the identity until they get theirs.
    skin.skinBoneTransforms.resize(2);
    Mat4 t;
    Mat4::createTranslation(1, 2, 3, &t);
    EXPECT_EQ(skin.addBone("toe"), 4);
    EXPECT_EQ(skin.setBoneTransform("world", t), 2);
    EXPECT_EQ(skin.setBoneTransform("hip", t), 0);
    ASSERT_EQ(skin.nodeBoneTransforms.size(), 3u);
    EXPECT_EQ(skin.nodeBoneTransforms[0], t);
    EXPECT_EQ(skin.nodeBoneTransforms[2], Mat4::IDENTITY);
    EXPECT_EQ(skin.skinBoneTransforms[0], t);

    skin.reset();
    EXPECT_TRUE(skin.skinBones.empty() && skin.nodeBones.empty() && skin.nodeBoneTransforms.empty());
    EXPECT_EQ(skin.rootBone, -1);
}

TEST(BundleRecords, LookupsAndResets)
{
    BundleMaterialDatas materials;
    materials.materials.resize(3);
    materials.materials[0].id = "a";
    materials.materials[1].id = "a";
    materials.materials[1].textures.resize(1);
    EXPECT_EQ(materials.findMaterial("a"), &materials.materials[0]);
    EXPECT_EQ(materials.findMaterial(""), &materials.materials[2]);
    EXPECT_EQ(materials.findMaterial("b"), nullptr);
    materials.materials[0].textures.resize(2);
    materials.materials[0].textures[1].usage = TextureUsage::NORMAL;
    EXPECT_EQ(materials.materials[0].findTexture(TextureUsage::NORMAL), &materials.materials[0].textures[1]);
    EXPECT_EQ(materials.materials[0].findTexture(TextureUsage::DIFFUSE), nullptr);

    BundleMeshData mesh;
    EXPECT_EQ(mesh.getVertexByteSize(), 0);

    ModelData model;
    model.meshPartId = "p";
    model.materialId = "m";
    model.bones = {"b"};
    model.inverseBindPoses.resize(1);
    model.reset();
    EXPECT_EQ(model.meshPartId, "p");
    EXPECT_EQ(model.materialId, "m");
    EXPECT_TRUE(model.bones.empty() && model.inverseBindPoses.empty());

    // Resetting a node deletes its subtree, children before models.
    static std::vector<std::string> deleted;
    struct Tracked : NodeData {
        ~Tracked() override { deleted.push_back(id); }
    };
    struct TrackedModel : ModelData {
        ~TrackedModel() override { deleted.push_back("model of " + meshPartId); }
    };
    NodeData top;
    top.id = "top";
    auto* child = new Tracked();
    child->id = "child";
    auto* grandchild = new Tracked();
    grandchild->id = "grandchild";
    child->children.push_back(grandchild);
    top.children.push_back(child);
    auto* part = new TrackedModel();
    part->meshPartId = "top";
    top.models.push_back(part);
    Mat4::createTranslation(1, 0, 0, &top.transform);
    top.reset();
    // (A tracked node records itself before its own subtree goes.)
    EXPECT_EQ(deleted, (std::vector<std::string>{"child", "grandchild", "model of top"}));
    EXPECT_TRUE(top.id.empty() && top.children.empty() && top.models.empty());
    EXPECT_EQ(top.transform, Mat4::IDENTITY);
}

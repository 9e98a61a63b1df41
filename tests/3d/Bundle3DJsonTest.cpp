// Text bundles beyond the round trip: required keys missing or of the wrong type fail their
// request (and only theirs), arrays are never read past their end, and the version rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rook/3d/Bundle3D.h"
#include "tests/3d/BundleRecords.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;

namespace {

using BundlePtr = std::unique_ptr<Bundle3D, void (*)(Bundle3D*)>;

// The text with its first occurrence of `from` replaced.
std::string edited(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(TextBundle, MalformedMembersFailTheirRequestOnly)
{
    const std::string good = writeTextBundle(skinnedCubeModel(), "0.7");
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        bool BundleRequests::*failed; // the request that must fail; null: the load itself
        size_t nodes;          // top-level nodes kept
    };
    const Case cases[] = {
        {"no version", "\"version\":\"0.7\",", "", nullptr, 0},
        {"version of another type", "\"version\":\"0.7\"", "\"version\":7", nullptr, 0},
        {"syntax error", "\"meshes\":[", "\"meshes\":[,", nullptr, 0},
        {"attribute without size", "\"size\":3,", "", &BundleRequests::meshes, 2},
        {"size with a fraction", "\"size\":3,", "\"size\":3.5,", &BundleRequests::meshes, 2},
        {"attribute type not a string", "\"type\":\"GL_FLOAT\"", "\"type\":5", &BundleRequests::meshes, 2},
        {"part without id", "\"id\":\"top\",", "", &BundleRequests::meshes, 2},
        {"index with a fraction", "\"indices\":[0,", "\"indices\":[0.5,", &BundleRequests::meshes, 2},
        {"index past the vertices", "\"indices\":[0,", "\"indices\":[24,", &BundleRequests::meshes, 2},
        {"vertex not a number", "\"vertices\":[", "\"vertices\":[\"x\",", &BundleRequests::meshes, 2},
        {"material without id", "\"id\":\"red\",", "", &BundleRequests::materials, 2},
        {"texture without file name", "\"filename\":\"red.png\",", "", &BundleRequests::materials, 2},
        {"texture without wrap mode", "\"wrapModeV\":\"CLAMP\"", "\"wrapModeW\":\"CLAMP\"", &BundleRequests::materials, 2},
        {"node part without material id", "\"materialid\":\"red\",", "", nullptr, 1},
        {"node part with an empty mesh part id", "\"meshpartid\":\"top\"", "\"meshpartid\":\"\"", nullptr, 1},
        {"bone without its node", "\"node\":\"root\",\"transform\"", "\"transform\"", nullptr, 1},
        {"node without id", "{\"id\":\"cube\",", "{", nullptr, 1},
        {"skin bone without its node", "\"node\":\"arm\",\"bindshape\"", "\"bindshape\"", &BundleRequests::skin, 2},
        {"hierarchy node without id", "{\"id\":\"root\",\"tansform\"", "{\"tansform\"", &BundleRequests::skin, 2},
        {"animation bone without id", "\"boneId\":\"arm\",", "", &BundleRequests::animation, 2},
        {"key frame without time", "\"keytime\":0,", "", &BundleRequests::animation, 2},
        {"translation of two numbers", "\"translation\":[0,1,0]", "\"translation\":[0,1]", &BundleRequests::animation, 2},
        {"rotation of three numbers", "\"rotation\":[0,0,0,1]", "\"rotation\":[0,0,0]", &BundleRequests::animation, 2},
    };
    TempDir dir;
    int file = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("case" + std::to_string(file++) + ".r3t", edited(good, c.from, c.to));
        const BundleRequests r = requestAll(path);
        if (!c.failed && c.nodes == 0) {
            EXPECT_FALSE(r.loaded) << c.what;
            continue;
        }
        ASSERT_TRUE(r.loaded) << c.what;
        for (bool BundleRequests::*request : {&BundleRequests::meshes, &BundleRequests::materials, &BundleRequests::skin, &BundleRequests::animation})
            EXPECT_EQ(r.*request, request != c.failed) << c.what;
        EXPECT_EQ(r.nodeCount, c.nodes) << c.what;
    }
}

TEST(TextBundle, VersionRulesAndOptionalMembers)
{
    TempDir dir;
    const BundleModel model = skinnedCubeModel();
    BundlePtr bundle(Bundle3D::createBundle(), Bundle3D::destroyBundle);

    // Any array as version means "1.2".
    std::string text = edited(writeTextBundle(model, "1.2"), "\"version\":[1,2]", "\"version\":[\"a\",{}]");
    ASSERT_TRUE(bundle->load(dir.write("array.r3t", text)));
    EXPECT_EQ(bundle->getVersion(), "1.2");

    // A box of 5 numbers is computed; of 6 it is taken as stored, even when it encloses
    // nothing; a mesh without parts has vertices and no parts.
    text = writeTextBundle(model, "0.7");
    text = edited(text, "\"aabb\":[-0.5,-0.5,-0.5,0.5,0.5,0.5]", "\"aabb\":[1,2,3,1,2]");
    text = edited(text, "\"aabb\":[-0.5,-0.5,-0.5,0.5,0.5,0.5]", "\"aabb\":[9,9,9,9,9,9]");
    ASSERT_TRUE(bundle->load(dir.write("boxes.r3t", text)));
    BundleMeshDatas meshes;
    ASSERT_TRUE(bundle->loadMeshes(meshes));
    EXPECT_EQ(meshes.meshes[0]->partBounds[0]._min, Vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(meshes.meshes[0]->partBounds[1]._min, Vec3(9, 9, 9));
    const size_t parts = text.find("\"parts\":[{\"id\"");
    const size_t partsEnd = text.find("]}]}]", parts);
    ASSERT_NE(partsEnd, std::string::npos);
    text.replace(parts - 1, partsEnd + 3 - (parts - 1), "");
    ASSERT_TRUE(bundle->load(dir.write("noparts.r3t", text)));
    ASSERT_TRUE(bundle->loadMeshes(meshes));
    EXPECT_EQ(meshes.meshes[0]->vertexData.size(), 384u);
    EXPECT_TRUE(meshes.meshes[0]->partIndices.empty());

    // Texture names: "" stays empty, others follow the model's directory.
    text = edited(writeTextBundle(model, "0.7"), "\"filename\":\"red.png\"", "\"filename\":\"\"");
    ASSERT_TRUE(bundle->load(dir.write("sub/empty.r3t", text)));
    BundleMaterialDatas materials;
    ASSERT_TRUE(bundle->loadMaterials(materials));
    EXPECT_EQ(materials.materials[0].textures[0].filename, "");
    EXPECT_EQ(materials.materials[0].textures[1].filename, dir.path() + "sub/textures/red_n.png");

    // "skeleton" must be the boolean true; a matrix of 12 numbers keeps the identity's last row.
    text = writeTextBundle(model, "0.7");
    text = edited(text, "\"skeleton\":true", "\"skeleton\":\"true\"");
    text = edited(text, "\"id\":\"arm\",\"transform\":[1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1]",
                  "\"id\":\"arm\",\"transform\":[2,0,0,0,0,2,0,0,0,0,2,0]");
    ASSERT_TRUE(bundle->load(dir.write("flags.r3t", text)));
    NodeDatas nodes;
    bundle->loadNodes(nodes);
    EXPECT_TRUE(nodes.skeleton.empty());
    ASSERT_EQ(nodes.nodes.size(), 2u);
    Mat4 scaled;
    Mat4::createScale(2, 2, 2, &scaled);
    EXPECT_EQ(nodes.nodes[0]->children[0]->transform, scaled);

    // A single top-level skeleton node without parts: identity up to "0.6", as stored after.
    BundleModel single = model;
    single.nodes = {single.nodes[0]};
    Mat4 moved;
    Mat4::createTranslation(0, 0, 3, &moved);
    single.nodes[0].transform = moved;
    for (const char* version : {"0.5", "0.7"}) {
        ASSERT_TRUE(bundle->load(dir.write(std::string("single") + version + ".r3t", writeTextBundle(single, version))));
        NodeDatas one;
        bundle->loadNodes(one);
        ASSERT_EQ(one.skeleton.size(), 1u);
        EXPECT_EQ(one.skeleton[0]->transform, std::string(version) == "0.5" ? Mat4::IDENTITY : moved) << version;
    }

    // Two animations of one id: the later one counts; "" takes the first.
    BundleModel twice = model;
    twice.animations.push_back(twice.animations[0]);
    twice.animations[1].data.duration = 7;
    ASSERT_TRUE(bundle->load(dir.write("twice.r3t", writeTextBundle(twice, "0.7"))));
    BundleAnimationData animation;
    ASSERT_TRUE(bundle->loadAnimationData("wave", &animation));
    EXPECT_EQ(animation.duration, 7);
    ASSERT_TRUE(bundle->loadAnimationData("", &animation));
    EXPECT_EQ(animation.duration, 2);

    // The old layout's stated sizes: fewer values are padded with zeros, a size no file of this
    // length could mean is refused.
    text = writeTextBundle(model, "0.2");
    text = edited(text, "\"indexnum\":36", "\"indexnum\":40");
    ASSERT_TRUE(bundle->load(dir.write("padded.r3t", text)));
    ASSERT_TRUE(bundle->loadMeshes(meshes));
    ASSERT_EQ(meshes.meshes[0]->partIndices[0].size(), 40u);
    EXPECT_EQ(meshes.meshes[0]->partIndices[0][39], 0);
    text = edited(writeTextBundle(model, "0.2"), "\"vertexsize\":384", "\"vertexsize\":4000000000");
    ASSERT_TRUE(bundle->load(dir.write("huge.r3t", text)));
    EXPECT_FALSE(bundle->loadMeshes(meshes));

    // A version "0.2" text without a skin: one unnamed node with one empty part.
    BundleModel noSkin = model;
    noSkin.skin.reset();
    ASSERT_TRUE(bundle->load(dir.write("noskin.r3t", writeTextBundle(noSkin, "0.2"))));
    NodeDatas fromSkin;
    bundle->loadNodes(fromSkin);
    EXPECT_TRUE(fromSkin.skeleton.empty());
    ASSERT_EQ(fromSkin.nodes.size(), 1u);
    ASSERT_EQ(fromSkin.nodes[0]->models.size(), 1u);
    EXPECT_EQ(fromSkin.nodes[0]->models[0]->meshPartId, "");
}

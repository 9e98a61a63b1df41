// Binary bundles beyond the round trip: refused headers, files cut at every byte and forged
// counts (each request fails exactly when its section is damaged, and nothing is sized from a
// count the file can't hold), the layouts that differ by version, and the loader's front.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/BundleReader.h"
#include "tests/3d/BundleRecords.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;

namespace {

using BundlePtr = std::unique_ptr<Bundle3D, void (*)(Bundle3D*)>;

BundlePtr newBundle() { return BundlePtr(Bundle3D::createBundle(), Bundle3D::destroyBundle); }

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Section type -> [offset, end) read from the reference table (sections are written one after
// the other, so each ends where the next begins).
std::map<unsigned, std::pair<size_t, size_t>> sectionSpans(Bytes bytes)
{
    BundleReader reader;
    reader.init(reinterpret_cast<char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    reader.seek(6, 0);
    uint32_t count = 0;
    reader.read(&count, 4, 1);
    std::vector<std::pair<unsigned, size_t>> entries;
    for (uint32_t i = 0; i < count; ++i) {
        reader.readString();
        uint32_t type = 0, offset = 0;
        reader.read(&type, 4, 1);
        reader.read(&offset, 4, 1);
        entries.emplace_back(type, offset);
    }
    std::map<unsigned, std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < entries.size(); ++i)
        spans[entries[i].first] = {entries[i].second, i + 1 < entries.size() ? entries[i + 1].second : bytes.size()};
    return spans;
}

// Replaces the one occurrence of the little-endian word `from` inside [begin, end) by `to`.
void patchWord(Bytes& bytes, size_t begin, size_t end, uint32_t from, uint32_t to)
{
    size_t found = 0;
    int hits = 0;
    for (size_t i = begin; i + 4 <= end; ++i) {
        uint32_t word;
        memcpy(&word, &bytes[i], 4);
        if (word == from) {
            found = i;
            ++hits;
        }
    }
    ASSERT_EQ(hits, 1) << "word " << from << " must occur once in the section";
    memcpy(&bytes[found], &to, 4);
}

} // namespace

TEST(BinaryBundle, RefusedHeaders)
{
    const Bytes good = writeBinaryBundle(skinnedCubeModel(), 0, 6);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes wrongMagic = good;
    wrongMagic[3] = 1;
    Bytes emptyId = {'R', '3', 'B', 0, 0, 6};
    putLE32(emptyId, 1);
    putLE32(emptyId, 0); // id length 0
    putLE32(emptyId, 34);
    putLE32(emptyId, 30);
    Bytes hugeTable = {'R', '3', 'B', 0, 0, 6};
    putLE32(hugeTable, 0xFFFFFFFFu);
    const Case cases[] = {
        {"R3B followed by a byte other than 0", wrongMagic},
        {"empty file", {}},
        {"cut inside the version", Bytes(good.begin(), good.begin() + 5)},
        {"reference entry without an id", emptyId},
        {"reference count beyond the file", hugeTable},
        {"reference table cut short", Bytes(good.begin(), good.begin() + 20)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("bad.r3b", asText(c.bytes));
        BundlePtr bundle = newBundle();
        EXPECT_FALSE(bundle->load(path)) << c.what;
        BundleMeshDatas meshes;
        EXPECT_FALSE(bundle->loadMeshes(meshes)) << c.what;
        BundleAnimationData animation;
        EXPECT_FALSE(bundle->loadAnimationData("", &animation)) << c.what;
        NodeDatas nodes;
        EXPECT_TRUE(bundle->loadNodes(nodes)) << "nodes report success even without data";
        EXPECT_TRUE(nodes.nodes.empty() && nodes.skeleton.empty());
        // A failed load is forgotten: the same path is read again once it is good.
        dir.write("bad.r3b", asText(good));
        EXPECT_TRUE(bundle->load(path)) << c.what;
    }
}

TEST(BinaryBundle, EveryCutFailsExactlyTheRequestsWhoseSectionItDamages)
{
    for (uint8_t minor : {2, 4, 6}) {
        const Bytes whole = writeBinaryBundle(skinnedCubeModel(), 0, minor);
        const auto spans = sectionSpans(whole);
        TempDir dir;
        // The header and table fail the load; past them each section stands or falls alone.
        const size_t tableEnd = spans.at(34).first;
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            // A new file each time: rewriting one file in place makes the file system flush it.
            const std::string path = dir.write("cut" + std::to_string(cut) + ".r3b", asText(Bytes(whole.begin(), whole.begin() + cut)));
            const BundleRequests outcome = requestAll(path);
            std::filesystem::remove(path);
            auto intact = [&](unsigned type) { return spans.at(type).second <= cut; };
            if (cut < tableEnd) {
                EXPECT_FALSE(outcome.meshes) << cut;
                continue;
            }
            EXPECT_EQ(outcome.meshes, intact(34)) << "version 0." << int(minor) << " cut at " << cut;
            EXPECT_EQ(outcome.materials, intact(16)) << "version 0." << int(minor) << " cut at " << cut;
            EXPECT_EQ(outcome.skin, intact(36)) << "version 0." << int(minor) << " cut at " << cut;
            EXPECT_EQ(outcome.animation, false) << "the animation section is last: every cut damages it";
            if (minor != 2) {
                if (intact(2))
                    EXPECT_EQ(outcome.nodeCount, 2u) << cut;
                else
                    EXPECT_LT(outcome.nodeCount, 2u) << cut;
            }
        }
    }
}

TEST(BinaryBundle, CountsBeyondTheFileAreRefusedBeforeAnythingIsSized)
{
    // A small mesh whose counts are unique words in its section: 5 vertices of one position
    // attribute (15 floats), 12 indices; an animation with one bone of 7 keys.
    BundleModel model = skinnedCubeModel();
    BundleMeshData& mesh = model.meshes[0];
    mesh.attributes.resize(1);
    mesh.vertexData.assign(15, 0.25f);
    mesh.partIndices = {{0, 1, 2, 2, 3, 4, 0, 1, 4, 1, 2, 3}};
    mesh.partIds = {"only"};
    mesh.partBounds.resize(1);
    model.animations[0].data.reset();
    model.animations[0].data.duration = 1;
    for (int k = 0; k < 7; ++k)
        model.animations[0].data.translationKeys["arm"].push_back({k * 0.1f, Vec3(1, 2, 3)});
    model.animations[0].data.rotationKeys["arm"];
    model.animations[0].data.scaleKeys["arm"];

    struct Case {
        const char* field;
        uint8_t minor;
        unsigned section;
        uint32_t word;
        bool BundleRequests::*request;
    };
    const Case cases[] = {
        {"vertex float count", 6, 34, 15, &BundleRequests::meshes},
        {"part index count", 6, 34, 12, &BundleRequests::meshes},
        {"vertex float count (oldest layout)", 2, 34, 15, &BundleRequests::meshes},
        {"index count (oldest layout)", 2, 34, 12, &BundleRequests::meshes},
        {"key count", 6, 3, 7, &BundleRequests::animation},
        {"key count (no flags)", 3, 3, 7, &BundleRequests::animation},
    };
    TempDir dir;
    for (const Case& c : cases) {
        for (uint32_t forged : {0xFFFFFFFFu, 0x40000000u, 0x10000u}) {
            Bytes bytes = writeBinaryBundle(model, 0, c.minor);
            const auto span = sectionSpans(bytes).at(c.section);
            patchWord(bytes, span.first, span.second, c.word, forged);
            const BundleRequests outcome = requestAll(dir.write("forged.r3b", asText(bytes)));
            EXPECT_FALSE(outcome.*c.request) << c.field << " = " << forged;
        }
    }
}

TEST(BinaryBundle, LayoutsThatDifferByVersion)
{
    TempDir dir;
    // "0.2": a material count of 3 whose second path is empty yields one material, success.
    BundleModel model = skinnedCubeModel();
    model.materials.push_back(model.materials[0]);
    model.materials[1].textures.clear();
    BundlePtr bundle = newBundle();
    ASSERT_TRUE(bundle->load(dir.write("three.r3b", asText(writeBinaryBundle(model, 0, 2)))));
    BundleMaterialDatas materials;
    EXPECT_TRUE(bundle->loadMaterials(materials));
    EXPECT_EQ(materials.materials.size(), 1u);

    // Channels by flags: keys carry only the channels their flags name.
    model = skinnedCubeModel();
    BundleAnimationData& data = model.animations[0].data;
    data.reset();
    data.duration = 1;
    data.translationKeys["arm"] = {{0.f, Vec3(1, 0, 0)}, {1.f, Vec3(2, 0, 0)}};
    data.rotationKeys["arm"] = {{0.5f, Quaternion(0, 0, 1, 0)}};
    data.scaleKeys["arm"];
    for (uint8_t minor : {4, 6, 9}) {
        bundle = newBundle();
        ASSERT_TRUE(bundle->load(dir.write("flags" + std::to_string(minor) + ".r3b", asText(writeBinaryBundle(model, 0, minor)))));
        BundleAnimationData loaded;
        ASSERT_TRUE(bundle->loadAnimationData("wave", &loaded)) << int(minor);
        expectSameAnimation(data, loaded);
    }

    // Transforms of skinned nodes and of a single top-level node: the identity up to "0.6", as
    // stored after it.
    model = skinnedCubeModel();
    Mat4 moved;
    Mat4::createTranslation(0, 0, 5, &moved);
    model.nodes[1].transform = moved; // the skinned cube
    model.nodes[0].transform = moved; // the skeleton root, not skinned
    for (uint8_t minor : {5, 6, 7}) {
        bundle = newBundle();
        ASSERT_TRUE(bundle->load(dir.write("moved" + std::to_string(minor) + ".r3b", asText(writeBinaryBundle(model, 0, minor)))));
        NodeDatas nodes;
        bundle->loadNodes(nodes);
        ASSERT_EQ(nodes.nodes.size(), 1u);
        ASSERT_EQ(nodes.skeleton.size(), 1u);
        EXPECT_EQ(nodes.nodes[0]->transform, minor <= 6 ? Mat4::IDENTITY : moved) << int(minor);
        EXPECT_EQ(nodes.skeleton[0]->transform, moved) << int(minor);
    }
    BundleModel single = skinnedCubeModel();
    single.nodes = {single.nodes[0]};
    for (uint8_t minor : {5, 7}) {
        bundle = newBundle();
        ASSERT_TRUE(bundle->load(dir.write("single" + std::to_string(minor) + ".r3b", asText(writeBinaryBundle(single, 0, minor)))));
        NodeDatas nodes;
        bundle->loadNodes(nodes);
        ASSERT_EQ(nodes.skeleton.size(), 1u);
        ASSERT_EQ(nodes.skeleton[0]->children.size(), 1u);
        Mat4 up;
        Mat4::createTranslation(0, 1, 0, &up);
        EXPECT_EQ(nodes.skeleton[0]->children[0]->transform, minor == 5 ? Mat4::IDENTITY : up) << int(minor);
    }
}

TEST(BinaryBundle, BrokenNodesAreLeftOut)
{
    // Three top-level nodes; the second's second part has no material id. The first is kept;
    // the broken one and (since the stream can't be followed past it) the third are left out,
    // and no empty entry stands in their place.
    BundleModel model = skinnedCubeModel();
    BundleNode broken = model.nodes[1];
    broken.id = "broken";
    broken.parts[1].materialId = "";
    model.nodes = {model.nodes[0], broken, model.nodes[1]};
    TempDir dir;
    BundlePtr bundle = newBundle();
    ASSERT_TRUE(bundle->load(dir.write("broken.r3b", asText(writeBinaryBundle(model, 0, 7)))));
    NodeDatas nodes;
    EXPECT_TRUE(bundle->loadNodes(nodes));
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    EXPECT_EQ(nodes.skeleton[0]->id, "root");
    EXPECT_TRUE(nodes.nodes.empty());

    // A broken child takes its parent with it.
    model = skinnedCubeModel();
    model.nodes[0].children[0].parts.push_back({"top", "", {}});
    bundle = newBundle();
    ASSERT_TRUE(bundle->load(dir.write("child.r3b", asText(writeBinaryBundle(model, 0, 7)))));
    NodeDatas second;
    bundle->loadNodes(second);
    EXPECT_TRUE(second.skeleton.empty());
}

TEST(BinaryBundle, OldestNodesComeFromTheSkin)
{
    // Skin bones A, B, C and a bone "world" that only the hierarchy names: A is the root, B
    // hangs under A, C under B, "world" under C; a link that would put A under C and a second
    // parent for B are dropped, and bone D outside the root's tree is not kept.
    BundleModel model = skinnedCubeModel();
    BundleSkinData& skin = model.skin;
    skin.reset();
    skin.skinBones = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        Mat4 pose;
        Mat4::createTranslation(static_cast<float>(i), 0, 0, &pose);
        skin.inverseBindPoses.push_back(pose);
        Mat4 local;
        Mat4::createTranslation(0, static_cast<float>(i), 0, &local);
        skin.skinBoneTransforms.push_back(local);
    }
    skin.nodeBones = {"world"};
    Mat4 worldTransform;
    Mat4::createScale(2, 2, 2, &worldTransform);
    skin.nodeBoneTransforms = {worldTransform};
    skin.rootBone = 0;
    skin.boneChildren[0] = {1};
    skin.boneChildren[1] = {2};
    skin.boneChildren[2] = {4, 0};
    skin.boneChildren[3] = {1};

    TempDir dir;
    for (uint8_t minor : {1, 2}) {
        BundlePtr bundle = newBundle();
        ASSERT_TRUE(bundle->load(dir.write("skin.r3b", asText(writeBinaryBundle(model, 0, minor)))));
        BundleSkinData loaded;
        ASSERT_TRUE(bundle->loadSkinData("", &loaded));
        EXPECT_EQ(loaded.nodeBones, skin.nodeBones);
        ASSERT_EQ(loaded.nodeBoneTransforms.size(), 1u);
        EXPECT_EQ(loaded.nodeBoneTransforms[0], worldTransform);

        NodeDatas nodes;
        ASSERT_TRUE(bundle->loadNodes(nodes));
        ASSERT_EQ(nodes.skeleton.size(), 1u);
        const NodeData* a = nodes.skeleton[0];
        EXPECT_EQ(a->id, "A");
        ASSERT_EQ(a->children.size(), 1u);
        const NodeData* b = a->children[0];
        EXPECT_EQ(b->id, "B");
        EXPECT_EQ(b->transform, skin.skinBoneTransforms[1]);
        ASSERT_EQ(b->children.size(), 1u);
        const NodeData* c = b->children[0];
        EXPECT_EQ(c->id, "C");
        ASSERT_EQ(c->children.size(), 1u);
        EXPECT_EQ(c->children[0]->id, "world");
        EXPECT_EQ(c->children[0]->transform, worldTransform);
        EXPECT_TRUE(c->children[0]->children.empty());
        ASSERT_EQ(nodes.nodes.size(), 1u);
        ASSERT_EQ(nodes.nodes[0]->models.size(), 1u);
        EXPECT_EQ(nodes.nodes[0]->models[0]->bones, skin.skinBones);
    }

    // Without a skin: one unnamed node with one empty part.
    model.skin.reset();
    BundlePtr bundle = newBundle();
    ASSERT_TRUE(bundle->load(dir.write("noskin.r3b", asText(writeBinaryBundle(model, 0, 2)))));
    NodeDatas nodes;
    ASSERT_TRUE(bundle->loadNodes(nodes));
    EXPECT_TRUE(nodes.skeleton.empty());
    ASSERT_EQ(nodes.nodes.size(), 1u);
    EXPECT_EQ(nodes.nodes[0]->id, "");
    ASSERT_EQ(nodes.nodes[0]->models.size(), 1u);
    EXPECT_TRUE(nodes.nodes[0]->models[0]->meshPartId.empty() && nodes.nodes[0]->models[0]->bones.empty());
}

TEST(BinaryBundle, IndicesPastTheVerticesAreRefused)
{
    BundleModel model = skinnedCubeModel();
    model.meshes[0].partIndices[1].push_back(24);
    TempDir dir;
    for (uint8_t minor : {2, 6}) {
        BundlePtr bundle = newBundle();
        ASSERT_TRUE(bundle->load(dir.write("past.r3b", asText(writeBinaryBundle(model, 0, minor)))));
        BundleMeshDatas meshes;
        EXPECT_FALSE(bundle->loadMeshes(meshes)) << int(minor);
        EXPECT_TRUE(meshes.meshes.empty());
        EXPECT_TRUE(Bundle3D::getTrianglesList(dir.path() + "past.r3b").empty());
    }
}

TEST(Bundle3DLoader, PathsAndRepeatedLoads)
{
    TempDir dir;
    const std::string text = asText(writeBinaryBundle(skinnedCubeModel(), 0, 6));
    BundlePtr bundle = newBundle();
    // The extension is compared lower-cased; anything but the two bundle forms fails.
    EXPECT_TRUE(bundle->load(dir.write("CAPS.R3B", text)));
    EXPECT_FALSE(bundle->load(dir.write("plain", text)));
    EXPECT_FALSE(bundle->load(dir.write("model.obj", text)));
    EXPECT_FALSE(bundle->load(dir.write("model.r3t", text))) << "binary bytes are no text bundle";

    // The same path twice reads the file once; "" fails and keeps the loaded data.
    const std::string path = dir.write("once.r3b", text);
    ASSERT_TRUE(bundle->load(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(bundle->load(path));
    EXPECT_FALSE(bundle->load(""));
    BundleMeshDatas meshes;
    EXPECT_TRUE(bundle->loadMeshes(meshes));
    EXPECT_EQ(meshes.meshes.size(), 1u);

    // The triangle list: every index of every part, three points a triangle.
    const std::vector<Vec3> triangles = Bundle3D::getTrianglesList(dir.write("tri.r3b", text));
    ASSERT_EQ(triangles.size(), 36u);
    const BundleModel model = skinnedCubeModel();
    const BundleMeshData& cube = model.meshes[0];
    const unsigned short first = cube.partIndices[0][0];
    EXPECT_EQ(triangles[0], Vec3(cube.vertexData[first * 16], cube.vertexData[first * 16 + 1], cube.vertexData[first * 16 + 2]));
    for (const Vec3& point : triangles)
        EXPECT_FLOAT_EQ(std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)}), 0.5f);
    EXPECT_TRUE(Bundle3D::getTrianglesList(".r3b").empty());
    EXPECT_TRUE(Bundle3D::getTrianglesList(dir.path() + "missing.r3b").empty());
}

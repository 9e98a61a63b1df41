// Attachments read from skeleton data written by the test model: every kind's records, the
// texture coordinates of meshes in their regions, and the world positions of plain and weighted
// vertices with and without deform values.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/SpineModel.h"
#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/BoundingBoxAttachment.h"
#include "third_party/spine/ClippingAttachment.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PathAttachment.h"
#include "third_party/spine/PointAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

// A 64 x 32 page: "body" the left half, "turned" a 16 x 32 image stored turned in the top-left
// 32 x 16, "trimmed" a 32 x 32 image of which the 16 x 16 kept (8 cut off on the left, 4 at the
// bottom, so 12 at the top) sits at 32, 0, and "trimmedTurned" a 16 x 32 image of which the
// 8 x 16 kept (4 cut off on the left, 10 at the bottom, so 6 at the top) is stored turned in the
// 16 x 8 at 48, 16.
const char* const kAtlas = R"(
page.png
size: 64, 32
format: RGBA8888
filter: Nearest, Nearest
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
turned
  rotate: true
  xy: 0, 0
  size: 16, 32
  orig: 16, 32
  offset: 0, 0
  index: -1
trimmed
  rotate: false
  xy: 32, 0
  size: 16, 16
  orig: 32, 32
  offset: 8, 4
  index: -1
trimmedTurned
  rotate: true
  xy: 48, 16
  size: 8, 16
  orig: 16, 32
  offset: 4, 10
  index: -1
)";

// Bones root, arm (at 10, 0, turned 90 degrees: world x axis up, y axis to the left) and leg (at
// 0, 20, scaled 2 along x), a slot on each, and every kind of attachment.
SpineModel rig()
{
    SpineModel m;
    m.addBone("root");
    m.addBone("arm", "root").x = 10;
    m.bones[1].rotation = 90;
    m.addBone("leg", "root").y = 20;
    m.bones[2].scaleX = 2;
    m.addSlot("armSlot", "arm", "plain");
    m.addSlot("rootSlot", "root", "weighted");
    m.addSlot("extra", "leg");

    SpineModel::Attachment& plain = m.addAttachment("default", "armSlot", "plain", "mesh");
    plain.path = "body";
    plain.uvs = {0, 0, 1, 0, 0.5f, 0.25f};
    plain.vertices = {1, 0, 0, 2, 3, 4};
    plain.triangles = {0, 1, 2};
    plain.hull = 3;
    plain.edges = {0, 2, 2, 4, 4, 0};
    plain.width = 32;
    plain.height = 16;
    plain.color = 0xff800040;

    SpineModel::Attachment& weighted = m.addAttachment("default", "rootSlot", "weighted", "mesh");
    weighted.path = "trimmed";
    weighted.uvs = {0.5f, 0.5f, 0, 0};
    // Vertex 0 half from the arm's (1, 0), half from the leg's (1, 0); vertex 1 all from the
    // leg's (0, -20).
    weighted.vertices = {2, 1, 1, 0, 0.5f, 2, 1, 0, 0.5f, 1, 2, 0, -20, 1};

    SpineModel::Attachment& box = m.addAttachment("default", "extra", "box", "boundingbox");
    box.vertexCount = 3;
    box.vertices = {0, 0, 1, 0, 0, 1};
    SpineModel::Attachment& path = m.addAttachment("default", "extra", "path", "path");
    path.vertexCount = 6;
    path.vertices = {-1, 0, 0, 0, 1, 0, 9, 0, 10, 0, 11, 0};
    path.lengths = {10, 10};
    path.closed = true;
    path.constantSpeed = false;
    SpineModel::Attachment& point = m.addAttachment("default", "extra", "point", "point");
    point.x = 3;
    point.y = 4;
    point.rotation = 30;
    SpineModel::Attachment& clip = m.addAttachment("default", "extra", "clip", "clipping");
    clip.vertexCount = 3;
    clip.vertices = {0, 0, 4, 0, 0, 4};
    clip.end = "rootSlot";

    SpineModel::Attachment& linked = m.addAttachment("other", "armSlot", "linked", "linkedmesh");
    linked.path = "turned";
    linked.parent = "plain";
    linked.deform = false;
    return m;
}

struct Read {
    std::shared_ptr<spinetest::RecordingLoader> loader = std::make_shared<spinetest::RecordingLoader>();
    std::shared_ptr<spine::Atlas> atlas;
    std::shared_ptr<spine::SkeletonData> data;
    std::string error;
};

Read readJson(const SpineModel& model, float scale = 1)
{
    Read read;
    read.atlas = spine::Atlas::parse(kAtlas, "", read.loader, &read.error);
    spine::SkeletonJson json(read.atlas);
    json.scale = scale;
    read.data = json.readSkeletonData(model.json());
    read.error = json.getError();
    return read;
}

template <class T>
const T* attachmentOf(const spine::SkeletonData& data, const std::string& skin, const std::string& slot, const std::string& name,
                      spine::AttachmentType type)
{
    const spine::Skin* s = data.findSkin(skin);
    const spine::SlotData* slotData = data.findSlot(slot);
    if (!s || !slotData)
        return nullptr;
    const spine::Attachment* a = s->getAttachment(slotData->index, name);
    return a && a->getType() == type ? static_cast<const T*>(a) : nullptr;
}

void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what, float tolerance = 1e-5f)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

} // namespace

TEST(SpineAttachment, EveryKindIsReadWithItsRecords)
{
    using spine::AttachmentType;
    Read read = readJson(rig(), 2);
    ASSERT_TRUE(read.data) << read.error;
    const spine::SkeletonData& data = *read.data;

    const auto* plain = attachmentOf<spine::MeshAttachment>(data, "default", "armSlot", "plain", AttachmentType::Mesh);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isWeighted());
    expectFloats(plain->vertices, {2, 0, 0, 4, 6, 8}, "positions are scaled");
    expectFloats(plain->regionUVs, {0, 0, 1, 0, 0.5f, 0.25f}, "region UVs");
    EXPECT_EQ(plain->worldVerticesLength, 6);
    EXPECT_EQ(plain->triangles, (std::vector<unsigned short>{0, 1, 2}));
    EXPECT_EQ(plain->hullLength, 6);
    EXPECT_EQ(plain->edges, (std::vector<unsigned short>{0, 1, 1, 2, 2, 0})) << "edges as vertex indices";
    EXPECT_FLOAT_EQ(plain->width, 64);
    EXPECT_FLOAT_EQ(plain->height, 32);
    EXPECT_EQ(plain->getRegion(), read.atlas->findRegion("body"));
    EXPECT_NEAR(plain->r, 1, 1e-6);
    EXPECT_NEAR(plain->g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(plain->a, 64 / 255.0f, 1e-6);
    EXPECT_EQ(plain->getDeformAttachment(), plain);

    const auto* weighted = attachmentOf<spine::MeshAttachment>(data, "default", "rootSlot", "weighted", AttachmentType::Mesh);
    ASSERT_NE(weighted, nullptr);
    EXPECT_TRUE(weighted->isWeighted());
    EXPECT_EQ(weighted->bones, (std::vector<int>{2, 1, 2, 1, 2}));
    expectFloats(weighted->vertices, {2, 0, 0.5f, 2, 0, 0.5f, 0, -40, 1}, "positions scaled, weights not");
    EXPECT_EQ(weighted->worldVerticesLength, 4);
    EXPECT_EQ(weighted->getDeformLength(), 6) << "two offsets per bone of each vertex";

    const auto* linked = attachmentOf<spine::MeshAttachment>(data, "other", "armSlot", "linked", AttachmentType::Mesh);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->getParentMesh(), plain);
    EXPECT_EQ(linked->vertices, plain->vertices);
    EXPECT_EQ(linked->triangles, plain->triangles);
    EXPECT_EQ(linked->hullLength, plain->hullLength);
    EXPECT_EQ(linked->getRegion(), read.atlas->findRegion("turned")) << "its own image";
    EXPECT_EQ(linked->getDeformAttachment(), linked) << "keeps its own deform keys";

    const auto* box = attachmentOf<spine::BoundingBoxAttachment>(data, "default", "extra", "box", AttachmentType::BoundingBox);
    ASSERT_NE(box, nullptr);
    expectFloats(box->vertices, {0, 0, 2, 0, 0, 2}, "box");
    const auto* path = attachmentOf<spine::PathAttachment>(data, "default", "extra", "path", AttachmentType::Path);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->closed);
    EXPECT_FALSE(path->constantSpeed);
    expectFloats(path->lengths, {20, 20}, "lengths are scaled");
    EXPECT_EQ(path->worldVerticesLength, 12);
    const auto* point = attachmentOf<spine::PointAttachment>(data, "default", "extra", "point", AttachmentType::Point);
    ASSERT_NE(point, nullptr);
    EXPECT_FLOAT_EQ(point->x, 6);
    EXPECT_FLOAT_EQ(point->y, 8);
    EXPECT_FLOAT_EQ(point->rotation, 30);
    const auto* clip = attachmentOf<spine::ClippingAttachment>(data, "default", "extra", "clip", AttachmentType::Clipping);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->endSlot, data.findSlot("rootSlot")->index);
    EXPECT_EQ(clip->worldVerticesLength, 6);
}

TEST(SpineAttachment, MeshTextureCoordinatesLieInTheirRegion)
{
    // One vertex at each chosen place of the image, for each region.
    struct Case {
        const char* region;
        float u, v;              // over the image, v down
        float pageU, pageV;      // in the page
    } cases[] = {
        {"body", 0.5f, 0.25f, 0.25f, 0.25f},
        {"body", 1, 1, 0.5f, 1},
        // Turned a quarter counter-clockwise: the image's top-left is the stored bottom-left,
        // its bottom-left the stored bottom-right.
        {"turned", 0, 0, 0, 0.5f},
        {"turned", 0, 1, 0.5f, 0.5f},
        {"turned", 0.25f, 0.75f, 0.375f, 0.375f},
        // The kept 16 x 16 of the image from (8, 12): the image's middle (16, 16) is the kept
        // part's (8, 4).
        {"trimmed", 0.5f, 0.5f, 0.625f, 0.125f},
        {"trimmed", 0.25f, 0.375f, 0.5f, 0},
        // The kept part's top-left (4, 6) is the stored bottom-left; the image's middle (8, 16)
        // is the kept part's (4, 10), half across it and five eighths down.
        {"trimmedTurned", 0.25f, 0.1875f, 0.75f, 0.75f},
        {"trimmedTurned", 0.5f, 0.5f, 0.90625f, 0.625f},
    };
    for (const Case& c : cases) {
        SpineModel m;
        m.addBone("root");
        m.addSlot("s", "root");
        SpineModel::Attachment& mesh = m.addAttachment("default", "s", "m", "mesh");
        mesh.path = c.region;
        mesh.uvs = {c.u, c.v};
        mesh.vertices = {0, 0};
        Read read = readJson(m);
        ASSERT_TRUE(read.data) << read.error;
        const auto* attachment =
            attachmentOf<spine::MeshAttachment>(*read.data, "default", "s", "m", spine::AttachmentType::Mesh);
        ASSERT_NE(attachment, nullptr);
        expectFloats(attachment->getUVs(), {c.pageU, c.pageV}, std::string(c.region) + " " + std::to_string(c.u) + ", " + std::to_string(c.v));
    }
}

TEST(SpineAttachment, WorldVerticesOfPlainAndWeightedMeshesWithDeforms)
{
    Read read = readJson(rig());
    ASSERT_TRUE(read.data) << read.error;
    spine::Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    spine::Slot& armSlot = *skeleton.findSlot("armSlot");
    spine::Slot& rootSlot = *skeleton.findSlot("rootSlot");
    const auto* plain = static_cast<const spine::VertexAttachment*>(armSlot.attachment);
    const auto* weighted = static_cast<const spine::VertexAttachment*>(rootSlot.attachment);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(weighted, nullptr);

    struct Case {
        const char* what;
        spine::Slot* slot;
        std::vector<float> deform;
        std::vector<float> world;
    } cases[] = {
        // The arm turns (x, y) into (10 - y, x).
        {"plain", &armSlot, {}, {10, 1, 8, 0, 6, 3}},
        {"plain, deformed", &armSlot, {0, 0, 0, 0, 1, 1}, {10, 0, 10, 0, 9, 1}},
        // Vertex 0: half of the arm's (10, 1), half of the leg's (2, 20); vertex 1: the leg's
        // (0, 0).
        {"weighted", &rootSlot, {}, {6, 10.5f, 0, 0}},
        // Deform values move each bone's position: the arm's to (2, 0), the leg's second to
        // (0, -19).
        {"weighted, deformed", &rootSlot, {1, 0, 0, 0, 0, 1}, {6, 11, 0, 1}},
        // Values of the wrong length are not applied.
        {"weighted, bad deform", &rootSlot, {1, 0}, {6, 10.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        c.slot->deform = c.deform;
        const auto* a = static_cast<const spine::VertexAttachment*>(c.slot->attachment);
        std::vector<float> world(static_cast<size_t>(a->worldVerticesLength));
        a->computeWorldVertices(*c.slot, world.data());
        expectFloats(world, c.world, c.what, 1e-4f);
    }

    // A part of the vertices, spread out: vertex 1 of the weighted mesh at 3 and 4 of a stride
    // of 5 floats.
    rootSlot.deform.clear();
    armSlot.deform.clear();
    std::vector<float> spread(10, -7);
    weighted->computeWorldVertices(rootSlot, 2, 2, spread.data(), 3, 5);
    expectFloats(spread, {-7, -7, -7, 0, 0, -7, -7, -7, -7, -7}, "one vertex at its offset", 1e-4f);
    std::vector<float> two(4, -7);
    plain->computeWorldVertices(armSlot, 2, 4, two.data(), 0, 2);
    expectFloats(two, {8, 0, 6, 3}, "from the second vertex", 1e-4f);
    // Outside the vertices nothing is written.
    plain->computeWorldVertices(armSlot, 4, 4, two.data(), 0, 2);
    expectFloats(two, {8, 0, 6, 3}, "past the end", 1e-4f);
}

TEST(SpineAttachment, PointsFollowTheirBone)
{
    Read read = readJson(rig());
    ASSERT_TRUE(read.data) << read.error;
    spine::Skeleton skeleton(read.data);
    skeleton.updateWorldTransform();
    const auto* point = attachmentOf<spine::PointAttachment>(*read.data, "default", "extra", "point", spine::AttachmentType::Point);
    ASSERT_NE(point, nullptr);
    // The leg at (0, 20) doubles x: (3, 4) is at (6, 24), and 30 degrees leans to atan(0.5 / (2 *
    // 0.866)).
    float x, y;
    const spine::Bone& leg = *skeleton.findBone("leg");
    point->computeWorldPosition(leg, &x, &y);
    EXPECT_NEAR(x, 6, 1e-4);
    EXPECT_NEAR(y, 24, 1e-4);
    EXPECT_NEAR(point->computeWorldRotation(leg), std::atan2(0.5f, 2 * std::cos(30 * static_cast<float>(M_PI) / 180)) * 180 / M_PI, 1e-3);
}

// Skeleton data read from its binary form: the same records as from the JSON form of one
// skeleton written both ways, at two scales and without the editor's own fields; data cut short
// anywhere, of another version or naming what is not there is refused with the reason.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/SpineFiles.h"
#include "tests/support/SpineModel.h"
#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/SkeletonBinary.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

SpineModel::Key key(float time, std::vector<float> values, SpineModel::Curve::Kind curve = SpineModel::Curve::Linear)
{
    SpineModel::Key k;
    k.time = time;
    k.values = std::move(values);
    k.curve.kind = curve;
    if (curve == SpineModel::Curve::Bezier)
        k.curve = {SpineModel::Curve::Bezier, 0.25f, 0.1f, 0.75f, 0.9f};
    return k;
}

SpineModel::Timeline timeline(const std::string& kind, const std::string& target, std::vector<SpineModel::Key> keys)
{
    SpineModel::Timeline t;
    t.kind = kind;
    t.target = target;
    t.keys = std::move(keys);
    return t;
}

// A skeleton with something of everything the format holds, none of it at its default.
SpineModel everything()
{
    SpineModel m;
    m.hash = "h4sh";
    m.x = -5;
    m.y = -2;
    m.width = 120;
    m.height = 80;
    m.fps = 24;
    m.images = "./images/";
    m.audio = "./audio/";
    const char* const modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"};
    m.addBone("root");
    std::string parent = "root";
    for (int i = 0; i < 5; ++i) {
        SpineModel::Bone& b = m.addBone("b" + std::to_string(i), parent);
        b.length = 10 + static_cast<float>(i);
        b.x = 1.5f * static_cast<float>(i);
        b.y = -2;
        b.rotation = 15 * static_cast<float>(i);
        b.scaleX = 1.25f;
        b.scaleY = 0.75f;
        b.shearX = 3;
        b.shearY = -4;
        b.transform = modes[i];
        b.color = 0x11223344u + static_cast<uint32_t>(i);
        parent = b.name;
    }
    m.addBone("cape", "root").skin = true;
    m.addBone("target", "root").x = 30;

    SpineModel::Slot& front = m.addSlot("front", "b1", "mesh");
    front.color = 0xff8040c0;
    front.hasDark = true;
    front.dark = 0x102030;
    m.addSlot("add", "b2", "region").blend = "additive";
    m.addSlot("mul", "b3").blend = "multiply";
    m.addSlot("scr", "b4", "clip").blend = "screen";
    m.addSlot("rail", "root", "path");

    SpineModel::Ik ik;
    ik.name = "ik";
    ik.order = 2;
    ik.bones = {"b1", "b2"};
    ik.target = "target";
    ik.mix = 0.75f;
    ik.softness = 3;
    ik.bendPositive = false;
    ik.compress = true;
    ik.stretch = true;
    ik.uniform = true;
    m.ik.push_back(ik);
    SpineModel::Transform t;
    t.name = "transform";
    t.order = 0;
    t.skin = true;
    t.bones = {"b4"};
    t.target = "target";
    t.rotation = 10;
    t.x = 2;
    t.y = 3;
    t.scaleX = 0.5f;
    t.scaleY = -0.25f;
    t.shearY = 7;
    t.rotateMix = 0.1f;
    t.translateMix = 0.2f;
    t.scaleMix = 0.3f;
    t.shearMix = 0.4f;
    t.local = true;
    t.relative = true;
    m.transform.push_back(t);
    const char* const spacings[] = {"length", "fixed", "percent"};
    const char* const rotations[] = {"tangent", "chain", "chainScale"};
    for (int i = 0; i < 3; ++i) {
        SpineModel::Path p;
        p.name = "path" + std::to_string(i);
        p.order = 1 + 2 * i;
        p.bones = {"b3"};
        p.target = "rail";
        p.positionMode = i == 1 ? "fixed" : "percent";
        p.spacingMode = spacings[i];
        p.rotateMode = rotations[i];
        p.rotation = 5;
        p.position = 0.25f;
        p.spacing = 4;
        p.rotateMix = 0.5f;
        p.translateMix = 0.6f;
        m.path.push_back(p);
    }

    SpineModel::Attachment& region = m.addAttachment("default", "add", "region", "region");
    region.name = "regionName";
    region.path = "body";
    region.x = 1;
    region.y = 2;
    region.rotation = 30;
    region.scaleX = 2;
    region.scaleY = 3;
    region.width = 20;
    region.height = 10;
    region.color = 0x80808080;
    SpineModel::Attachment& mesh = m.addAttachment("default", "front", "mesh", "mesh");
    mesh.path = "head";
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.vertices = {0, 0, 10, 0, 10, 10, 0, 10};
    mesh.triangles = {0, 1, 2, 2, 3, 0};
    mesh.hull = 4;
    mesh.edges = {0, 2, 2, 4, 4, 6, 6, 0};
    mesh.width = 10;
    mesh.height = 12;
    mesh.color = 0xffeeddcc;
    SpineModel::Attachment& weighted = m.addAttachment("default", "front", "weighted", "mesh");
    weighted.path = "body";
    weighted.uvs = {0, 0, 1, 1, 0.5f, 0.5f};
    weighted.vertices = {2, 1, 3, 4, 0.25f, 2, -1, 0, 0.75f, 1, 3, 5, 5, 1, 3, 1, 1, 1, 0.5f, 2, 2, 2, 0.25f, 4, 0, 0, 0.25f};
    weighted.triangles = {0, 1, 2};
    weighted.hull = 3;
    SpineModel::Attachment& box = m.addAttachment("default", "mul", "box", "boundingbox");
    box.vertexCount = 3;
    box.vertices = {0, 0, 5, 0, 0, 5};
    box.color = 0x00ff00ff;
    SpineModel::Attachment& path = m.addAttachment("default", "rail", "path", "path");
    path.vertexCount = 6;
    path.vertices = {-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0};
    path.lengths = {30, 31};
    path.closed = true;
    path.constantSpeed = false;
    path.color = 0xff00ffff;
    SpineModel::Attachment& point = m.addAttachment("default", "mul", "point", "point");
    point.x = 4;
    point.y = 5;
    point.rotation = 60;
    point.color = 0x0000ffff;
    SpineModel::Attachment& clip = m.addAttachment("default", "scr", "clip", "clipping");
    clip.vertexCount = 4;
    clip.vertices = {0, 0, 10, 0, 5, 5, 0, 10};
    clip.end = "rail";
    clip.color = 0x123456ff;

    SpineModel::Skin& caped = m.skin("caped");
    caped.bones = {"cape"};
    caped.transform = {"transform"};
    caped.path = {"path2"};
    SpineModel::Attachment& linked = m.addAttachment("caped", "front", "mesh", "linkedmesh");
    linked.path = "body";
    linked.parent = "mesh";
    linked.width = 8;
    linked.height = 9;
    linked.color = 0x445566ff;
    SpineModel::Attachment& own = m.addAttachment("caped", "front", "own", "linkedmesh");
    own.parent = "mesh";
    own.parentSkin = "default";
    own.path = "head";
    own.deform = false;

    m.events = {{"step", 3, 0.5f, "left", "", 1, 0}, {"boom", -7, 2, "", "boom.ogg", 0.8f, -0.5f}};

    SpineModel::Animation a;
    a.name = "everything";
    a.timelines.push_back(timeline("rotate", "b1", {key(0, {10}, SpineModel::Curve::Bezier), key(0.5f, {-20}), key(1, {30})}));
    a.timelines.push_back(timeline("translate", "b2", {key(0, {1, 2}, SpineModel::Curve::Stepped), key(1, {3, 4})}));
    a.timelines.push_back(timeline("scale", "b2", {key(0, {1, 2}), key(1, {0.5f, 0.25f})}));
    a.timelines.push_back(timeline("shear", "b3", {key(0.25f, {5, 6}, SpineModel::Curve::Bezier), key(1, {7, 8})}));
    SpineModel::Timeline attachments = timeline("attachment", "front", {key(0, {}), key(0.5f, {})});
    attachments.keys[0].name = "weighted";
    a.timelines.push_back(attachments);
    a.timelines.push_back(timeline("color", "add", {key(0, {1, 0.5f, 0, 1}, SpineModel::Curve::Bezier), key(2, {0, 0, 1, 0.5f})}));
    a.timelines.push_back(timeline("twoColor", "front", {key(0, {1, 1, 1, 1, 0, 0, 0}), key(1, {0.2f, 0.4f, 0.6f, 0.8f, 1, 0.5f, 0})}));
    a.timelines.push_back(timeline("ik", "ik", {key(0, {1, 2, 1, 0, 1}, SpineModel::Curve::Stepped), key(1, {0.5f, 0, -1, 1, 0})}));
    a.timelines.push_back(timeline("transform", "transform", {key(0, {0.1f, 0.2f, 0.3f, 0.4f}), key(1, {1, 1, 1, 1})}));
    a.timelines.push_back(timeline("position", "path1", {key(0, {5}), key(1, {10})}));
    a.timelines.push_back(timeline("spacing", "path0", {key(0, {2}), key(1, {4})}));
    a.timelines.push_back(timeline("spacing", "path2", {key(0, {0.5f})}));
    a.timelines.push_back(timeline("mix", "path0", {key(0, {0.5f, 0.25f}, SpineModel::Curve::Bezier), key(1, {1, 1})}));
    SpineModel::Timeline deform = timeline("deform", "front", {key(0, {}), key(1, {1, 2, 3}, SpineModel::Curve::Stepped), key(2, {4})});
    deform.skin = "default";
    deform.attachment = "mesh";
    deform.keys[1].offset = 3;
    deform.keys[2].offset = 7;
    a.timelines.push_back(deform);
    SpineModel::Timeline weightedDeform = timeline("deform", "front", {key(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})});
    weightedDeform.skin = "default";
    weightedDeform.attachment = "weighted";
    a.timelines.push_back(weightedDeform);
    SpineModel::Timeline linkedDeform = timeline("deform", "front", {key(0.5f, {-1, -1})});
    linkedDeform.skin = "caped";
    linkedDeform.attachment = "own";
    a.timelines.push_back(linkedDeform);
    SpineModel::Timeline order = timeline("drawOrder", "", {key(0, {}), key(0.5f, {}), key(1, {})});
    order.keys[0].drawOrder = {{"add", 2}, {"rail", -4}};
    order.keys[1].drawOrder = {{"front", 4}};
    order.keys[2].setupOrder = true;
    a.timelines.push_back(order);
    SpineModel::EventKey step;
    step.time = 0.25f;
    step.name = "step";
    SpineModel::EventKey boom;
    boom.time = 0.75f;
    boom.name = "boom";
    boom.hasInt = boom.hasFloat = boom.hasString = true;
    boom.intValue = 12;
    boom.floatValue = -1.5f;
    boom.stringValue = "bang";
    a.events = {step, boom};
    m.animations.push_back(a);
    SpineModel::Animation empty;
    empty.name = "empty";
    m.animations.push_back(empty);
    return m;
}

struct Readers {
    std::shared_ptr<spine::Atlas> atlas;
    std::shared_ptr<spine::SkeletonData> json, binary;
    std::string jsonError, binaryError;
};

Readers readBoth(const SpineModel& model, float scale, bool nonessential)
{
    Readers r;
    std::string error;
    r.atlas = spine::Atlas::parse(rooktest::spineHeroAtlas("hero.png"), "", std::make_shared<spinetest::RecordingLoader>(), &error);
    spine::SkeletonJson json(r.atlas);
    json.scale = scale;
    r.json = json.readSkeletonData(model.json());
    r.jsonError = json.getError();
    spine::SkeletonBinary binary(r.atlas);
    binary.scale = scale;
    r.binary = binary.readSkeletonData(model.binary(nonessential));
    r.binaryError = binary.getError();
    return r;
}

} // namespace

TEST(SpineSkeletonBinary, BothFormsGiveTheSameRecords)
{
    const SpineModel model = everything();
    struct Case {
        float scale;
        bool nonessential;
    } cases[] = {{1, true}, {0.5f, true}, {2, false}};
    for (const Case& c : cases) {
        Readers r = readBoth(model, c.scale, c.nonessential);
        ASSERT_TRUE(r.json) << r.jsonError;
        ASSERT_TRUE(r.binary) << r.binaryError;
        EXPECT_EQ(spinetest::describe(*r.binary, c.nonessential), spinetest::describe(*r.json, c.nonessential))
            << "scale " << c.scale << (c.nonessential ? "" : ", essential fields only");
    }
    // What the comparison rests on.
    Readers r = readBoth(model, 1, true);
    ASSERT_TRUE(r.binary);
    const spine::SkeletonData& data = *r.binary;
    EXPECT_EQ(data.bones.size(), 8u);
    EXPECT_EQ(data.bones[4].transformMode, spine::TransformMode::NoScale);
    EXPECT_TRUE(data.slots[0].hasDarkColor);
    EXPECT_NEAR(data.slots[0].darkB, 0x30 / 255.0f, 1e-6);
    EXPECT_EQ(data.slots[3].blendMode, spine::BlendMode::Screen);
    EXPECT_EQ(data.pathConstraints[2].rotateMode, spine::PathConstraintData::RotateMode::ChainScale);
    EXPECT_EQ(data.skins.size(), 2u);
    EXPECT_EQ(data.findSkin("caped")->pathConstraints, std::vector<int>{2});
    EXPECT_EQ(data.events[1].audioPath, "boom.ogg");
    EXPECT_EQ(data.animations[0]->getTimelines().size(), 17u);
    EXPECT_EQ(data.animations[0]->getEvents()[1].stringValue, "bang");
    EXPECT_EQ(data.animations[0]->getEvents()[0].stringValue, "left") << "the event's own where the key has none";
}

TEST(SpineSkeletonBinary, DataCutShortAnywhereIsRefused)
{
    const std::string bytes = everything().binary();
    spine::SkeletonBinary binary(nullptr);
    ASSERT_TRUE(binary.readSkeletonData(bytes)) << binary.getError();
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(binary.readSkeletonData(reinterpret_cast<const unsigned char*>(bytes.data()), size), nullptr) << size;
        EXPECT_FALSE(binary.getError().empty()) << size;
    }
}

TEST(SpineSkeletonBinary, RefusedDataSaysWhy)
{
    const auto withVersion = [](const std::string& version) {
        SpineModel m;
        m.version = version;
        return m.binary();
    };
    const auto naming = [](const std::function<void(SpineModel&)>& change) {
        SpineModel m;
        m.addBone("root");
        m.addSlot("s", "root");
        change(m);
        return m.binary();
    };
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"{\"bones\": []}", "skeleton data in the JSON form, not the binary one"},
        {withVersion("4.0.64"), "skeleton data of version '4.0.64': only the 3.8 binary layout is read"},
        {withVersion("3.7.94"), "skeleton data of version '3.7.94'"},
        {std::string("\x01\x06" "3.8.9", 7) + std::string(17, '\0') + "\xff\xff\xff\xff\x07", "the data ends early"},
        {naming([](SpineModel& m) { m.addSlot("t", "ghost"); }), "an index of a bone that is not there"},
        {naming([](SpineModel& m) { m.addBone("b", "later"); m.addBone("later", "root"); }), "the parent of bone 'b' does not come before it"},
        {naming([](SpineModel& m) { m.addBone("root"); }), "bone 'root' appears twice"},
        {naming([](SpineModel& m) {
             SpineModel::Ik ik;
             ik.name = "ik";
             ik.bones = {"root"};
             ik.target = "nowhere";
             m.ik.push_back(ik);
         }),
         "ik constraint 'ik' has no target"},
        {naming([](SpineModel& m) {
             SpineModel::Attachment& a = m.addAttachment("default", "s", "m", "mesh");
             a.uvs = {0, 0, 1, 1};
             a.vertices = {0, 0, 1, 1};
             a.triangles = {0, 1, 2};
         }),
         "mesh 'm' has a triangle past its vertices"},
        {naming([](SpineModel& m) {
             SpineModel::Attachment& a = m.addAttachment("default", "s", "l", "linkedmesh");
             a.parent = "missing";
         }),
         "parent mesh 'missing' of linked mesh 'l' is not there"},
    };
    for (const Case& c : cases) {
        spine::SkeletonBinary binary(nullptr);
        EXPECT_EQ(binary.readSkeletonData(c.bytes), nullptr) << c.error;
        EXPECT_EQ(binary.getError().rfind(c.error, 0), 0u) << c.error << " gave " << binary.getError();
    }
}

TEST(SpineSkeletonBinary, TheHerosBinaryFileHoldsWhatItsJsonHolds)
{
    spinetest::Hero hero = spinetest::readHero();
    ASSERT_TRUE(hero.data);
    spine::SkeletonBinary binary(hero.atlas);
    auto data = binary.readSkeletonData(rooktest::spineHeroModel().binary());
    ASSERT_TRUE(data) << binary.getError();
    data->version.clear(); // the JSON names none
    EXPECT_EQ(spinetest::describe(*data, false), spinetest::describe(*hero.data, false));
}

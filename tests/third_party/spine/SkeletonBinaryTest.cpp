// Skeleton data read from its binary form: the same records as from the JSON form of one
// skeleton written both ways, at two scales and without the editor's own fields; data cut short
// anywhere, of another version or naming what is not there is refused with the reason.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FreshProcess.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/SpineFiles.h"
#include "tests/support/SpineModel.h"
#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/SkeletonBinary.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

struct Readers {
    std::shared_ptr<spine::Atlas> atlas;
    std::shared_ptr<spine::SkeletonData> json, binary;
    std::string jsonError, binaryError;
};

Readers readBoth(const SpineModel& model, float scale, bool nonessential)
{
    Readers r;
    std::string error;
    r.atlas = spine::Atlas::parse(rooktest::spineHeroAtlas("hero.png"), "",
                                  std::make_shared<spinetest::RecordingLoader>(), &error);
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
    const SpineModel model = rooktest::spineEverythingModel();
    struct Case {
        float scale;
        bool nonessential;
    } cases[] = {{1, true}, {0.5f, true}, {2, false}};
    for (const Case& c : cases) {
        Readers r = readBoth(model, c.scale, c.nonessential);
        ASSERT_TRUE(r.json) << r.jsonError;
        ASSERT_TRUE(r.binary) << r.binaryError;
        EXPECT_EQ(spinetest::describe(*r.binary, c.nonessential),
                  spinetest::describe(*r.json, c.nonessential))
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
    EXPECT_EQ(data.animations[0]->getEvents()[0].stringValue, "left")
        << "the event's own where the key has none";
}

TEST(SpineSkeletonBinary, AnEventWithAnEmptyAudioPathHasItsVolumeAndBalanceInItsKeys)
{
    // An audio path given but empty is not none: the event's volume and balance follow it, and
    // follow every key of the event; the animation after such a key reads as it should.
    SpineModel model;
    model.addBone("root");
    model.events = {{"hush", 3, 0, "", "", 0.5f, -1, true}, {"tick", 4, 0, "", "", 1, 0, false}};
    SpineModel::Animation first, second;
    first.name = "first";
    first.events.resize(1);
    first.events[0].name = "hush";
    second.name = "second";
    second.events.resize(1);
    second.events[0].name = "tick";
    second.events[0].time = 0.5f;
    model.animations = {first, second};
    Readers r = readBoth(model, 1, false);
    ASSERT_TRUE(r.json) << r.jsonError;
    ASSERT_TRUE(r.binary) << r.binaryError;
    EXPECT_EQ(spinetest::describe(*r.binary, false), spinetest::describe(*r.json, false));
    const spine::Animation* hushed = r.binary->findAnimation("first");
    ASSERT_NE(hushed, nullptr);
    ASSERT_EQ(hushed->getEvents().size(), 1u);
    EXPECT_FLOAT_EQ(hushed->getEvents()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(hushed->getEvents()[0].balance, -1);
    const spine::Animation* ticking = r.binary->findAnimation("second");
    ASSERT_NE(ticking, nullptr);
    ASSERT_EQ(ticking->getEvents().size(), 1u);
    EXPECT_EQ(ticking->getEvents()[0].intValue, 4);
    EXPECT_FLOAT_EQ(ticking->getEvents()[0].time, 0.5f);
}

TEST(SpineSkeletonBinary, KeysOfFewBytesReadToTheEndOfTheData)
{
    // The last thing in the data: colour, two-colour and IK keys, which take fewer bytes than
    // four per value.
    struct Case {
        const char* kind;
        const char* target;
        std::vector<float> values;
    } cases[] = {
        {"color", "s", {1, 0.5f, 0.25f, 1}},
        {"twoColor", "s", {1, 0.5f, 0.25f, 1, 0, 0.5f, 1}},
        {"ik", "aim", {0.5f, 2, -1, 1, 0}},
    };
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("root");
        model.addBone("arm", "root").length = 10;
        model.addSlot("s", "root");
        SpineModel::Ik ik;
        ik.name = "aim";
        ik.bones = {"arm"};
        ik.target = "root";
        model.ik.push_back(ik);
        SpineModel::Animation animation;
        animation.name = "last";
        SpineModel::Timeline timeline;
        timeline.kind = c.kind;
        timeline.target = c.target;
        for (int i = 0; i < 4; ++i) {
            SpineModel::Key key;
            key.time = static_cast<float>(i);
            key.values = c.values;
            timeline.keys.push_back(key);
        }
        animation.timelines.push_back(timeline);
        model.animations.push_back(animation);
        Readers r = readBoth(model, 1, false);
        ASSERT_TRUE(r.json) << c.kind << ": " << r.jsonError;
        ASSERT_TRUE(r.binary) << c.kind << ": " << r.binaryError;
        EXPECT_EQ(spinetest::describe(*r.binary, false), spinetest::describe(*r.json, false)) << c.kind;
    }
}

TEST(SpineSkeletonBinary, DataCutShortAnywhereIsRefused)
{
    const std::string bytes = rooktest::spineEverythingModel().binary();
    spine::SkeletonBinary binary(nullptr);
    ASSERT_TRUE(binary.readSkeletonData(bytes)) << binary.getError();
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(binary.readSkeletonData(reinterpret_cast<const unsigned char*>(bytes.data()), size),
                  nullptr)
            << size;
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
        {std::string("\x01\x06"
                     "3.8.9",
                     7) +
             std::string(17, '\0') + "\xff\xff\xff\xff\x07",
         "the data ends early"},
        {naming([](SpineModel& m) { m.addSlot("t", "ghost"); }), "an index of a bone that is not there"},
        {naming([](SpineModel& m) {
             m.addBone("b", "later");
             m.addBone("later", "root");
         }),
         "the parent of bone 'b' does not come before it"},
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
             SpineModel::Attachment& a = m.addAttachment("default", "s", "p", "path");
             a.vertexCount = 4;
             a.vertices = {0, 0, 1, 1, 2, 2, 3, 3};
             a.lengths = {1};
         }),
         "path 'p' has a vertex count that is not a multiple of 3"},
        {naming([](SpineModel& m) {
             SpineModel::Attachment& a = m.addAttachment("default", "s", "l", "linkedmesh");
             a.parent = "missing";
         }),
         "parent mesh 'missing' of linked mesh 'l' is not there"},
        // A name of 64 KB in the string table, shown by 2,000 attachment keys of 5 bytes each:
        // 128 MB of names from 80 KB of data.
        {naming([](SpineModel& m) {
             SpineModel::Animation a;
             a.name = "a";
             SpineModel::Timeline t;
             t.kind = "attachment";
             t.target = "s";
             for (int i = 0; i < 2000; ++i) {
                 t.keys.emplace_back();
                 t.keys.back().time = static_cast<float>(i);
                 t.keys.back().name = std::string(65536, 'n');
             }
             a.timelines.push_back(t);
             m.animations.push_back(a);
         }),
         "strings copied from elsewhere in the data add up to more than it could hold"},
        // An event of a 64 KB string and 2,000 keys that keep it.
        {naming([](SpineModel& m) {
             m.events = {{"e", 0, 0, std::string(65536, 's'), "", 1, 0}};
             SpineModel::Animation a;
             a.name = "a";
             a.events.resize(2000);
             for (SpineModel::EventKey& key : a.events)
                 key.name = "e";
             m.animations.push_back(a);
         }),
         "strings copied from elsewhere in the data add up to more than it could hold"},
    };
    for (const Case& c : cases) {
        spine::SkeletonBinary binary(nullptr);
        EXPECT_EQ(binary.readSkeletonData(c.bytes), nullptr) << c.error;
        EXPECT_EQ(binary.getError().rfind(c.error, 0), 0u) << c.error << " gave " << binary.getError();
    }
}

namespace {

// The skeleton binary form written by hand, as its description says (SkeletonBinary.h).
struct SkeletonBytes {
    std::string bytes;

    SkeletonBytes& varint(uint32_t v)
    {
        do {
            bytes += static_cast<char>((v & 0x7f) | (v > 0x7f ? 0x80 : 0));
            v >>= 7;
        } while (v != 0);
        return *this;
    }
    SkeletonBytes& text(const std::string& t)
    {
        varint(static_cast<uint32_t>(t.size()) + 1);
        bytes += t;
        return *this;
    }
    SkeletonBytes& zeros(size_t n)
    {
        bytes.append(n, '\0');
        return *this;
    }
    // Hash, version, the four floats of the bounds, no editor fields.
    SkeletonBytes& header() { return zeros(1).text("3.8.99").zeros(16).zeros(1); }
    // A first bone "root" at the origin.
    SkeletonBytes& root() { return varint(1).text("root").zeros(32).varint(0).zeros(1); }
};

} // namespace

// Counts are bounded by the bytes left, one byte an element, but most elements take more memory
// than that: what is held is what was read, never reserved from a count. Each file of 4 MB
// declares as many records as its bytes allow and fails at the first; the process (a new one
// each time, whose peak is its own) reserves less than the file's size while reading it, where it once
// reserved 30 to 100 times the file for the bones, slots or strings, or 3.5 times for key
// frames of a time and one value.
TEST(SpineSkeletonBinary, MemoryFollowsWhatIsReadNotWhatIsCounted)
{
    constexpr uint32_t kCount = 4000000;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    SkeletonBytes bones, slots, strings, frames;
    bones.header().varint(0).varint(kCount).zeros(kCount);
    slots.header().varint(0).root().varint(kCount).zeros(kCount);
    // The first string's length runs past the end of the data.
    strings.header().varint(kCount).varint(0xffffffffu).zeros(kCount);
    // No slots, constraints, skins or events, then an animation with a rotate timeline of as many
    // frames of 8 bytes as the data holds; the first has a curve of an unknown kind.
    frames.header().varint(0).root().zeros(7).varint(1).text("a").varint(0).varint(1).varint(0).varint(1).zeros(1);
    frames.varint(kCount / 8).zeros(8).varint(9).zeros(kCount);
    const Case cases[] = {
        {"bones", bones.bytes, "a bone has no name"},
        {"slots", slots.bytes, "a slot has no name"},
        {"strings", strings.bytes, "the data ends early"},
        {"frames", frames.bytes, "a key frame has an unknown curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A process for each, as the peak only rises.
        rooktest::inFreshProcess([&c] {
            spine::SkeletonBinary binary(nullptr);
            const size_t before = rooktest::virtualPeakBytes();
            EXPECT_EQ(binary.readSkeletonData(c.bytes), nullptr);
            const size_t grown = rooktest::virtualPeakBytes() - before;
            EXPECT_EQ(binary.getError().rfind(c.error, 0), 0u) << binary.getError();
            EXPECT_LT(grown, c.bytes.size());
        });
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

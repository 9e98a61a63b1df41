// Skeleton data read from its JSON form: what the hero holds, what is left out with a warning,
// and data that is refused.
#include <gtest/gtest.h>

#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

using spine::SkeletonJson;

// The counts are checked with ASSERT and the values with EXPECT: a missing bone, slot or skin ends
// the test before anything is indexed or dereferenced, while a wrong value lets the rest still be
// compared.
TEST(SpineSkeletonJson, TheHerosBonesSlotsSkinsEventsAndAnimations)
{
    spinetest::Hero hero = spinetest::readHero();
    ASSERT_TRUE(hero.data);
    const spine::SkeletonData& data = *hero.data;
    ASSERT_EQ(data.bones.size(), 3u);
    EXPECT_EQ(data.bones[2].name, "head");
    // A parent is kept as an index into the bones, not as a name. It is lower than the bone's own
    // index, here 1 for bone 2, because the reader refuses a parent that does not come before its
    // child.
    EXPECT_EQ(data.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data.bones[2].y, 40);
    EXPECT_FLOAT_EQ(data.bones[2].length, 20);
    ASSERT_EQ(data.slots.size(), 2u);
    // A slot holds its bone by index but its attachment by name, so the attachment has to be
    // looked up in a skin, under the slot's index and that name.
    EXPECT_EQ(data.slots[1].bone, 2);
    EXPECT_EQ(data.slots[1].attachmentName, "head");
    ASSERT_EQ(data.skins.size(), 2u);
    ASSERT_NE(data.defaultSkin, nullptr);
    EXPECT_EQ(data.defaultSkin->size(), 3u);
    // The lookup key is the slot index with the name used in the skin, "alt", which need not be
    // the name of the picture. The path carries that one.
    const spine::RegionAttachment* alt = spinetest::asRegion(data.defaultSkin->getAttachment(1, "alt"));
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->path, "body");
    EXPECT_EQ(alt->getRegion(), hero.atlas->findRegion("body")) << "the region named by its path";
    const spine::EventData* hit = data.findEvent("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->intValue, 1);
    EXPECT_FLOAT_EQ(hit->floatValue, 0.5f);
    EXPECT_EQ(hit->stringValue, "pow");

    // Each animation is looked up by name, so this table does not depend on the order in which the
    // animations are stored.
    struct Expected {
        const char* name;
        float duration;
        size_t timelines;
        size_t events;
    } animations[] = {{"walk", 1, 2, 1}, {"jump", 1, 2, 0}, {"blink", 0.5f, 2, 1}};
    for (const Expected& e : animations) {
        const spine::Animation* animation = data.findAnimation(e.name);
        ASSERT_NE(animation, nullptr) << e.name;
        EXPECT_FLOAT_EQ(animation->getDuration(), e.duration) << e.name;
        EXPECT_EQ(animation->getTimelines().size(), e.timelines) << e.name;
        EXPECT_EQ(animation->getEvents().size(), e.events) << e.name;
    }
    const spine::Event& walkHit = data.findAnimation("walk")->getEvents()[0];
    // This compares addresses, not contents: a key points at the very record that findEvent
    // returns, so the event records have to stay in place as long as the keys are in use.
    EXPECT_EQ(walkHit.data, hit);
    EXPECT_EQ(walkHit.intValue, 7) << "the key's own value";
    EXPECT_FLOAT_EQ(walkHit.floatValue, 0.5f) << "the event's value where the key gives none";
    EXPECT_EQ(walkHit.stringValue, "pow");
}

TEST(SpineSkeletonJson, ScaleAppliesToLengthsPositionsAndSizes)
{
    spinetest::Hero hero = spinetest::readHero();
    SkeletonJson json(hero.atlas);
    // The scale has to be set before reading. The values in the returned data are already
    // multiplied by it: x 10 is held as 5 and length 8 as 4.
    json.scale = 0.5f;
    // The attachment gives neither a type nor a path, so it is read as a region and found in the
    // atlas under its own name. The scale key gives no time and no y, and the translate key no y,
    // so the reader has to fill these in.
    auto data = json.readSkeletonData(R"({"bones": [{"name": "root", "x": 10, "length": 8, "rotation": 30}],
        "slots": [{"name": "s", "bone": "root", "attachment": "body"}],
        "skins": [{"name": "default", "attachments": {"s": {"body": {"x": 4, "width": 32, "height": 16}}}}],
        "animations": {"a": {"bones": {"root": {"translate": [{"time": 1, "x": 20}], "scale": [{"x": 3}]}}}}})");
    ASSERT_TRUE(data) << json.getError();
    EXPECT_FLOAT_EQ(data->bones[0].x, 5);
    EXPECT_FLOAT_EQ(data->bones[0].length, 4);
    EXPECT_FLOAT_EQ(data->bones[0].rotation, 30) << "angles are not scaled";
    // Both the offset and the size of a region are scaled: x 4 becomes 2, width 32 becomes 16 and
    // height 16 becomes 8.
    const spine::RegionAttachment* body = spinetest::asRegion(data->defaultSkin->getAttachment(0, "body"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->x, 2);
    EXPECT_FLOAT_EQ(body->width, 16);
    EXPECT_FLOAT_EQ(body->height, 8);
    spine::Skeleton skeleton(data);
    // The translate key sits at time 1, so the skeleton is posed there to get its full value; an
    // earlier time would not show the whole movement.
    data->findAnimation("a")->apply(skeleton, 1, 1);
    // The key's value is added to the setup position, and both are scaled: 10 * 0.5 + 20 * 0.5 =
    // 15. Had only the bone been scaled, this would be 25.
    EXPECT_FLOAT_EQ(skeleton.getBones()[0]->x, 15) << "translations are scaled";
    EXPECT_FLOAT_EQ(skeleton.getBones()[0]->scaleX, 3) << "scales are not";
}

TEST(SpineSkeletonJson, UnknownPartsAreReportedAndSkipped)
{
    // Without an atlas no region is looked up, so attachment "r" loads although no picture is
    // named for it. With an atlas, a region that is not found there refuses the whole data.
    SkeletonJson json(nullptr);
    // Known and unknown parts stand side by side, so that skipping one is seen not to disturb its
    // neighbour. The slot's setup attachment is "m", the one left out, and that alone does not
    // refuse the data. The skins are an object keyed by name here, where the scale test gives an
    // array; both shapes are read.
    auto data = json.readSkeletonData(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "shearX": 5}],
        "slots": [{"name": "s", "bone": "b", "attachment": "m"}],
        "skins": {"default": {"s": {"m": {"type": "sequence"}, "r": {"width": 4, "height": 4}}}},
        "animations": {"a": {"bones": {"b": {"wiggle": [{"time": 0}], "shear": [{"time": 1, "x": 3}]}},
                             "drawOrder": [{"time": 0}]}}})");
    ASSERT_TRUE(data) << json.getError();
    EXPECT_EQ(data->defaultSkin->getAttachment(0, "m"), nullptr);
    EXPECT_NE(data->defaultSkin->getAttachment(0, "r"), nullptr);
    EXPECT_FLOAT_EQ(data->bones[1].shearX, 5);
    EXPECT_EQ(data->findAnimation("a")->getTimelines().size(), 2u) << "shear and draw order";
    // The whole list is compared, so order counts: the attachment's warning comes before the
    // timeline's, as skins are read ahead of animations. Warnings are kept apart from the error,
    // and the data is still returned.
    const std::vector<std::string> expected = {"sequence attachments are left out", "wiggle timelines of bones are left out"};
    EXPECT_EQ(json.getWarnings(), expected);
}

// The number of warnings is capped so that the list cannot grow with the data. Reaching the cap
// does not stop the reading, which still succeeds.
TEST(SpineSkeletonJson, ManyUnknownPartsAreReportedOnlyInPart)
{
    // A thousand timelines of kinds not read: the first few are named, then that there are more.
    std::string text = R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {)";
    // Every kind gets its own name, so the warnings can be told apart and the test can see that
    // the first ones are kept, in the order of the text.
    for (int i = 0; i < 1000; ++i)
        text += (i ? ", \"kind" : "\"kind") + std::to_string(i) + "\": []";
    text += "}}}}}";
    SkeletonJson json(nullptr);
    ASSERT_TRUE(json.readSkeletonData(text)) << json.getError();
    const std::vector<std::string>& warnings = json.getWarnings();
    // Sixteen named kinds, kind0 to kind15, and one closing line make 17; the other 984 kinds are
    // not listed. ASSERT is needed here because the checks below index into the list.
    ASSERT_EQ(warnings.size(), 17u);
    EXPECT_EQ(warnings.front(), "kind0 timelines of bones are left out");
    EXPECT_EQ(warnings[15], "kind15 timelines of bones are left out");
    EXPECT_EQ(warnings.back(), "more parts are left out");
}

TEST(SpineSkeletonJson, EventKeysMayNotCopyTheirEventsStringWithoutBound)
{
    // An event of a 64 KB string and 2,000 keys of it that keep it: 128 MB from 100 KB of text.
    std::string text = R"({"events": {"e": {"string": ")" + std::string(65536, 's') + R"("}}, "animations": {"a": {"events": [)";
    // A key without a string takes its event's, so 2,000 keys of about 15 characters would each
    // hold a copy of 65,536: 131,072,000 bytes in all. The size of the text alone gives no hint of
    // that, so the copies have to be counted.
    for (int i = 0; i < 2000; ++i)
        text += std::string(i ? ", " : "") + R"({"name": "e"})";
    text += "]}}}";
    SkeletonJson json(nullptr);
    // Passing the bound refuses the whole data with an error; it is not a warning with the surplus
    // keys dropped.
    EXPECT_EQ(json.readSkeletonData(text), nullptr);
    EXPECT_EQ(json.getError(), "strings copied from elsewhere in the data add up to more than it could hold");
}

TEST(SpineSkeletonJson, RefusedDataSaysWhy)
{
    // The hero's atlas has a "body" region, which the mesh cases name as their path. Their region
    // is therefore found and reading gets as far as the fault each case is about, while "gone" is
    // not found.
    spinetest::Hero hero = spinetest::readHero();
    // Each case should hold just one fault, or one that is met first, since reading stops at the
    // first error and only that one is reported.
    struct Case {
        // Some limits, worked through: a weighted vertex naming bone 5 of a single bone; six path
        // vertices, which make two curves but come with one length; a deform key at offset 1 with
        // two values, ending at 3 where the mesh holds 2. A hull of 2000000000 would overflow a
        // 32-bit int if doubled, so the check must not wrap. In the loop of linked meshes, "j"
        // only leads into the circle, and the error names "k", which is on it.
        const char* json;
        // Only the start of the message, so that text which varies, such as the offset of a JSON
        // error, need not be spelled out.
        const char* error;
    } cases[] = {
        {"{\"bones\": [", "JSON error at offset"},
        {"[]", "skeleton data is not a JSON object"},
        {R"({"bones": {}})", "bones are not an array"},
        {R"({"bones": [{"x": 1}]})", "a bone has no name"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "parent bone 'b' of 'a' does not come before it"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bone 'a' appears twice"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slot 's' names no bone ('x')"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "ff00zz00"}]})", "bad colour of slot 's'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "blend": "glow"}]})", "slot 's' has an unknown blend mode 'glow'"},
        {R"({"skins": {"default": {"nope": {}}}})", "skin 'default' names no slot ('nope')"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"x": {"path": "gone"}}}}})",
         "region 'gone' is not in the atlas"},
        {R"({"animations": {"a": {"bones": {"ghost": {}}}}})", "no bone 'ghost' in animation 'a'"},
        {R"({"bones": [{"name": "b"}], "animations": {"a": {"bones": {"b": {"rotate": {}}}}}})", "rotate of bone 'b' in animation 'a' is not an array"},
        {R"({"bones": [{"name": "b"}], "animations": {"a": {"bones": {"b": {"rotate": [{"curve": "wobbly"}]}}}}})", "unknown curve 'wobbly'"},
        {R"({"bones": [{"name": "b"}], "animations": {"a": {"bones": {"b": {"rotate": [{"curve": [1, 2]}]}}}}})", "a curve array holds four numbers"},
        {R"({"bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b"}], "animations": {"a": {"slots": {"s": {"color": [{"color": "12"}]}}}}})",
         "bad colour '12' of color of slot 's' in animation 'a'"},
        {R"({"animations": {"a": {"events": [{"name": "boom"}]}}})", "no event 'boom' in animation 'a'"},
        {R"({"bones": [{"name": "a", "transform": "sideways"}]})", "bone 'a' has an unknown transform 'sideways'"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "parent bone 'a' of 'a' does not come before it"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}], "ik": [{"name": "k", "bones": ["a", "b"], "target": "a"}]})",
         "ik constraint 'k': its second bone is not a child of its first"},
        {R"({"bones": [{"name": "a"}], "ik": [{"name": "k", "bones": [], "target": "a"}]})", "ik constraint 'k' constrains no bone"},
        {R"({"bones": [{"name": "a"}], "transform": [{"name": "t", "bones": ["a"], "target": "z"}]})",
         "transform constraint 't' has no target"},
        {R"({"bones": [{"name": "a"}], "path": [{"name": "p", "bones": ["a"], "target": "a"}]})", "path constraint 'p' has no target"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "path": [{"name": "p", "bones": ["a"], "target": "s", "rotateMode": "spin"}]})",
         "path constraint 'p' has an unknown rotate mode 'spin'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0], "vertices": [1, 5, 0, 0, 1]}}}}})",
         "the vertices of attachment 'm' name a bone that is not there"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0, 1], "vertices": [0, 0]}}}}})",
         "mesh 'm' has not one UV pair per vertex"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0], "vertices": [0, 0], "hull": 2}}}}})",
         "mesh 'm' has a hull longer than its vertices"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0], "vertices": [0, 0],
                                               "hull": 2000000000}}}}})",
         "mesh 'm' has a hull longer than its vertices"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 1]}}}}})",
         "the vertices of attachment 'b' are fewer than its vertex count"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"p": {"type": "path", "vertexCount": 6, "vertices": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                                               "lengths": [1]}}}}})",
         "path 'p' has not one length per curve"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"p": {"type": "path", "vertexCount": 4, "vertices": [0, 0, 0, 0, 0, 0, 0, 0],
                                               "lengths": [1]}}}}})",
         "path 'p' has a vertex count that is not a multiple of 3"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"c": {"type": "clipping", "end": "t", "vertexCount": 0, "vertices": []}}}}})",
         "clipping 'c' ends at no slot ('t')"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"l": {"type": "linkedmesh", "path": "body", "parent": "l"}}}}})",
         "parent mesh 'l' of linked mesh 'l' is not there"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"j": {"type": "linkedmesh", "path": "body", "parent": "k"},
                                         "k": {"type": "linkedmesh", "path": "body", "parent": "l"},
                                         "l": {"type": "linkedmesh", "path": "body", "parent": "k"}}}}})",
         "linked mesh 'k' is its own ancestor"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0], "vertices": [0, 0]}}}},
             "animations": {"x": {"deform": {"default": {"s": {"m": [{"offset": 1, "vertices": [1, 2]}]}}}}}})",
         "a deform key of 'm' holds more values than its vertices"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"deform": {"default": {"s": {"m": []}}}}}})",
         "no skin 'default' in animation 'x'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "a"}],
             "animations": {"x": {"drawOrder": [{"offsets": [{"slot": "t", "offset": 0}, {"slot": "s", "offset": 1}]}]}}})",
         "a draw order key names its slots out of order"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "a"}],
             "animations": {"x": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 5}]}]}}})",
         "a draw order key moves a slot out of place"},
        {R"({"events": {"e": {}}, "animations": {"x": {}, "y": {}}, "skins": [{"name": "k"}, {"name": "k"}]})",
         "skin 'k' appears twice"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0], "vertices": [0, 0]},
                                         "l": {"type": "linkedmesh", "path": "body", "parent": "m"},
                                         "l": {"path": "body"}}}}})",
         "attachment 'l' appears twice in slot 's' of skin 'default'"},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so that no error left from the case before can pass for this
        // one's.
        SkeletonJson json(hero.atlas);
        EXPECT_EQ(json.readSkeletonData(c.json), nullptr) << c.json;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the error begins with the expected text. Anything else gives npos.
        EXPECT_EQ(json.getError().rfind(c.error, 0), 0u) << c.json << " gave " << json.getError();
    }
}

// The length is what matters: one call per link could run out of stack, and walking from each mesh
// to the end of the chain would take about 5 billion steps.
TEST(SpineSkeletonJson, AChainOfAHundredThousandLinkedMeshesLoads)
{
    // Each linked mesh the child of the one after it, the last one's parent a plain mesh: each is
    // joined to its parent once, whatever the order they come in.
    constexpr int kMeshes = 100000;
    std::string text = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "l0"}],
        "skins": [{"name": "default", "attachments": {"s": {)";
    // Every parent is named before it has appeared in the text: l0 wants l1, and l99999 wants "m",
    // which is added after the loop. Parents can therefore be joined only once all the attachments
    // of the skin are known.
    for (int i = 0; i < kMeshes; ++i)
        text += "\"l" + std::to_string(i) + "\": {\"type\": \"linkedmesh\", \"parent\": \"" +
                (i + 1 < kMeshes ? "l" + std::to_string(i + 1) : std::string("m")) + "\"}, ";
    text += R"("m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "vertices": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}}}}]})";
    SkeletonJson json(nullptr);
    auto data = json.readSkeletonData(text);
    ASSERT_TRUE(data) << json.getError();
    // The cast checks nothing at run time and relies on the text above making "l0" a linked mesh.
    // A null pointer stays null through it, so the check below still catches a missing attachment.
    const auto* first = static_cast<const spine::MeshAttachment*>(data->defaultSkin->getAttachment(0, "l0"));
    ASSERT_NE(first, nullptr);
    // The text gives "l0" no vertices. The 6 is the three x, y pairs of "m", handed down through
    // every link of the chain.
    EXPECT_EQ(first->worldVerticesLength, 6);
    // This is the direct parent, not the plain mesh at the far end of the chain.
    EXPECT_EQ(first->getDeformAttachment(), data->defaultSkin->getAttachment(0, "l1")) << "deforms follow the parent's";
}

// Depth is the point here: a call per bone, in loading or in posing, could exhaust the stack at
// this length.
TEST(SpineSkeletonJson, AChainOfAHundredThousandBonesLoadsAndPoses)
{
    // Each bone one along its parent's x axis: nothing on the way walks the chain by recursion.
    constexpr int kBones = 100000;
    std::string text = "{\"bones\": [{\"name\": \"b0\"}";
    // Each bone is written straight after its parent, which meets the rule that parents come first
    // and gives the deepest chain this many bones can form.
    for (int i = 1; i < kBones; ++i)
        text += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 1}";
    text += "], \"slots\": [{\"name\": \"tip\", \"bone\": \"b" + std::to_string(kBones - 1) + "\"}]}";
    SkeletonJson json(nullptr);
    auto data = json.readSkeletonData(text);
    ASSERT_TRUE(data) << json.getError();
    ASSERT_EQ(data->bones.size(), static_cast<size_t>(kBones));
    // The last bone has index 99999, so its parent is 99998.
    EXPECT_EQ(data->bones.back().parent, kBones - 2);
    spine::Skeleton skeleton(data);
    // Positions in the world are worked out here from the local ones, and each bone needs its
    // parent's result first. The parents-first order of the bones makes a single pass from front
    // to back enough.
    skeleton.updateWorldTransform();
    // The first bone is at 0 and each of the other 99,999 adds 1. A float holds whole numbers of
    // this size exactly, so the long sum gathers no rounding error.
    EXPECT_FLOAT_EQ(skeleton.getBones().back()->worldX, kBones - 1);
}

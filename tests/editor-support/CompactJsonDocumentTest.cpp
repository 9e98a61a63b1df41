// Compact binary JSON documents written by our own encoder and read back node by node; and
// buffers that break the format in each way a loader must catch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rook/editor-support/formats/RookLoader.h"
#include "tests/support/CompactJson.h"
#include "tests/support/LogCapture.h"

using namespace rookstudio;
using rooktest::Bytes;

namespace {

const char* kDocument = R"({
  "version": "1.2.0.0",
  "designWidth": 480,
  "empty": "null",
  "count": null,
  "on": true,
  "off": false,
  "scale": 0.25,
  "list": ["a", 7, false, {"k": 1}, []],
  "inner": {"x": 3, "y": "text"}
})";

// The children of a node by name.
stExpRookNode* child(RookLoader& loader, stExpRookNode* node, const std::string& name)
{
    stExpRookNode* children = node->getChildRecords(&loader);
    for (int i = 0; i < node->getChildCount(); ++i)
        if (name == children[i].getName(&loader))
            return &children[i];
    return nullptr;
}

// A readable dump of the whole tree: name:type=value and children in brackets.
std::string dump(RookLoader& loader, stExpRookNode* node)
{
    std::string out = std::string(node->getName(&loader)) + ":" + std::to_string(node->getType(&loader)) + "=" +
                      node->getValue(&loader);
    if (node->getChildCount() > 0) {
        out += "[";
        stExpRookNode* children = node->getChildRecords(&loader);
        for (int i = 0; i < node->getChildCount(); ++i)
            out += (i ? "," : "") + dump(loader, &children[i]);
        out += "]";
    }
    return out;
}

} // namespace

TEST(CompactJsonDocument, PlainAndCompressedBodiesGiveTheSameTree)
{
    Bytes plain = rooktest::encodeCompactJson(kDocument, false);
    Bytes packed = rooktest::encodeCompactJson(kDocument, true);
    ASSERT_NE(plain.size(), packed.size());

    RookLoader a, b;
    ASSERT_TRUE(a.loadBuffer(plain.data(), plain.size()));
    ASSERT_TRUE(b.loadBuffer(packed.data(), packed.size()));
    const std::string tree = dump(a, a.getRootNode());
    EXPECT_EQ(tree, dump(b, b.getRootNode()));
    EXPECT_EQ("root:3=[version:5=1.2.0.0,designWidth:6=480,empty:5=,count:0=,on:2=1,off:1=0,scale:6=0.25,"
              "list:4=[:5=a,:6=7,:1=0,element:3=[k:6=1],:4=],inner:3=[x:6=3,y:5=text]]",
              tree);
}

TEST(CompactJsonDocument, NodeRules)
{
    Bytes bytes = rooktest::encodeCompactJson(kDocument);
    RookLoader loader;
    ASSERT_TRUE(loader.loadBuffer(bytes.data(), bytes.size()));
    stExpRookNode* root = loader.getRootNode();

    // A string member "null" reads as the empty text from the first call on; the same text in
    // a number member would keep it (only strings are cleared).
    stExpRookNode* empty = child(loader, root, "empty");
    EXPECT_STREQ("", empty->getValue(&loader));
    EXPECT_STREQ("", empty->getValue(&loader));
    EXPECT_EQ(kRookString, empty->getType(&loader));

    // A second load keeps the first document.
    Bytes other = rooktest::encodeCompactJson(R"({"other": 1})");
    EXPECT_TRUE(loader.loadBuffer(other.data(), other.size()));
    EXPECT_EQ(root, loader.getRootNode());
    EXPECT_NE(nullptr, child(loader, root, "designWidth"));

    // A node without children reads no record: the count bounds every walk.
    stExpRookNode* on = child(loader, root, "on");
    EXPECT_EQ(0, on->getChildCount());
    EXPECT_NE(nullptr, on->getChildRecords(&loader));
}

TEST(CompactJsonDocument, BooleansFollowTheirText)
{
    // The type of a boolean member is decided by its text: "0" false, anything else true. Our
    // writer stores "0" and "1"; the other texts are taken from string members in the pool.
    const char* json = R"({"flag": true, "t": "true", "half": "0.5", "z": "0"})";
    rooktest::CompactJsonLayout layout;
    const Bytes original = rooktest::encodeCompactJson(json, false, &layout);
    const std::string pool(original.begin() + long(RookLoader::kHeaderSize + layout.stringPool), original.end());
    struct Case {
        std::string text;
        int type;
    } cases[] = {{"0", kRookFalse}, {"1", kRookTrue}, {"true", kRookTrue}, {"", kRookTrue}, {"0.5", kRookFalse}};
    for (const Case& c : cases) {
        Bytes bytes = original;
        const size_t at = c.text.empty() ? 0 : pool.find(c.text + '\0');
        ASSERT_NE(std::string::npos, at) << c.text;
        // "flag" is the first member: node record 1, its value field at +8.
        rooktest::setLE32(bytes, RookLoader::kHeaderSize + layout.nodeArea + 16 + 8, uint32_t(at));
        RookLoader loader;
        ASSERT_TRUE(loader.loadBuffer(bytes.data(), bytes.size()));
        EXPECT_EQ(c.type, child(loader, loader.getRootNode(), "flag")->getType(&loader)) << c.text;
    }
}

TEST(CompactJsonDocument, ObjectsAreNamedByTheirTextOrTheirDescriptor)
{
    Bytes bytes = rooktest::encodeCompactJson(R"({"items": [{"a": 1}, {"a": 2}]})");
    rooktest::CompactJsonLayout layout;
    rooktest::encodeCompactJson(R"({"items": [{"a": 1}, {"a": 2}]})", false, &layout);
    RookLoader probe;
    ASSERT_TRUE(probe.loadBuffer(bytes.data(), bytes.size()));
    // Record 2 is the first array element, named by its descriptor ("element"); give the
    // second element its own text ("items" is in the pool) and it is named by that.
    const std::string pool(bytes.begin() + long(RookLoader::kHeaderSize + layout.stringPool), bytes.end());
    const uint32_t itemsText = uint32_t(pool.find("items"));
    rooktest::setLE32(bytes, RookLoader::kHeaderSize + layout.nodeArea + 3 * 16 + 8, itemsText);
    RookLoader loader;
    ASSERT_TRUE(loader.loadBuffer(bytes.data(), bytes.size()));
    stExpRookNode* elements = child(loader, loader.getRootNode(), "items")->getChildRecords(&loader);
    EXPECT_STREQ("element", elements[0].getName(&loader));
    EXPECT_STREQ("items", elements[1].getName(&loader));
}

namespace {

// Offsets inside a buffer written from kSmall.
const char* kSmall = R"({"a": {"b": [1, 2]}, "c": "text"})";

struct Breakage {
    const char* what;
    std::function<void(Bytes&, const rooktest::CompactJsonLayout&)> apply;
    bool compress;
};

uint32_t nodeField(const rooktest::CompactJsonLayout& l, int record, int field)
{
    return uint32_t(RookLoader::kHeaderSize + l.nodeArea + 16 * record + field);
}

} // namespace

TEST(CompactJsonDocument, UnsoundBuffersAreRefusedWithALogLine)
{
    using L = rooktest::CompactJsonLayout;
    const Breakage cases[] = {
        {"shorter than the header", [](Bytes& b, const L&) { b.resize(80); }, false},
        {"body cut short", [](Bytes& b, const L&) { b.resize(b.size() - 5); }, false},
        {"compressed body cut short", [](Bytes& b, const L&) { b.resize(b.size() - 3); }, true},
        {"body size beyond the buffer", [](Bytes& b, const L& l) { rooktest::setLE32(b, 64, l.bodySize + 100); }, false},
        {"inflated size larger than the stream gives",
         [](Bytes& b, const L& l) { rooktest::setLE32(b, 64, l.bodySize + 16); }, true},
        {"inflated size absurdly large", [](Bytes& b, const L&) { rooktest::setLE32(b, 64, 0xFFFFFFF0u); }, true},
        {"corrupted zlib stream", [](Bytes& b, const L&) { b[RookLoader::kHeaderSize + 4] ^= 0xFF; b[RookLoader::kHeaderSize + 5] ^= 0x5A; }, true},
        {"node area outside the body", [](Bytes& b, const L& l) { rooktest::setLE32(b, 80, l.bodySize + 4); }, false},
        {"string pool outside the body", [](Bytes& b, const L& l) { rooktest::setLE32(b, 84, l.bodySize + 1); }, false},
        {"misaligned node area", [](Bytes& b, const L& l) { rooktest::setLE32(b, 80, l.nodeArea + 2); }, false},
        {"value offset past the pool", [](Bytes& b, const L& l) { rooktest::setLE32(b, nodeField(l, 1, 8), l.bodySize); }, false},
        {"child count beyond the node area", [](Bytes& b, const L& l) { b[nodeField(l, 0, 4)] = 200; }, false},
        {"children offset beyond the body", [](Bytes& b, const L& l) { rooktest::setLE32(b, nodeField(l, 0, 12), 0x7FFFFFF0u); }, false},
        {"object index naming no descriptor", [](Bytes& b, const L& l) { rooktest::setLE32(b, nodeField(l, 1, 0), 0x7000); }, false},
        {"attribute index past the attribute area", [](Bytes& b, const L& l) { rooktest::setLE32(b, nodeField(l, 1, 0), 0x7F000000u); }, false},
        {"a child that is its own parent", [](Bytes& b, const L& l) { rooktest::setLE32(b, nodeField(l, 1, 12), 0); }, false},
        {"two parents sharing children",
         [](Bytes& b, const L& l) {
             // "c" (record 2) claims the child of "a" (record 3) as its own.
             rooktest::setLE32(b, nodeField(l, 2, 12), 16 * 3);
             b[nodeField(l, 2, 4)] = 1;
         },
         false},
        {"unknown type code of an attribute", [](Bytes& b, const L& l) { b[RookLoader::kHeaderSize + l.attributeArea] = 'Z'; }, false},
    };
    for (const Breakage& c : cases) {
        rooktest::CompactJsonLayout layout;
        Bytes bytes = rooktest::encodeCompactJson(kSmall, c.compress, &layout);
        {
            RookLoader sound;
            ASSERT_TRUE(sound.loadBuffer(bytes.data(), bytes.size())) << c.what;
        }
        c.apply(bytes, layout);
        rooktest::LogCapture log;
        RookLoader loader;
        EXPECT_FALSE(loader.loadBuffer(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(nullptr, loader.getRootNode()) << c.what;
        EXPECT_TRUE(log.contains("compact binary document refused")) << c.what;
    }
}

TEST(CompactJsonDocument, DeepNestingIsRefused)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "[";
    for (int i = 0; i < 300; ++i)
        deep += "]";
    Bytes bytes = rooktest::encodeCompactJson(deep.c_str());
    rooktest::LogCapture log;
    RookLoader loader;
    EXPECT_FALSE(loader.loadBuffer(bytes.data(), bytes.size()));
    EXPECT_TRUE(log.contains("nested too deeply"));

    std::string shallow = "[[[[[[[[[[]]]]]]]]]]";
    Bytes fine = rooktest::encodeCompactJson(shallow.c_str());
    RookLoader ok;
    EXPECT_TRUE(ok.loadBuffer(fine.data(), fine.size()));
}

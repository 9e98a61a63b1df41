// Builder files read by the reader: the primitive encodings (with the format's own byte
// examples), the smallest document, file names, versions, sequences and their channels, and
// damaged data of every kind refused with a log line instead of read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBKeyframe.h"
#include "rook/editor-support/builder/RKBSequence.h"
#include "rook/editor-support/builder/RKBSequenceProperty.h"
#include "rook/foundation/Value.h"
#include "rook/scene/Node.h"
#include "tests/editor-support/BuilderFiles.h"

using namespace rooktest;
using rookbuilder::RKBAnimationManager;
using rookbuilder::RKBReader;
using rookbuilder::RKBSequence;

namespace {

// One example of the packed integer encoding. The flag picks the writer call, because the same
// bytes mean different values in the two forms: 0x02 is 1 unsigned but -1 signed, and 0x04 is 3
// unsigned but -2 signed.
struct PackedCase {
    bool isSigned;
    int value;
    Bytes bytes;
};

// The examples of the format's description.
const PackedCase kPackedCases[] = {
    {false, 0, {0x01}},         {false, 1, {0x02}},
    {false, 2, {0x06}},         {false, 3, {0x04}},
    {false, 4, {0x14}},         {false, 5, {0x0C}},
    {false, 100, {0xC0, 0x14}}, {false, 255, {0x00, 0x01, 0x00}},
    {true, 0, {0x01}},          {true, -1, {0x02}},
    {true, 1, {0x06}},          {true, -2, {0x04}},
    {true, 100, {0x80, 0x49}},  {true, -100, {0x80, 0x09}},
};

Bytes encoded(const PackedCase& c)
{
    RkbiBits bits;
    if (c.isSigned)
        bits.signedInt(c.value);
    else
        bits.unsignedInt(static_cast<uint32_t>(c.value));
    return bits.bytes;
}

// A document with one sequence and a node with a tag: the unsigned case as the sequence id, the
// signed one as the tag.
RkbiDocument numbersDocument(uint32_t sequenceId, int tag)
{
    RkbiDocument document;
    // The sequence holds its id as an int, so an id of 0xFFFFFFFF is passed on as -1, which is
    // also what the test of the extreme values expects to read back.
    document.sequences.push_back({1.0f, "only", static_cast<int>(sequenceId)});
    document.root.property(rkbi::kInteger, "tag", rkbi::integer(tag));
    return document;
}

// A document of every part: sequences with both channels, a node with animated properties of
// each keyframe shape and properties of every kind that needs no file, and children.
RkbiDocument richDocument()
{
    RkbiDocument document;
    // Intro names 1, the id of outro, as its chained sequence. Outro leaves the chain out, and the
    // channel test expects -1 for it. Outro also has no callbacks or sounds, so one document
    // covers sequences with and without channels.
    RkbiSequence intro{2.0f, "intro", 0, 1};
    intro.callbacks = {{0.25f, "onStart", 1}, {1.5f, "onEnd", 2}};
    // After the time come the four values of the sound keyframe. They are read back as one vector
    // in this order, so the name is at index 0 and 0.8 at index 3.
    intro.sounds = {{0.5f, "click.wav", 1.0f, 0.0f, 0.8f}};
    document.sequences = {intro, RkbiSequence{1.25f, "outro", 1}};
    document.autoPlay = -1;
    RkbiNode& root = document.root;
    root.property(rkbi::kPosition, "position", rkbi::position(10, 20, 1))
        .property(rkbi::kSize, "contentSize", rkbi::size(100, 50))
        .property(rkbi::kScale, "scale", rkbi::scale(1.5f, 2))
        .property(rkbi::kDegrees, "rotation", rkbi::number(30))
        .property(rkbi::kInteger, "tag", rkbi::integer(-7))
        .property(rkbi::kFloat, "speed", rkbi::number(2.75f))
        .property(rkbi::kBoolean, "visible", rkbi::boolean(true))
        .property(rkbi::kString, "note", rkbi::text("hello"))
        .property(rkbi::kFloatPair, "skew", rkbi::point(3, 4))
        .extra(rkbi::kFloat, "declared", rkbi::number(1));
    // Position and visible have both a stored value above and keyframes here, so the manager must
    // keep a base value for each. Scale and rotation are stored without keyframes and serve as the
    // opposite case, where no base value may exist. Adding keyframes for either of them breaks the
    // keyframe test.
    root.animate(
        0, {"position", rkbi::kPosition, {{0, 1, 0, rkbi::point(0, 0)}, {1, 3, 2, rkbi::point(50, 60)}}});
    root.animate(0, {"opacity", rkbi::kByte, {{0, 1, 0, rkbi::byte(255)}, {2, 1, 0, rkbi::byte(0)}}});
    // The first argument is the sequence id: position and opacity move in intro (0), color and
    // visible in outro (1). The base value of visible is expected although only the second
    // sequence animates it.
    root.animate(1, {"color", rkbi::kColor3, {{0.5f, 5, 0.3f, rkbi::color(1, 2, 3)}}});
    root.animate(1, {"visible", rkbi::kBoolean, {{0, 1, 0, rkbi::boolean(false)}}});
    RkbiNode child("RKLayer");
    child.property(rkbi::kBoolean, "isTouchEnabled", rkbi::boolean(true));
    child.child(RkbiNode("RKNode"));
    // The finished tree has three levels: the root, below it the layer and a plain node, and one
    // more node below the layer. The cuts of the damage test therefore also fall inside nested
    // children.
    root.child(child).child(RkbiNode("RKNode"));
    return document;
}

} // namespace

// Checks the test-side writer against bytes listed by hand. The reader tests feed on this writer,
// so a mistake made the same way in writer and reader would pass them unnoticed without this
// check.
TEST(BuilderFormat, OurWriterWritesTheFormatsExamples)
{
    for (const PackedCase& c : kPackedCases)
        EXPECT_EQ(c.bytes, encoded(c)) << (c.isSigned ? "signed " : "unsigned ") << c.value;
    // Every packed integer starts on a fresh byte.
    RkbiBits twoZeros;
    twoZeros.unsignedInt(0);
    twoZeros.unsignedInt(0);
    EXPECT_EQ((Bytes{0x01, 0x01}), twoZeros.bytes);
}

TEST_F(BuilderTest, PackedIntegersOfTheExamplesAreRead)
{
    for (const PackedCase& c : kPackedCases) {
        SCOPED_TRACE((c.isSigned ? "signed " : "unsigned ") + std::to_string(c.value));
        RKBReader* reader = newReader();
        // Each case exercises one of the two numbers and pins the other: a signed case uses the
        // fixed sequence id 3, an unsigned one the fixed tag 9. The fixed number is checked too,
        // so a packed integer that consumes too many or too few bytes also shows up there.
        rook::Node* root =
            load(numbersDocument(c.isSigned ? 3 : static_cast<uint32_t>(c.value), c.isSigned ? c.value : 9),
                 reader);
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(1, reader->getAnimationManager()->getSequences().size());
        EXPECT_EQ(c.isSigned ? 3 : c.value,
                  reader->getAnimationManager()->getSequences().at(0)->getSequenceId());
        EXPECT_EQ(c.isSigned ? c.value : 9, root->getTag());
    }
    // The largest unsigned and the extreme signed values of 32 bits.
    RKBReader* reader = newReader();
    // The id's 32 one bits come back as -1 because the getter returns a signed int. The smallest
    // int is spelled -2147483647 - 1 since the literal 2147483648 does not fit an int.
    rook::Node* root = load(numbersDocument(0xFFFFFFFFu, -2147483647 - 1), reader);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(-1, reader->getAnimationManager()->getSequences().at(0)->getSequenceId());
    EXPECT_EQ(-2147483647 - 1, root->getTag());
    EXPECT_EQ(2147483647, load(numbersDocument(0, 2147483647))->getTag());
}

// A float starts with a type byte. Types 0 to 3 stand for 0, 1, -1 and 0.5 and carry nothing more,
// type 4 is followed by a packed signed integer, and the other types tried here (5, 6 and 255) are
// followed by the raw float.
TEST_F(BuilderTest, FloatsOfEveryTypeByte)
{
    struct FloatCase {
        Bytes bytes;
        float value;
    };
    auto raw = [](uint8_t type, float value) {
        RkbiBits bits;
        bits.rawFloat(value, type);
        return bits.bytes;
    };
    // Type 4 is put together by hand: the type byte, then -7 as a packed signed integer. It must
    // come back as -7.0.
    Bytes integer = {4};
    RkbiBits seven;
    seven.signedInt(-7);
    integer.insert(integer.end(), seven.bytes.begin(), seven.bytes.end());
    const FloatCase cases[] = {
        {{0}, 0.0f},
        {{1}, 1.0f},
        {{2}, -1.0f},
        {{3}, 0.5f},
        {integer, -7.0f},
        {raw(5, 2.25f), 2.25f},
        {raw(255, -123.5f), -123.5f},
        {raw(6, 1e-3f), 1e-3f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.value);
        // The rotation's float, spliced in by hand, then a tag after it.
        RkbiDocument document;
        // 77.25 is a placeholder that is found again in the encoded bytes, so it must not occur
        // earlier in the document. The tag behind it shows whether the reader consumed exactly the
        // bytes of the float under test.
        document.root.property(rkbi::kDegrees, "rotation", rkbi::number(77.25f))
            .property(rkbi::kInteger, "tag", rkbi::integer(5));
        Bytes bytes = document.encode();
        RkbiBits marker;
        // These bytes have to match what the document writer produces for 77.25. If the two ever
        // differ, the search finds nothing and the assertion below stops the test before the
        // erase.
        marker.rawFloat(77.25f);
        auto at = std::search(bytes.begin(), bytes.end(), marker.bytes.begin(), marker.bytes.end());
        ASSERT_NE(bytes.end(), at);
        // Erasing invalidates the old iterator, so the returned one is kept as the place to
        // insert. The replacement may be shorter or longer than the placeholder; a type 0 float,
        // for example, is a single byte.
        at = bytes.erase(at, at + static_cast<ptrdiff_t>(marker.bytes.size()));
        bytes.insert(at, c.bytes.begin(), c.bytes.end());
        rook::Node* root = load(bytes);
        ASSERT_NE(nullptr, root);
        EXPECT_FLOAT_EQ(c.value, root->getRotation());
        EXPECT_EQ(5, root->getTag()) << "the next field is read in step";
    }
}

TEST_F(BuilderTest, StringsEndAtAZeroByteAndTheReadMovesPastThem)
{
    RkbiDocument document;
    document.root = RkbiNode("RKRecorder");
    // The explicit length 5 keeps the zero byte and the "cd" behind it in the string; built from
    // the literal alone it would end at "ab". The reader must return "ab" yet step over all five
    // bytes, or the tag 12 would be read from the wrong place.
    document.root.property(rkbi::kString, "note", rkbi::text(std::string("ab\0cd", 5)))
        .property(rkbi::kInteger, "tag", rkbi::integer(12));
    auto* reader = new RKBReader(recordingLibrary());
    reader->autorelease();
    // The cast gives null both for a refused load and for a root of another class, so the one
    // assertion below covers both.
    auto* root = dynamic_cast<RecordingNode*>(load(document, reader));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(rook::Value("ab"), root->customProperties["note"]);
    EXPECT_EQ(12, root->getTag()) << "the next property is read in step";
}

TEST_F(BuilderTest, TheSmallestDocumentOfTheFormat)
{
    // After the six header bytes, 0x02 announces one string, 0x00 0x06 is its length and the six
    // letters of RKNode follow. Then come 0x01 for no sequences, 0x02 for the auto-play id -1 and
    // 0x01 for class name index 0. The last byte is the child count 0, which the damage test
    // replaces.
    const Bytes bytes = {0x69, 0x62, 0x6B, 0x72, 0x0C, 0x00, 0x02, 0x00, 0x06, 0x52, 0x4B, 0x4E,
                         0x6F, 0x64, 0x65, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    // Our writer writes the same bytes for the same document.
    EXPECT_EQ(bytes, RkbiDocument().encode());
    RKBReader* reader = newReader();
    rook::Node* root = load(bytes, reader);
    ASSERT_NE(nullptr, root);
    // Compares the exact dynamic type, so a subclass of Node would fail here although it would
    // pass a dynamic_cast.
    EXPECT_EQ(typeid(rook::Node), typeid(*root));
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(reader->getAnimationManager(), root->getUserObject());
    EXPECT_TRUE(reader->getAnimationManager()->getSequences().empty());
    EXPECT_EQ(-1, reader->getAnimationManager()->getAutoPlaySequenceId());
    EXPECT_EQ(root, reader->getAnimationManager()->getRootNode());
    EXPECT_FALSE(reader->isScriptControlled());
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(BuilderTest, FileNamesGetTheExtensionUnlessTheyEndWithIt)
{
    auto tagged = [](int tag) {
        RkbiDocument document;
        document.root.property(rkbi::kInteger, "tag", rkbi::integer(tag));
        return document;
    };
    write("menu.rkbi", tagged(1));
    write("menu.RKBI.rkbi", tagged(2));
    // This file is the trap: asking for menu.RKBI must give tag 2 from menu.RKBI.rkbi, since only
    // the lower-case ending counts as the extension. Tag 3 would mean the case was ignored. The
    // three files need a file system that tells menu.rkbi from menu.RKBI.
    write("menu.RKBI", tagged(3));
    const struct {
        const char* name;
        int tag;
    } cases[] = {{"menu", 1}, {"menu.rkbi", 1}, {"menu.RKBI", 2}};
    for (const auto& c : cases) {
        rook::Node* root = newReader()->load(c.name);
        ASSERT_NE(nullptr, root) << c.name;
        EXPECT_EQ(c.tag, root->getTag()) << c.name;
    }
    EXPECT_EQ(nullptr, newReader()->load(""));
    EXPECT_EQ(nullptr, newReader()->load(nullptr));
    EXPECT_EQ(nullptr, newReader()->load("missing"));
    EXPECT_FALSE(log->contains("RKBReader")) << "a missing file is no damaged one";
}

TEST_F(BuilderTest, OtherVersionsAndMagicsAreRefused)
{
    RkbiDocument old;
    old.version = 4;
    EXPECT_EQ(nullptr, load(old));
    EXPECT_TRUE(log->contains("WARNING! Incompatible rkbi file version (file: 4 reader: 5)"));

    // The version warning above must be gone first, because the check at the end expects a log
    // without a single line.
    restartLog();
    Bytes wrong = RkbiDocument().encode();
    wrong[0] = 'x';
    EXPECT_EQ(nullptr, load(wrong));
    EXPECT_EQ(nullptr, load(Bytes()));
    EXPECT_TRUE(log->lines().empty()) << "a wrong magic and no data are refused without a word";
}

TEST_F(BuilderTest, SequencesAndTheirChannels)
{
    RkbiDocument document = richDocument();
    // Repeats the name and number of the first callback at a later time. The channel then has
    // three keyframes, and the script-controlled load below must list 1:onStart twice, so the list
    // is not reduced to distinct keys.
    document.sequences[0].callbacks.push_back({1.75f, "onStart", 1});
    RKBReader* reader = newReader();
    rook::Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    ASSERT_EQ(2, manager->getSequences().size());
    RKBSequence* intro = manager->getSequences().at(0);
    EXPECT_EQ(2.0f, intro->getDuration());
    EXPECT_STREQ("intro", intro->getName());
    EXPECT_EQ(0, intro->getSequenceId());
    EXPECT_EQ(1, intro->getChainedSequenceId());
    ASSERT_NE(nullptr, intro->getCallbackChannel());
    const auto& callbacks = intro->getCallbackChannel()->getKeyframes();
    ASSERT_EQ(3, callbacks.size());
    EXPECT_EQ(1.5f, callbacks.at(1)->getTime());
    EXPECT_EQ((rook::ValueVector{rook::Value("onEnd"), rook::Value(2)}),
              callbacks.at(1)->getValue().asValueVector());
    ASSERT_NE(nullptr, intro->getSoundChannel());
    const rook::ValueVector& sound =
        intro->getSoundChannel()->getKeyframes().at(0)->getValue().asValueVector();
    ASSERT_EQ(4u, sound.size());
    EXPECT_EQ("click.wav", sound[0].asString());
    EXPECT_FLOAT_EQ(0.8f, sound[3].asFloat());
    // A sequence without callback or sound keyframes has no channel at all.
    RKBSequence* outro = manager->getSequences().at(1);
    EXPECT_EQ(nullptr, outro->getCallbackChannel());
    EXPECT_EQ(nullptr, outro->getSoundChannel());
    EXPECT_EQ(-1, outro->getChainedSequenceId());
    EXPECT_EQ(0, manager->getSequenceId("intro"));
    EXPECT_EQ(-1, manager->getSequenceId("none"));
    EXPECT_EQ(1.25f, manager->getSequenceDuration("outro"));
    EXPECT_EQ(0.0f, manager->getSequenceDuration("none"));
    // Only script-controlled documents list their callback keys.
    EXPECT_TRUE(manager->getKeyframeCallbacks().empty());

    document.scriptControlled = true;
    RKBReader* scripted = newReader();
    ASSERT_NE(nullptr, load(document, scripted));
    // Each key joins the number and the name as number:name, the reverse of the keyframe value,
    // which holds the name first. The keys follow the order of the keyframes: 0.25, 1.5, 1.75.
    EXPECT_EQ((rook::ValueVector{rook::Value("1:onStart"), rook::Value("2:onEnd"), rook::Value("1:onStart")}),
              scripted->getAnimationManager()->getKeyframeCallbacks());
    EXPECT_TRUE(scripted->isScriptControlled());
    EXPECT_TRUE(scripted->getAnimationManager()->isScriptControlled());
}

TEST_F(BuilderTest, KeyframesOfEveryShapeAndTheirEasing)
{
    RKBReader* reader = newReader();
    rook::Node* root = load(richDocument(), reader);
    ASSERT_NE(nullptr, root);
    // The manager keeps the stored position (10, 20, 1), while the node itself gets the converted
    // one: measured from the top of a container 640 high, y becomes 640 - 20 = 620 and x stays 10.
    RKBAnimationManager* manager = reader->getAnimationManager();
    // The start values as stored: the position with its reference, before conversion.
    EXPECT_EQ((rook::ValueVector{rook::Value(10.0f), rook::Value(20.0f), rook::Value(1)}),
              manager->getBaseValue(root, "position").asValueVector());
    EXPECT_EQ(rook::Value(true), manager->getBaseValue(root, "visible"));
    EXPECT_TRUE(manager->getBaseValue(root, "rotation").isNull()) << "rotation is not animated";
    // The position was converted from the top-left corner of the 960 x 640 container.
    EXPECT_EQ(rook::Vec2(10, 620), root->getPosition());
    // Not animated, not recorded.
    EXPECT_TRUE(manager->getBaseValue(root, "scale").isNull());
    EXPECT_EQ(nullptr, reader->getAnimatedProperties()) << "only while a record is read";
}

TEST_F(BuilderTest, DamagedDataIsRefusedWithALogLine)
{
    const Bytes whole = richDocument().encode();
    // The whole file has to load first; otherwise the refusals in the loop would prove nothing
    // about the cuts.
    ASSERT_NE(nullptr, load(whole));
    // Every cut of the file: nothing is read beyond the data, and what stops short says so.
    for (size_t length = 5; length < whole.size(); ++length) {
        restartLog();
        // The shortest cut of 5 bytes still holds the four magic bytes and the version, so it gets
        // past the magic check, whose refusal logs nothing. The longest lacks just the final byte.
        // Each cut is a vector of its own, so the rest of the file does not follow it in the
        // buffer.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_EQ(nullptr, load(cut)) << length;
        EXPECT_TRUE(log->contains("RKBReader: refusing damaged builder data")) << length;
    }

    struct DamageCase {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    auto withTail = [](const Bytes& head, const Bytes& tail) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // "ibkr", version 5, flag 0.
    const Bytes header = {0x69, 0x62, 0x6B, 0x72, 0x0C, 0x00};
    // Each tail breaks one rule, and the bytes before that point are well formed. The string
    // length 0x00 0x40 asks for 64 bytes where one is left. The class index 0x06 is 2, while a
    // cache of one string has only index 0. In the last case five zero bytes stand where the
    // sequence count belongs.
    const DamageCase cases[] = {
        {"a string-cache count beyond the data", withTail(header, {0x00, 0x01, 0x00}),
         "255 strings cannot fit"},
        {"a string longer than the data", withTail(header, {0x02, 0x00, 0x40, 0x41}),
         "a string longer than the data left"},
        {"a class name outside the cache", withTail(header, {0x02, 0x00, 0x01, 0x41, 0x01, 0x02, 0x06}),
         "string index 2 outside the 1 strings"},
        {"a sequence count beyond the data", withTail(header, {0x01, 0xC0, 0x14}),
         "100 sequences cannot fit"},
        {"a number of more than 32 bits", withTail(header, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
         "a number longer than 32 bits"},
    };
    for (const DamageCase& c : cases) {
        restartLog();
        EXPECT_EQ(nullptr, load(c.bytes)) << c.what;
        EXPECT_TRUE(log->contains(c.message)) << c.what;
    }

    // A child count far beyond what the bytes can hold.
    RkbiDocument many;
    Bytes bytes = many.encode();
    ASSERT_EQ(0x01, bytes.back());
    // The final byte is the root's child count, a packed 0 as just asserted. It is swapped for
    // 1000000 with no child data behind it, so the count itself must be refused.
    bytes.pop_back();
    RkbiBits count;
    count.unsignedInt(1000000);
    bytes.insert(bytes.end(), count.bytes.begin(), count.bytes.end());
    restartLog();
    RKBReader* reader = newReader();
    EXPECT_EQ(nullptr, load(bytes, reader));
    EXPECT_TRUE(log->contains("1000000 children cannot fit"));
    EXPECT_EQ(nullptr, reader->getAnimationManager()->getRootNode())
        << "a refused read leaves no root behind";
}

TEST_F(BuilderTest, UnknownClassesAndPropertyTypesStopTheRead)
{
    RkbiDocument document;
    // The known node after the unknown one shows that the reader does not skip a class without a
    // loader and carry on: the whole load returns null.
    document.root.child(RkbiNode("RKMystery")).child(RkbiNode("RKNode"));
    EXPECT_EQ(nullptr, load(document));
    EXPECT_TRUE(log->contains("no corresponding node loader for RKMystery"));

    restartLog();
    RkbiDocument odd;
    odd.root.property(28, "future", rkbi::number(1));
    EXPECT_EQ(nullptr, load(odd));
    EXPECT_TRUE(log->contains("Unexpected property type: '28'!"));

    // A reader without a library finds no loader for its root.
    restartLog();
    auto* bare = new RKBReader();
    bare->autorelease();
    EXPECT_EQ(nullptr, load(RkbiDocument(), bare));
    EXPECT_TRUE(log->contains("no corresponding node loader for RKNode"));
}

TEST_F(BuilderTest, TreesDeeperThanTheLimitAreRefused)
{
    auto chain = [](int depth) {
        RkbiDocument document;
        RkbiNode node("RKNode");
        // Builds the chain from the innermost node outwards, wrapping it depth - 1 times, so a
        // depth of 1 is a lone node. The moved-from node is assigned again before its next use.
        for (int i = 1; i < depth; ++i) {
            RkbiNode outer("RKNode");
            outer.child(std::move(node));
            node = std::move(outer);
        }
        document.root = node;
        return document;
    };
    rook::Node* deep = load(chain(RKBReader::kMaxDepth));
    ASSERT_NE(nullptr, deep);
    int levels = 1;
    // Each node has at most one child, so following the first child visits the whole chain. The
    // count starts at 1 for the root.
    for (rook::Node* node = deep; !node->getChildren().empty(); node = node->getChildren().front())
        ++levels;
    EXPECT_EQ(RKBReader::kMaxDepth, levels);
    // One level more than the tree just accepted, which pins the limit from both sides.
    EXPECT_EQ(nullptr, load(chain(RKBReader::kMaxDepth + 1)));
    EXPECT_TRUE(log->contains("deeper than 256 levels"));
}

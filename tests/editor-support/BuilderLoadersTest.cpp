// Builder files loaded into node trees: the node loader library, every loader's properties,
// positions, sizes and scales in engine units, custom properties, outlets and callbacks (bound to
// code or recorded for scripts), the loaded-node listener, nested documents, and a loaded tree
// drawn on the GL view.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBFile.h"
#include "rook/editor-support/builder/loaders/SpriteLoader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Layer.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerGradient.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/extension/ControlButton.h"
#include "rook/widgets/extension/ScrollView.h"
#include "tests/editor-support/BuilderFiles.h"
#include "tests/support/SheetFiles.h"

using namespace rooktest;
using rook::Node;
using rook::Size;
using rook::Vec2;
using rookbuilder::NodeLoaderLibrary;
using rookbuilder::RKBAnimationManager;
using rookbuilder::RKBFile;
using rookbuilder::RKBReader;

namespace {

// Target kinds of outlets and callbacks: 2 binds to the owner passed to load, 1 to the root node
// of the document. The tests also store 3 and 0, which bind to nothing.
constexpr int kOwner = 2;
constexpr int kRoot = 1;

// Gives each test the same files: red.png, a whole image of 8 x 8, and sheet.png with sheet.plist,
// which cuts 16 x 8 pixels into the frames blue (left half) and green (right half). The whole
// sheet is painted blue, so tests tell the two frames apart by the frame shown and not by colour.
class BuilderLoaders : public BuilderTest {
protected:
    void SetUp() override
    {
        // The base comes first: it puts the directory on the search path, where the loads look for
        // these files by bare name.
        BuilderTest::SetUp();
        writeImage("red.png", 8, 8, RGBA{255, 0, 0, 255});
        writeImage("sheet.png", 16, 8, RGBA{0, 0, 255, 255});
        SheetFrame blue;
        blue.name = "blue";
        blue.rect = rook::Rect(0, 0, 8, 8);
        blue.sourceSize = Size(8, 8);
        // Copied so that the source size of 8 x 8 carries over; only the name and the rectangle
        // differ.
        SheetFrame green = blue;
        green.name = "green";
        green.rect = rook::Rect(8, 0, 8, 8);
        writePlist(dir, "sheet.plist", sheetDictionary(2, {blue, green}));
    }

    // A document of one root node (the container, 200 x 100 unless given) and the node given as
    // its child.
    static RkbiDocument inContainer(RkbiNode node, Size container = Size(200, 100))
    {
        RkbiDocument document;
        // The root's size is the container that corner-relative and percent values of the child
        // are measured against.
        document.root.property(rkbi::kSize, "contentSize", rkbi::size(container.width, container.height));
        document.root.child(std::move(node));
        return document;
    }
    Node* loadChild(RkbiNode node, Size container = Size(200, 100))
    {
        // Gives null both when the load fails and when the root has no child, so callers check the
        // pointer before using it. The child is borrowed: nothing here retains it or its root.
        Node* root = load(inContainer(std::move(node), container));
        return root && !root->getChildren().empty() ? root->getChildren().front() : nullptr;
    }
    static RKBReader* recordingReader()
    {
        // Works on the recording library, for tests that need RKRecorder, while newReader works on
        // the shared one.
        auto* reader = new RKBReader(recordingLibrary());
        reader->autorelease();
        return reader;
    }
    template <class T> T* loadChildAs(RkbiNode node)
    {
        Node* child = loadChild(std::move(node));
        // An EXPECT, so that the null reaches the caller, whose own ASSERT can end the test; a
        // fatal assertion returns void and does not compile in a function that returns a pointer.
        // The message names the real class when the cast fails.
        EXPECT_NE(nullptr, dynamic_cast<T*>(child)) << (child ? typeid(*child).name() : "no node");
        return dynamic_cast<T*>(child);
    }
};

} // namespace

TEST_F(BuilderLoaders, TheSharedLibraryKnowsFourteenClasses)
{
    // A lambda without captures converts to this plain function pointer, which lets each row carry
    // its own check.
    struct ClassCase {
        const char* name;
        bool (*is)(Node*);
    };
    // typeid compares the exact class, so a loader that made a subclass would fail here, where a
    // dynamic_cast would let it through. The RKScale9Sprite and RKMenu rows also check state: an
    // anchor in the lower left corner and an empty content size.
    const ClassCase cases[] = {
        {"RKNode", [](Node* n) { return typeid(*n) == typeid(Node); }},
        {"RKLayer", [](Node* n) { return typeid(*n) == typeid(rook::Layer); }},
        {"RKLayerColor", [](Node* n) { return typeid(*n) == typeid(rook::LayerColor); }},
        {"RKLayerGradient", [](Node* n) { return typeid(*n) == typeid(rook::LayerGradient); }},
        {"RKSprite", [](Node* n) { return typeid(*n) == typeid(rook::Sprite); }},
        {"RKLabelBMFont", [](Node* n) { return typeid(*n) == typeid(rook::Label); }},
        {"RKLabelTTF", [](Node* n) { return typeid(*n) == typeid(rook::Label); }},
        {"RKScale9Sprite",
         [](Node* n) {
             return typeid(*n) == typeid(rook::ui::Scale9Sprite) && n->getAnchorPoint() == Vec2(0, 0);
         }},
        {"RKScrollView", [](Node* n) { return typeid(*n) == typeid(rook::extension::ScrollView); }},
        {"RKBFile", [](Node* n) { return typeid(*n) == typeid(RKBFile); }},
        {"RKMenu",
         [](Node* n) { return typeid(*n) == typeid(rook::Menu) && n->getContentSize() == Size(0, 0); }},
        {"RKMenuItemImage", [](Node* n) { return typeid(*n) == typeid(rook::MenuItemImage); }},
        {"RKControlButton", [](Node* n) { return typeid(*n) == typeid(rook::extension::ControlButton); }},
        {"RKParticleSystemQuad", [](Node* n) { return typeid(*n) == typeid(rook::ParticleSystemQuad); }},
    };
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(nullptr, library->getLoader(c.name));
        RkbiDocument document;
        // The class under test is the root itself, so each loader is also shown to work without a
        // parent node in the document.
        document.root = RkbiNode(c.name);
        Node* root = load(document);
        ASSERT_NE(nullptr, root);
        EXPECT_TRUE(c.is(root)) << typeid(*root).name();
    }
    // Near misses of registered names, and the empty name: a lookup needs the full name and gives
    // null instead of falling back to a plain node.
    for (const char* name : {"RKMenuItem", "RKControl", "Node", "RKLabel", ""})
        EXPECT_EQ(nullptr, library->getLoader(name)) << name;

    // A name keeps its first loader.
    NodeLoaderLibrary* own = recordingLibrary();
    rookbuilder::NodeLoader* first = own->getLoader("RKSprite");
    own->registerLoader("RKSprite", rookbuilder::SpriteLoader::create());
    EXPECT_EQ(first, own->getLoader("RKSprite"));
    // Purging empties the library, so it is tried on a private one; doing it to the shared
    // instance would leave later tests without loaders.
    own->purge(true);
    EXPECT_EQ(nullptr, own->getLoader("RKNode"));
}

TEST_F(BuilderLoaders, PositionsSizesAndScalesInEngineUnits)
{
    struct PositionCase {
        Size container;
        Vec2 stored;
        int reference;
        Vec2 expected;
    };
    // Set to 2 for the whole test, so that a kind which applied it by mistake would show. Position
    // kind 5, size kind 5, and kind 1 of scales and scaled floats are the ones expected to double.
    // TearDown sets it back to 1.
    RKBReader::setResolutionScale(2);
    // With (10, 20) in 100 x 50, kind 0 counts from the bottom left, 1 from the top left (50 - 20
    // = 30), 2 from the top right (100 - 10 = 90) and 3 from the bottom right. Kind 4 is a
    // percentage cut to whole units: 33.3% of 200 is 66.6, giving 66, and 50% of 99 gives 49. Kind
    // 5 multiplies by the resolution scale, and the unknown kind 6 gives the origin.
    const PositionCase positions[] = {
        {{100, 50}, {10, 20}, 0, {10, 20}},    {{100, 50}, {10, 20}, 1, {10, 30}},
        {{100, 50}, {10, 20}, 2, {90, 30}},    {{100, 50}, {10, 20}, 3, {90, 20}},
        {{200, 99}, {33.3f, 50}, 4, {66, 49}}, {{100, 50}, {10, 20}, 5, {20, 40}},
        {{100, 50}, {10, 20}, 6, {0, 0}},
    };
    for (const PositionCase& c : positions) {
        SCOPED_TRACE("reference " + std::to_string(c.reference));
        Node* node =
            loadChild(RkbiNode("RKNode").property(rkbi::kPosition, "position",
                                                  rkbi::position(c.stored.x, c.stored.y, c.reference)),
                      c.container);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.expected, node->getPosition());
    }
    // A root is placed in the parent size the load is given.
    RkbiDocument top;
    top.root.property(rkbi::kPosition, "position", rkbi::position(10, 20, 2));
    // Kind 2 counts from the top right, here without a parent node: 300 - 10 = 290 and 200 - 20 =
    // 180.
    EXPECT_EQ(Vec2(290, 180), load(top, nullptr, nullptr, Size(300, 200))->getPosition());

    struct SizeCase {
        Size container;
        Size stored;
        int kind;
        Size expected;
    };
    // Kind 0 is taken as stored, 1 is a percentage of both sides (50% of 33 is 16.5, cut to 16), 2
    // is the container less the stored size (200 - 50 and 100 - 30), 3 is a percentage of the
    // width only, 4 of the height only, and 5 is multiplied by the resolution scale. The unknown
    // kind 9 is kept as stored, unlike an unknown position kind, which gives the origin.
    const SizeCase sizes[] = {
        {{33, 33}, {50, 50}, 0, {50, 50}},    {{33, 33}, {50, 50}, 1, {16, 16}},
        {{200, 100}, {50, 30}, 2, {150, 70}}, {{33, 33}, {50, 50}, 3, {16, 50}},
        {{33, 33}, {50, 50}, 4, {50, 16}},    {{33, 33}, {50, 50}, 5, {100, 100}},
        {{33, 33}, {50, 60}, 9, {50, 60}},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE("size kind " + std::to_string(c.kind));
        Node* node =
            loadChild(RkbiNode("RKNode").property(rkbi::kSize, "contentSize",
                                                  rkbi::size(c.stored.width, c.stored.height, c.kind)),
                      c.container);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.expected, node->getContentSize());
    }
    // Both tables hold an unknown kind, 6 for positions and 9 for sizes, and one message from
    // either load is enough here.
    EXPECT_TRUE(log->contains("Unknown RKB type."));

    // Scales and scaled floats: kind 1 is multiplied by the resolution scale.
    Node* scaled = loadChild(RkbiNode("RKNode").property(rkbi::kScale, "scale", rkbi::scale(1.5f, 1, 1)));
    ASSERT_NE(nullptr, scaled);
    // 1.5 and 1 are both doubled; with kind 0 below, the same 1.5 stays as stored.
    EXPECT_EQ(3.0f, scaled->getScaleX());
    EXPECT_EQ(2.0f, scaled->getScaleY());
    EXPECT_EQ(
        1.5f,
        loadChild(RkbiNode("RKNode").property(rkbi::kScale, "scale", rkbi::scale(1.5f, 1, 0)))->getScaleX());
    // A font size stored as a scaled float follows the same rule: 12 with kind 1 becomes 24.
    auto* label = loadChildAs<rook::Label>(
        RkbiNode("RKLabelTTF").property(rkbi::kScaledFloat, "fontSize", rkbi::scaledFloat(12, 1)));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(24.0f, label->getSystemFontSize());
}

// C++ leaves the conversion of a float to int undefined when the value is a NaN or lies outside
// the int range. Percentages are cut to whole numbers, so they have to be bounded on the way, and
// this test pins down the values that come out.
TEST_F(BuilderLoaders, PercentPositionsAndSizesBeyondTheIntRangeStayWithinIt)
{
    // Percents of a 100 x 100 container, truncated to whole numbers: past the int range they
    // saturate, and a value that is not a number gives 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The largest int is 2147483647, which a float cannot hold, so it rounds up to 2147483648. The
    // lower limit is a power of two and is held exactly.
    const float most = float(std::numeric_limits<int>::max());   // 2^31 as a float
    const float least = float(std::numeric_limits<int>::min());
    struct Case {
        Vec2 stored;
        Vec2 expected;
    };
    // In a 100 x 100 container a percentage equals its result, so 3e9 asks for 3e9 units and is
    // cut to the limit. Infinity goes to the limit of its own sign. -0.9 truncates towards zero,
    // not down to -1, and 199.5 gives 199, since a percentage over 100 is allowed.
    const Case cases[] = {
        {{3e9f, -3e9f}, {most, least}}, {{1e30f, -2e11f}, {most, least}}, {{inf, -inf}, {most, least}},
        {{nan, 10}, {0, 10}},           {{-0.9f, 199.5f}, {0, 199}},
    };
    const Size container(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.x) + ", " + std::to_string(c.stored.y));
        Node* placed = loadChild(
            RkbiNode("RKNode").property(rkbi::kPosition, "position", rkbi::position(c.stored.x, c.stored.y, 4)),
            container);
        ASSERT_NE(nullptr, placed);
        EXPECT_EQ(c.expected, placed->getPosition());
        // Sizes in percent of both sides (kind 1), of the width only (3), of the height only (4).
        for (int kind : {1, 3, 4}) {
            Node* sized = loadChild(RkbiNode("RKNode").property(rkbi::kSize, "contentSize",
                                                                rkbi::size(c.stored.x, c.stored.y, kind)),
                                    container);
            ASSERT_NE(nullptr, sized);
            const Size size = sized->getContentSize();
            // Kind 4 keeps the stored width and kind 3 the stored height, so that side is left
            // out: it could still be 3e9 or NaN and not the bounded value.
            if (kind != 4) {
                EXPECT_EQ(c.expected.x, size.width) << "kind " << kind;
            }
            if (kind != 3) {
                EXPECT_EQ(c.expected.y, size.height) << "kind " << kind;
            }
        }
    }
}

// The last argument of property is the platform a value is meant for. A value marked 1 is applied,
// while a rotation marked 2 and a visibility marked 7 are read past without being set.
TEST_F(BuilderLoaders, PropertiesForOtherPlatformsAreReadNotSet)
{
    Node* node = loadChild(RkbiNode("RKNode")
                               .property(rkbi::kPosition, "position", rkbi::position(10, 20), 2)
                               .property(rkbi::kScale, "scale", rkbi::scale(2, 3), 2)
                               .property(rkbi::kDegrees, "rotation", rkbi::number(45), 2)
                               .property(rkbi::kInteger, "tag", rkbi::integer(8), 1)
                               .property(rkbi::kBoolean, "visible", rkbi::boolean(false), 7));
    ASSERT_NE(nullptr, node);
    // Positions and scales are placed as they are read, whatever the platform.
    EXPECT_EQ(Vec2(10, 20), node->getPosition());
    EXPECT_EQ(2.0f, node->getScaleX());
    EXPECT_EQ(3.0f, node->getScaleY());
    // Skipped, so the rotation keeps its default of 0. The tag is added after it in the document,
    // so getting 8 there also shows that the skipped value was consumed in full.
    EXPECT_EQ(0.0f, node->getRotation());
    EXPECT_EQ(8, node->getTag());
    // The stored false was marked for platform 7 and must not hide the node.
    EXPECT_TRUE(node->isVisible());
}

// Gives a plain node its base properties and then three names it has no use for, each of a
// different type. An unexpected name must be reported and its value read past, without ending the
// load.
TEST_F(BuilderLoaders, TheBasePropertiesOfEveryNode)
{
    Node* node = loadChild(RkbiNode("RKNode")
                               .property(rkbi::kPoint, "anchorPoint", rkbi::point(0.25f, 1))
                               .property(rkbi::kSize, "contentSize", rkbi::size(30, 40))
                               .property(rkbi::kDegrees, "rotationX", rkbi::number(10))
                               .property(rkbi::kDegrees, "rotationY", rkbi::number(20))
                               .property(rkbi::kInteger, "tag", rkbi::integer(-3))
                               .property(rkbi::kFloatPair, "skew", rkbi::point(5, 6))
                               .property(rkbi::kBoolean, "visible", rkbi::boolean(false))
                               .property(rkbi::kBoolean, "ignoreAnchorPointForPosition", rkbi::boolean(true))
                               .property(rkbi::kPointAlt, "alt", rkbi::point(1, 2))
                               .property(rkbi::kColor3, "color", rkbi::color(1, 2, 3))
                               .property(rkbi::kDegrees, "heading", rkbi::number(9)));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Vec2(0.25f, 1), node->getAnchorPoint());
    EXPECT_EQ(Size(30, 40), node->getContentSize());
    EXPECT_EQ(10.0f, node->getRotationSkewX());
    EXPECT_EQ(20.0f, node->getRotationSkewY());
    // A negative value shows that integers keep their sign through the file.
    EXPECT_EQ(-3, node->getTag());
    EXPECT_EQ(5.0f, node->getSkewX());
    EXPECT_EQ(6.0f, node->getSkewY());
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
    // The quotes and the exclamation mark are part of the text searched for, so only a message
    // about exactly this name counts.
    for (const char* name : {"alt", "color", "heading"})
        EXPECT_TRUE(log->contains(std::string("Unexpected property: '") + name + "'!")) << name;
    // The colour was reported as unexpected, so it must not have been applied either.
    EXPECT_EQ(rook::Color3B::WHITE, node->getColor());
}

// Follows a custom property along its route: the created node is asked first if it can take
// properties, then the reader's assigner if the node answers false. RKRecorder and RKRefuser play
// the two answers.
TEST_F(BuilderLoaders, CustomPropertiesReachTheNodesAssigner)
{
    RecordingNode* fallback = RecordingNode::create();
    auto* reader = new RKBReader(recordingLibrary(), fallback);
    reader->autorelease();
    RkbiDocument document;
    document.root = RkbiNode("RKRecorder");
    // tag belongs to the base properties and does not reach the map. level is stored twice with
    // different types, first an integer and then a string, and the map keeps the second.
    document.root.property(rkbi::kInteger, "tag", rkbi::integer(4))
        .property(rkbi::kInteger, "level", rkbi::integer(-9))
        .property(rkbi::kFloat, "speed", rkbi::number(2.5f))
        .property(rkbi::kBoolean, "hidden", rkbi::boolean(true))
        .property(rkbi::kString, "label", rkbi::text("hi"))
        .property(rkbi::kString, "level", rkbi::text("later wins"));
    // A plain node's custom properties reach nobody.
    document.root.child(RkbiNode("RKNode").property(rkbi::kInteger, "plain", rkbi::integer(1)));
    auto* root = dynamic_cast<RecordingNode*>(load(document, reader));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(4, root->getTag());
    // The whole map is compared, so a stray entry such as tag would fail the check just as a
    // missing one would.
    EXPECT_EQ((std::map<std::string, rook::Value>{{"level", rook::Value("later wins")},
                                                  {"speed", rook::Value(2.5f)},
                                                  {"hidden", rook::Value(true)},
                                                  {"label", rook::Value("hi")}}),
              root->customProperties);
    EXPECT_TRUE(fallback->customProperties.empty()) << "the node took them all";

    // What the node refuses goes to the reader's assigner as well.
    RkbiDocument refused;
    refused.root = RkbiNode("RKRefuser");
    refused.root.property(rkbi::kFloat, "speed", rkbi::number(1));
    auto* second = dynamic_cast<RecordingNode*>(load(refused, reader));
    ASSERT_NE(nullptr, second);
    // The refuser records what it is offered before it answers false, so the same property shows
    // up both here and in fallback.
    EXPECT_EQ(1u, second->customProperties.size());
    EXPECT_EQ((std::map<std::string, rook::Value>{{"speed", rook::Value(1.0f)}}), fallback->customProperties);

    // Script-controlled documents hand custom properties to nobody.
    refused.scriptControlled = true;
    // The same document with only the flag changed. fallback still holds speed from the load
    // before, so the check is on the new node alone.
    auto* scripted = dynamic_cast<RecordingNode*>(load(refused, reader));
    ASSERT_NE(nullptr, scripted);
    EXPECT_TRUE(scripted->customProperties.empty());
}

// Each loader accepts names of its own on top of the base ones. The colour layer and the gradient
// also take the touch flag of a plain layer.
TEST_F(BuilderLoaders, LayersAndSprites)
{
    auto* layer =
        loadChildAs<rook::Layer>(RkbiNode("RKLayer")
                                     .property(rkbi::kBoolean, "isTouchEnabled", rkbi::boolean(true))
                                     .property(rkbi::kBoolean, "isAccelerometerEnabled", rkbi::boolean(true))
                                     .property(rkbi::kBoolean, "isMouseEnabled", rkbi::boolean(true))
                                     .property(rkbi::kBoolean, "isKeyboardEnabled", rkbi::boolean(true)));
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isAccelerometerEnabled());

    auto* colour =
        loadChildAs<rook::LayerColor>(RkbiNode("RKLayerColor")
                                          .property(rkbi::kColor3, "color", rkbi::color(10, 20, 30))
                                          .property(rkbi::kByte, "opacity", rkbi::byte(128))
                                          .property(rkbi::kBlendFunc, "blendFunc", rkbi::blend(770, 1))
                                          .property(rkbi::kBoolean, "isTouchEnabled", rkbi::boolean(true)));
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(rook::Color3B(10, 20, 30), colour->getColor());
    EXPECT_EQ(128, colour->getOpacity());
    EXPECT_EQ(770u, colour->getBlendFunc().src);
    EXPECT_EQ(1u, colour->getBlendFunc().dst);
    EXPECT_TRUE(colour->isTouchEnabled());

    // The start and end values all differ, so a swap of the two would show. color, which
    // RKLayerColor takes, is unexpected for this loader.
    auto* gradient =
        loadChildAs<rook::LayerGradient>(RkbiNode("RKLayerGradient")
                                             .property(rkbi::kColor3, "startColor", rkbi::color(255, 0, 0))
                                             .property(rkbi::kColor3, "endColor", rkbi::color(0, 0, 255))
                                             .property(rkbi::kByte, "startOpacity", rkbi::byte(200))
                                             .property(rkbi::kByte, "endOpacity", rkbi::byte(100))
                                             .property(rkbi::kPoint, "vector", rkbi::point(1, 0))
                                             .property(rkbi::kBoolean, "isTouchEnabled", rkbi::boolean(true))
                                             .property(rkbi::kColor3, "color", rkbi::color(1, 1, 1)));
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(rook::Color3B(255, 0, 0), gradient->getStartColor());
    EXPECT_EQ(rook::Color3B(0, 0, 255), gradient->getEndColor());
    EXPECT_EQ(200, gradient->getStartOpacity());
    EXPECT_EQ(100, gradient->getEndOpacity());
    EXPECT_EQ(Vec2(1, 0), gradient->getVector());
    EXPECT_TRUE(gradient->isTouchEnabled());
    EXPECT_TRUE(log->contains("Unexpected property: 'color'!")) << "a gradient has no plain colour";

    // Frames from a sheet and from a whole image.
    auto* sprite = loadChildAs<rook::Sprite>(
        RkbiNode("RKSprite")
            .property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("sheet.plist", "green"))
            .property(rkbi::kFlip, "flip", rkbi::flip(true, false))
            .property(rkbi::kColor3, "color", rkbi::color(9, 8, 7))
            .property(rkbi::kByte, "opacity", rkbi::byte(50))
            .property(rkbi::kBlendFunc, "blendFunc", rkbi::blend(1, 771)));
    // A frame is stored as a sheet and a name. With a sheet given, loading it makes its frames
    // available in the shared cache, which the next check asks for green; with an empty sheet, as
    // in the next sprite, the second text is the path of a whole image.
    ASSERT_NE(nullptr, sprite);
    EXPECT_TRUE(
        sprite->isFrameDisplayed(rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("green")));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_EQ(rook::Color3B(9, 8, 7), sprite->getColor());
    EXPECT_EQ(50, sprite->getOpacity());
    EXPECT_EQ(771u, sprite->getBlendFunc().dst);
    auto* image = loadChildAs<rook::Sprite>(
        RkbiNode("RKSprite").property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("", "red.png")));
    ASSERT_NE(nullptr, image);
    // Both the sprite and its texture measure 8 x 8, so the frame covers the whole image.
    EXPECT_EQ(Size(8, 8), image->getContentSize());
    EXPECT_EQ(Size(8, 8), image->getTexture()->getContentSize());
    // A frame that does not load leaves the sprite as it was.
    auto* none = loadChildAs<rook::Sprite>(
        RkbiNode("RKSprite")
            .property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("", "missing.png")));
    // The missing image must not fail the load: the sprite is still created and keeps its empty
    // size.
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(Size(0, 0), none->getContentSize());
}

TEST_F(BuilderLoaders, Labels)
{
    // A font of a single character: id 49 is the digit 1, the one the string below uses. The page
    // points at red.png, whose 8 x 8 pixels match scaleW and scaleH.
    dir.write(
        "digits.fnt",
        "info face=\"Digits\" size=8 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=8 base=7 scaleW=8 scaleH=8 pages=1 packed=0\n"
        "page id=0 file=\"red.png\"\n"
        "chars count=1\n"
        "char id=49 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n");
    auto* bitmap =
        loadChildAs<rook::Label>(RkbiNode("RKLabelBMFont")
                                     .property(rkbi::kFontFile, "fntFile", rkbi::text("digits.fnt"))
                                     .property(rkbi::kText, "string", rkbi::text("111"))
                                     .property(rkbi::kColor3, "color", rkbi::color(0, 255, 0))
                                     .property(rkbi::kByte, "opacity", rkbi::byte(70)));
    ASSERT_NE(nullptr, bitmap);
    // The font is found through the search path by its bare name, and the label reports that same
    // name and not a full path.
    EXPECT_EQ("digits.fnt", bitmap->getBMFontFilePath());
    EXPECT_EQ("111", bitmap->getString());
    EXPECT_EQ(rook::Color3B(0, 255, 0), bitmap->getColor());
    EXPECT_EQ(70, bitmap->getOpacity());

    // Alignments are stored as integers: horizontal 2 is right and vertical 1 is centre. The font
    // size has kind 0 and is not scaled, and dimensions is stored with the same property type as a
    // content size.
    auto* system =
        loadChildAs<rook::Label>(RkbiNode("RKLabelTTF")
                                     .property(rkbi::kFontName, "fontName", rkbi::text("DejaVu Sans"))
                                     .property(rkbi::kScaledFloat, "fontSize", rkbi::scaledFloat(18, 0))
                                     .property(rkbi::kText, "string", rkbi::text("Play"))
                                     .property(rkbi::kIntegerChoice, "horizontalAlignment", rkbi::integer(2))
                                     .property(rkbi::kIntegerChoice, "verticalAlignment", rkbi::integer(1))
                                     .property(rkbi::kSize, "dimensions", rkbi::size(120, 40))
                                     .property(rkbi::kIntegerChoice, "wrap", rkbi::integer(1)));
    ASSERT_NE(nullptr, system);
    EXPECT_EQ("DejaVu Sans", system->getSystemFontName());
    EXPECT_EQ(18.0f, system->getSystemFontSize());
    EXPECT_EQ("Play", system->getString());
    EXPECT_EQ(rook::TextHAlignment::RIGHT, system->getHorizontalAlignment());
    EXPECT_EQ(rook::TextVAlignment::CENTER, system->getVerticalAlignment());
    EXPECT_EQ(Size(120, 40), system->getDimensions());
    // wrap has a type the reader knows but no meaning for this loader, so it is reported.
    EXPECT_TRUE(log->contains("Unexpected property: 'wrap'!"));
}

TEST_F(BuilderLoaders, NineSliceSpritesAndScrollViews)
{
    // contentSize and blendFunc are names this loader accepts without effect, so they are neither
    // applied nor reported; otherSize is unknown to it and is reported.
    auto* nine = loadChildAs<rook::ui::Scale9Sprite>(
        RkbiNode("RKScale9Sprite")
            .property(rkbi::kSpriteFrame, "spriteFrame", rkbi::spriteFrame("sheet.plist", "blue"))
            .property(rkbi::kSize, "contentSize", rkbi::size(5, 5))
            .property(rkbi::kSize, "preferedSize", rkbi::size(40, 30))
            .property(rkbi::kFloat, "insetLeft", rkbi::number(1))
            .property(rkbi::kFloat, "insetTop", rkbi::number(2))
            .property(rkbi::kFloat, "insetRight", rkbi::number(3))
            .property(rkbi::kFloat, "insetBottom", rkbi::number(2.5f))
            .property(rkbi::kColor3, "color", rkbi::color(1, 2, 3))
            .property(rkbi::kByte, "opacity", rkbi::byte(4))
            .property(rkbi::kBlendFunc, "blendFunc", rkbi::blend(0, 0))
            .property(rkbi::kSize, "otherSize", rkbi::size(1, 1)));
    ASSERT_NE(nullptr, nine);
    EXPECT_EQ(Vec2(0, 0), nine->getAnchorPoint());
    EXPECT_EQ(Size(40, 30), nine->getContentSize()) << "the preferred size, not the content size";
    // The four insets differ from each other, so a mix-up of sides would show.
    EXPECT_EQ(1.0f, nine->getInsetLeft());
    EXPECT_EQ(2.0f, nine->getInsetTop());
    EXPECT_EQ(3.0f, nine->getInsetRight());
    EXPECT_EQ(2.5f, nine->getInsetBottom());
    EXPECT_EQ(rook::Color3B(1, 2, 3), nine->getColor());
    EXPECT_EQ(4, nine->getOpacity());
    // The document asks for 0 and 0, so a sum other than 0 shows that the request was not applied.
    EXPECT_NE(0u, nine->getBlendFunc().src + nine->getBlendFunc().dst) << "its own blending kept";
    EXPECT_FALSE(log->contains("'contentSize'"));
    EXPECT_FALSE(log->contains("'blendFunc'"));
    EXPECT_TRUE(log->contains("Unexpected property: 'otherSize'!"));

    // The content of the scroll view is a document of its own. It must be on disk before the view
    // is loaded, because the container property reads it by name during that load.
    RkbiDocument list;
    list.root = RkbiNode("RKLayer");
    list.root.property(rkbi::kSize, "contentSize", rkbi::size(300, 500))
        .property(rkbi::kInteger, "tag", rkbi::integer(77));
    write("list.rkbi", list);
    // The stored name has no extension, and the file read is list.rkbi. contentSize sets the
    // visible area of the view, and the single number of scale applies to both axes.
    auto* view = loadChildAs<rook::extension::ScrollView>(
        RkbiNode("RKScrollView")
            .property(rkbi::kSize, "contentSize", rkbi::size(100, 120))
            .property(rkbi::kBoolean, "clipsToBounds", rkbi::boolean(false))
            .property(rkbi::kBoolean, "bounces", rkbi::boolean(false))
            .property(rkbi::kBuilderFile, "container", rkbi::text("list"))
            .property(rkbi::kFloat, "scale", rkbi::number(0.5f))
            .property(rkbi::kIntegerChoice, "direction", rkbi::integer(1)));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(Size(100, 120), view->getViewSize());
    EXPECT_NE(Size(100, 120), view->getContentSize()) << "the node's content size is left alone";
    EXPECT_FALSE(view->isClippingToBounds());
    EXPECT_FALSE(view->isBounceable());
    ASSERT_NE(nullptr, view->getContainer());
    // The tag 77 identifies the container as the root of list.rkbi and not a layer the view made
    // itself.
    EXPECT_EQ(77, view->getContainer()->getTag());
    EXPECT_EQ(0.5f, view->getScaleX());
    EXPECT_EQ(0.5f, view->getScaleY());
    EXPECT_EQ(rook::extension::ScrollView::Direction::VERTICAL, view->getDirection());
    EXPECT_NE(nullptr, dynamic_cast<RKBAnimationManager*>(view->getContainer()->getUserObject()))
        << "a nested document's root holds its manager";
}

TEST_F(BuilderLoaders, ParticleSystems)
{
    // Two colours in a row, each as red, green, blue, alpha: the first four are the colour, the
    // last four its variance. The checks pick index 1 (green, 0.5) and index 6 (blue of the
    // variance, 0.2).
    const float colours[8] = {1, 0.5f, 0.25f, 1, 0, 0.1f, 0.2f, 0};
    // Emitter mode 0 is the gravity mode. The pairs of the variance type hold the value first and
    // its variance second, so life is 2 with a spread of 0.5.
    auto* system = loadChildAs<rook::ParticleSystemQuad>(
        RkbiNode("RKParticleSystemQuad")
            .property(rkbi::kIntegerChoice, "emitterMode", rkbi::integer(0))
            .property(rkbi::kPoint, "posVar", rkbi::point(3, 4))
            .property(rkbi::kPoint, "gravity", rkbi::point(0, -10))
            .property(rkbi::kFloat, "emissionRate", rkbi::number(25))
            .property(rkbi::kFloat, "duration", rkbi::number(-1))
            .property(rkbi::kInteger, "totalParticles", rkbi::integer(40))
            .property(rkbi::kFloatVariance, "life", rkbi::variance(2, 0.5f))
            .property(rkbi::kFloatVariance, "speed", rkbi::variance(60, 5))
            .property(rkbi::kFloatVariance, "angle", rkbi::variance(90, 10))
            .property(rkbi::kColorVariance, "startColor", rkbi::colorVariance(colours))
            .property(rkbi::kBlendFunc, "blendFunc", rkbi::blend(770, 771))
            .property(rkbi::kTexture, "texture", rkbi::text("red.png"))
            .property(rkbi::kFloatVariance, "wobble", rkbi::variance(1, 1)));
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(rook::ParticleSystem::Mode::GRAVITY, system->getEmitterMode());
    EXPECT_EQ(Vec2(3, 4), system->getPosVar());
    EXPECT_EQ(Vec2(0, -10), system->getGravity());
    EXPECT_EQ(25.0f, system->getEmissionRate());
    EXPECT_EQ(-1.0f, system->getDuration());
    EXPECT_EQ(40, system->getTotalParticles());
    EXPECT_EQ(2.0f, system->getLife());
    EXPECT_EQ(0.5f, system->getLifeVar());
    EXPECT_EQ(60.0f, system->getSpeed());
    EXPECT_EQ(5.0f, system->getSpeedVar());
    EXPECT_EQ(90.0f, system->getAngle());
    EXPECT_EQ(10.0f, system->getAngleVar());
    EXPECT_EQ(0.5f, system->getStartColor().g);
    EXPECT_EQ(0.2f, system->getStartColorVar().b);
    ASSERT_NE(nullptr, system->getTexture());
    // The document stores a blend function of its own ahead of the texture, and the system ends up
    // additive all the same.
    EXPECT_TRUE(system->isBlendAdditive()) << "a texture turns additive blending on";
    EXPECT_TRUE(log->contains("Unexpected property: 'wobble'!"));
}

TEST_F(BuilderLoaders, MenusAndControlButtons)
{
    // The item's frames come from two sources: the sheet for normal and selected, a whole image
    // for disabled. The menu's touch flag and the item's enabled flag are separate, so both are
    // switched off and checked on their own.
    auto* menu = loadChildAs<rook::Menu>(
        RkbiNode("RKMenu")
            .property(rkbi::kBoolean, "isTouchEnabled", rkbi::boolean(false))
            .child(RkbiNode("RKMenuItemImage")
                       .property(rkbi::kSpriteFrame, "normalSpriteFrame",
                                 rkbi::spriteFrame("sheet.plist", "blue"))
                       .property(rkbi::kSpriteFrame, "selectedSpriteFrame",
                                 rkbi::spriteFrame("sheet.plist", "green"))
                       .property(rkbi::kSpriteFrame, "disabledSpriteFrame", rkbi::spriteFrame("", "red.png"))
                       .property(rkbi::kBoolean, "isEnabled", rkbi::boolean(false))));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(Size(0, 0), menu->getContentSize());
    EXPECT_FALSE(menu->isTouchEnabled());
    ASSERT_EQ(1u, menu->getChildren().size());
    auto* item = dynamic_cast<rook::MenuItemImage*>(menu->getChildren().front());
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->isEnabled());
    // The item hands back its images as general nodes, so casts are needed to ask which frame each
    // one shows.
    auto* normal = dynamic_cast<rook::Sprite*>(item->getNormalImage());
    auto* selected = dynamic_cast<rook::Sprite*>(item->getSelectedImage());
    auto* disabled = dynamic_cast<rook::Sprite*>(item->getDisabledImage());
    // Fatal, because the checks below call through these pointers.
    ASSERT_TRUE(normal && selected && disabled);
    EXPECT_TRUE(
        normal->isFrameDisplayed(rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue")));
    EXPECT_TRUE(
        selected->isFrameDisplayed(rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("green")));

    using State = rook::extension::Control::State;
    // The number after the bar picks the control state: 1 is normal, 2 highlighted and 3 disabled.
    // The later titleColor has no bar and number, so it names no state and is not a property of
    // the button.
    auto* button = loadChildAs<rook::extension::ControlButton>(
        RkbiNode("RKControlButton")
            .property(rkbi::kString, "title|1", rkbi::text("Normal"))
            .property(rkbi::kString, "title|2", rkbi::text("Pressed"))
            .property(rkbi::kString, "title|3", rkbi::text("Off"))
            .property(rkbi::kString, "title|4", rkbi::text("custom"))
            .property(rkbi::kFontName, "titleTTF|1", rkbi::text("DejaVu Sans"))
            .property(rkbi::kScaledFloat, "titleTTFSize|1", rkbi::scaledFloat(20, 0))
            .property(rkbi::kColor3, "titleColor|2", rkbi::color(1, 2, 3))
            .property(rkbi::kSpriteFrame, "backgroundSpriteFrame|1", rkbi::spriteFrame("sheet.plist", "blue"))
            .property(rkbi::kColor3, "titleColor", rkbi::color(1, 2, 3))
            .property(rkbi::kBoolean, "zoomOnTouchDown", rkbi::boolean(false))
            .property(rkbi::kPoint, "labelAnchorPoint", rkbi::point(0, 1))
            .property(rkbi::kSize, "preferedSize", rkbi::size(90, 30))
            .property(rkbi::kBoolean, "enabled", rkbi::boolean(true))
            .property(rkbi::kBoolean, "selected", rkbi::boolean(true)));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Normal", button->getTitleForState(State::NORMAL));
    EXPECT_EQ("Pressed", button->getTitleForState(State::HIGHLIGHTED));
    EXPECT_EQ("Off", button->getTitleForState(State::DISABLED)) << "|3 is the state 4";
    EXPECT_EQ("DejaVu Sans", button->getTitleTTFForState(State::NORMAL));
    EXPECT_EQ(20.0f, button->getTitleTTFSizeForState(State::NORMAL));
    EXPECT_EQ(rook::Color3B(1, 2, 3), button->getTitleColorForState(State::HIGHLIGHTED));
    EXPECT_NE(nullptr, button->getBackgroundSpriteForState(State::NORMAL));
    EXPECT_TRUE(log->contains("Unexpected property: 'titleColor'!"));
    // Unlike the unknown colour name above, an unknown name of the string type is not reported,
    // because strings are among the types a custom property can have.
    EXPECT_FALSE(log->contains("'title|4'")) << "an unknown title is a custom property";
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_EQ(Vec2(0, 1), button->getLabelAnchorPoint());
    EXPECT_EQ(Size(90, 30), button->getPreferredSize());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isSelected());
}

// Outlets and callbacks go first to the target their kind names, the owner or the root, and only
// then to the reader's assigner or resolver. The three loads cover targets that take, a target
// that refuses, and a target that does not know the name.
TEST_F(BuilderLoaders, OutletsAndCallbacksBoundToTheOwnerAndTheRoot)
{
    RecordingNode* owner = RecordingNode::create();
    RecordingNode* fallback = RecordingNode::create();
    // fallback is both assigner and resolver of the reader, so anything that slips past the
    // targets ends up in one place.
    auto* reader = new RKBReader(recordingLibrary(), fallback, fallback);
    reader->autorelease();
    RkbiDocument document;
    document.root = RkbiNode("RKRecorder");
    document.root.child(RkbiNode("RKNode").outlet(kOwner, "title"))
        .child(RkbiNode("RKNode").outlet(kRoot, "panel"))
        .child(RkbiNode("RKMenu").child(
            RkbiNode("RKMenuItemImage")
                .outlet(kOwner, "playItem")
                .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onPlay", kOwner))))
        .child(
            RkbiNode("RKControlButton")
                .property(rkbi::kControlCallback, "rkControl", rkbi::controlCallback("onPress", kRoot, 32)));
    auto* root = dynamic_cast<RecordingNode*>(load(document, reader, owner));
    ASSERT_NE(nullptr, root);
    const auto& children = root->getChildren();
    ASSERT_EQ(4u, children.size());
    auto* item = dynamic_cast<rook::MenuItem*>(children.at(2)->getChildren().front());
    ASSERT_NE(nullptr, item);
    // The entries are in document order, though the second outlet lies a level deeper, inside the
    // menu. Its node is the item itself, not the menu around it.
    EXPECT_EQ((std::vector<std::pair<std::string, Node*>>{{"title", children.at(0)}, {"playItem", item}}),
              owner->outlets);
    EXPECT_EQ((std::vector<std::pair<std::string, Node*>>{{"panel", children.at(1)}}), root->outlets);
    EXPECT_TRUE(fallback->outlets.empty()) << "the targets took their outlets";

    EXPECT_EQ(std::vector<std::string>{"menu:onPlay"}, owner->resolved);
    EXPECT_EQ(std::vector<std::string>{"control:onPress"}, root->resolved);
    // Activating the item calls the handler that the owner returned, so the call and its sender
    // are recorded on the owner.
    item->activate();
    EXPECT_EQ(std::vector<std::string>{"menu"}, owner->calls);
    EXPECT_EQ(std::vector<rook::Ref*>{item}, owner->senders);
    auto* button = dynamic_cast<rook::extension::ControlButton*>(children.at(3));
    ASSERT_NE(nullptr, button);
    // The callback was stored with the mask 32, which is the event touch up inside. Touch down is
    // not in that mask, so the root must not be called.
    button->sendActionsForControlEvents(rook::extension::Control::EventType::TOUCH_DOWN);
    EXPECT_TRUE(root->calls.empty()) << "only the events of the mask";
    button->sendActionsForControlEvents(rook::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(std::vector<std::string>{"control:32"}, root->calls);

    // Targets that refuse outlets or resolve nothing leave them to the reader's own assigner and
    // resolver, which answer for the same target; an owner outlet without an owner is dropped.
    auto* second = new RKBReader(recordingLibrary(), fallback, fallback);
    second->autorelease();
    RkbiDocument other;
    // The refuser records an outlet and answers false, which passes it on to the assigner. Its
    // refusal covers outlets and properties only: it still resolves selectors, so onBack stays
    // with the root.
    other.root = RkbiNode("RKRefuser");
    other.root.child(RkbiNode("RKNode").outlet(kRoot, "first"))
        .child(RkbiNode("RKNode").outlet(kOwner, "lost"))
        .child(RkbiNode("RKNode").outlet(3, "nobody's"))
        .child(RkbiNode("RKMenuItemImage")
                   .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onBack", kRoot)))
        .child(RkbiNode("RKMenuItemImage")
                   .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onNone", 0)));
    // Cleared so that the check below sees the names of this load alone.
    fallback->resolved.clear();
    // Loaded with no owner, so the outlet lost has nobody to go to; the kinds 3 and 0 name no
    // target at all.
    auto* refusing = dynamic_cast<RecordingNode*>(load(other, second));
    ASSERT_NE(nullptr, refusing);
    // Only first is counted: the outlets for the absent owner and for kind 3 are not offered to
    // the root instead.
    EXPECT_EQ(1u, refusing->outlets.size());
    ASSERT_EQ(1u, fallback->outlets.size());
    EXPECT_EQ("first", fallback->outlets.back().first);
    EXPECT_EQ(std::vector<std::string>{"menu:onBack"}, refusing->resolved);
    EXPECT_TRUE(fallback->resolved.empty()) << "the root resolved it";

    RecordingNode* deaf = RecordingNode::create();
    // With a list that lacks onAsk, the owner resolves nothing and leaves no record, which sends
    // the question on to the reader's resolver.
    deaf->known = {"something else"};
    auto* third = new RKBReader(recordingLibrary(), nullptr, fallback);
    third->autorelease();
    RkbiDocument asked;
    asked.root.child(RkbiNode("RKMenuItemImage")
                         .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onAsk", kOwner)));
    Node* askedRoot = load(asked, third, deaf);
    ASSERT_NE(nullptr, askedRoot);
    EXPECT_EQ(std::vector<std::string>{"menu:onAsk"}, fallback->resolved);
    // fallback only supplied a member function, and the menu item calls it on the callback's
    // target. This works because both objects are of the class the function belongs to.
    dynamic_cast<rook::MenuItem*>(askedRoot->getChildren().front())->activate();
    EXPECT_EQ(std::vector<std::string>{"menu"}, deaf->calls) << "the handler runs on the owner";
}

// A script-controlled document binds nothing to code; it lists names, nodes and event masks
// instead. Entries for the owner collect in the reader and entries for the root in the document's
// animation manager. The lists run side by side, so index 0 of the names belongs to index 0 of the
// nodes and of the events.
TEST_F(BuilderLoaders, ScriptControlledDocumentsRecordNamesAndNodes)
{
    RecordingNode* owner = RecordingNode::create();
    RecordingNode* assigner = RecordingNode::create();
    auto* reader = new RKBReader(recordingLibrary(), assigner, assigner);
    reader->autorelease();
    RkbiDocument document;
    document.scriptControlled = true;
    document.root = RkbiNode("RKRecorder");
    document.root.controller = "MainController";
    RkbiNode title("RKNode");
    // Only the controller of the root counts; this one on a child must not replace it.
    title.controller = "ignored";
    title.outlet(kOwner, "title");
    document.root.child(title)
        .child(RkbiNode("RKNode").outlet(kRoot, "panel"))
        .child(RkbiNode("RKMenuItemImage")
                   .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onPlay", kOwner)))
        .child(RkbiNode("RKMenuItemImage")
                   .property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onBack", kRoot)))
        .child(
            RkbiNode("RKControlButton")
                .property(rkbi::kControlCallback, "rkControl", rkbi::controlCallback("onPress", kRoot, 33)))
        .child(
            RkbiNode("RKControlButton")
                .property(rkbi::kControlCallback, "rkControl", rkbi::controlCallback("onHold", kOwner, 2)));
    Node* root = load(document, reader, owner);
    ASSERT_NE(nullptr, root);
    // Children 0 and 1 carry the outlets, 2 and 3 the menu callbacks, 4 and 5 the control
    // callbacks. Owner and root entries are mixed in the tree, so each list has to gather its own
    // in document order.
    const auto& children = root->getChildren();
    RKBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_EQ("MainController", manager->getDocumentControllerName());
    // Outlets of kind 1 go to the manager, of kind 2 to the reader, even with assigners at hand.
    EXPECT_EQ(rook::ValueVector{rook::Value("panel")}, manager->getDocumentOutletNames());
    EXPECT_EQ(children.at(1), manager->getDocumentOutletNodes().at(0));
    EXPECT_EQ(rook::ValueVector{rook::Value("title")}, reader->getOwnerOutletNames());
    EXPECT_EQ(children.at(0), reader->getOwnerOutletNodes().at(0));
    // The owner and the assigner would both accept outlets, so empty lists show that neither was
    // asked.
    EXPECT_TRUE(owner->outlets.empty());
    EXPECT_TRUE(assigner->outlets.empty());
    EXPECT_TRUE(assigner->resolved.empty());
    // Menu callbacks are recorded with the events 1, control callbacks with their mask.
    EXPECT_EQ((rook::ValueVector{rook::Value("onPlay"), rook::Value("onHold")}),
              reader->getOwnerCallbackNames());
    EXPECT_EQ((rook::ValueVector{rook::Value(1), rook::Value(2)}), reader->getOwnerCallbackControlEvents());
    // The owner's two callbacks belong to children 2 and 5, so index 1 of this list is child 5.
    ASSERT_EQ(2, reader->getOwnerCallbackNodes().size());
    EXPECT_EQ(children.at(2), reader->getOwnerCallbackNodes().at(0));
    EXPECT_EQ(children.at(5), reader->getOwnerCallbackNodes().at(1));
    EXPECT_EQ((rook::ValueVector{rook::Value("onBack"), rook::Value("onPress")}),
              manager->getDocumentCallbackNames());
    EXPECT_EQ((rook::ValueVector{rook::Value(1), rook::Value(33)}),
              manager->getDocumentCallbackControlEvents());
    // onPress is the second callback of the root and belongs to child 4; its mask 33 combines 32
    // and 1.
    EXPECT_EQ(children.at(4), manager->getDocumentCallbackNodes().at(1));
    // Every document root with its manager.
    ASSERT_EQ(1, reader->getNodesWithAnimationManagers().size());
    // The two lists pair up by index: the node at 0 goes with the manager at 0.
    EXPECT_EQ(root, reader->getNodesWithAnimationManagers().at(0));
    EXPECT_EQ(manager, reader->getAnimationManagersForNodes().at(0));
}

// Counts the references left on the root after the reader and the pool have let go, once with the
// root as its own outlet and once as the node of its own callback.
TEST_F(BuilderLoaders, AScriptControlledRootBoundToItselfGoesWithItsLastOwner)
{
    // The root's manager is its user object; a root that is also its own outlet or callback
    // node must not be kept by that manager, or neither would ever go.
    struct Case {
        const char* what;
        RkbiNode root;
    };
    // The outlet case can use a plain node, while the callback case needs a root of a class that
    // has a callback property, here a menu item.
    const Case cases[] = {
        {"outlet", RkbiNode("RKNode").outlet(kRoot, "self")},
        {"callback", RkbiNode("RKMenuItemImage").property(rkbi::kMenuCallback, "block", rkbi::menuCallback("onTap", kRoot))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RkbiDocument document;
        document.scriptControlled = true;
        document.root = c.root;
        document.root.controller = "Main";
        RKBReader* reader = newReader();
        // newReader gives an autoreleased reader; the extra reference keeps it alive until the
        // release below.
        reader->retain();
        Node* root = load(document, reader);
        ASSERT_NE(nullptr, root);
        // This is the one reference that should be left at the end.
        root->retain();
        {
            // The block ends the life of the copied list before the references are counted, so
            // that one held by the copy could not be mistaken for one held by the manager.
            RKBAnimationManager* manager = reader->getAnimationManager();
            // The first letter of the case name chooses the list: o for the outlets, anything else
            // for the callbacks.
            const rook::Vector<Node*> bound =
                *c.what == 'o' ? manager->getDocumentOutletNodes() : manager->getDocumentCallbackNodes();
            ASSERT_EQ(1, bound.size());
            EXPECT_EQ(root, bound.at(0));
        }
        reader->release();
        // Releasing the reader is not enough: autoreleased references last until the pool is
        // cleared, and the count would include them.
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // A manager that kept the root would hold a second reference, and the count would be 2.
        EXPECT_EQ(1u, root->getReferenceCount()) << "only this test holds the root";
        // Gives back the last reference, which destroys the root before the next case starts.
        root->release();
    }
}

// Tags identify the nodes in the order they are announced: 2 and 3 come before the root's 1,
// because a node is announced only once its own children are done.
TEST_F(BuilderLoaders, TheListenerHearsOfEachNodeAfterItsChildren)
{
    RecordingNode* listener = RecordingNode::create();
    auto* reader = new RKBReader(recordingLibrary(), nullptr, nullptr, listener);
    reader->autorelease();
    RkbiDocument document;
    // This node has no tag of its own, so if the reader's listener heard of it, an extra entry
    // would stand between 3 and 1 in the list.
    RkbiNode recorder("RKRecorder");
    recorder.child(RkbiNode("RKNode").property(rkbi::kInteger, "tag", rkbi::integer(3)));
    document.root.property(rkbi::kInteger, "tag", rkbi::integer(1));
    document.root.child(RkbiNode("RKLayer").property(rkbi::kInteger, "tag", rkbi::integer(2)))
        .child(recorder);
    Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    std::vector<int> tags;
    for (Node* node : listener->loaded)
        tags.push_back(node->getTag());
    // The recording node is a listener itself: it hears of itself instead of the reader's.
    EXPECT_EQ((std::vector<int>{2, 3, 1}), tags);
    auto* self = dynamic_cast<RecordingNode*>(root->getChildren().at(1));
    ASSERT_NE(nullptr, self);
    // The child with tag 3 is not in this list: it is no listener itself and goes to the reader's.
    // A node that listens hears of itself, not of what lies below it.
    EXPECT_EQ(std::vector<Node*>{self}, self->loaded);
}

TEST_F(BuilderLoaders, NestedDocumentsTakeThePlaceOfTheirPlaceholders)
{
    // Stores a position, a tag and a visibility that the placeholder must override. The extra
    // property speed declares a name for which the placeholder can then give another value.
    RkbiDocument sub;
    sub.root = RkbiNode("RKRecorder");
    sub.root.property(rkbi::kPosition, "position", rkbi::position(1, 2))
        .property(rkbi::kInteger, "tag", rkbi::integer(50))
        .property(rkbi::kBoolean, "visible", rkbi::boolean(false))
        .extra(rkbi::kFloat, "speed", rkbi::number(1));
    sub.root.child(RkbiNode("RKNode"));
    write("sub.rkbi", sub);
    // The same document under a second name, for the stored name with a dot in its directory
    // further down.
    write("dir.rkbi", sub);

    RkbiNode placeholder("RKBFile");
    // The name is stored as sub.rkb and read from sub.rkbi. No visibility is stored here, so the
    // placeholder's default, visible, wins over the false in the nested document.
    placeholder.property(rkbi::kPosition, "position", rkbi::position(30, 40))
        .property(rkbi::kSize, "contentSize", rkbi::size(60, 20))
        .property(rkbi::kDegrees, "rotation", rkbi::number(15))
        .property(rkbi::kScale, "scale", rkbi::scale(2, 3))
        .property(rkbi::kInteger, "tag", rkbi::integer(9))
        .property(rkbi::kBuilderFile, "rkbFile", rkbi::text("sub.rkb"))
        .extra(rkbi::kFloat, "speed", rkbi::number(3))
        .extra(rkbi::kFloat, "other", rkbi::number(4));
    RkbiDocument document;
    document.root.property(rkbi::kSize, "contentSize", rkbi::size(200, 100)).child(placeholder);
    RKBReader* reader = recordingReader();
    Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1u, root->getChildren().size());
    // Had the placeholder stayed, an RKBFile would be here and the cast would give null.
    auto* nested = dynamic_cast<RecordingNode*>(root->getChildren().front());
    ASSERT_NE(nullptr, nested) << "the nested root in place of the placeholder";
    EXPECT_EQ(Vec2(30, 40), nested->getPosition());
    EXPECT_EQ(15.0f, nested->getRotation());
    EXPECT_EQ(2.0f, nested->getScaleX());
    EXPECT_EQ(3.0f, nested->getScaleY());
    EXPECT_EQ(9, nested->getTag());
    EXPECT_TRUE(nested->isVisible());
    // Of the placeholder's extra properties only the one the nested document declared.
    EXPECT_EQ((std::map<std::string, rook::Value>{{"speed", rook::Value(3.0f)}}), nested->customProperties);
    // Each document root holds its own manager; the user objects of the other nodes are cleared.
    auto* inner = dynamic_cast<RKBAnimationManager*>(nested->getUserObject());
    ASSERT_NE(nullptr, inner);
    EXPECT_NE(reader->getAnimationManager(), inner);
    EXPECT_EQ(nested, inner->getRootNode());
    // This is the size of the outer root, not the 60 x 20 stored for the placeholder.
    EXPECT_EQ(Size(200, 100), inner->getRootContainerSize()) << "read in the placeholder's parent";
    EXPECT_EQ(reader->getAnimationManager(), root->getUserObject());
    EXPECT_EQ(nullptr, nested->getChildren().front()->getUserObject());

    // The stored name loses everything from its last dot on, a directory's dot too.
    for (const char* stored : {"sub", "dir.old/sub"}) {
        RkbiDocument named;
        // sub has no dot and is used whole. dir.old/sub is cut to dir, which leads to dir.rkbi,
        // written at the start of this test.
        named.root.child(RkbiNode("RKBFile").property(rkbi::kBuilderFile, "rkbFile", rkbi::text(stored)));
        Node* top = load(named, recordingReader());
        ASSERT_NE(nullptr, top) << stored;
        EXPECT_NE(nullptr, dynamic_cast<RecordingNode*>(top->getChildren().front())) << stored;
    }
}

// The placeholder lends the loaded root without a reference of the caller's own, holds exactly
// one while it keeps it, and lets go of it when replaced or destroyed.
TEST(BuilderFileNode, TheLoadedRootIsHeldOnceAndLentWithoutAReference)
{
    // Both nodes get a reference of the test's own, so they outlive the placeholder and their
    // counts can still be read. The counts are compared with their starting values and not with
    // fixed numbers, because a created node may also carry a reference that the pool drops later.
    Node* first = Node::create();
    Node* second = Node::create();
    first->retain();
    second->retain();
    const unsigned int firstCount = first->getReferenceCount();
    const unsigned int secondCount = second->getReferenceCount();
    // Made with new, so the test owns the placeholder's first reference and the release below
    // destroys it at a known point.
    auto* file = new RKBFile();
    EXPECT_EQ(nullptr, file->getFileNode());
    file->setFileNode(first);
    EXPECT_EQ(first, file->getFileNode());
    EXPECT_EQ(first, file->getFileNode());
    EXPECT_EQ(firstCount + 1, first->getReferenceCount()) << "one reference, however often it is read";
    // Setting the same node again must neither add a second reference nor drop the one the
    // placeholder has.
    file->setFileNode(first);
    EXPECT_EQ(firstCount + 1, first->getReferenceCount()) << "the same node again";
    file->setFileNode(second);
    EXPECT_EQ(firstCount, first->getReferenceCount());
    EXPECT_EQ(secondCount + 1, second->getReferenceCount());
    // Destroying the placeholder brings the second node's count back to its start, so the
    // destructor gives the reference back.
    file->release();
    EXPECT_EQ(secondCount, second->getReferenceCount());
    first->release();
    second->release();
}

TEST_F(BuilderLoaders, NestedDocumentsThatFailKeepTheirPlaceholders)
{
    // A file that includes itself, a missing one and a damaged one.
    RkbiDocument loop;
    // The file holds a placeholder for itself, so a reader that followed it each time would never
    // finish.
    loop.root.child(RkbiNode("RKBFile").property(rkbi::kBuilderFile, "rkbFile", rkbi::text("loop")));
    write("loop.rkbi", loop);
    // Stops after five bytes, so this file is found but cannot be read as a document, unlike
    // missing, which is not found at all.
    dir.write("broken.rkbi", "ibkr\x0c");
    for (const char* stored : {"loop", "missing", "broken"}) {
        RkbiDocument document;
        document.root.child(RkbiNode("RKBFile")
                                .property(rkbi::kBuilderFile, "rkbFile", rkbi::text(stored))
                                .property(rkbi::kInteger, "tag", rkbi::integer(5)));
        Node* root = load(document);
        ASSERT_NE(nullptr, root) << stored;
        ASSERT_EQ(1u, root->getChildren().size()) << stored;
        Node* child = root->getChildren().front();
        // Holds in all three cases: a placeholder that stays has the tag 5 itself, and a nested
        // root that replaces it is given the same tag.
        EXPECT_EQ(5, child->getTag()) << stored;
        // loop is left out because the document in memory is not the file: loop.rkbi is read once
        // and replaces the placeholder, and only the copy inside it is refused. The other two do
        // not load, so their placeholders stay.
        if (std::string(stored) != "loop") {
            EXPECT_NE(nullptr, dynamic_cast<RKBFile*>(child)) << stored;
        }
    }
    EXPECT_TRUE(log->contains("loop.rkbi includes itself; not read again"));
    EXPECT_TRUE(log->contains("refusing damaged builder data"));
    // The top-level file itself: its nested copy of itself is refused.
    Node* outer = newReader()->load("loop");
    // Loaded by name, the file is already being read when its own placeholder asks for it, so the
    // refusal comes one level earlier than in the loop above.
    ASSERT_NE(nullptr, outer);
    EXPECT_NE(nullptr, dynamic_cast<RKBFile*>(outer->getChildren().front()));
}

// Goes all the way to pixels: the tree is loaded, shown and searched for two colours, which tests
// position kinds, sizes and scales together.
TEST_F(BuilderLoaders, ALoadedTreeIsDrawn)
{
    RkbiDocument document;
    document.root = RkbiNode("RKLayer");
    document.root
        .child(RkbiNode("RKLayerColor")
                   .property(rkbi::kPosition, "position", rkbi::position(100, 100))
                   .property(rkbi::kSize, "contentSize", rkbi::size(50, 40))
                   .property(rkbi::kColor3, "color", rkbi::color(0, 255, 0))
                   .property(rkbi::kByte, "opacity", rkbi::byte(255)))
        .child(RkbiNode("RKSprite")
                   .property(rkbi::kPosition, "position", rkbi::position(300, 200, 1))
                   .property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("", "red.png"))
                   .property(rkbi::kScale, "scale", rkbi::scale(4, 4)));
    // Uses the default parent size of 960 x 640, which is also the area searched below.
    Node* root = load(document);
    ASSERT_NE(nullptr, root);
    show(root);
    // The colour layer from its bottom-left corner; the sprite of 8 x 8 scaled by 4 around its
    // centre, 200 below the top of the 640-high view.
    const Ink green = ink(0, 0, 960, 640, [](const RGBA& c) { return c.g > 200 && c.r < 50; });
    // The thresholds leave room for small differences in colour, but the count must be exact: 2000
    // pixels, with no part of the layer cut off or covered.
    EXPECT_EQ(50 * 40, green.count);
    EXPECT_EQ(100, green.minX);
    EXPECT_EQ(100, green.minY);
    // The two shapes do not overlap: the layer ends at x = 150 and the sprite starts at 284, so
    // neither count can take pixels from the other.
    const Ink red = ink(0, 0, 960, 640, [](const RGBA& c) { return c.r > 200 && c.g < 50; });
    // 8 pixels scaled by 4 make a side of 32, of which 16 lie on each side of the centre.
    EXPECT_EQ(32 * 32, red.count);
    EXPECT_EQ(300 - 16, red.minX);
    // The stored 200 has kind 1, counted from the top, which puts the centre at 640 - 200 = 440
    // and the lowest row at 424.
    EXPECT_EQ(440 - 16, red.minY);
}

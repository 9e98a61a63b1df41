// Editor XML layouts written by the tests, serialized to binary layouts by our serializer and
// loaded by the layout loader into node trees: plain and single nodes, sprites from files and
// sprite sheets, particles, audio components, nested layouts and widget callbacks; and binary
// layouts that must be refused.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <vector>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/loader/WidgetCallBackHandlerProtocol.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Utils.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/widgets/Widget.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::RSLoader;
using rooktest::Bytes;

namespace fb = flatbuffers;

namespace {

// A node class of the game that supplies widget callbacks, with its reader.
class HandlerNode : public rook::Node, public WidgetCallBackHandlerProtocol {
public:
    // The reference taken by new is given up through autorelease, so the node lives on only if
    // something else, such as a parent or the scene, holds it.
    static HandlerNode* create()
    {
        auto* node = new HandlerNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Called while a layout is read. The question is written to asked before the name is compared,
    // so a name that gets no callback is still seen by the test.
    rook::ui::Widget::ccWidgetTouchCallback locateTouchCallback(const std::string& name) override
    {
        asked.push_back("Touch:" + name);
        if (name != "onTouch")
            return nullptr;
        // The callback captures this and goes into a widget, so the handler has to outlive every
        // touch on that widget. Here the handler is the root above its widgets.
        return [this](rook::Ref*, rook::ui::Widget::TouchEventType type) { touches.push_back(int(type)); };
    }
    rook::ui::Widget::ccWidgetClickCallback locateClickCallback(const std::string& name) override
    {
        asked.push_back("Click:" + name);
        if (name != "onOk")
            return nullptr;
        // Counts only; each accepted click raises clicks by one, so a click delivered twice would
        // show as 2.
        return [this](rook::Ref*) { ++clicks; };
    }
    rook::ui::Widget::ccWidgetEventCallback locateEventCallback(const std::string& name) override
    {
        // No event name is known here. A lookup would still leave an "Event:" entry and break the
        // exact comparison of asked.
        asked.push_back("Event:" + name);
        return nullptr;
    }
    // Lookups in the order they were made, each as kind, colon and name, for example "Click:onOk".
    std::vector<std::string> asked;
    std::vector<int> touches;
    int clicks = 0;
};

// Differs from the plain node reader only in the class it creates. Options are built, checked and
// applied by NodeReader, so the binary form of a HandlerNode is that of a plain node.
class HandlerNodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static rook::Ref* createInstance()
    {
        // One shared instance, created on the first call and kept for the whole run; later calls
        // return the same pointer.
        static HandlerNodeReader* instance = new HandlerNodeReader();
        return instance;
    }
    fb::Offset<fb::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder) override
    {
        return NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    }
    void applyOptions(rook::Node* node, const fb::Table* options) override
    {
        NodeReader::getInstance()->applyOptions(node, options);
    }
    rook::Node* createNodeFromOptions(const fb::Table* options) override
    {
        // The options go through this class's own applyOptions, so a change there also affects
        // nodes made from a layout.
        HandlerNode* node = HandlerNode::create();
        applyOptions(node, options);
        return node;
    }
    // Must accept exactly the table that buildOptionsFromXml writes. Both go to NodeReader;
    // changing one of them alone would have the layout refused or wrongly read.
    bool verifyOptions(fb::Verifier& verifier, const fb::Table* options) const override
    {
        return NodeReader::getInstance()->verifyOptions(verifier, options);
    }
};

// Constructed before main runs, which registers the reader before any test loads a layout. The
// name pairs with the ctype "HandlerNodeObjectData" used further down: without this entry that
// root would have no reader.
rook::ObjectFactory::TypeInfo s_handlerReader("HandlerNodeReader", &HandlerNodeReader::createInstance);

// Gives each test a directory of its own on the file search path, so that layouts, images and
// sheets written there are found by their bare names.
class BinaryLayout : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }

    // Serializes the editor document and writes it as "<name>.rsb"; returns the file name.
    std::string writeLayout(const std::string& name, const std::string& xml)
    {
        // A serializer failure arrives as an empty byte vector. It is reported with EXPECT because
        // the ASSERT macros cannot be used in a function that returns a value; the caller then
        // fails on loading the empty file.
        const Bytes bytes = rooktest::serializeLayout(xml);
        EXPECT_FALSE(bytes.empty()) << name;
        // The string is built from iterators, not from a C string, so zero bytes inside the binary
        // layout are kept.
        dir.write(name + ".rsb", std::string(bytes.begin(), bytes.end()));
        return name + ".rsb";
    }

    // An 8 x 8 red image, a sheet of two frames over a blue 16 x 8 image, and a particle file.
    void writeResources()
    {
        // The pixel vectors must match the sizes given: 64 is 8 x 8 for the red image and 128 is
        // 16 x 8 for the sheet.
        rooktest::writePng(dir, "red.png", std::vector<rooktest::RGBA>(64, rooktest::RGBA{255, 0, 0, 255}), 8, 8);
        rooktest::writePng(dir, "sheet.png", std::vector<rooktest::RGBA>(128, rooktest::RGBA{0, 0, 255, 255}), 16, 8);
        rooktest::SheetFrame left, right;
        left.name = "blue";
        // The two frames split the sheet at x = 8. Both halves are the same blue, so tests tell
        // the frames apart by the frame object and not by the pixels.
        left.rect = rook::Rect(0, 0, 8, 8);
        left.sourceSize = rook::Size(8, 8);
        right.name = "other";
        right.rect = rook::Rect(8, 0, 8, 8);
        right.sourceSize = rook::Size(8, 8);
        rooktest::writePlist(dir, "sheet.plist", rooktest::sheetDictionary(2, {left, right}));
        rook::ValueMap particles;
        particles["maxParticles"] = rook::Value(20);
        particles["duration"] = rook::Value(-1.0);
        particles["particleLifespan"] = rook::Value(1.0);
        particles["emissionRate"] = rook::Value(10.0);
        particles["startParticleSize"] = rook::Value(4.0);
        particles["finishParticleSize"] = rook::Value(4.0);
        particles["emitterType"] = rook::Value(0);
        // The particle file borrows the red image written above, so the two belong in the same
        // directory.
        particles["textureFileName"] = rook::Value("red.png");
        rooktest::writePlist(dir, "sparks.plist", particles);
    }

    rooktest::TempDir dir;
};

// The layout that kScene refers to as "Nested.csd". Its root name "NestedRoot" differs from that
// of the project node, which shows whose name wins after loading.
const char* kNested = R"(
  <ObjectData Name="NestedRoot" ctype="GameNodeObjectData">
    <Size X="10" Y="10"/>
    <Children>
      <AbstractNodeData Name="nestedSprite" ctype="SpriteObjectData">
        <FileData Type="Normal" Path="red.png"/>
      </AbstractNodeData>
    </Children>
  </ObjectData>)";

// One child for each feature under test. The order of the children matters, as the round trip
// compares the order in which nodes are reported, and "nothing.png" and "none.plist" are names
// that no test writes.
const char* kScene = R"(
  <ObjectData Name="Scene" ctype="GameNodeObjectData">
    <Size X="960" Y="640"/>
    <Children>
      <AbstractNodeData Name="node" ActionTag="21" Tag="5" RotationSkewX="10" RotationSkewY="20" ZOrder="3"
                        Alpha="200" VisibleForFrame="False" UserData="custom" FrameEvent="ignored"
                        ctype="SingleNodeObjectData">
        <Position X="100" Y="200"/>
        <Scale ScaleX="2" ScaleY="0.5"/>
        <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
        <CColor A="255" R="10" G="20" B="30"/>
        <Size X="40" Y="30"/>
      </AbstractNodeData>
      <AbstractNodeData Name="image" Tag="6" FlipX="True" ctype="SpriteObjectData">
        <Position X="50" Y="60"/>
        <AnchorPoint ScaleX="0.25" ScaleY="1"/>
        <FileData Type="Normal" Path="red.png"/>
        <BlendFunc Src="770" Dst="1"/>
      </AbstractNodeData>
      <AbstractNodeData Name="framed" Alpha="200" ctype="SpriteObjectData">
        <CColor A="128" R="255" G="0" B="255"/>
        <FileData Type="MarkedSubImage" Path="blue" Plist="sheet.plist"/>
      </AbstractNodeData>
      <AbstractNodeData Name="missing" ctype="SpriteObjectData">
        <FileData Type="Normal" Path="nothing.png"/>
      </AbstractNodeData>
      <AbstractNodeData Name="sparks" ctype="ParticleObjectData">
        <FileData Type="Normal" Path="sparks.plist"/>
        <BlendFunc Src="1" Dst="1"/>
      </AbstractNodeData>
      <AbstractNodeData Name="noParticles" ctype="ParticleObjectData">
        <FileData Type="Normal" Path="none.plist"/>
      </AbstractNodeData>
      <AbstractNodeData Name="audio" ctype="SimpleAudioObjectData" Loop="True" Volume="80.5">
        <FileData Type="Normal" Path="click.wav"/>
      </AbstractNodeData>
      <AbstractNodeData Name="nested" ctype="ProjectNodeObjectData" InnerActionSpeed="2">
        <Position X="7" Y="8"/>
        <FileData Type="Normal" Path="Nested.csd"/>
      </AbstractNodeData>
    </Children>
  </ObjectData>)";

} // namespace

// Takes the whole way from editor XML over the serializer and a file to live nodes, then compares
// each attribute with its value in kScene.
TEST_F(BinaryLayout, EditorXmlRoundTripsToANodeTree)
{
    writeResources();
    // Must be on disk before the scene is loaded, because the project node pulls it in during that
    // load. The scene says "Nested.csd" while only "Nested.rsb" is written, so the reference has
    // to be resolved to the binary file.
    writeLayout("Nested", rooktest::editorDocument(kNested));
    const std::string file = writeLayout("Scene", rooktest::editorDocument(kScene));
    std::vector<std::string> seen;
    // The callback holds a reference to the local vector, which is enough because it is read
    // straight after createNode returns.
    rook::Node* root = RSLoader::createNode(file, [&seen](rook::Ref* made) {
        seen.push_back(static_cast<rook::Node*>(made)->getName());
    });
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("Scene", root->getName());
    EXPECT_EQ(rook::Size(960, 640), root->getContentSize());
    // Every node below the root, each after its own children; the nested layout's nodes too.
    EXPECT_EQ((std::vector<std::string>{"node", "image", "framed", "missing", "sparks", "noParticles", "audio",
                                        "nestedSprite", "nested"}),
              seen);

    rook::Node* node = root->getChildByName("node");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(rook::Vec2(100, 200), node->getPosition());
    // Exact comparison works because 2 and 0.5, like the other values checked here, are
    // represented exactly as floats.
    EXPECT_EQ(2.0f, node->getScaleX());
    EXPECT_EQ(0.5f, node->getScaleY());
    EXPECT_EQ(10.0f, node->getRotationSkewX());
    EXPECT_EQ(20.0f, node->getRotationSkewY());
    EXPECT_EQ(rook::Vec2::ZERO, node->getAnchorPoint());  // (0.5, 0.5) is not applied to a node
    EXPECT_EQ(3, node->getLocalZOrder());
    EXPECT_FALSE(node->isVisible());
    // This node's CColor has A 255 and its Alpha is 200, and the 200 is what arrives. Compare
    // "framed" below, where A is 128.
    EXPECT_EQ(200, node->getOpacity());
    EXPECT_EQ(rook::Color3B(10, 20, 30), node->getColor());
    EXPECT_EQ(5, node->getTag());
    EXPECT_EQ(rook::Size(40, 30), node->getContentSize());
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    // UserData and ActionTag have no place in the node itself; they travel in a component found by
    // its name. Tag 5 and action tag 21 are different numbers so that a mix-up would show.
    auto* data = dynamic_cast<ComExtensionData*>(node->getComponent("ComExtensionData"));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("custom", data->getCustomProperty());
    EXPECT_EQ(21, data->getActionTag());

    auto* image = dynamic_cast<rook::Sprite*>(root->getChildByName("image"));
    ASSERT_NE(nullptr, image);
    ASSERT_NE(nullptr, image->getTexture());
    EXPECT_EQ(8, image->getTexture()->getPixelsWide());
    // Src and Dst are written as plain numbers in the XML and must reach the sprite unchanged.
    EXPECT_EQ(770u, image->getBlendFunc().src);
    EXPECT_EQ(1u, image->getBlendFunc().dst);
    EXPECT_EQ(rook::Vec2(0.25f, 1.0f), image->getAnchorPoint());
    EXPECT_TRUE(image->isFlippedX());

    // A sprite frame of the layout's sheet; the colour's alpha wins over "Alpha".
    auto* framed = dynamic_cast<rook::Sprite*>(root->getChildByName("framed"));
    ASSERT_NE(nullptr, framed);
    rook::SpriteFrame* blue = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue");
    // The test does not load "sheet.plist" itself, so finding the frame proves that loading the
    // layout brought the sheet into the shared cache.
    ASSERT_NE(nullptr, blue);
    EXPECT_TRUE(framed->isFrameDisplayed(blue));
    EXPECT_EQ(128, framed->getOpacity());
    EXPECT_EQ(rook::Color3B(255, 0, 255), framed->getColor());

    auto* missing = dynamic_cast<rook::Sprite*>(root->getChildByName("missing"));
    ASSERT_NE(nullptr, missing);
    // A sprite whose image cannot be found still joins the tree, with size zero, so code looking
    // it up by name gets a sprite and not null.
    EXPECT_EQ(rook::Size::ZERO, missing->getContentSize());

    auto* sparks = dynamic_cast<rook::ParticleSystemQuad*>(root->getChildByName("sparks"));
    ASSERT_NE(nullptr, sparks);
    EXPECT_EQ(1u, sparks->getBlendFunc().dst);
    // Neither the layout nor the particle file mentions a position type; it is set in the course
    // of loading.
    EXPECT_EQ(rook::ParticleSystem::PositionType::GROUPED, sparks->getPositionType());
    rook::Node* noParticles = root->getChildByName("noParticles");
    ASSERT_NE(nullptr, noParticles);
    // With its file missing, a particle node is replaced by a node that is not a particle system.
    // It keeps its name and its place, so lookups by name still succeed.
    EXPECT_EQ(nullptr, dynamic_cast<rook::ParticleSystem*>(noParticles));

    rook::Node* audioNode = root->getChildByName("audio");
    ASSERT_NE(nullptr, audioNode);
    // The component goes by a fixed name that differs from the node's name "audio". Looking under
    // the node's name is right only in simulator mode.
    auto* audio = dynamic_cast<ComAudio*>(audioNode->getComponent("playable_extension"));
    ASSERT_NE(nullptr, audio);
    EXPECT_STREQ("click.wav", audio->getFile());
    EXPECT_TRUE(audio->isLoop());

    // The nested layout's root, with the project node's own options.
    rook::Node* nested = root->getChildByName("nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(rook::Vec2(7, 8), nested->getPosition());
    // The sprite is a direct child of "nested": the nested root takes the project node's place,
    // without an extra level between them.
    EXPECT_NE(nullptr, dynamic_cast<rook::Sprite*>(nested->getChildByName("nestedSprite")));

    // The tree draws: the red image at (50, 60) is 8 x 8 with its anchor at (0.25, 1).
    show(root);
    // The left edge is 50 - 0.25 * 8 = 48 and the bottom is 60 - 1 * 8 = 52. Of the 64 pixels in
    // that square more than 40 must be drawn, which leaves room for differences at the edges.
    EXPECT_GT(ink(48, 52, 8, 8).count, 40);
}

// The same two documents as in the round trip, but stored as raw XML; no binary layout is written,
// so the loader has to serialize the scene and the nested file itself.
TEST_F(BinaryLayout, SimulatorReadsEditorXmlDirectly)
{
    writeResources();
    dir.write("Nested.csd", rooktest::editorDocument(kNested));
    dir.write("Scene.csd", rooktest::editorDocument(kScene));
    rook::Node* root = RSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("Scene.csd");
    ASSERT_NE(nullptr, root);
    rook::Node* nested = root->getChildByName("nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_NE(nullptr, nested->getChildByName("nestedSprite"));
    // In simulator mode the editor's "MarkedSubImage" is a plain file; the audio component
    // keeps its own name.
    auto* framed = dynamic_cast<rook::Sprite*>(root->getChildByName("framed"));
    ASSERT_NE(nullptr, framed);
    EXPECT_EQ(rook::Size::ZERO, framed->getContentSize());  // "blue" is no file
    // The frame cache is shared between tests, and the round trip loads a frame of this name. The
    // check holds only when the cache starts without it.
    EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue"));
    rook::Node* audioNode = root->getChildByName("audio");
    ASSERT_NE(nullptr, audioNode);
    EXPECT_EQ(nullptr, audioNode->getComponent("playable_extension"));
    EXPECT_NE(nullptr, audioNode->getComponent("audio"));
    // The serializer is one shared object and the simulator load leaves it in simulator mode.
    // Without this reset later tests would serialize "MarkedSubImage" and audio in the simulator's
    // way.
    RsbSerializer::getInstance()->setSimulator(false);
}

// Covers the lookup during loading, the delivery of real touches afterwards, and the end of the
// handler's reach once its layout is read.
TEST_F(BinaryLayout, WidgetsConnectToTheHandlerReadBeforeThem)
{
    const std::string widgets = R"(
      <ObjectData Name="Handler" ctype="HandlerNodeObjectData">
        <Size X="960" Y="640"/>
        <Children>
          <AbstractNodeData Name="ok" ctype="WidgetObjectData" TouchEnable="True" CallBackType="Click" CallBackName="onOk">
            <Position X="100" Y="100"/><Size X="50" Y="50"/>
          </AbstractNodeData>
          <AbstractNodeData Name="touch" ctype="WidgetObjectData" TouchEnable="True" CallBackType="Touch" CallBackName="onTouch">
            <Position X="300" Y="100"/><Size X="50" Y="50"/>
          </AbstractNodeData>
          <AbstractNodeData Name="lower" ctype="WidgetObjectData" CallBackType="click" CallBackName="onOk"/>
          <AbstractNodeData Name="unknown" ctype="WidgetObjectData" CallBackType="Click" CallBackName="onNothing"/>
        </Children>
      </ObjectData>)";
    // The cast succeeds only if the registered HandlerNodeReader made the root; a plain node would
    // give null here.
    auto* root = dynamic_cast<HandlerNode*>(RSLoader::createNode(writeLayout("Handler", rooktest::editorDocument(widgets))));
    ASSERT_NE(nullptr, root);
    // Four widgets, three lookups. "lower" is missing because its type "click" does not match in
    // lower case, while "unknown" did ask and was given null, which the loader accepts.
    EXPECT_EQ((std::vector<std::string>{"Click:onOk", "Touch:onTouch", "Click:onNothing"}), root->asked);

    show(root);
    rook::Touch finger;
    // Each widget is 50 wide and is touched 10 units from its position in both directions, so the
    // point is inside whether the box starts at the position or is centred on it.
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::BEGAN, 110, 110, float(kViewHeight));
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::ENDED, 110, 110, float(kViewHeight));
    EXPECT_EQ(1, root->clicks);
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::BEGAN, 310, 110, float(kViewHeight));
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::ENDED, 310, 110, float(kViewHeight));
    // The touch callback gets 0 for the beginning and 2 for the end; there was no move between
    // them. The earlier click left nothing here, so each widget reaches only its own callback.
    EXPECT_EQ((std::vector<int>{0, 2}), root->touches);

    // The handler stack is as before the load: a later layout's widgets find no handler.
    const std::string plain = R"(
      <ObjectData Name="Plain" ctype="GameNodeObjectData">
        <Children>
          <AbstractNodeData Name="ok" ctype="WidgetObjectData" CallBackType="Click" CallBackName="onOk"/>
        </Children>
      </ObjectData>)";
    ASSERT_NE(nullptr, RSLoader::createNode(writeLayout("Plain", rooktest::editorDocument(plain))));
    // The first handler is still alive in the scene, so an entry left on the handler stack would
    // have been asked again and made this 4.
    EXPECT_EQ(3u, root->asked.size());
}

// The refusals come first, with the good file already written; then the same file is loaded to
// show what survives an unknown class.
TEST_F(BinaryLayout, ExtensionsAndMissingReaders)
{
    const std::string layout = R"(
      <ObjectData Name="Root" ctype="GameNodeObjectData">
        <Children>
          <AbstractNodeData Name="unknown" ctype="NoSuchKindObjectData">
            <Children><AbstractNodeData Name="lost"/></Children>
          </AbstractNodeData>
          <AbstractNodeData Name="kept"/>
        </Children>
      </ObjectData>)";
    const std::string file = writeLayout("Readers", rooktest::editorDocument(layout));
    // "Readers.rsb" exists, yet none of these names leads to it: an upper-case extension, another
    // extension and no extension are each refused.
    EXPECT_EQ(nullptr, RSLoader::createNode("Readers.RSB"));
    EXPECT_EQ(nullptr, RSLoader::createNode("Readers.json"));
    EXPECT_EQ(nullptr, RSLoader::createNode("Readers"));
    rook::Node* root = RSLoader::createNodeWithVisibleSize(file);
    ASSERT_NE(nullptr, root);
    // A class without a reader is missing with its subtree; its siblings are read.
    EXPECT_EQ(nullptr, root->getChildByName("unknown"));
    // Searches the whole tree, so "lost" has not been attached to some other parent when its own
    // parent was dropped.
    EXPECT_EQ(nullptr, rook::utils::findChild(root, "lost"));
    EXPECT_NE(nullptr, root->getChildByName("kept"));
    // The document gives its root no size; the visible size comes from the entry point used for
    // this load.
    EXPECT_EQ(rook::Director::getInstance()->getVisibleSize(), root->getContentSize());
}

namespace {

// A document whose one node is a "Sprite" holding a WidgetProps where a SpriteProps belongs: the
// action tag sits where the sprite's resource reference would be.
Bytes spriteWithForeignOptions()
{
    // The name is created before the props table is started, because FlatBuffers does not allow a
    // string to be built while a table is open.
    fb::FlatBufferBuilder b;
    auto name = b.CreateString("s");
    fb::WidgetPropsBuilder props(b);
    // Taken as an offset, this value points about two billion bytes ahead, far outside this small
    // buffer, so the mismatch can be detected.
    props.add_actionTag(0x7FFFFF00);
    props.add_name(name);
    // Offsets carry their table type only at compile time. Rewrapping the raw number lets a
    // WidgetProps pass as the generic options table, which the builder does not notice.
    auto options = fb::CreateOptionsHolder(b, fb::Offset<fb::OptionsTable>(props.Finish().o));
    auto node = fb::CreateNodeEntryDirect(b, "Sprite", nullptr, options, "");
    b.Finish(fb::CreateRsbDocumentDirect(b, "", nullptr, nullptr, node));
    // The bytes are copied out because the buffer belongs to the builder and goes with it at the
    // end of this function.
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

} // namespace

// Each case breaks a different precondition of reading: full length, a root inside the buffer,
// room for the root offset, and options that fit the class name.
TEST_F(BinaryLayout, UnsoundLayoutsAreRefusedWithALogLine)
{
    writeResources();
    const Bytes sound = rooktest::serializeLayout(rooktest::editorDocument(kScene));
    ASSERT_FALSE(sound.empty());
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes truncated(sound.begin(), sound.begin() + long(sound.size() / 2));
    Bytes badRoot = sound;
    // A FlatBuffer starts with a little-endian 32-bit root offset. With 0x7F as its highest byte
    // the offset is at least 0x7F000000, beyond any layout built here.
    badRoot[3] = 0x7F;
    Bytes tiny = {4, 0, 0};
    const Case cases[] = {
        {"truncated", truncated},
        {"root offset out of the buffer", badRoot},
        {"too short for a root offset", tiny},
        {"options of another kind", spriteWithForeignOptions()},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a line logged for an earlier one cannot satisfy the
        // check.
        rooktest::LogCapture log;
        rook::Data data;
        data.copy(c.bytes.data(), int64_t(c.bytes.size()));
        EXPECT_EQ(nullptr, RSLoader::getInstance()->createNodeFromBuffer(data)) << c.what;
        EXPECT_TRUE(log.contains("binary layout")) << c.what;
        // The same bytes go through the file path as well, since both ways into the loader have to
        // refuse them.
        dir.write("bad.rsb", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(nullptr, RSLoader::createNode("bad.rsb")) << c.what;
    }
    // Every byte of a sound layout changed in turn never crashes the loader.
    for (size_t i = 0; i < sound.size(); i += 7) {
        // Starts from the sound bytes each time, so exactly one byte differs. The step of 7 picks
        // bytes 0, 7, 14 and so on.
        Bytes changed = sound;
        // XOR with a nonzero value changes the byte whatever it was, so no round repeats the sound
        // layout.
        changed[i] ^= 0xA5;
        rook::Data data;
        data.copy(changed.data(), int64_t(changed.size()));
        // The result is not checked: a changed letter in a name can still leave a valid layout.
        // What counts is that the call returns.
        RSLoader::getInstance()->createNodeFromBuffer(data);
    }
}

// Two kinds of endless or overlong nesting, told apart by their log messages. In both the outer
// layout is still returned and only the offending reference stays empty.
TEST_F(BinaryLayout, NestedLayoutsThatReferToThemselvesOrNestTooDeeplyAreRefused)
{
    // "Self" holds itself; "Chain0" holds "Chain1" ... holds "Chain29".
    auto project = [](const std::string& target) {
        // Builds a root with a single project node "inner" that refers to the given layout, so
        // every document has exactly one child to follow.
        return "<ObjectData Name=\"Root\" ctype=\"GameNodeObjectData\"><Children>"
               "<AbstractNodeData Name=\"inner\" ctype=\"ProjectNodeObjectData\"><FileData Type=\"Normal\" Path=\"" +
               target + ".csd\"/></AbstractNodeData></Children></ObjectData>";
    };
    writeLayout("Self", rooktest::editorDocument(project("Self")));
    // Thirty files, more than the loader accepts. "Chain29" refers to "Chain30", which is not
    // written, so the limit has to stop the chain before it runs out of files.
    for (int i = 0; i < 30; ++i)
        writeLayout("Chain" + std::to_string(i), rooktest::editorDocument(project("Chain" + std::to_string(i + 1))));

    rooktest::LogCapture log;
    rook::Node* self = RSLoader::createNode("Self.rsb");
    ASSERT_NE(nullptr, self);
    EXPECT_TRUE(log.contains("already being loaded"));
    // The inner project node stays an empty node with its own options.
    rook::Node* inner = self->getChildByName("inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_TRUE(inner->getChildren().empty());

    rook::Node* chain = RSLoader::createNode("Chain0.rsb");
    ASSERT_NE(nullptr, chain);
    EXPECT_TRUE(log.contains("nest deeper than"));
    int depth = 0;
    // Follows first children down to the empty node. Each loaded layout contributes one level, so
    // depth is the number of layouts loaded, with "Chain0" counted as the first.
    for (rook::Node* n = chain; n != nullptr && !n->getChildren().empty(); n = n->getChildren().at(0))
        ++depth;
    EXPECT_EQ(RSLoader::kMaxNestedLayouts, depth);
}

namespace {

// Every node of the tree shows its own colour and opacity times those its parent shows (the
// root under white), and passes both on; the number of nodes checked.
int expectCascaded(rook::Node* node, const rook::Color3B& parentColor, uint8_t parentOpacity)
{
    // The traces of the recursion stack up, so a failure prints the names from the root down to
    // the node concerned.
    SCOPED_TRACE(node->getName());
    const rook::Color3B real = node->getColor();
    // Computed in double and cut off, not rounded, as the engine does: 90 under 200 gives 70.58
    // and shows as 70.
    const rook::Color3B shown(uint8_t(real.r * parentColor.r / 255.0), uint8_t(real.g * parentColor.g / 255.0),
                              uint8_t(real.b * parentColor.b / 255.0));
    EXPECT_EQ(shown, node->getDisplayedColor());
    EXPECT_EQ(uint8_t(node->getOpacity() * parentOpacity / 255.0), node->getDisplayedOpacity());
    EXPECT_TRUE(node->isCascadeColorEnabled());
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    int count = 1;
    // Children are measured against what this node shows, not against its own colour; otherwise
    // tints from higher levels would be lost.
    for (rook::Node* child : node->getChildren())
        count += expectCascaded(child, node->getDisplayedColor(), node->getDisplayedOpacity());
    return count;
}

} // namespace

// Builds a tree with a different tint at each level, loads it once without and once with a
// callback, and expects the same cascade from both loads.
TEST_F(BinaryLayout, ColoursAndOpacitiesCascadeThroughEveryLevel)
{
    writeResources();
    // Three groups of three below a tinted, translucent root; the last leaf of each group holds
    // one more node, and the middle one is a sprite.
    std::string groups;
    for (int g = 0; g < 3; ++g) {
        std::string leaves;
        for (int l = 0; l < 3; ++l) {
            const std::string name = "leaf" + std::to_string(g) + std::to_string(l);
            // Red depends on the leaf (100, 150, 200) and green on the group (250, 190, 130), so a
            // colour taken from the wrong node shows up in the numbers.
            const std::string colour = "<CColor A=\"255\" R=\"" + std::to_string(100 + 50 * l) + "\" G=\"" +
                                       std::to_string(250 - 60 * g) + "\" B=\"90\"/>";
            const std::string alpha = " Alpha=\"" + std::to_string(255 - 40 * l) + "\"";
            if (l == 1)
                leaves += "<AbstractNodeData Name=\"" + name + "\"" + alpha + " ctype=\"SpriteObjectData\">" + colour +
                          "<FileData Type=\"Normal\" Path=\"red.png\"/></AbstractNodeData>";
            else if (l == 2)
                leaves += "<AbstractNodeData Name=\"" + name + "\"" + alpha + " ctype=\"SingleNodeObjectData\">" +
                          colour +
                          "<Children><AbstractNodeData Name=\"deep" + std::to_string(g) +
                          "\" Alpha=\"128\" ctype=\"SingleNodeObjectData\"><CColor A=\"255\" R=\"255\" G=\"128\" "
                          "B=\"64\"/></AbstractNodeData></Children></AbstractNodeData>";
            else
                leaves += "<AbstractNodeData Name=\"" + name + "\"" + alpha + " ctype=\"SingleNodeObjectData\">" +
                          colour + "</AbstractNodeData>";
        }
        groups += "<AbstractNodeData Name=\"group" + std::to_string(g) + "\" Alpha=\"200\" ctype=\"SingleNodeObjectData\">"
                  "<CColor A=\"255\" R=\"128\" G=\"255\" B=\"200\"/><Children>" + leaves + "</Children></AbstractNodeData>";
    }
    const std::string file = writeLayout(
        "Tinted", rooktest::editorDocument("<ObjectData Name=\"Root\" ctype=\"GameNodeObjectData\"><Children>" + groups +
                                           "</Children></ObjectData>"));

    rook::Node* quiet = RSLoader::createNode(file);
    ASSERT_NE(nullptr, quiet);
    rook::Node* leaf = quiet->getChildByName("group0")->getChildByName("leaf00");
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(rook::Color3B(100, 250, 90), leaf->getColor());
    EXPECT_EQ(rook::Color3B(50, 250, 70), leaf->getDisplayedColor()) << "100 * 128 / 255, 250, 90 * 200 / 255";
    // The leaf is opaque at 255 and its group has 200, so 255 * 200 / 255 = 200 is shown.
    EXPECT_EQ(200, leaf->getDisplayedOpacity());
    // The root, and for each of three groups the group itself, its three leaves and one deep node:
    // 1 + 3 * 5 = 16.
    EXPECT_EQ(1 + 3 * 5, expectCascaded(quiet, rook::Color3B::WHITE, 255)) << "without a load callback";

    // With a callback every node is told once it has joined, already showing its colours.
    int told = 0;
    rook::Node* told_root = RSLoader::createNode(file, [&told](rook::Ref* made) {
        auto* node = static_cast<rook::Node*>(made);
        // The parent is used without a null check, because a node is reported only after it has
        // joined its parent. Children are reported before their parents, so this compares with
        // what the parent shows at that moment.
        const rook::Color3B parent = node->getParent()->getDisplayedColor();
        EXPECT_EQ(uint8_t(node->getColor().r * parent.r / 255.0), node->getDisplayedColor().r) << node->getName();
        ++told;
    });
    ASSERT_NE(nullptr, told_root);
    // One less than the nodes in the tree, as the root is not reported.
    EXPECT_EQ(3 * 5, told);
    EXPECT_EQ(1 + 3 * 5, expectCascaded(told_root, rook::Color3B::WHITE, 255)) << "with a load callback";
}

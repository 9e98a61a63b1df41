// The serializer from the editor's XML layouts to binary layouts: document, node tree and
// timeline tables, the byte layout of a small document, and stable output.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/DirectorFixture.h"

using namespace rookstudio;
using rooktest::Bytes;

namespace fb = flatbuffers;

namespace {

const fb::RsbDocument* document(const Bytes& bytes) { return fb::GetRsbDocument(bytes.data()); }

// Whether a table stores the field at the vtable offset (a default is not stored).
bool stores(const void* table, fb::voffset_t field)
{
    return reinterpret_cast<const fb::Table*>(table)->GetOptionalFieldOffset(field) != 0;
}

const char* kTimeline = R"(
  <Animation Duration="40" Speed="0.5" ActivedAnimationName="walk">
    <Timeline ActionTag="11" Property="Position">
      <PointFrame FrameIndex="0" X="1" Y="2" Tween="False"/>
      <PointFrame FrameIndex="10" X="3" Y="4">
        <EasingData Type="3"/>
      </PointFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="RotationSkew">
      <ScaleFrame FrameIndex="5" X="30" Y="45" Tween="true"/>
    </Timeline>
    <Timeline ActionTag="11" Property="VisibleForFrame">
      <BoolFrame FrameIndex="0" Value="True"/>
      <BoolFrame FrameIndex="8" Value="False"/>
    </Timeline>
    <Timeline ActionTag="11" Property="Alpha">
      <IntFrame FrameIndex="0" Value="0"/>
      <IntFrame FrameIndex="4" Value="300"/>
    </Timeline>
    <Timeline ActionTag="11" Property="CColor">
      <ColorFrame FrameIndex="0">
        <Color A="128" R="10" G="20" B="30"/>
      </ColorFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="FileData">
      <TextureFrame FrameIndex="0">
        <TextureFile Type="MarkedSubImage" Path="a.png" Plist="sheet.plist"/>
        <EasingData Type="1"/>
      </TextureFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="ActionValue">
      <InnerActionFrame FrameIndex="0" InnerActionType="SingleFrame" CurrentAniamtionName="run" SingleFrameIndex="7"/>
      <InnerActionFrame FrameIndex="9" InnerActionType="Bogus"/>
    </Timeline>
    <Timeline ActionTag="11" Property="BlendFunc">
      <BlendFuncFrame FrameIndex="0" Src="770">
        <EasingData Type="2"/>
      </BlendFuncFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="FrameEvent">
      <EventFrame FrameIndex="3" Value="bang">
        <EasingData>
          <Points>
            <PointF X="0.25" Y="0.1"/>
            <PointF X="0.75" Y="0.9"/>
          </Points>
        </EasingData>
      </EventFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="Unknown">
      <Frame FrameIndex="1"/>
    </Timeline>
  </Animation>)";

const char* kTree = R"(
  <ObjectData Name="Scene" ctype="GameLayerObjectData" CustomClassName="MyScene">
    <Size X="960" Y="640"/>
    <Children>
      <AbstractNodeData Name="plain" ActionTag="11"/>
      <AbstractNodeData Name="odd" ctype="NoSuchKindObjectData">
        <Children>
          <AbstractNodeData Name="inner" ctype="SingleNodeObjectData"/>
        </Children>
      </AbstractNodeData>
    </Children>
  </ObjectData>)";

const char* kClips = R"(
  <AnimationList>
    <AnimationInfo Name="walk" StartIndex="0" EndIndex="20"/>
    <AnimationInfo Name="run" StartIndex="21" EndIndex="40"/>
  </AnimationList>)";

class Serializer : public rooktest::DirectorFixture {};

} // namespace

TEST_F(Serializer, DocumentAndNodeTree)
{
    const Bytes bytes = rooktest::serializeLayout(rooktest::editorDocument(kTree, "", kClips, "3.10.0.0"));
    ASSERT_FALSE(bytes.empty());
    const fb::RsbDocument* doc = document(bytes);
    EXPECT_STREQ("3.10.0.0", doc->version()->c_str());
    ASSERT_NE(nullptr, doc->textures());
    EXPECT_EQ(0u, doc->textures()->size());
    EXPECT_EQ(0u, doc->textureSecondList()->size());
    EXPECT_EQ(nullptr, doc->action());
    ASSERT_EQ(2u, doc->namedAnimations()->size());
    EXPECT_STREQ("run", doc->namedAnimations()->Get(1)->name()->c_str());
    EXPECT_EQ(21, doc->namedAnimations()->Get(1)->startIndex());
    EXPECT_EQ(40, doc->namedAnimations()->Get(1)->endIndex());

    // The game layer root is a plain node; its options are the node reader's WidgetProps.
    const fb::NodeEntry* root = doc->nodeTree();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("Node", root->classname()->c_str());
    EXPECT_STREQ("MyScene", root->userClassName()->c_str());
    const auto* rootProps = reinterpret_cast<const fb::WidgetProps*>(root->options()->data());
    EXPECT_STREQ("Scene", rootProps->name()->c_str());
    EXPECT_EQ(960.0f, rootProps->size()->width());
    EXPECT_EQ(nullptr, rootProps->callBackName());  // the node reader writes no callbacks

    ASSERT_EQ(2u, root->children()->size());
    const fb::NodeEntry* plain = root->children()->Get(0);
    EXPECT_STREQ("Node", plain->classname()->c_str());  // no "ctype": a node
    EXPECT_STREQ("", plain->userClassName()->c_str());
    EXPECT_EQ(11, reinterpret_cast<const fb::WidgetProps*>(plain->options()->data())->actionTag());

    // A kind without a reader has no options, but its children are still written.
    const fb::NodeEntry* odd = root->children()->Get(1);
    EXPECT_STREQ("NoSuchKind", odd->classname()->c_str());
    EXPECT_EQ(nullptr, odd->options());
    ASSERT_EQ(1u, odd->children()->size());
    const fb::NodeEntry* inner = odd->children()->Get(0);
    EXPECT_STREQ("SingleNode", inner->classname()->c_str());
    const auto* single = reinterpret_cast<const fb::SingleNodeProps*>(inner->options()->data());
    EXPECT_STREQ("inner", single->nodeOptions()->name()->c_str());

    fb::Verifier verifier(bytes.data(), bytes.size());
    EXPECT_TRUE(fb::VerifyRsbDocumentBuffer(verifier));
}

TEST_F(Serializer, TimelineTables)
{
    const Bytes bytes = rooktest::serializeLayout(rooktest::editorDocument(kTree, kTimeline));
    ASSERT_FALSE(bytes.empty());
    const fb::ActionSheet* action = document(bytes)->action();
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(40, action->duration());
    EXPECT_EQ(0.5f, action->speed());
    EXPECT_STREQ("walk", action->activeAnimationName()->c_str());
    ASSERT_EQ(10u, action->timelines()->size());
    auto track = [&](int i) { return action->timelines()->Get(fb::uoffset_t(i)); };
    EXPECT_STREQ("Position", track(0)->propertyName()->c_str());
    EXPECT_EQ(11, track(0)->actionTag());

    // Tween: absent is true (not stored); "False" is false; "true" (not "True") is false.
    const fb::PositionKey* p0 = track(0)->frames()->Get(0)->pointValue();
    const fb::PositionKey* p1 = track(0)->frames()->Get(1)->pointValue();
    EXPECT_FALSE(p0->tween());
    EXPECT_TRUE(p1->tween());
    EXPECT_FALSE(stores(p1, fb::PositionKey::VT_TWEEN));
    EXPECT_EQ(3.0f, p1->position()->x());
    EXPECT_EQ(nullptr, p0->easing());  // no child element
    EXPECT_EQ(3, p1->easing()->type());
    EXPECT_EQ(0u, p1->easing()->points()->size());

    const fb::ScaleKey* skew = track(1)->frames()->Get(0)->scaleValue();
    EXPECT_FALSE(skew->tween());
    EXPECT_EQ(30.0f, skew->scale()->scaleX());
    EXPECT_EQ(45.0f, skew->scale()->scaleY());

    // A visible bool frame stores no value; an invisible one stores false.
    EXPECT_FALSE(stores(track(2)->frames()->Get(0)->boolValue(), fb::BoolKey::VT_VALUE));
    EXPECT_FALSE(track(2)->frames()->Get(1)->boolValue()->value());
    EXPECT_EQ(8, track(2)->frames()->Get(1)->boolValue()->frameIndex());

    // An int value of 0 is not stored; 300 is stored as written (the frame takes its low bits).
    EXPECT_FALSE(stores(track(3)->frames()->Get(0)->intValue(), fb::IntKey::VT_VALUE));
    EXPECT_EQ(300, track(3)->frames()->Get(1)->intValue()->value());

    // A colour frame keeps alpha 255 whatever the element says.
    const fb::ColorKey* color = track(4)->frames()->Get(0)->colorValue();
    EXPECT_EQ(255, color->color()->a());
    EXPECT_EQ(10, color->color()->r());
    EXPECT_EQ(30, color->color()->b());
    EXPECT_EQ(-1, color->easing()->type());  // its first child element, which has no "Type"

    // A sprite-frame texture followed by another child element lists its sheet twice.
    const fb::TextureKey* texture = track(5)->frames()->Get(0)->textureValue();
    EXPECT_EQ(1, texture->textureRef()->resourceType());
    EXPECT_STREQ("a.png", texture->textureRef()->path()->c_str());
    ASSERT_EQ(2u, document(bytes)->textures()->size());
    EXPECT_STREQ("sheet.plist", document(bytes)->textures()->Get(1)->c_str());

    const fb::InnerActionKey* inner0 = track(6)->frames()->Get(0)->innerActionValue();
    EXPECT_EQ(2, inner0->innerActionType());
    EXPECT_STREQ("run", inner0->animationName()->c_str());
    EXPECT_EQ(7, inner0->singleFrameIndex());
    EXPECT_EQ(0, track(6)->frames()->Get(1)->innerActionValue()->innerActionType());

    // A blend frame never has easing; "Dst" defaults to 771.
    const fb::BlendKey* blend = track(7)->frames()->Get(0)->blendValue();
    EXPECT_EQ(nullptr, blend->easing());
    EXPECT_EQ(770, blend->blendFunc()->src());
    EXPECT_EQ(771, blend->blendFunc()->dst());

    const fb::EventKey* event = track(8)->frames()->Get(0)->eventValue();
    EXPECT_STREQ("bang", event->value()->c_str());
    EXPECT_EQ(-1, event->easing()->type());
    ASSERT_EQ(2u, event->easing()->points()->size());
    EXPECT_EQ(0.75f, event->easing()->points()->Get(1)->x());

    // A property without a keyframe kind keeps an empty entry per frame.
    ASSERT_EQ(1u, track(9)->frames()->size());
    EXPECT_EQ(nullptr, track(9)->frames()->Get(0)->pointValue());
}

TEST_F(Serializer, ResourceTypesAndTheSimulatorFlag)
{
    RsbSerializer* s = RsbSerializer::getInstance();
    struct Case {
        const char* type;
        int plain;
        int simulator;
    } cases[] = {{"Normal", 0, 0}, {"Default", 0, 0}, {"MarkedSubImage", 1, 0}, {"PlistSubImage", 1, 1}, {"", 1, 1}};
    for (const Case& c : cases) {
        s->setSimulator(false);
        EXPECT_EQ(c.plain, s->resourceTypeOf(c.type)) << c.type;
        s->setSimulator(true);
        EXPECT_EQ(c.simulator, s->resourceTypeOf(c.type)) << c.type;
    }
    s->setSimulator(false);
}

TEST_F(Serializer, DocumentsThatCannotBeBuilt)
{
    // No "Content" without attributes on the way down: nothing to build.
    EXPECT_TRUE(rooktest::serializeLayout("<GameFile><Content ctype=\"x\"/></GameFile>").empty());
    EXPECT_TRUE(rooktest::serializeLayout("<GameFile><Content").empty());
    EXPECT_TRUE(rooktest::serializeLayout("").empty());
    EXPECT_EQ(nullptr, RsbSerializer::getInstance()->buildDocumentFromXmlFileForSimulator("/no/such/layout.csd"));

    // A document without a version carries the version of the previous one.
    ASSERT_FALSE(rooktest::serializeLayout(rooktest::editorDocument(kTree, "", "", "9.9")).empty());
    const Bytes second = rooktest::serializeLayout(
        "<GameFile><Content ctype=\"x\"><Content>" + std::string(kTree) + "</Content></Content></GameFile>");
    ASSERT_FALSE(second.empty());
    EXPECT_STREQ("9.9", document(second)->version()->c_str());
}

TEST_F(Serializer, OutputIsStable)
{
    const std::string xml = rooktest::editorDocument(kTree, kTimeline, kClips);
    const Bytes first = rooktest::serializeLayout(xml);
    const Bytes second = rooktest::serializeLayout(xml);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    // A small document, its bytes derived by hand from the table layouts: the root offset,
    // the document's vtable (version, textures, second list and clips present; no node tree
    // or action) and table, the two empty vectors, the version text, then the clip's vtable,
    // table and name.
    const Bytes golden = {
        0x14, 0, 0, 0,                                                             // root at 20
        0x10, 0, 0x14, 0, 0x04, 0, 0x08, 0, 0x0C, 0, 0x00, 0, 0x00, 0, 0x10, 0,    // vtable
        0x10, 0, 0, 0,                                                             // vtable 16 back
        0x20, 0, 0, 0, 0x18, 0, 0, 0, 0x10, 0, 0, 0, 0x04, 0, 0, 0,                // four offsets
        0x01, 0, 0, 0, 0x1C, 0, 0, 0,                                              // clips
        0x00, 0, 0, 0,                                                             // second list
        0x00, 0, 0, 0,                                                             // textures
        0x01, 0, 0, 0, 'v', 0,                                                     // version
        0x0A, 0, 0x10, 0, 0x04, 0, 0x08, 0, 0x0C, 0,                               // clip vtable
        0x0A, 0, 0, 0, 0x0C, 0, 0, 0, 0x01, 0, 0, 0, 0x05, 0, 0, 0,                // clip
        0x01, 0, 0, 0, 'a', 0, 0, 0,                                               // its name
    };
    const Bytes small = rooktest::serializeLayout(
        "<GameFile><PropertyGroup Version=\"v\"/><Content ctype=\"x\"><Content><AnimationList>"
        "<AnimationInfo Name=\"a\" StartIndex=\"1\" EndIndex=\"5\"/></AnimationList></Content></Content></GameFile>");
    EXPECT_EQ(golden, small);
}

// The common options of a widget in the editor's XML form, written into a WidgetProps table by
// the widget reader base and applied back to a new widget, as the binary layout path does.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>
#include <tinyxml2.h>

#include <string>

#include "rook/editor-support/formats/RsbCommon_generated.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/LayoutComponent.h"
#include "rook/widgets/Widget.h"
#include "tests/support/DirectorFixture.h"

using namespace rookstudio;
using rook::ui::Widget;

namespace {

// The options table of one object element, finished as the buffer's root.
struct Options {
    // Parses, builds and finishes in one step, so a constructed object already holds a complete
    // buffer. The checks use EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor. A parse error prints the XML text.
    explicit Options(const char* xml)
    {
        document.Parse(xml);
        EXPECT_FALSE(document.Error()) << xml;
        auto offset = WidgetReader::getInstance()->buildOptionsFromXml(document.RootElement(), &builder);
        builder.Finish(offset);
    }
    // Reads the bytes in place without copying, so the pointer, and every struct or string reached
    // through it, is valid only while this Options object lives.
    const flatbuffers::WidgetProps* props() const { return flatbuffers::GetRoot<flatbuffers::WidgetProps>(builder.GetBufferPointer()); }
    // The same root seen as an untyped table, the form that the reader's verify, create and apply
    // calls are given in these tests.
    const flatbuffers::Table* table() const { return flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()); }

    tinyxml2::XMLDocument document;
    flatbuffers::FlatBufferBuilder builder;
};

// Adds nothing to the fixture; it gives the suite its name and runs its tests with the
// DirectorFixture set up.
class WidgetOptions : public rooktest::DirectorFixture {};

} // namespace

TEST_F(WidgetOptions, XmlValuesAndTheirDefaults)
{
    // Mixes well-formed values with odd ones: a number with trailing text, an alpha above 255, a
    // lower-case "true", a colour with one channel and an unknown child element. No widget is made
    // here; only the table is checked.
    Options o(R"(<AbstractNodeData Name="Panel_1" ActionTag="-1234" Tag="7" RotationSkewX="10.5" RotationSkewY="-3"
                  Rotation="45" Visible="False" FlipX="true" FlipY="True" ZOrder="2x" Alpha="300" TouchEnable="True"
                  UserData="user" FrameEvent="bang" CallBackType="Click" CallBackName="onTap"
                  HorizontalEdge="LeftEdge" LeftMargin="4.5" PositionPercentXEnabled="True">
                  <CColor R="16"/>
                  <Size X="64" Y="32"/>
                  <PrePosition X="0.25" Y="0.75"/>
                  <Unknown X="1"/>
                </AbstractNodeData>)");
    const flatbuffers::WidgetProps* p = o.props();
    EXPECT_STREQ("Panel_1", p->name()->c_str());
    EXPECT_EQ(-1234, p->actionTag());
    EXPECT_EQ(7, p->tag());
    // Exact float comparison works here because 10.5, -3, 0.25, 0.75 and 4.5 all have exact binary
    // forms. The Rotation="45" attribute alters neither skew.
    EXPECT_EQ(10.5f, p->rotationSkew()->rotationSkewX());
    EXPECT_EQ(-3.0f, p->rotationSkew()->rotationSkewY());
    EXPECT_EQ(2, p->zOrder());               // leading digits
    EXPECT_EQ(44, p->alpha());               // 300 keeps its low 8 bits
    EXPECT_TRUE(p->visible());               // "Visible" has no effect; VisibleForFrame absent
    EXPECT_FALSE(p->flipX());                // only "True" is true
    EXPECT_TRUE(p->flipY());
    EXPECT_TRUE(p->touchEnabled());
    EXPECT_FALSE(p->ignoreSize());
    EXPECT_EQ(1.0f, p->scale()->scaleX());   // no "Scale" element
    EXPECT_EQ(0.0f, p->anchorPoint()->x());  // no "AnchorPoint" element
    EXPECT_EQ(0.0f, p->position()->x());
    const flatbuffers::ColorARGB* c = p->color();
    // Each channel missing from CColor falls back to 255 on its own, so R="16" alone gives ARGB
    // 255, 16, 255, 255.
    EXPECT_EQ(255, c->a());
    EXPECT_EQ(16, c->r());
    EXPECT_EQ(255, c->g());
    EXPECT_EQ(255, c->b());
    EXPECT_EQ(64.0f, p->size()->width());
    EXPECT_STREQ("user", p->customProperty()->c_str());
    EXPECT_STREQ("bang", p->frameEvent()->c_str());
    EXPECT_STREQ("Click", p->callBackType()->c_str());
    EXPECT_STREQ("onTap", p->callBackName()->c_str());
    const flatbuffers::LayoutComponentProps* l = p->layoutComponent();
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(nullptr, l);
    EXPECT_TRUE(l->positionXPercentEnabled());
    // The flag comes from an attribute of the root element, but the fractions come from the
    // PrePosition child. Y is stored too, although no Y percent flag is given.
    EXPECT_EQ(0.25f, l->positionXPercent());
    EXPECT_EQ(0.75f, l->positionYPercent());
    EXPECT_STREQ("LeftEdge", l->horizontalEdge()->c_str());
    // A missing edge attribute is stored as an empty string, not left out, so c_str() has a string
    // to read.
    EXPECT_STREQ("", l->verticalEdge()->c_str());
    EXPECT_EQ(4.5f, l->leftMargin());
}

// FlatBuffers accessors return null for a struct, string or sub-table that was never written.
// Writing them even at default values lets reading code dereference them without a null test.
TEST_F(WidgetOptions, OnlyANameStillWritesEveryStructAndText)
{
    Options o(R"(<AbstractNodeData Name="n"/>)");
    const flatbuffers::WidgetProps* p = o.props();
    EXPECT_NE(nullptr, p->rotationSkew());
    EXPECT_NE(nullptr, p->position());
    EXPECT_NE(nullptr, p->scale());
    EXPECT_NE(nullptr, p->anchorPoint());
    EXPECT_NE(nullptr, p->color());
    EXPECT_NE(nullptr, p->size());
    EXPECT_NE(nullptr, p->frameEvent());
    EXPECT_NE(nullptr, p->customProperty());
    EXPECT_NE(nullptr, p->callBackType());
    EXPECT_NE(nullptr, p->callBackName());
    EXPECT_NE(nullptr, p->layoutComponent());
    // The verifier needs the finished bytes and their exact size, which Finish() in the Options
    // constructor has already settled.
    flatbuffers::Verifier verifier(o.builder.GetBufferPointer(), o.builder.GetSize());
    EXPECT_TRUE(WidgetReader::getInstance()->verifyOptions(verifier, o.table()));
}

TEST_F(WidgetOptions, AppliedToANewWidget)
{
    // Nearly every value differs from its default, and X differs from Y in each pair, so a skipped
    // or swapped field shows up. AnchorPoint takes ScaleX and ScaleY like Scale, while Position
    // and Size take X and Y.
    Options o(R"(<AbstractNodeData Name="w" ActionTag="99" Tag="3" Alpha="128" VisibleForFrame="False" ZOrder="5"
                  FlipX="True" TouchEnable="True" UserData="data" CallBackType="Touch" CallBackName="onTouch"
                  RotationSkewX="15" RotationSkewY="25" HorizontalEdge="RightEdge" VerticalEdge="Middle"
                  PositionPercentXEnabled="True" RightMargin="8">
                  <Position X="12" Y="34"/>
                  <Scale ScaleX="2" ScaleY="3"/>
                  <AnchorPoint ScaleX="0.5" ScaleY="1"/>
                  <CColor A="10" R="1" G="2" B="3"/>
                  <Size X="40" Y="20"/>
                </AbstractNodeData>)");
    // The static_cast does no run-time type check, but it keeps a null pointer null, so the
    // assertion below still catches a failed creation.
    auto* widget = static_cast<Widget*>(WidgetReader::getInstance()->createNodeFromOptions(o.table()));
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ("w", widget->getName());
    EXPECT_EQ(3, widget->getTag());
    EXPECT_EQ(99, widget->getActionTag());
    EXPECT_EQ(rook::Vec2(12, 34), widget->getPosition());
    EXPECT_EQ(2.0f, widget->getScaleX());
    EXPECT_EQ(3.0f, widget->getScaleY());
    EXPECT_EQ(15.0f, widget->getRotationSkewX());
    EXPECT_EQ(25.0f, widget->getRotationSkewY());
    EXPECT_EQ(rook::Vec2(0.5f, 1.0f), widget->getAnchorPoint());
    EXPECT_EQ(rook::Size(40, 20), widget->getContentSize());
    // VisibleForFrame is the attribute that hides the widget, unlike "Visible" in the first test.
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(5, widget->getLocalZOrder());
    EXPECT_EQ(rook::Color3B(1, 2, 3), widget->getColor());
    EXPECT_EQ(128, widget->getOpacity());  // from "Alpha"; the colour's alpha is not used
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_FALSE(widget->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(widget->isLayoutComponentEnabled());
    EXPECT_TRUE(widget->isCascadeColorEnabled());
    EXPECT_EQ("Touch", widget->getCallbackType());
    EXPECT_EQ("onTouch", widget->getCallbackName());

    // dynamic_cast yields null both for a missing component and for one of another type, so one
    // assertion covers both cases.
    auto* data = dynamic_cast<ComExtensionData*>(widget->getComponent("ComExtensionData"));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("data", data->getCustomProperty());
    // The action tag is applied in two places: 99 is on the widget itself and on its extension
    // component.
    EXPECT_EQ(99, data->getActionTag());

    // The edge set after the percent flag wins; an unknown edge text gives none.
    auto* layout = dynamic_cast<rook::ui::LayoutComponent*>(widget->getComponent("__ui_layout"));
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(rook::ui::LayoutComponent::HorizontalEdge::Right, layout->getHorizontalEdge());
    // The table carries the X percent flag as true, yet it ends false once RightEdge is applied.
    // Swapping the order of those two steps could change this result.
    EXPECT_FALSE(layout->isPositionPercentXEnabled());
    EXPECT_EQ(rook::ui::LayoutComponent::VerticalEdge::None, layout->getVerticalEdge());
    EXPECT_EQ(8.0f, layout->getRightMargin());

    // Applying again replaces the extension data: one component, the second table's values.
    Options again(R"(<AbstractNodeData Name="w2" ActionTag="7" UserData="second"/>)");
    WidgetReader::getInstance()->applyOptions(widget, again.table());
    auto* second = dynamic_cast<ComExtensionData*>(widget->getComponent("ComExtensionData"));
    ASSERT_NE(nullptr, second);
    // A different address shows that the component was exchanged, not updated in place. The old
    // pointer is only compared here, never dereferenced, as its object may already be gone.
    EXPECT_NE(data, second);
    EXPECT_EQ(7, second->getActionTag());
    EXPECT_EQ("second", second->getCustomProperty());
}

// A plain TEST, as creating the component does not need the director fixture.
TEST(ComExtensionData, NewComponentAndFactory)
{
    ComExtensionData* data = ComExtensionData::create();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("", data->getCustomProperty());
    EXPECT_EQ(0, data->getActionTag());
    // create() already sets the name, which is the same key the previous test passes to
    // getComponent().
    EXPECT_EQ("ComExtensionData", data->getName());
    data->setActionTag(42);
    EXPECT_EQ(42, data->getActionTag());
    rook::Ref* made = rook::ObjectFactory::getInstance()->createObject("ComExtensionData");
    // The factory returns a base Ref pointer, so the cast checks both that an object was made for
    // this name and that it has the right type.
    EXPECT_NE(nullptr, dynamic_cast<ComExtensionData*>(made));
}

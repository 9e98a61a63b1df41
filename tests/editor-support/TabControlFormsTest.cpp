// Tab controls from editor XML through binary layouts, and texts of binary layouts marked as
// localised.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>

#include "rook/editor-support/formats/LanguageTable_generated.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/scene/LocalizationManager.h"
#include "rook/foundation/Data.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/TabControl.h"
#include "rook/widgets/containers/TabHeader.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook::ui;

namespace {

// Objects written as editor XML become the bytes of a binary layout, and the real loader turns
// those into nodes, so a test here checks the writer and the loader together. The pieces of XML
// are joined as plain text without escaping, so whatever a test passes in must already be well
// formed.
class TabControlForms : public rooktest::DirectorFixture {
protected:
    // The first node below the root of a layout holding the object elements given.
    rook::Node* loadFirst(const std::string& objects)
    {
        // The elements are wrapped in a root node because the loader builds one tree per layout.
        // Several siblings may be passed: the first is returned and the others are reached through
        // its parent.
        const rooktest::Bytes layout = rooktest::serializeLayout(rooktest::editorDocument(
            R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Children>)" + objects + "</Children></ObjectData>"));
        rook::Data data;
        data.copy(layout.data(), int64_t(layout.size()));
        rook::Node* root = rook::RSLoader::getInstance()->createNodeFromBuffer(data);
        // Null stands both for a layout that could not be loaded and for a root without children,
        // so callers assert on the result before they use it.
        return root != nullptr && !root->getChildren().empty() ? root->getChildren().at(0) : nullptr;
    }

    std::string tabItem(const std::string& title, const std::string& content, const std::string& container = "")
    {
        // The header leaves out G and B and has a fractional font size, which lets the test see
        // how missing and fractional values are handled. Content can be placed in two spots:
        // inside the container through the third argument, or in the item's own Children through
        // the second.
        return R"(<AbstractNodeData ctype="TabItemObjectData"><Header Name="h" TitleText=")" + title +
               R"(" FontSize="13.5"><TextColor R="10"/></Header><Container Name="page" ctype="PanelObjectData">)" + container +
               "</Container><Children>" + content + "</Children></AbstractNodeData>";
    }
};

} // namespace

TEST_F(TabControlForms, TabsWithHeadersAndContent)
{
    // Five entries are listed: a tab, an element without a type, a tab, a button and one more tab.
    // Two tabs are expected, since the untyped element is passed over and the button stops the
    // list before "Lost" is reached.
    const std::string control =
        R"(<AbstractNodeData Name="tabs" ctype="TabControlObjectData" HeaderPlace="BOTTOM" SelectedTabIndex="1"
              SelectedTabZoom="0.25"><Size X="300" Y="200"/><Children>)" +
        tabItem("First", R"(<AbstractNodeData Name="one" ctype="TextObjectData" LabelText="1"/>)") +
        R"(<AbstractNodeData Name="no type"/>)" +
        tabItem("Second", R"(<AbstractNodeData Name="beside"/>)",
                R"(<Children><AbstractNodeData Name="own" ctype="TextObjectData" LabelText="2"/></Children>)") +
        R"(<AbstractNodeData Name="stop" ctype="ButtonObjectData"/>)" + tabItem("Lost", "") +
        "</Children></AbstractNodeData>";
    // With dynamic_cast a failed load and a node of the wrong class both end up as null, so the
    // one assertion covers both.
    auto* tabs = dynamic_cast<TabControl*>(loadFirst(control));
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ("tabs", tabs->getName());
    EXPECT_EQ(rook::Size(300, 200), tabs->getContentSize());
    EXPECT_EQ(TabControl::Dock::BOTTOM, tabs->getHeaderDockPlace());
    // Without the attributes the editor's defaults are written: 50 x 20 headers that ignore
    // their textures' size.
    EXPECT_EQ(50.0f, tabs->getHeaderWidth());
    EXPECT_EQ(20.0f, tabs->getHeaderHeight());
    EXPECT_TRUE(tabs->isIgnoreHeadersTextureSize());
    EXPECT_EQ(0.25f, tabs->getHeaderSelectedZoom());

    // An element without a type is skipped; the first one that is no tab ends the list.
    ASSERT_EQ(2u, tabs->getTabCount());
    // The index counts tabs that were built, not XML entries: "Second" is the third entry but tab
    // 1.
    EXPECT_EQ(1, tabs->getSelectedTabIndex());
    TabHeader* first = tabs->getTabHeader(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("First", first->getTitleText());
    // The fraction is dropped on the way through the layout: 13.5 arrives as 13.
    EXPECT_EQ(13.0f, first->getTitleFontSize());
    // Colour parts that are not written count as 255, so R="10" alone gives 10, 255, 255, 255.
    EXPECT_EQ(rook::Color4B(10, 255, 255, 255), first->getTitleColor());

    // The content written beside a container becomes its children, unless the container has
    // content of its own.
    Layout* page1 = tabs->getTabContainer(0);
    ASSERT_NE(nullptr, page1);
    EXPECT_EQ("page", page1->getName());
    EXPECT_NE(nullptr, dynamic_cast<Text*>(page1->getChildByName("one")));
    Layout* page2 = tabs->getTabContainer(1);
    ASSERT_NE(nullptr, page2);
    // "own" sits inside the second container, so "beside" is dropped rather than added next to it.
    EXPECT_NE(nullptr, page2->getChildByName("own"));
    EXPECT_EQ(nullptr, page2->getChildByName("beside"));
}

TEST_F(TabControlForms, AttributeRules)
{
    // Attribute values are matched with their exact case. In the first row "bottom" is not
    // recognised and leaves the header at TOP, "true" does not count as "True" and gives false,
    // and 80.9 is cut to 80. The second row leaves the width out and gets the default of 50.
    struct Case {
        const char* attributes;
        TabControl::Dock place;
        bool ignore;
        float width;
    } cases[] = {
        {R"(HeaderPlace="bottom" IgnoreHeaderTextureSize="true" HeaderWidth="80.9")", TabControl::Dock::TOP, false, 80},
        {R"(HeaderPlace="RIGHT" IgnoreHeaderTextureSize="True")", TabControl::Dock::RIGHT, true, 50},
    };
    for (const Case& c : cases) {
        auto* tabs = dynamic_cast<TabControl*>(loadFirst(std::string("<AbstractNodeData ctype=\"TabControlObjectData\" ") +
                                                         c.attributes + "/>"));
        ASSERT_NE(nullptr, tabs) << c.attributes;
        EXPECT_EQ(c.place, tabs->getHeaderDockPlace()) << c.attributes;
        EXPECT_EQ(c.ignore, tabs->isIgnoreHeadersTextureSize()) << c.attributes;
        EXPECT_EQ(c.width, tabs->getHeaderWidth()) << c.attributes;
        // The element has no Children at all, which must give a control with no tabs rather than a
        // failed load.
        EXPECT_EQ(0u, tabs->getTabCount());
    }
}

TEST_F(TabControlForms, LocalisedTextsGoThroughTheLanguageTable)
{
    // "text" and "plain" share the key GREETING and differ in the IsLocalized flag alone, so a
    // difference between them later can come only from the flag.
    const std::string objects = R"(
        <AbstractNodeData Name="text" ctype="TextObjectData" LabelText="GREETING" IsLocalized="True"/>
        <AbstractNodeData Name="plain" ctype="TextObjectData" LabelText="GREETING"/>
        <AbstractNodeData Name="button" ctype="ButtonObjectData" ButtonText="OK" IsLocalized="True"/>
        <AbstractNodeData Name="field" ctype="TextFieldObjectData" LabelText="LINES" IsLocalized="True"/>)";
    // No table loaded: texts stay as written.
    rook::Node* first = loadFirst(objects);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("GREETING", static_cast<Text*>(first)->getString());

    rooktest::TempDir dir;
    flatbuffers::FlatBufferBuilder b;
    // FlatBuffers does not allow one table to be started inside another, so the entries are
    // finished first and the language table then refers to them by offset.
    std::vector<flatbuffers::Offset<flatbuffers::LanguageEntry>> entries = {
        flatbuffers::CreateLanguageEntryDirect(b, "GREETING", "Hallo"),
        flatbuffers::CreateLanguageEntryDirect(b, "OK", "Ja"),
        flatbuffers::CreateLanguageEntryDirect(b, "LINES", "first\nsecond"),
    };
    b.Finish(flatbuffers::CreateLanguageTable(b, b.CreateVector(entries)));
    // The size is passed along with the pointer because the buffer is binary and may hold zero
    // bytes, at which a string built from the pointer alone would end.
    const std::string file = dir.write("de.lang", std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
    ASSERT_TRUE(rookstudio::BinLocalizationManager::getInstance()->loadLanguageFile(file));

    // The same XML is loaded a second time, now that the manager has a table, so the change in the
    // texts is due to the table.
    rook::Node* text = loadFirst(objects);
    ASSERT_NE(nullptr, text);
    rook::Node* root = text->getParent();
    EXPECT_EQ("Hallo", static_cast<Text*>(text)->getString());
    EXPECT_EQ("GREETING", static_cast<Text*>(root->getChildByName("plain"))->getString());
    EXPECT_EQ("Ja", static_cast<Button*>(root->getChildByName("button"))->getTitleText());
    // A text field shows the first line of a localised text.
    EXPECT_EQ("first", static_cast<TextField*>(root->getChildByName("field"))->getString());
}

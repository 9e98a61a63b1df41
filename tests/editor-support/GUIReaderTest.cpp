// The GUI reader: class names and readers, and widget files written by the tests in JSON and
// in compact binary JSON (plain and zlib-compressed) loaded through the file utilities.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/LayoutParameter.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/ImageView.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"
#include "tests/editor-support/WidgetDescription.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::ui::Widget;

TEST(GUIReaderNames, VersionIntegers)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"1.2.0.0", 1200}, {"0.2.5.0", 250}, {"0.2.4.0", 240}, {"2.1.0.0", 2100}, {"0.3.0.0", 300},
                 {"1.0.0", 0},       {"", 0},          {"1.6.0.0", 1600}, {"10.20.3.4", 12034}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, GUIReader::getInstance()->getVersionInteger(c.text)) << c.text;
}

TEST(GUIReaderNames, ClassNamesAndReaders)
{
    GUIReader* gui = GUIReader::getInstance();
    struct Case {
        const char* editorName;
        const char* widgetClass;
        const char* reader;
    } cases[] = {
        {"Panel", "Layout", "LayoutReader"},          {"TextArea", "Text", "TextReader"},
        {"TextButton", "Button", "ButtonReader"},      {"Label", "Text", "TextReader"},
        {"LabelAtlas", "TextAtlas", "TextAtlasReader"}, {"LabelBMFont", "TextBMFont", "TextBMFontReader"},
        {"DragPanel", "DragPanel", "DragPanelReader"}, {"MyGauge", "MyGauge", "MyGaugeReader"},
        {"Slider", "Slider", "SliderReader"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.widgetClass, gui->currentClassName(c.editorName));
        EXPECT_EQ(c.reader, gui->readerNameForClassName(c.editorName));
    }
    // The reader factory gives the one shared instance; a name without a reader gives none.
    EXPECT_EQ(gui->createReaderByName("WidgetReader"), gui->createReaderByName("WidgetReader"));
    EXPECT_EQ(static_cast<WidgetReaderProtocol*>(WidgetReader::getInstance()), gui->createReaderByName("WidgetReader"));
    EXPECT_EQ(nullptr, gui->createReaderByName("DragPanelReader"));
    EXPECT_EQ(nullptr, gui->createWidgetByClassName("NoSuchWidget"));
}

namespace {
rook::Ref* makeWidget() { return Widget::create(); }
} // namespace

class GUIReaderFiles : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The game's own widget classes, registered as a game would: a plain widget read by the
        // plain widget reader, and a custom class without a reader of its own.
        static rook::ObjectFactory::TypeInfo plain("Widget", &makeWidget);
        static rook::ObjectFactory::TypeInfo star("StarWidget", &makeWidget);
    }

    // Writes the JSON text as "<name>.json" and its compact binary form as "<name>.rsb" and
    // "<name>z.rsb" (zlib); returns the directory.
    std::string writeForms(const std::string& name, const char* json)
    {
        dir.write(name + ".json", json);
        rooktest::Bytes plain = rooktest::encodeCompactJson(json, false);
        rooktest::Bytes packed = rooktest::encodeCompactJson(json, true);
        dir.write(name + ".rsb", std::string(plain.begin(), plain.end()));
        dir.write(name + "z.rsb", std::string(packed.begin(), packed.end()));
        return dir.path();
    }

    std::string describeJson(const std::string& name)
    {
        return rooktest::describeWidgetTree(GUIReader::getInstance()->widgetFromJsonFile((dir.path() + name + ".json").c_str()));
    }
    std::string describeBinary(const std::string& name)
    {
        return rooktest::describeWidgetTree(GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + name + ".rsb").c_str()));
    }

    rooktest::TempDir dir;
};

namespace {

// A small tree of widgets as the editor writes them (every key present), with a linear and a
// relative layout parameter, and children placed under a plain (non-layout) parent.
const char* kTree = R"({
  "version": "1.6.0.0", "designWidth": 480, "designHeight": 320, "textures": [],
  "widgetTree": {
    "classname": "Widget",
    "options": {"name": "root", "tag": 4, "actiontag": 40, "x": 100, "y": 60, "width": 200, "height": 100,
                "ignoreSize": false, "sizeType": 0, "positionType": 0, "scaleX": 2, "scaleY": 0.5,
                "rotation": 30, "visible": true, "ZOrder": 3, "touchAble": true},
    "children": [
      {"classname": "Widget",
       "options": {"name": "first", "tag": 5, "actiontag": 41, "x": 10, "y": 10, "width": 20, "height": 10,
                   "ignoreSize": false, "visible": false, "scaleX": 1, "scaleY": 1, "rotation": 0, "ZOrder": 0,
                   "touchAble": false,
                   "layoutParameter": {"type": 1, "gravity": 2, "marginLeft": 1, "marginTop": 2,
                                       "marginRight": 3, "marginDown": 4}},
       "children": []},
      {"classname": "Widget",
       "options": {"name": "second", "tag": 6, "actiontag": 42, "x": 0, "y": 0, "positionType": 1,
                   "positionPercentX": 0.1, "positionPercentY": 0.2, "sizeType": 1, "sizePercentX": 0.5,
                   "sizePercentY": 0.25, "width": 30, "height": 30, "ignoreSize": false, "visible": true,
                   "scaleX": 1, "scaleY": 1, "rotation": 0, "ZOrder": 2, "touchAble": false,
                   "layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "first",
                                       "align": 9, "marginLeft": 5}},
       "children": []}
    ]
  }
})";

} // namespace

TEST_F(GUIReaderFiles, JsonAndCompactBinaryFormsGiveEqualTrees)
{
    writeForms("tree", kTree);
    const std::string json = describeJson("tree");
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json, describeBinary("tree"));
    EXPECT_EQ(json, describeBinary("treez"));

    Widget* root = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "tree.json").c_str());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(dir.path(), GUIReader::getInstance()->getFilePath());
    EXPECT_EQ("root", root->getName());
    EXPECT_EQ(4, root->getTag());
    EXPECT_EQ(40, root->getActionTag());
    EXPECT_EQ(rook::Size(200, 100), root->getContentSize());
    EXPECT_EQ(rook::Vec2(100, 60), root->getPosition());
    EXPECT_EQ(2.0f, root->getScaleX());
    EXPECT_EQ(30.0f, root->getRotation());
    EXPECT_EQ(3, root->getLocalZOrder());
    EXPECT_TRUE(root->isTouchEnabled());
    ASSERT_EQ(2u, root->getChildren().size());

    // A child of a plain widget (not a layout) is moved by the parent's anchor point in points:
    // (10, 10) + (0.5 * 200, 0.5 * 100).
    auto* first = static_cast<Widget*>(root->getChildByName("first"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(rook::Vec2(110, 60), first->getPosition());
    EXPECT_FALSE(first->isVisible());
    auto* linear = dynamic_cast<rook::ui::LinearLayoutParameter*>(first->getLayoutParameter());
    ASSERT_NE(nullptr, linear);
    EXPECT_EQ(rook::ui::Margin(1, 2, 3, 4), linear->getMargin());
    EXPECT_EQ(rook::ui::LinearLayoutParameter::LinearGravity(2), linear->getGravity());

    // A percent-placed child also has its percentage moved by the anchor fractions.
    auto* second = static_cast<Widget*>(root->getChildByName("second"));
    ASSERT_NE(nullptr, second);
    EXPECT_NEAR(0.6f, second->getPositionPercent().x, 1e-6);
    EXPECT_NEAR(0.7f, second->getPositionPercent().y, 1e-6);
    EXPECT_EQ(rook::Vec2(0.5f, 0.25f), second->getSizePercent());
    auto* relative = dynamic_cast<rook::ui::RelativeLayoutParameter*>(second->getLayoutParameter());
    ASSERT_NE(nullptr, relative);
    EXPECT_EQ("me", relative->getRelativeName());
    EXPECT_EQ("first", relative->getRelativeToWidgetName());
    EXPECT_EQ(rook::ui::RelativeLayoutParameter::RelativeAlign(9), relative->getAlign());
    EXPECT_EQ(rook::ui::Margin(5, 0, 0, 0), relative->getMargin());
}

TEST_F(GUIReaderFiles, AbsentKeysTakeEachFormsDefaults)
{
    // JSON sets every property it reads (absent keys give the defaults: tag 0, name "default",
    // scale 1, size (0, 0)) except visibility and size adaption, which need their keys; the
    // compact binary form leaves a property whose key is absent as the widget had it.
    writeForms("bare", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget", "options": {}}})");
    Widget* json = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "bare.json").c_str());
    Widget* binary = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "bare.rsb").c_str());
    Widget* fresh = Widget::create();
    ASSERT_TRUE(json != nullptr && binary != nullptr);
    EXPECT_EQ("default", json->getName());
    EXPECT_EQ(0, json->getTag());
    EXPECT_EQ(fresh->getName(), binary->getName());
    EXPECT_EQ(fresh->getTag(), binary->getTag());
    for (Widget* w : {json, binary}) {
        EXPECT_EQ(fresh->isVisible(), w->isVisible());
        EXPECT_EQ(fresh->isIgnoreContentAdaptWithSize(), w->isIgnoreContentAdaptWithSize());
        EXPECT_EQ(rook::Vec2(0.5f, 0.5f), w->getAnchorPoint());
        EXPECT_EQ(1.0f, w->getScaleX());
        EXPECT_EQ(rook::Size::ZERO, w->getContentSize());
        EXPECT_EQ(nullptr, w->getLayoutParameter());
    }
}

TEST_F(GUIReaderFiles, EachFormReadsItsOwnValueRules)
{
    // A JSON boolean must be the value true; a compact binary boolean is true for "1" only.
    writeForms("rules", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget",
        "options": {"touchAble": "1", "visible": 0}}})");
    Widget* json = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "rules.json").c_str());
    Widget* binary = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "rules.rsb").c_str());
    ASSERT_TRUE(json != nullptr && binary != nullptr);
    EXPECT_FALSE(json->isTouchEnabled());
    EXPECT_TRUE(binary->isTouchEnabled());
    EXPECT_FALSE(json->isVisible());
    EXPECT_FALSE(binary->isVisible());

    writeForms("strict", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget",
        "options": {"touchAble": "true", "layoutParameter": {"gravity": 2}}}})");
    Widget* strict = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "strict.rsb").c_str());
    ASSERT_NE(nullptr, strict);
    EXPECT_FALSE(strict->isTouchEnabled());
    EXPECT_EQ(nullptr, strict->getLayoutParameter());  // no "type": no parameter

    // A widget whose compact binary options lack a size does not take the size of the widget
    // read before it: both forms give (0, 0).
    writeForms("sizes", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget",
        "options": {"name": "a", "ignoreSize": false, "width": 50, "height": 40, "positionPercentX": 0.5},
        "children": [{"classname": "Widget", "options": {"name": "b", "ignoreSize": false}}]}})");
    for (Widget* w : {GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "sizes.json").c_str()),
                      GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "sizes.rsb").c_str())}) {
        ASSERT_NE(nullptr, w);
        auto* b = static_cast<Widget*>(w->getChildByName("b"));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(rook::Size(50, 40), w->getContentSize());
        EXPECT_EQ(rook::Size::ZERO, b->getContentSize());
        EXPECT_EQ(0.0f, b->getPositionPercent().x);
    }

    // An empty name stays empty in JSON; in compact binary form it gives "default".
    writeForms("unnamed", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget", "options": {"name": ""}}})");
    Widget* unnamedJson = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "unnamed.json").c_str());
    Widget* unnamedBinary = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "unnamed.rsb").c_str());
    ASSERT_TRUE(unnamedJson != nullptr && unnamedBinary != nullptr);
    EXPECT_EQ("", unnamedJson->getName());
    EXPECT_EQ("default", unnamedBinary->getName());

    // "adaptScreen" present and true takes the window size over width and height.
    writeForms("adapt", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget",
        "options": {"adaptScreen": true, "width": 5, "height": 5, "ignoreSize": false}}})");
    Widget* adapted = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "adapt.json").c_str());
    ASSERT_NE(nullptr, adapted);
    EXPECT_EQ(rook::Director::getInstance()->getWinSize(), adapted->getContentSize());
    writeForms("noadapt", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Widget",
        "options": {"adaptScreen": false, "width": 5, "height": 6, "ignoreSize": false}}})");
    Widget* kept = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "noadapt.json").c_str());
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(rook::Size(5, 6), kept->getContentSize());
}

TEST_F(GUIReaderFiles, ColourPropertiesOfTheJsonForm)
{
    // What every derived reader applies last: opacity modulo 256, colour channels 255 when
    // absent, an anchor coordinate kept when its key is absent, flips.
    struct Case {
        const char* options;
        int opacity;
        rook::Color3B color;
        rook::Vec2 anchor;
        bool flipX;
    } cases[] = {
        {R"({"opacity": 300, "colorR": 10})", 44, rook::Color3B(10, 255, 255), rook::Vec2(0.5f, 0.5f), false},
        {R"({"anchorPointX": 0.25, "flipX": true})", 255, rook::Color3B::WHITE, rook::Vec2(0.25f, 0.5f), true},
        {R"({"anchorPointY": 1, "colorG": 20, "colorB": 30, "flipX": 1})", 255, rook::Color3B(255, 20, 30),
         rook::Vec2(0.5f, 1.0f), false},
    };
    for (const Case& c : cases) {
        rapidjson::Document options;
        options.Parse(c.options);
        Widget* w = Widget::create();
        WidgetReader::getInstance()->readJsonColorProperties(w, options);
        EXPECT_EQ(c.opacity, w->getOpacity()) << c.options;
        EXPECT_EQ(c.color, w->getColor()) << c.options;
        EXPECT_EQ(c.anchor, w->getAnchorPoint()) << c.options;
        EXPECT_EQ(c.flipX, w->isFlippedX()) << c.options;
    }
}

TEST_F(GUIReaderFiles, ChoosesTheReaderByVersion)
{
    // A compact binary file older than 0.2.5.0, or without a version, gives no widget; a JSON
    // file without a version goes to the oldest reader (which knows no "Widget" class).
    writeForms("old", R"({"version": "0.2.4.0", "widgetTree": {"classname": "Widget", "options": {}}})");
    writeForms("none", R"({"widgetTree": {"classname": "Widget", "options": {}}})");
    writeForms("new", R"({"version": "0.2.5.0", "widgetTree": {"classname": "Widget", "options": {}}})");
    GUIReader* gui = GUIReader::getInstance();
    EXPECT_EQ(nullptr, gui->widgetFromBinaryFile((dir.path() + "old.rsb").c_str()));
    EXPECT_EQ(nullptr, gui->widgetFromBinaryFile((dir.path() + "none.rsb").c_str()));
    EXPECT_NE(nullptr, gui->widgetFromBinaryFile((dir.path() + "new.rsb").c_str()));
    EXPECT_EQ(nullptr, gui->widgetFromJsonFile((dir.path() + "none.json").c_str()));
    EXPECT_NE(nullptr, gui->widgetFromJsonFile((dir.path() + "new.json").c_str()));

    // The oldest reader builds its own classes.
    writeForms("oldest", R"({"widgetTree": {"classname": "DragPanel", "options": {"name": "drag", "width": 40,
        "height": 30, "innerWidth": 80, "innerHeight": 60, "direction": 1},
        "children": [{"classname": "TextButton", "options": {"name": "b", "x": 5, "y": 6}}]}})");
    auto* scroll = dynamic_cast<rook::ui::ScrollView*>(gui->widgetFromJsonFile((dir.path() + "oldest.json").c_str()));
    ASSERT_NE(nullptr, scroll);
    EXPECT_EQ("drag", scroll->getName());
    EXPECT_EQ(rook::Size(80, 60), scroll->getInnerContainerSize());
    EXPECT_EQ(rook::ui::ScrollView::Direction::VERTICAL, scroll->getDirection());
    auto* button = dynamic_cast<rook::ui::Button*>(scroll->getChildByName("b"));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(rook::Vec2(5, 6), button->getPosition());
}

TEST_F(GUIReaderFiles, UnreadableFilesGiveNoWidgetAndNoCrash)
{
    dir.write("broken.json", "{ \"version\": \"1.6.0.0\", \"widgetTree\": ");
    dir.write("garbage.rsb", std::string(200, '\x7f'));
    dir.write("empty.rsb", "");
    GUIReader* gui = GUIReader::getInstance();
    EXPECT_EQ(nullptr, gui->widgetFromJsonFile((dir.path() + "broken.json").c_str()));
    EXPECT_EQ(nullptr, gui->widgetFromBinaryFile((dir.path() + "garbage.rsb").c_str()));
    EXPECT_EQ(nullptr, gui->widgetFromBinaryFile((dir.path() + "empty.rsb").c_str()));
    EXPECT_EQ(nullptr, gui->widgetFromBinaryFile((dir.path() + "missing.rsb").c_str()));
    // A name without '/' leaves the file path empty.
    gui->widgetFromJsonFile("no-such-file.json");
    EXPECT_EQ("", gui->getFilePath());
}

TEST_F(GUIReaderFiles, RootLayoutTakesTheDesignSize)
{
    // A root layout without a size takes the design size; in compact binary form only a design
    // size read before "widgetTree" counts.
    writeForms("design", R"({"version": "1.6.0.0", "designWidth": 480, "designHeight": 320,
        "widgetTree": {"classname": "Panel", "options": {}}})");
    writeForms("late", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Panel", "options": {}},
        "designWidth": 480, "designHeight": 320})");
    GUIReader* gui = GUIReader::getInstance();
    Widget* json = gui->widgetFromJsonFile((dir.path() + "design.json").c_str());
    ASSERT_NE(nullptr, dynamic_cast<rook::ui::Layout*>(json));
    EXPECT_EQ(rook::Size(480, 320), json->getContentSize());
    Widget* binary = gui->widgetFromBinaryFile((dir.path() + "design.rsb").c_str());
    ASSERT_NE(nullptr, binary);
    EXPECT_EQ(rook::Size(480, 320), binary->getContentSize());
    Widget* late = gui->widgetFromBinaryFile((dir.path() + "late.rsb").c_str());
    ASSERT_NE(nullptr, late);
    EXPECT_EQ(rook::Size::ZERO, late->getContentSize());
}

TEST_F(GUIReaderFiles, CustomWidgetsGetTheirCustomProperties)
{
    // "StarWidget" has no reader: the plain widget reader reads it, then the callback that a
    // script registered gets the parsed "customProperty".
    struct Seen : rook::Ref {
        std::string className;
        int points = 0;
        rook::ui::Widget* widget = nullptr;
        int calls = 0;
    };
    auto* seen = new Seen();
    GUIReader::getInstance()->registerCustomWidget(
        "StarWidget", seen, [](rook::Ref* object, const std::string& className, Widget* widget, const rapidjson::Value& custom) {
            auto* s = static_cast<Seen*>(object);
            s->className = className;
            s->widget = widget;
            s->points = custom.IsObject() && custom.HasMember("points") ? custom["points"].GetInt() : -1;
            ++s->calls;
        });
    seen->release();  // the GUI reader keeps it alive
    writeForms("star", R"({"version": "1.6.0.0", "widgetTree": {"classname": "StarWidget",
        "options": {"name": "star", "customProperty": "{\"points\": 5}"}}})");
    for (const char* file : {"star.json", "star.rsb"}) {
        const std::string path = dir.path() + file;
        Widget* w = std::string(file).find(".json") != std::string::npos
                        ? GUIReader::getInstance()->widgetFromJsonFile(path.c_str())
                        : GUIReader::getInstance()->widgetFromBinaryFile(path.c_str());
        ASSERT_NE(nullptr, w) << file;
        EXPECT_EQ("star", w->getName());
        EXPECT_EQ("StarWidget", seen->className);
        EXPECT_EQ(5, seen->points);
        EXPECT_EQ(w, seen->widget);
    }
    EXPECT_EQ(2, seen->calls);
    GUIReader::destroyInstance();
}

TEST_F(GUIReaderFiles, ReaderNameOfEachWidgetKind)
{
    using namespace rook::ui;
    // Most derived class first: a list view is also a scroll view and a layout.
    struct Case {
        Widget* widget;
        const char* reader;
    };
    const Case cases[] = {
        {Button::create(), "ButtonReader"},         {CheckBox::create(), "CheckBoxReader"},
        {ImageView::create(), "ImageViewReader"},   {TextAtlas::create(), "TextAtlasReader"},
        {TextBMFont::create(), "TextBMFontReader"}, {Text::create(), "TextReader"},
        {LoadingBar::create(), "LoadingBarReader"}, {Slider::create(), "SliderReader"},
        {TextField::create(), "TextFieldReader"},   {ListView::create(), "ListViewReader"},
        {PageView::create(), "PageViewReader"},     {ScrollView::create(), "ScrollViewReader"},
        {Layout::create(), "LayoutReader"},         {Widget::create(), "WidgetReader"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.widget) << c.reader;
        EXPECT_EQ(c.reader, GUIReader::getInstance()->readerNameForWidget(c.widget));
    }
    EXPECT_EQ("", GUIReader::getInstance()->readerNameForWidget(nullptr));
}

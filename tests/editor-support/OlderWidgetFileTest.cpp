// Widget files of the oldest JSON form (no version, or one below 0.2.5.0), written by the test:
// the reader's own classes and property parsers, resources named beside the file or as sheet
// frames, and the file's animation handed to the action manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/actions/ActionObject.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/Director.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/ImageView.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rook::ui;

namespace {

// Every class of the oldest form under a panel, with the keys each parser reads.
const char* kOldestFile = R"({"designWidth": 300, "designHeight": 200, "widgetTree": {"classname": "Panel",
  "options": {"name": "root", "clipAble": true, "colorType": 1, "bgColorR": 10, "bgColorG": 20, "bgColorB": 30,
    "bgStartColorR": 1, "bgStartColorG": 2, "bgStartColorB": 3, "bgEndColorR": 4, "bgEndColorG": 5, "bgEndColorB": 6,
    "bgColorOpacity": 300, "vectorX": 0.5, "vectorY": -1, "backGroundImage": "red.png"},
  "children": [
    {"classname": "TextButton", "options": {"name": "plain", "tag": 3, "x": 5, "y": 6, "normal": "red.png",
      "capInsetsX": 1, "scale9Width": 40, "scale9Height": 30, "text": "ok", "textColorR": 9, "fontSize": 12}},
    {"classname": "Button", "options": {"name": "nine", "scale9Enable": true, "normal": "red.png", "capInsetsX": 1,
      "capInsetsY": 1, "capInsetsWidth": 2, "capInsetsHeight": 2, "scale9Width": 40, "scale9Height": 30}},
    {"classname": "Button", "options": {"name": "merged", "normal": "green", "useMergedTexture": true}},
    {"classname": "CheckBox", "options": {"name": "check", "backGroundBox": "red.png", "selectedState": true}},
    {"classname": "ImageView", "options": {"name": "image", "fileName": "red.png", "scale9Enable": true,
      "scale9Width": 20, "scale9Height": 10, "capInsetsWidth": 1, "capInsetsHeight": 1}},
    {"classname": "Label", "options": {"name": "label", "text": "hi", "fontSize": 14, "hAlignment": 2, "opacity": 128,
      "colorR": 0, "anchorPointX": 0, "flipX": true}},
    {"classname": "TextArea", "options": {"name": "area", "text": "long", "areaWidth": 80, "areaHeight": 40}},
    {"classname": "LabelAtlas", "options": {"name": "atlas", "stringValue": "12", "charMapFile": "digits.png",
      "itemWidth": 32, "itemHeight": 32, "startCharMap": "0"}},
    {"classname": "LabelAtlas", "options": {"name": "unset", "stringValue": "12", "charMapFile": "",
      "itemWidth": 32, "itemHeight": 32, "startCharMap": "0"}},
    {"classname": "LoadingBar", "options": {"name": "bar", "texture": "red.png", "percent": 40, "direction": 1}},
    {"classname": "Slider", "options": {"name": "slider", "percent": 70, "ballNormal": "red.png"}},
    {"classname": "TextField", "options": {"name": "field", "placeHolder": "name", "text": "abcdef",
      "maxLengthEnable": true, "maxLength": 3, "touchSizeWidth": 50, "touchSizeHeight": 20}},
    {"classname": "DragPanel", "options": {"name": "drag", "width": 40, "height": 30, "innerWidth": 80,
      "innerHeight": 60, "direction": 2, "bounceEnable": true, "clipAble": false, "opacity": 100},
      "children": [{"classname": "Gauge", "options": {"name": "gauge"},
                    "children": [{"classname": "Label", "options": {"name": "lost"}}]}]}]},
  "animation": {"actionlist": [{"name": "slide", "unittime": 0.1, "actionnodelist": [
    {"ActionTag": 0, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0}]}]}]}})";

} // namespace

// Each test gets its own temporary directory with two images, the old-form widget file and a
// one-frame sheet. A test loads the file through the shared reader and then looks widgets up by
// name and class. The director is set up before anything is written, and the action manager is
// dropped before the director goes.
class OlderWidgetFile : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Sixteen pixels make a 4 by 4 image, large enough for the cap insets (1, 1, 2, 2) of the
        // "nine" button to leave a border of one pixel on every side.
        rooktest::writePng(dir, "ui/red.png", std::vector<rooktest::RGBA>(16, {255, 0, 0, 255}), 4, 4);
        // 320 pixels across at 32 an item gives ten items, so a map starting at "0" covers the
        // digits 0 to 9.
        rooktest::writePng(dir, "ui/digits.png", std::vector<rooktest::RGBA>(320 * 32, {255, 255, 255, 255}), 320, 32);
        rooktest::writePng(dir, "sheet.png", std::vector<rooktest::RGBA>(64, {0, 255, 0, 255}), 8, 8);
        rooktest::SheetFrame green;
        green.name = "green";
        // The frame is 2 by 3, unlike the 4 by 4 image and the 8 by 8 sheet, so a size read back
        // tells which of them a widget took.
        green.rect = rook::Rect(0, 0, 2, 3);
        green.sourceSize = rook::Size(2, 3);
        dir.write("ui/old.json", kOldestFile);
        // Writing the sheet does not register its frames; a test that needs them passes this path
        // to the frame cache itself.
        sheet = rooktest::writePlist(dir, "sheet.plist", rooktest::sheetDictionary(0, {green}));
    }
    void TearDown() override
    {
        // Loading leaves the file's animation in this singleton under "old.json". Destroying it
        // here keeps one test's actions from being found by the next.
        rookstudio::ActionManagerEx::destroyInstance();
        DirectorFixture::TearDown();
    }

    // The full path is given because no search path is added for the directory. The joined string
    // is a temporary that lives until the call returns, which is long enough for the pointer
    // passed in.
    Widget* load() { return rookstudio::GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "ui/old.json").c_str()); }
    template <class T>
    T* child(Widget* root, const char* name)
    {
        // Null means either that no child has the name or that it is of another class, so callers
        // assert on the result before using it. The root itself must not be null.
        return dynamic_cast<T*>(root->getChildByName(name));
    }

    rooktest::TempDir dir;
    std::string sheet;
};

TEST_F(OlderWidgetFile, EachOldClassIsReadByItsOwnParser)
{
    // The "merged" button names its frame without naming a sheet, so the frames have to be in the
    // cache before the file is loaded.
    rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    Widget* root = load();
    // A failed load gives null here too, since casting a null pointer yields null; the assertion
    // below covers both cases.
    auto* panel = dynamic_cast<Layout*>(root);
    ASSERT_NE(nullptr, panel);
    const std::string path = dir.path() + "ui/";
    // The reader keeps the directory of the file, with its trailing slash, and that prefix is what
    // the resource names below are joined to.
    EXPECT_EQ(path, rookstudio::GUIReader::getInstance()->getFilePath());

    // The panel: a root without a size takes the design size; the single background colour is
    // set after the gradient's, the opacity taken modulo 256; names are beside the file.
    EXPECT_EQ(rook::Size(300, 200), panel->getContentSize());
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(rook::Color3B(10, 20, 30), panel->getBackGroundColor());
    EXPECT_EQ(rook::Color3B(1, 2, 3), panel->getBackGroundStartColor());
    EXPECT_EQ(rook::Color3B(4, 5, 6), panel->getBackGroundEndColor());
    // The file says 300, and 300 - 256 = 44.
    EXPECT_EQ(44, panel->getBackGroundColorOpacity());
    EXPECT_EQ(rook::Vec2(0.5f, -1), panel->getBackGroundColorVector());
    EXPECT_EQ(path + "red.png", panel->getRenderFile().file);

    // "TextButton" is a button; without scale 9 its insets and scale-9 size are not used.
    auto* plain = child<Button>(root, "plain");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(3, plain->getTag());
    EXPECT_EQ(rook::Vec2(5, 6), plain->getPosition());  // added as they are, no placement rules
    EXPECT_FALSE(plain->isScale9Enabled());
    EXPECT_EQ(rook::Rect::ZERO, plain->getCapInsetsNormalRenderer());
    EXPECT_NE(rook::Size(40, 30), plain->getContentSize());
    // A record of type 0 holds a full file path, while the merged button further down has type 1
    // and a bare frame name. The outer parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((ResourceRecord{0, path + "red.png", ""}), plain->getNormalFile());
    EXPECT_EQ("ok", plain->getTitleText());
    // The file gives just the red part, 9; the missing green and blue count as 255.
    EXPECT_EQ(rook::Color3B(9, 255, 255), plain->getTitleColor());
    EXPECT_EQ(12.0f, plain->getTitleFontSize());
    auto* nine = child<Button>(root, "nine");
    ASSERT_NE(nullptr, nine);
    EXPECT_TRUE(nine->isScale9Enabled());
    EXPECT_EQ(rook::Rect(1, 1, 2, 2), nine->getCapInsetsNormalRenderer());
    EXPECT_EQ(rook::Size(40, 30), nine->getContentSize());
    // Merged textures are sheet frames named as they stand.
    auto* merged = child<Button>(root, "merged");
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ((ResourceRecord{1, "green", ""}), merged->getNormalFile());
    // 2 by 3 is the size of the frame, which shows that it was found in the cache and that the
    // whole sheet was not used.
    EXPECT_EQ(rook::Size(2, 3), merged->getNormalTextureSize());

    auto* check = child<CheckBox>(root, "check");
    ASSERT_NE(nullptr, check);
    EXPECT_TRUE(check->isSelected());
    auto* image = child<ImageView>(root, "image");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(rook::Size(20, 10), image->getContentSize());
    // Width and height come from the file, while the missing X and Y of the insets count as 0.
    EXPECT_EQ(rook::Rect(0, 0, 1, 1), image->getCapInsets());

    // "Label" and "TextArea" are texts; colour properties come last.
    auto* label = child<Text>(root, "label");
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("hi", label->getString());
    EXPECT_EQ(14.0f, label->getFontSize());
    EXPECT_EQ(rook::TextHAlignment::RIGHT, label->getTextHorizontalAlignment());
    EXPECT_EQ(128, label->getOpacity());
    // A red of 0 that is present in the file is kept and not taken for a missing one; green and
    // blue are absent and become 255.
    EXPECT_EQ(rook::Color3B(0, 255, 255), label->getColor());
    // The two anchor parts default separately: X is given as 0, and the missing Y stays at the
    // middle, 0.5.
    EXPECT_EQ(rook::Vec2(0, 0.5f), label->getAnchorPoint());
    EXPECT_TRUE(label->isFlippedX());
    auto* area = child<Text>(root, "area");
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(rook::Size(80, 40), area->getTextAreaSize());

    // A character map beside the file; none at all for an empty map name.
    auto* atlas = child<TextAtlas>(root, "atlas");
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(path + "digits.png", atlas->getRenderFile().file);
    EXPECT_EQ("12", atlas->getString());
    auto* unset = child<TextAtlas>(root, "unset");
    ASSERT_NE(nullptr, unset);
    EXPECT_EQ("", unset->getRenderFile().file);
    // The file does give "12" for this atlas as well, but without a map the text is not set
    // either.
    EXPECT_EQ("", unset->getString());

    auto* bar = child<LoadingBar>(root, "bar");
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(40.0f, bar->getPercent());
    // The number 1 stands for RIGHT on a loading bar; the scroll view below has its own numbering,
    // where 2 is HORIZONTAL.
    EXPECT_EQ(LoadingBar::Direction::RIGHT, bar->getDirection());
    auto* slider = child<Slider>(root, "slider");
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(70, slider->getPercent());
    EXPECT_EQ(path + "red.png", slider->getBallNormalFile().file);
    auto* field = child<TextField>(root, "field");
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("name", field->getPlaceHolder());
    // The text "abcdef" is cut to the maximum length of 3, so the limit has to be in force by the
    // time reading ends.
    EXPECT_EQ("abc", field->getString());
    EXPECT_EQ(3, field->getMaxLength());
    EXPECT_EQ(rook::Size(50, 20), field->getTouchSize());

    // "DragPanel" is a scroll view (its panel part never clips); a child of an unknown class is
    // skipped with its own children.
    auto* drag = child<ScrollView>(root, "drag");
    ASSERT_NE(nullptr, drag);
    // The inner size is read from its own keys and is larger than the view's 40 by 30, which
    // leaves something to scroll.
    EXPECT_EQ(rook::Size(80, 60), drag->getInnerContainerSize());
    EXPECT_EQ(ScrollView::Direction::HORIZONTAL, drag->getDirection());
    EXPECT_TRUE(drag->isBounceEnabled());
    EXPECT_EQ(100, drag->getOpacity());
    EXPECT_EQ(nullptr, drag->getChildByName("gauge"));
    // A label lifted out of its skipped parent could land under the root or in the scroll view's
    // inner container, so both are searched.
    EXPECT_EQ(nullptr, root->getChildByName("lost"));
    EXPECT_EQ(nullptr, drag->getInnerContainer()->getChildByName("lost"));

    // The file's animation went to the action manager.
    rookstudio::ActionObject* slide = rookstudio::ActionManagerEx::getInstance()->getActionByName("old.json", "slide");
    // The actions are found under the bare file name, although the reader was given the full path.
    ASSERT_NE(nullptr, slide);
    // The single entry of the file's "actionnodelist" becomes one node.
    EXPECT_EQ(1, slide->getActionNodes().size());
}

TEST_F(OlderWidgetFile, CharacterMapItemsAreInPointsOfTheContentScale)
{
    // An item width of 32 pixels on a display of content scale 2 is an item of 16: the atlas
    // gets the size of one made directly with 16.
    director->setContentScaleFactor(2.0f);
    // The scale factor has to be set before this load, because the item size is converted while
    // the file is read: 32 / 2 = 16.
    Widget* root = load();
    ASSERT_NE(nullptr, root);
    auto* atlas = child<TextAtlas>(root, "atlas");
    ASSERT_NE(nullptr, atlas);
    // Text, map file and start character match those of the file's atlas, so a difference in size
    // can come from the item size alone.
    TextAtlas* direct = TextAtlas::create("12", dir.path() + "ui/digits.png", 16, 16, "0");
    TextAtlas* unscaled = TextAtlas::create("12", dir.path() + "ui/digits.png", 32, 32, "0");
    ASSERT_TRUE(direct != nullptr && unscaled != nullptr);
    EXPECT_EQ(direct->getContentSize(), atlas->getContentSize());
    // Without this check the equality above would also hold if the item size had no effect on the
    // content size.
    EXPECT_NE(unscaled->getContentSize(), atlas->getContentSize());
}

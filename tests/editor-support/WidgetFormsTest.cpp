// Every widget kind in the three forms the editor writes: a widget file in JSON, the same file
// in compact binary JSON, and the editor's XML serialized to a binary layout; each case must
// load to the same properties in all three. Then a screen holding one of each widget drawn and
// read back, and resources that cannot be found.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/Data.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Layout.h"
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
#include "tests/editor-support/LayoutFiles.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/support/CompactJson.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rook::ui;
using rookstudio::GUIReader;

namespace {

// Six significant digits without trailing zeros, so 22.0 prints as "22", which the expected
// strings rely on, and 2147483647 prints as "2.14748e+09". Floats that differ only beyond the
// sixth digit count as equal in the descriptions.
std::string f(float v)
{
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}
// Gives "64x32". The cases expect this exact form, so changing it means changing their strings
// too.
std::string size(const rook::Size& s) { return f(s.width) + "x" + f(s.height); }
// Origin with commas, then the size: cap insets at 1,1 of 2 by 2 read "1,1,2x2".
std::string rect(const rook::Rect& r) { return f(r.origin.x) + "," + f(r.origin.y) + "," + size(r.size); }
// The channels are joined by dots to keep them apart from the commas of positions and rectangles:
// 10, 20, 30 gives "10.20.30".
std::string color(const rook::Color3B& c) { return std::to_string(c.r) + "." + std::to_string(c.g) + "." + std::to_string(c.b); }
// A resource by its type and resolved file (a sprite-frame name stays as it is).
std::string file(const ResourceRecord& r)
{
    // A widget without a resource shows "-", whatever type its record has. This comes first so
    // that an empty name is not looked up as a file.
    if (r.file.empty())
        return "-";
    // Type 0 is resolved to a full path, so a relative and a full spelling of one file compare
    // equal. Other types keep their name: type 1 with "blue" gives "1:blue".
    return std::to_string(r.type) + ":" + (r.type == 0 ? rook::FileUtils::getInstance()->fullPathForFilename(r.file) : r.file);
}

// A font name, by its resolved file when it names one.
std::string font(const std::string& name)
{
    // "Arial" names no file here and stays as it is, while "font.ttf" becomes its full path. That
    // path still ends in the file name, which is what the font file case searches for. The empty
    // name is tested first and is not looked up.
    rook::FileUtils* files = rook::FileUtils::getInstance();
    return !name.empty() && files->isFileExist(name) ? files->fullPathForFilename(name) : name;
}

// The properties every case compares: the common ones, then the kind's own.
std::string common(Widget* w)
{
    // Starts without a space, since the description of the kind that is appended to it brings its
    // own. Flags go through std::to_string and read 1 or 0.
    return "name=" + w->getName() + " tag=" + std::to_string(w->getTag()) + " pos=" + f(w->getPositionX()) + "," +
           f(w->getPositionY()) + " size=" + size(w->getContentSize()) + " anchor=" + f(w->getAnchorPoint().x) + "," +
           f(w->getAnchorPoint().y) + " visible=" + std::to_string(w->isVisible()) + " scale=" + f(w->getScaleX()) +
           " opacity=" + std::to_string(w->getOpacity());
}

// Ties together the names of one widget class in the two syntaxes and the function that describes
// it. The describe functions use static_cast without a check, so a Kind may only be applied to a
// widget that was loaded under its own class name.
struct Kind {
    // The "classname" of the JSON widget tree.
    const char* jsonClass;
    // The ctype attribute of the XML element.
    const char* xmlType;
    // Returns the properties of the kind, starting with a space so that the result can follow
    // common().
    std::function<std::string(Widget*)> describe;
};

// The background and clipping part shared by the panel, scroll view, list view and page view.
// Enumerations are printed as numbers, so the gradient case, with colorType 2 in JSON and
// ComboBoxIndex 2 in XML, expects "type=2".
std::string layoutOf(Layout* l)
{
    return " clip=" + std::to_string(l->isClippingEnabled()) + " type=" + std::to_string(int(l->getBackGroundColorType())) +
           " solid=" + color(l->getBackGroundColor()) + " start=" + color(l->getBackGroundStartColor()) +
           " end=" + color(l->getBackGroundEndColor()) + " bgOpacity=" + std::to_string(l->getBackGroundColorOpacity()) +
           " vector=" + f(l->getBackGroundColorVector().x) + "," + f(l->getBackGroundColorVector().y) +
           " image=" + file(l->getRenderFile()) + " scale9=" + std::to_string(l->isBackGroundImageScale9Enabled()) +
           " insets=" + rect(l->getBackGroundImageCapInsets());
}

// "bright" is described although no button case sets it, so the comparison also covers the default
// that the three forms leave behind. The same goes for the title in the scale-9 case, which is
// empty in JSON and absent from the XML.
const Kind kButton{"Button", "ButtonObjectData", [](Widget* w) {
                       auto* b = static_cast<Button*>(w);
                       return " normal=" + file(b->getNormalFile()) + " pressed=" + file(b->getPressedFile()) +
                              " disabled=" + file(b->getDisabledFile()) + " scale9=" + std::to_string(b->isScale9Enabled()) +
                              " title=" + b->getTitleText() + " titleColor=" + color(b->getTitleColor()) +
                              " fontSize=" + f(b->getTitleFontSize()) + " font=" + font(b->getTitleFontName()) +
                              " bright=" + std::to_string(b->isBright());
                   }};
// The JSON of the check box case has no selected state while its XML says CheckedState="False".
// The two agree only if a check box is unselected when the JSON is silent.
const Kind kCheckBox{"CheckBox", "CheckBoxObjectData", [](Widget* w) {
                         auto* c = static_cast<CheckBox*>(w);
                         return " box=" + file(c->getBackNormalFile()) + " boxSelected=" + file(c->getBackPressedFile()) +
                                " cross=" + file(c->getCrossNormalFile()) + " boxDisabled=" + file(c->getBackDisabledFile()) +
                                " crossDisabled=" + file(c->getCrossDisabledFile()) + " selected=" + std::to_string(c->isSelected());
                     }};
// common() leaves the colour out, so a kind whose cases set a colour has to describe it itself, as
// here and in the character map.
const Kind kImageView{"ImageView", "ImageViewObjectData", [](Widget* w) {
                          auto* i = static_cast<ImageView*>(w);
                          return " image=" + file(i->getRenderFile()) + " scale9=" + std::to_string(i->isScale9Enabled()) +
                                 " insets=" + rect(i->getCapInsets()) + " color=" + color(i->getColor());
                      }};
// The alignments show as numbers, which links the two syntaxes: HT_Center must load as the
// hAlignment 1 of the JSON, and VT_Bottom as the vAlignment 2.
const Kind kText{"Text", "TextObjectData", [](Widget* w) {
                     auto* t = static_cast<Text*>(w);
                     return " text=" + t->getString() + " fontSize=" + f(t->getFontSize()) + " font=" + font(t->getFontName()) +
                            " area=" + size(t->getTextAreaSize()) + " h=" + std::to_string(int(t->getTextHorizontalAlignment())) +
                            " v=" + std::to_string(int(t->getTextVerticalAlignment())) +
                            " touchScale=" + std::to_string(t->isTouchScaleChangeEnabled());
                 }};
// The map is the image with the characters. The size of a character is not described directly; a
// difference there can only show through the content size in common().
const Kind kTextAtlas{"TextAtlas", "TextAtlasObjectData", [](Widget* w) {
                          auto* a = static_cast<TextAtlas*>(w);
                          return " text=" + a->getString() + " map=" + file(a->getRenderFile()) + " color=" + color(a->getColor());
                      }};
// The file described is the .fnt itself and not the image of its page, so the case looks for
// "block.fnt".
const Kind kTextBMFont{"TextBMFont", "TextBMFontObjectData", [](Widget* w) {
                           auto* b = static_cast<TextBMFont*>(w);
                           return " text=" + b->getString() + " font=" + file(b->getRenderFile());
                       }};
// The switch for the maximum length and the length itself are separate fields. A form that loads
// the limit of 5 but leaves it switched off therefore differs in "maxOn" while "max" still agrees.
const Kind kTextField{"TextField", "TextFieldObjectData", [](Widget* w) {
                          auto* t = static_cast<TextField*>(w);
                          return " text=" + t->getString() + " placeHolder=" + t->getPlaceHolder() +
                                 " fontSize=" + std::to_string(t->getFontSize()) + " font=" + font(t->getFontName()) +
                                 " maxOn=" + std::to_string(t->isMaxLengthEnabled()) + " max=" + std::to_string(t->getMaxLength()) +
                                 " password=" + std::to_string(t->isPasswordEnabled()) + " style=" + t->getPasswordStyleText();
                      }};
// The editor's name for this kind is Panel; the class behind it is Layout.
const Kind kLayout{"Panel", "PanelObjectData", [](Widget* w) { return layoutOf(static_cast<Layout*>(w)); }};
// Adds the scrolling properties to the background ones. "Vertical" in the XML has to load as the
// direction 1 of the JSON.
const Kind kScrollView{"ScrollView", "ScrollViewObjectData", [](Widget* w) {
                           auto* s = static_cast<ScrollView*>(w);
                           return layoutOf(s) + " inner=" + size(s->getInnerContainerSize()) +
                                  " direction=" + std::to_string(int(s->getDirection())) + " bounce=" + std::to_string(s->isBounceEnabled());
                       }};
// Gravity is a number in JSON and a name in XML: Align_HorizontalCenter in a vertical list must
// come out as 2. The margin is the gap set by itemMargin, 7 in the case.
const Kind kListView{"ListView", "ListViewObjectData", [](Widget* w) {
                         auto* l = static_cast<ListView*>(w);
                         return layoutOf(l) + " inner=" + size(l->getInnerContainerSize()) +
                                " direction=" + std::to_string(int(l->getDirection())) + " gravity=" + std::to_string(int(l->getGravity())) +
                                " margin=" + f(l->getItemsMargin()) + " bounce=" + std::to_string(l->isBounceEnabled());
                     }};
// Only the background is compared, so the cast goes to Layout and nothing particular to a page
// view is read.
const Kind kPageView{"PageView", "PageViewObjectData", [](Widget* w) { return layoutOf(static_cast<Layout*>(w)); }};
// Right_To_Left in the XML must load as the direction 1 of the JSON.
const Kind kLoadingBar{"LoadingBar", "LoadingBarObjectData", [](Widget* w) {
                           auto* b = static_cast<LoadingBar*>(w);
                           return " texture=" + file(b->getRenderFile()) + " direction=" + std::to_string(int(b->getDirection())) +
                                  " percent=" + f(b->getPercent()) + " scale9=" + std::to_string(b->isScale9Enabled());
                       }};
// Five separate textures are described, so a reader that swaps two of them is noticed wherever the
// case gives them different files. The bar and the progress bar both use red.png there, and the
// normal and disabled balls both use "blue".
const Kind kSlider{"Slider", "SliderObjectData", [](Widget* w) {
                       auto* s = static_cast<Slider*>(w);
                       return " bar=" + file(s->getBackFile()) + " progress=" + file(s->getProgressBarFile()) +
                              " ballNormal=" + file(s->getBallNormalFile()) + " ballPressed=" + file(s->getBallPressedFile()) +
                              " ballDisabled=" + file(s->getBallDisabledFile()) + " percent=" + std::to_string(s->getPercent()) +
                              " scale9=" + std::to_string(s->isScale9Enabled());
                   }};

// One widget in the two syntaxes: the JSON "options" object and the XML element's attributes and
// children (the element's ctype is the kind's).
struct FormCase {
    // Points to one of the constants above. commonJson() compares this address, so it must not
    // point to a copy.
    const Kind* kind;
    // Used only to label failures, after the class name.
    const char* what;
    // Members of the options object without the braces. load() puts them after the common members
    // and a comma, so the text must not be empty and must not begin or end with a comma.
    std::string json;
    // May be empty; it is placed between the common attributes and the ctype.
    std::string xmlAttributes;
    // May be empty; it follows the common child elements, so an element repeated here, such as the
    // Size of the panel case, comes after the common one.
    std::string xmlChildren;
    // What the description must hold (checked in all three forms).
    std::vector<std::string> expect;
};

// The common part of every case: name, tag, position, size, anchor, opacity, in both syntaxes.
// Character-map and bitmap-font labels take the size of their text.
std::string commonJson(const Kind* kind)
{
    // The kinds are told apart by address, which works because the cases keep pointers to the
    // constants themselves. For the two label kinds ignoreSize is true, so the width 64 and height
    // 32 below do not decide their size.
    const bool followsText = kind == &kTextAtlas || kind == &kTextBMFont;
    // The values must match those in kCommonXml and kCommonXmlChildren: the opacity 200 here is
    // Alpha="200" there. Change one and the other has to follow, or every case fails its
    // comparison with the binary layout.
    return std::string(R"("name": "w", "tag": 7, "x": 40, "y": 30, "width": 64, "height": 32, "ignoreSize": )") +
           (followsText ? "true" : "false") +
           R"(, "anchorPointX": 0.5, "anchorPointY": 0.5, "scaleX": 1, "scaleY": 1, "visible": true, "opacity": 200)";
}
// Visibility and scale are given only in the JSON. The XML leaves them to its defaults, which
// therefore have to be visible and a scale of 1.
const char* kCommonXml = R"(Name="w" Tag="7" Alpha="200")";
// Position, size and anchor are elements in this syntax, not attributes, hence the separate
// string.
const char* kCommonXmlChildren = R"(<Position X="40" Y="30"/><Size X="64" Y="32"/><AnchorPoint ScaleX="0.5" ScaleY="0.5"/>)";

// Both syntaxes of a case have to state the same values. The expected fragments guard against a
// case in which all the forms agree merely because all of them ignored a property and kept its
// default.
std::vector<FormCase> cases()
{
    // The kind is taken by reference so that &k is the address of the file's constant. Taken by
    // value, the pointer would outlive the parameter and commonJson() could not recognise the
    // label kinds.
    auto c = [](const Kind& k, const char* what, const std::string& json, const std::string& attributes,
                const std::string& children, std::vector<std::string> expect) {
        return FormCase{&k, what, json, attributes, children, std::move(expect)};
    };
    // A resourceType of 0 corresponds to Type="Normal" and 1 to Type="PlistSubImage". The scale-9
    // names differ in meaning: in the JSON scale9Width is the width of the widget, 64, and the
    // insets have names of their own, while in the XML Scale9Width is the width of the inset, 3
    // for the button, and the widget's size comes from the Size element.
    return {
        c(kButton, "files and title",
          R"("normalData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "pressedData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1},
             "disabledData": {"path": "other", "plistFile": "sheet.plist", "resourceType": 1}, "text": "OK", "textColorR": 10, "textColorG": 20,
             "textColorB": 30, "fontSize": 18, "fontName": "Helvetica")",
          R"(ButtonText="OK" FontSize="18" FontName="Helvetica")",
          R"(<NormalFileData Type="Normal" Path="red.png"/><PressedFileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>
             <DisabledFileData Type="PlistSubImage" Path="other" Plist="sheet.plist"/><TextColor R="10" G="20" B="30"/>)",
          {"title=OK", "titleColor=10.20.30", "fontSize=18", "pressed=1:blue"}),
        c(kButton, "scale-9", R"("normalData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "scale9Enable": true,
             "capInsetsX": 1, "capInsetsY": 2, "capInsetsWidth": 3, "capInsetsHeight": 4, "scale9Width": 64,
             "scale9Height": 32, "text": "", "fontSize": 14, "fontName": "Arial")",
          R"(Scale9Enable="True" Scale9OriginX="1" Scale9OriginY="2" Scale9Width="3" Scale9Height="4" FontName="Arial")",
          R"(<NormalFileData Type="Normal" Path="red.png"/>)", {"scale9=1", "size=64x32"}),
        c(kCheckBox, "five textures",
          R"("backGroundBoxData": {"path": "red.png", "plistFile": "", "resourceType": 0},
             "backGroundBoxSelectedData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1},
             "frontCrossData": {"path": "other", "plistFile": "sheet.plist", "resourceType": 1},
             "backGroundBoxDisabledData": {"path": "red.png", "plistFile": "", "resourceType": 0},
             "frontCrossDisabledData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1})",
          R"(CheckedState="False")",
          R"(<NormalBackFileData Type="Normal" Path="red.png"/><PressedBackFileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>
             <NodeNormalFileData Type="PlistSubImage" Path="other" Plist="sheet.plist"/><DisableBackFileData Type="Normal" Path="red.png"/>
             <NodeDisableFileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>)",
          {"cross=1:other", "selected=0"}),
        c(kImageView, "scale-9 image", R"("fileNameData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "scale9Enable": true,
             "scale9Width": 64, "scale9Height": 32, "capInsetsX": 1, "capInsetsY": 1, "capInsetsWidth": 2,
             "capInsetsHeight": 2, "colorR": 255, "colorG": 128, "colorB": 0)",
          R"(Scale9Enable="True" Scale9OriginX="1" Scale9OriginY="1" Scale9Width="2" Scale9Height="2")",
          R"(<FileData Type="Normal" Path="red.png"/><CColor A="255" R="255" G="128" B="0"/>)",
          {"scale9=1", "insets=1,1,2x2", "color=255.128.0"}),
        c(kImageView, "sprite frame", R"("fileNameData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1})", "",
          R"(<FileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>)", {"image=1:blue"}),
        c(kText, "system font and alignments",
          R"("text": "Hello", "fontSize": 22, "fontName": "Arial", "areaWidth": 64, "areaHeight": 32, "hAlignment": 1,
             "vAlignment": 2, "touchScaleEnable": true)",
          R"(LabelText="Hello" FontSize="22" FontName="Arial" AreaWidth="64" AreaHeight="32"
             HorizontalAlignmentType="HT_Center" VerticalAlignmentType="VT_Bottom" TouchScaleChangeAble="True" IsCustomSize="True")",
          "", {"text=Hello", "fontSize=22", "font=Arial", "area=64x32", "h=1", "v=2", "touchScale=1"}),
        c(kText, "font file", R"("text": "Ttf", "fontSize": 20, "fontName": "font.ttf")",
          R"(LabelText="Ttf" FontSize="20" IsCustomSize="True")", R"(<FontResource Type="Normal" Path="font.ttf"/>)",
          {"text=Ttf", "font.ttf"}),
        c(kTextAtlas, "character map",
          R"("charMapFileData": {"path": "digits.png", "plistFile": "", "resourceType": 0}, "stringValue": "0123", "itemWidth": 8,
             "itemHeight": 8, "startCharMap": "0", "colorR": 0, "colorG": 255, "colorB": 0)",
          R"(LabelText="0123" CharWidth="8" CharHeight="8" StartChar="0")",
          R"(<LabelAtlasFileImage_CNB Type="Normal" Path="digits.png"/><CColor A="255" R="0" G="255" B="0"/>)",
          {"text=0123", "digits.png", "color=0.255.0"}),
        c(kTextBMFont, "bitmap font", R"("fileNameData": {"path": "block.fnt", "plistFile": "", "resourceType": 0}, "text": "AA")",
          R"(LabelText="AA")", R"(<LabelBMFontFile_CNB Type="Normal" Path="block.fnt"/>)", {"text=AA", "block.fnt"}),
        c(kTextField, "password and maximum length",
          R"("placeHolder": "name", "text": "abc", "fontSize": 16, "fontName": "Arial", "maxLengthEnable": true,
             "maxLength": 5, "passwordEnable": true, "passwordStyleText": "#")",
          R"(PlaceHolderText="name" LabelText="abc" FontSize="16" FontName="Arial" MaxLengthEnable="True" MaxLengthText="5"
             PasswordEnable="True" PasswordStyleText="#")",
          "", {"text=abc", "placeHolder=name", "max=5", "password=1", "style=#"}),
        c(kLayout, "gradient and image",
          R"("clipAble": true, "colorType": 2, "bgColorR": 1, "bgColorG": 2, "bgColorB": 3, "bgStartColorR": 4,
             "bgStartColorG": 5, "bgStartColorB": 6, "bgEndColorR": 7, "bgEndColorG": 8, "bgEndColorB": 9,
             "bgColorOpacity": 128, "vectorX": 0, "vectorY": -1, "backGroundScale9Enable": true, "capInsetsX": 1,
             "capInsetsY": 1, "capInsetsWidth": 2, "capInsetsHeight": 2, "layoutType": 0,
             "backGroundImageData": {"path": "red.png", "plistFile": "", "resourceType": 0})",
          R"(ClipAble="True" ComboBoxIndex="2" BackColorAlpha="128" Scale9Enable="True" Scale9OriginX="1" Scale9OriginY="1"
             Scale9Width="2" Scale9Height="2")",
          R"(<SingleColor A="255" R="1" G="2" B="3"/><FirstColor A="255" R="4" G="5" B="6"/><EndColor A="255" R="7" G="8" B="9"/>
             <ColorVector ScaleX="0" ScaleY="-1"/><FileData Type="Normal" Path="red.png"/><Size X="64" Y="32"/>)",
          {"clip=1", "type=2", "solid=1.2.3", "start=4.5.6", "end=7.8.9", "bgOpacity=128", "insets=1,1,2x2"}),
        c(kScrollView, "inner size and direction",
          R"("clipAble": false, "colorType": 1, "bgColorR": 9, "bgColorG": 9, "bgColorB": 9, "bgStartColorR": 0,
             "bgStartColorG": 0, "bgStartColorB": 0, "bgEndColorR": 0, "bgEndColorG": 0, "bgEndColorB": 0,
             "bgColorOpacity": 255, "vectorY": -0.5,
             "innerWidth": 200, "innerHeight": 400, "direction": 1, "bounceEnable": true)",
          R"(ComboBoxIndex="1" ScrollDirectionType="Vertical" IsBounceEnabled="True")",
          R"(<SingleColor A="255" R="9" G="9" B="9"/><ColorVector ScaleX="0" ScaleY="-0.5"/><InnerNodeSize Width="200" Height="400"/>)",
          {"inner=200x400", "direction=1", "bounce=1", "solid=9.9.9"}),
        c(kListView, "vertical, centred",
          R"("clipAble": false, "colorType": 0, "vectorY": -0.5, "bgColorOpacity": 255, "bgColorR": 0, "bgColorG": 0, "bgColorB": 0,
             "bgEndColorR": 0, "bgEndColorG": 0, "bgEndColorB": 0, "bgStartColorR": 0, "bgStartColorG": 0,
             "bgStartColorB": 0, "innerWidth": 64, "innerHeight": 300, "direction": 1, "gravity": 2, "itemMargin": 7)",
          R"(DirectionType="Vertical" HorizontalType="Align_HorizontalCenter" ItemMargin="7")",
          R"(<InnerNodeSize Width="64" Height="300"/>)", {"direction=1", "gravity=2", "margin=7"}),
        c(kPageView, "plain page view",
          R"("clipAble": false, "colorType": 1, "bgColorR": 150, "bgColorG": 150, "bgColorB": 100, "bgEndColorR": 255, "bgEndColorG": 150,
             "bgEndColorB": 100, "bgStartColorR": 255, "bgStartColorG": 255, "bgStartColorB": 255, "bgColorOpacity": 255,
             "vectorY": -0.5)",
          R"(ComboBoxIndex="1")",
          R"(<SingleColor A="255" R="150" G="150" B="100"/><FirstColor A="255" R="255" G="255" B="255"/>
             <EndColor A="255" R="255" G="150" B="100"/>)",
          {"solid=150.150.100", "type=1"}),
        c(kLoadingBar, "right to left",
          R"("textureData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "direction": 1, "percent": 40)",
          R"(ProgressType="Right_To_Left" ProgressInfo="40")", R"(<ImageFileData Type="Normal" Path="red.png"/>)",
          {"direction=1", "percent=40"}),
        c(kSlider, "five textures and percent",
          R"("barFileNameData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "ballNormalData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1},
             "ballPressedData": {"path": "other", "plistFile": "sheet.plist", "resourceType": 1}, "ballDisabledData": {"path": "blue", "plistFile": "sheet.plist", "resourceType": 1},
             "progressBarData": {"path": "red.png", "plistFile": "", "resourceType": 0}, "percent": 30)",
          R"(PercentInfo="30")",
          R"(<BackGroundData Type="Normal" Path="red.png"/><BallNormalData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>
             <BallPressedData Type="PlistSubImage" Path="other" Plist="sheet.plist"/>
             <BallDisabledData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/><ProgressBarData Type="Normal" Path="red.png"/>)",
          {"percent=30", "ballNormal=1:blue"}),
    };
}

// The nodes of an editor document through its binary layout; null when either refuses it.
rook::Node* nodeOfLayout(const std::string& xml)
{
    // The layout is not checked for being empty here; it goes to the loader as it is, and the
    // caller has to test the node it gets back.
    const rooktest::Bytes layout = rooktest::serializeLayout(xml);
    rook::Data data;
    data.copy(layout.data(), int64_t(layout.size()));
    return rook::RSLoader::getInstance()->createNodeFromBuffer(data);
}

// Gives the tests a directory with two images, a sheet of two frames, a bitmap font and a font
// file, and adds load(), which turns one case into three widgets. The tests write their own widget
// files into the same directory.
class WidgetForms : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        // This override replaces the one of the base class, so the base's part runs only through
        // this call. It comes first, before the engine is used.
        InkTest::SetUp();
        // Lets the cases name their resources by bare file names such as "red.png". file() and
        // font() look names up through the same FileUtils, so they resolve to the same directory.
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        // The vector must hold width times height pixels: 8 x 8 is 64.
        rooktest::writePng(dir, "red.png", std::vector<rooktest::RGBA>(64, rooktest::RGBA{255, 0, 0, 255}), 8, 8);
        // Four cells of 8 x 8 side by side. With "0" as the first character, the text "0123" uses
        // exactly these four.
        rooktest::writePng(dir, "digits.png", std::vector<rooktest::RGBA>(32 * 8, rooktest::RGBA{255, 255, 255, 255}), 32, 8);
        // Blue all over, so either of the two frames cut from it draws blue and can be told from
        // red.png in the screen test.
        rooktest::writePng(dir, "sheet.png", std::vector<rooktest::RGBA>(128, rooktest::RGBA{0, 0, 255, 255}), 16, 8);
        // The two frames split the 16 x 8 sheet in half: "blue" covers x from 0 to 8 and "other" x
        // from 8 to 16. The source size equals the rectangle, so no frame is trimmed.
        rooktest::SheetFrame blue, other;
        blue.name = "blue";
        blue.rect = rook::Rect(0, 0, 8, 8);
        blue.sourceSize = rook::Size(8, 8);
        other.name = "other";
        other.rect = rook::Rect(8, 0, 8, 8);
        other.sourceSize = rook::Size(8, 8);
        rooktest::writePlist(dir, "sheet.plist", rooktest::sheetDictionary(2, {blue, other}));
        // The page of the bitmap font, 16 x 16 and therefore 256 pixels, all white.
        rooktest::writePng(dir, "block.png", std::vector<rooktest::RGBA>(256, rooktest::RGBA{255, 255, 255, 255}), 16, 16);
        // The font has a single character, 65, which is "A"; this is why the texts for it are "AA"
        // and "AAAA". The page is named by file, so block.png has to lie in the same directory.
        dir.write("block.fnt", "info face=\"Block\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
                               "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=1 packed=0\n"
                               "page id=0 file=\"block.png\"\n"
                               "chars count=1\n"
                               "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n");
        // The font is copied under a name of its own so that the cases can refer to it like any
        // other resource. Building the string from iterators keeps zero bytes, where a C string
        // would end at the first one.
        const rooktest::Bytes font = rooktest::readFile(rooktest::kLatinFont);
        dir.write("font.ttf", std::string(font.begin(), font.end()));
    }

    // The widget of one case in the three forms: JSON file, compact binary file, binary layout.
    std::array<Widget*, 3> load(const FormCase& c)
    {
        // For a button this begins {"version": ..., "widgetTree": {"classname": "Button",
        // "options": {"name": "w", and the three closing braces end the options, the widget tree
        // and the document. The sheet is listed for every case, including those that use none of
        // its frames.
        const std::string json = std::string(R"({"version": "1.6.0.0", "textures": ["sheet.plist"], "widgetTree": {"classname": ")") +
                                 c.kind->jsonClass + R"(", "options": {)" + commonJson(c.kind) + ", " + c.json + "}}}";
        dir.write("widget.json", json);
        // Encoded from the very text written to the JSON file, so a difference between the first
        // two widgets cannot come from their input.
        const rooktest::Bytes compact = rooktest::encodeCompactJson(json.c_str());
        dir.write("widget.rsb", std::string(compact.begin(), compact.end()));
        // Value-initialised, so the entries are null until a form has been loaded.
        std::array<Widget*, 3> widgets{};
        // Both files are read right after they are written, because the next case reuses their
        // names. The path is joined without a separator, so dir.path() has to end with one.
        widgets[0] = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "widget.json").c_str());
        widgets[1] = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "widget.rsb").c_str());

        // The widget is made the only child of a plain root object, with its ctype taken from the
        // kind. Common attributes and elements come before those of the case.
        const std::string xml = rooktest::editorDocument(
            std::string(R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Children><AbstractNodeData )") + kCommonXml + " " +
            c.xmlAttributes + " ctype=\"" + c.kind->xmlType + "\">" + kCommonXmlChildren + c.xmlChildren +
            "</AbstractNodeData></Children></ObjectData>");
        rook::Node* root = nodeOfLayout(xml);
        // A refused document, a root without children and a child that is no widget all give null,
        // which the test reports as form 2. The pointer leads into the root's children and nothing
        // here retains it, so the caller should use it straight away.
        widgets[2] = root != nullptr && !root->getChildren().empty() ? dynamic_cast<Widget*>(root->getChildren().at(0)) : nullptr;
        return widgets;
    }

    // A member, so it exists before SetUp() runs. Googletest creates a new fixture for each test,
    // and with it a new TempDir object.
    rooktest::TempDir dir;
};

} // namespace

// The description from the JSON file is the reference: the compact binary and the binary layout
// are both compared with it, so each mismatch is reported with the pair it concerns. The label and
// the whole strings in the message show which property differs.
TEST_F(WidgetForms, EachKindLoadsEquallyFromEveryForm)
{
    for (const FormCase& c : cases()) {
        const std::string label = std::string(c.kind->jsonClass) + ": " + c.what;
        const std::array<Widget*, 3> widgets = load(c);
        std::array<std::string, 3> described;
        for (size_t i = 0; i < 3; ++i) {
            // Ends the test at the first widget that did not load, since common() would
            // dereference it. The comparisons further down use EXPECT and let the remaining cases
            // run.
            ASSERT_NE(nullptr, widgets[i]) << label << " form " << i;
            described[i] = common(widgets[i]) + c.kind->describe(widgets[i]);
        }
        EXPECT_EQ(described[0], described[1]) << label << " (JSON / compact binary)";
        EXPECT_EQ(described[0], described[2]) << label << " (JSON / binary layout)";
        // Searching one description is enough, as the two comparisons above tie the others to it.
        // The search is for a fragment, so an expectation also matches the start of a longer
        // value: "fontSize=18" would be found in "fontSize=180".
        for (const std::string& expected : c.expect)
            EXPECT_NE(std::string::npos, described[2].find(expected)) << label << ": " << expected << " in " << described[2];
    }
}

namespace {

// One widget of each kind in a grid of 160 x 160 cells, anchored at their centres.
std::string screenLayout()
{
    // One widget of the screen: its ctype, its own attributes and its own child elements. Name,
    // position, size and anchor are added by the loop below.
    struct Item {
        const char* type;
        const char* attributes;
        const char* children;
    };
    // The place in this list is the cell number that AScreenOfEveryWidgetDraws refers to: the
    // button is 0, the panel 7 and the slider 12. Insert a new item at the end, or the cell
    // numbers there have to move along; the expected count of 13 changes in either case.
    const Item items[] = {
        {"ButtonObjectData", R"(ButtonText="" FontSize="14")", R"(<NormalFileData Type="Normal" Path="red.png"/>)"},
        {"CheckBoxObjectData", R"(CheckedState="True")",
         R"(<NormalBackFileData Type="Normal" Path="red.png"/><NodeNormalFileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>)"},
        {"ImageViewObjectData", "", R"(<FileData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>)"},
        {"TextObjectData", R"(LabelText="Hello" FontSize="40" IsCustomSize="False")", R"(<FontResource Type="Normal" Path="font.ttf"/>)"},
        {"TextAtlasObjectData", R"(LabelText="0123" CharWidth="8" CharHeight="8" StartChar="0")",
         R"(<LabelAtlasFileImage_CNB Type="Normal" Path="digits.png"/>)"},
        {"TextBMFontObjectData", R"(LabelText="AAAA")", R"(<LabelBMFontFile_CNB Type="Normal" Path="block.fnt"/>)"},
        {"TextFieldObjectData", R"(LabelText="Typed" FontSize="40")", R"(<FontResource Type="Normal" Path="font.ttf"/>)"},
        {"PanelObjectData", R"(ComboBoxIndex="1")", R"(<SingleColor A="255" R="0" G="255" B="0"/>)"},
        {"ScrollViewObjectData", R"(ComboBoxIndex="1")", R"(<SingleColor A="255" R="0" G="255" B="0"/>)"},
        {"ListViewObjectData", R"(ComboBoxIndex="1")", R"(<SingleColor A="255" R="0" G="255" B="0"/>)"},
        {"PageViewObjectData", R"(ComboBoxIndex="1")", R"(<SingleColor A="255" R="0" G="255" B="0"/>)"},
        {"LoadingBarObjectData", R"(ProgressInfo="100")", R"(<ImageFileData Type="Normal" Path="red.png"/>)"},
        {"SliderObjectData", R"(PercentInfo="50")",
         R"(<BackGroundData Type="Normal" Path="red.png"/><BallNormalData Type="PlistSubImage" Path="blue" Plist="sheet.plist"/>)"},
    };
    std::string children;
    int i = 0;
    for (const Item& item : items) {
        // Six columns, filled from the top row downwards, as y grows upwards. Item 0 is centred at
        // 80,560; item 7 has column 1 and row 1 and lands at 240,400; item 12 starts the third row
        // at 80,240. The test repeats this formula, so both must change together.
        const int x = 80 + 160 * (i % 6), y = 560 - 160 * (i / 6);
        // A size of 96 x 64 centred in a cell of 160 leaves 32 free on the left and right and 48
        // above and below. The strings go in unescaped, so an item must already be valid XML.
        children += std::string("<AbstractNodeData Name=\"cell") + std::to_string(i) + "\" ctype=\"" + item.type + "\" " +
                    item.attributes + "><Position X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
                    "\"/><Size X=\"96\" Y=\"64\"/><AnchorPoint ScaleX=\"0.5\" ScaleY=\"0.5\"/>" + item.children +
                    "</AbstractNodeData>";
        ++i;
    }
    // 960 x 640 is room for six columns and four rows of 160; the thirteen items fill two rows and
    // one cell of the third.
    return rooktest::editorDocument(R"(<ObjectData Name="Screen" ctype="GameNodeObjectData"><Size X="960" Y="640"/><Children>)" +
                                    children + "</Children></ObjectData>");
}

// The limits leave room for small deviations from the pure colour, but white and strongly blended
// edge pixels are not counted. White fails because its green and blue are far above 60.
bool red(const rooktest::RGBA& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool green(const rooktest::RGBA& c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool blue(const rooktest::RGBA& c) { return c.b > 200 && c.r < 60 && c.g < 60; }

} // namespace

TEST_F(WidgetForms, AScreenOfEveryWidgetDraws)
{
    // This test goes through a layout file and not through a buffer as load() does, so the
    // loader's own file lookup is exercised as well.
    const rooktest::Bytes layout = rooktest::serializeLayout(screenLayout());
    // Stops before an empty file is written, so that a document the serializer refuses is not
    // mistaken for a loader problem.
    ASSERT_FALSE(layout.empty());
    dir.write("screen.rsb", std::string(layout.begin(), layout.end()));
    // Found by its bare name through the search path added in SetUp().
    rook::Node* screen = rook::RSLoader::createNode("screen.rsb");
    ASSERT_NE(nullptr, screen);
    // One child for each item of screenLayout(). A missing one would shift the children but not
    // the cells, so the count is settled before any pixels are looked at.
    ASSERT_EQ(13u, screen->getChildren().size());
    // Has to come before ink(), which reads back what was drawn.
    show(screen);

    // Each cell is drawn, in the colour its resources or background give it (the selected check
    // box shows its cross over its box).
    struct Expect {
        // The index of the item in screenLayout().
        int cell;
        // Left empty for the four text cells, which are checked for being drawn and not for a
        // particular colour.
        std::function<bool(const rooktest::RGBA&)> colour;
        // A lower limit and not an exact count, so that smoothed edges and details of the glyphs
        // do not matter.
        int atLeast;
    };
    // The backgrounds of cells 7 to 10 cover 96 x 64, which is 6144, so 5000 asks for most of the
    // area. The slider appears twice, because its red bar and its blue ball both have to be
    // visible. For the check box only the blue of the cross is asked for, which shows that it is
    // selected.
    const Expect expects[] = {
        {0, red, 1000},  {1, blue, 1000},   {2, blue, 40},  {3, {}, 100},    {4, {}, 40},
        {5, {}, 100},    {6, {}, 100},    {7, green, 5000}, {8, green, 5000}, {9, green, 5000}, {10, green, 5000},
        {11, red, 1000}, {12, red, 100}, {12, blue, 30},
    };
    for (const Expect& e : expects) {
        // The same formula as in screenLayout(), giving the centre of the cell.
        const int x = 80 + 160 * (e.cell % 6), y = 560 - 160 * (e.cell / 6);
        // The window reaches 70 to each side of the centre and so stays 10 inside the cell; for
        // cell 0 it covers x from 10 to 150 and y from 490 to 630. Ink of a neighbour that keeps
        // to its own cell is not counted.
        const rooktest::Ink seen = ink(x - 70, y - 70, 140, 140, e.colour);
        EXPECT_GE(seen.count, e.atLeast) << "cell " << e.cell;
    }
    // Nothing is drawn between the cells.
    EXPECT_EQ(0, ink(148, 500, 12, 120).count);
}

// A text's area from a layout file sizes the bitmap its system-font text is drawn into. An area
// beyond any bitmap (1e30, 4.4e9 or infinite in JSON and compact binary JSON, the end of int in
// the editor's XML and so in its binary layout) is refused as too large a bitmap, logged and not
// drawn, where its conversion to whole pixels once overflowed; an area that fits is drawn. The
// widgets ignore their content size, which would otherwise set the area again.
TEST_F(WidgetForms, TextAreasBeyondAnyBitmapAreNotDrawn)
{
    // The reader a case goes through: the JSON file, the compact binary file, or the binary layout
    // made from XML.
    enum Form { Json, Compact, Binary };
    struct Case {
        Form form;
        double width; // areaWidth, AreaWidth
        // Whether the text must appear. The same flag decides in reverse whether the refusal must
        // be logged.
        bool drawn;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity is tried only in the compact form, as JSON text has no number for it. The width of
    // 128 is there for each form as a control: without it, a text that failed to draw for some
    // other reason would look like a correct refusal.
    const Case cases[] = {
        {Json, 1e30, false},    {Json, 4.4e9, false},    {Json, 2147483647.0, false}, {Json, 128, true},
        {Compact, 1e30, false}, {Compact, 4.4e9, false}, {Compact, inf, false},       {Compact, 128, true},
        {Binary, 2147483647.0, false}, {Binary, 128, true},
    };
    for (const Case& c : cases) {
        // Names the form and the width in any failure below, for example "JSON 1e+30".
        SCOPED_TRACE(std::string(c.form == Json ? "JSON " : c.form == Compact ? "compact " : "binary ") + f(float(c.width)));
        // Declared inside the loop so that each case has a capture of its own and a message from
        // an earlier case cannot satisfy a later one.
        rooktest::LogCapture log;
        Widget* text = nullptr;
        if (c.form == Binary) {
            char width[32];
            // Writes whole digits without an exponent, so the attribute reads "2147483647", which
            // %g would round to 2.14748e+09.
            snprintf(width, sizeof width, "%.0f", c.width);
            const std::string xml = rooktest::editorDocument(
                std::string(R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Children><AbstractNodeData Name="t" )"
                            R"(LabelText="Hello" FontSize="22" FontName="Arial" IsCustomSize="False" AreaWidth=")") +
                width + R"(" AreaHeight="32" ctype="TextObjectData"><Position X="480" Y="320"/><Size X="64" Y="32"/>)"
                        R"(</AbstractNodeData></Children></ObjectData>)");
            rook::Node* root = nodeOfLayout(xml);
            ASSERT_NE(nullptr, root);
            text = dynamic_cast<Widget*>(root->getChildByName("t"));
            ASSERT_NE(nullptr, text);
            // The widget is taken out of its root so that it can be shown by itself, like those of
            // the other two forms. The order matters: removing it gives up the parent's reference,
            // so it is retained first, and autorelease then balances that extra reference.
            text->retain();
            text->removeFromParent();
            text->autorelease();
        } else {
            // Both JSON forms start from the same parsed document, with 0 standing in for the
            // width. ignoreSize is true, so the width and height of 64 by 32 do not replace the
            // text area.
            rapidjson::Document json;
            json.Parse(R"({"version": "1.6.0.0", "widgetTree": {"classname": "Text", "options": {"name": "t", "x": 480,
                "y": 320, "width": 64, "height": 32, "ignoreSize": true, "text": "Hello", "fontSize": 22, "fontName": "Arial",
                "areaWidth": 0, "areaHeight": 32}}})");
            // Checked before the lookups below, which need the members to be present.
            ASSERT_FALSE(json.HasParseError());
            // Set as a number in the document and not pasted into the text, which allows infinity
            // and keeps the value a double for the compact encoder.
            json["widgetTree"]["options"]["areaWidth"].SetDouble(c.width);
            if (c.form == Json) {
                rapidjson::StringBuffer buffer;
                // Writes the changed document back to JSON text. By default this writer refuses
                // infinity, one more reason why no JSON case uses it.
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                json.Accept(writer);
                dir.write("area.json", buffer.GetString());
                text = GUIReader::getInstance()->widgetFromJsonFile((dir.path() + "area.json").c_str());
            } else {
                // Encodes the document itself, unlike load(), which passes text. An infinite width
                // therefore reaches the binary file without ever being spelled out.
                const rooktest::Bytes compact = rooktest::encodeCompactJson(json);
                dir.write("area.rsb", std::string(compact.begin(), compact.end()));
                text = GUIReader::getInstance()->widgetFromBinaryFile((dir.path() + "area.rsb").c_str());
            }
        }
        // The cast of a null pointer is null too, so this one check covers a widget that did not
        // load as well as one of another class. The static_cast below relies on it.
        ASSERT_NE(nullptr, dynamic_cast<Text*>(text));
        // The height is an ordinary 32 in all cases. Reading it back shows that the area was taken
        // over from the file, so a text that is not drawn is not simply one that lost its area.
        EXPECT_FLOAT_EQ(static_cast<Text*>(text)->getTextAreaSize().height, 32.0f);
        show(text);
        // Looks at the whole screen, so any ink at all counts as drawn, wherever the text ends up.
        EXPECT_EQ(c.drawn, ink(0, 0, 960, 640).count > 0);
        // Read after show(), so that messages logged while the text is being drawn are included. A
        // text that is drawn must not log the refusal.
        EXPECT_EQ(!c.drawn, log.contains("not drawn"));
    }
}

// A text's outline and shadow blur of the end of int from the editor's XML: read back and copied
// to a clone (as a list view clones its model) as they are, where their conversions back to whole
// numbers once overflowed.
TEST_F(WidgetForms, TextEffectsAtTheEndOfIntReadBackAndClone)
{
    // 2147483647 is the largest 32-bit int. Both effects are switched on together, so neither may
    // displace the other.
    const std::string xml = rooktest::editorDocument(
        R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Children><AbstractNodeData Name="t" LabelText="Hello"
             FontSize="22" OutlineEnabled="True" OutlineSize="2147483647" ShadowEnabled="True"
             ShadowBlurRadius="2147483647" ctype="TextObjectData"><FontResource Type="Normal" Path="font.ttf"/>
           </AbstractNodeData></Children></ObjectData>)");
    rook::Node* root = nodeOfLayout(xml);
    ASSERT_NE(nullptr, root);
    // Cast to Text and not just to a widget, because the effect getters belong to that class.
    auto* text = dynamic_cast<Text*>(root->getChildByName("t"));
    ASSERT_NE(nullptr, text);
    // The list is built before the first round, so the clone is made from the text as it was
    // loaded. A null clone stays null through the static_cast and is caught by the assertion
    // inside the loop.
    for (Text* t : {text, static_cast<Text*>(text->clone())}) {
        ASSERT_NE(nullptr, t);
        EXPECT_TRUE(t->isShadowEnabled());
        // The outline remains the reported effect although a shadow is enabled too; the shadow is
        // asked for separately above.
        EXPECT_EQ(rook::LabelEffect::OUTLINE, t->getLabelEffectType());
        // Compared as a whole number and therefore exactly. The float nearest to it is 2147483648,
        // one more than an int can hold.
        EXPECT_EQ(2147483647, t->getOutlineSize());
        // Here the rounded value is the right one: a float has 24 significant bits, so 2147483647
        // becomes 2147483648.
        EXPECT_FLOAT_EQ(2147483648.0f, t->getShadowBlurRadius());
    }
}

TEST_F(WidgetForms, ResourcesThatCannotBeFound)
{
    // Puts the frames into the cache by hand, as the document below does not name sheet.plist
    // anywhere. Without this step "blue" would be neither a file nor a frame, and the three
    // fallbacks could not happen.
    rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    // "blue" is no file but a cached sprite frame: the button's normal image, the image view's
    // image and the loading bar's texture fall back to it; the button's pressed image and the
    // check box's box do not. Missing files are logged by the file lookup; nothing crashes.
    const std::string xml = rooktest::editorDocument(R"(<ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="button" ctype="ButtonObjectData">
          <NormalFileData Type="Normal" Path="blue"/><PressedFileData Type="Normal" Path="blue"/>
          <DisabledFileData Type="Normal" Path="missing.png"/></AbstractNodeData>
        <AbstractNodeData Name="box" ctype="CheckBoxObjectData"><NormalBackFileData Type="Normal" Path="blue"/></AbstractNodeData>
        <AbstractNodeData Name="image" ctype="ImageViewObjectData"><FileData Type="Normal" Path="blue"/></AbstractNodeData>
        <AbstractNodeData Name="bar" ctype="LoadingBarObjectData"><ImageFileData Type="Normal" Path="blue"/></AbstractNodeData>
        <AbstractNodeData Name="panel" ctype="PanelObjectData"><FileData Type="Normal" Path="blue"/></AbstractNodeData>
        <AbstractNodeData Name="frame" ctype="ImageViewObjectData"><FileData Type="PlistSubImage" Path="nothing" Plist="x.plist"/></AbstractNodeData>
        <AbstractNodeData Name="font" ctype="TextBMFontObjectData"><LabelBMFontFile_CNB Path="missing.fnt"/></AbstractNodeData>
        <AbstractNodeData Name="atlas" ctype="TextAtlasObjectData"><LabelAtlasFileImage_CNB Path="missing.png"/></AbstractNodeData>
      </Children></ObjectData>)");
    // Started before the document is loaded, so that the failed lookups made while loading are in
    // the capture.
    rooktest::LogCapture log;
    rook::Node* root = nodeOfLayout(xml);
    ASSERT_NE(nullptr, root);
    auto* button = dynamic_cast<Button*>(root->getChildByName("button"));
    ASSERT_NE(nullptr, button);
    // The XML says Type="Normal", yet the record must read as type 1, since the button ended up
    // with a sprite frame. The expected value goes through file() as well and is "1:blue".
    EXPECT_EQ(file({1, "blue", ""}), file(button->getNormalFile()));
    // The same name as the normal image, but without a fallback the pressed image stays empty.
    EXPECT_EQ("-", file(button->getPressedFile()));
    // This name is neither a file nor a cached frame, so a fallback would not help it either.
    EXPECT_EQ("-", file(button->getDisabledFile()));
    auto* box = dynamic_cast<CheckBox*>(root->getChildByName("box"));
    ASSERT_NE(nullptr, box);
    // The box of a check box has no fallback, even though "blue" is in the cache.
    EXPECT_EQ("-", file(box->getBackNormalFile()));
    // The record changes from type 0 in the document to type 1 in the widget, as for the button.
    EXPECT_EQ("1:blue", file(dynamic_cast<ImageView*>(root->getChildByName("image"))->getRenderFile()));
    EXPECT_EQ("1:blue", file(dynamic_cast<LoadingBar*>(root->getChildByName("bar"))->getRenderFile()));
    // A panel's background image does not fall back to the frame of that name.
    EXPECT_EQ("-", file(dynamic_cast<Layout*>(root->getChildByName("panel"))->getRenderFile()));
    // The opposite situation: the document asks for a sprite frame, but no frame called "nothing"
    // exists, and the record is left empty instead of keeping the name.
    EXPECT_EQ("-", file(dynamic_cast<ImageView*>(root->getChildByName("frame"))->getRenderFile()));
    // With no font file found, the label still exists and has no resource.
    EXPECT_EQ("-", file(dynamic_cast<TextBMFont*>(root->getChildByName("font"))->getRenderFile()));
    EXPECT_EQ("-", file(dynamic_cast<TextAtlas*>(root->getChildByName("atlas"))->getRenderFile()));
    // Both the button's disabled image and the character map ask for this file; one message from
    // either is enough.
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_TRUE(log.contains("missing.fnt"));
    // Draws the tree with its empty resources. No pixels are checked afterwards; the point is that
    // drawing such widgets completes.
    show(root);
}

/*
 * Builds a widget tree from the oldest JSON layout by table lookup. widgetFromJson finds the class
 * name in kOldClasses, creates the widget, runs the parser of the same row on its options, and
 * then recurses into the children. The parsers cast the widget without a check, so the two
 * functions of a row have to agree on the class. Texture names turn into paths through _filePath,
 * which createWidget stores before it asks for the tree.
 */
#include "rook/editor-support/readers/WidgetPropertiesReader0250.h"

#include <rapidjson/document.h>

#include <cstring>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/Director.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/ImageView.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"

namespace rookstudio {

using namespace rook::ui;

namespace {

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

bool has(const rapidjson::Value& options, const char* key) { return json()->hasMember(options, key); }

// Turns a null result into an empty string, because a std::string must not be built from a null
// pointer.
std::string text(const rapidjson::Value& options, const char* key)
{
    const char* value = json()->getStringValue(options, key);
    return value != nullptr ? value : "";
}

float number(const rapidjson::Value& options, const char* key) { return json()->getFloatValue(options, key); }

rook::Rect capInsets(const rapidjson::Value& options)
{
    return rook::Rect(number(options, "capInsetsX"), number(options, "capInsetsY"), number(options, "capInsetsWidth"),
                      number(options, "capInsetsHeight"));
}

using Parser = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);

// One editor class name with the function that creates its widget and the parser for its options.
// The parser static_casts to its own widget type, so create must return that type or one derived
// from it.
struct OldClass {
    const char* name;
    Widget* (*create)();
    Parser parser;
};

// Gives every widget class a create function of the same type, so that they fit in one table
// column; the class's own pointer converts to Widget* on return.
template <class T>
Widget* make()
{
    return T::create();
}

// Names are compared exactly, case included, and the first match wins. Several names may share a
// row's functions: "Label" and "TextArea" both make a Text, and "Panel" is the name for a Layout.
// To support another name, add a row whose parser fits the widget it creates.
const OldClass kOldClasses[] = {
    {"Button", &make<Button>, &WidgetPropertiesReader0250::applyButtonProperties},
    {"TextButton", &make<Button>, &WidgetPropertiesReader0250::applyButtonProperties},
    {"CheckBox", &make<CheckBox>, &WidgetPropertiesReader0250::applyCheckBoxProperties},
    {"Label", &make<Text>, &WidgetPropertiesReader0250::applyLabelProperties},
    {"TextArea", &make<Text>, &WidgetPropertiesReader0250::applyLabelProperties},
    {"LabelAtlas", &make<TextAtlas>, &WidgetPropertiesReader0250::applyLabelAtlasProperties},
    {"LabelBMFont", &make<TextBMFont>, &WidgetPropertiesReader0250::applyLabelBMFontProperties},
    {"LoadingBar", &make<LoadingBar>, &WidgetPropertiesReader0250::applyLoadingBarProperties},
    {"Slider", &make<Slider>, &WidgetPropertiesReader0250::applySliderProperties},
    {"TextField", &make<TextField>, &WidgetPropertiesReader0250::applyTextFieldProperties},
    {"ImageView", &make<ImageView>, &WidgetPropertiesReader0250::applyImageViewProperties},
    {"Panel", &make<Layout>, &WidgetPropertiesReader0250::applyLayoutProperties},
    {"ScrollView", &make<ScrollView>, &WidgetPropertiesReader0250::applyScrollViewProperties},
    {"DragPanel", &make<ScrollView>, &WidgetPropertiesReader0250::applyScrollViewProperties},
};

} // namespace

// Returns null when the class name is absent or not in the table. The widget's own options are
// applied before its children are built and added.
Widget* WidgetPropertiesReader0250::widgetFromJson(const rapidjson::Value& object)
{
    const char* className = json()->getStringValue(object, "classname");
    const rapidjson::Value& options = json()->getChild(object, "options");
    Widget* widget = nullptr;
    for (const OldClass& c : kOldClasses) {
        // A missing class name arrives as null, which strcmp must not be given.
        if (className != nullptr && strcmp(className, c.name) == 0) {
            widget = c.create();
            // The parsers are virtual, so this call through the member pointer reaches a
            // subclass's override.
            if (widget != nullptr)
                (this->*c.parser)(widget, options);
            break;
        }
    }
    // The children are read even when this node produced no widget; they are then not attached, so
    // nothing below an unknown class joins the tree. A null child is skipped and its siblings keep
    // their order.
    const int children = json()->getArrayCount(object, "children");
    for (int i = 0; i < children; ++i) {
        Widget* child = widgetFromJson(json()->getChildFromArray(object, "children", i));
        if (child != nullptr && widget != nullptr)
            widget->addChild(child);
    }
    return widget;
}

// The two parts are joined as they are, so _filePath has to bring its own trailing separator:
// "ui/" and "ok.png" give "ui/ok.png". With merged textures the result stays "ok.png". An empty
// name stays empty, so that the folder alone is not passed on as a texture.
std::string WidgetPropertiesReader0250::texturePath(const rapidjson::Value& options, const char* key) const
{
    const std::string name = text(options, key);
    if (name.empty() || resourceType(options) == 1)
        return name;
    return _filePath + name;
}

// The result is cast to Widget::TextureResType by the callers, so 0 and 1 must keep matching that
// enum's values for plain files and sprite frames. One flag covers all textures of a widget.
int WidgetPropertiesReader0250::resourceType(const rapidjson::Value& options)
{
    return json()->getBoolValue(options, "useMergedTexture") ? 1 : 0;
}

void WidgetPropertiesReader0250::applyCommonProperties(Widget* widget, const rapidjson::Value& options)
{
    // Without the key the widget keeps the setting its class starts with.
    if (has(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(json()->getBoolValue(options, "ignoreSize"));
    // Size, tags, touch, name, position and z order are set whether or not their keys exist; a
    // missing key gives the helper's default. Class parsers may replace this size later, as the
    // scale9 sizes do.
    widget->setContentSize(rook::Size(number(options, "width"), number(options, "height")));
    widget->setTag(json()->getIntValue(options, "tag"));
    widget->setActionTag(json()->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json()->getBoolValue(options, "touchAble"));
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(rook::Vec2(number(options, "x"), number(options, "y")));
    // Scale, rotation and visibility are written only when present, so a missing key leaves the
    // widget's own value instead of overwriting it with the helper's default.
    if (has(options, "scaleX"))
        widget->setScaleX(number(options, "scaleX"));
    if (has(options, "scaleY"))
        widget->setScaleY(number(options, "scaleY"));
    if (has(options, "rotation"))
        widget->setRotation(number(options, "rotation"));
    if (has(options, "visible"))
        widget->setVisible(json()->getBoolValue(options, "visible"));
    widget->setLocalZOrder(json()->getIntValue(options, "ZOrder"));
}

void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    // Opacity and colour channels are expected in 0 to 255; the cast keeps the low eight bits, so
    // 256 would become 0.
    if (has(options, "opacity"))
        widget->setOpacity(uint8_t(json()->getIntValue(options, "opacity")));
    // A missing channel counts as 255. Options with just colorR 128 give (128, 255, 255), and
    // options with no colour at all give white.
    auto channel = [&options](const char* key) { return uint8_t(has(options, key) ? json()->getIntValue(options, key) : 255); };
    widget->setColor(rook::Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    const bool hasX = has(options, "anchorPointX");
    const bool hasY = has(options, "anchorPointY");
    // Each axis can be given alone. With anchorPointX 0 and no anchorPointY, a widget anchored at
    // (0.5, 0.5) moves to (0, 0.5). With neither key the anchor isn't touched.
    if (hasX || hasY) {
        const rook::Vec2& present = widget->getAnchorPoint();
        widget->setAnchorPoint(rook::Vec2(hasX ? number(options, "anchorPointX") : present.x,
                                          hasY ? number(options, "anchorPointY") : present.y));
    }
    widget->setFlippedX(json()->getBoolValue(options, "flipX"));
    widget->setFlippedY(json()->getBoolValue(options, "flipY"));
}

void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* button = static_cast<Button*>(widget);
    // The flag is applied before the textures are loaded, and it also decides below whether the
    // cap insets and the scale9 size are used.
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const auto type = Widget::TextureResType(resourceType(options));
    const std::string normal = texturePath(options, "normal");
    const std::string pressed = texturePath(options, "pressed");
    const std::string disabled = texturePath(options, "disabled");
    if (scale9) {
        // The insets are set after the textures they divide have been loaded.
        const rook::Rect insets = capInsets(options);
        button->loadTextures(normal, pressed, disabled, type);
        button->setCapInsets(insets);
        // This size replaces the width and height from the common properties. Both keys are
        // needed; one alone changes nothing.
        if (has(options, "scale9Width") && has(options, "scale9Height"))
            button->setContentSize(rook::Size(number(options, "scale9Width"), number(options, "scale9Height")));
    } else {
        button->loadTextures(normal, pressed, disabled, type);
    }
    // Without a "text" key the title is left as it is, while the title colour below is set either
    // way.
    if (has(options, "text"))
        button->setTitleText(text(options, "text"));
    // Same rule as in applyColorProperties: a missing channel is 255, so the title is white unless
    // the options say otherwise.
    auto channel = [&options](const char* key) { return uint8_t(has(options, key) ? json()->getIntValue(options, key) : 255); };
    button->setTitleColor(rook::Color3B(channel("textColorR"), channel("textColorG"), channel("textColorB")));
    if (has(options, "fontSize"))
        button->setTitleFontSize(float(json()->getIntValue(options, "fontSize")));
    if (has(options, "fontName"))
        button->setTitleFontName(text(options, "fontName"));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* checkBox = static_cast<CheckBox*>(widget);
    // The order of the arguments matters, since all five are strings and a swap would still
    // compile: box, selected box, cross, disabled box, disabled cross.
    checkBox->loadTextures(texturePath(options, "backGroundBox"), texturePath(options, "backGroundBoxSelected"),
                           texturePath(options, "frontCross"), texturePath(options, "backGroundBoxDisabled"),
                           texturePath(options, "frontCrossDisabled"), Widget::TextureResType(resourceType(options)));
    // The state is set once the textures for both states are in place.
    checkBox->setSelected(json()->getBoolValue(options, "selectedState"));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* image = static_cast<ImageView*>(widget);
    // A missing key counts as off, whatever default the helper has for booleans.
    const bool scale9 = has(options, "scale9Enable") && json()->getBoolValue(options, "scale9Enable");
    image->setScale9Enabled(scale9);
    image->loadTexture(texturePath(options, "fileName"), Widget::TextureResType(resourceType(options)));
    // Here the size comes before the insets. Without scale9 the image keeps the size from the
    // common properties, and both the insets and the scale9 size are ignored.
    if (scale9) {
        if (has(options, "scale9Width") && has(options, "scale9Height"))
            image->setContentSize(rook::Size(number(options, "scale9Width"), number(options, "scale9Height")));
        image->setCapInsets(capInsets(options));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* label = static_cast<Text*>(widget);
    label->setTouchScaleChangeEnabled(json()->getBoolValue(options, "touchScaleEnable"));
    label->setString(text(options, "text"));
    // Font size, font name, text area and alignments are optional, and the label keeps its own
    // value for each one left out. The text itself is always set, to an empty string if the key is
    // missing.
    if (has(options, "fontSize"))
        label->setFontSize(float(json()->getIntValue(options, "fontSize")));
    if (has(options, "fontName"))
        label->setFontName(text(options, "fontName"));
    if (has(options, "areaWidth") && has(options, "areaHeight"))
        label->setTextAreaSize(rook::Size(number(options, "areaWidth"), number(options, "areaHeight")));
    // The stored number is cast straight to the enum, so the order of the enum's values is part of
    // the file format; the vertical alignment below works the same way.
    if (has(options, "hAlignment"))
        label->setTextHorizontalAlignment(rook::TextHAlignment(json()->getIntValue(options, "hAlignment")));
    if (has(options, "vAlignment"))
        label->setTextVerticalAlignment(rook::TextVAlignment(json()->getIntValue(options, "vAlignment")));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelAtlasProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* atlas = static_cast<TextAtlas*>(widget);
    // setProperty takes all five values in one call, so they are applied together or not at all.
    // If a key is missing or the file name is empty, the atlas gets just the common and colour
    // properties.
    const bool complete = has(options, "stringValue") && has(options, "charMapFile") && has(options, "itemWidth") &&
                          has(options, "itemHeight") && has(options, "startCharMap");
    if (complete && !text(options, "charMapFile").empty()) {
        // The item size in the file is divided by the content scale factor: a width of 48 at a
        // factor of 2 is passed as 24. The font image's path is built from _filePath directly, so
        // the merged texture flag has no effect on it.
        const float scale = rook::Director::getInstance()->getContentScaleFactor();
        atlas->setProperty(text(options, "stringValue"), _filePath + text(options, "charMapFile"),
                           truncateToInt(float(json()->getIntValue(options, "itemWidth")) / scale),
                           truncateToInt(float(json()->getIntValue(options, "itemHeight")) / scale), text(options, "startCharMap"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelBMFontProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* label = static_cast<TextBMFont*>(widget);
    // The font file is taken relative to the widget file even if the options say that textures are
    // merged, because the path does not go through texturePath.
    label->setFntFile(_filePath + text(options, "fileName"));
    label->setString(text(options, "text"));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* bar = static_cast<LoadingBar*>(widget);
    // The texture goes in first, then the direction, then the percentage. The direction number is
    // cast to the enum unchanged, so the enum's values must stay as the files have them.
    bar->loadTexture(texturePath(options, "texture"), Widget::TextureResType(resourceType(options)));
    bar->setDirection(LoadingBar::Direction(json()->getIntValue(options, "direction")));
    bar->setPercent(float(json()->getIntValue(options, "percent")));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* slider = static_cast<Slider*>(widget);
    const bool barScale9 = json()->getBoolValue(options, "barTextureScale9Enable");
    slider->setScale9Enabled(barScale9);
    const float length = number(options, "length");
    const auto type = Widget::TextureResType(resourceType(options));
    // The bar's own texture is optional, unlike those of the ball and the progress bar, which are
    // loaded without a test.
    if (has(options, "barFileName")) {
        slider->loadBarTexture(texturePath(options, "barFileName"), type);
        // "length" replaces just the width; the height is what the slider has after the bar
        // texture was loaded, so the load has to come first. A length of 200 on a slider 14 high
        // gives 200 by 14. Without scale9 the length is not used.
        if (barScale9)
            slider->setContentSize(rook::Size(length, slider->getContentSize().height));
    }
    slider->loadSlidBallTextures(texturePath(options, "ballNormal"), texturePath(options, "ballPressed"),
                                 texturePath(options, "ballDisabled"), type);
    slider->setPercent(json()->getIntValue(options, "percent"));
    slider->loadProgressBarTexture(texturePath(options, "progressBarFileName"), type);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* field = static_cast<TextField*>(widget);
    // The placeholder is set only if present, whereas the text is always set and becomes empty
    // without its key.
    if (has(options, "placeHolder"))
        field->setPlaceHolder(text(options, "placeHolder"));
    field->setString(text(options, "text"));
    if (has(options, "fontSize"))
        field->setFontSize(json()->getIntValue(options, "fontSize"));
    if (has(options, "fontName"))
        field->setFontName(text(options, "fontName"));
    if (has(options, "touchSizeWidth") && has(options, "touchSizeHeight"))
        field->setTouchSize(rook::Size(number(options, "touchSizeWidth"), number(options, "touchSizeHeight")));
    // The switch is always written, so a missing key sets the helper's default. The limit itself
    // is read only when the switch is on, and it is set after the text.
    const bool maxLength = json()->getBoolValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLength);
    if (maxLength)
        field->setMaxLength(json()->getIntValue(options, "maxLength"));
    // Works like the length limit: the masking text is applied only while password mode is on.
    const bool password = json()->getBoolValue(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password)
        field->setPasswordStyleText(text(options, "passwordStyleText").c_str());
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options);
    auto* layout = static_cast<Layout*>(widget);
    // Scroll views also come through this parser, by way of applyScrollViewProperties. They and
    // list views keep the clipping they were created with, and "clipAble" is not applied to them.
    if (dynamic_cast<ScrollView*>(widget) == nullptr && dynamic_cast<ListView*>(widget) == nullptr)
        layout->setClippingEnabled(json()->getBoolValue(options, "clipAble"));
    const bool backgroundScale9 = json()->getBoolValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(backgroundScale9);
    // Unlike the colour and title channels, a missing background channel takes the helper's
    // integer default and not 255.
    auto byte = [&options](const char* key) { return uint8_t(json()->getIntValue(options, key)); };
    const rook::Color3B single(byte("bgColorR"), byte("bgColorG"), byte("bgColorB"));
    const rook::Color3B start(byte("bgStartColorR"), byte("bgStartColorG"), byte("bgStartColorB"));
    const rook::Color3B end(byte("bgEndColorR"), byte("bgEndColorG"), byte("bgEndColorB"));
    layout->setBackGroundColorVector(rook::Vec2(number(options, "vectorX"), number(options, "vectorY")));
    const int opacity = json()->getIntValue(options, "bgColorOpacity");
    // Both the gradient pair and the single colour are handed over, whatever the type is, through
    // two overloads of setBackGroundColor. The type is set before them and the opacity after them.
    layout->setBackGroundColorType(Layout::BackGroundColorType(json()->getIntValue(options, "colorType")));
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(single);
    layout->setBackGroundColorOpacity(uint8_t(opacity));
    const std::string image = texturePath(options, "backGroundImage");
    const auto type = Widget::TextureResType(resourceType(options));
    // As with buttons, the insets follow the image. The scale9 flag was already set above, before
    // the image is loaded.
    if (backgroundScale9) {
        const rook::Rect insets = capInsets(options);
        layout->setBackGroundImage(image, type);
        layout->setBackGroundImageCapInsets(insets);
    } else {
        layout->setBackGroundImage(image, type);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const rapidjson::Value& options)
{
    // The layout parser already ends with the colour properties, so they run a second time at the
    // end of this method. The second pass reads the same options and sets the same values.
    applyLayoutProperties(widget, options);
    auto* scroll = static_cast<ScrollView*>(widget);
    scroll->setInnerContainerSize(rook::Size(number(options, "innerWidth"), number(options, "innerHeight")));
    // The direction is read as a float and cut to an integer before the cast, so 1.0 in the file
    // selects the enum value 1.
    scroll->setDirection(ScrollView::Direction(truncateToInt(number(options, "direction"))));
    scroll->setBounceEnabled(json()->getBoolValue(options, "bounceEnable"));
    applyColorProperties(widget, options);
}

} // namespace rookstudio

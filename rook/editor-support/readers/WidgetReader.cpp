// Sections: instance and converters; JSON form; compact binary form; XML and binary layout
// forms.
#include "rook/editor-support/readers/WidgetReader.h"

#include <rapidjson/document.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/RsbCommon_generated.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/widgets/LayoutParameter.h"
#include "rook/widgets/Widget.h"

namespace rookstudio {

using rook::ui::Widget;

namespace {

// Turns a widget description into setter calls on a Widget. The JSON path reads each value
// straight from the options object. The compact binary path walks key and value texts once, sets
// some properties immediately and gathers the others in member fields until the pass ends. Those
// fields live in the one shared instance, so a pass must be begun, fed and ended for one widget
// before another begins on the same reader. The layout path writes XML as a WidgetProps table and
// applies such a table in a fixed order.
rook::ObjectFactory::TypeInfo s_registration("WidgetReader", &WidgetReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

// A file (type 0) lies beside the widget file; a sprite frame (type 1) is named alone.
std::string resourcePath(const char* value, int resourceType)
{
    // An unknown type yields an empty path, so callers can treat "no resource" and "unusable type"
    // alike. The value must not be null, since both handled cases build a string from it.
    switch (resourceType) {
    case 0:
        return GUIReader::getInstance()->getFilePath() + value;
    case 1:
        return value;
    default:
        return std::string();
    }
}

} // namespace

// ---- instance and converters ----

WidgetReader* WidgetReader::getInstance()
{
    // The static is initialised once, on the first call. With the nothrow form a failed allocation
    // gives null instead of an exception, and that null would then be kept for later calls.
    static WidgetReader* instance = new (std::nothrow) WidgetReader();
    return instance;
}

// Despite the name, this hands out the shared reader, so whoever obtains it through the factory
// works on the same pass state as callers of getInstance.
rook::Ref* WidgetReader::createInstance() { return getInstance(); }

// Parsing stops at the first character that is not part of a decimal number: "12px" gives 12,
// while null or text without a leading number gives 0.
int WidgetReader::toInt(const char* text) { return text != nullptr ? int(strtol(text, nullptr, 10)) : 0; }

// The comparison is made on the parsed number, so "1" is true, while "0", "2" and the word "true"
// (which parses as 0) are false.
bool WidgetReader::toBool(const char* text) { return toInt(text) == 1; }

float WidgetReader::toFloat(const char* text) { return float(rook::utils::atof(text)); }

// ---- JSON form ----

void WidgetReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    // Asked for only when present, so that a file without the key leaves the widget's own setting
    // in place.
    if (json()->hasMember(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(json()->getBoolValue(options, "ignoreSize"));
    widget->setSizeType(Widget::SizeType(json()->getIntValue(options, "sizeType")));
    widget->setPositionType(Widget::PositionType(json()->getIntValue(options, "positionType")));
    widget->setSizePercent(rook::Vec2(json()->getFloatValue(options, "sizePercentX"),
                                      json()->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(rook::Vec2(json()->getFloatValue(options, "positionPercentX"),
                                          json()->getFloatValue(options, "positionPercentY")));
    // With adaptScreen on, the window size replaces the file's width and height, which are then
    // not read at all.
    if (json()->hasMember(options, "adaptScreen") && json()->getBoolValue(options, "adaptScreen"))
        widget->setContentSize(rook::Director::getInstance()->getWinSize());
    else
        widget->setContentSize(rook::Size(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    widget->setTag(json()->getIntValue(options, "tag"));
    widget->setActionTag(json()->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json()->getBoolValue(options, "touchAble"));
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(rook::Vec2(json()->getFloatValue(options, "x"), json()->getFloatValue(options, "y")));
    // The explicit default of 1 keeps a widget without scale keys at its natural size. Unlike the
    // compact binary form, this overwrites whatever scale the widget had.
    widget->setScaleX(json()->getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(json()->getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(json()->getFloatValue(options, "rotation"));
    // Guarded by hasMember so that a missing key leaves the visibility as it is, instead of
    // writing a default.
    if (json()->hasMember(options, "visible"))
        widget->setVisible(json()->getBoolValue(options, "visible"));
    widget->setLocalZOrder(json()->getIntValue(options, "ZOrder"));

    // This return ends the method for widgets without a layout parameter, so a property read for
    // every widget has to be placed above it.
    if (!json()->hasMember(options, "layoutParameter"))
        return;
    const rapidjson::Value& p = json()->getChild(options, "layoutParameter");
    rook::ui::LayoutParameter* parameter = nullptr;
    // Type 1 builds a linear parameter and type 2 a relative one. Another type returns before
    // setLayoutParameter, which leaves the widget's present parameter untouched.
    switch (json()->getIntValue(p, "type")) {
    case 2: {
        auto* relative = rook::ui::RelativeLayoutParameter::create();
        relative->setRelativeName(json()->getStringValue(p, "relativeName", ""));
        relative->setRelativeToWidgetName(json()->getStringValue(p, "relativeToName", ""));
        relative->setAlign(rook::ui::RelativeLayoutParameter::RelativeAlign(json()->getIntValue(p, "align")));
        parameter = relative;
        break;
    }
    case 1: {
        auto* linear = rook::ui::LinearLayoutParameter::create();
        linear->setGravity(rook::ui::LinearLayoutParameter::LinearGravity(json()->getIntValue(p, "gravity")));
        parameter = linear;
        break;
    }
    default:
        return;
    }
    // The margin is common to both kinds and is therefore set once, through the base pointer.
    // "marginDown" fills the bottom, the last of the four values.
    parameter->setMargin(rook::ui::Margin(json()->getFloatValue(p, "marginLeft"), json()->getFloatValue(p, "marginTop"),
                                          json()->getFloatValue(p, "marginRight"), json()->getFloatValue(p, "marginDown")));
    widget->setLayoutParameter(parameter);
}

void WidgetReader::readJsonColorProperties(Widget* widget, const rapidjson::Value& options)
{
    // A missing key keeps the present opacity. The cast keeps the low eight bits, so 255 stays 255
    // but 300 becomes 44.
    if (json()->hasMember(options, "opacity"))
        widget->setOpacity(uint8_t(json()->getIntValue(options, "opacity")));
    // Each missing channel counts as 255. With only "colorR" given as 0 the colour becomes (0,
    // 255, 255), and with no colour key the widget is set to white, whatever its colour was.
    auto channel = [&options](const char* key) {
        return uint8_t(json()->hasMember(options, key) ? json()->getIntValue(options, key) : 255);
    };
    widget->setColor(rook::Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    applyJsonAnchorPoint(widget, options);
    widget->setFlippedX(json()->getBoolValue(options, "flipX"));
    widget->setFlippedY(json()->getBoolValue(options, "flipY"));
}

// Treats the axes separately: a widget anchored at (0.5, 0.5) whose options hold only
// "anchorPointX" 0 ends at (0, 0.5). With neither key, setAnchorPoint is not called, so the anchor
// the widget came with stands.
void WidgetReader::applyJsonAnchorPoint(Widget* widget, const rapidjson::Value& options)
{
    const bool hasX = json()->hasMember(options, "anchorPointX");
    const bool hasY = json()->hasMember(options, "anchorPointY");
    if (!hasX && !hasY)
        return;
    const rook::Vec2& present = widget->getAnchorPoint();
    widget->setAnchorPoint(rook::Vec2(hasX ? json()->getFloatValue(options, "anchorPointX") : present.x,
                                      hasY ? json()->getFloatValue(options, "anchorPointY") : present.y));
}

std::string WidgetReader::jsonResourcePath(const rapidjson::Value& options, const char* key, int resourceType)
{
    // A null value has to be caught here, because resourcePath would build a string from it.
    const char* value = json()->getStringValue(options, key);
    return value != nullptr ? resourcePath(value, resourceType) : std::string();
}

rook::Rect WidgetReader::jsonCapInsets(const rapidjson::Value& options, float sizeDefault)
{
    return rook::Rect(json()->getFloatValue(options, "capInsetsX"), json()->getFloatValue(options, "capInsetsY"),
                      json()->getFloatValue(options, "capInsetsWidth", sizeDefault),
                      json()->getFloatValue(options, "capInsetsHeight", sizeDefault));
}

// ---- compact binary form ----

void WidgetReader::beginBinaryProperties(Widget* widget)
{
    // Position, opacity and anchor point start from the widget's own values, so that
    // endBinaryProperties writes them back unchanged when their keys are absent.
    _position = widget->getPosition();
    // Colour starts from white instead of the widget's own colour, matching the 255 that the JSON
    // form uses for each missing channel.
    _color = rook::Color3B::WHITE;
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _anchorPoint = widget->getAnchorPoint();
    // What the JSON form gives for absent keys, so that a widget never takes its size or
    // percentages from the widget read before it.
    _sizePercent = rook::Vec2::ZERO;
    _positionPercent = rook::Vec2::ZERO;
    _width = 0;
    _height = 0;
    _isAdaptScreen = false;
}

// Applies what the pass gathered. Keys may come in any order, and paired values such as x and y
// arrive separately, so they can be set together only once the last key has been read.
void WidgetReader::endBinaryProperties(Widget* widget)
{
    widget->setPositionPercent(_positionPercent);
    widget->setSizePercent(_sizePercent);
    // When the flag is set during the pass, the window size overrides any width and height that
    // were read.
    if (_isAdaptScreen) {
        const rook::Size& window = rook::Director::getInstance()->getWinSize();
        _width = window.width;
        _height = window.height;
    }
    widget->setColor(_color);
    widget->setOpacity(_opacity);
    // The file's size is applied only to a widget that does not take its size from its content.
    // "ignoreSize" goes to the widget during the pass, so this test sees the file's choice
    // wherever the key stood.
    if (!widget->isIgnoreContentAdaptWithSize())
        widget->setContentSize(rook::Size(_width, _height));
    widget->setPosition(_position);
    widget->setAnchorPoint(_anchorPoint);
}

void WidgetReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    beginBinaryProperties(widget);
    stExpRookNode* children = options->getChildRecords(loader);
    for (int i = 0; i < options->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        // The result is dropped, so keys outside the common set are skipped. That includes the
        // colour, flip and anchor keys: a plain widget read this way ends up white, with its
        // opacity and anchor point unchanged.
        readBinaryCommonProperty(widget, loader, &children[i], key, value);
    }
    endBinaryProperties(widget);
}

bool WidgetReader::readBinaryCommonProperty(Widget* widget, RookLoader* loader, stExpRookNode* child, const char* key,
                                            const char* value)
{
    // Values that need a partner or a final decision, such as width or x, go into the pass state,
    // while independent ones are set on the widget at once. An absent key therefore leaves tag,
    // scale or visibility as it was. "layoutParameter" is passed on as a node, because its data
    // lies in its child records and not in its value text.
    if (is(key, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(toBool(value));
    else if (is(key, "sizeType"))
        widget->setSizeType(Widget::SizeType(toInt(value)));
    else if (is(key, "positionType"))
        widget->setPositionType(Widget::PositionType(toInt(value)));
    else if (is(key, "sizePercentX"))
        _sizePercent.x = toFloat(value);
    else if (is(key, "sizePercentY"))
        _sizePercent.y = toFloat(value);
    else if (is(key, "positionPercentX"))
        _positionPercent.x = toFloat(value);
    else if (is(key, "positionPercentY"))
        _positionPercent.y = toFloat(value);
    else if (is(key, "width"))
        _width = toFloat(value);
    else if (is(key, "height"))
        _height = toFloat(value);
    else if (is(key, "tag"))
        widget->setTag(toInt(value));
    else if (is(key, "actiontag"))
        widget->setActionTag(toInt(value));
    else if (is(key, "touchAble"))
        widget->setTouchEnabled(toBool(value));
    else if (is(key, "name"))
        widget->setName(value[0] != '\0' ? value : "default");
    else if (is(key, "x"))
        _position.x = toFloat(value);
    else if (is(key, "y"))
        _position.y = toFloat(value);
    else if (is(key, "scaleX"))
        widget->setScaleX(toFloat(value));
    else if (is(key, "scaleY"))
        widget->setScaleY(toFloat(value));
    else if (is(key, "rotation"))
        widget->setRotation(toFloat(value));
    else if (is(key, "visible"))
        widget->setVisible(toBool(value));
    else if (is(key, "ZOrder"))
        widget->setLocalZOrder(toInt(value));
    else if (is(key, "layoutParameter"))
        readBinaryLayoutParameter(widget, loader, child);
    else
        return false;
    // True means the key was recognised and not that something changed: a "layoutParameter" of
    // unknown type also ends here.
    return true;
}

void WidgetReader::readBinaryLayoutParameter(Widget* widget, RookLoader* loader, stExpRookNode* parameter)
{
    // Both kinds are prepared up front because "type" may come after the keys that depend on it.
    // Each key fills the object it belongs to, and the type decides at the end which one is used.
    auto* linear = rook::ui::LinearLayoutParameter::create();
    auto* relative = rook::ui::RelativeLayoutParameter::create();
    rook::ui::Margin margin;
    // With no "type" child this stays -1, which matches neither kind, so the widget keeps its
    // present layout parameter.
    int type = -1;
    stExpRookNode* children = parameter->getChildRecords(loader);
    for (int i = 0; i < parameter->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (is(key, "type"))
            type = toInt(value);
        else if (is(key, "gravity"))
            linear->setGravity(rook::ui::LinearLayoutParameter::LinearGravity(toInt(value)));
        else if (is(key, "relativeName"))
            relative->setRelativeName(value);
        else if (is(key, "relativeToName"))
            relative->setRelativeToWidgetName(value);
        else if (is(key, "align"))
            relative->setAlign(rook::ui::RelativeLayoutParameter::RelativeAlign(toInt(value)));
        else if (is(key, "marginLeft"))
            margin.left = toFloat(value);
        else if (is(key, "marginTop"))
            margin.top = toFloat(value);
        else if (is(key, "marginRight"))
            margin.right = toFloat(value);
        else if (is(key, "marginDown"))
            margin.bottom = toFloat(value);
    }
    // The margin is complete only after the loop, and it goes to both objects since either may be
    // chosen.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == 1)
        widget->setLayoutParameter(linear);
    else if (type == 2)
        widget->setLayoutParameter(relative);
}

// Colour, opacity and anchor keys only change the pass state, so they must arrive between begin
// and end, while flips act at once. As the colour starts white, a lone "colorG" of "0" gives (255,
// 0, 255).
bool WidgetReader::readBinaryColorProperty(Widget* widget, const char* key, const char* value)
{
    if (is(key, "opacity"))
        _opacity = uint8_t(toInt(value));
    else if (is(key, "colorR"))
        _color.r = uint8_t(toInt(value));
    else if (is(key, "colorG"))
        _color.g = uint8_t(toInt(value));
    else if (is(key, "colorB"))
        _color.b = uint8_t(toInt(value));
    else if (is(key, "flipX"))
        widget->setFlippedX(toBool(value));
    else if (is(key, "flipY"))
        widget->setFlippedY(toBool(value));
    else if (is(key, "anchorPointX"))
        _anchorPoint.x = toFloat(value);
    else if (is(key, "anchorPointY"))
        _anchorPoint.y = toFloat(value);
    else
        return false;
    return true;
}

std::string WidgetReader::binaryResourcePath(RookLoader* loader, stExpRookNode* resource, int resourceType)
{
    if (resource == nullptr || resource->getChildCount() == 0)
        return std::string();
    const char* value = resource->getChildRecords(loader)[0].getValue(loader);
    // The length test comes before the path is built. Otherwise an empty value of type 0 would
    // return the bare file path of the widget file, which looks like a resource.
    return strlen(value) <= 2 ? std::string() : resourcePath(value, resourceType);
}

// The type is written through the pointer even when the returned path is empty.
std::string WidgetReader::binaryResource(RookLoader* loader, stExpRookNode* resource, int* resourceType)
{
    *resourceType = resource->getChildCount() >= 3 ? toInt(resource->getChildRecords(loader)[2].getValue(loader)) : 0;
    return binaryResourcePath(loader, resource, *resourceType);
}

void WidgetReader::readBinaryPass(Widget* widget, RookLoader* loader, stExpRookNode* node, const OwnKey& own,
                                  const std::function<void()>& beforeEnd)
{
    beginBinaryProperties(widget);
    stExpRookNode* children = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        // The chain stops at the first taker, so `own` never sees a key such as "width" or
        // "opacity". A derived reader that needs one of these has to act in `beforeEnd`. `own`
        // must hold a callable, as calling an empty std::function throws.
        if (!readBinaryCommonProperty(widget, loader, &children[i], key, value) &&
            !readBinaryColorProperty(widget, key, value))
            own(key, value, &children[i]);
    }
    // This is the last point at which the gathered size, position, colour or anchor can still be
    // changed before they reach the widget.
    if (beforeEnd)
        beforeEnd();
    endBinaryProperties(widget);
}

// Writes one field and leaves the others alone, so the caller must fill the rectangle with its
// defaults before the pass. Those values remain for missing keys.
bool WidgetReader::readBinaryInset(const char* key, const char* value, rook::Rect* insets)
{
    if (is(key, "capInsetsX"))
        insets->origin.x = toFloat(value);
    else if (is(key, "capInsetsY"))
        insets->origin.y = toFloat(value);
    else if (is(key, "capInsetsWidth"))
        insets->size.width = toFloat(value);
    else if (is(key, "capInsetsHeight"))
        insets->size.height = toFloat(value);
    else
        return false;
    return true;
}

std::string WidgetReader::fontFileOrName(const std::string& name)
{
    // Without this exit an empty name would turn into the file path alone, and that would be
    // looked up as a font file.
    if (name.empty())
        return name;
    const std::string candidate = GUIReader::getInstance()->getFilePath() + name;
    // With the file path "ui/" and the name "a.ttf", the result is "ui/a.ttf" if that file exists.
    // Otherwise "a.ttf" is returned unchanged, to be taken as a font name.
    return rook::FileUtils::getInstance()->isFileExist(candidate) ? candidate : name;
}

// ---- XML and binary layout forms ----

flatbuffers::Offset<flatbuffers::Table> WidgetReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                           flatbuffers::FlatBufferBuilder* builder)
{
    // Only the offset's static type changes, its number stays the same. The interface deals in
    // plain tables, so verifyOptions and applyOptions must cast back to the same WidgetProps that
    // was written here.
    return flatbuffers::Offset<flatbuffers::Table>(writeCommonOptions(object, builder, true).o);
}

bool WidgetReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Generated table types inherit flatbuffers::Table privately, which is why reinterpret_cast
    // stands here instead of static_cast.
    return verifier.VerifyTable(reinterpret_cast<const flatbuffers::WidgetProps*>(options));
}

void WidgetReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    // A node that is not a Widget is passed over silently, and its options are not applied.
    if (auto* widget = dynamic_cast<Widget*>(node))
        applyWidgetProps(widget, reinterpret_cast<const flatbuffers::WidgetProps*>(options));
}

void WidgetReader::applyWidgetProps(Widget* widget, const flatbuffers::WidgetProps* props)
{
    const CommonOptions o(props);
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    widget->setAnchorPoint(rook::Vec2::ZERO);

    // ignoreSize is applied while unify size is on. Both are off again before setContentSize, so
    // the table's size is set on a widget that is not sizing itself from its content.
    widget->setUnifySizeEnabled(true);
    widget->ignoreContentAdaptWithSize(o.ignoreSize);
    widget->setUnifySizeEnabled(false);
    widget->setLayoutComponentEnabled(true);
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(o.size);

    widget->setTag(o.tag);
    widget->setActionTag(o.actionTag);
    ComExtensionData::attachTo(widget, o.customProperty, o.actionTag);
    widget->setTouchEnabled(o.touchEnabled);
    widget->setName(o.name);

    widget->setPosition(o.position);
    widget->setScaleX(o.scale.x);
    widget->setScaleY(o.scale.y);
    widget->setRotationSkewX(o.rotationSkew.x);
    widget->setRotationSkewY(o.rotationSkew.y);
    widget->setVisible(o.visible);
    widget->setLocalZOrder(o.zOrder);
    // The colour's own alpha is not used here; the opacity comes from the separate alpha option
    // below.
    widget->setColor(rook::Color3B(o.color.r, o.color.g, o.color.b));
    widget->setOpacity(o.alpha);
    // Replaces the zero anchor set at the start, which held while size and position were applied.
    widget->setAnchorPoint(o.anchorPoint);
    widget->setFlippedX(o.flipX);
    widget->setFlippedY(o.flipY);
    widget->setCallbackType(o.callbackType);
    widget->setCallbackName(o.callbackName);
    // Comes last, when size, position and anchor point already have their values from the table.
    applyLayoutComponent(widget, props);
}

rook::Node* WidgetReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    Widget* widget = Widget::create();
    // If creation fails, the options are skipped and the caller receives null, so the result needs
    // checking before use.
    if (widget != nullptr)
        applyOptions(widget, options);
    return widget;
}

} // namespace rookstudio

/*
 * Carries the settings that editor nodes have in common from layout XML into flatbuffer tables,
 * and from those tables back into plain fields and onto nodes. On the writing side,
 * writeCommonOptions gathers attributes and child elements into locals and then builds the table,
 * while the smaller XML helpers collect images, colours, nine-slice and text effect values for
 * callers that build tables of their own. On the loading side, CommonOptions unpacks the table,
 * applyLayoutComponent puts its layout part on a node, and findImage checks that an image can be
 * had. Sheets met while writing are reported to the shared RsbSerializer. Strings and nested
 * tables must be finished before the table that refers to them is begun.
 */
#include "rook/editor-support/readers/CommonOptions.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <string_view>

#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RsbCommon_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/scene/LocalizationManager.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/LayoutComponent.h"

namespace rookstudio {

namespace {

// A string left out of a table comes back from flatbuffers as null; here it becomes "", so it can
// be assigned to a std::string.
const char* text(const flatbuffers::String* s) { return s != nullptr ? s->c_str() : ""; }

// Holds the layout settings while the XML is read, since they are spread over attributes and two
// child elements but must be written as one table. The edges stay as text in the file and become
// numbers only in applyLayoutComponent.
struct LayoutValues {
    bool positionXPercentEnabled = false;
    bool positionYPercentEnabled = false;
    float positionXPercent = 0;
    float positionYPercent = 0;
    bool sizeXPercentEnabled = false;
    bool sizeYPercentEnabled = false;
    float sizeXPercent = 0;
    float sizeYPercent = 0;
    bool stretchHorizontal = false;
    bool stretchVertical = false;
    std::string horizontalEdge;
    std::string verticalEdge;
    float leftMargin = 0;
    float rightMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
};

// No copy is made: the view is valid only as long as the buffer behind it. A missing string gives
// an empty view, which the edge functions turn into 0.
std::string_view view(const flatbuffers::String* s)
{
    return s != nullptr ? std::string_view(s->c_str(), s->size()) : std::string_view();
}

// The numbers are cast straight to LayoutComponent::HorizontalEdge, so they must stay equal to
// that enum's values. Any other text, the empty one included, gives 0.
int horizontalEdgeOf(std::string_view edge)
{
    return edge == "LeftEdge" ? 1 : edge == "RightEdge" ? 2 : edge == "BothEdge" ? 3 : 0;
}

// Bottom is 1 and top is 2, so the near edge of the axis has the lower number, as left has in
// horizontalEdgeOf. Mind this when comparing with the order of the names in the expression.
int verticalEdgeOf(std::string_view edge)
{
    return edge == "TopEdge" ? 2 : edge == "BottomEdge" ? 1 : edge == "BothEdge" ? 3 : 0;
}

} // namespace

CommonOptions::CommonOptions(const flatbuffers::WidgetProps* props)
{
    // Without a table the members keep their initial values, so the object can still be used.
    if (props == nullptr)
        return;
    name = text(props->name());
    actionTag = props->actionTag();
    // Skew, position, scale, anchor, colour and size are optional structs. An absent one comes
    // back as null and leaves the member at its initial value, which is why each is tested.
    if (const auto* skew = props->rotationSkew())
        rotationSkew = rook::Vec2(skew->rotationSkewX(), skew->rotationSkewY());
    zOrder = props->zOrder();
    visible = props->visible();
    alpha = props->alpha();
    tag = props->tag();
    if (const auto* p = props->position())
        position = rook::Vec2(p->x(), p->y());
    if (const auto* s = props->scale())
        scale = rook::Vec2(s->scaleX(), s->scaleY());
    if (const auto* a = props->anchorPoint())
        anchorPoint = rook::Vec2(a->x(), a->y());
    // The stored colour is built with alpha first, while Color4B takes it last; reading the
    // channels by name keeps them in place.
    if (const auto* c = props->color())
        color = rook::Color4B(c->r(), c->g(), c->b(), c->a());
    if (const auto* s = props->size())
        size = rook::Size(s->width(), s->height());
    flipX = props->flipX();
    flipY = props->flipY();
    ignoreSize = props->ignoreSize();
    touchEnabled = props->touchEnabled();
    frameEvent = text(props->frameEvent());
    customProperty = text(props->customProperty());
    callbackType = text(props->callBackType());
    callbackName = text(props->callBackName());
}

// Turns one XML object into a WidgetProps table and returns its offset, in two stages: first
// everything is read into locals, then strings, layout table and props are built in that order.
// The element must not be null, and no other table may be under construction on the builder when
// this is called.
flatbuffers::Offset<flatbuffers::WidgetProps> writeCommonOptions(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder,
                                                                 bool withCallbacks)
{
    std::string name, customProperty, frameEvent, callbackType, callbackName;
    // These initial values are what gets written for attributes that the XML leaves out: a node
    // without them is visible, fully opaque and not touchable.
    int actionTag = 0, zOrder = 0, tag = 0;
    float skewX = 0, skewY = 0;
    bool flipX = false, flipY = false, visible = true, touchEnabled = false;
    uint8_t alpha = 255;
    LayoutValues layout;

    // Attributes may come in any order. Names that match nothing here are passed over, so an
    // element can also carry attributes meant for the reader of its own kind. Callback attributes
    // are taken only with withCallbacks and are otherwise passed over in the same way.
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "Name"))
            name = value;
        else if (is(key, "ActionTag"))
            actionTag = xml::toInt(value);
        else if (is(key, "RotationSkewX"))
            skewX = xml::toFloat(value);
        else if (is(key, "RotationSkewY"))
            skewY = xml::toFloat(value);
        else if (is(key, "FlipX"))
            flipX = xml::toBool(value);
        else if (is(key, "FlipY"))
            flipY = xml::toBool(value);
        else if (is(key, "ZOrder"))
            zOrder = xml::toInt(value);
        else if (is(key, "VisibleForFrame"))
            visible = xml::toBool(value);
        else if (is(key, "Alpha"))
            alpha = xml::toByte(value);
        else if (is(key, "Tag"))
            tag = xml::toInt(value);
        else if (is(key, "TouchEnable"))
            touchEnabled = xml::toBool(value);
        else if (is(key, "UserData"))
            customProperty = value;
        else if (is(key, "FrameEvent"))
            frameEvent = value;
        else if (withCallbacks && is(key, "CallBackType"))
            callbackType = value;
        else if (withCallbacks && is(key, "CallBackName"))
            callbackName = value;
        else if (is(key, "PositionPercentXEnabled"))
            layout.positionXPercentEnabled = xml::toBool(value);
        else if (is(key, "PositionPercentYEnabled"))
            layout.positionYPercentEnabled = xml::toBool(value);
        else if (is(key, "PercentWidthEnabled"))
            layout.sizeXPercentEnabled = xml::toBool(value);
        else if (is(key, "PercentHeightEnabled"))
            layout.sizeYPercentEnabled = xml::toBool(value);
        else if (is(key, "StretchWidthEnable"))
            layout.stretchHorizontal = xml::toBool(value);
        else if (is(key, "StretchHeightEnable"))
            layout.stretchVertical = xml::toBool(value);
        else if (is(key, "HorizontalEdge"))
            layout.horizontalEdge = value;
        else if (is(key, "VerticalEdge"))
            layout.verticalEdge = value;
        else if (is(key, "LeftMargin"))
            layout.leftMargin = xml::toFloat(value);
        else if (is(key, "RightMargin"))
            layout.rightMargin = xml::toFloat(value);
        else if (is(key, "TopMargin"))
            layout.topMargin = xml::toFloat(value);
        else if (is(key, "BottomMargin"))
            layout.bottomMargin = xml::toFloat(value);
    }

    // Values for child elements that are absent: scale 1, opaque white, everything else 0. An
    // element that is present replaces its whole struct, except for the colour, which is merged
    // channel by channel.
    flatbuffers::PositionXY position(0, 0);
    flatbuffers::ScaleXY scale(1, 1);
    flatbuffers::AnchorXY anchor(0, 0);
    uint8_t a = 255, r = 255, g = 255, b = 255;
    flatbuffers::SizeWH size(0, 0);
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // Note the attribute names: the anchor is stored as "ScaleX" and "ScaleY" like the scale,
        // whereas position, size and both percent elements use "X" and "Y".
        const char* element = child->Name();
        if (is(element, "Position"))
            position = flatbuffers::PositionXY(xml::toFloat(child->Attribute("X")), xml::toFloat(child->Attribute("Y")));
        else if (is(element, "Scale"))
            scale = flatbuffers::ScaleXY(xml::toFloat(child->Attribute("ScaleX")), xml::toFloat(child->Attribute("ScaleY")));
        else if (is(element, "AnchorPoint"))
            anchor = flatbuffers::AnchorXY(xml::toFloat(child->Attribute("ScaleX")), xml::toFloat(child->Attribute("ScaleY")));
        else if (is(element, "CColor")) {
            // Only the channels named are replaced. A colour element with just R="10" gives alpha
            // 255, red 10, green 255, blue 255.
            for (const tinyxml2::XMLAttribute* at = child->FirstAttribute(); at != nullptr; at = at->Next()) {
                if (is(at->Name(), "A"))
                    a = xml::toByte(at->Value());
                else if (is(at->Name(), "R"))
                    r = xml::toByte(at->Value());
                else if (is(at->Name(), "G"))
                    g = xml::toByte(at->Value());
                else if (is(at->Name(), "B"))
                    b = xml::toByte(at->Value());
            }
        } else if (is(element, "Size"))
            size = flatbuffers::SizeWH(xml::toFloat(child->Attribute("X")), xml::toFloat(child->Attribute("Y")));
        else if (is(element, "PrePosition")) {
            // The percentages are kept whether or not the matching enable flag is set; the flags
            // come from the attributes and are written beside them.
            layout.positionXPercent = xml::toFloat(child->Attribute("X"));
            layout.positionYPercent = xml::toFloat(child->Attribute("Y"));
        } else if (is(element, "PreSize")) {
            layout.sizeXPercent = xml::toFloat(child->Attribute("X"));
            layout.sizeYPercent = xml::toFloat(child->Attribute("Y"));
        }
    }

    // Flatbuffers does not allow a string or table to be started while another table is open. The
    // edge strings therefore come before the layout table, and that table and the other strings
    // before WidgetProps.
    auto horizontalEdge = builder->CreateString(layout.horizontalEdge);
    auto verticalEdge = builder->CreateString(layout.verticalEdge);
    auto layoutComponent = flatbuffers::CreateLayoutComponentProps(
        *builder, layout.positionXPercentEnabled, layout.positionYPercentEnabled, layout.positionXPercent,
        layout.positionYPercent, layout.sizeXPercentEnabled, layout.sizeYPercentEnabled, layout.sizeXPercent,
        layout.sizeYPercent, layout.stretchHorizontal, layout.stretchVertical, horizontalEdge, verticalEdge,
        layout.leftMargin, layout.rightMargin, layout.topMargin, layout.bottomMargin);
    auto nameOffset = builder->CreateString(name);
    auto frameEventOffset = builder->CreateString(frameEvent);
    auto customPropertyOffset = builder->CreateString(customProperty);
    // Without callbacks these offsets stay null and the fields are left out of the table.
    // CommonOptions then reads them as "", the same as for an empty name.
    flatbuffers::Offset<flatbuffers::String> callbackTypeOffset, callbackNameOffset;
    if (withCallbacks) {
        callbackTypeOffset = builder->CreateString(callbackType);
        callbackNameOffset = builder->CreateString(callbackName);
    }
    // Structs are copied into the table from these addresses, so the locals have to live until the
    // call below returns, which they do.
    const flatbuffers::SkewAngles skew(skewX, skewY);
    const flatbuffers::ColorARGB color(a, r, g, b);
    // The constant false stands where ignoreSize goes, between the flips and the touch flag. This
    // function does not read that setting from the XML.
    return flatbuffers::CreateWidgetProps(*builder, nameOffset, actionTag, &skew, zOrder, visible, alpha, tag, &position,
                                          &scale, &anchor, &color, &size, flipX, flipY, false, touchEnabled,
                                          frameEventOffset, customPropertyOffset, callbackTypeOffset,
                                          callbackNameOffset, layoutComponent);
}

// Reads an image reference from the attributes of one element. With spriteFrames false only the
// path and plist are taken, and the type keeps its initial value.
ResourceValues::ResourceValues(const tinyxml2::XMLElement* element, bool spriteFrames)
{
    if (const char* value = element->Attribute("Path"))
        path = value;
    if (const char* value = element->Attribute("Plist"))
        plist = value;
    if (!spriteFrames)
        return;
    RsbSerializer* serializer = RsbSerializer::getInstance();
    if (const char* value = element->Attribute("Type"))
        type = serializer->resourceTypeOf(value);
    // Type 1 is an image inside a sheet, as findImage treats it, so the sheet's plist is reported
    // to the serializer. The test comes after both attributes have been read, because it needs the
    // final type and the final plist.
    if (type == 1)
        serializer->addPlist(plist);
}

// Creates its own strings first and then the table, so it has to be called before the caller
// begins the table that will hold the returned offset.
flatbuffers::Offset<flatbuffers::ResourceRef> ResourceValues::write(flatbuffers::FlatBufferBuilder* builder) const
{
    auto pathOffset = builder->CreateString(path);
    auto plistOffset = builder->CreateString(plist);
    return flatbuffers::CreateResourceRef(*builder, pathOffset, plistOffset, type);
}

// Channels not named keep their value from start: with start (255, 0, 0, 0) in alpha, red, green,
// blue order, an element with only R="200" gives (255, 200, 0, 0). With withAlpha false an "A"
// attribute is ignored and the starting alpha is kept.
flatbuffers::ColorARGB readColor(const tinyxml2::XMLElement* element, const flatbuffers::ColorARGB& start,
                                 bool withAlpha)
{
    // Copied to locals first, so a caller may pass the very colour it assigns the result to, as
    // TextEffectsXml does.
    uint8_t a = start.a(), r = start.r(), g = start.g(), b = start.b();
    for (const tinyxml2::XMLAttribute* at = element->FirstAttribute(); at != nullptr; at = at->Next()) {
        if (withAlpha && is(at->Name(), "A"))
            a = xml::toByte(at->Value());
        else if (is(at->Name(), "R"))
            r = xml::toByte(at->Value());
        else if (is(at->Name(), "G"))
            g = xml::toByte(at->Value());
        else if (is(at->Name(), "B"))
            b = xml::toByte(at->Value());
    }
    return flatbuffers::ColorARGB(a, r, g, b);
}

// The result says whether the attribute belonged to this group, so a caller can offer it here
// first and go on with its own names on false.
bool Scale9Xml::readAttribute(const char* name, const char* value)
{
    if (is(name, "Scale9Enable"))
        enabled = xml::toBool(value);
    else if (is(name, "Scale9OriginX"))
        insetX = xml::toFloat(value);
    else if (is(name, "Scale9OriginY"))
        insetY = xml::toFloat(value);
    else if (is(name, "Scale9Width"))
        insetWidth = xml::toFloat(value);
    else if (is(name, "Scale9Height"))
        insetHeight = xml::toFloat(value);
    else
        return false;
    return true;
}

bool Scale9Xml::readChild(const tinyxml2::XMLElement* child)
{
    // A size element is claimed even when nine-slice is off, but its values are kept only when it
    // is on. The attributes must therefore be read before the children; otherwise enabled still
    // has its initial value here.
    if (!is(child->Name(), "Size"))
        return false;
    if (enabled) {
        width = xml::toFloat(child->Attribute("X"));
        height = xml::toFloat(child->Attribute("Y"));
    }
    return true;
}

// Origin first, then width and height, in the units of the XML; nothing is checked against the
// image.
flatbuffers::InsetsRect Scale9Xml::insets() const { return flatbuffers::InsetsRect(insetX, insetY, insetWidth, insetHeight); }

// Holds what readChild stored, or the initial values when nine-slice was off or no size element
// was met.
flatbuffers::SizeWH Scale9Xml::extent() const { return flatbuffers::SizeWH(width, height); }

// Alpha comes first, so both colours start as opaque black. They stay so when the XML has no
// colour element, and they supply the channels that such an element leaves out.
TextEffectsXml::TextEffectsXml() : outlineColor(255, 0, 0, 0), shadowColor(255, 0, 0, 0) {}

// Works like Scale9Xml::readAttribute: true means the attribute was used here, false leaves it to
// the caller. Values are stored even while the effect they belong to is disabled.
bool TextEffectsXml::readAttribute(const char* name, const char* value)
{
    if (is(name, "OutlineEnabled"))
        outline = xml::toBool(value);
    else if (is(name, "OutlineSize"))
        outlineSize = xml::toInt(value);
    else if (is(name, "ShadowEnabled"))
        shadow = xml::toBool(value);
    else if (is(name, "ShadowOffsetX"))
        shadowX = xml::toFloat(value);
    else if (is(name, "ShadowOffsetY"))
        shadowY = xml::toFloat(value);
    else if (is(name, "ShadowBlurRadius"))
        shadowBlur = xml::toInt(value);
    else if (is(name, "IsLocalized"))
        localized = xml::toBool(value);
    else
        return false;
    return true;
}

bool TextEffectsXml::readChild(const tinyxml2::XMLElement* child)
{
    // The current colour is passed as the starting point, so a partial element changes only the
    // channels it names, alpha included.
    if (is(child->Name(), "OutlineColor"))
        outlineColor = readColor(child, outlineColor, true);
    else if (is(child->Name(), "ShadowColor"))
        shadowColor = readColor(child, shadowColor, true);
    else
        return false;
    return true;
}

// Tells whether the image can be had now, and gives its path and the type to load it by. The
// outputs can be written even when the result is false: the path is filled in before the search,
// and a missing frame still sets the type to 1. Callers should go by the result.
bool findImage(const flatbuffers::ResourceRef* resource, bool frameFallback, std::string* path, int* type)
{
    if (resource == nullptr || resource->path() == nullptr)
        return false;
    *path = resource->path()->str();
    if (path->empty())
        return false;
    rook::SpriteFrameCache* frames = rook::SpriteFrameCache::getInstance();
    switch (resource->resourceType()) {
    case 0:
        // A file wins over a frame of the same name. With frameFallback, a reference stored as
        // type 0 whose file is missing but whose name is a cached frame comes back as type 1, so
        // the caller must use the returned type and not the stored one.
        if (rook::FileUtils::getInstance()->isFileExist(*path)) {
            *type = 0;
            return true;
        }
        if (frameFallback && frames->getSpriteFrameByName(*path) != nullptr) {
            *type = 1;
            return true;
        }
        return false;
    case 1:
        *type = 1;
        // Only frames already in the cache count. The sheet is not loaded here, so it has to be in
        // the cache before this is called.
        return frames->getSpriteFrameByName(*path) != nullptr;
    default:
        return false;
    }
}

std::string localizedText(const char* text, bool localized)
{
    // Null becomes "" before the lookup, so the manager gets a real string. Without localized the
    // text is returned unchanged and no manager is needed.
    const std::string value = text != nullptr ? text : "";
    return localized ? LocalizationSwitch::activeManager()->lookUpText(value) : value;
}

// Reads the image and blend settings from the children of an object in one pass. Under a rule
// other than SpriteFrames the "Type" attribute is not looked at and no plist is reported. If an
// element occurs twice, the later one replaces the attributes it names.
ResourceElements::ResourceElements(const tinyxml2::XMLElement* object, TypeRule rule)
{
    RsbSerializer* serializer = RsbSerializer::getInstance();
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (is(child->Name(), "FileData")) {
            if (const char* value = child->Attribute("Path"))
                resource.path = value;
            if (const char* value = child->Attribute("Plist"))
                resource.plist = value;
            // Comes after the plist has been read, because addPlist below needs it.
            if (rule == TypeRule::SpriteFrames) {
                if (const char* value = child->Attribute("Type"))
                    resource.type = serializer->resourceTypeOf(value);
                // The type so far decides, also for an element without its own "Type".
                if (resource.type == 1)
                    serializer->addPlist(resource.plist);
            }
        } else if (is(child->Name(), "BlendFunc")) {
            // The fallbacks 1 and 771 apply to an attribute missing from a blend element that is
            // present. With no such element the members keep their initial values.
            blendSource = xml::intAttribute(child, "Src", 1);
            blendDestination = xml::intAttribute(child, "Dst", 771);
        }
    }
}

void applyLayoutComponent(rook::Node* node, const flatbuffers::WidgetProps* props)
{
    // No table, or a table without a layout part, leaves the node as it is: the return comes
    // before the component is bound.
    const flatbuffers::LayoutComponentProps* layout = props != nullptr ? props->layoutComponent() : nullptr;
    if (layout == nullptr)
        return;
    // Everything below is set on the component bound to the node, not on the node itself. When no
    // component can be had the node stays without these layout rules.
    rook::ui::LayoutComponent* component = rook::ui::LayoutComponent::bindLayoutComponent(node);
    if (component == nullptr)
        return;
    using HorizontalEdge = rook::ui::LayoutComponent::HorizontalEdge;
    using VerticalEdge = rook::ui::LayoutComponent::VerticalEdge;
    component->setPositionPercentXEnabled(layout->positionXPercentEnabled());
    component->setPositionPercentYEnabled(layout->positionYPercentEnabled());
    component->setPositionPercentX(layout->positionXPercent());
    component->setPositionPercentY(layout->positionYPercent());
    component->setPercentWidthEnabled(layout->sizeXPercentEnabled());
    component->setPercentHeightEnabled(layout->sizeYPercentEnabled());
    component->setPercentWidth(layout->sizeXPercent());
    component->setPercentHeight(layout->sizeYPercent());
    component->setStretchWidthEnabled(layout->stretchHorizontalEnabled());
    component->setStretchHeightEnabled(layout->stretchVerticalEnabled());
    // The stored text becomes a number and then the enum: "RightEdge" gives 2, and a string
    // missing from the table gives 0. "BothEdge" gives 3 on either axis.
    component->setHorizontalEdge(HorizontalEdge(horizontalEdgeOf(view(layout->horizontalEdge()))));
    component->setVerticalEdge(VerticalEdge(verticalEdgeOf(view(layout->verticalEdge()))));
    component->setTopMargin(layout->topMargin());
    component->setBottomMargin(layout->bottomMargin());
    component->setLeftMargin(layout->leftMargin());
    component->setRightMargin(layout->rightMargin());
}

} // namespace rookstudio

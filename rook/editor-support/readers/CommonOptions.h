// The options every node and widget of a binary layout carries (its WidgetProps table with the
// LayoutComponentProps inside): written from an editor XML object element, read back with the
// XML defaults standing in for any slot a foreign writer left out, and the relative layout
// applied to a node. Shared by the node readers and the widget reader base.
#pragma once

#include <cstdint>
#include <string>

#include "rook/editor-support/formats/RsbCommon_generated.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
struct WidgetProps;
struct ResourceRef;
} // namespace flatbuffers

namespace tinyxml2 {
class XMLElement;
}

namespace rook {
class Node;
}

namespace rookstudio {

struct CommonOptions {
    explicit CommonOptions(const flatbuffers::WidgetProps* props);

    // Texts point into the layout's buffer ("" for an absent one).
    const char* name = "";
    int actionTag = 0;
    rook::Vec2 rotationSkew;
    int zOrder = 0;
    bool visible = true;
    uint8_t alpha = 255;
    int tag = 0;
    rook::Vec2 position;
    rook::Vec2 scale{1.0f, 1.0f};
    rook::Vec2 anchorPoint;
    rook::Color4B color = rook::Color4B::WHITE;
    rook::Size size;
    bool flipX = false;
    bool flipY = false;
    bool ignoreSize = false;
    bool touchEnabled = false;
    const char* frameEvent = "";
    const char* customProperty = "";
    const char* callbackType = "";
    const char* callbackName = "";
};

// Writes the LayoutComponentProps and WidgetProps of an object element (its attributes, then
// its "Position", "Scale", "AnchorPoint", "CColor", "Size", "PrePosition" and "PreSize"
// children) and returns the WidgetProps. Widgets also write their callback type and name.
flatbuffers::Offset<flatbuffers::WidgetProps> writeCommonOptions(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder,
                                                                 bool withCallbacks);

// One resource element of an editor object ("Path", "Plist" and, when the reader reads it,
// "Type"). With `spriteFrames` the editor's type decides the resource type (the serializer's
// rule) and a sprite frame's sheet joins the layout's sheet list; without it the resource is a
// plain file.
struct ResourceValues {
    ResourceValues() = default;
    ResourceValues(const tinyxml2::XMLElement* element, bool spriteFrames);
    flatbuffers::Offset<flatbuffers::ResourceRef> write(flatbuffers::FlatBufferBuilder* builder) const;

    std::string path;
    std::string plist;
    int type = 0;
};

// A colour element: "R", "G", "B" (and "A" when `withAlpha`), each kept modulo 256, over the
// given start colour.
flatbuffers::ColorARGB readColor(const tinyxml2::XMLElement* element, const flatbuffers::ColorARGB& start,
                                 bool withAlpha);

// The scale-9 settings of an editor XML widget: the "Scale9Enable" switch and the cap insets
// ("Scale9OriginX", "Scale9OriginY", "Scale9Width", "Scale9Height") among its attributes, and
// its "Size" child, which counts only when scale-9 is on (attributes are read first).
struct Scale9Xml {
    // Each takes one attribute or child element; false when it is not one of these.
    bool readAttribute(const char* name, const char* value);
    bool readChild(const tinyxml2::XMLElement* child);
    flatbuffers::InsetsRect insets() const;
    flatbuffers::SizeWH extent() const;

    bool enabled = false;
    float insetX = 0, insetY = 0, insetWidth = 0, insetHeight = 0;
    float width = 0, height = 0;
};

// The outline, shadow and localisation of an editor XML text or title: "OutlineEnabled",
// "OutlineSize", "ShadowEnabled", "ShadowOffsetX", "ShadowOffsetY", "ShadowBlurRadius" and
// "IsLocalized" among its attributes, "OutlineColor" and "ShadowColor" among its children.
struct TextEffectsXml {
    TextEffectsXml();
    bool readAttribute(const char* name, const char* value);
    bool readChild(const tinyxml2::XMLElement* child);

    bool outline = false;
    int outlineSize = 1;
    bool shadow = false;
    float shadowX = 2, shadowY = -2;
    int shadowBlur = 0;
    bool localized = false;
    // Opaque black until the element says otherwise.
    flatbuffers::ColorARGB outlineColor;
    flatbuffers::ColorARGB shadowColor;
};

// Where a binary layout's image resource is loaded from: a plain file (type 0) that exists, a
// sprite frame (type 1) that the sprite-frame cache holds, or, with `frameFallback`, a
// missing file whose name is a cached sprite frame. False when there is nothing to load.
bool findImage(const flatbuffers::ResourceRef* resource, bool frameFallback, std::string* path, int* type);

// A text of a layout, looked up in the active localisation table when it is marked localised.
std::string localizedText(const char* text, bool localized);

// The resource and blend function of a node object element: its "FileData" children ("Path",
// "Plist", "Type") and "BlendFunc" children ("Src", default 1; "Dst", default 771), later
// children overriding earlier ones.
struct ResourceElements {
    enum class TypeRule {
        Ignored,      // the resource is a plain file whatever the editor says
        SpriteFrames, // the editor's type decides; a sprite frame's sheet joins the layout's list
    };
    ResourceElements(const tinyxml2::XMLElement* object, TypeRule rule);

    ResourceValues resource;
    int blendSource = 1;
    int blendDestination = 771;
};

// Binds a layout component to the node and sets it from the table's layout component (nothing
// when the table has none). The setters clear one another's flags, so their order matters.
void applyLayoutComponent(rook::Node* node, const flatbuffers::WidgetProps* props);

} // namespace rookstudio

// The options every node and widget of a binary layout carries (its WidgetProps table with the
// LayoutComponentProps inside): written from an editor XML object element, read back with the
// XML defaults standing in for any slot a foreign writer left out, and the relative layout
// applied to a node. Shared by the node readers and the widget reader base.
#pragma once

#include <cstdint>
#include <string>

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

// The resource and blend function of a node object element: its "FileData" children ("Path",
// "Plist", "Type") and "BlendFunc" children ("Src", default 1; "Dst", default 771), later
// children overriding earlier ones.
struct ResourceElements {
    enum class TypeRule {
        Ignored,      // the resource is a plain file whatever the editor says
        SpriteFrames, // the editor's type decides; a sprite frame's sheet joins the layout's list
    };
    ResourceElements(const tinyxml2::XMLElement* object, TypeRule rule);
    // The ResourceRef of path, sheet and type.
    flatbuffers::Offset<flatbuffers::ResourceRef> write(flatbuffers::FlatBufferBuilder* builder) const;

    std::string path;
    std::string plist;
    int type = 0;
    int blendSource = 1;
    int blendDestination = 771;
};

// Binds a layout component to the node and sets it from the table's layout component (nothing
// when the table has none). The setters clear one another's flags, so their order matters.
void applyLayoutComponent(rook::Node* node, const flatbuffers::WidgetProps* props);

} // namespace rookstudio

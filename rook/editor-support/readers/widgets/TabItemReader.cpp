/*
 * Builds the table entry for one tab by scanning its XML children for the header, the container
 * panel and the content. TabHeaderReader writes the header, RsbSerializer writes the panel, and
 * the two offsets are joined in one TabItemProps.
 */
#include "rook/editor-support/readers/widgets/TabItemReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/readers/widgets/TabHeaderReader.h"

namespace rookstudio {

namespace fb = flatbuffers;

TabItemReader* TabItemReader::getInstance()
{
    static TabItemReader* instance = new (std::nothrow) TabItemReader();
    return instance;
}

// The zero offset is FlatBuffers' null. TabControlReader calls buildItemOptionsFromXml instead,
// which returns the typed offset its vector needs.
fb::Offset<fb::Table> TabItemReader::buildOptionsFromXml(const tinyxml2::XMLElement*, fb::FlatBufferBuilder*)
{
    return 0;
}

fb::Offset<fb::TabItemProps> TabItemReader::buildItemOptionsFromXml(const tinyxml2::XMLElement* item,
                                                                    fb::FlatBufferBuilder* builder)
{
    fb::Offset<fb::TabHeaderProps> header;
    // Only remembered during the scan, because the panel entry needs both elements and they may
    // come in either order.
    const tinyxml2::XMLElement* container = nullptr;
    const tinyxml2::XMLElement* content = nullptr;
    for (const tinyxml2::XMLElement* child = item->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (strcmp(child->Name(), "Header") == 0)
            header = fb::Offset<fb::TabHeaderProps>(TabHeaderReader::getInstance()->buildOptionsFromXml(child, builder).o);
        else if (strcmp(child->Name(), "Container") == 0)
            container = child;
        else if (strcmp(child->Name(), "Children") == 0)
            content = child;
    }
    // Stays a null offset when there is no "Container", and the field then reads back as null.
    // Content without a container is not written.
    fb::Offset<fb::NodeEntry> containerEntry;
    if (container != nullptr)
        containerEntry = RsbSerializer::getInstance()->buildNodeEntry(container, "PanelObjectData", builder, content);
    return fb::CreateTabItemProps(*builder, header, containerEntry);
}

} // namespace rookstudio

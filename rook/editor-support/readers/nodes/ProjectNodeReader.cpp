/*
 * Records a nested layout's file name and timeline speed beside the common options, and applies
 * those common options to a node made elsewhere. The name and speed are only written here:
 * applyOptions reads neither, so whoever loads the nested file has to take them from the table.
 */
#include "rook/editor-support/readers/nodes/ProjectNodeReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"

namespace rookstudio {

ProjectNodeReader* ProjectNodeReader::getInstance()
{
    static ProjectNodeReader* instance = new (std::nothrow) ProjectNodeReader();
    return instance;
}

std::string ProjectNodeReader::binaryLayoutName(const std::string& editorPath)
{
    // Only the last dot counts: "menu.v2.xml" gives "menu.v2.rsb", and "menu" gives "menu.rsb".
    const size_t dot = editorPath.rfind('.');
    return (dot == std::string::npos ? editorPath : editorPath.substr(0, dot)) + ".rsb";
}

flatbuffers::Offset<flatbuffers::Table> ProjectNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                                flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    // Null when the attribute is absent, in which case a speed of 1 is written below.
    const char* speed = object->Attribute("InnerActionSpeed");
    // Stays empty without a FileData child; with several, the last one wins.
    std::string fileName;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (strcmp(child->Name(), "FileData") == 0)
            fileName = binaryLayoutName(xml::toText(child->Attribute("Path")));
    // The string has to be built before the table that refers to it is begun.
    auto fileNameOffset = builder->CreateString(fileName);
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateProjectNodeProps(*builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o),
                                            fileNameOffset, speed != nullptr ? xml::toFloat(speed) : 1.0f)
            .o);
}

bool ProjectNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(reinterpret_cast<const flatbuffers::ProjectNodeProps*>(options));
}

void ProjectNodeReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const auto* props = reinterpret_cast<const flatbuffers::ProjectNodeProps*>(options);
    // The nested table is what NodeReader expects; passing the outer one would make it read the
    // wrong fields.
    NodeReader::getInstance()->applyNodeOptions(node, props != nullptr ? props->nodeOptions() : nullptr);
}

} // namespace rookstudio

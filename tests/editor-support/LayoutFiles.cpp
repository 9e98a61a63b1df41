/*
 * Wraps pieces of editor XML into a whole document, and turns such a document into published bytes
 * through the shared serializer, whose state is left as it was found.
 */
#include "tests/editor-support/LayoutFiles.h"

#include <flatbuffers/flatbuffers.h>

#include "rook/editor-support/formats/RsbSerializer.h"

namespace rooktest {

std::string editorDocument(const std::string& objectData, const std::string& animation,
                           const std::string& animationList, const std::string& version)
{
    return "<GameFile>\n"
           "  <PropertyGroup Name=\"Layout\" Type=\"Layer\" ID=\"8d3b\" Version=\"" +
           version +
           "\" />\n"
           "  <Content ctype=\"GameProjectContent\">\n"
           "    <Content>\n" +
           animation + "\n" + objectData + "\n" + animationList +
           "\n"
           "    </Content>\n"
           "  </Content>\n"
           "</GameFile>\n";
}

Bytes serializeLayout(const std::string& xml, bool simulator)
{
    rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
    // The flag belongs to the shared serializer, so it is put back before the null check and also
    // holds after a refusal.
    const bool wasSimulator = serializer->isSimulator();
    serializer->setSimulator(simulator);
    flatbuffers::FlatBufferBuilder* builder = serializer->buildPublishedDocumentFromXml(xml);
    serializer->setSimulator(wasSimulator);
    if (builder == nullptr)
        return Bytes();
    // The bytes are copied out first because releaseBuilder() gives up the builder that owns them.
    Bytes bytes(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize());
    serializer->releaseBuilder();
    return bytes;
}

} // namespace rooktest

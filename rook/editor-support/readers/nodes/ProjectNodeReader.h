// rookstudio::ProjectNodeReader: the reader of the editor's "ProjectNode" objects, nodes that
// hold another layout file. It writes the nested file's name (as the binary layout ".rsb") and
// its timeline's speed, and applies the common options to the node the layout loader made from
// the nested file; it makes no node itself. Reached directly, not through the object factory.
#pragma once

#include <string>

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ProjectNodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static ProjectNodeReader* getInstance();

    // The editor's path with the part from its last "." replaced by ".rsb" (appended when the
    // path has no ".").
    static std::string binaryLayoutName(const std::string& editorPath);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override { return nullptr; }
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    ProjectNodeReader() = default;
};

} // namespace rookstudio

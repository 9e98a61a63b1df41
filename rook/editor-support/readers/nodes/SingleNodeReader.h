// rookstudio::SingleNodeReader: the reader of the editor's "SingleNode" objects, plain nodes
// whose options table (SingleNodeProps) wraps the common node options.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class SingleNodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static SingleNodeReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    SingleNodeReader() = default;
};

} // namespace rookstudio

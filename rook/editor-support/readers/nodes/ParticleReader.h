// rookstudio::ParticleReader: the reader of the editor's "Particle" objects: a particle system
// made from a particle property list. An object whose file does not exist becomes a plain node
// with the common options.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ParticleReader : public rook::Ref, public NodeReaderProtocol {
public:
    static ParticleReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    ParticleReader() = default;
};

} // namespace rookstudio

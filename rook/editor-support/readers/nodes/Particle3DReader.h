// rookstudio::Particle3DReader: the reader of the editor's 3D particle nodes: a particle-universe
// system initialised from its effect script when the file exists, with the 3D node options, and
// started.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class Particle3DReader : public rook::Ref, public NodeReaderProtocol {
public:
    static Particle3DReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D node options only.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    Particle3DReader() = default;
};

} // namespace rookstudio

// rookstudio::Sprite3DReader: the reader of the editor's 3D models: a 3D sprite loaded from its
// model file when the file exists (an empty sprite otherwise), optionally playing the file's
// animation endlessly, culling its front faces when flipped, lit by the lights of its light
// flag, with the 3D node options of its slot 0.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class Sprite3DReader : public rook::Ref, public NodeReaderProtocol {
public:
    static Sprite3DReader* getInstance();
    static rook::Ref* createInstance();

    // "LIGHT0" to "LIGHT12" give the light flag bit 1 << n; any other text 0.
    static int lightFlagOf(const char* text);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The node must be a rook::Sprite3D for the options beyond the 3D node's.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    Sprite3DReader() = default;
};

} // namespace rookstudio

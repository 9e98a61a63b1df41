// rookstudio::Light3DReader: the reader of the editor's lights. A light comes as a plain holder
// node carrying the 3D node options of slot 0, with the light as its only child: a white
// directional, point, spot or ambient light facing +z from the holder's origin, with its
// intensity, enabled flag, light flag, range and cone (half the editor's outer angle).
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class Light3DReader : public rook::Ref, public NodeReaderProtocol {
public:
    static Light3DReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D node options only (the holder's).
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    // The holder with its light; a type outside 0..3 gives the holder alone.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    Light3DReader() = default;
};

} // namespace rookstudio

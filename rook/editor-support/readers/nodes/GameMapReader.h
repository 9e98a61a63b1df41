// rookstudio::GameMapReader: the reader of the editor's TMX tile maps. A map whose tile layers
// all hold valid tiles becomes a TMX tiled map keeping its own content size; a layer whose tiles
// name no tile set gives a placeholder node with a label naming the layer; a missing file, or a
// resource that is no plain file, gives an empty node with the common options.
#pragma once

#include <string>

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rook {
class TMXMapInfo;
}

namespace rookstudio {

class GameMapReader : public rook::Ref, public NodeReaderProtocol {
public:
    static GameMapReader* getInstance();
    static rook::Ref* createInstance();

    // The name of the first tile layer whose tiles name no tile set ("" for a map without
    // layers), or false when every layer is sound.
    static bool findInvalidLayer(rook::TMXMapInfo* mapInfo, std::string* layerName);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The common options only.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    // Null when the file exists but does not load as a tile map.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    GameMapReader() = default;
};

} // namespace rookstudio

// rookstudio::SpriteReader: the reader of the editor's "Sprite" objects: an image file or a
// sprite frame of a sprite sheet, with a blend function. Sprite frames are used only when
// their sheet's frames are already cached (the layout loader adds the layout's sheets first);
// image files only when they exist.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class SpriteReader : public rook::Ref, public NodeReaderProtocol {
public:
    static SpriteReader* getInstance();
    static rook::Ref* createInstance();

    // The resource type of an editor "Type" text (RsbSerializer::resourceTypeOf).
    static int resourceTypeOf(const char* type);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    SpriteReader() = default;
};

} // namespace rookstudio

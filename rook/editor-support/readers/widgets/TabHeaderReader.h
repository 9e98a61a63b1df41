// rookstudio::TabHeaderReader: the reader of one tab's header button (rook::ui::TabHeader) in
// editor XML and binary layouts: its title (text, font file, size, colour) and its five
// textures. Reached by the tab control reader, not through the object factory. Options table:
// TabHeaderProps.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class TabHeaderReader : public rook::Ref, public NodeReaderProtocol {
public:
    static TabHeaderReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* header,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    // A new header with the table applied, then the common widget options.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    TabHeaderReader() = default;
};

} // namespace rookstudio

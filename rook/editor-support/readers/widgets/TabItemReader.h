// rookstudio::TabItemReader: writes one tab of a tab control from editor XML: its header and
// its container panel, stored as a node tree ("Panel") whose children are the tab's content
// (the editor writes the content beside the container; the container's own content, when it has
// one, wins). Its reader-interface operations do nothing: the tab control reader applies tabs.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace flatbuffers {
struct TabItemProps;
}

namespace rookstudio {

class TabItemReader : public rook::Ref, public NodeReaderProtocol {
public:
    static TabItemReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override {}
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override { return nullptr; }

    flatbuffers::Offset<flatbuffers::TabItemProps> buildItemOptionsFromXml(const tinyxml2::XMLElement* item,
                                                                           flatbuffers::FlatBufferBuilder* builder);

private:
    TabItemReader() = default;
};

} // namespace rookstudio

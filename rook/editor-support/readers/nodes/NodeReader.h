// rookstudio::NodeReader: the reader of the editor's plain nodes and the common step of every
// node reader: it writes an object element's common options (name, tags, transform, colour,
// visibility, custom data, relative layout) as a WidgetProps table and applies such a table to
// a node, attaching the node's extension data (custom property and timeline action tag).
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace flatbuffers {
struct WidgetProps;
}

namespace rookstudio {

class NodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static NodeReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The common options as readers of other kinds hold them in their slot 0.
    void applyNodeOptions(rook::Node* node, const flatbuffers::WidgetProps* options);
    static void applyLayoutComponent(rook::Node* node, const flatbuffers::WidgetProps* options);

private:
    NodeReader() = default;
};

} // namespace rookstudio

// rookstudio::TabControlReader: the reader of the editor's tab controls (rook::ui::TabControl)
// in editor XML and binary layouts: the header place and size, the selected tab's zoom and
// index, whether headers ignore their texture size, and the tabs (a header and a container
// panel with the tab's content each). Options table: TabControlProps.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class TabControlReader : public rook::Ref, public NodeReaderProtocol {
public:
    static TabControlReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The control's own settings and its tabs (not the common widget options).
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    // A new tab control with the table applied, then the common widget options.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    // The table, and the options of every node in every tab's container.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    TabControlReader() = default;
};

} // namespace rookstudio

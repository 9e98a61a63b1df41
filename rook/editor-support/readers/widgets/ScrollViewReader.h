// rookstudio::ScrollViewReader: the reader of the editor's scroll views (rook::ui::ScrollView) in
// all four forms: what the layout reader reads, then the inner container size, the scroll
// direction, bouncing and, in binary layouts, the scroll bar. Options table: ScrollViewProps.
#pragma once

#include "rook/editor-support/readers/widgets/LayoutReader.h"

namespace rookstudio {

class ScrollViewReader : public LayoutReader {
public:
    static ScrollViewReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    ScrollViewReader() = default;
};

} // namespace rookstudio

// rookstudio::ListViewReader: the reader of the editor's list views (rook::ui::ListView) in all
// four forms: what the scroll-view reader reads, then the list's direction, item gravity and item
// margin (in binary layouts stated as editor words). The items are placed by the loaders. Options
// table: ListViewProps.
#pragma once

#include "rook/editor-support/readers/widgets/ScrollViewReader.h"

namespace rookstudio {

class ListViewReader : public ScrollViewReader {
public:
    static ListViewReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    ListViewReader() = default;
};

} // namespace rookstudio

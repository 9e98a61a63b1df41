// rookstudio::TextAtlasReader: the reader of the editor's character-map labels
// (rook::ui::TextAtlas) in all four forms: the character-map image (a plain file), the cell size,
// the start character and the text, all set in one call. Options table: TextAtlasProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class TextAtlasReader : public WidgetReader {
public:
    static TextAtlasReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    TextAtlasReader() = default;
};

} // namespace rookstudio

// rookstudio::TextBMFontReader: the reader of the editor's bitmap-font labels
// (rook::ui::TextBMFont) in all four forms: the ".fnt" font file and the text, and in binary
// layouts the localisation of the text. Options table: TextBMFontProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class TextBMFontReader : public WidgetReader {
public:
    static TextBMFontReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    TextBMFontReader() = default;
};

} // namespace rookstudio

// rookstudio::TextReader: the reader of the editor's text labels (rook::ui::Text) in all four
// forms: the text, the font (a TrueType file or a system font name) and its size, the text area,
// the two alignments and the touch-scale flag, and in binary layouts also outline, shadow, text
// colour, custom size and localisation. Options table: TextProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class TextReader : public WidgetReader {
public:
    static TextReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    TextReader() = default;
};

} // namespace rookstudio

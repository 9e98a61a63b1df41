// rookstudio::TextFieldReader: the reader of the editor's text-input fields (rook::ui::TextField)
// in all four forms: place holder, text, font and size, touch area, maximum length, password
// mode, and in binary layouts the localisation of the text. Options table: TextFieldProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class TextFieldReader : public WidgetReader {
public:
    static TextFieldReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    TextFieldReader() = default;
};

} // namespace rookstudio

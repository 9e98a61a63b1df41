// rookstudio::ButtonReader: the reader of the editor's buttons (rook::ui::Button) in all four
// forms: its three state images, scale-9 rendering with cap insets, the title (text, font file
// or name, size, colour, outline, shadow, localisation) and, in binary layouts, whether it is
// shown enabled. Options table: ButtonProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class ButtonReader : public WidgetReader {
public:
    static ButtonReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    ButtonReader() = default;
};

} // namespace rookstudio

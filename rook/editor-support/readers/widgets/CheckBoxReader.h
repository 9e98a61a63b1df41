// rookstudio::CheckBoxReader: the reader of the editor's check boxes (rook::ui::CheckBox) in
// all four forms: the five textures (box, pressed box, cross, disabled box, disabled cross) and,
// in binary layouts, the selected and display states. Options table: CheckBoxProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class CheckBoxReader : public WidgetReader {
public:
    static CheckBoxReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
    // The resource type of an editor "Type" word (the serializer's rule); derived readers may
    // replace it.
    virtual int resourceTypeOf(const char* type);

protected:
    CheckBoxReader() = default;
};

} // namespace rookstudio

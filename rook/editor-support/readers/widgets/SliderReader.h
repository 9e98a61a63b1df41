// rookstudio::SliderReader: the reader of the editor's sliders (rook::ui::Slider) in all four
// forms: the five textures (bar, progress bar, the ball's three states), scale-9 state and
// length, percent, and in binary layouts the display state. Options table: SliderProps.
#pragma once

#include "rook/editor-support/readers/WidgetReader.h"

namespace rookstudio {

class SliderReader : public WidgetReader {
public:
    static SliderReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    SliderReader() = default;
};

} // namespace rookstudio

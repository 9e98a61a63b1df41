// rookstudio::LayoutReader: the reader of the editor's panels (rook::ui::Layout) in all four
// forms: clipping, the background (colour type, solid colour, gradient colours and vector,
// colour opacity), the background image with its scale-9 state, cap insets, colour and
// opacity, and the layout type. Options table: LayoutProps (also the page view's).
//
// It is the base of the scroll-view and page-view readers (and through the scroll-view reader
// of the list-view reader): their tables hold the twelve LayoutProps fields under the same ids,
// so the shared steps below read any of them.
#pragma once

#include <string>

#include "rook/editor-support/readers/WidgetReader.h"

#include "rook/editor-support/formats/RsbCommon_generated.h"

namespace flatbuffers {
struct LayoutProps;
} // namespace flatbuffers

namespace rook {
namespace ui {
class Layout;
}
} // namespace rook

namespace rookstudio {

class LayoutReader : public WidgetReader {
public:
    static LayoutReader* getInstance();
    static rook::Ref* createInstance();

    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    LayoutReader() = default;

    // The twelve layout fields of an editor XML element (attributes and children) and, written
    // into the builder, its common options and background image.
    struct XmlLayout {
        XmlLayout(const tinyxml2::XMLElement* object, flatbuffers::FlatBufferBuilder* builder);

        flatbuffers::Offset<flatbuffers::Table> widget;
        flatbuffers::Offset<flatbuffers::ResourceRef> image;
        bool clipEnabled = false;
        bool scale9Enabled = false;
        int colorType = 0;
        uint8_t opacity = 255;
        flatbuffers::ColorARGB solid{255, 0, 0, 0};
        flatbuffers::ColorARGB start{255, 0, 0, 0};
        flatbuffers::ColorARGB end{255, 0, 0, 0};
        flatbuffers::VectorXY vector{0, -0.5f};
        flatbuffers::InsetsRect insets{0, 0, 0, 0};
        flatbuffers::SizeWH scale9Size{0, 0};
    };

    // The layout steps of a binary layout before the common options (clipping, scale-9 switch,
    // background colours, vector and opacity, background image, the common colour and opacity)
    // and after them (cap insets and the scale-9 size, or the common size).
    void applyBackground(rook::ui::Layout* layout, const flatbuffers::LayoutProps* props);
    void applySize(rook::ui::Layout* layout, const flatbuffers::LayoutProps* props);
};

} // namespace rookstudio

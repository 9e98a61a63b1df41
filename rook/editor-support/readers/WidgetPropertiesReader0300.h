// rookstudio::WidgetPropertiesReader0300: reads widget files of version 0.2.5.0 and later, in
// JSON and compact binary JSON, by handing each widget's "options" to the widget reader
// registered for its class. A class without a reader of its own (a custom widget) is read by
// the reader of its run-time class and then receives its "customProperty" through the custom
// parse callback registered with the GUI reader. Children follow their parent: a page view
// takes them as pages, a list view as items, a layout as children, and any other widget as
// children placed relative to its anchor point.
#pragma once

#include "rook/editor-support/readers/WidgetPropertiesReader.h"

namespace rookstudio {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0300() = default;

    rook::ui::Widget* widgetFromJson(const rapidjson::Value& object) override;
    void applyReaderJsonProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget,
                                   const rapidjson::Value& options) override;
    rook::ui::Widget* createWidgetFromBinary(RookLoader* loader, stExpRookNode* root, const std::string& fileName) override;
    rook::ui::Widget* widgetFromBinary(RookLoader* loader, stExpRookNode* node) override;
    void applyReaderBinaryProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget, RookLoader* loader,
                                     stExpRookNode* options) override;
    virtual void applyCustomBinaryProperties(const std::string& className, rook::ui::Widget* widget,
                                             RookLoader* loader, stExpRookNode* node) {}

    // Adds a child widget to its parent by the rules above.
    static void attachChild(rook::ui::Widget* parent, rook::ui::Widget* child);
};

} // namespace rookstudio

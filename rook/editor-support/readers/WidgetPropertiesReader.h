// rookstudio::WidgetPropertiesReader: the reader of one older widget file's document (its
// sprite sheets, design size, widget tree and animation). The GUI reader makes one for each
// file, chosen by the file's version, and deletes it afterwards: WidgetPropertiesReader0300
// hands each widget to the widget reader of its class (JSON and compact binary forms), and
// WidgetPropertiesReader0250 reads the oldest JSON files with parsers of its own.
#pragma once

#include <string>

#include <rapidjson/fwd.h>

#include "rook/foundation/Ref.h"

namespace rook {
namespace ui {
class Widget;
}
} // namespace rook

namespace rookstudio {

class RookLoader;
class WidgetReaderProtocol;
struct stExpRookNode;

class WidgetPropertiesReader : public rook::Ref {
public:
    ~WidgetPropertiesReader() override = default;

    // The file's root widget: loads the sprite sheets of "textures" (relative to the file
    // path), builds "widgetTree", gives a root layout of size (0, 0) the design size, and hands
    // the "animation" section to the action manager.
    virtual rook::ui::Widget* createWidget(const rapidjson::Value& document, const std::string& filePath,
                                           const std::string& fileName);
    virtual rook::ui::Widget* widgetFromJson(const rapidjson::Value& object) = 0;
    virtual void applyReaderJsonProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget,
                                           const rapidjson::Value& options) = 0;
    // Calls the custom parse callback registered for the class with the GUI reader, if any.
    virtual void applyCustomJsonProperties(const std::string& className, rook::ui::Widget* widget,
                                           const rapidjson::Value& customOptions);
    virtual rook::ui::Widget* createWidgetFromBinary(RookLoader* loader, stExpRookNode* root,
                                                     const std::string& fileName) = 0;
    virtual rook::ui::Widget* widgetFromBinary(RookLoader* loader, stExpRookNode* node) = 0;
    virtual void applyReaderBinaryProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget,
                                             RookLoader* loader, stExpRookNode* options) = 0;

protected:
    // The editor version whose animations the JSON forms hold (positions not relative to the
    // parent's anchor point).
    static constexpr int kStudioVersion = 1600;

    WidgetPropertiesReader() = default;

    // A root layout that has no size of its own takes the file's design size.
    static void applyDesignSize(rook::ui::Widget* root, float designWidth, float designHeight);

    std::string _filePath;
};

} // namespace rookstudio

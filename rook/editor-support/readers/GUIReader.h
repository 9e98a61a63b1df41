// rookstudio::GUIReader: the entry point for widget files of the UI editor's older forms, JSON
// (".json", ".exportjson") and compact binary JSON. Loading a file sets the file path (the
// directory prefix of the file's resources), picks the widget-properties reader that understands
// the file's "version" and returns the root widget. It also holds what every widget reader
// shares while a file loads: the translation of older editor class names, the choice of a
// reader for a class or a widget, and the custom widget classes that scripts register.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <rapidjson/fwd.h>

#include "rook/foundation/Ref.h"

namespace rook {
namespace ui {
class Widget;
}
} // namespace rook

namespace rookstudio {

class WidgetReaderProtocol;

class GUIReader : public rook::Ref {
public:
    // Called on the registered object with the class name, the widget and the parsed
    // "customProperty" text of the widget's options.
    using CustomParseCallback =
        std::function<void(rook::Ref* object, const std::string& className, rook::ui::Widget* widget,
                           const rapidjson::Value& customOptions)>;

    static GUIReader* getInstance();
    // Deletes the single reader; the next getInstance makes a new one.
    static void destroyInstance();

    // The root widget of a JSON widget file, autoreleased; null when the file holds no widget
    // of a known class.
    rook::ui::Widget* widgetFromJsonFile(const char* fileName);
    // The same for a compact binary widget file; null also for a file that cannot be read,
    // does not hold a sound document, or is older than version 0.2.5.0.
    rook::ui::Widget* widgetFromBinaryFile(const char* fileName);

    // 1000·a + 100·b + 10·c + d of a version text "a.b.c.d"; 0 for a text shorter than 7.
    int getVersionInteger(const char* text);

    void setFilePath(const std::string& path) { _filePath = path; }
    const std::string& getFilePath() const { return _filePath; }

    // "Panel" → "LayoutReader", "TextArea" and "Label" → "TextReader", "TextButton" →
    // "ButtonReader", "LabelAtlas" → "TextAtlasReader", "LabelBMFont" → "TextBMFontReader";
    // any other name N → N + "Reader".
    std::string readerNameForClassName(const std::string& className) const;
    // The widget class of an editor class name ("Panel" → "Layout" and so on).
    std::string currentClassName(const std::string& className) const;
    // The reader of a widget's run-time class (most derived known class first); "WidgetReader"
    // for any other widget, the empty text for none.
    std::string readerNameForWidget(rook::ui::Widget* widget) const;
    rook::ui::Widget* createWidgetByClassName(const std::string& className) const;
    WidgetReaderProtocol* createReaderByName(const std::string& readerName) const;

    // Registers (or replaces) the custom reader object and callback of a widget class. The
    // object is kept alive until it is replaced or the GUI reader goes away.
    void registerCustomWidget(const std::string& className, rook::Ref* object, const CustomParseCallback& callback);
    // The object and callback registered for the class; false when there is none.
    bool findCustomWidget(const std::string& className, rook::Ref** object, CustomParseCallback* callback) const;

    ~GUIReader() override;

protected:
    GUIReader();

    std::string _filePath;
    std::map<std::string, CustomParseCallback> _customParsers;
    std::map<std::string, rook::Ref*> _customObjects; // retained
};

} // namespace rookstudio

// Sections: instance; class names and readers; custom widgets; file loading.
#include "rook/editor-support/readers/GUIReader.h"

#include <rapidjson/document.h>

#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/readers/ReaderRegistry.h"
#include "rook/editor-support/readers/WidgetPropertiesReader0250.h"
#include "rook/editor-support/readers/WidgetPropertiesReader0300.h"
#include "rook/editor-support/readers/WidgetReaderProtocol.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/ImageView.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"

namespace rookstudio {

using rook::ui::Widget;

namespace {

// Created on the first getInstance call and owned here; destroyInstance resets it to null.
GUIReader* s_guiReader = nullptr;

// Older editor class names and the widget classes they became.
struct ClassNameTranslation {
    const char* editorName;
    const char* widgetClass;
};
// Each target must be a class name registered with the object factory and, with "Reader" added, a
// reader name too: "Panel" gives "Layout" and "LayoutReader".
const ClassNameTranslation kTranslations[] = {
    {"Panel", "Layout"},           {"TextArea", "Text"},   {"TextButton", "Button"},
    {"Label", "Text"},             {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
};

std::string directoryOf(const std::string& fileName)
{
    // The slash is kept so that a resource name can be appended directly: "ui/main/a.json" gives
    // "ui/main/", and "a.json" gives the empty text.
    const size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

} // namespace

// ---- instance ----

GUIReader* GUIReader::getInstance()
{
    // A failed allocation leaves the pointer null, so the caller gets null and the next call tries
    // again.
    if (s_guiReader == nullptr)
        s_guiReader = new (std::nothrow) GUIReader();
    return s_guiReader;
}

void GUIReader::destroyInstance()
{
    // Custom registrations go with the instance, and pointers from earlier getInstance calls
    // become stale.
    delete s_guiReader;
    s_guiReader = nullptr;
}

// Registering here means that the readers and widget classes can be created by name as soon as an
// instance exists.
GUIReader::GUIReader() { registerWidgetFileClasses(); }

GUIReader::~GUIReader()
{
    // Entries can be null because registerCustomWidget accepts a null object.
    for (auto& entry : _customObjects)
        if (entry.second != nullptr)
            entry.second->release();
}

int GUIReader::getVersionInteger(const char* text)
{
    const std::string version = text != nullptr ? text : "";
    if (version.size() < 7)
        return 0;
    long long parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= version.size(); ++i) {
        const size_t dot = version.find('.', start);
        const std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The remainder keeps the weighted sum within an int: four parts of 999999 give
        // 1110998889.
        parts[i] = strtoll(part.c_str(), nullptr, 10) % 1000000;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return int(1000 * parts[0] + 100 * parts[1] + 10 * parts[2] + parts[3]);
}

// ---- class names and readers ----

std::string GUIReader::currentClassName(const std::string& className) const
{
    for (const ClassNameTranslation& t : kTranslations)
        if (className == t.editorName)
            return t.widgetClass;
    return className;
}

std::string GUIReader::readerNameForClassName(const std::string& className) const
{
    // The translation comes before the suffix, so "Label" leads to "TextReader" and not
    // "LabelReader".
    return currentClassName(className) + "Reader";
}

std::string GUIReader::readerNameForWidget(Widget* widget) const
{
    using namespace rook::ui;
    // Without this check a null widget would fail every cast below and come out as "WidgetReader".
    if (widget == nullptr)
        return std::string();
    // Most derived first: a page view is a list view, list views are scroll views, and scroll
    // views are layouts.
    if (dynamic_cast<Button*>(widget))
        return "ButtonReader";
    if (dynamic_cast<CheckBox*>(widget))
        return "CheckBoxReader";
    if (dynamic_cast<ImageView*>(widget))
        return "ImageViewReader";
    if (dynamic_cast<TextAtlas*>(widget))
        return "TextAtlasReader";
    if (dynamic_cast<TextBMFont*>(widget))
        return "TextBMFontReader";
    if (dynamic_cast<Text*>(widget))
        return "TextReader";
    if (dynamic_cast<LoadingBar*>(widget))
        return "LoadingBarReader";
    if (dynamic_cast<Slider*>(widget))
        return "SliderReader";
    if (dynamic_cast<TextField*>(widget))
        return "TextFieldReader";
    if (dynamic_cast<PageView*>(widget))
        return "PageViewReader";
    if (dynamic_cast<ListView*>(widget))
        return "ListViewReader";
    if (dynamic_cast<ScrollView*>(widget))
        return "ScrollViewReader";
    if (dynamic_cast<Layout*>(widget))
        return "LayoutReader";
    // Reached when no cast matched; a subclass of a class tested above has already taken that
    // class's reader.
    return "WidgetReader";
}

Widget* GUIReader::createWidgetByClassName(const std::string& className) const
{
    // The factory knows the current names only, so an older name must be translated first. An
    // object that is no Widget, or a null one, comes out of the cast as null.
    rook::Ref* object = rook::ObjectFactory::getInstance()->createObject(currentClassName(className));
    return dynamic_cast<Widget*>(object);
}

WidgetReaderProtocol* GUIReader::createReaderByName(const std::string& readerName) const
{
    // The name is looked up as given, without translation, so it should come from
    // readerNameForClassName or readerNameForWidget.
    rook::Ref* object = rook::ObjectFactory::getInstance()->createObject(readerName);
    return dynamic_cast<WidgetReaderProtocol*>(object);
}

// ---- custom widgets ----

void GUIReader::registerCustomWidget(const std::string& className, rook::Ref* object, const CustomParseCallback& callback)
{
    // The new object is retained before the old one is released, so registering the same object
    // again cannot destroy it in between.
    if (object != nullptr)
        object->retain();
    // A class seen for the first time gets a null slot, which the release below skips.
    rook::Ref*& slot = _customObjects[className];
    if (slot != nullptr)
        slot->release();
    slot = object;
    _customParsers[className] = callback;
}

bool GUIReader::findCustomWidget(const std::string& className, rook::Ref** object, CustomParseCallback* callback) const
{
    auto o = _customObjects.find(className);
    auto c = _customParsers.find(className);
    // A null object or an empty callback counts as not registered, and the outputs are then left
    // untouched. On success the object is lent without an extra retain.
    if (o == _customObjects.end() || c == _customParsers.end() || o->second == nullptr || !c->second)
        return false;
    *object = o->second;
    *callback = c->second;
    return true;
}

// ---- file loading ----

Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // Set before anything can fail, so an unsuccessful load also replaces the previous path.
    _filePath = directoryOf(name);
    rapidjson::Document document;
    JsonValueHelper::parseDocument(document, rook::FileUtils::getInstance()->getStringFromFile(name), name);

    const rapidjson::Value* version = nullptr;
    // FindMember may be called only on an object; any other document leaves the version null and
    // goes to the 0250 reader.
    if (document.IsObject()) {
        auto it = document.FindMember("version");
        if (it != document.MemberEnd() && it->value.IsString())
            version = &it->value;
    }
    std::unique_ptr<WidgetPropertiesReader> reader;
    if (version == nullptr || getVersionInteger(version->GetString()) <= 249)
        reader.reset(new WidgetPropertiesReader0250());
    else
        reader.reset(new WidgetPropertiesReader0300());
    return reader->createWidget(document, _filePath, name);
}

Widget* GUIReader::widgetFromBinaryFile(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    _filePath = directoryOf(name);
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const rook::Data data = files->getDataFromFile(files->fullPathForFilename(name));
    if (data.isNull())
        return nullptr;

    RookLoader loader;
    if (!loader.loadBuffer(data.getBytes(), size_t(data.getSize())))
        return nullptr;
    stExpRookNode* root = loader.getRootNode();
    const int type = root->getType(&loader);
    // Only an object or an array has child records to search for the version and build from.
    if (type != kRookObject && type != kRookArray)
        return nullptr;

    // Without a "version" record the text stays empty, counts as 0 and is refused below.
    const char* version = "";
    stExpRookNode* children = root->getChildRecords(&loader);
    // The first record named "version" decides; later ones are not looked at.
    for (int i = 0; i < root->getChildCount(); ++i) {
        if (strcmp(children[i].getName(&loader), "version") == 0) {
            version = children[i].getValue(&loader);
            break;
        }
    }
    // The older reader is used for JSON only, so a binary file below 250 has no reader here and
    // gives null.
    if (getVersionInteger(version) < 250)
        return nullptr;
    WidgetPropertiesReader0300 reader;
    // The loader is passed along because nodes read their names and values through it; it must
    // outlive this call.
    return reader.createWidgetFromBinary(&loader, root, name);
}

} // namespace rookstudio

// rookstudio::CustomGUIReader: a widget reader defined by a script, for widget classes of the
// UI editor that the engine does not know. Registered under a class name, it makes the widget
// loader create the widgets of that class by calling the script's create function, and hand
// each such widget's custom options (the JSON text of its "customProperty") to the script's
// properties function, with the class name and the widget.
//
// The object factory keeps the first record of a class name and calls it for as long as the
// factory lives, so the record holds a reference to its reader; the widget loader holds the
// reader of the latest registration. The reader releases its two script functions when it goes.
#pragma once

#include <string>

#include <rapidjson/fwd.h>

#include "rook/foundation/Ref.h"

namespace rook::ui {
class Widget;
}

namespace rookstudio {

class CustomGUIReader : public rook::Ref {
public:
    // A reader of the class, registered at once (handler ids of the script runtime's function
    // registry, 0 for none). Not autoreleased: the caller holds the reference of its creation.
    static CustomGUIReader* create(const std::string& className, int createHandler, int propsHandler);

    // Stores the three and registers the reader with the object factory (unless it has a
    // record of the class name) and with the widget loader (replacing what it held).
    void init(const std::string& className, int createHandler, int propsHandler);

    // The object the script's create function returns; null when there is no such function,
    // the call fails or its result is no engine object.
    rook::Ref* createInstance();
    // Calls the script's properties function with the class name, the widget and the options
    // written as compact JSON text.
    void setCustomWidgetProperties(const std::string& className, rook::ui::Widget* widget,
                                   const rapidjson::Value& customOptions);

    const std::string& getClassName() const { return _className; }
    int getCreateHandler() const { return _createHandler; }
    int getPropsHandler() const { return _propsHandler; }

    ~CustomGUIReader() override;

protected:
    CustomGUIReader() = default;

    std::string _className;
    int _createHandler = 0;
    int _propsHandler = 0;
};

} // namespace rookstudio

struct lua_State;

// The script class rks.CustomGUIReader with its static create(className, createFunction,
// propertiesFunction). Returns 1.
int lua_register_custom_gui_reader(lua_State* L);

#include "rook/scripting/lua-bindings/manual/editor/CustomGUIReader.h"

#include <memory>
#include <new>
#include <typeinfo>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/widgets/Widget.h"

namespace rookstudio {

CustomGUIReader* CustomGUIReader::create(const std::string& className, int createHandler, int propsHandler)
{
    auto* reader = new (std::nothrow) CustomGUIReader();
    if (reader != nullptr)
        reader->init(className, createHandler, propsHandler);
    return reader;
}

void CustomGUIReader::init(const std::string& className, int createHandler, int propsHandler)
{
    _className = className;
    _createHandler = createHandler;
    _propsHandler = propsHandler;
    // The factory's record may be called as long as the factory lives: it keeps the reader.
    retain();
    std::shared_ptr<CustomGUIReader> kept(this, [](CustomGUIReader* reader) { reader->release(); });
    rook::ObjectFactory::TypeInfo record(className, [kept]() { return kept->createInstance(); });
    GUIReader::getInstance()->registerCustomWidget(
        className, this,
        [](rook::Ref* object, const std::string& name, rook::ui::Widget* widget, const rapidjson::Value& options) {
            static_cast<CustomGUIReader*>(object)->setCustomWidgetProperties(name, widget, options);
        });
}

rook::Ref* CustomGUIReader::createInstance()
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (_createHandler == 0 || engine == nullptr)
        return nullptr;
    rook::Ref* created = nullptr;
    engine->getLuaStack()->executeFunction(_createHandler, 0, 1, [&created](lua_State* L, int) {
        rook::Ref* object = nullptr;
        if (luaconv_read_ref(L, -1, "rk.Ref", &object))
            created = object;
    });
    return created;
}

void CustomGUIReader::setCustomWidgetProperties(const std::string& className, rook::ui::Widget* widget,
                                                const rapidjson::Value& customOptions)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (_propsHandler == 0 || engine == nullptr)
        return;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    customOptions.Accept(writer);
    rook::LuaStack* stack = engine->getLuaStack();
    stack->pushString(className.c_str(), static_cast<int>(className.size()));
    stack->pushObject(widget, "rk.Ref");
    stack->pushString(text.GetString(), static_cast<int>(text.GetSize()));
    stack->executeFunctionByHandler(_propsHandler, 3);
}

CustomGUIReader::~CustomGUIReader()
{
    if (_createHandler != 0)
        manual_release_handler(_createHandler);
    if (_propsHandler != 0)
        manual_release_handler(_propsHandler);
    _createHandler = 0;
    _propsHandler = 0;
}

} // namespace rookstudio

namespace {

// rks.CustomGUIReader:create(className, createFunction, propertiesFunction)
int customReaderCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string className;
    if (argc != 3 || !luaconv_read_string(L, 2, &className))
        return luab_wrong_count(L, LUAB_STATIC_OVERLOADED, "rks.CustomGUIReader:create", argc, 3);
    const int createHandler = toluafix_store_function(L, 3);
    const int propsHandler = toluafix_store_function(L, 4);
    luaconv_push_object(L, "rks.CustomGUIReader",
                        rookstudio::CustomGUIReader::create(className, createHandler, propsHandler));
    return 1;
}

} // namespace

int lua_register_custom_gui_reader(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rks", 0);
    tolua_beginmodule(L, "rks");
    luaconv_register_usertype(L, "rks.CustomGUIReader");
    static const LuaClassRow rows[] = {{"create", customReaderCreate}};
    luaconv_register_class(L, "CustomGUIReader", "rks.CustomGUIReader", "rk.Ref", rows, 1,
                           &typeid(rookstudio::CustomGUIReader));
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

#include "rook/foundation/Ref.h"
#include "tolua++.h"

std::unordered_map<std::string, std::string> luaconv_native_type_map;
std::unordered_map<std::string, std::string> luaconv_short_name_map;

const char* luaconv_registered_type_name(void* object, const char* defaultName)
{
    if (!object || luaconv_native_type_map.empty())
        return defaultName;
    const char* native = typeid(*static_cast<rook::Ref*>(object)).name();
    auto it = luaconv_native_type_map.find(native);
    return it == luaconv_native_type_map.end() ? defaultName : it->second.c_str();
}

void luaconv_register_type_names(const std::type_info& native, const char* shortName, const char* scriptName)
{
    luaconv_native_type_map[native.name()] = scriptName;
    if (shortName && *shortName)
        luaconv_short_name_map[shortName] = scriptName;
}

void luaconv_register_usertype(lua_State* L, const char* scriptName)
{
    luaL_getmetatable(L, scriptName);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known)
        tolua_usertype(L, scriptName);
}

void luaconv_register_class(lua_State* L, const char* shortName, const char* scriptName, const char* baseName,
                            const LuaClassRow* rows, int rowCount, const std::type_info* native,
                            lua_CFunction collector)
{
    tolua_cclass(L, shortName, scriptName, baseName ? baseName : "", collector);
    tolua_beginmodule(L, shortName);
    for (int i = 0; i < rowCount; ++i)
        tolua_function(L, rows[i].name, rows[i].function);
    tolua_endmodule(L);
    if (native)
        luaconv_register_type_names(*native, shortName, scriptName);
}

#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

#include <cstdio>
#include <cstring>

#include "rook/scripting/lua-bindings/manual/LuaEngine.h"

int manual_wrong_count(lua_State* L, const char* format, const char* message, int argc, int expected)
{
    return luaL_error(L, format, message, argc, expected);
}

int manual_argument_error(lua_State* L, const char* function, tolua_Error* err)
{
    char text[256];
    std::snprintf(text, sizeof text, "#ferror in function '%s'.", function);
    tolua_error(L, text, err);
    return 0;
}

namespace {
// Whether the userdata at `index`, which holds `address`, is the script value of a live engine
// object: the anchor table keeps each such value under its object's address.
bool manualIsObjectValue(lua_State* L, int index, void* address)
{
    lua_pushstring(L, "tolua_value_root");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool anchored = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        anchored = lua_rawequal(L, -1, index);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return anchored;
}
} // namespace

rook::Ref* manual_ref(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    index = toluafix_absolute_index(L, index);
    // Classes derived from "rk.Ref" carry engine objects; so does an engine object's own script
    // value whatever its class was registered under ("rk.Director" names no base). An emptied
    // value reads as a destroyed object.
    static LuaTypeCache engineObjects("rk.Ref");
    void* object = nullptr;
    if (luab_read_object(L, index, engineObjects, &object, false))
        return luab_cast<rook::Ref>(object);
    if (toluafix_is_bound_value(L, index)) {
        void* address = *static_cast<void**>(lua_touserdata(L, index));
        if (!address || manualIsObjectValue(L, index, address))
            return luab_cast<rook::Ref>(address);
    }
    // The row's name as the caller called it, where the call says it (a tail call does not).
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name)
        luaL_error(L, "invalid arguments in function '%s': a userdata that carries no engine object",
                   ar.name);
    luaL_error(L, "invalid arguments: a userdata that carries no engine object");
    return nullptr;
}

ManualBindingName::ManualBindingName(const char* message)
{
    const char* row = std::strchr(message, ':');
    const char* shortName = std::strncmp(message, "rk.", 3) == 0 ? message + 3 : message;
    const int classLength = row ? static_cast<int>(row - shortName) : static_cast<int>(std::strlen(shortName));
    std::snprintf(_text, sizeof _text, "lua_rook_%.*s_%s", classLength, shortName, row ? row + 1 : "");
}

bool manual_truth(lua_State* L, int index, bool def)
{
    if (index > lua_gettop(L))
        return def;
    return lua_toboolean(L, index) != 0;
}

double manual_number(lua_State* L, int index, double def)
{
    if (index > lua_gettop(L))
        return def;
    return lua_tonumber(L, index);
}

const char* manual_string(lua_State* L, int index, const char* def)
{
    if (index <= lua_gettop(L) && (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER))
        return lua_tostring(L, index);
    return def;
}

void manual_push_registry_table(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

void manual_release_handler(int handler)
{
    if (rook::LuaEngine* engine = rook::LuaEngine::peekInstance())
        engine->removeScriptHandler(handler);
}

void manual_ensure_classes(lua_State* L, const LuaManualClass* classes, int count)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    for (int i = 0; i < count; ++i) {
        const LuaManualClass& c = classes[i];
        luaL_getmetatable(L, c.scriptName);
        const bool known = lua_istable(L, -1);
        lua_pop(L, 1);
        if (known)
            continue;
        luaconv_register_usertype(L, c.scriptName);
        luaconv_register_class(L, c.shortName, c.scriptName, c.baseName, nullptr, 0, c.native);
    }
    tolua_endmodule(L);
    tolua_endmodule(L);
}

namespace {
void manualSetRowAt(lua_State* L, const char* row, lua_CFunction f)
{
    lua_pushstring(L, row);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
}
} // namespace

int manual_register_module(lua_State* L, lua_CFunction classes, lua_CFunction rows)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        classes(L);
        rows(L);
    }
    lua_settop(L, top);
    return 1;
}

void manual_set_row(lua_State* L, const char* type, const char* row, lua_CFunction f)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1))
        manualSetRowAt(L, row, f);
    lua_pop(L, 1);
}

void manual_set_missing_row(lua_State* L, const char* type, const char* row, lua_CFunction f)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, row);
        lua_rawget(L, -2);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present)
            manualSetRowAt(L, row, f);
    }
    lua_pop(L, 1);
}

void manual_wrap_row(lua_State* L, const char* type, const char* row, lua_CFunction f)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, row);
        lua_pushstring(L, row);
        lua_rawget(L, -3);
        lua_pushcclosure(L, f, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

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
    luaconv_register_type_names(native.name(), shortName, scriptName);
}

void luaconv_register_type_names(const char* nativeName, const char* shortName, const char* scriptName)
{
    luaconv_native_type_map[nativeName] = scriptName;
    if (shortName && *shortName)
        luaconv_short_name_map[shortName] = scriptName;
}

namespace {

// Assignments through a class metatable. The binding runtime's own handler, given a class
// table, hands the assignment on to the handler of its metatable's metatable, which for a
// class two levels below the root is that same handler again: `rk.Node.f = ...` would recurse
// until the stack overflows. A class table takes the value as a field of its own (through a
// static variable's setter when it has one); objects go to the runtime's handler, kept as the
// upvalue.
int typeNamesClassNewIndex(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TTABLE) {
        lua_pushstring(L, ".set");
        lua_rawget(L, 1);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_iscfunction(L, -1)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 3);
                lua_call(L, 2, 0);
                return 0;
            }
        }
        lua_settop(L, 3);
        lua_rawset(L, 1);
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

// The runtime's lookup of a name read from an object, in fewer steps, for the common case: an
// object without a peer table, whose metatables hold no property of that name. The value is
// then the first found under the name in the object's metatable and the metatables above it
// (nil when none has it), as the runtime would find it. In any other case (a peer table, a
// property on the way) it returns -1 with the stack as it was, and the runtime answers.
// Upvalue 2 holds the name of the property tables, ".get".
int typeNamesObjectIndex(lua_State* L)
{
    lua_getfenv(L, 1);
    const bool peer = !lua_rawequal(L, -1, LUA_REGISTRYINDEX);
    lua_settop(L, 2);
    if (peer)
        return -1;
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    for (;;) { // stack: object name metatable
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_rawget(L, 3);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1)) {
                lua_settop(L, 2);
                return -1;
            }
        }
        lua_settop(L, 3);
        if (!lua_getmetatable(L, 3)) {
            lua_pushnil(L);
            return 1;
        }
        lua_replace(L, 3);
    }
}

// Reads through a class metatable. The binding runtime's own handler (the upvalue, called
// directly) finds an object's rows through its bases, but given a class table it finds only
// the table's own fields, so `rk.CatmullRomTo:new()` would not reach the constructor of its
// base: a name it does not find on a class table is looked up in the base class tables in turn.
// Names read from objects (method calls, mostly) take the shorter way above when they can.
int typeNamesClassIndex(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING && !lua_isnumber(L, 2)) {
        const int found = typeNamesObjectIndex(L);
        if (found >= 0)
            return found;
    }
    const lua_CFunction runtime = lua_tocfunction(L, lua_upvalueindex(1));
    const int found = runtime(L);
    if (lua_type(L, 1) != LUA_TTABLE || found != 1 || !lua_isnil(L, -1))
        return found;
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    while (lua_getmetatable(L, -1)) {
        lua_remove(L, -2);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    return 1;
}

void typeNamesWrap(lua_State* L, const char* type, const char* event, lua_CFunction wrapper)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, event);
        lua_pushstring(L, event);
        lua_rawget(L, -3);
        if (lua_iscfunction(L, -1)) {
            lua_pushliteral(L, ".get");
            lua_pushcclosure(L, wrapper, 2);
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 2);
        }
    }
    lua_pop(L, 1);
}

void typeNamesWrapEvents(lua_State* L, const char* type)
{
    typeNamesWrap(L, type, "__newindex", typeNamesClassNewIndex);
    typeNamesWrap(L, type, "__index", typeNamesClassIndex);
}

} // namespace

void luaconv_register_usertype(lua_State* L, const char* scriptName)
{
    luaL_getmetatable(L, scriptName);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (known)
        return;
    tolua_usertype(L, scriptName);
    typeNamesWrapEvents(L, scriptName);
    typeNamesWrapEvents(L, (std::string("const ") + scriptName).c_str());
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

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

#include "rook/foundation/Ref.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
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

bool luaconv_push_builtin_function(lua_State* L, const char* key, const char* source, size_t size, const char* name,
                                   int arguments)
{
    const int base = lua_gettop(L) - arguments;
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, source, size, name) != 0) {
            lua_settop(L, base);
            lua_pushboolean(L, 0);
        } else {
            lua_insert(L, base + 1);
            if (lua_pcall(L, arguments, 1, 0) != 0 || !lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                lua_pushboolean(L, 0); // none in this state: not tried again
            }
        }
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    } else if (arguments > 0) {
        lua_replace(L, base + 1);
        lua_settop(L, base + 1);
    }
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Registry key of the object lookup's record of the objects' own fields (see below).
constexpr const char* kObjectFields = "rook.objectFields";

void typeNamesFollowFields(lua_State* L, int object)
{
    object = toluafix_absolute_index(L, object);
    lua_pushstring(L, kObjectFields);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, object);
    lua_getfenv(L, object);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

namespace {

// Calls the runtime's function (upvalue 1) with the first `count` arguments; when the first is
// an object, the lookup's record of its fields then follows whatever the call did to them.
int typeNamesCallThenFollowFields(lua_State* L, int count)
{
    lua_settop(L, count);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= count; ++i)
        lua_pushvalue(L, i);
    lua_call(L, count, 0);
    if (lua_type(L, 1) == LUA_TUSERDATA)
        typeNamesFollowFields(L, 1);
    return 0;
}

// tolua.setpeer(object, table or nil): the runtime's own sets the table as the environment of
// any userdata it is given, whatever it is: only a value of the runtime's and a table (or nil,
// no table) are taken.
int typeNamesSetPeer(lua_State* L)
{
    if (!toluafix_is_bound_value(L, 1))
        return luaL_error(L, "bad argument #1 to 'setpeer' (an object of the binding runtime expected, got %s)",
                          luaL_typename(L, 1));
    if (!lua_istable(L, 2) && !lua_isnoneornil(L, 2))
        return luaL_error(L, "bad argument #2 to 'setpeer' (table or nil expected, got %s)", luaL_typename(L, 2));
    return typeNamesCallThenFollowFields(L, 2);
}

// Assignments through a class metatable. The binding runtime's own handler, given a class
// table, hands the assignment on to the handler of its metatable's metatable, which for a
// class two levels below the root is that same handler again: `rk.Node.f = ...` would recurse
// until the stack overflows. A class table takes the value as a field of its own (through a
// static variable's setter when it has one); objects go to the runtime's handler, kept as the
// upvalue.
int typeNamesClassNewIndex(lua_State* L)
{
    // Called directly, a key or a value may be missing: they are nil (a nil key is refused).
    lua_settop(L, 3);
    toluafix_check_event_target(L, "__newindex");
    if (lua_isnil(L, 2))
        return luaL_error(L, "table index is nil");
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
    return typeNamesCallThenFollowFields(L, 3);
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
    // Called directly, the key may be missing (nil names nothing), or the first argument be
    // neither a class table nor an object.
    lua_settop(L, 2);
    toluafix_check_event_target(L, "__index");
    if (lua_isnil(L, 2))
        return 1;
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

// Names read from objects, looked up by a script function the trace compiler can follow into:
// a loop calling methods on engine objects then compiles as a whole, where a lookup in C would
// stop it at every call. It finds what the runtime's handler finds (the object's own fields,
// then the rows of its class and of the classes above), and hands every other case to it: class
// tables, keys that are not names (numbers, numerals, which the runtime treats as indices),
// and names that are properties of a class on the way.
// The object's own fields live in its environment table, which compiled code cannot read; a
// weak table (the chunk's argument, kept in the registry under kObjectFields) follows the
// environments: whatever sets an object's environment calls typeNamesFollowFields after.
constexpr const char* kObjectIndexMaker = "rook.objectIndexMaker";
constexpr char kObjectIndexSource[] = R"lua(
-- Without the trace compiler (as on devices that forbid it) the runtime's lookup in C is the
-- cheaper one: it stays.
if not (jit and jit.status()) then return nil end
local type, rawget, getmetatable, setmetatable, byte, tonumber =
    type, rawget, getmetatable, setmetatable, string.byte, tonumber
local fields = ...
-- Names starting like "inf" or "nan" that the runtime reads as numbers, remembered per name.
local numeral = setmetatable({}, {__index = function(known, key)
    local number = tonumber(key) ~= nil
    known[key] = number
    return number
end})
-- The walk up the classes is written out level by level (a loop inside the lookup would stop
-- the compiler's trace of the caller's loop); deeper chains are left to the runtime.
local LEVELS = 16
local step = [[
    value = rawget(level, key)
    if value ~= nil then return value end
    properties = rawget(level, ".get")
    if properties ~= nil and rawget(properties, key) ~= nil then return runtime(object, key) end
    level = getmetatable(level)
    if level == nil then return nil end
]]
local source = {[[
local type, rawget, getmetatable, byte, fields, numeral, runtime = ...
return function(object, key)
    if type(object) ~= "userdata" or type(key) ~= "string" then
        return runtime(object, key)
    end
    local first = byte(key, 1)
    if first == nil or first <= 57
        or ((first == 105 or first == 110 or first == 73 or first == 78) and numeral[key]) then
        return runtime(object, key)
    end
    local own = fields[object]
    if own ~= nil then
        local value = own[key]
        if value ~= nil then return value end
    end
    local level, value, properties = getmetatable(object)
    if level == nil then return nil end
]]}
for _ = 1, LEVELS do source[#source + 1] = step end
source[#source + 1] = "    return runtime(object, key)\nend\n"
local template = loadstring(table.concat(source), "=object lookup")
local function make(runtime)
    return template(type, rawget, getmetatable, byte, fields, numeral, runtime)
end
return make
)lua";

// Pushes the function that makes an object lookup for a class metatable; false (nothing
// pushed) where there is none.
bool typeNamesPushIndexMaker(lua_State* L)
{
    lua_pushstring(L, kObjectIndexMaker);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool loaded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!loaded) {
        // The record of the objects' own fields, weak both ways: an environment table keeps
        // its object's entry exactly as long as the object keeps it.
        toluafix_push_weak_table(L, "kv");
        lua_pushstring(L, kObjectFields);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
        // tolua.setpeer sets environments too.
        lua_getglobal(L, "tolua");
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "setpeer");
            lua_pushstring(L, "setpeer");
            lua_rawget(L, -3);
            if (lua_iscfunction(L, -1)) {
                lua_pushcclosure(L, typeNamesSetPeer, 1);
                lua_rawset(L, -3);
            } else {
                lua_pop(L, 2);
            }
        }
        lua_pop(L, 1);
    } else {
        lua_pushnil(L);
    }
    return luaconv_push_builtin_function(L, kObjectIndexMaker, kObjectIndexSource, sizeof kObjectIndexSource - 1,
                                         "=object lookup", 1);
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
            if (wrapper == typeNamesClassIndex && typeNamesPushIndexMaker(L)) {
                lua_insert(L, -2); // mt event maker runtime
                if (lua_pcall(L, 1, 1, 0) != 0) {
                    lua_pop(L, 3); // the error, the event name, the metatable: left as it was
                    return;
                }
            }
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

#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

#include <cstdio>
#include <cstdlib>

#include "rook/foundation/Ref.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

namespace {

constexpr const char* kRefIdPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kRefIdTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kRefIdFunctionMapping = "toluafix_refid_function_mapping";
constexpr const char* kValueRoot = "tolua_value_root";
// Script id -> weak-keyed set of the values tied to that object.
constexpr const char* kDependents = "toluafix_dependents";

int s_toluafixLastHandlerId = 0;

void toluafixNewRegistryTable(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void toluafixPushRegistryTable(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// tolua.isnull(value): true for nil, for a twin whose object has died, and for a userdata that
// the binding runtime did not make (it holds no object); false for other values.
int toluafixIsNull(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        lua_pushboolean(L, 1);
    else if (lua_type(L, 1) == LUA_TUSERDATA)
        lua_pushboolean(L, !toluafix_is_bound_value(L, 1) || *static_cast<void**>(lua_touserdata(L, 1)) == nullptr);
    else
        lua_pushboolean(L, 0);
    return 1;
}

// tolua.inherit(table, value): the runtime's own (upvalue 1) stores the value as the table's
// ".c_instance" through the stack slots below its two arguments, which must be there.
int toluafixInherit(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// The checked event handlers: upvalue 1 is the runtime's own, called on the checked stack.
int toluafixRuntimeEvent(lua_State* L) { return lua_tocfunction(L, lua_upvalueindex(1))(L); }

int toluafixGuardedIndex(lua_State* L)
{
    lua_settop(L, 2);
    toluafix_check_event_target(L, "__index");
    if (lua_isnil(L, 2)) // no name is nil
        return 1;
    return toluafixRuntimeEvent(L);
}

int toluafixGuardedNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    toluafix_check_event_target(L, "__newindex");
    if (lua_isnil(L, 2))
        return luaL_error(L, "table index is nil");
    return toluafixRuntimeEvent(L);
}

// The value whose collector event runs (its block), for the class's collector below: the event
// calls the collector of the object's class with that value.
const void* s_toluafixCollecting = nullptr;

void toluafixEmptyValue(lua_State* L, int index);

// Whether the runtime still has the object of the value at `index` to delete when the value is
// collected (its entry in the registry's "tolua_gc" table, which the collector event takes out).
bool toluafixOwnsObject(lua_State* L, int index)
{
    void* const* block = static_cast<void* const*>(lua_touserdata(L, index));
    if (!block || !*block)
        return false;
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, *block);
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

// The runtime's collector event is one closure (with upvalues of its own) for every class. A
// script may call it on a value it still holds (getmetatable(v).__gc(v)): the object it deletes
// then leaves the value too, which reads as emptied, never as the freed object.
int toluafixGuardedGc(lua_State* L)
{
    lua_settop(L, 1);
    if (!toluafix_is_bound_value(L, 1))
        return luaL_error(L, "bad argument #1 to '__gc' (an object of the binding runtime expected, got %s)",
                          luaL_typename(L, 1));
    const bool owned = toluafixOwnsObject(L, 1);
    const void* outer = s_toluafixCollecting;
    s_toluafixCollecting = lua_touserdata(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    const int failed = lua_pcall(L, 1, 0, 0);
    s_toluafixCollecting = outer;
    if (failed)
        return lua_error(L);
    if (owned && !toluafixOwnsObject(L, 1))
        toluafixEmptyValue(L, 1);
    return 0;
}

// A class's ".collector" deletes the object of the value it is given: it runs only for the value
// whose collector event runs, which owns its object. Reached from a script's own call (the
// function lies in the class table), it would delete whatever another value, another library's
// userdata or an object the engine still holds points at.
int toluafixGuardedCollector(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_touserdata(L, 1) != s_toluafixCollecting)
        return luaL_error(L, "'.collector' runs when a value of its class is collected, not when called");
    return toluafixRuntimeEvent(L);
}

// Replaces the runtime's handler of `event` in the metatable at `mt` by `guard` holding it:
// only a C function without upvalues (the runtime's index handlers have none; ours that wrap
// them have their upvalues) is taken.
void toluafixGuardEvent(lua_State* L, int mt, const char* event, lua_CFunction guard)
{
    lua_pushstring(L, event);
    lua_rawget(L, mt);
    bool runtimes = lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != guard;
    if (runtimes && lua_getupvalue(L, -1, 1)) {
        lua_pop(L, 1);
        runtimes = false;
    }
    if (runtimes) {
        lua_pushcclosure(L, guard, 1);
        lua_pushstring(L, event);
        lua_insert(L, -2);
        lua_rawset(L, mt);
        return;
    }
    lua_pop(L, 1);
}

void toluafixGuardMetatable(lua_State* L, int mt)
{
    toluafixGuardEvent(L, mt, "__index", toluafixGuardedIndex);
    toluafixGuardEvent(L, mt, "__newindex", toluafixGuardedNewIndex);
    toluafixGuardEvent(L, mt, ".collector", toluafixGuardedCollector);
    lua_pushstring(L, "__gc");
    lua_rawget(L, mt);
    lua_pushstring(L, "tolua_gc_event");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1) && lua_rawequal(L, -1, -2)) {
        lua_pushstring(L, "__gc");
        lua_insert(L, -2);
        lua_pushcclosure(L, toluafixGuardedGc, 1);
        lua_rawset(L, mt);
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 2);
}

// The module tables below the table at `index` (and their metatables), `depth` levels down;
// `seen` (a table on the stack) records the tables visited.
void toluafixGuardModules(lua_State* L, int index, int seen, int depth)
{
    lua_pushvalue(L, index);
    lua_rawget(L, seen);
    const bool visited = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (visited)
        return;
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, seen);
    if (lua_getmetatable(L, index)) {
        toluafixGuardMetatable(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    if (depth == 0)
        return;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_istable(L, -1) && lua_type(L, -2) == LUA_TSTRING)
            toluafixGuardModules(L, lua_gettop(L), seen, depth - 1);
        lua_pop(L, 1);
    }
}

// Empties the plain value at `index`: no object, no fields, and out of its class's box table.
void toluafixEmptyValue(lua_State* L, int index)
{
    void** block = static_cast<void**>(lua_touserdata(L, index));
    if (!block || !*block)
        return;
    void* address = *block;
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, index);
    if (lua_getmetatable(L, index)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, address);
            lua_rawget(L, -2);
            const bool boxed = lua_rawequal(L, -1, index);
            lua_pop(L, 1);
            if (boxed) {
                lua_pushlightuserdata(L, address);
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 2);
    }
    *block = nullptr;
}

// Empties the values tied to the object with that script id.
void toluafixEmptyDependents(lua_State* L, int scriptId)
{
    toluafixPushRegistryTable(L, kDependents);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, scriptId);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                lua_pop(L, 1);
                toluafixEmptyValue(L, lua_gettop(L));
            }
        }
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_rawseti(L, -2, scriptId);
    }
    lua_pop(L, 1);
}

} // namespace

unsigned int toluafix_object_deaths = 0;

void toluafix_init_registry(lua_State* L)
{
    toluafixNewRegistryTable(L, kRefIdPtrMapping);
    toluafixNewRegistryTable(L, kRefIdTypeMapping);
    toluafixNewRegistryTable(L, kRefIdFunctionMapping);
    toluafixNewRegistryTable(L, kValueRoot);
}

void tolua_value_root_add(lua_State* L, void* address, int userdataIndex)
{
    userdataIndex = toluafix_absolute_index(L, userdataIndex);
    toluafixPushRegistryTable(L, kValueRoot);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, address);
    lua_pushvalue(L, userdataIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void tolua_value_root_remove(lua_State* L, void* address)
{
    toluafixPushRegistryTable(L, kValueRoot);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int toluafix_push_ref_object(lua_State* L, unsigned int objectId, int* scriptId, void* object,
                             const char* typeName)
{
    if (!object || !scriptId) {
        lua_pushnil(L);
        return -1;
    }
    const char* type = luaconv_registered_type_name(object, typeName);
    // A type whose module is not registered in this state reaches scripts as the base class.
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!registered)
        type = "rk.Ref";
    if (*scriptId == 0) {
        *scriptId = static_cast<int>(objectId);
        toluafixPushRegistryTable(L, kRefIdPtrMapping);
        lua_pushinteger(L, *scriptId);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        toluafixPushRegistryTable(L, kRefIdTypeMapping);
        lua_pushinteger(L, *scriptId);
        lua_pushstring(L, type);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_pushusertype(L, object, type);
    if (lua_type(L, -1) == LUA_TUSERDATA)
        tolua_value_root_add(L, object, -1);
    return 0;
}

void toluafix_forget_ref_objects(lua_State* L)
{
    toluafixPushRegistryTable(L, kRefIdPtrMapping);        // ptrs
    if (lua_istable(L, -1)) {
        // Every entry is a live object (a dying one takes its entry out), pushed as a Ref.
        lua_pushnil(L);
        while (lua_next(L, -2)) {                           // ptrs id ptr
            if (auto* object = static_cast<rook::Ref*>(lua_touserdata(L, -1)))
                object->_luaID = 0;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

int toluafix_remove_ref_object(lua_State* L, int scriptId)
{
    if (scriptId == 0)
        return -1;
    ++toluafix_object_deaths;
    const int top = lua_gettop(L);
    toluafixEmptyDependents(L, scriptId);

    toluafixPushRegistryTable(L, kRefIdPtrMapping);        // ptrs
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);                                      // ptrs ptr
    void* address = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (!address) {
        lua_settop(L, top);
        return -2;
    }
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    toluafixPushRegistryTable(L, kRefIdTypeMapping);       // types
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);                                      // types type
    if (!lua_isstring(L, -1)) {
        lua_settop(L, top);
        std::printf("[LUA ERROR] remove RKObject with NULL type, refid: %d, ptr: %p\n", scriptId, address);
        return -1;
    }
    // Keep the type text on the stack while it is used.
    const char* type = lua_tostring(L, -1);
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -4);                                      // types type

    // The box table: the type's own, else the shared one.
    luaL_getmetatable(L, type);                             // types type mt
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
    } else {
        lua_pushnil(L);
    }                                                       // types type mt ubox
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    const int ubox = lua_gettop(L);

    tolua_value_root_remove(L, address);

    lua_pushlightuserdata(L, address);
    lua_rawget(L, ubox);                                    // ... ubox ud
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return -3;
    }
    // Drop the fields the scripts kept on the object.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    typeNamesFollowFields(L, -1);

    void** block = static_cast<void**>(lua_touserdata(L, -1));
    if (!block) {
        std::printf("[LUA ERROR] remove RKObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", scriptId,
                    address, type);
        lua_settop(L, top);
        return -1;
    }
    *block = nullptr;

    lua_pushlightuserdata(L, address);
    lua_pushnil(L);
    lua_rawset(L, ubox);
    lua_settop(L, top);
    return 0;
}

void toluafix_push_weak_table(lua_State* L, const char* mode)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

void toluafix_add_dependent(lua_State* L, int scriptId, int valueIndex)
{
    if (scriptId == 0 || lua_type(L, valueIndex) != LUA_TUSERDATA)
        return;
    valueIndex = toluafix_absolute_index(L, valueIndex);
    toluafixPushRegistryTable(L, kDependents);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, kDependents);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, -1, scriptId);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_push_weak_table(L, "k");
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, scriptId);
    }
    lua_pushvalue(L, valueIndex);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

int toluafix_store_function(lua_State* L, int index)
{
    if (!lua_isfunction(L, index))
        return 0;
    index = toluafix_absolute_index(L, index);
    const int handler = ++s_toluafixLastHandlerId;
    toluafixPushRegistryTable(L, kRefIdFunctionMapping);
    lua_pushinteger(L, handler);
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return handler;
}

void toluafix_push_function(lua_State* L, int handler)
{
    toluafixPushRegistryTable(L, kRefIdFunctionMapping);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushinteger(L, handler);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_release_function(lua_State* L, int handler)
{
    toluafixPushRegistryTable(L, kRefIdFunctionMapping);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, handler);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int toluafix_check_function(lua_State* L, int index, tolua_Error* err)
{
    if (lua_gettop(L) >= std::abs(index) && lua_isfunction(L, index))
        return 1;
    err->index = index;
    err->array = 0;
    err->type = "[not function]";
    return 0;
}

void toluafix_check_event_target(lua_State* L, const char* event)
{
    const int type = lua_type(L, 1);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA)
        luaL_error(L, "bad argument #1 to '%s' (table or userdata expected, got %s)", event, luaL_typename(L, 1));
}

bool toluafix_is_bound_value(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool bound = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return bound;
}

void toluafix_open_extras(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "isnull");
        lua_pushcfunction(L, toluafixIsNull);
        lua_rawset(L, -3);
        lua_pushstring(L, "inherit");
        lua_pushstring(L, "inherit");
        lua_rawget(L, -3);
        if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != toluafixInherit) {
            lua_pushcclosure(L, toluafixInherit, 1);
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 2);
        }
    }
    lua_pop(L, 1);
}

void toluafix_guard_events(lua_State* L)
{
    const int top = lua_gettop(L);
    // Class metatables: the registry maps each to its type name.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool classMetatable = lua_type(L, -1) == LUA_TSTRING;
            lua_pop(L, 1);
            if (classMetatable)
                toluafixGuardMetatable(L, lua_gettop(L));
        }
        lua_pop(L, 1);
    }
    // Module tables ("rk", "rk.Crypto", classes within modules) and the global table's own.
    lua_newtable(L);
    const int seen = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    toluafixGuardModules(L, lua_gettop(L), seen, 3);
    lua_settop(L, top);
}

#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"

#include <cstring>

#include "rook/foundation/Log.h"

unsigned int luaconv_state_generation = 0;

void LuaTypeCache::remember(const void* metatable)
{
    if (generation != luaconv_state_generation) {
        generation = luaconv_state_generation;
        for (const void*& slot : accepted)
            slot = nullptr;
        next = 0;
    }
    accepted[next] = metatable;
    next = (next + 1) % 4;
}

namespace {

// The metatable of the user datum at lo, remembered as accepted for the type.
void bindingRememberMetatable(lua_State* L, int lo, LuaTypeCache& type)
{
    if (lua_getmetatable(L, lo)) {
        type.remember(lua_topointer(L, -1));
        lua_pop(L, 1);
    }
}

} // namespace

int luab_wrong_count(lua_State* L, LuaWrongCountForm form, const char* message, int argc, int expected)
{
    switch (form) {
    case LUAB_STATIC:
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", message, argc, expected);
    case LUAB_STATIC_OVERLOADED:
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", message, argc, expected);
    case LUAB_METHOD:
        break;
    }
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", message, argc, expected);
}

int luab_invalid_arguments(lua_State* L, const char* binding)
{
    return luaL_error(L, "invalid arguments in function '%s'", binding);
}

void* luab_self_slow(lua_State* L, LuaTypeCache& type, const char* binding)
{
    if (lua_gettop(L) >= 1 && !lua_isnil(L, 1) && luaconv_is_object(L, 1, type.type)) {
        auto* block = static_cast<void**>(lua_touserdata(L, 1));
        if (block && *block) {
            bindingRememberMetatable(L, 1, type);
            return *block;
        }
    }
    luab_invalid_self(L, binding);
    return nullptr;
}

int luab_invalid_self(lua_State* L, const char* binding)
{
    return luaL_error(L, "invalid 'cobj' in function '%s'", binding);
}

bool luab_read_object(lua_State* L, int lo, LuaTypeCache& type, void** out, bool nonnull)
{
    auto** block = static_cast<void**>(lua_touserdata(L, lo));
    if (block && lua_type(L, lo) == LUA_TUSERDATA && lua_getmetatable(L, lo)) {
        const bool known = type.accepts(lua_topointer(L, -1));
        lua_pop(L, 1);
        if (known) {
            *out = *block;
            return *out || !nonnull;
        }
    }
    if (lua_isnil(L, lo)) {
        *out = nullptr;
        return !nonnull;
    }
    if (!luaconv_is_object(L, lo, type.type))
        return false;
    // A table holding the object in ".c_instance" was replaced by it.
    block = static_cast<void**>(lua_touserdata(L, lo));
    if (!block)
        return false;
    bindingRememberMetatable(L, lo, type);
    *out = *block;
    return *out || !nonnull;
}

void luab_push_unbound_pointer(lua_State* L, const char* type, const void* object)
{
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (object && registered)
        tolua_pushusertype(L, const_cast<void*>(object), type);
    else
        lua_pushnil(L);
}

int luaconv_open_module(lua_State* L, const char* table, const LuaClassRegistration* classes, size_t count)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, table, 0);
    tolua_beginmodule(L, table);
    for (size_t i = 0; i < count; ++i) {
        const LuaClassRegistration& c = classes[i];
        lua_CFunction collector = c.collector;
        const char* native = c.nativeName;
        for (const LuaClassBinding* const* b = c.bindings; b && *b; ++b) {
            if ((*b)->collector)
                collector = (*b)->collector;
            if (std::strcmp((*b)->native->name(), c.nativeName) != 0) {
                rook::log("binding tables: %s is the C++ class %s, not %s", c.scriptName, (*b)->native->name(),
                          c.nativeName);
                native = (*b)->native->name();
            }
        }
        luaconv_register_usertype(L, c.scriptName);
        tolua_cclass(L, c.shortName, c.scriptName, c.baseName, collector);
        tolua_beginmodule(L, c.shortName);
        for (const LuaClassBinding* const* b = c.bindings; b && *b; ++b)
            for (const LuaClassRow* row = (*b)->rows; row->name; ++row)
                tolua_function(L, row->name, row->function);
        tolua_endmodule(L);
        luaconv_register_type_names(native, c.shortName, c.scriptName);
    }
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

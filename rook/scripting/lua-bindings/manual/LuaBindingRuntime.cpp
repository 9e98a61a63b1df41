#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"

unsigned int luaconv_state_generation = 0;

rook::Ref* luaconv_self_ref(lua_State* L, const char* type, LuaSelfCache& cache, const char* binding)
{
    if (lua_gettop(L) >= 1 && lua_type(L, 1) != LUA_TNIL && luaconv_is_object(L, 1, type)) {
        auto* block = static_cast<void**>(lua_touserdata(L, 1));
        if (block && *block) {
            if (lua_getmetatable(L, 1)) {
                cache.metatable = lua_topointer(L, -1);
                cache.generation = luaconv_state_generation;
                lua_pop(L, 1);
            }
            return static_cast<rook::Ref*>(*block);
        }
    }
    luaL_error(L, "invalid 'cobj' in function '%s'", binding);
    return nullptr;
}

int luaconv_invalid_arguments(lua_State* L, const char* binding)
{
    return luaL_error(L, "invalid arguments in function '%s'", binding);
}

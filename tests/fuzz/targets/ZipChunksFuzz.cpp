// Fuzz entry point for zip archives of script chunks: every entry's name mapped to a module
// name and its bytes compiled into package.preload. Chunks are compiled as text only here:
// precompiled chunks are trusted code by design and the script runtime's bytecode reader is
// not built for hostile input.
#include <cstdint>

#include "rook/scripting/lua-bindings/manual/LuaZipChunks.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

int fuzzZipChunks(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaLoadZipChunks(L, data, size, [](lua_State* state, const char* chunk, int length, const char* name) {
        return luaL_loadbufferx(state, chunk, static_cast<size_t>(length), name, "t");
    });
    // Every name that went in must be one a require can ask for.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TFUNCTION)
            __builtin_trap();
        lua_pop(L, 1);
    }
    lua_close(L);
    return 0;
}

// Fuzz entry point for the script byte-string module: unpack of any data under any format,
// and pack of what came out under the same format.
#include <cstdint>
#include <cstring>

#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

int fuzzPackUnpack(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t formatLength = std::min<size_t>(data[0] & 31, size - 1);
    const int init = 1 + (data[0] >> 5);
    const char* format = reinterpret_cast<const char*>(data + 1);
    const char* bytes = format + formatLength;
    const size_t byteCount = size - 1 - formatLength;

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_pack(L);
    lua_settop(L, 0);
    lua_getglobal(L, "string");
    lua_getfield(L, 1, "unpack");
    lua_pushlstring(L, bytes, byteCount);
    lua_pushlstring(L, format, formatLength);
    lua_pushinteger(L, init);
    if (lua_pcall(L, 3, LUA_MULTRET, 0) == 0) {
        // string, position, values...: pack the values again.
        lua_getfield(L, 1, "pack");
        lua_replace(L, 2);
        lua_pushlstring(L, format, formatLength);
        lua_insert(L, 3);
        lua_pcall(L, lua_gettop(L) - 2, 1, 0);
    }
    lua_close(L);
    return 0;
}

// "ex_helper": the wall clock for scripts, in whole seconds and in milliseconds since the
// epoch.
#include <sys/time.h>

#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

// Reads the system clock anew on each call and returns it as a Lua number, so values can jump
// backwards when the clock is set.
int helperGetCurrentTime(lua_State* L)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    lua_pushnumber(L, static_cast<lua_Number>(now.tv_sec));
    return 1;
}

int helperGetTickCount(lua_State* L)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Widened before multiplying so that a 32-bit tv_sec cannot overflow; 12 s and 345678 us give
    // 12345.
    const long long milliseconds = static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
    lua_pushnumber(L, static_cast<lua_Number>(milliseconds));
    return 1;
}

} // namespace

int lua_rook_openHelper(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"getCurrentTime", helperGetCurrentTime},
        {"getTickCount", helperGetTickCount},
        {nullptr, nullptr},
    };
    luaL_register(L, "ex_helper", functions);
    lua_pop(L, 1);
    return 1;
}

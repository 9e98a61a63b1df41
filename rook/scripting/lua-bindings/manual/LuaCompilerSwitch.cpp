#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "luajit.h"
}

namespace {

constexpr const char* kCompilerSwitch = "rook.compilerSwitch";
// Answers a function giving the record, or nothing where the compiler does not run.
constexpr char kCompilerSwitchSource[] = R"lua(
if not (jit and jit.status()) then return nil end
local select, jitOn, jitOff = select, jit.on, jit.off
local compiler = {on = true}
jit.on = function(...)
    if select("#", ...) == 0 then compiler.on = true end
    return jitOn(...)
end
jit.off = function(...)
    if select("#", ...) == 0 then compiler.on = false end
    return jitOff(...)
end
return function() return compiler end
)lua";

// Run with the jit library's table: jit.on() without arguments raises from now on; with a
// function it only marks that function, as before.
constexpr char kCompilerOffSource[] = R"lua(
local jit = ...
local select, jitOn, error = select, jit.on, error
jit.on = function(...)
    if select("#", ...) == 0 then error("JIT compiler permanently disabled by build option", 2) end
    return jitOn(...)
end
)lua";

} // namespace

void luaSwitchCompilerOffForGood(lua_State* L)
{
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    const int top = lua_gettop(L);
    lua_getglobal(L, "jit");
    if (lua_istable(L, -1) &&
        luaL_loadbuffer(L, kCompilerOffSource, sizeof kCompilerOffSource - 1, "=compiler off") == 0) {
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, top);
}

bool luaPushCompilerSwitch(lua_State* L)
{
    if (!luaconv_push_builtin_function(L, kCompilerSwitch, kCompilerSwitchSource, sizeof kCompilerSwitchSource - 1,
                                       "=compiler switch", 0))
        return false;
    lua_call(L, 0, 1);
    return true;
}

#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

extern "C" {
#include "lua.h"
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

} // namespace

bool luaPushCompilerSwitch(lua_State* L)
{
    if (!luaconv_push_builtin_function(L, kCompilerSwitch, kCompilerSwitchSource, sizeof kCompilerSwitchSource - 1,
                                       "=compiler switch", 0))
        return false;
    lua_call(L, 0, 1);
    return true;
}

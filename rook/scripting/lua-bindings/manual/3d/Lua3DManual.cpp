#include "rook/scripting/lua-bindings/manual/3d/Lua3DManual.h"

#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

int lua_rook_3d_register_module(lua_State* L)
{
    return manual_register_module(L, lua_rook_3d_register_classes, [](lua_State*) { return 1; });
}

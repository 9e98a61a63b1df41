// What the hand-written widget and extension rows share.
#pragma once

#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"

// Argument 1 as a live object of the script type (one script type per receiver class T), else
// the error "invalid 'cobj' in function '<binding>'"; the stack is left as it was.
template <class T>
T* luaui_receiver(lua_State* L, const char* type, const char* binding)
{
    static LuaSelfCache cache;
    return luaconv_self<T>(L, type, cache, binding);
}

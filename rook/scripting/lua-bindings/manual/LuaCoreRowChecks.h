// What rows of the core module check beyond the types of their arguments: no scene changes while
// the director resets, and a count of projection stacks that the director can hold.
#pragma once

#include <cstddef>

#include "rook/foundation/Director.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "tolua++.h"

// The most projection stacks a script may ask the director for (one for each view it draws).
constexpr size_t luaMaxProjectionStacks = 16;

// The director, for a row that changes scenes: an error while the director resets.
inline rook::Director* luaDirectorForSceneChange(lua_State* L, rook::Director* director, const char* row)
{
    if (director->isResetting())
        luaL_error(L, "%s: no scene change while the director resets", row);
    return director;
}

// What rows of the core module check beyond the types of their arguments: no scene changes while
// the director resets.
#pragma once

#include "rook/foundation/Director.h"
#include "tolua++.h"

// The director, for a row that changes scenes: an error while the director resets.
inline rook::Director* luaDirectorForSceneChange(lua_State* L, rook::Director* director, const char* row)
{
    if (director->isResetting())
        luaL_error(L, "%s: no scene change while the director resets", row);
    return director;
}

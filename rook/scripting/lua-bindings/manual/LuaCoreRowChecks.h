// What rows of the core module check beyond the types of their arguments: no scene changes while
// the director resets, a count of projection stacks that the director can hold, and a view's end
// that leaves the director no view let go of.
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

// GLView's "end" from a script: the director's own view ends with the director, which ends it as
// it purges, once (ended at once, it was let go of while the director still drew and polled
// through it); a view the director does not use is not the script's to end (its end stops the
// frames and lets go of a reference the script never held).
inline void luaGLViewEnd(lua_State* L, rook::GLView* view)
{
    rook::Director* director = rook::Director::getInstance();
    if (director->getOpenGLView() != view)
        luaL_error(L, "rk.GLView:end: only the director's view ends, with the director");
    director->end();
}

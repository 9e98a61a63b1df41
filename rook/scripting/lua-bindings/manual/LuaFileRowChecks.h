// What the rows of the settings, the file utilities and the task pool check: whether a script
// value still holds a live object (the director's reset destroys all three, and a script can
// destroy them and keep the old value: luaSingletonOrOwnedIsAlive), the collector of the task
// pools scripts make, and a byte count given by a script, kept within the text it describes.
#pragma once

#include <cstddef>

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/UserDefault.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaScriptOwned.h"

// rk.AsyncTaskPool:new makes a pool its script value owns.
inline int luaAsyncTaskPoolCollect(lua_State* L) { return luaCollectScriptOwned<rook::AsyncTaskPool>(L); }

// `count` limited to 0..size.
inline int luaSizeWithin(int count, size_t size)
{
    if (count < 0)
        return 0;
    return static_cast<size_t>(count) > size ? static_cast<int>(size) : count;
}

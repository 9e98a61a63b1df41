// What generated bindings use: the object check of argument 1, the failure reports, the value
// conversions and the class registration helpers.
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "tolua++.h"

extern "C" {
#include "lauxlib.h"
}

// Remembers the last metatable accepted as a class (or a class derived from it) in the
// current script state, so that repeated calls skip the full type test.
struct LuaSelfCache {
    unsigned int generation = 0;
    const void* metatable = nullptr;
};

// Bumped whenever a script state opens, so caches filled in an older state are ignored.
extern unsigned int luaconv_state_generation;

// The object in argument 1 when it is an object of `type` (or derived) that is still alive
// (a table holding one in ".c_instance" is replaced by it); otherwise raises
// "invalid 'cobj' in function '<binding>'" and does not return.
rook::Ref* luaconv_self_ref(lua_State* L, const char* type, LuaSelfCache& cache, const char* binding);

template <class T>
inline T* luaconv_self(lua_State* L, const char* type, LuaSelfCache& cache, const char* binding)
{
    // The fast path: a live userdata whose metatable was accepted before.
    if (auto** block = static_cast<void**>(lua_touserdata(L, 1))) {
        if (*block && lua_getmetatable(L, 1)) {
            const void* mt = lua_topointer(L, -1);
            lua_pop(L, 1);
            if (mt == cache.metatable && cache.generation == luaconv_state_generation)
                return static_cast<T*>(static_cast<rook::Ref*>(*block));
        }
    }
    return static_cast<T*>(luaconv_self_ref(L, type, cache, binding));
}

// Raises "invalid arguments in function '<binding>'".
int luaconv_invalid_arguments(lua_State* L, const char* binding);

/*
 * Has the component push its script table onto the engine's main thread, then moves it to the
 * calling thread; each failure gives nil instead, so the caller finds one value either way.
 */
#include "rook/scripting/lua-bindings/manual/LuaComponentRows.h"

#include "rook/scripting/lua-bindings/manual/ComponentLua.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

extern "C" {
#include "lua.h"
}

namespace {
// Whether two threads share one script state (and so may exchange values).
bool sameState(lua_State* a, lua_State* b)
{
    // The threads of a state share one registry table, so equal addresses mean the same state.
    return lua_topointer(a, LUA_REGISTRYINDEX) == lua_topointer(b, LUA_REGISTRYINDEX);
}
} // namespace

void luaconv_push_component_script_object(lua_State* L, rook::ComponentLua* component)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    lua_State* main = engine && engine->getLuaStack() ? engine->getLuaStack()->getLuaState() : nullptr;
    if (!component || !main || (main != L && !sameState(main, L))) {
        lua_pushnil(L);
        return;
    }
    const int top = lua_gettop(main);
    component->getScriptObject();
    // Anything but exactly two new values counts as no script object; the main stack is cut back
    // so that nothing is left on it.
    if (lua_gettop(main) != top + 2) {
        lua_settop(main, top);
        lua_pushnil(L);
        return;
    }
    // The registry table "component" below the script object.
    lua_remove(main, -2);
    if (main != L)
        lua_xmove(main, L, 1);
}

/*
 * Adds to the script classes of navigation agents and scenes the calls that need hand-written
 * argument handling: a move that can carry a script function, and setters of the mesh and debug
 * camera that accept nil. Each row checks its argument count first, then resolves the object it is
 * called on, then converts the arguments, and changes the engine object only once they are
 * accepted. The setters and the move answer the object itself. A move's function travels as an
 * integer handler, which the engine's Lua stack turns back into a call.
 */
#include "rook/scripting/lua-bindings/manual/navmesh/LuaNavMeshManual.h"

#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

using namespace rook;

namespace {

// agent:move(destination [, function]): the function is called as function(agent, seconds
// since the move was requested) on every step while the agent walks; the handler registry
// keeps it until the agent's script value goes. Returns the agent.
int agentMove(lua_State* L)
{
    const char* binding = "lua_rook_navmesh_NavMeshAgent_move";
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.NavMeshAgent:move", argc, 1);
    static LuaSelfCache self;
    auto* agent = luaconv_self<NavMeshAgent>(L, "rk.NavMeshAgent", self, binding);
    Vec3 destination;
    const bool ok = luaconv_read_vec3(L, 2, &destination, "rk.NavMeshAgent:move");
    // The function is stored before the destination's result is looked at, so the failure branch
    // below has to release it. With one argument the handler stays 0 and there is nothing to
    // release.
    const int handler = argc == 2 ? manual_store_function(L, 3) : 0;
    if (!ok) {
        if (handler)
            manual_release_handler(handler);
        return luab_invalid_arguments(L, binding);
    }
    if (argc == 1) {
        agent->move(destination);
    } else {
        agent->move(destination, [handler](NavMeshAgent* walker, float seconds) {
            // Looked up on each step instead of being captured, because a walk may still call back
            // when there is no engine or no stack; that step is then skipped.
            LuaEngine* engine = LuaEngine::peekInstance();
            LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
            if (!stack)
                return;
            lua_State* state = stack->getLuaState();
            luaconv_push_object(state, "rk.NavMeshAgent", walker);
            // The walker and the seconds are the two arguments counted in the call below; a
            // further push needs that count raised.
            lua_pushnumber(state, seconds);
            stack->executeFunctionByHandler(handler, 2);
        });
        if (handler)
            ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(agent, handler);
    }
    return manual_self(L);
}

// scene:setNavMesh(navigation mesh or nil)
int sceneSetNavMesh(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Scene:setNavMesh", argc, 1);
    static LuaSelfCache self;
    auto* scene = luaconv_self<Scene>(L, "rk.Scene", self, "lua_rook_Scene_setNavMesh");
    NavMesh* navMesh = manual_object_as<NavMesh>(L, 2);
    // The conversion's null alone does not tell nil from a value of another type, so nil is tested
    // here: nil goes on to the scene as a null mesh, anything else without a mesh is refused.
    if (!navMesh && !lua_isnil(L, 2))
        return luab_invalid_arguments(L, "lua_rook_Scene_setNavMesh");
    scene->setNavMesh(navMesh);
    return manual_self(L);
}

// scene:getNavMesh(): the navigation mesh or nil.
int sceneGetNavMesh(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Scene:getNavMesh", argc, 0);
    static LuaSelfCache self;
    auto* scene = luaconv_self<Scene>(L, "rk.Scene", self, "lua_rook_Scene_getNavMesh");
    luaconv_push_object(L, "rk.NavMesh", scene->getNavMesh());
    return 1;
}

// scene:setNavMeshDebugCamera(camera or nil): nil for the default camera; anything else is refused.
int sceneSetNavMeshDebugCamera(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Scene:setNavMeshDebugCamera", argc, 1);
    static LuaSelfCache self;
    auto* scene = luaconv_self<Scene>(L, "rk.Scene", self, "lua_rook_Scene_setNavMeshDebugCamera");
    Camera* camera = manual_object_as<Camera>(L, 2);
    if (!camera && !lua_isnil(L, 2))
        return luab_invalid_arguments(L, "lua_rook_Scene_setNavMeshDebugCamera");
    scene->setNavMeshDebugCamera(camera);
    return manual_self(L);
}

} // namespace

int extend_navmesh_classes(lua_State* L)
{
    if (!L)
        return 0;
    manual_set_row(L, "rk.NavMeshAgent", "move", agentMove);
    manual_set_row(L, "rk.Scene", "setNavMesh", sceneSetNavMesh);
    manual_set_row(L, "rk.Scene", "getNavMesh", sceneGetNavMesh);
    manual_set_row(L, "rk.Scene", "setNavMeshDebugCamera", sceneSetNavMeshDebugCamera);
    return 1;
}

int register_navmesh_module(lua_State* L)
{
    // The order of the two functions matters: the hand-written rows go into class tables that must
    // exist by then.
    return manual_register_module(L, lua_rook_navmesh_register_classes, extend_navmesh_classes);
}

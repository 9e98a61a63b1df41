#include "rook/scripting/lua-bindings/manual/3d/Lua3DManual.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/3d/Bundle3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/scripting/lua-bindings/manual/3d/Lua3DConversions.h"
#include "rook/scripting/lua-bindings/manual/3d/Lua3DTerrain.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

namespace {

constexpr const char* kOverloadCountText = "%s has wrong number of arguments: %d, was expecting %d";
constexpr const char* kStaticCountText = "%s has wrong number of arguments: %d, was expecting %d\n ";

// ---- 3D sprites --------------------------------------------------------------------------------

// setBlendFunc(source, destination) on a 3D sprite (or nil); every other call goes to the
// generated row (upvalue 1), which takes one {src, dst} table. A value that holds no live sprite
// is refused; numbers that do not convert then give no result.
int lua3dSprite3DSetBlendFunc(lua_State* L)
{
    if (manual_argc(L) != 2 || !luaconv_is_object(L, 1, "rk.Sprite3D")) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    auto* sprite = luaconv_receiver<rook::Sprite3D>(L, "rk.Sprite3D", "lua_rook_3d_Sprite3D_setBlendFunc");
    int source = 0, destination = 0;
    if (!luaconv_read_int32(L, 2, &source) || !luaconv_read_int32(L, 3, &destination))
        return 0;
    sprite->setBlendFunc(rook::BlendFunc{static_cast<GLenum>(source), static_cast<GLenum>(destination)});
    return manual_self(L);
}

// getAABB(): the sprite's own box as a value that lives with the sprite: the same value on every
// call while it is held, showing the box as the sprite last worked it out, emptied when the
// sprite dies.
int lua3dSprite3DGetAABB(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Sprite3D:getAABB", argc, 0);
    auto* sprite = luaconv_receiver<rook::Sprite3D>(L, "rk.Sprite3D", "lua_rook_3d_Sprite3D_getAABB");
    auto* box = const_cast<rook::AABB*>(&sprite->getAABB());
    luaconv_push_nonref_object(L, "rk.AABB", box, typeid(rook::AABB));
    toluafix_add_dependent(L, sprite->_luaID, -1);
    return 1;
}

// The script callback of one asynchronous creation: run once, on the engine's main script state
// (the one it was stored in), with the sprite; its function is released after the call.
struct AsyncCallback {
    lua_State* state = nullptr;
    int handler = 0;
    bool pending = true;
};

void lua3dRunAsyncCallback(const std::shared_ptr<AsyncCallback>& callback, rook::Sprite3D* sprite)
{
    if (!callback->pending)
        return;
    callback->pending = false;
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    rook::LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    // A script state closed since the call has nothing to call.
    if (!stack || stack->getLuaState() != callback->state)
        return;
    luaconv_push_object(callback->state, "rk.Sprite3D", sprite);
    stack->executeFunctionByHandler(callback->handler, 1);
    manual_release_handler(callback->handler);
}

// createAsync(model, callback) or createAsync(model, texture, callback): the callback gets the
// new sprite, at once when the model is cached, otherwise in a later frame (also when loading
// failed: the sprite is then empty).
int lua3dSprite3DCreateAsync(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string model, texture;
    if ((argc != 2 && argc != 3) || !luaconv_read_string(L, 2, &model) ||
        (argc == 3 && !luaconv_read_string(L, 3, &texture)))
        return manual_wrong_count(L, kOverloadCountText, "rk.Sprite3D:createAsync", argc, 3);
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    rook::LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    auto callback = std::make_shared<AsyncCallback>();
    callback->handler = manual_store_function(L, argc + 1);
    // The callback runs on the main state, where the function is stored; it is not called when
    // no engine runs this state.
    callback->state = stack ? stack->getLuaState() : nullptr;
    if (!callback->state || lua_topointer(callback->state, LUA_REGISTRYINDEX) != lua_topointer(L, LUA_REGISTRYINDEX))
        callback->pending = false;
    rook::Sprite3D::LoadCallback done = [callback](rook::Sprite3D* sprite, void*) { lua3dRunAsyncCallback(callback, sprite); };
    if (L != callback->state) {
        // Called from a coroutine, a cached model would call back while the coroutine runs: the
        // call waits for the engine thread's next turn, when the main state is free.
        done = [callback](rook::Sprite3D* sprite, void*) {
            RK_SAFE_RETAIN(sprite);
            rook::EngineQueue::post([callback, sprite] {
                lua3dRunAsyncCallback(callback, sprite);
                RK_SAFE_RELEASE(sprite);
            });
        };
    }
    if (argc == 2)
        rook::Sprite3D::createAsync(model, done, nullptr);
    else
        rook::Sprite3D::createAsync(model, texture, done, nullptr);
    return manual_self(L);
}

// ---- Bundles -----------------------------------------------------------------------------------

// getTrianglesList(model) -> the points of every triangle, three per triangle.
int lua3dBundle3DGetTrianglesList(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kStaticCountText, "rk.Bundle3D:getTrianglesList", argc, 1);
    std::string path;
    if (!luaconv_read_string(L, 2, &path))
        return luaconv_invalid_arguments(L, "lua_rook_3d_Bundle3D_getTrianglesList");
    luaconv_push_vec3_vector(L, rook::Bundle3D::getTrianglesList(path));
    return 1;
}

int lua3dRegisterRows(lua_State* L)
{
    manual_wrap_row(L, "rk.Sprite3D", "setBlendFunc", lua3dSprite3DSetBlendFunc);
    manual_set_row(L, "rk.Sprite3D", "getAABB", lua3dSprite3DGetAABB);
    manual_set_row(L, "rk.Sprite3D", "createAsync", lua3dSprite3DCreateAsync);
    manual_set_row(L, "rk.Terrain", "create", lua_rook_3d_Terrain_create);
    manual_set_row(L, "rk.Terrain", "getHeight", lua_rook_3d_Terrain_getHeight);
    manual_set_row(L, "rk.Bundle3D", "getTrianglesList", lua3dBundle3DGetTrianglesList);
    manual_set_row(L, "rk.Sprite3DCache", "new", lua_rook_3d_Sprite3DCache_constructor);
    manual_set_row(L, "rk.Bundle3D", "new", lua_rook_3d_Bundle3D_constructor);
    lua_rook_3d_register_volume_classes(L);
    return 1;
}

} // namespace

int lua_rook_3d_register_module(lua_State* L) { return manual_register_module(L, lua_rook_3d_register_classes, lua3dRegisterRows); }

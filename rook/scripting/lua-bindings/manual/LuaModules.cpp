// The library modules that scripts can require without a file, and the second registration
// pass that the application runs once the engine exists.
#include <cstddef>

#include "rook/scripting/lua-bindings/manual/LuaNetworkManual.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchManual.h"
#include "rook/scripting/lua-bindings/manual/builder/LuaBuilderManual.h"
#include "rook/scripting/lua-bindings/manual/editor/LuaStudioManual.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "rook/scripting/lua-bindings/manual/spine/LuaSpineManual.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"

int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_lfs(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

struct RookEmbeddedLuaModule {
    const char* name;
    const unsigned char* bytes;
    size_t size;
};
extern const RookEmbeddedLuaModule rook_embedded_lua_modules[];

int lua_rook_openExtensions(lua_State* L)
{
    static const luaL_Reg libraries[] = {
        {"socket.core", luaopen_socket_core},
        {"mime.core", luaopen_mime_core},
        {"cjson", luaopen_cjson},
        {"zlib", luaopen_zlib},
        {"pack", luaopen_pack},
        {"lfs", luaopen_lfs},
        {"lsqlite3", luaopen_lsqlite3},
        {"unqlite", luaopen_unqlite},
        {nullptr, nullptr},
    };
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const luaL_Reg* lib = libraries; lib->func; ++lib) {
        lua_pushcfunction(L, lib->func);
        lua_setfield(L, -2, lib->name);
    }
    // The LuaSocket script modules, compiled from their embedded source.
    for (const RookEmbeddedLuaModule* m = rook_embedded_lua_modules; m->name; ++m) {
        if (luaL_loadbuffer(L, reinterpret_cast<const char*>(m->bytes), m->size, m->name) != 0) {
            lua_pop(L, 1);
            continue;
        }
        lua_setfield(L, -2, m->name);
    }
    lua_pop(L, 2);
    return 1;
}

namespace {

lua_CFunction s_socketModuleOpener = nullptr;

} // namespace

void lua_rook_setSocketModuleOpener(lua_CFunction opener) { s_socketModuleOpener = opener; }

int lua_rook_openGameModules(lua_State* L)
{
    lua_rook_openNodeExtras(L);
    lua_rook_openCrypto(L);
    if (s_socketModuleOpener) {
        const int top = lua_gettop(L);
        s_socketModuleOpener(L);
        lua_settop(L, top);
    }
    lua_rook_openHelper(L);
    lua_rook_openSnapshot(L);
    lua_pop(L, 1);
    lua_rook_openTopLevelLayer(L);
    return 1;
}

int lua_module_register(lua_State* L)
{
    // The preloaded libraries come with the network group.
    register_network_bindings(L);
    lua_register_studio_module(L);
    lua_register_rookbuilder_module(L);
    lua_rook_openSkeletonModule(L);

    lua_getglobal(L, "_G");
    if (lua_istable(L, -1))
        lua_rook_openGameModules(L);
    lua_pop(L, 1);

    luaopen_lpeg(L);
    lua_settop(L, 0);
    toluafix_guard_events(L);
    return 1;
}

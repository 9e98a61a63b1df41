#include "rook/scripting/lua-bindings/manual/editor/LuaStudioConversions.h"

#include <string>

#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tolua++.h"

extern "C" {
#include "lua.h"
}

namespace {

// A field that is a number, truncated toward zero and clamped to an int; 0 for anything else.
int infoIndex(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    int value = 0;
    if (lua_type(L, -1) == LUA_TNUMBER)
        luaconv_read_int32(L, -1, &value);
    lua_pop(L, 1);
    return value;
}

} // namespace

bool lua_studio_read_animation_info(lua_State* L, int lo, rookstudio::timeline::AnimationInfo* out)
{
    if (!lua_istable(L, lo))
        return false;
    const int table = toluafix_absolute_index(L, lo);
    lua_getfield(L, table, "name");
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        out->name.assign(text, size);
    } else {
        out->name.clear();
    }
    lua_pop(L, 1);
    out->startIndex = infoIndex(L, table, "startIndex");
    out->endIndex = infoIndex(L, table, "endIndex");
    out->endCallback = nullptr;
    return true;
}

void lua_studio_push_animation_info(lua_State* L, const rookstudio::timeline::AnimationInfo& info)
{
    lua_newtable(L);
    lua_pushlstring(L, info.name.data(), info.name.size());
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, info.startIndex);
    lua_setfield(L, -2, "startIndex");
    lua_pushnumber(L, info.endIndex);
    lua_setfield(L, -2, "endIndex");
}

int lua_studio_loader_collect(lua_State* L) { return luaCollectScriptOwned<rook::RSLoader>(L); }

size_t lua_studio_script_loaders() { return luaScriptOwned<rook::RSLoader>().size(); }

std::recursive_mutex& lua_studio_armature_data_lock() { return rookstudio::ArmatureDataManager::dataMutex(); }

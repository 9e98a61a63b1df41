#include "rook/scripting/lua-bindings/manual/LuaAudioManual.h"

#include <cmath>
#include <string>

#include "rook/audio/AudioEngine.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/foundation/Truncate.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

using rook::experimental::AudioEngine;
using rook::experimental::AudioProfile;

namespace {

// The profile of a field's read or write: argument 1 as a live "rkexp.AudioProfile", else
// "invalid 'cobj' in function 'lua_rook_audioengine_AudioProfile_<get|set>_<field>'" (the class
// table, where the runtime calls a read on the class with no value, another class's object, a
// value of another library).
AudioProfile* audioManualProfile(lua_State* L, const char* binding)
{
    return luaconv_receiver<AudioProfile>(L, "rkexp.AudioProfile", binding);
}

// rkexp.AudioProfile:new(): a profile that the script runtime deletes when the script drops it.
int lua_rook_audioengine_AudioProfile_constructor(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "rkexp.AudioProfile:AudioProfile", argc, 0);
    auto* profile = new AudioProfile();
    tolua_pushusertype(L, profile, "rkexp.AudioProfile");
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int lua_rook_audioengine_AudioProfile_get_name(lua_State* L)
{
    tolua_pushstring(L, audioManualProfile(L, "lua_rook_audioengine_AudioProfile_get_name")->name.c_str());
    return 1;
}

int lua_rook_audioengine_AudioProfile_set_name(lua_State* L)
{
    AudioProfile* profile = audioManualProfile(L, "lua_rook_audioengine_AudioProfile_set_name");
    if (lua_gettop(L) == 2) {
        // A value that gives no text (a table, a boolean) leaves the name as it was.
        if (const char* text = tolua_tostring(L, 2, nullptr))
            profile->name = text;
    }
    return 0;
}

int lua_rook_audioengine_AudioProfile_get_maxInstances(lua_State* L)
{
    AudioProfile* profile = audioManualProfile(L, "lua_rook_audioengine_AudioProfile_get_maxInstances");
    tolua_pushnumber(L, static_cast<lua_Number>(profile->maxInstances));
    return 1;
}

int lua_rook_audioengine_AudioProfile_set_maxInstances(lua_State* L)
{
    AudioProfile* profile = audioManualProfile(L, "lua_rook_audioengine_AudioProfile_set_maxInstances");
    if (lua_gettop(L) == 2) {
        // Saturating: negative values (and not-a-number) give 0.
        profile->maxInstances = rook::truncateTo<unsigned int>(tolua_tonumber(L, 2, 0));
    }
    return 0;
}

int lua_rook_audioengine_AudioProfile_get_minDelay(lua_State* L)
{
    tolua_pushnumber(L, audioManualProfile(L, "lua_rook_audioengine_AudioProfile_get_minDelay")->minDelay);
    return 1;
}

int lua_rook_audioengine_AudioProfile_set_minDelay(lua_State* L)
{
    AudioProfile* profile = audioManualProfile(L, "lua_rook_audioengine_AudioProfile_set_minDelay");
    if (lua_gettop(L) == 2)
        profile->minDelay = tolua_tonumber(L, 2, 0);
    return 0;
}

// rkexp.AudioEngine:setFinishCallback(id, function): the function is called once, with the id
// and the file path, when the instance plays to its end by itself.
int lua_rook_audioengine_AudioEngine_setFinishCallback(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ",
                          "rkexp.AudioEngine:setFinishCallback", argc, 2);
    // An id that does not read stays one that names no instance.
    int audioID = AudioEngine::INVALID_INSTANCE_ID;
    luaconv_read_int32(L, 2, &audioID, "rkexp.AudioEngine:setFinishCallback");
    const int handler = toluafix_store_function(L, 3);
    AudioEngine::setFinishCallback(audioID, [handler](int id, const std::string& filePath) {
        rook::LuaEngine* engine = rook::LuaEngine::getInstance();
        rook::LuaStack* stack = engine->getLuaStack();
        stack->pushInt(id);
        stack->pushString(filePath.c_str());
        stack->executeFunctionByHandler(handler, 2);
        engine->removeScriptHandler(handler);
    });
    return 0;
}

} // namespace

int lua_rook_audioengine_AudioProfile_collect(lua_State* L)
{
    delete static_cast<AudioProfile*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

bool luaSimpleAudioEngineIsAlive(RookSound::SimpleAudioEngine* engine)
{
    return RookSound::SimpleAudioEngine::isLiveInstance(engine);
}

int registerAudioEngineScriptModule(lua_State* L)
{
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        registerAudioEngineScriptClasses(L);
        luaL_getmetatable(L, "rkexp.AudioProfile");
        if (lua_istable(L, -1)) {
            tolua_function(L, "new", lua_rook_audioengine_AudioProfile_constructor);
            tolua_variable(L, "name", lua_rook_audioengine_AudioProfile_get_name, lua_rook_audioengine_AudioProfile_set_name);
            tolua_variable(L, "maxInstances", lua_rook_audioengine_AudioProfile_get_maxInstances,
                           lua_rook_audioengine_AudioProfile_set_maxInstances);
            tolua_variable(L, "minDelay", lua_rook_audioengine_AudioProfile_get_minDelay,
                           lua_rook_audioengine_AudioProfile_set_minDelay);
        }
        lua_pop(L, 1);
        luaL_getmetatable(L, "rkexp.AudioEngine");
        if (lua_istable(L, -1))
            tolua_function(L, "setFinishCallback", lua_rook_audioengine_AudioEngine_setFinishCallback);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 1;
}

int registerSimpleAudioScriptModule(lua_State* L)
{
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1))
        registerSimpleAudioScriptClasses(L);
    lua_pop(L, 1);
    return 1;
}

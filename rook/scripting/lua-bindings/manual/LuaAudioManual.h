// The script modules of both audio engines: "rkexp.AudioEngine" with "rkexp.AudioProfile",
// and "rk.SimpleAudioEngine". Their generated parts come from the tables audioengine.bind and
// rooksound.bind; what the generated form cannot say is written by hand here.
#pragma once

struct lua_State;

namespace RookSound {
class SimpleAudioEngine;
}

// Generated: the classes of the module tables.
int registerAudioEngineScriptClasses(lua_State* L);
int registerSimpleAudioScriptClasses(lua_State* L);

// The entries the script runtime runs at start-up: the generated classes and the hand-written
// rows (the profile's "new" and fields, the finish callback). Each returns 1.
int registerAudioEngineScriptModule(lua_State* L);
int registerSimpleAudioScriptModule(lua_State* L);

// Deletes a profile made by a script's "new" when the script drops it.
int lua_rook_audioengine_AudioProfile_collect(lua_State* L);
// Whether a simple audio engine held by a script is still the live one.
bool luaSimpleAudioEngineIsAlive(RookSound::SimpleAudioEngine* engine);

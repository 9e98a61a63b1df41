// The builder-file script module: the generated classes "rk.RKBAnimationManager" and
// "rk.RKBReader" (table builder.bind), the hand-written "load" of the reader and
// "setCallFuncForLuaCallbackNamed" of the manager, and the class "rk.RKBProxy".
#pragma once

struct lua_State;

namespace rook {
class Ref;
template <class T>
class Vector;
} // namespace rook

namespace rookbuilder {
class RKBSequence;
}

// Run once per script state, after the core modules: when the global table exists, the
// generated classes, then the hand-written functions. Returns 1.
int lua_register_rookbuilder_module(lua_State* L);
// Generated: "rk.RKBAnimationManager", then "rk.RKBReader". Returns 1.
int lua_register_rookbuilder_classes(lua_State* L);
// The proxy class, then the two hand-written methods set into their class tables. Returns 0.
int lua_register_rookbuilder_manual(lua_State* L);
// "rk.RKBProxy" (base "rk.Layer") with its five functions. Returns 1.
int lua_register_rkbproxy(lua_State* L);

// The builder sequences among the objects (of the "setSequences" row).
rook::Vector<rookbuilder::RKBSequence*> luaconv_builder_sequences(const rook::Vector<rook::Ref*>& objects);

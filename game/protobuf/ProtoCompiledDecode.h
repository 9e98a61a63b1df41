// Decoding protobuf messages by script functions that the trace compiler follows, made per
// message type; see ProtoCompiledDecode.cpp.
#pragma once

#include <cstddef>

struct lua_State;

namespace pb {

// Where the trace compiler runs, replaces the functions "decode" and "register" of the module
// table at `module` by script functions: decode tries the decoder made for the type and hands
// every message it does not take to the decoder in C, and all of them while the compiler is
// switched off (jit.off()); register forgets the decoders made so far. `describe` (at its stack
// index) is the module's C function that describes a message type to the script side;
// `decodeLimit` is the module's limit on the values one decode makes, which the decoders read
// in place (they give up on a message that would make more). Does nothing where the compiler
// does not run.
void installCompiledDecode(lua_State* L, int module, int describe, const double* decodeLimit);

// Where the trace compiler runs, runs the maker `source` (a script chunk) with the module's
// function `replaced` (in C), `describe`, the state's record of whether the compiler runs
// (LuaCompilerSwitch.h) and `extra` (a light userdata; nil when null). The maker returns the
// replacement and a function that forgets what it
// made for the registered types: the replacement takes the module's `replaced`, and "register"
// is wrapped to call the forgetting function after each registration. Leaves the module as it
// was where the compiler does not run or the maker fails.
void installScriptFunctions(lua_State* L, int module, int describe, const char* source, size_t size,
                            const char* chunkName, const char* replaced, const void* extra = nullptr);

} // namespace pb

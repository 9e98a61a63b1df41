// Decoding protobuf messages by script functions that the trace compiler follows, made per
// message type; see ProtoCompiledDecode.cpp.
#pragma once

struct lua_State;

namespace pb {

// Where the trace compiler runs, replaces the functions "decode" and "register" of the module
// table at `module` by script functions: decode tries the decoder made for the type and hands
// every message it does not take to the decoder in C, and all of them while the compiler is
// switched off (jit.off()); register forgets the decoders made so far. `describe` (at its stack
// index) is the module's C function that describes a message type to the script side. Does
// nothing where the compiler does not run.
void installCompiledDecode(lua_State* L, int module, int describe);

} // namespace pb

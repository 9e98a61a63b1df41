// Encoding protobuf messages by script functions that the trace compiler follows, made per
// message type; see ProtoCompiledEncode.cpp.
#pragma once

struct lua_State;

namespace pb {

// Where the trace compiler runs, replaces the functions "encode" and "register" of the module
// table at `module` by script functions: encode tries the encoder made for the type and hands
// every table it does not take to the encoder in C, and all of them while the compiler is
// switched off (jit.off()); register forgets the encoders made so far. `describe` (at its stack
// index) is the module's C function that describes a message type to the script side. Does
// nothing where the compiler does not run.
void installCompiledEncode(lua_State* L, int module, int describe);

} // namespace pb

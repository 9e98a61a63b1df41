// Whether the trace compiler runs in a script state, for the code that scripts run faster only
// while it does (direct calls of binding rows, protobuf decoders made per message type).
#pragma once

struct lua_State;

// Pushes the state's record of it: a table whose field "on" is true while the compiler runs,
// false from a jit.off() without arguments until the next jit.on() without arguments (the calls
// of one function alone switch no more than that function). The record is made once per state,
// wrapping jit.on and jit.off then. Answers false, with nothing pushed, where the state has no
// trace compiler or it is off when the record is first asked for.
bool luaPushCompilerSwitch(lua_State* L);

// Switches the trace compiler off for the rest of the state's life, as on devices that allow no
// code made at run time (iOS): every script runs in the interpreter, jit.status() answers false
// and jit.on() without arguments raises, as where the library is built without the compiler. For
// a state just opened, before anything asks whether the compiler runs.
void luaSwitchCompilerOffForGood(lua_State* L);

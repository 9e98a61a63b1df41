// The core module "rk": the script types of the engine's own classes.
#pragma once

struct lua_State;

// Registers the module table "rk" and its classes (types, bases, rows) and enters them in
// the name maps. Returns 1.
int lua_rook_openCoreModule(lua_State* L);
// The hand-written rows of the core classes (variadic action constructors). Returns 1.
int lua_rook_openCoreManual(lua_State* L);

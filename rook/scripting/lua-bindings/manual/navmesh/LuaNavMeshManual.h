// The navigation script module: the generated classes (table navmesh.bind) and the rows written
// by hand for them: the agent's "move" with a script function called back while it walks, and
// the scene's rows of its navigation mesh and debug camera.
#pragma once

struct lua_State;

// Generated: the three classes, in their registration order.
int lua_rook_navmesh_register_classes(lua_State* L);

// The hand-written rows, set into the class tables after the generated ones. 0 for a null
// state, else 1.
int extend_navmesh_classes(lua_State* L);

// Run once at start-up, after the core module: when the global table exists, the generated
// classes, then the hand-written rows. Returns 1.
int register_navmesh_module(lua_State* L);

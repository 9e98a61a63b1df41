// The 2D physics module of "rk": its generated classes (tables physics*.bind) and the rows
// written by hand for them: point lists in and out, the world's queries with a script function
// called for each hit, the contact listener's script handlers, the world's debug-draw constants
// and the global "PHYSICS_INFINITY"; and the scene's rows of the physics worlds.
#pragma once

struct lua_State;

// Generated: the classes of the module, in their registration order.
int register_all_rook_physics(lua_State* L);

// The hand-written rows, set into the class tables after the generated ones, and
// "PHYSICS_INFINITY" into the table on top of the stack (the global table). Returns 1.
int register_all_rook_physics_manual(lua_State* L);

// Run once at start-up, after the core module: when the global table exists, the generated
// classes, then the hand-written rows. Returns 1.
int registerPhysicsScriptModule(lua_State* L);

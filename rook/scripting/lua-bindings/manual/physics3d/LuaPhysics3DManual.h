// The 3D physics script module: the generated classes (table physics3d.bind) and the functions
// written by hand for them: creating bodies, components and physics 3D sprites from tables,
// ray casts returning a table, collision callbacks calling a script function, meshes, height
// fields, convex hulls and compounds from arrays; and the scene's 3D physics rows.
#pragma once

struct lua_State;

// Generated: the twelve classes, in their registration order.
int lua_rook_physics3d_register_classes(lua_State* L);

// The hand-written functions, set into the class tables after the generated rows (replacing
// rows of the same names). 0 for a null state, else 1.
int extend_physics3d_classes(lua_State* L);

// Run once at start-up, after the core and 3D modules: when the global table exists, the
// generated classes, then the hand-written functions. Returns 1.
int register_physics3d_manual_bindings(lua_State* L);

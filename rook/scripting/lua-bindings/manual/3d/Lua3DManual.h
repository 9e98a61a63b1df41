// The 3D script module: its generated classes (table 3d.bind) and the rows written by hand for
// them (none yet).
#pragma once

struct lua_State;

// Generated: the 3D classes, in their registration order.
int lua_rook_3d_register_classes(lua_State* L);

// Run once at start-up, after the core module: when the global table exists, the generated
// classes. Returns 1.
int lua_rook_3d_register_module(lua_State* L);

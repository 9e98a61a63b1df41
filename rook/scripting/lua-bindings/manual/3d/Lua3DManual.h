// The 3D module of "rk": its generated classes (table 3d.bind) and the rows written by hand for
// them: 3D sprites' blend function as two numbers, their bounding box as a script value that
// lives with the sprite, and their asynchronous creation with a script callback; terrain made
// from a description table and its height queries; the triangles of a model; the bounding
// volumes (axis-aligned and oriented boxes, rays) with their fields.
#pragma once

struct lua_State;

// Generated: the 3D classes in their registration order. Returns 1.
int lua_rook_3d_register_classes(lua_State* L);

// The rows and fields of "rk.AABB", "rk.OBB" and "rk.Ray". Returns 0.
int lua_rook_3d_register_volume_classes(lua_State* L);

// Run once at start-up, after the core module: when the global table exists, the generated
// classes, then the hand-written rows (replacing generated rows of the same names). Returns 1.
int lua_rook_3d_register_module(lua_State* L);

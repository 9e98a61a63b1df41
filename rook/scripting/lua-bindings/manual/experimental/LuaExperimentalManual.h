// The experimental module "rkexp" of the fast tile map: its generated classes (table
// experimental.bind) and the row written by hand for its layer.
#pragma once

struct lua_State;

// Generated: declares (or reuses) the table "rkexp" and registers rkexp.TMXTiledMap and
// rkexp.TMXLayer. Returns 1.
int lua_rook_experimental_register_module(lua_State* L);

// Adds getTileGIDAt to rkexp.TMXLayer when that class is registered; nothing otherwise (and
// nothing without a state). Leaves the stack as it was. Returns 0.
int lua_rook_experimental_register_manual(lua_State* L);

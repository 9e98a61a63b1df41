// The script module "sp": the skeleton renderer and animation nodes (generated from
// tables/spine.bind) and the rows of sp.SkeletonAnimation written by hand: create from a data
// file and an atlas file, script handlers of the animation state's reports, setBlendFunc with
// two numbers, addAnimation and setAnimation.
#pragma once

struct lua_State;

// Generated: declares (or reuses) "sp" and registers its classes. Returns 1.
int lua_rook_spine_register_module(lua_State* L);
// Adds the hand-written rows when sp.SkeletonAnimation is registered, then maps
// LuaSkeletonAnimation to it. Returns 0.
int lua_rook_spine_register_manual(lua_State* L);
// Both, when the global table exists. Returns 1.
int lua_rook_openSkeletonModule(lua_State* L);

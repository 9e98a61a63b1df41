// Openers of the game's own script modules (run by lua_rook_openGameModules, or stored in the
// preload table for require).
#pragma once

struct lua_State;

// The static class rk.Crypto. Returns 0.
int lua_rook_openCrypto(lua_State* L);
// The module "ex_helper" (also a global): wall-clock seconds and milliseconds. Returns 1.
int lua_rook_openHelper(lua_State* L);
// The module "snapshot" (also a global) with getInfo; raises unless run on the main thread.
// Returns 1 (the module table).
int lua_rook_openSnapshot(lua_State* L);
// The global class "TopLevelLayer". Returns 0.
int lua_rook_openTopLevelLayer(lua_State* L);

extern "C" {
// require "pack": adds string.pack and string.unpack. Returns 0.
int luaopen_pack(lua_State* L);
// require "unqlite": the key/value store module. Returns 1.
int luaopen_unqlite(lua_State* L);
// require "lsqlite3": SQLite databases. Returns 1.
int luaopen_lsqlite3(lua_State* L);
}

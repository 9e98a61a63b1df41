// Script chunks from zip archives: every entry of an archive compiled into the preload table
// of the script state under its module name, so that a later require runs it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct lua_State;

// The module name of an archive entry: its path with a final ".lua" or ".luac" removed and
// every slash and backslash replaced by a point ("app/views/Title.luac" gives
// "app.views.Title"). False for a name that is empty, absolute ("/x", "\x", "C:x") or has a
// ".." part: such entries are not loaded.
bool luaZipChunkModuleName(const std::string& entry, std::string* module);

// Compiles a chunk onto L's stack (the function, or an error message); the loader's status.
using LuaZipChunkLoader = std::function<int(lua_State* L, const char* chunk, int size, const char* name)>;

// Opens the zip archive in `archive` and stores each entry's compiled chunk in
// package.preload. Entries that are empty or unreadable, whose name is refused, or that do
// not compile are skipped (nothing stays on the stack). The entries together may not inflate
// beyond ZipUtils::getMaxInflatedSize(): the walk stops there. False when the bytes are no
// readable archive; true otherwise, whatever became of the entries.
bool luaLoadZipChunks(lua_State* L, const void* archive, size_t size, const LuaZipChunkLoader& load);

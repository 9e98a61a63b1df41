// "unqlite": the key/value store for scripts (require "unqlite"). Handles are light user data;
// results are the store's status codes (0 for success).
//
//   status[, handle] = unqlite.open(path, mode)    status = unqlite.close(handle)
//   status = unqlite.store(handle, key, value)     status[, value] = unqlite.fetch(handle, key)
//   status = unqlite.delete(handle, key)           begin / commit / rollback (handle)
//
// Keys and values are whole byte strings, zero bytes included.
#include <string>

#include "rook/scripting/lua-bindings/manual/game/KeyValueStore.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using rook::KeyValueStore;

namespace {

// The open store in argument 1, or null (then the call reports kCorrupt, as the store does
// for a handle it does not know).
KeyValueStore* unqliteStore(lua_State* L) { return KeyValueStore::fromHandle(lua_touserdata(L, 1)); }

std::string unqliteBytes(lua_State* L, int index)
{
    size_t size = 0;
    const char* bytes = luaL_checklstring(L, index, &size);
    return std::string(bytes, size);
}

int unqlitePushStatus(lua_State* L, int status)
{
    lua_pushinteger(L, status);
    return 1;
}

int unqliteOpen(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const auto mode = static_cast<unsigned int>(luaL_checkinteger(L, 2));
    KeyValueStore* store = nullptr;
    const int status = KeyValueStore::open(path, mode, &store);
    lua_pushinteger(L, status);
    if (status != KeyValueStore::kOk)
        return 1;
    lua_pushlightuserdata(L, store);
    return 2;
}

int unqliteClose(lua_State* L)
{
    KeyValueStore* store = unqliteStore(L);
    return unqlitePushStatus(L, store ? store->close() : KeyValueStore::kCorrupt);
}

int unqliteStoreValue(lua_State* L)
{
    KeyValueStore* store = unqliteStore(L);
    const std::string key = unqliteBytes(L, 2);
    const std::string value = unqliteBytes(L, 3);
    return unqlitePushStatus(L, store ? store->store(key, value) : KeyValueStore::kCorrupt);
}

int unqliteFetch(lua_State* L)
{
    KeyValueStore* store = unqliteStore(L);
    const std::string key = unqliteBytes(L, 2);
    std::string value;
    const int status = store ? store->fetch(key, &value) : KeyValueStore::kCorrupt;
    lua_pushinteger(L, status);
    if (status != KeyValueStore::kOk)
        return 1;
    lua_pushlstring(L, value.data(), value.size());
    return 2;
}

int unqliteDelete(lua_State* L)
{
    KeyValueStore* store = unqliteStore(L);
    const std::string key = unqliteBytes(L, 2);
    return unqlitePushStatus(L, store ? store->remove(key) : KeyValueStore::kCorrupt);
}

int unqliteTransaction(lua_State* L, int (KeyValueStore::*operation)())
{
    KeyValueStore* store = unqliteStore(L);
    return unqlitePushStatus(L, store ? (store->*operation)() : KeyValueStore::kCorrupt);
}

int unqliteBegin(lua_State* L) { return unqliteTransaction(L, &KeyValueStore::begin); }
int unqliteRollback(lua_State* L) { return unqliteTransaction(L, &KeyValueStore::rollback); }
int unqliteCommit(lua_State* L) { return unqliteTransaction(L, &KeyValueStore::commit); }

} // namespace

extern "C" int luaopen_unqlite(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"open", unqliteOpen},
        {"close", unqliteClose},
        {"store", unqliteStoreValue},
        {"fetch", unqliteFetch},
        {"delete", unqliteDelete},
        {"begin", unqliteBegin},
        {"rollback", unqliteRollback},
        {"commit", unqliteCommit},
        {nullptr, nullptr},
    };
    luaL_register(L, "unqlite", functions);
    return 1;
}

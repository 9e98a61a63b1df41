// "snapshot": snapshot.getInfo() walks every table, function, user datum and thread reachable
// from the registry and returns, keyed by each object's address (a light user datum), a text:
// what the object is ("table", "userdata", a script function's "source:line", "cfunction",
// a thread's call levels), then one line per reference to it, "<parent address> : <key>".
// Native functions without upvalues are left out. Comparing two snapshots shows what
// survived and who holds it.
//
// The bookkeeping lives in a private script state made for each call. Deep structures are
// walked from a queue of deferred values once the recursion is deep, so any depth fits in
// the script stack.
#include <cstdio>
#include <cstring>
#include <string>

#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

// Fixed stack positions of the bookkeeping tables in the dump state.
enum {
    kSnapshotTables = 1,
    kSnapshotFunctions = 2,
    kSnapshotSources = 3,
    kSnapshotThreads = 4,
    kSnapshotUserdata = 5,
    kSnapshotMarks = 6,
};

// Beyond this recursion depth, values wait in the queue.
constexpr int kSnapshotMaxDepth = 100;

struct SnapshotWalk {
    lua_State* L;        // the walked state; the value being marked is on top of its stack
    lua_State* dL;       // bookkeeping
    int queue = 0;       // stack index (in L) of the deferred values: value, parent, description
    int queued = 0;
    int depth = 0;
};

void snapshotMark(SnapshotWalk& w, const void* parent, const char* description);

void snapshotSetP(lua_State* L, int table, const void* key)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_insert(L, -2);
    lua_rawset(L, table);
}

void snapshotGetP(lua_State* L, int table, const void* key)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, table);
}

// Records parent -> description for the value on top of L. The object's address when it is
// seen for the first time (it stays on L's stack to be walked); null otherwise (popped).
const void* snapshotRecord(SnapshotWalk& w, int kind, const void* parent, const char* description)
{
    lua_State* dL = w.dL;
    const void* p = lua_topointer(w.L, -1);
    snapshotGetP(dL, kSnapshotMarks, p);
    const bool marked = !lua_isnil(dL, -1);
    lua_pop(dL, 1);
    if (marked) {
        snapshotGetP(dL, kind, p);
        if (!lua_isnil(dL, -1)) {
            lua_pushstring(dL, description);
            snapshotSetP(dL, lua_gettop(dL) - 1, parent);
        }
        lua_pop(dL, 1);
        lua_pop(w.L, 1);
        return nullptr;
    }
    lua_pushboolean(dL, 1);
    snapshotSetP(dL, kSnapshotMarks, p);
    lua_newtable(dL);
    lua_pushstring(dL, description);
    snapshotSetP(dL, lua_gettop(dL) - 1, parent);
    snapshotSetP(dL, kind, p);
    return p;
}

// The description of the key at `index` (in buffer when it is made).
const char* snapshotKeyText(lua_State* L, int index, char* buffer, size_t size)
{
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
        return lua_tostring(L, index);
    case LUA_TNUMBER:
        std::snprintf(buffer, size, "[%lg]", static_cast<double>(lua_tonumber(L, index)));
        return buffer;
    case LUA_TBOOLEAN:
        std::snprintf(buffer, size, "[%s]", lua_toboolean(L, index) ? "true" : "false");
        return buffer;
    default:
        std::snprintf(buffer, size, "[%s:%p]", luaL_typename(L, index), lua_topointer(L, index));
        return buffer;
    }
}

void snapshotTable(SnapshotWalk& w, const void* parent, const char* description)
{
    lua_State* L = w.L;
    const void* t = snapshotRecord(w, kSnapshotTables, parent, description);
    if (!t)
        return;
    bool weakKeys = false;
    bool weakValues = false;
    if (lua_getmetatable(L, -1)) {
        lua_pushliteral(L, "__mode");
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TSTRING) {
            const char* mode = lua_tostring(L, -1);
            weakKeys = std::strchr(mode, 'k') != nullptr;
            weakValues = std::strchr(mode, 'v') != nullptr;
        }
        lua_pop(L, 1);
        snapshotMark(w, t, "[metatable]");
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (weakValues) {
            lua_pop(L, 1);
        } else {
            char buffer[128];
            // Copied: marking may move the stack, and the key text must outlive the value.
            const std::string key = snapshotKeyText(L, -2, buffer, sizeof(buffer));
            snapshotMark(w, t, key.c_str());
        }
        if (!weakKeys) {
            lua_pushvalue(L, -1);
            snapshotMark(w, t, "[key]");
        }
    }
    lua_pop(L, 1);
}

void snapshotUserdata(SnapshotWalk& w, const void* parent, const char* description)
{
    lua_State* L = w.L;
    const void* u = snapshotRecord(w, kSnapshotUserdata, parent, description);
    if (!u)
        return;
    if (lua_getmetatable(L, -1))
        snapshotMark(w, u, "[metatable]");
    lua_getfenv(L, -1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    snapshotMark(w, u, "[uservalue]");
    lua_pop(L, 1);
}

void snapshotFunction(SnapshotWalk& w, const void* parent, const char* description)
{
    lua_State* L = w.L;
    lua_State* dL = w.dL;
    const void* f = snapshotRecord(w, kSnapshotFunctions, parent, description);
    if (!f)
        return;
    lua_getfenv(L, -1);
    if (lua_istable(L, -1))
        snapshotMark(w, f, "[environment]");
    else
        lua_pop(L, 1);
    int upvalue = 1;
    for (;; ++upvalue) {
        const char* name = lua_getupvalue(L, -1, upvalue);
        if (!name)
            break;
        snapshotMark(w, f, *name ? name : "[upvalue]");
    }
    if (lua_iscfunction(L, -1)) {
        if (upvalue == 1) {
            lua_pushnil(dL);
            snapshotSetP(dL, kSnapshotFunctions, f);
        }
        lua_pop(L, 1);
        return;
    }
    lua_Debug ar;
    lua_getinfo(L, ">S", &ar); // pops the function
    char source[LUA_IDSIZE + 32];
    std::snprintf(source, sizeof(source), "%s:%d", ar.short_src, ar.linedefined);
    lua_pushstring(dL, source);
    snapshotSetP(dL, kSnapshotSources, f);
}

void snapshotThread(SnapshotWalk& w, const void* parent, const char* description)
{
    lua_State* L = w.L;
    const void* p = snapshotRecord(w, kSnapshotThreads, parent, description);
    if (!p)
        return;
    lua_State* thread = lua_tothread(L, -1);
    int level = 0;
    char text[LUA_IDSIZE + 64];
    if (thread == L) {
        level = 1; // skip getInfo itself
    } else if (lua_checkstack(thread, 1)) {
        const int top = lua_gettop(thread);
        for (int i = 1; i <= top; ++i) {
            std::snprintf(text, sizeof(text), "[%d]", i);
            lua_pushvalue(thread, i);
            lua_xmove(thread, L, 1);
            snapshotMark(w, p, text);
        }
    }
    std::string calls;
    lua_Debug ar;
    for (; lua_getstack(thread, level, &ar); ++level) {
        lua_getinfo(thread, "Sl", &ar);
        calls += ar.short_src;
        if (ar.currentline >= 0) {
            std::snprintf(text, sizeof(text), ":%d ", ar.currentline);
            calls += text;
        }
        for (int j = 1; lua_checkstack(thread, 1); ++j) {
            const char* name = lua_getlocal(thread, &ar, j);
            if (!name)
                break;
            std::snprintf(text, sizeof(text), "%s : %s:%d", name, ar.short_src, ar.currentline);
            if (thread != L)
                lua_xmove(thread, L, 1);
            snapshotMark(w, p, text);
        }
    }
    lua_pushlstring(w.dL, calls.data(), calls.size());
    snapshotSetP(w.dL, kSnapshotSources, p);
    lua_pop(L, 1);
}

// Marks the value on top of L (popping it) under parent and description.
void snapshotMark(SnapshotWalk& w, const void* parent, const char* description)
{
    lua_State* L = w.L;
    const int type = lua_type(L, -1);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA && type != LUA_TFUNCTION && type != LUA_TTHREAD) {
        lua_pop(L, 1);
        return;
    }
    if (w.depth >= kSnapshotMaxDepth || !lua_checkstack(L, 20) || !lua_checkstack(w.dL, 20)) {
        // Deferred: value, parent, description join the queue.
        lua_rawseti(L, w.queue, ++w.queued);
        lua_pushlightuserdata(L, const_cast<void*>(parent));
        lua_rawseti(L, w.queue, ++w.queued);
        lua_pushstring(L, description);
        lua_rawseti(L, w.queue, ++w.queued);
        return;
    }
    ++w.depth;
    switch (type) {
    case LUA_TTABLE:
        snapshotTable(w, parent, description);
        break;
    case LUA_TUSERDATA:
        snapshotUserdata(w, parent, description);
        break;
    case LUA_TFUNCTION:
        snapshotFunction(w, parent, description);
        break;
    default:
        snapshotThread(w, parent, description);
        break;
    }
    --w.depth;
}

// Walks the queued values, last in first out, until none is left.
void snapshotDrain(SnapshotWalk& w)
{
    lua_State* L = w.L;
    while (w.queued > 0) {
        lua_rawgeti(L, w.queue, w.queued - 2); // value
        lua_rawgeti(L, w.queue, w.queued - 1); // parent
        lua_rawgeti(L, w.queue, w.queued);     // description
        const std::string description = lua_tostring(L, -1);
        const void* parent = lua_touserdata(L, -2);
        lua_pop(L, 2);
        for (int i = 0; i < 3; ++i) {
            lua_pushnil(L);
            lua_rawseti(L, w.queue, w.queued--);
        }
        snapshotMark(w, parent, description.c_str());
    }
}

size_t snapshotCount(lua_State* dL, int table)
{
    size_t count = 0;
    lua_pushnil(dL);
    while (lua_next(dL, table) != 0) {
        ++count;
        lua_pop(dL, 1);
    }
    return count;
}

// Adds the texts of the objects in the bookkeeping table `kind` to the result on top of L.
void snapshotReport(lua_State* L, lua_State* dL, int kind, const char* kindText)
{
    const int result = lua_gettop(L);
    lua_pushnil(dL);
    while (lua_next(dL, kind) != 0) { // address parents
        const void* object = lua_touserdata(dL, -2);
        std::string text;
        if (kindText) {
            text = kindText;
        } else {
            snapshotGetP(dL, kSnapshotSources, object);
            text = lua_isstring(dL, -1) ? lua_tostring(dL, -1) : (kind == kSnapshotFunctions ? "cfunction" : "");
            lua_pop(dL, 1);
        }
        text += '\n';
        lua_pushnil(dL);
        while (lua_next(dL, -2) != 0) { // address parents parent description
            char line[64];
            std::snprintf(line, sizeof(line), "%p : ", lua_touserdata(dL, -2));
            text += line;
            text += lua_tostring(dL, -1);
            text += '\n';
            lua_pop(dL, 1);
        }
        lua_pop(dL, 1);
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_pushlstring(L, text.data(), text.size());
        lua_rawset(L, result);
    }
}

int snapshotGetInfo(lua_State* L)
{
    lua_settop(L, 0);
    lua_State* dL = luaL_newstate();
    if (!dL)
        return luaL_error(L, "not enough memory for the snapshot");
    for (int i = 0; i < kSnapshotMarks; ++i)
        lua_newtable(dL);

    SnapshotWalk w{L, dL};
    lua_newtable(L);
    w.queue = lua_gettop(L);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    snapshotMark(w, nullptr, "[registry]");
    snapshotDrain(w);
    lua_settop(L, 0);

    const size_t count = snapshotCount(dL, kSnapshotTables) + snapshotCount(dL, kSnapshotFunctions)
        + snapshotCount(dL, kSnapshotUserdata) + snapshotCount(dL, kSnapshotThreads);
    lua_createtable(L, 0, static_cast<int>(count < 0x7FFFFFF ? count : 0x7FFFFFF));
    snapshotReport(L, dL, kSnapshotTables, "table");
    snapshotReport(L, dL, kSnapshotUserdata, "userdata");
    snapshotReport(L, dL, kSnapshotFunctions, nullptr);
    snapshotReport(L, dL, kSnapshotThreads, nullptr);
    lua_close(dL);
    return 1;
}

} // namespace

int lua_rook_openSnapshot(lua_State* L)
{
    if (lua_pushthread(L) == 0)
        return luaL_error(L, "Must require in main thread");
    lua_setfield(L, LUA_REGISTRYINDEX, "mainthread");
    static const luaL_Reg functions[] = {{"getInfo", snapshotGetInfo}, {nullptr, nullptr}};
    luaL_register(L, "snapshot", functions);
    return 1;
}

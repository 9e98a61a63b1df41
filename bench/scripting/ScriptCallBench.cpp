// Cost of one call of a bound method from scripts: Node:setPosition(x, y) through the
// generated binding, the same call through a hand-written Lua C API function, and through
// LuaJIT's FFI. 10 million calls of each, in rounds that alternate between the cases so that
// a busy machine slows them alike; prints nanoseconds per call for each (best and median round).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

extern "C" void rook_bench_set_position(void* node, float x, float y)
{
    static_cast<rook::Node*>(node)->setPosition(x, y);
}

namespace {

// The same operation written directly against the Lua C API: no argument checks.
int benchRawSetPosition(lua_State* L)
{
    auto* node = static_cast<rook::Node*>(*static_cast<void**>(lua_touserdata(L, 1)));
    node->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    lua_settop(L, 1);
    return 1;
}

double benchRun(rook::LuaEngine* engine, const char* code, int calls)
{
    lua_State* L = engine->getLuaStack()->getLuaState();
    if (luaL_loadstring(L, code) != 0) {
        std::printf("bench: %s\n", lua_tostring(L, -1));
        return 0;
    }
    lua_pushinteger(L, calls);
    const auto start = std::chrono::steady_clock::now();
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::printf("bench: %s\n", lua_tostring(L, -1));
        lua_settop(L, 0);
        return 0;
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

} // namespace

int main()
{
    auto* engine = rook::LuaEngine::getInstance();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    lua_pushcfunction(L, benchRawSetPosition);
    lua_setglobal(L, "rawSetPosition");
    // The raw function also as a row of the class table, so both method forms look it up alike.
    luaL_getmetatable(L, "rk.Node");
    lua_pushstring(L, "rawSetPosition");
    lua_pushcfunction(L, benchRawSetPosition);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    auto* node = rook::Node::create();
    node->retain();
    engine->getLuaStack()->pushObject(node, "rk.Node");
    lua_setglobal(L, "node");
    lua_pushlightuserdata(L, node);
    lua_setglobal(L, "node_address");

    const int rounds = 5;
    const int callsPerRound = 2000000;
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"bound method   node:setPosition(x, y)",
         "local n = ... for i = 1, n do node:setPosition(i, 2) end"},
        {"raw C API row  node:rawSetPosition(x, y)",
         "local n = ... for i = 1, n do node:rawSetPosition(i, 2) end"},
        {"bound, local   f(node, x, y)",
         "local n = ... local f, o = node.setPosition, node for i = 1, n do f(o, i, 2) end"},
        {"raw C API, local f(node, x, y)",
         "local n = ... local f, o = rawSetPosition, node for i = 1, n do f(o, i, 2) end"},
        {"LuaJIT FFI     C.set(node, x, y)",
         "local n = ... local ffi = require('ffi') "
         "ffi.cdef('void rook_bench_set_position(void* node, float x, float y);') "
         "local set, p = ffi.C.rook_bench_set_position, ffi.cast('void*', node_address) "
         "for i = 1, n do set(p, i, 2) end"},
    };
    const int caseCount = static_cast<int>(sizeof(cases) / sizeof(cases[0]));
    std::vector<std::vector<double>> times(caseCount);
    for (const auto& c : cases)
        benchRun(engine, c.code, callsPerRound / 10); // warm-up
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < caseCount; ++i)
            times[i].push_back(benchRun(engine, cases[i].code, callsPerRound));
    double best[8] = {};
    for (int i = 0; i < caseCount; ++i) {
        std::sort(times[i].begin(), times[i].end());
        best[i] = times[i].front();
        std::printf("%-45s %8.2f ns per call (median round %.2f)\n", cases[i].name, best[i], times[i][rounds / 2]);
    }
    std::printf("bound / raw (method form): %.2f   bound / raw (local function): %.2f\n", best[0] / best[1],
                best[2] / best[3]);
    std::printf("last position x = %.0f\n", node->getPosition().x);
    node->release();
    rook::ScriptEngineManager::destroyInstance();
    return 0;
}

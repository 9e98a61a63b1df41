// Scripts driving navigation through the bindings, over a level that the test builds with
// Recast into the bundle; the agent parameter table's defaults; the script functions of moves
// kept in the handler registry.
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/scripting/lua-bindings/manual/navmesh/LuaNavMeshConversions.h"
#include "tests/navmesh/NavMeshFiles.h"

using rooktest::ScriptFixture;

// The level files are written before the script starts, since it runs against the bundle as it
// stands then. The "c" line in the gset text is an off-mesh connection in the form Recast's demo
// reads, from (2, 0, 2) to (2, 0, 8).
TEST_F(ScriptFixture, NavMeshAgentsWalkAndCallBack)
{
    bundle.write("src/nav/level.bin", rooktest::buildNavMeshFile());
    bundle.write("src/nav/level.gset", "c 2 0 2  2 0 8 0.6 1 0 1\n");
    EXPECT_SCRIPT_OK(runScript("navmesh/walk.lua"));
}

TEST_F(ScriptFixture, NavMeshAgentsRefuseSizesTheCrowdCannotTakeAndBoundTheRest)
{
    bundle.write("src/nav/level.bin", rooktest::buildNavMeshFile());
    bundle.write("src/nav/level.gset", "c 2 0 2  2 0 8 0.6 1 0 1\n");
    EXPECT_SCRIPT_OK(runScript("navmesh/agents_at_the_edges.lua"));
}

TEST_F(ScriptFixture, NavMeshAgentParameterTable)
{
    // Expected values for one table. Height and queryFilterType have no column because every case
    // ends with their defaults, 2.0 and 0.
    struct Case {
        const char* table;
        float radius;
        float collisionQueryRange;
        float pathOptimizationRange;
        int updateFlags;
    };
    // Ranges left out follow the radius, 12 times for collision queries and 30 times for path
    // optimization: 0.6 gives 7.2 and 18, and '2' gives 24 and 60. A range that is given stands,
    // without affecting the other. Numeric strings count as numbers, while 'tall' leaves the
    // default height. For the flags, 257.9 becomes 257, whose low byte is 1; 1e300 is clamped to
    // the largest int, whose low byte is 255; NaN gives 0.
    const Case cases[] = {
        {"{}", 0.6f, 7.2f, 18.0f, 27},
        {"{radius = 1}", 1, 12, 30, 27},
        {"{radius = 1, collisionQueryRange = 5}", 1, 5, 30, 27},
        {"{radius = '2', height = 'tall', updateFlags = 1}", 2, 24, 60, 1},
        // Flags are integers as every integer argument: truncated, clamped, then the low byte.
        {"{updateFlags = 257.9}", 0.6f, 7.2f, 18.0f, 1},
        {"{updateFlags = -1}", 0.6f, 7.2f, 18.0f, 255},
        {"{updateFlags = 1e300}", 0.6f, 7.2f, 18.0f, 255},
        {"{updateFlags = 0/0}", 0.6f, 7.2f, 18.0f, 0},
    };
    lua_State* state = L();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(luaL_dostring(state, (std::string("return ") + c.table).c_str()), 0);
        // A fresh struct for each case, so that no value of the previous table can pass for a
        // default.
        rook::NavMeshAgentParam p;
        ASSERT_TRUE(luaconv_read_navmesh_agent_param(state, -1, &p));
        lua_pop(state, 1);
        EXPECT_FLOAT_EQ(p.radius, c.radius);
        EXPECT_FLOAT_EQ(p.collisionQueryRange, c.collisionQueryRange);
        EXPECT_FLOAT_EQ(p.pathOptimizationRange, c.pathOptimizationRange);
        EXPECT_EQ(p.updateFlags, c.updateFlags);
        EXPECT_FLOAT_EQ(p.height, 2.0f);
        EXPECT_EQ(p.queryFilterType, 0);
    }
    // A value that is not a table is refused and the struct stays as it was; 9 differs from the
    // default radius, so a reset would show.
    lua_pushnumber(state, 5);
    rook::NavMeshAgentParam untouched;
    untouched.radius = 9;
    EXPECT_FALSE(luaconv_read_navmesh_agent_param(state, -1, &untouched));
    EXPECT_FLOAT_EQ(untouched.radius, 9);
    lua_pop(state, 1);
}

TEST_F(ScriptFixture, NavMeshMoveFunctionsAreKeptAsCustomHandlers)
{
    using Kind = rook::ScriptHandlerMgr::HandlerType;
    rook::NavMeshAgent* agent = rook::NavMeshAgent::create(rook::NavMeshAgentParam());
    // This reference keeps the agent alive through the test, whatever happens to the pool's own.
    agent->retain();
    luaconv_push_object(L(), "rk.NavMeshAgent", agent);
    lua_setglobal(L(), "agent");
    EXPECT_SCRIPT_OK(runString("agent:move({x = 1, y = 0, z = 2})"));
    auto* registry = rook::ScriptHandlerMgr::getInstance();
    EXPECT_EQ(registry->getScriptHandler(agent, static_cast<Kind>(10000)), 0) << "no function, no handler";
    // Each move with a function takes the next custom kind, so the second does not replace the
    // first, although the destination is that of the latest move.
    EXPECT_SCRIPT_OK(runString("agent:move({x = 1, y = 0, z = 2}, function() end)\n"
                               "agent:move({x = 3, y = 0, z = 2}, function() end)"));
    EXPECT_NE(registry->getScriptHandler(agent, static_cast<Kind>(10000)), 0);
    EXPECT_NE(registry->getScriptHandler(agent, static_cast<Kind>(10001)), 0);
    EXPECT_EQ(agent->getDestination(), rook::Vec3(3, 0, 2));
    // The global goes first, so that no script name is left for the agent once the release and the
    // pool have dropped its references.
    lua_pushnil(L());
    lua_setglobal(L(), "agent");
    agent->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

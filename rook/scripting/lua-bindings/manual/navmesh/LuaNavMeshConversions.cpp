#include "rook/scripting/lua-bindings/manual/navmesh/LuaNavMeshConversions.h"

#include <cfloat>
#include <cstdio>

#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lua.h"
}

namespace {

// The number under key of the table at lo, or fallback when absent or not a number; a number
// that is not from 0 to the largest float (the crowd's sizes, speeds and weights) raises the
// checked conversion's error.
double numberOr(lua_State* L, int lo, const char* key, double fallback)
{
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    double value = fallback;
    if (luaconv_read_number(L, -1, &value)) {
        char what[64];
        std::snprintf(what, sizeof what, "the agent's %s", key);
        luaconv_check_number(L, value, what, 0, FLT_MAX);
    }
    lua_pop(L, 1);
    return value;
}

// The same read as an integer (truncated and clamped as every integer argument is), then its low
// eight bits.
uint8_t byteOr(lua_State* L, int lo, const char* key, int fallback)
{
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    int value = fallback;
    luaconv_read_int32(L, -1, &value);
    lua_pop(L, 1);
    return static_cast<uint8_t>(value);
}

} // namespace

bool luaconv_read_navmesh_agent_param(lua_State* L, int lo, rook::NavMeshAgentParam* out, const char* /*funcName*/)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    rook::NavMeshAgentParam& p = *out;
    p.radius = static_cast<float>(numberOr(L, lo, "radius", 0.6));
    p.height = static_cast<float>(numberOr(L, lo, "height", 2.0));
    p.maxAcceleration = static_cast<float>(numberOr(L, lo, "maxAcceleration", 8.0));
    p.maxSpeed = static_cast<float>(numberOr(L, lo, "maxSpeed", 3.5));
    p.collisionQueryRange = static_cast<float>(numberOr(L, lo, "collisionQueryRange", p.radius * 12.0));
    p.pathOptimizationRange = static_cast<float>(numberOr(L, lo, "pathOptimizationRange", p.radius * 30.0));
    p.separationWeight = static_cast<float>(numberOr(L, lo, "separationWeight", 2.0));
    p.updateFlags = byteOr(L, lo, "updateFlags", 27);
    p.obstacleAvoidanceType = byteOr(L, lo, "obstacleAvoidanceType", 3);
    p.queryFilterType = byteOr(L, lo, "queryFilterType", 0);
    return true;
}

void luaconv_push_offmesh_link_data(lua_State* L, const rook::OffMeshLinkData& data)
{
    lua_newtable(L);
    lua_pushstring(L, "startPosition");
    luaconv_push_vec3(L, data.startPosition);
    lua_rawset(L, -3);
    lua_pushstring(L, "endPosition");
    luaconv_push_vec3(L, data.endPosition);
    lua_rawset(L, -3);
}

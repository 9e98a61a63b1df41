// The navigation records as script tables: an agent's parameters read from a table whose keys
// are the field names (each optional, defaults for absent or non-number values; the collision
// query and path optimisation ranges default to 12 and 30 times the radius read), and the ends
// of an off-mesh link pushed as {startPosition = {x, y, z}, endPosition = {x, y, z}}.
#pragma once

struct lua_State;

namespace rook {
struct NavMeshAgentParam;
struct OffMeshLinkData;
} // namespace rook

// False when the value is not a table (out is left as it was).
bool luaconv_read_navmesh_agent_param(lua_State* L, int lo, rook::NavMeshAgentParam* out, const char* funcName = "");
void luaconv_push_offmesh_link_data(lua_State* L, const rook::OffMeshLinkData& data);

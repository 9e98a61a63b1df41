// What the rows of the editor-format classes need beyond the runtime's conversions: a named
// animation of an action timeline as a script table, the collector of the layout loaders scripts
// own (the classes that are not reference counted live as LuaScriptOwned.h tells), and copies of
// the armature data manager's maps.
#pragma once

#include <cstddef>
#include <mutex>

#include "rook/scripting/lua-bindings/manual/LuaScriptOwned.h"

struct lua_State;

namespace rookstudio::timeline {
struct AnimationInfo;
} // namespace rookstudio::timeline

// {name, startIndex, endIndex}: false for a value that is no table; a name that is neither a
// string nor a number reads as "", indexes that are no numbers as 0 (numbers truncated toward
// zero). The end callback stays empty.
bool lua_studio_read_animation_info(lua_State* L, int lo, rookstudio::timeline::AnimationInfo* out);
// A new table {name, startIndex, endIndex}; the end callback has no script form.
void lua_studio_push_animation_info(lua_State* L, const rookstudio::timeline::AnimationInfo& info);

// Layout loaders, the timeline cache and the scene reader live as luaSingletonOrOwnedIsAlive
// tells: loaders made by scripts (rk.RSLoader:new) are owned by their script value, and collected
// with it here.
int lua_studio_loader_collect(lua_State* L);
// How many loaders scripts own now.
size_t lua_studio_script_loaders();

// The lock of the armature data manager's maps, and a copy of one of them taken under it (the
// loading thread may be adding to the maps).
std::recursive_mutex& lua_studio_armature_data_lock();
template <class Map>
Map lua_studio_locked_copy(const Map& map)
{
    std::lock_guard<std::recursive_mutex> lock(lua_studio_armature_data_lock());
    return map;
}

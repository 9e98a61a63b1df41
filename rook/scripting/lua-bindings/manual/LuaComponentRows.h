// The script component's script object as a row result.
#pragma once

struct lua_State;

namespace rook {
class ComponentLua;
}

// Pushes onto L the component's script table (nil when its script did not load or no script
// engine runs). The component keeps its table on the engine's main script state; a call from
// another thread of that state (a coroutine) gets it moved over.
void luaconv_push_component_script_object(lua_State* L, rook::ComponentLua* component);

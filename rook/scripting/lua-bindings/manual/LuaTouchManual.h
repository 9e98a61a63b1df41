// Registrations of the script touch rows and of the legacy classes.
#pragma once

struct lua_State;

// Adds rk.LuaLoadChunksFromZIP and the touch rows of "rk.Node" (isTouchEnabled,
// setTouchEnabled, setTouchMode, removeTouchEvent, getCascadeBoundingBox...). Returns 0;
// does nothing for a null state.
int lua_rook_openNodeExtras(lua_State* L);
// The global legacy classes RKPoint, RKRect, RKSize, RKArray and RKString, the legacy labels
// rk.LabelBMFont and rk.LabelTTF, and the global kmGL matrix functions. Returns 0.
int lua_rook_openLegacy(lua_State* L);
// Replaces tolua.cast by one that also understands short and legacy class names. Returns 0.
int lua_rook_openLegacyCast(lua_State* L);

// The core module "rk": the script types of the engine's own classes.
#pragma once

struct lua_State;

// Registers the module table "rk" and its classes (types, bases, rows) and enters them in
// the name maps. Returns 1.
int lua_rook_register_module(lua_State* L);
// Adds the hand-written rows to the core classes (after the generated registration).
// Returns 0; does nothing for a null state.
int lua_rook_addCoreManualMethods(lua_State* L);
// The table "rk.utils" and the dispatcher's "addCustomEventListener". Returns 0.
int lua_rook_openUtilsModule(lua_State* L);
// The script table "gl", the class "rk.GLNode" and the table "rk.DrawPrimitives". Returns 1.
int lua_rook_openOpenGLModule(lua_State* L);
// The draw-handler rows of "rk.GLNode". Returns 1 (0 for a null state).
int lua_rook_addGLNodeScriptHandlers(lua_State* L);
// The global matrix and vector functions ("mat4_multiply", "vec3_cross", ...). Returns 0.
int lua_rook_openMathFunctions(lua_State* L);

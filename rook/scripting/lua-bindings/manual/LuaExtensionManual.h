// The extension module: its generated classes (table extension.bind) and the rows written by
// hand for them.
#pragma once

struct lua_State;

// Generated: the classes of the module, in their registration order.
int registerExtensionScriptClasses(lua_State* L);

// The hand-written rows: the event's "new", the manifest's "getSearchPaths", the single-package
// manager's "setDelegate", the listener's "create", the 3D particle system's "getParticlePool",
// and those of the extension controls and views (ui/LuaExtensionWidgetsManual.h). Returns 1.
int registerExtensionManualBindings(lua_State* L);

// Run once at start-up: when the global table exists, the generated classes, then the
// hand-written rows. Returns 1.
int registerExtensionScriptModule(lua_State* L);

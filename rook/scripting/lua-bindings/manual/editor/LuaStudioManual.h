// The studio module "rks" and the layout loader's class "rk.RSLoader": the generated classes
// (tables/studio*.bind, tables/rsloader.bind) and the rows written by hand, which take script
// functions: the nodes a layout creates reported to a script function while it loads, the frame
// events of an action timeline, the movement and frame events of an armature animation and the
// progress of asynchronous armature loading (LuaArmatureWrapper.h), a bone's ignore-movement
// flag, the timeline cache's singleton, and script-defined widget readers (CustomGUIReader.h).
#pragma once

struct lua_State;

// Generated: declare (or reuse) "rks" and "rk" and register their classes. Return 1.
int lua_register_studio_classes(lua_State* L);
int lua_rook_rsloader_register(lua_State* L);
// The hand-written rows of the studio classes. Returns 1.
int lua_register_studio_manual(lua_State* L);
// rk.RSLoader:createTimeline and rk.RSLoader:createNode. Returns 1.
int lua_register_rsloader_manual(lua_State* L);
// All of them in order, when the global table "_G" is a table: the studio classes, the loader's
// class, the studio rows, the loader's rows and rks.CustomGUIReader. Returns 1.
int lua_register_studio_module(lua_State* L);

// The widget module "rkui": its generated classes (tables ui*.bind) and the rows written by hand
// for them: script functions as widget listeners, the layout parameter's margin as a table, the
// edit box's script handler, and the focus listener's rows of "rk.EventListenerFocus".
#pragma once

struct lua_State;

// Generated: the classes of "rkui", in their registration order.
int registerUiScriptClasses(lua_State* L);

// The hand-written rows, set into the class tables after the generated ones (replacing those of
// the same names). Returns 1.
int registerUiManualBindings(lua_State* L);

// Run once at start-up, after the core module: when the global table exists, the generated
// classes, then the hand-written rows. Returns 1.
int registerUiScriptModule(lua_State* L);

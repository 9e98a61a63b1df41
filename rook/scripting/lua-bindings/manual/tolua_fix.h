// Object identity between the engine and scripts, and script functions kept by the engine.
//
// Every engine object reaches scripts as one userdata (its twin), typed by the most derived
// registered class and anchored in "tolua_value_root" for as long as the engine object lives;
// when the object dies its twin is emptied (it then holds a null object). Script functions
// that the engine keeps are stored under handler ids that are never reused.
#pragma once

#include "tolua++.h"

// The stack index `index` as counted from the bottom: a negative index (counted from the top) is
// turned into its positive twin; positive indices and pseudo-indices stay as they are.
inline int toluafix_absolute_index(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Creates the registry tables for object twins and stored functions, and the anchor table.
void toluafix_init_registry(lua_State* L);

// Pushes the twin of `object`; sets *scriptId to objectId on the first push. Pushes nil and
// returns -1 for a null object or script-id pointer; 0 otherwise.
int toluafix_push_ref_object(lua_State* L, unsigned int objectId, int* scriptId, void* object,
                             const char* typeName);
// Counts the twins emptied so far (objects with a script value that died).
extern unsigned int toluafix_object_deaths;

// Empties the twin of the object with that script id: 0 on success, -1 (no id, no type,
// empty userdata), -2 (never pushed into this state) or -3 (twin already collected).
int toluafix_remove_ref_object(lua_State* L, int scriptId);

// Gives every live object that has a twin in this state the script id 0 again, as an object
// never pushed: for a state about to close while objects outlive it, so that a later state
// makes twins of its own for them (and empties those when the objects die).
void toluafix_forget_ref_objects(lua_State* L);

// Pushes a new table whose metatable makes it weak as `mode` says ("k", "v" or "kv").
void toluafix_push_weak_table(lua_State* L, const char* mode);

// Ties the userdata at `valueIndex` (a plain value that stands for a part of an engine object,
// such as a view of one of its members) to the object with that script id: when the object's
// twin is emptied, the value is emptied too and later pushes of its address make a new one.
// Nothing for an id of 0 or a value that is no userdata.
void toluafix_add_dependent(lua_State* L, int scriptId, int valueIndex);

// Stores the function at `index` and returns its new handler id, or 0 when it is no function.
int toluafix_store_function(lua_State* L, int index);
// Pushes the function stored under the id, or nil.
void toluafix_push_function(lua_State* L, int handler);
// Forgets the function stored under the id (harmless when there is none).
void toluafix_release_function(lua_State* L, int handler);
// Argument check for bindings that take a script function ("LUA_FUNCTION").
int toluafix_check_function(lua_State* L, int index, tolua_Error* err);

// The anchor table "tolua_value_root": a userdata in it lives as long as its entry.
void tolua_value_root_add(lua_State* L, void* address, int userdataIndex);
void tolua_value_root_remove(lua_State* L, void* address);

// Whether the userdata at `index` was made by the binding runtime (its block holds an address):
// the registry maps the metatable of each of the runtime's classes to the class's type name.
// False for another library's userdata, a proxy, and anything that is no full userdata.
bool toluafix_is_bound_value(lua_State* L, int index);

// The first argument of a metatable's event handler called directly ("__index", "__newindex"):
// a table or a userdata, as Lua gives it; raises the argument error otherwise.
void toluafix_check_event_target(lua_State* L, const char* event);

// Adds the rows the binding runtime's script table "tolua" lacks ("isnull"), and checks the
// arguments of its "inherit" (a table and a value to inherit from), once per state.
void toluafix_open_extras(lua_State* L);

// Puts argument checks before the runtime's own event handlers of every class metatable and of
// every module table reachable from the global table, which read their arguments unchecked: an
// "__index" called with no key answers nil, an "__newindex" without a key or value takes them as
// nil (a nil key raises the error of a nil index), and their first argument must be a table or
// a userdata; "__gc" takes only a value of the runtime's, and a class's ".collector" runs only
// inside the collector event of the value it is given (a script's own call of it is an error).
// Handlers of our own and those already checked are left as they are; run again after more
// classes or modules are registered.
void toluafix_guard_events(lua_State* L);

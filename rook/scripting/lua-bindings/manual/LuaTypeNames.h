// The process-wide maps between engine classes and script type names, filled by every class
// registration and read by every object push, and the helpers that register a class.
#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <unordered_map>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// Native run-time type name ("N4rook4NodeE") to script type name ("rk.Node").
extern std::unordered_map<std::string, std::string> luaconv_native_type_map;
// Short class name ("Node") to script type name ("rk.Node").
extern std::unordered_map<std::string, std::string> luaconv_short_name_map;

// The script type name registered for the dynamic class of `object` (an engine object, any
// class derived from rook::Ref), or `defaultName`.
const char* luaconv_registered_type_name(void* object, const char* defaultName);

// Enters a class in both maps (by its type information, or by its mangled type name).
void luaconv_register_type_names(const std::type_info& native, const char* shortName, const char* scriptName);
void luaconv_register_type_names(const char* nativeName, const char* shortName, const char* scriptName);

// Pushes the function that the built-in chunk `source` (named `name`) answers when called with
// the `arguments` values on top of the stack (which it takes off). The chunk runs once per
// state: its function is kept in the registry under `key`. Answers false, with nothing pushed,
// where the chunk answers no function (or fails), then without running it again.
bool luaconv_push_builtin_function(lua_State* L, const char* key, const char* source, size_t size, const char* name,
                                   int arguments);

// After anything sets the environment (the table of the script's own fields) of the object at
// `object`: brings the object lookup's record of those fields up to date.
void typeNamesFollowFields(lua_State* L, int object);

// One row of a class table.
struct LuaClassRow {
    const char* name;
    lua_CFunction function;
};

// Registers the script type `scriptName` (and its const form) when it is not yet known.
void luaconv_register_usertype(lua_State* L, const char* scriptName);
// Inside an open module table (tolua_beginmodule), declares the class `shortName` with the
// script type `scriptName` deriving from `baseName` (empty or null: no base), adds the rows
// and enters it in the name maps when `native` is given. Both types must be registered
// with luaconv_register_usertype before. A `collector` deletes the objects that were
// registered for collection (tolua_register_gc) when scripts drop them; without one scripts
// never delete an object.
void luaconv_register_class(lua_State* L, const char* shortName, const char* scriptName, const char* baseName,
                            const LuaClassRow* rows, int rowCount, const std::type_info* native,
                            lua_CFunction collector = nullptr);

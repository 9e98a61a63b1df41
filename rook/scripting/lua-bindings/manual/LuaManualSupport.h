// Shared pieces of the hand-written rows: argument counts, the wrong-count texts, object
// arguments, script functions kept as handler ids, and the registration of
// rows and classes into the module "rk".
#pragma once

#include <typeinfo>

#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

// The wrong-count texts (message name, count given, count expected).
#define RK_MANUAL_COUNT_TEXT "%s has wrong number of arguments: %d, was expecting %d\n"
#define RK_MANUAL_COUNT_TEXT_BLANK "%s has wrong number of arguments: %d, was expecting %d \n"

// Values on the stack after argument 1 (the object or the class table).
inline int manual_argc(lua_State* L) { return lua_gettop(L) - 1; }

// Raises a wrong-count text; does not return.
int manual_wrong_count(lua_State* L, const char* format, const char* message, int argc, int expected);
// Raises the runtime's argument error "#ferror in function '<function>'." for `err`; does not
// return.
int manual_argument_error(lua_State* L, const char* function, tolua_Error* err);

// The engine object carried by the value at `index`: null for a value that is no userdata and
// for an object already destroyed. A userdata that carries no engine object (another library's,
// a proxy, a plain value of a bound class that is no engine object) raises "invalid arguments in
// function '<row>': a userdata that carries no engine object" (without the name where the call
// does not give it).
rook::Ref* manual_ref(lua_State* L, int index);

// The same, when the object is of class T (or derived); null otherwise. For object arguments: a
// row's own object (argument 1) is read with luaconv_receiver (or manual_receiver below), which
// refuses anything but a live object of the row's class with "invalid 'cobj'".
template <class T>
inline T* manual_object_as(lua_State* L, int index)
{
    return dynamic_cast<T*>(manual_ref(L, index));
}

// The binding name of a row of the module "rk" from its message name: "rk.Layer:setTouchEnabled"
// gives "lua_rook_Layer_setTouchEnabled". Held in the value itself.
class ManualBindingName {
public:
    explicit ManualBindingName(const char* message);
    operator const char*() const { return _text; }

private:
    char _text[128];
};

// Argument 1 as a live object of `type` (a static string) or derived, else "invalid 'cobj' in
// function '<binding>'" with the binding name of the row's message name (as above).
template <class T>
inline T* manual_receiver(lua_State* L, const char* type, const char* message)
{
    return luaconv_receiver<T>(L, type, ManualBindingName(message));
}

// Truth of an argument: `def` beyond the stack top, else false for nil and false only.
bool manual_truth(lua_State* L, int index, bool def);
// A number argument: `def` beyond the stack top; values that are no number read 0.
double manual_number(lua_State* L, int index, double def);
// A string argument: strings and numbers as their text; `def` for anything else.
const char* manual_string(lua_State* L, int index, const char* def);

// Stores the script function at `index` as a handler id (0 for anything else).
inline int manual_store_function(lua_State* L, int index) { return toluafix_store_function(L, index); }
inline void manual_register_handler(void* object, int handler, rook::ScriptHandlerMgr::HandlerType kind)
{
    rook::ScriptHandlerMgr::getInstance()->registerScriptHandler(object, handler, kind);
}
// Pushes the registry table `key`, creating it (empty) when missing.
void manual_push_registry_table(lua_State* L, const char* key);

// Releases a handler id through the script engine.
void manual_release_handler(int handler);

// Cuts the stack back to argument 1 and returns it (rows that return self).
inline int manual_self(lua_State* L)
{
    lua_settop(L, 1);
    return 1;
}

// A binding module's start-up: when the global table exists, its generated classes and then its
// hand-written rows (which replace generated rows of the same names). Returns 1.
int manual_register_module(lua_State* L, lua_CFunction classes, lua_CFunction rows);

// A class that the hand-written rows need: declared in "rk" when the module has no such class.
struct LuaManualClass {
    const char* shortName;
    const char* scriptName;
    const char* baseName;
    const std::type_info* native;
};
void manual_ensure_classes(lua_State* L, const LuaManualClass* classes, int count);

// Sets a row of the class metatable `type` (nothing when the class is not registered).
void manual_set_row(lua_State* L, const char* type, const char* row, lua_CFunction f);
// Sets a row only when the class has none of that name.
void manual_set_missing_row(lua_State* L, const char* type, const char* row, lua_CFunction f);
// Sets a row as a closure whose one upvalue is the class's previous row of the same name
// (nil when it had none), so that the new row can hand calls on to it.
void manual_wrap_row(lua_State* L, const char* type, const char* row, lua_CFunction f);

// What generated bindings use: the checked read of the object in argument 1 and of object
// arguments, fast readers, the failure reports, result pushes and the class registration.
//
// Object checks remember, per script type, the last few metatables they accepted (a class or
// one derived from it), so that a repeated call compares a pointer instead of walking the
// binding runtime's type tables; the object check of argument 1 also remembers the last engine
// object it accepted, which stays good until some object with a script value dies (until then
// no script value can have been freed and reused).
#pragma once

#include <type_traits>
#include <typeinfo>

#include "rook/foundation/Ref.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tolua++.h"

extern "C" {
#include "lauxlib.h"
}

// Bumped whenever a script state opens, so that type caches filled in an older state are
// ignored.
extern unsigned int luaconv_state_generation;

// The metatables accepted for one script type in the current script state.
struct LuaTypeCache {
    explicit LuaTypeCache(const char* scriptType) : type(scriptType) {}
    bool accepts(const void* metatable) const
    {
        return generation == luaconv_state_generation &&
               (metatable == accepted[0] || metatable == accepted[1] || metatable == accepted[2] ||
                metatable == accepted[3]);
    }
    void remember(const void* metatable);
    // The last script value (user datum) accepted as argument 1, and its object.
    bool isLastSelf(const void* block, const void* object) const
    {
        return block == lastBlock && object == lastObject && lastDeaths == toluafix_object_deaths &&
               lastGeneration == luaconv_state_generation;
    }
    void rememberSelf(const void* block, const void* object)
    {
        lastBlock = block;
        lastObject = object;
        lastDeaths = toluafix_object_deaths;
        lastGeneration = luaconv_state_generation;
    }

    const char* type;
    unsigned int generation = 0;
    const void* accepted[4] = {};
    unsigned int next = 0;
    const void* lastBlock = nullptr;
    const void* lastObject = nullptr;
    unsigned int lastDeaths = 0;
    unsigned int lastGeneration = 0;
};

// The wrong-count message forms: instance methods and constructors, static methods with one
// signature, overloaded static methods.
enum LuaWrongCountForm { LUAB_METHOD, LUAB_STATIC, LUAB_STATIC_OVERLOADED };

// Raises "<message> has wrong number of arguments: <argc>, was expecting <expected>" in the
// form's layout. Does not return.
int luab_wrong_count(lua_State* L, LuaWrongCountForm form, const char* message, int argc, int expected);
// Raises "invalid arguments in function '<binding>'". Does not return.
int luab_invalid_arguments(lua_State* L, const char* binding);
// The same, under the name the hand-written rows use.
inline int luaconv_invalid_arguments(lua_State* L, const char* binding) { return luab_invalid_arguments(L, binding); }

// The object carried by argument 1 when it is a live object of the type (or derived; a table
// whose ".c_instance" holds one is replaced by it); otherwise raises
// "invalid 'cobj' in function '<binding>'".
void* luab_self_slow(lua_State* L, LuaTypeCache& type, const char* binding);
// Raises "invalid 'cobj' in function '<binding>'". Does not return.
int luab_invalid_self(lua_State* L, const char* binding);
// Reads an object argument: nil (and an object already destroyed) reads as null unless
// `nonnull`; a value of another type does not convert.
bool luab_read_object(lua_State* L, int lo, LuaTypeCache& type, void** out, bool nonnull);

// Script values hold engine objects as their root class pointer, other bound classes as
// themselves.
template <class T>
inline T* luab_cast(void* object)
{
    if constexpr (std::is_base_of_v<rook::Ref, T>)
        return static_cast<T*>(static_cast<rook::Ref*>(object));
    else
        return static_cast<T*>(object);
}

template <class T>
inline T* luab_self(lua_State* L, LuaTypeCache& type, const char* binding)
{
    constexpr bool engineObject = std::is_base_of_v<rook::Ref, T>;
    auto** block = static_cast<void**>(lua_touserdata(L, 1));
    if (block && *block) {
        // Engine objects keep their one script value while they live: the same value with the
        // same object, and no death since, is the object accepted before.
        if (engineObject && type.isLastSelf(block, *block))
            return luab_cast<T>(*block);
        if (lua_getmetatable(L, 1)) {
            // The metatable may stay on the stack above the arguments: a result is pushed above
            // it, and a method without a result cuts the stack back to argument 1.
            if (type.accepts(lua_topointer(L, -1))) {
                if (engineObject)
                    type.rememberSelf(block, *block);
                return luab_cast<T>(*block);
            }
            lua_settop(L, -2);
        }
    }
    void* object = luab_self_slow(L, type, binding);
    if (engineObject)
        type.rememberSelf(lua_touserdata(L, 1), object);
    return luab_cast<T>(object);
}

template <class T>
inline bool luab_object(lua_State* L, int lo, LuaTypeCache& type, T** out, bool nonnull)
{
    void* object = nullptr;
    if (!luab_read_object(L, lo, type, &object, nonnull))
        return false;
    *out = object ? luab_cast<T>(object) : nullptr;
    return true;
}

// The object check for hand-written rows, leaving the stack as it was: argument 1 as an object
// of `type` (or derived), else "invalid 'cobj' in function '<binding>'".
struct LuaSelfCache {
    LuaTypeCache types{nullptr};
    // What the cache accepted for one script type says nothing of another: a cache asked for
    // another type than the last (one row registered for several classes) starts again. Types
    // are told apart by their address: each is a string that lives as long as the process.
    void use(const char* type)
    {
        if (type != types.type)
            types = LuaTypeCache(type);
    }
};

template <class T>
inline T* luaconv_self(lua_State* L, const char* type, LuaSelfCache& cache, const char* binding)
{
    cache.use(type);
    const int top = lua_gettop(L);
    T* self = luab_self<T>(L, cache.types, binding);
    lua_settop(L, top);
    return self;
}

// The same with a cache of its own for each receiver class T: the check through which every
// hand-written row reads its own object (argument 1), field accessors included. A row shared by
// several classes gives the class of the call (a string of static storage, as every type here);
// the cache then follows the last one asked.
template <class T>
inline T* luaconv_receiver(lua_State* L, const char* type, const char* binding)
{
    static LuaSelfCache cache;
    return luaconv_self<T>(L, type, cache, binding);
}

// A number (or a string that converts to one).
inline bool luab_number(lua_State* L, int lo, double* out)
{
    const lua_Number n = lua_tonumber(L, lo);
    if (n == 0 && !lua_isnumber(L, lo))
        return false;
    *out = n;
    return true;
}

// Only nil converts (the argument kinds that name a type no module registers).
inline bool luab_nil(lua_State* L, int lo) { return lua_isnil(L, lo); }

// An int argument as an enumeration: the engine gets the integer the script gave, also one that
// names no enumerator. Only an enumeration with a fixed underlying type holds every such value
// (for any other, a value outside its enumerators' range is undefined behaviour), and only
// that kind list-initialises from an int.
template <class E, class = void>
struct luab_holds_every_int : std::false_type {};
template <class E>
struct luab_holds_every_int<E, std::void_t<decltype(E{0})>> : std::true_type {};

template <class E>
inline E luab_enum(int value)
{
    static_assert(luab_holds_every_int<E>::value,
                  "an enumeration that scripts pass as int needs a fixed underlying type (enum E : int)");
    return static_cast<E>(value);
}

// A number result; enumerations by their value.
template <class T>
inline lua_Number luab_to_number(T value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<lua_Number>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<lua_Number>(value);
}

// A method without a result answers its first argument: the object, or the class table.
inline int luab_return_first(lua_State* L)
{
    lua_settop(L, 1);
    return 1;
}

// A method whose result has no script form answers the value on top of its arguments: the last
// argument given, or argument 1 (the object or the class table) when there is no other.
inline int luab_return_last(lua_State* L, int argc)
{
    lua_settop(L, argc + 1);
    return 1;
}

inline void luab_push_string(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

inline void luab_push_cstr(lua_State* L, const char* text)
{
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}

// An object result: its one script value typed by its most derived registered class (engine
// objects), or a plain value of its registered class (other bound classes); nil for null.
template <class T>
inline void luab_push(lua_State* L, const char* type, T* object)
{
    using Plain = std::remove_const_t<T>;
    auto* plain = const_cast<Plain*>(object);
    if constexpr (std::is_base_of_v<rook::Ref, Plain>) {
        luaconv_push_object(L, type, plain);
    } else if constexpr (std::is_polymorphic_v<Plain>) {
        luaconv_push_nonref_object(L, type, plain, plain ? typeid(*plain) : typeid(Plain));
    } else {
        luaconv_push_nonref_object(L, type, plain, typeid(Plain));
    }
}

inline void luab_push(lua_State* L, const char*, std::nullptr_t) { lua_pushnil(L); }

// A new engine object whose one reference an operation hands to its caller: the script value
// does not own engine objects, so the autorelease pool takes that reference.
template <class T>
inline T* luab_autoreleased(T* object)
{
    static_assert(std::is_base_of_v<rook::Ref, T>, "only engine objects are reference counted");
    if (object)
        object->autorelease();
    return object;
}

// An object of a script type that the core does not register: a plain value of that type when
// some module registers it, otherwise nil.
void luab_push_unbound_pointer(lua_State* L, const char* type, const void* object);
template <class T>
inline void luab_push_unbound(lua_State* L, const char* type, T* object)
{
    luab_push_unbound_pointer(L, type, object);
}

// A constructed object: engine objects go into the autorelease pool and reach the script as
// their one script value; other classes are owned by the script value, which deletes them when
// it is collected.
template <class T>
inline void luab_push_new(lua_State* L, const char* type, T* object)
{
    if constexpr (std::is_base_of_v<rook::Ref, T>) {
        object->autorelease();
        luaconv_push_object(L, type, object);
    } else {
        tolua_pushusertype(L, object, type);
        tolua_register_gc(L, lua_gettop(L));
    }
}

template <class T>
int luab_delete(lua_State* L)
{
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// The collector of a class whose script values can own their object.
template <class T>
constexpr lua_CFunction luab_collector()
{
    if constexpr (std::is_base_of_v<rook::Ref, T>)
        return nullptr;
    else
        return &luab_delete<T>;
}

// A row's direct call from compiled script code, for calls whose arguments after the object
// are of the kinds in `kinds` ('n' a number, passed as double; 'b' a boolean, passed as bool):
// `function` takes the script value's box and the arguments, does what the row does and
// answers 1, or answers 0 when the object has died. Calls of other forms take the row.
struct LuaFastRow {
    const char* name;
    const char* kinds;
    void* function;
};

// What one generated file binds of a class: its rows (ending with a null name), its C++ type,
// for classes not derived from rook::Ref that scripts can construct, the collector, and the
// direct calls of its rows (ending with a null name; may be null).
struct LuaClassBinding {
    const LuaClassRow* rows;
    const std::type_info* native;
    lua_CFunction collector;
    const LuaFastRow* fast = nullptr;
};

// One class of a module, in registration order: short name, script type name, base script
// type name ("" for none), mangled C++ type name, its bindings (null-terminated; may be null
// for a class registered without rows) and the collector of objects scripts own, when the
// bindings do not bring one.
struct LuaClassRegistration {
    const char* shortName;
    const char* scriptName;
    const char* baseName;
    const char* nativeName;
    const LuaClassBinding* const* bindings;
    lua_CFunction collector;
};

// Opens every generated module alone, bases first, without the hand-written rows that the
// script stack adds after them (generated from the tables). Returns 1.
int lua_rook_openGeneratedModules(lua_State* L);

// Opens the binding runtime, declares (or reuses) the module table `table` in the global
// table and registers the classes in order: user types, class tables with their rows, and
// both name maps. Returns 1.
int luaconv_open_module(lua_State* L, const char* table, const LuaClassRegistration* classes, size_t count);

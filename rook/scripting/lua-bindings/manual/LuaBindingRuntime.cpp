/*
 * Registers tables of C++ classes with a Lua state through tolua++ and backs the registered
 * functions with object checks and error reports. luaconv_open_module drives the set-up: class by
 * class it creates the type, adds its rows, and then has bindingInstallFastRows put script
 * functions with FFI calls in place of some of them. At call time luab_self_slow and
 * luab_read_object decide whether a value carries an object of the wanted type, and store a newly
 * accepted metatable in the caller's LuaTypeCache. The state generation ties what those caches
 * hold to one script state.
 */
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"

#include <cstring>

#include "rook/foundation/Log.h"
#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"

// A fresh cache also starts at generation 0, but its slots are null and match no real metatable,
// so it accepts nothing until remember() has run.
unsigned int luaconv_state_generation = 0;

// The four slots are filled in turn: next runs 0, 1, 2, 3, 0, so a fifth metatable replaces the
// first. A replaced metatable just takes the full type check again when it next turns up.
void LuaTypeCache::remember(const void* metatable)
{
    // An address from an older state may belong to a different metatable now. The slots must be
    // emptied together with the new stamp, or accepts() would match the old addresses again.
    if (generation != luaconv_state_generation) {
        generation = luaconv_state_generation;
        for (const void*& slot : accepted)
            slot = nullptr;
        next = 0;
    }
    accepted[next] = metatable;
    next = (next + 1) % 4;
}

namespace {

// The metatable of the user datum at lo, remembered as accepted for the type.
void bindingRememberMetatable(lua_State* L, int lo, LuaTypeCache& type)
{
    // lua_getmetatable pushes nothing when it answers 0, so the pop belongs inside the branch.
    if (lua_getmetatable(L, lo)) {
        type.remember(lua_topointer(L, -1));
        lua_pop(L, 1);
    }
}

// Rows with direct calls become script functions that compiled code can follow into: a call
// on a live object of the class with arguments of a direct call's kinds is made through the
// FFI straight to it, and answers the object as the row does; any other call (another count
// or kind, another class, a destroyed object) goes to the row itself, with its checks and
// messages. Only while the trace compiler runs: interpreted FFI calls cost more than the row,
// so turning the compiler off (jit.off()) sends every call to the row until it is back on.
constexpr const char* kFastRowMaker = "rook.fastRowMaker";
// The chunk returns the maker, or nil without FFI or a running compiler. For each list of kinds it
// generates source with fixed arguments: "n" and "nb" give a branch for count 1 testing a1 as a
// number, and one for count 2 testing a1 as a number and a2 as a boolean. Branches are chosen by
// count alone, so of two kinds of equal length only the first is reached. In `known`, nil means
// not yet asked, while true and false are stored answers; weak keys let metatables be collected. A
// direct call answering 0 falls through to the row.
constexpr char kFastRowSource[] = R"lua(
local isObject, compiler = ...
local ffiLoaded, ffi = pcall(require, "ffi")
if not ffiLoaded or not compiler or not jit.status() then return nil end
local type, select, getmetatable, setmetatable, loadstring, concat =
    type, select, getmetatable, setmetatable, loadstring, table.concat
local CHECK = {n = "number", b = "boolean"}
local PARAMETER = {n = "double", b = "bool"}
local known = {}     -- script type -> {metatable -> accepted}
local templates = {} -- the direct calls' kinds, joined -> function making a row

local function template(shapes)
    local key = concat(shapes, ",")
    if templates[key] then return templates[key] end
    local names = {}
    for i = 1, #shapes do names[i] = "f" .. i end
    local out = {"local type, select, getmetatable, compiler, known, learn, row"}
    if #shapes > 0 then out[#out + 1] = ", " .. concat(names, ", ") end
    out[#out + 1] = " = ...\nreturn function(self, ...)\n"
    out[#out + 1] = "    if compiler.on and type(self) == 'userdata' then\n        local count = select('#', ...)\n"
    for i, kinds in ipairs(shapes) do
        local arguments, tests = {}, {"true"}
        for j = 1, #kinds do
            arguments[j] = "a" .. j
            tests[j + 1] = ("type(a%d) == '%s'"):format(j, CHECK[kinds:sub(j, j)])
        end
        out[#out + 1] = ("        %s count == %d then\n"):format(i == 1 and "if" or "elseif", #kinds)
        if #kinds > 0 then
            out[#out + 1] = ("            local %s = ...\n"):format(concat(arguments, ", "))
        end
        out[#out + 1] = ("            if %s then\n"):format(concat(tests, " and "))
        out[#out + 1] = "                local accepted = known[getmetatable(self)]\n"
        out[#out + 1] = "                if accepted == nil then accepted = learn(self) end\n"
        out[#out + 1] = ("                if accepted and %s(self%s) ~= 0 then return self end\n"):format(
            names[i], #kinds > 0 and ", " .. concat(arguments, ", ") or "")
        out[#out + 1] = "            end\n"
    end
    if #shapes > 0 then out[#out + 1] = "        end\n" end
    out[#out + 1] = "    end\n    return row(self, ...)\nend\n"
    templates[key] = loadstring(concat(out), "=direct call")
    return templates[key]
end

-- The row `row` of script type `typeName`, with direct calls of the kinds in `shapes` at the
-- addresses in `functions`.
return function(row, typeName, shapes, functions)
    local accepted = known[typeName]
    if not accepted then
        accepted = setmetatable({}, {__mode = "k"})
        known[typeName] = accepted
    end
    local function learn(self)
        local ok = isObject(self, typeName)
        local metatable = getmetatable(self)
        if metatable ~= nil then accepted[metatable] = ok end
        return ok
    end
    local calls = {}
    for i, kinds in ipairs(shapes) do
        local parameters = {"void*"}
        for j = 1, #kinds do parameters[j + 1] = PARAMETER[kinds:sub(j, j)] end
        calls[i] = ffi.cast("int (*)(" .. concat(parameters, ", ") .. ")", functions[i])
    end
    return template(shapes)(type, select, getmetatable, compiler, accepted, learn, row, unpack(calls))
end
)lua";

// isObject(value, type): whether the value is an object of the script type (or derived).
int bindingIsObject(lua_State* L)
{
    // Reached through learn, which stores the answer per metatable, so repeated calls of a fast
    // row do not come back here.
    lua_pushboolean(L, luaconv_is_object(L, 1, luaL_checkstring(L, 2)));
    return 1;
}

// Pushes the maker of rows with direct calls; false (nothing pushed) where there is none.
bool bindingPushFastRowMaker(lua_State* L)
{
    lua_pushcfunction(L, bindingIsObject);
    // The chunk receives exactly two values, so nil fills the second place when no switch is
    // pushed.
    if (!luaPushCompilerSwitch(L))
        lua_pushnil(L); // the maker is made already, or makes none
    // The length leaves out the literal's terminating zero byte.
    return luaconv_push_builtin_function(L, kFastRowMaker, kFastRowSource, sizeof kFastRowSource - 1, "=direct calls",
                                         2);
}

// Gives the rows of the class table at the top of the stack their direct calls.
void bindingInstallFastRows(lua_State* L, const char* scriptName, const LuaClassBinding* const* bindings)
{
    for (const LuaClassBinding* const* b = bindings; b && *b; ++b) {
        // Entries of one name must be adjacent, because a run is gathered from its first entry and
        // the others are passed over. In a, a, b, a the last a would find the script function
        // already installed and be left out.
        for (const LuaFastRow* fast = (*b)->fast; fast && fast->name; ++fast) {
            // All direct calls of one row, in a run.
            if (fast != (*b)->fast && std::strcmp(fast[-1].name, fast->name) == 0)
                continue;
            if (!bindingPushFastRowMaker(L))
                return;
            lua_pushstring(L, fast->name);
            // A raw read sees only the class's own rows, not those inherited through the
            // metatable.
            lua_rawget(L, -3);
            if (!lua_iscfunction(L, -1)) {
                lua_pop(L, 2);
                continue;
            }
            // The maker's arguments are the row already on the stack, the type name, a table of
            // kinds and a table of addresses. Both tables use the same index n, which pairs each
            // kinds string with its function.
            lua_pushstring(L, scriptName);
            lua_newtable(L);
            lua_newtable(L);
            int n = 0;
            for (const LuaFastRow* same = fast; same->name && std::strcmp(same->name, fast->name) == 0; ++same) {
                ++n;
                lua_pushstring(L, same->kinds);
                lua_rawseti(L, -3, n);
                lua_pushlightuserdata(L, same->function);
                lua_rawseti(L, -2, n);
            }
            // The call replaces the maker and its four arguments with one value. On an error or a
            // nil result that value is dropped and the C row stays in the class table.
            if (lua_pcall(L, 4, 1, 0) == 0 && lua_isfunction(L, -1)) {
                lua_pushstring(L, fast->name);
                lua_insert(L, -2);
                lua_rawset(L, -3);
            } else {
                lua_pop(L, 1);
            }
        }
    }
}

} // namespace

int luab_wrong_count(lua_State* L, LuaWrongCountForm form, const char* message, int argc, int expected)
{
    // The forms differ only in how the text ends: newline and space, nothing, or space and
    // newline. LUAB_METHOD leaves the switch for the last return.
    switch (form) {
    case LUAB_STATIC:
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", message, argc, expected);
    case LUAB_STATIC_OVERLOADED:
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", message, argc, expected);
    case LUAB_METHOD:
        break;
    }
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", message, argc, expected);
}

int luab_invalid_arguments(lua_State* L, const char* binding)
{
    return luaL_error(L, "invalid arguments in function '%s'", binding);
}

void* luab_self_slow(lua_State* L, LuaTypeCache& type, const char* binding)
{
    if (lua_gettop(L) >= 1 && !lua_isnil(L, 1) && luaconv_is_object(L, 1, type.type)) {
        // Read only after the check, which may have replaced a table in argument 1 by its object.
        // A null *block means the object was destroyed, and that ends in the error below.
        auto* block = static_cast<void**>(lua_touserdata(L, 1));
        if (block && *block) {
            bindingRememberMetatable(L, 1, type);
            return *block;
        }
    }
    // This leaves through a Lua error, so the return after it only satisfies the compiler.
    luab_invalid_self(L, binding);
    return nullptr;
}

int luab_invalid_self(lua_State* L, const char* binding)
{
    return luaL_error(L, "invalid 'cobj' in function '%s'", binding);
}

bool luab_read_object(lua_State* L, int lo, LuaTypeCache& type, void** out, bool nonnull)
{
    auto** block = static_cast<void**>(lua_touserdata(L, lo));
    // The type test keeps out light user data, whose pointer is not a box to read from.
    // lua_getmetatable comes last so that it pushes only when the pop inside will run.
    if (block && lua_type(L, lo) == LUA_TUSERDATA && lua_getmetatable(L, lo)) {
        const bool known = type.accepts(lua_topointer(L, -1));
        lua_pop(L, 1);
        if (known) {
            *out = *block;
            // For a destroyed object *out is null: the read succeeds if null is allowed and fails
            // if nonnull is set.
            return *out || !nonnull;
        }
    }
    if (lua_isnil(L, lo)) {
        *out = nullptr;
        return !nonnull;
    }
    if (!luaconv_is_object(L, lo, type.type))
        return false;
    // A table holding the object in ".c_instance" was replaced by it.
    block = static_cast<void**>(lua_touserdata(L, lo));
    if (!block)
        return false;
    bindingRememberMetatable(L, lo, type);
    *out = *block;
    return *out || !nonnull;
}

void luab_push_unbound_pointer(lua_State* L, const char* type, const void* object)
{
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    // The metatable, or nil, is popped before the result goes on, so either branch leaves exactly
    // one value.
    lua_pop(L, 1);
    if (object && registered)
        tolua_pushusertype(L, const_cast<void*>(object), type);
    else
        lua_pushnil(L);
}

int luaconv_open_module(lua_State* L, const char* table, const LuaClassRegistration* classes, size_t count)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, table, 0);
    tolua_beginmodule(L, table);
    for (size_t i = 0; i < count; ++i) {
        const LuaClassRegistration& c = classes[i];
        lua_CFunction collector = c.collector;
        const char* native = c.nativeName;
        for (const LuaClassBinding* const* b = c.bindings; b && *b; ++b) {
            // A binding's collector overrides the registration's; with several, the last one that
            // is not null wins.
            if ((*b)->collector)
                collector = (*b)->collector;
            if (std::strcmp((*b)->native->name(), c.nativeName) != 0) {
                rook::log("binding tables: %s is the C++ class %s, not %s", c.scriptName, (*b)->native->name(),
                          c.nativeName);
                // The name from typeid wins over the table's, so the type name map is keyed by the
                // class actually compiled in.
                native = (*b)->native->name();
            }
        }
        luaconv_register_usertype(L, c.scriptName);
        // The base is looked up by its script name, so base classes must come earlier in the
        // array.
        tolua_cclass(L, c.shortName, c.scriptName, c.baseName, collector);
        tolua_beginmodule(L, c.shortName);
        for (const LuaClassBinding* const* b = c.bindings; b && *b; ++b)
            for (const LuaClassRow* row = (*b)->rows; row->name; ++row)
                tolua_function(L, row->name, row->function);
        tolua_endmodule(L);
        // Fast rows come after the plain ones because the installer wraps C functions it finds in
        // the class table.
        luaL_getmetatable(L, c.scriptName);
        if (lua_istable(L, -1))
            bindingInstallFastRows(L, c.scriptName, c.bindings);
        lua_pop(L, 1);
        luaconv_register_type_names(native, c.shortName, c.scriptName);
    }
    // These two calls close the module table and the global table opened before the loop.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

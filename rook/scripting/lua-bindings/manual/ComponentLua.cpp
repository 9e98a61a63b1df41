/*
 * Runs a script file for a component and forwards update, enter and exit to functions in the table
 * the script returns. Construction loads the script, files that table in the Lua registry under a
 * fresh index and gives the component's script object (its twin) a metatable of its own that also
 * carries the table's entries. Each forwarded call finds the table again by the index and passes
 * the twin as first argument. _loaded gates both the calls and the clean-up, so a component whose
 * script failed to load does nothing. Destruction removes the registry entries.
 */
#include "rook/scripting/lua-bindings/manual/ComponentLua.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

extern "C" {
#include "lua.h"
}

namespace {

// Registry table: component index -> the table its script returned.
constexpr const char* kComponentTable = "component";
constexpr const char* kComponentScriptType = "rk.ComponentLua";
// Registry table: component index -> the component twin's own metatable.
constexpr const char* kComponentMetatables = "component_metatable";

lua_State* componentState()
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    return engine && engine->getLuaStack() ? engine->getLuaStack()->getLuaState() : nullptr;
}

bool componentEndsWith(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// Keys of a script table that would take the object machinery over if copied.
bool componentIsReservedKey(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return false;
    const char* key = lua_tostring(L, index);
    return std::strcmp(key, "__index") == 0 || std::strcmp(key, "__newindex") == 0 || std::strcmp(key, "__gc") == 0;
}

} // namespace

namespace rook {

// Raised before use, so the first script that loads gets "1"; a script that fails takes no number.
unsigned int ComponentLua::s_indexCounter = 0;

ComponentLua* ComponentLua::create(const std::string& scriptFileName)
{
    if (lua_State* L = componentState()) {
        manual_push_registry_table(L, kComponentTable);
        lua_pop(L, 1);
    }
    std::string name = scriptFileName;
    // A missing "hero.lua" becomes "hero.luac", and a missing "hero.luac" loses its last five
    // characters and becomes "hero.lua". The length check keeps size() - 5 from wrapping around.
    if (!FileUtils::getInstance()->isFileExist(name)) {
        if (componentEndsWith(name, ".lua"))
            name += "c";
        else if (name.size() >= 5)
            name = name.substr(0, name.size() - 5) + ".lua";
        // A shorter name keeps its spelling and does not load.
    }
    auto* component = new (std::nothrow) ComponentLua(name);
    if (component)
        component->autorelease();
    return component;
}

ComponentLua::ComponentLua(const std::string& scriptFileName) : _scriptFileName(scriptFileName)
{
    loadAndExecuteScript();
}

ComponentLua::~ComponentLua()
{
    lua_State* L = _loaded ? componentState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    manual_push_registry_table(L, kComponentTable);
    lua_pushstring(L, _index.c_str());
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_settop(L, top);
    dropOwnMetatable(L);
}

void ComponentLua::loadAndExecuteScript()
{
    lua_State* L = componentState();
    if (!L)
        return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(_scriptFileName);
    const Data data = files->getDataFromFile(fullPath);
    if (data.isNull() || data.getSize() == 0)
        return;
    const int top = lua_gettop(L);
    LuaStack* stack = LuaEngine::peekInstance()->getLuaStack();
    // The steps run in order and stop at the first failure: compile, run with no arguments and one
    // result, check that the result is a table. A failure leaves through settop, with the stack as
    // it was and _loaded not set.
    if (stack->luaLoadBuffer(L, reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()),
                             fullPath.c_str())
            != 0
        || lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int scriptTable = lua_gettop(L);
    _index = std::to_string(++s_indexCounter);
    manual_push_registry_table(L, kComponentTable);
    lua_pushstring(L, _index.c_str());
    // rawset consumes this copy; the original stays at scriptTable, where giveTwinOwnMetatable
    // reads it.
    lua_pushvalue(L, scriptTable);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    pushTwin(L);
    if (lua_type(L, -1) == LUA_TUSERDATA)
        giveTwinOwnMetatable(L, lua_gettop(L), scriptTable);
    lua_settop(L, top);
    _loaded = true;
}

void ComponentLua::pushTwin(lua_State* L)
{
    luaL_getmetatable(L, kComponentScriptType);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known) {
        // The base class is listed before the class that names it as its parent.
        static const LuaManualClass classes[] = {
            {"Component", "rk.Component", "rk.Ref", &typeid(Component)},
            {"ComponentLua", kComponentScriptType, "rk.Component", &typeid(ComponentLua)},
        };
        manual_ensure_classes(L, classes, 2);
    }
    luaconv_push_object(L, kComponentScriptType, this);
}

// The twin's own metatable: the class metatable's metamethods and the script table's entries,
// with the class metatable as its metatable (so the class rows are found next), known to the
// binding runtime as the class's type.
void ComponentLua::giveTwinOwnMetatable(lua_State* L, int twin, int scriptTable)
{
    // Both twin and scriptTable must be absolute indexes, since the stack grows below.
    if (!lua_getmetatable(L, twin))
        return;
    const int classMetatable = lua_gettop(L);
    lua_newtable(L);
    const int own = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, classMetatable) != 0) {
        // The type is tested first because lua_tostring turns a number key into a string in place,
        // which would confuse lua_next.
        const bool metamethod = lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "__", 2) == 0;
        if (metamethod) {
            // Key and value become key, key, value; rawset takes the upper two and leaves a key
            // for the next lua_next.
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, own);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushnil(L);
    // Script entries come second, so a "__tostring" in the script replaces the class's. They are
    // copied once: entries added to the script table later do not show up here.
    while (lua_next(L, scriptTable) != 0) {
        if (componentIsReservedKey(L, -2)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, own);
    }
    lua_pushvalue(L, classMetatable);
    lua_setmetatable(L, own);

    // Type name and base classes as the binding runtime looks them up.
    lua_pushvalue(L, own);
    lua_pushstring(L, kComponentScriptType);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        // The new set takes the class metatable's supers plus the class's own name, so the own
        // metatable also counts as derived from that class.
        lua_newtable(L); // the supers of the own metatable
        lua_pushvalue(L, classMetatable);
        lua_rawget(L, -3);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -5);
            }
        }
        lua_pop(L, 1);
        lua_pushstring(L, kComponentScriptType);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pushvalue(L, own);
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);

    manual_push_registry_table(L, kComponentMetatables);
    lua_pushstring(L, _index.c_str());
    lua_pushvalue(L, own);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // The twin switches over last, once the runtime's entries for the new metatable exist.
    lua_pushvalue(L, own);
    lua_setmetatable(L, twin);
    lua_pop(L, 2);
}

// Forgets the own metatable and gives a twin that outlives the component the class metatable.
void ComponentLua::dropOwnMetatable(lua_State* L)
{
    const int top = lua_gettop(L);
    manual_push_registry_table(L, kComponentMetatables);
    const int metatables = lua_gettop(L);
    lua_pushstring(L, _index.c_str());
    lua_rawget(L, metatables);
    const int own = lua_gettop(L);
    if (lua_istable(L, own)) {
        luaL_getmetatable(L, kComponentScriptType);
        const int classMetatable = lua_gettop(L);
        // The table of live twins, keyed by object address, is looked for in the class metatable
        // first and then in the registry.
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, classMetatable);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, this);
            lua_rawget(L, -2);
            if (lua_type(L, -1) == LUA_TUSERDATA) {
                lua_pushvalue(L, classMetatable);
                lua_setmetatable(L, -2);
            }
        }
        // The registry holds its keys strongly, so this entry and the one in "tolua_super" would
        // keep the metatable alive after the component is gone.
        lua_pushvalue(L, own);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushstring(L, "tolua_super");
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, own);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pushstring(L, _index.c_str());
    lua_pushnil(L);
    lua_rawset(L, metatables);
    lua_settop(L, top);
}

// Leaves two values on the stack for the caller to remove: the registry table and, on top, the
// script table, or nil when no script loaded. Without a script state it pushes nothing.
void ComponentLua::getScriptObject()
{
    lua_State* L = componentState();
    if (!L)
        return;
    manual_push_registry_table(L, kComponentTable);
    if (_loaded) {
        lua_pushstring(L, _index.c_str());
        lua_rawget(L, -2);
    } else {
        lua_pushnil(L);
    }
}

void ComponentLua::callScriptFunction(const char* name, const float* delta)
{
    lua_State* L = _loaded ? componentState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    getScriptObject();
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        // A raw lookup finds only functions stored in the script table itself, not ones inherited
        // through a metatable; a missing function is skipped silently.
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            pushTwin(L);
            if (delta)
                lua_pushnumber(L, *delta);
            // The count includes the twin: 2 for update(twin, delta), 1 for onEnter(twin) and
            // onExit(twin).
            LuaEngine::peekInstance()->getLuaStack()->executeFunction(delta ? 2 : 1);
        }
    }
    lua_settop(L, top);
}

void ComponentLua::update(float delta) { callScriptFunction("update", &delta); }
void ComponentLua::onEnter() { callScriptFunction("onEnter", nullptr); }
void ComponentLua::onExit() { callScriptFunction("onExit", nullptr); }

} // namespace rook

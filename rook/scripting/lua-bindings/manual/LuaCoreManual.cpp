// Hand-written rows of core classes that the generated pattern cannot express.
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"

namespace {

// Sequence:create(a1, a2, ...) and Sequence:create({a1, a2, ...}); the same for Spawn.
template <class T>
int coreManualCreateActions(lua_State* L, const char* message)
{
    const int argc = lua_gettop(L) - 1;
    rook::Vector<rook::FiniteTimeAction*> actions;
    bool ok = argc >= 1;
    if (argc == 1 && lua_istable(L, 2))
        ok = luaconv_read_object_vector(L, 2, "rk.FiniteTimeAction", &actions);
    else
        for (int i = 2; ok && i <= argc + 1; ++i) {
            rook::FiniteTimeAction* action = nullptr;
            ok = luaconv_read_object(L, i, "rk.FiniteTimeAction", &action) && action;
            if (ok)
                actions.pushBack(action);
        }
    if (!ok || actions.empty())
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", message, argc, 1);
    luaconv_push_object(L, "rk.ActionInterval", T::create(actions));
    return 1;
}

int lua_rook_Sequence_create(lua_State* L) { return coreManualCreateActions<rook::Sequence>(L, "rk.Sequence:create"); }
int lua_rook_Spawn_create(lua_State* L) { return coreManualCreateActions<rook::Spawn>(L, "rk.Spawn:create"); }

void coreManualAddRow(lua_State* L, const char* type, const char* row, lua_CFunction f)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, row);
        lua_pushcfunction(L, f);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace

int lua_rook_openCoreManual(lua_State* L)
{
    coreManualAddRow(L, "rk.Sequence", "create", lua_rook_Sequence_create);
    coreManualAddRow(L, "rk.Spawn", "create", lua_rook_Spawn_create);
    return 1;
}

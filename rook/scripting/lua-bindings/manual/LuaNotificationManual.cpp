// "rk.NotificationCenter", the notification centre for scripts: a script adds an observer (a
// target object, a script function and a notification name), takes it out again by target and
// name or all of a target's at once, and posts a notification by name; the script engine then
// calls the function of the first observer of that name with the name. The centre keeps each
// observer's function until the observer leaves its list.
#include <cstdio>
#include <string>

#include "rook/foundation/legacy/NotificationCenter.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

const char* const kType = "rk.NotificationCenter";

bool isFunction(lua_State* L, int lo, tolua_Error* err)
{
    if (lua_isfunction(L, lo))
        return true;
    err->index = lo;
    err->array = 0;
    err->type = "function";
    return false;
}

// Checks the self argument and the arguments after it, one letter each in `kinds`: 'o' a target
// (any engine object), 'f' a script function, 's' a name; raises the runtime's errors.
rook::NotificationCenter* centreRow(lua_State* L, const char* row, const std::string& kinds)
{
    tolua_Error err;
    const int argc = manual_argc(L);
    if (argc != static_cast<int>(kinds.size()))
        manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, row, argc, static_cast<int>(kinds.size()));
    if (!tolua_isusertype(L, 1, kType, 0, &err))
        manual_argument_error(L, row, &err);
    int lo = 2;
    for (char kind : kinds) {
        const bool ok = kind == 'o'   ? tolua_isusertype(L, lo, "rk.Ref", 0, &err)
                        : kind == 'f' ? isFunction(L, lo, &err)
                                      : tolua_isstring(L, lo, 0, &err);
        if (!ok)
            manual_argument_error(L, row, &err);
        ++lo;
    }
    // Nil passes the type check: it and a centre already gone are refused as the other rows
    // refuse a value that holds no object of their class.
    char binding[96];
    std::snprintf(binding, sizeof binding, "lua_rook_NotificationCenter_%s", row);
    return luaconv_receiver<rook::NotificationCenter>(L, kType, binding);
}

int centreGetInstance(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kType, 0, &err) || !tolua_isnoobj(L, 2, &err))
        manual_argument_error(L, "getInstance", &err);
    luaconv_push_object(L, kType, rook::NotificationCenter::getInstance());
    return 1;
}

// addScriptObserver(target, function, name) -> whether it was added (false when the target
// already observes the name; the function is not kept then).
int centreAddScriptObserver(lua_State* L)
{
    rook::NotificationCenter* centre = centreRow(L, "addScriptObserver", "ofs");
    const int handler = manual_store_function(L, 3);
    const bool added = centre->addScriptObserver(manual_ref(L, 2), lua_tostring(L, 4), handler);
    if (!added)
        manual_release_handler(handler);
    lua_pushboolean(L, added);
    return 1;
}

int centreRemoveScriptObserver(lua_State* L)
{
    rook::NotificationCenter* centre = centreRow(L, "removeScriptObserver", "os");
    centre->removeScriptObserver(manual_ref(L, 2), lua_tostring(L, 3));
    return 0;
}

int centreRemoveAllObservers(lua_State* L)
{
    rook::NotificationCenter* centre = centreRow(L, "removeAllObservers", "o");
    lua_pushnumber(L, centre->removeAllObservers(manual_ref(L, 2)));
    return 1;
}

int centreGetObserverCount(lua_State* L)
{
    lua_pushnumber(L, centreRow(L, "getObserverCount", "")->getObserverCount());
    return 1;
}

int centrePostNotification(lua_State* L)
{
    centreRow(L, "postNotification", "s")->postNotification(lua_tostring(L, 2));
    return 0;
}

} // namespace

void lua_rook_openNotificationCenter(lua_State* L)
{
    static const LuaManualClass classes[] = {{"NotificationCenter", kType, "rk.Ref", &typeid(rook::NotificationCenter)}};
    manual_ensure_classes(L, classes, 1);
    static const LuaClassRow rows[] = {
        {"getInstance", centreGetInstance},
        {"addScriptObserver", centreAddScriptObserver},
        {"removeScriptObserver", centreRemoveScriptObserver},
        {"removeAllObservers", centreRemoveAllObservers},
        {"getObserverCount", centreGetObserverCount},
        {"postNotification", centrePostNotification},
    };
    for (const LuaClassRow& row : rows)
        manual_set_row(L, kType, row.name, row.function);
}

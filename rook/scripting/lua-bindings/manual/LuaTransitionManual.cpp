// The hand-written row of the transitions' ease interface: rk.TransitionEaseScene has no script
// objects of its own (its transitions reach scripts as their own classes), so its row takes any
// transition that implements the interface and eases through it.
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/transitions/TransitionScene.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

int tolua_rook_TransitionEaseScene_easeActionWithAction(lua_State* L)
{
    static const char* const binding = "lua_rook_TransitionEaseScene_easeActionWithAction";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.TransitionEaseScene:easeActionWithAction", argc, 1);
    static LuaSelfCache self;
    auto* ease = dynamic_cast<rook::TransitionEaseScene*>(
        luaconv_self<rook::TransitionScene>(L, "rk.TransitionScene", self, binding));
    if (!ease)
        return luab_invalid_self(L, binding);
    static LuaTypeCache actionType("rk.ActionInterval");
    rook::ActionInterval* action = nullptr;
    if (!luab_object(L, 2, actionType, &action, false))
        return luab_invalid_arguments(L, binding);
    luab_push(L, "rk.ActionInterval", ease->easeActionWithAction(action));
    return 1;
}

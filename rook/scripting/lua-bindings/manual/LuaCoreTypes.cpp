/*
 * Builds the script module "rk" from one static table of class rows. The table is walked twice:
 * the first pass registers every script type name, and the second, with "rk" open as the current
 * module, ties each class to its base and its native type. The rows list each base before the
 * classes that derive from it.
 */
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"

#include "rook/foundation/Event.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/Action.h"
#include "rook/scene/menu/MenuItem.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "tolua++.h"

namespace {

struct CoreTypeRow {
    const char* shortName;
    const char* scriptName;
    const char* baseName;
    // A type_info lives as long as the program, so the bare pointer may be kept.
    const std::type_info* native;
};

} // namespace

int lua_rook_openCoreModule(lua_State* L)
{
    static const CoreTypeRow types[] = {
        {"Ref", "rk.Ref", "", &typeid(rook::Ref)},
        {"Node", "rk.Node", "rk.Ref", &typeid(rook::Node)},
        {"MenuItem", "rk.MenuItem", "rk.Node", &typeid(rook::MenuItem)},
        {"Action", "rk.Action", "rk.Ref", &typeid(rook::Action)},
        {"Touch", "rk.Touch", "rk.Ref", &typeid(rook::Touch)},
        {"Event", "rk.Event", "rk.Ref", &typeid(rook::Event)},
        {"EventCustom", "rk.EventCustom", "rk.Event", &typeid(rook::EventCustom)},
    };
    tolua_open(L);
    for (const auto& t : types)
        luaconv_register_usertype(L, t.scriptName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    for (const auto& t : types)
        luaconv_register_class(L, t.shortName, t.scriptName, t.baseName, nullptr, 0, t.native);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

// The global script class "TopLevelLayer" (generated-binding form): getInstance and
// destroyInstance on the class, init, onRookExit and getTopLevelNode on the instance.
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "rook/scripting/lua-bindings/manual/game/TopLevelLayer.h"

using rook::TopLevelLayer;

namespace {

// Passed to luaconv_self by the three instance methods through topLevelLayerSelf. The two class
// functions work without it.
LuaSelfCache s_topLevelLayerSelf;

// Both formats take the function name, the count given and the count expected, in that order. They
// differ only in the whitespace at the end.
constexpr const char* kTopLevelLayerCount = "%s has wrong number of arguments: %d, was expecting %d \n";
constexpr const char* kTopLevelLayerStaticCount = "%s has wrong number of arguments: %d, was expecting %d\n ";

TopLevelLayer* topLevelLayerSelf(lua_State* L, const char* binding)
{
    return luaconv_self<TopLevelLayer>(L, "TopLevelLayer", s_topLevelLayerSelf, binding);
}

int lua_rook_TopLevelLayer_onRookExit(lua_State* L)
{
    TopLevelLayer* cobj = topLevelLayerSelf(L, "lua_rook_TopLevelLayer_onRookExit");
    // Index 1 holds the layer, so layer:onRookExit() leaves a count of 0. The layer is resolved
    // first, so a bad receiver is handled before a wrong count.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, kTopLevelLayerCount, "TopLevelLayer:onRookExit", argc, 0);
    cobj->onRookExit();
    // Cutting the stack to the receiver returns the layer itself, so calls can be chained.
    lua_settop(L, 1);
    return 1;
}

int lua_rook_TopLevelLayer_init(lua_State* L)
{
    TopLevelLayer* cobj = topLevelLayerSelf(L, "lua_rook_TopLevelLayer_init");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, kTopLevelLayerCount, "TopLevelLayer:init", argc, 0);
    cobj->init();
    lua_settop(L, 1);
    return 1;
}

int lua_rook_TopLevelLayer_getTopLevelNode(lua_State* L)
{
    TopLevelLayer* cobj = topLevelLayerSelf(L, "lua_rook_TopLevelLayer_getTopLevelNode");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, kTopLevelLayerCount, "TopLevelLayer:getTopLevelNode", argc, 0);
    // The node is pushed under the type name "rk.Node", which decides the methods a script sees on
    // it.
    luaconv_push_object(L, "rk.Node", cobj->getTopLevelNode());
    return 1;
}

int lua_rook_TopLevelLayer_destroyInstance(lua_State* L)
{
    // The class table fills index 1 in a colon call, giving 0. TopLevelLayer.destroyInstance()
    // with a dot passes nothing, gives -1 and raises the error.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, kTopLevelLayerStaticCount, "TopLevelLayer:destroyInstance", argc, 0);
    TopLevelLayer::destroyInstance();
    // Returns the class table, not an instance.
    lua_settop(L, 1);
    return 1;
}

int lua_rook_TopLevelLayer_getInstance(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, kTopLevelLayerStaticCount, "TopLevelLayer:getInstance", argc, 0);
    luaconv_push_object(L, "TopLevelLayer", TopLevelLayer::getInstance());
    return 1;
}

} // namespace

int lua_rook_openTopLevelLayer(lua_State* L)
{
    static const LuaClassRow rows[] = {
        {"onRookExit", lua_rook_TopLevelLayer_onRookExit},
        {"init", lua_rook_TopLevelLayer_init},
        {"getTopLevelNode", lua_rook_TopLevelLayer_getTopLevelNode},
        {"destroyInstance", lua_rook_TopLevelLayer_destroyInstance},
        {"getInstance", lua_rook_TopLevelLayer_getInstance},
    };
    tolua_open(L);
    luaconv_register_usertype(L, "TopLevelLayer");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // The 5 is the number of entries in rows and must change with it, because the table has no end
    // marker.
    luaconv_register_class(L, "TopLevelLayer", "TopLevelLayer", "", rows, 5, &typeid(TopLevelLayer));
    tolua_endmodule(L);
    return 0;
}

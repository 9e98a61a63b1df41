#include "rook/scripting/lua-bindings/manual/LuaNetworkManual.h"

#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/LuaWebSocket.h"
#include "rook/scripting/lua-bindings/manual/LuaXMLHttpRequest.h"

#include "tolua++.h"

extern "C" {
#include "lua.h"
}

void lua_rook_registerNetworkClass(lua_State* L, const char* shortName, const char* scriptName, const char* baseName,
                                   const LuaClassRow* rows, int rowCount, const LuaNetworkProperty* properties,
                                   int propertyCount, const std::type_info& native, lua_CFunction collector)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    luaconv_register_usertype(L, scriptName);
    luaconv_register_class(L, shortName, scriptName, baseName, rows, rowCount, &native, collector);
    tolua_beginmodule(L, shortName);
    for (int i = 0; i < propertyCount; ++i)
        tolua_variable(L, properties[i].name, properties[i].getter, properties[i].setter);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

int register_network_bindings(lua_State* L)
{
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_rook_openExtensions(L);
        lua_rook_openWebSocket(L);
        lua_rook_openWebSocketHandlers(L);
        lua_rook_openXmlHttpRequest(L);
        lua_rook_openDownloader(L);
    }
    lua_pop(L, 1);
    return 1;
}

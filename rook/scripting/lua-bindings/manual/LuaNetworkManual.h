// The network group of script modules: the preloaded libraries, "rk.WebSocket",
// "rk.XMLHttpRequest" and "rk.Downloader".
#pragma once

#include <typeinfo>

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

struct lua_State;

// A read-only (null setter) or read-write property of a class.
struct LuaNetworkProperty {
    const char* name;
    lua_CFunction getter;
    lua_CFunction setter;
};

// Declares the class `shortName` in the module "rk" with its rows, properties and collector.
void lua_rook_registerNetworkClass(lua_State* L, const char* shortName, const char* scriptName, const char* baseName,
                                   const LuaClassRow* rows, int rowCount, const LuaNetworkProperty* properties,
                                   int propertyCount, const std::type_info& native, lua_CFunction collector);

// Opens, when the global table exists: the preloaded libraries, the WebSocket class and its
// handler rows, the XMLHttpRequest class and the downloader module. Returns 1.
int register_network_bindings(lua_State* L);

// Registers the module "rk.Downloader".
int lua_rook_openDownloader(lua_State* L);

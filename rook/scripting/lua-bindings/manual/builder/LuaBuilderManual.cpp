#include "rook/scripting/lua-bindings/manual/builder/LuaBuilderManual.h"

#include <string>
#include <typeinfo>

#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/builder/RKBProxy.h"

extern "C" {
#include "lua.h"
}

using rookbuilder::RKBAnimationManager;
using rookbuilder::RKBReader;

namespace {

// The count texts of the proxy's functions: "create"; "createRKBReader" and "readRKBFromFile"
// (two blanks before "has"); "getNodeTypeName" and "setCallback" (a blank first).
constexpr const char* kProxyCreateText = "%s function of RKBProxy has wrong number of arguments: %d, was expecting %d\n";
constexpr const char* kProxyText = "%s function of RKBProxy  has wrong number of arguments: %d, was expecting %d\n";
constexpr const char* kProxyNodeText = " %s has wrong number of arguments: %d, was expecting %d\n";

// reader:load(file name [, owner [, parent size]]): the document's root or nil; nothing for a
// file name that is no string, number or nil, or a parent size that is no size table.
int readerLoad(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.RKBReader:load", argc, 1);
    auto* reader = luaconv_receiver<RKBReader>(L, "rk.RKBReader", "lua_rook_rookbuilder_RKBReader_load");
    const int nameType = lua_type(L, 2);
    if (nameType != LUA_TSTRING && nameType != LUA_TNUMBER && nameType != LUA_TNIL)
        return 0;
    const std::string fileName = nameType == LUA_TNIL ? std::string() : lua_tostring(L, 2);
    rook::Node* root = nullptr;
    if (argc == 1) {
        root = reader->load(fileName.c_str());
    } else if (argc == 2) {
        root = reader->load(fileName.c_str(), manual_ref(L, 3));
    } else {
        rook::Size parentSize;
        if (!luaconv_read_size(L, 4, &parentSize))
            return 0;
        root = reader->load(fileName.c_str(), manual_ref(L, 3), parentSize);
    }
    luaconv_push_object(L, "rk.Node", root);
    return 1;
}

// manager:setCallFuncForLuaCallbackNamed(call-func action, key): a copy of the action plays at
// the time of every callback keyframe of the key. An argument that is no call-func action is
// refused.
int managerSetCallFunc(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.RKBAnimationManager:setCallFuncForLuaCallbackNamed",
                                  argc, 2);
    const char* binding = "lua_rook_rookbuilder_RKBAnimationManager_setCallFuncForLuaCallbackNamed";
    auto* manager = luaconv_receiver<RKBAnimationManager>(L, "rk.RKBAnimationManager", binding);
    auto* action = manual_object_as<rook::CallFunc>(L, 2);
    if (!action)
        return luab_invalid_arguments(L, binding);
    manager->setCallFuncForLuaCallbackNamed(action, lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : "");
    return 0;
}

// Argument 1 as a live proxy, else "invalid 'cobj' in function 'lua_rook_RKBProxy_<row>'".
RKBProxy* proxySelf(lua_State* L, const char* binding) { return luaconv_receiver<RKBProxy>(L, "rk.RKBProxy", binding); }

// rk.RKBProxy:create()
int proxyCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, kProxyCreateText, "rk.RKBProxy:create", argc, 0);
    luaconv_push_object(L, "rk.RKBProxy", RKBProxy::create());
    return 1;
}

// proxy:createRKBReader()
int proxyCreateReader(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, kProxyText, "rk.RKBProxy:createRKBReader", argc, 0);
    luaconv_push_object(L, "rk.RKBReader", proxySelf(L, "lua_rook_RKBProxy_createRKBReader")->createRKBReader());
    return 1;
}

// proxy:readRKBFromFile(file name, reader [, owner flag]): the flag (true by default) makes the
// proxy the document's owner.
int proxyReadFile(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, kProxyText, "rk.RKBReader:readRKBFromFile", argc, 2);
    auto* proxy = proxySelf(L, "lua_rook_RKBProxy_readRKBFromFile");
    const char* fileName = manual_string(L, 2, nullptr);
    auto* reader = manual_object_as<RKBReader>(L, 3);
    rook::Node* root = proxy->readRKBFromFile(fileName, reader, manual_truth(L, 4, true));
    luaconv_push_object(L, "rk.Node", root);
    return 1;
}

// proxy:getNodeTypeName(node): nil for no node.
int proxyTypeName(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kProxyNodeText, "rk.RKBProxy:getNodeTypeName", argc, 1);
    rook::Ref* node = manual_ref(L, 2);
    if (!node)
        lua_pushnil(L);
    else
        lua_pushstring(L, RKBProxy::getNodeTypeName(node));
    return 1;
}

// proxy:setCallback(node, function [, control events]): the menu item's or the control's
// handler; the mask (1 by default) picks the control events.
int proxySetCallback(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, kProxyNodeText, "rk.RKBProxy:setCallback", argc, 2);
    auto* proxy = proxySelf(L, "lua_rook_RKBProxy_setCallback");
    auto* node = manual_object_as<rook::Node>(L, 2);
    // Checked before the function is stored: an error leaves nothing registered.
    const int events = argc == 3 ? luaconv_check_int(L, manual_number(L, 4, 1), "rk.RKBProxy:setCallback: the events") : 1;
    const int handler = manual_store_function(L, 3);
    if (handler && !proxy->setCallback(node, handler, events))
        manual_release_handler(handler);
    return 0;
}

} // namespace

rook::Vector<rookbuilder::RKBSequence*> luaconv_builder_sequences(const rook::Vector<rook::Ref*>& objects)
{
    rook::Vector<rookbuilder::RKBSequence*> sequences;
    for (rook::Ref* object : objects)
        if (auto* sequence = dynamic_cast<rookbuilder::RKBSequence*>(object))
            sequences.pushBack(sequence);
    return sequences;
}

int lua_register_rkbproxy(lua_State* L)
{
    static const LuaClassRow rows[] = {
        {"create", proxyCreate},
        {"createRKBReader", proxyCreateReader},
        {"readRKBFromFile", proxyReadFile},
        {"getNodeTypeName", proxyTypeName},
        {"setCallback", proxySetCallback},
    };
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    luaconv_register_usertype(L, "rk.RKBProxy");
    luaconv_register_class(L, "RKBProxy", "rk.RKBProxy", "rk.Layer", rows, sizeof rows / sizeof rows[0], nullptr);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // By its runtime type only: no short name.
    luaconv_native_type_map[typeid(RKBProxy).name()] = "rk.RKBProxy";
    return 1;
}

int lua_register_rookbuilder_manual(lua_State* L)
{
    lua_register_rkbproxy(L);
    manual_set_row(L, "rk.RKBReader", "load", readerLoad);
    manual_set_row(L, "rk.RKBAnimationManager", "setCallFuncForLuaCallbackNamed", managerSetCallFunc);
    return 0;
}

int lua_register_rookbuilder_module(lua_State* L)
{
    return manual_register_module(L, lua_register_rookbuilder_classes, lua_register_rookbuilder_manual);
}

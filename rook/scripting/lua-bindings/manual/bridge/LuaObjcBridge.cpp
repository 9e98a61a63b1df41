#include "rook/scripting/lua-bindings/manual/bridge/LuaObjcBridge.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "ios/ObjcRuntime.h"
#include "rook/foundation/Log.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

using ios::ObjcObject;

// A table key as dictionary text: strings as they are, numbers as their text (converted on a
// copy, so that the traversal's own key stays a number); false for any other key.
bool bridgeKeyText(lua_State* L, int index, std::string* out)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out->assign(text, length);
    lua_pop(L, 1);
    return true;
}

// Converts the table at `index`. Script functions become retained function ids at the top
// level only; a table met again inside itself is left out, as are values of other types.
ObjcObject bridgeTableToDictionary(lua_State* L, int index, bool topLevel, std::vector<const void*>& path)
{
    index = toluafix_absolute_index(L, index);
    ObjcObject dictionary = ObjcObject::dictionary();
    ObjcObject::Dictionary& entries = dictionary.mutableEntries();
    path.push_back(lua_topointer(L, index));
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        std::string key;
        if (bridgeKeyText(L, -2, &key)) {
            switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN:
                entries[key] = ObjcObject::boolean(lua_toboolean(L, -1) != 0);
                break;
            case LUA_TNUMBER:
                // Doubles, so that integers beyond 2^24 keep every digit.
                entries[key] = ObjcObject::doubleNumber(lua_tonumber(L, -1));
                break;
            case LUA_TSTRING: {
                size_t length = 0;
                const char* text = lua_tolstring(L, -1, &length);
                entries[key] = ObjcObject::string(std::string(text, length));
                break;
            }
            case LUA_TTABLE:
                if (std::find(path.begin(), path.end(), lua_topointer(L, -1)) == path.end())
                    entries[key] = bridgeTableToDictionary(L, -1, false, path);
                break;
            case LUA_TFUNCTION:
                if (topLevel)
                    entries[key] = ObjcObject::integer(rook::LuaBridge::retainLuaFunction(L, -1, nullptr));
                break;
            default:
                break;
            }
        }
        lua_pop(L, 1);
    }
    path.pop_back();
    return dictionary;
}

void bridgePushObject(lua_State* L, const ObjcObject& object)
{
    switch (object.kind()) {
    case ObjcObject::Kind::Nil:
        lua_pushnil(L);
        break;
    case ObjcObject::Kind::Number:
        if (object.numberType() == 'B')
            lua_pushboolean(L, object.boolValue());
        else if (object.numberType() == 'i')
            lua_pushinteger(L, object.intValue());
        else
            lua_pushnumber(L, object.doubleValue());
        break;
    case ObjcObject::Kind::String:
    case ObjcObject::Kind::Other:
        lua_pushlstring(L, object.text().data(), object.text().size());
        break;
    case ObjcObject::Kind::Dictionary:
        lua_newtable(L);
        for (const auto& entry : object.entries()) {
            lua_pushlstring(L, entry.first.data(), entry.first.size());
            bridgePushObject(L, entry.second);
            lua_rawset(L, -3);
        }
        break;
    }
}

int bridgeFail(lua_State* L, int code)
{
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

// The checks shared by both functions: the class and the method of the selector, or an
// error code.
int bridgeFindMethod(lua_State* L, bool withArguments, std::string* className, std::string* selector,
                     std::shared_ptr<const ios::ObjcMethod>* method)
{
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return rook::LuaObjcBridge::kErrorInvalidParameters;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    className->assign(text, length);
    text = lua_tolstring(L, 2, &length);
    selector->assign(text, length);
    if (!ios::ObjcRuntime::classExists(*className))
        return rook::LuaObjcBridge::kErrorClassNotFound;
    if (withArguments)
        *selector += ':';
    if (!ios::ObjcRuntime::isSelectorName(*selector))
        return rook::LuaObjcBridge::kErrorMethodNotFound;
    *method = ios::ObjcRuntime::classMethod(*className, *selector);
    if (!*method)
        return rook::LuaObjcBridge::kErrorMethodSignature;
    return 0;
}

} // namespace

namespace rook {

void LuaObjcBridge::open(lua_State* L)
{
    s_luaState = L;
    lua_newtable(L);
    lua_pushstring(L, "callStaticMethod");
    lua_pushcfunction(L, LuaObjcBridge::callStaticMethod);
    lua_rawset(L, -3);
    lua_pushstring(L, "hasStaticMethod");
    lua_pushcfunction(L, LuaObjcBridge::hasStaticMethod);
    lua_rawset(L, -3);
    lua_setglobal(L, "LuaObjcBridge");
}

int LuaObjcBridge::callStaticMethod(lua_State* L)
{
    std::string className;
    std::string selector;
    std::shared_ptr<const ios::ObjcMethod> method;
    const bool withArguments = lua_gettop(L) == 3 && lua_istable(L, 3);
    if (const int code = bridgeFindMethod(L, withArguments, &className, &selector, &method))
        return bridgeFail(L, code);

    // One argument per colon of the selector: the dictionary first, nil for any others.
    std::vector<ObjcObject> arguments(static_cast<size_t>(std::count(selector.begin(), selector.end(), ':')));
    if (withArguments) {
        std::vector<const void*> path;
        arguments[0] = bridgeTableToDictionary(L, 3, true, path);
    }
    ObjcObject result;
    try {
        result = method->implementation(arguments);
    } catch (const ios::ObjcException& e) {
        log("EXCEPTION THROW: %s: %s", e.name().c_str(), e.what());
        return bridgeFail(L, kErrorExceptionOccurred);
    } catch (const std::exception& e) {
        log("EXCEPTION THROW: %s", e.what());
        return bridgeFail(L, kErrorExceptionOccurred);
    }

    lua_pushboolean(L, 1);
    if (method->returnLength() == 0) {
        lua_pushnil(L);
        return 2;
    }
    switch (method->returnType[0]) {
    case '@':
        bridgePushObject(L, result);
        break;
    case 'B':
        lua_pushboolean(L, result.boolValue());
        break;
    case 'i':
        lua_pushinteger(L, result.intValue());
        break;
    case 'f':
        lua_pushnumber(L, result.floatValue());
        break;
    default:
        log("not support return type = %s", method->returnType.c_str());
        lua_pushnil(L);
        break;
    }
    return 2;
}

int LuaObjcBridge::hasStaticMethod(lua_State* L)
{
    std::string className;
    std::string selector;
    std::shared_ptr<const ios::ObjcMethod> method;
    const bool withArguments = lua_gettop(L) == 3 && lua_toboolean(L, 3);
    if (const int code = bridgeFindMethod(L, withArguments, &className, &selector, &method))
        return bridgeFail(L, code);
    lua_pushboolean(L, 1);
    lua_pushinteger(L, 0);
    return 2;
}

} // namespace rook

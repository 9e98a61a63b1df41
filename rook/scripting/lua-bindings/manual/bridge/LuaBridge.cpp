#include "rook/scripting/lua-bindings/manual/bridge/LuaBridge.h"

#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

extern "C" {
#include "lua.h"
}

namespace {

constexpr const char* kBridgeFunctionIds = "lua_bridge_function_id";
constexpr const char* kBridgeRetainCounts = "lua_bridge_function_id_retain";

// Walks the id table on top of the stack: true with the function of the id pushed above it,
// false with the stack unchanged.
bool bridgeFindFunction(lua_State* L, int functionId)
{
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) { // ids function id
        if (lua_isnumber(L, -1) && lua_tointeger(L, -1) == functionId) {
            lua_pop(L, 1);
            return true;
        }
        lua_pop(L, 1);
    }
    return false;
}

} // namespace

namespace rook {

lua_State* LuaBridge::s_luaState = nullptr;
int LuaBridge::s_newFunctionId = 0;

LuaStack* LuaBridge::getStack() { return LuaEngine::getInstance()->getLuaStack(); }

lua_State* LuaBridge::bridgeState()
{
    LuaEngine* engine = LuaEngine::peekInstance();
    if (!s_luaState || !engine || !engine->getLuaStack() || engine->getLuaStack()->getLuaState() != s_luaState)
        return nullptr;
    return s_luaState;
}

int LuaBridge::retainLuaFunction(lua_State* L, int index, int* retainCount)
{
    const int top = lua_gettop(L);
    const int function = toluafix_absolute_index(L, index);
    manual_push_registry_table(L, kBridgeFunctionIds);  // ids
    manual_push_registry_table(L, kBridgeRetainCounts); // ids counts

    lua_pushvalue(L, function);
    lua_rawget(L, -3);
    int functionId = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    if (functionId == 0) {
        functionId = ++s_newFunctionId;
        lua_pushvalue(L, function);
        lua_pushinteger(L, functionId);
        lua_rawset(L, -4);
    }

    lua_pushinteger(L, functionId);
    lua_rawget(L, -2);
    const int count = (lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, functionId);
    lua_pushinteger(L, count);
    lua_rawset(L, -3);

    lua_settop(L, top);
    if (retainCount)
        *retainCount = count;
    return functionId;
}

int LuaBridge::pushLuaFunctionById(int functionId)
{
    lua_State* L = bridgeState();
    if (!L)
        return 0;
    const int top = lua_gettop(L);
    lua_pushstring(L, kBridgeFunctionIds);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return 0;
    }
    if (bridgeFindFunction(L, functionId))
        return -1;
    lua_settop(L, top);
    return 0;
}

int LuaBridge::releaseLuaFunctionById(int functionId)
{
    lua_State* L = bridgeState();
    if (!L)
        return 0;
    const int top = lua_gettop(L);
    lua_pushstring(L, kBridgeFunctionIds);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, kBridgeRetainCounts);
    lua_rawget(L, LUA_REGISTRYINDEX); // ids counts
    if (!lua_istable(L, -2) || !lua_istable(L, -1)) {
        lua_settop(L, top);
        return 0;
    }
    lua_pushinteger(L, functionId);
    lua_rawget(L, -2);
    if (!lua_isnumber(L, -1)) {
        lua_settop(L, top);
        return 0;
    }
    const int count = static_cast<int>(lua_tointeger(L, -1)) - 1;
    lua_pop(L, 1);
    if (count >= 1) {
        lua_pushinteger(L, functionId);
        lua_pushinteger(L, count);
        lua_rawset(L, -3);
        lua_settop(L, top);
        return count;
    }
    lua_pushinteger(L, functionId);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1); // ids
    if (bridgeFindFunction(L, functionId)) {
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
    return 0;
}

int LuaBridge::callLuaFunctionById(int functionId, const std::string& text)
{
    if (pushLuaFunctionById(functionId) == 0)
        return 0;
    lua_State* L = s_luaState;
    LuaStack* stack = getStack();
    stack->pushString(text.data(), static_cast<int>(text.size()));
    const int result = stack->executeFunction(1);
    lua_pop(L, 1); // the id table
    return result;
}

} // namespace rook

/*
 * Lets scripts drive net::SocketManager. Calls go down through the small binding functions, which
 * check the script's arguments, call the manager and push the results. Events come back through
 * socketModuleDeliver, which the manager holds as its listener and which runs the one registered
 * script function. The handler id is the only state kept here; registering replaces it, and
 * opening the module in a new state resets it.
 */
#include "game/net/LuaSocketModule.h"

#include <cmath>
#include <string>

#include "game/net/SocketManager.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

// The script handler of the module (0: none) and the state it lives in.
int s_socketHandler = 0;

// Does nothing without a handler, so it may be called repeatedly. The id is forgotten even when
// there is no engine left to remove it from.
void socketModuleReleaseHandler()
{
    if (s_socketHandler == 0)
        return;
    if (rook::LuaEngine* engine = rook::LuaEngine::peekInstance())
        engine->removeScriptHandler(s_socketHandler);
    s_socketHandler = 0;
}

void socketModuleDeliver(const net::SocketEvent& event)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    // Unregistering leaves the listener set in the manager, so events can still arrive without a
    // handler; they are dropped here.
    if (s_socketHandler == 0 || !engine)
        return;
    rook::LuaStack* stack = engine->getLuaStack();
    stack->pushString(net::socketEventName(event.type));
    stack->pushInt(event.connection);
    // Must equal the number of values pushed, since the call takes that many as arguments. A
    // 3-byte message with id 12 on connection 7 gives ("netmsg", 7, payload, 3, 12), so 5; an
    // event with a reason gives 3, and one without gives 2.
    int count = 2;
    if (event.type == net::SocketEventType::Message) {
        // Passed with its length, because a payload may contain zero bytes.
        stack->pushString(event.payload.data(), static_cast<int>(event.payload.size()));
        stack->pushInt(static_cast<int>(event.payload.size()));
        stack->pushLong(event.messageId);
        count = 5;
    } else if (!event.reason.empty()) {
        stack->pushString(event.reason.data(), static_cast<int>(event.reason.size()));
        count = 3;
    }
    stack->executeFunctionByHandler(s_socketHandler, count);
}

int socketConnectionArg(lua_State* L, int index) { return static_cast<int>(luaL_checkinteger(L, index)); }

// A whole number in [0, limit] from a script number, or a script error.
double socketWholeArg(lua_State* L, int index, double limit, const char* what)
{
    const double value = luaL_checknumber(L, index);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with -1 and 2.5. luaL_error does not return, so callers cast only values that
    // fit their type.
    if (!(value >= 0 && value <= limit) || std::floor(value) != value)
        luaL_error(L, "%s must be a whole number from 0 to %.0f", what, limit);
    return value;
}

int socketConnect(lua_State* L)
{
    const char* host = luaL_checkstring(L, 1);
    const int port = static_cast<int>(luaL_checkinteger(L, 2));
    const int id = net::SocketManager::getInstance()->connect(host, port);
    // An id of 0 means that no connection was begun, and the script gets nil and a message at
    // once. A failure after that arrives as an event under the id returned here.
    if (id == 0) {
        lua_pushnil(L);
        lua_pushstring(L, "invalid host or port");
        return 2;
    }
    lua_pushinteger(L, id);
    return 1;
}

int socketSend(lua_State* L)
{
    const int id = socketConnectionArg(L, 1);
    const auto messageId = static_cast<uint32_t>(socketWholeArg(L, 2, 4294967295.0, "message id"));
    size_t size = 0;
    // A missing or nil payload sends an empty one: size keeps its 0, as luaL_checklstring is not
    // called. Otherwise size counts zero bytes in the string too.
    const char* payload = lua_isnoneornil(L, 3) ? "" : luaL_checklstring(L, 3, &size);
    // Declared after the argument checks: a script error may leave by longjmp, which would skip
    // the string's destructor.
    std::string refusal;
    if (net::SocketManager::getInstance()->send(id, messageId, payload, size, &refusal)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // Refused: false and why (the connection is not open, the payload does not fit a frame, or
    // the peer reads too slowly for what waits to be sent).
    lua_pushboolean(L, 0);
    lua_pushstring(L, refusal.c_str());
    return 2;
}

int socketClose(lua_State* L)
{
    lua_pushboolean(L, net::SocketManager::getInstance()->close(socketConnectionArg(L, 1)));
    return 1;
}

int socketSetHeader(lua_State* L)
{
    const int id = socketConnectionArg(L, 1);
    // Script numbers hold whole numbers exactly up to 2^53.
    const auto value1 = static_cast<uint64_t>(socketWholeArg(L, 2, 9007199254740992.0, "header value 1"));
    // Both values are checked before the manager is called, so a bad second value leaves the first
    // unapplied as well.
    const auto value2 = static_cast<uint32_t>(socketWholeArg(L, 3, 4294967295.0, "header value 2"));
    lua_pushboolean(L, net::SocketManager::getInstance()->setHeader(id, value1, value2));
    return 1;
}

int socketIsConnected(lua_State* L)
{
    lua_pushboolean(L, net::SocketManager::getInstance()->isConnected(socketConnectionArg(L, 1)));
    return 1;
}

int socketRegisterHandler(lua_State* L)
{
    // Checked before the old handler is released, so a call with a wrong argument raises an error
    // and leaves the current handler working.
    luaL_checktype(L, 1, LUA_TFUNCTION);
    // Must come before the id is overwritten, or the old function could no longer be removed.
    socketModuleReleaseHandler();
    s_socketHandler = toluafix_store_function(L, 1);
    net::SocketManager::getInstance()->setListener(socketModuleDeliver);
    return 0;
}

int socketUnregisterHandler(lua_State*)
{
    socketModuleReleaseHandler();
    return 0;
}

int socketSetMaxFrameLength(lua_State* L)
{
    net::SocketManager::getInstance()->setMaxFrameLength(
        static_cast<uint32_t>(socketWholeArg(L, 1, 4294967295.0, "maximum frame length")));
    return 0;
}

int socketGetMaxFrameLength(lua_State* L)
{
    // Pushed as a number, since a double holds every 32-bit value exactly.
    lua_pushnumber(L, net::SocketManager::getInstance()->maxFrameLength());
    return 1;
}

int socketSetEventsPerFrame(lua_State* L)
{
    net::SocketManager::getInstance()->setEventsPerFrame(static_cast<int>(luaL_checkinteger(L, 1)));
    return 0;
}

int socketSetMaxQueuedBytes(lua_State* L)
{
    // The limit is 2^53, as for the header value, so a size set by a script is exact and reads
    // back unchanged from the getter.
    net::SocketManager::getInstance()->setMaxQueuedBytes(
        static_cast<size_t>(socketWholeArg(L, 1, 9007199254740992.0, "maximum of queued bytes")));
    return 0;
}

int socketGetMaxQueuedBytes(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(net::SocketManager::getInstance()->maxQueuedBytes()));
    return 1;
}

int socketSetMaxQueuedBytesTotal(lua_State* L)
{
    net::SocketManager::getInstance()->setMaxQueuedBytesTotal(
        static_cast<size_t>(socketWholeArg(L, 1, 9007199254740992.0, "maximum of queued bytes")));
    return 0;
}

int socketGetMaxQueuedBytesTotal(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(net::SocketManager::getInstance()->maxQueuedBytesTotal()));
    return 1;
}

int socketSetConnectTimeout(lua_State* L)
{
    // Not passed through socketWholeArg, so fractions of a second such as 2.5 are accepted.
    net::SocketManager::getInstance()->setConnectTimeout(luaL_checknumber(L, 1));
    return 0;
}

} // namespace

int lua_rook_openSocketModule(lua_State* L)
{
    // The names are what scripts call; the pair of nulls ends the list for luaL_register.
    static const luaL_Reg functions[] = {
        {"connect", socketConnect},
        {"send", socketSend},
        {"close", socketClose},
        {"setHeader", socketSetHeader},
        {"isConnected", socketIsConnected},
        {"registerHandler", socketRegisterHandler},
        {"unregisterHandler", socketUnregisterHandler},
        {"setMaxFrameLength", socketSetMaxFrameLength},
        {"getMaxFrameLength", socketGetMaxFrameLength},
        {"setEventsPerFrame", socketSetEventsPerFrame},
        {"setConnectTimeout", socketSetConnectTimeout},
        {"setMaxQueuedBytes", socketSetMaxQueuedBytes},
        {"getMaxQueuedBytes", socketGetMaxQueuedBytes},
        {"setMaxQueuedBytesTotal", socketSetMaxQueuedBytesTotal},
        {"getMaxQueuedBytesTotal", socketGetMaxQueuedBytesTotal},
        {nullptr, nullptr},
    };
    // A new state starts without a handler (ids of an old state mean nothing in it).
    s_socketHandler = 0;
    luaL_register(L, "ex_socket", functions);
    // luaL_register leaves the module's table on the stack; popping it keeps the caller's stack as
    // it was.
    lua_pop(L, 1);
    return 0;
}

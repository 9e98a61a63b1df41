/*
 * Connects script code to a web socket in both directions. Script calls are checked against the
 * expected argument types and passed on to the socket, which the script value owns and whose
 * collection deletes it. Events come back through the socket's own callbacks, which look up a
 * handler in ScriptHandlerMgr by object and event kind and do nothing when there is none.
 * lua_rook_openWebSocket has to run before lua_rook_openWebSocketHandlers, because the second adds
 * its two functions to the metatable that the first registers.
 */
#include "rook/scripting/lua-bindings/manual/LuaWebSocket.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/String.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaNetworkManual.h"

using rook::ScriptHandlerMgr;
using rook::network::WebSocket;

namespace {

// Used for registering the class, for pushing sockets, for the type checks and for finding the
// metatable, so all of them must go on sharing this one name.
constexpr const char* kWsType = "rk.WebSocket";

// Calls the socket's handler of that kind with the empty string, when there is one.
void wsNotify(WebSocket* ws, ScriptHandlerMgr::HandlerType kind)
{
    // Handlers are stored under the address of the LuaWebSocket, so the lookup needs that same
    // pointer type; the address of a base class part can differ. A socket of another class has no
    // script handlers and is passed over.
    auto* socket = dynamic_cast<LuaWebSocket*>(ws);
    if (!socket)
        return;
    const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(socket, kind);
    if (!handler)
        return;
    rook::CommonScriptData data(handler, "");
    rook::ScriptEvent event(rook::kCommonEvent, &data);
    rook::LuaEngine::getInstance()->sendEvent(&event);
}

} // namespace

LuaWebSocket::~LuaWebSocket()
{
    // Handlers are found by address, so entries left behind could be taken for those of a later
    // object placed at the same address.
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

void LuaWebSocket::onOpened(WebSocket* ws)
{
    wsNotify(ws, ScriptHandlerMgr::HandlerType::WEBSOCKET_OPEN);
}

void LuaWebSocket::onClosed(WebSocket* ws)
{
    wsNotify(ws, ScriptHandlerMgr::HandlerType::WEBSOCKET_CLOSE);
}

void LuaWebSocket::onFailed(WebSocket* ws, const WebSocket::FailureCode&)
{
    // The failure code is not passed on: the script's error handler gets the empty string, as for
    // open and close.
    wsNotify(ws, ScriptHandlerMgr::HandlerType::WEBSOCKET_ERROR);
}

void LuaWebSocket::onMessageReceived(WebSocket* ws, const WebSocket::Payload& message)
{
    auto* socket = dynamic_cast<LuaWebSocket*>(ws);
    if (!socket)
        return;
    const int handler =
        ScriptHandlerMgr::getInstance()->getScriptHandler(socket, ScriptHandlerMgr::HandlerType::WEBSOCKET_MESSAGE);
    if (!handler)
        return;
    rook::LuaEngine* engine = rook::LuaEngine::getInstance();
    rook::LuaStack* stack = engine->getLuaStack();
    // Text goes over as one string with its explicit length, and an empty text still calls the
    // handler.
    if (!message.isBinary) {
        stack->pushString(message.bytes, static_cast<int>(message.length));
        stack->executeFunctionByHandler(handler, 1);
        return;
    }
    // An empty binary message ends here without a call, unlike an empty text.
    if (handler <= 0 || !message.bytes || message.length <= 0 || !stack || !stack->getLuaState())
        return;
    // Bytes as numbers 0 to 255, from index 1.
    rook::LuaVariantArray bytes;
    // Room for all elements at once spares the vector from growing, which would copy the values
    // already in it.
    bytes.reserve(static_cast<size_t>(message.length));
    // The step through unsigned char matters where char is signed: the byte 0xFF would otherwise
    // reach the script as -1 and not as 255.
    for (int64_t i = 0; i < message.length; ++i)
        bytes.push_back(rook::LuaVariant::intValue(static_cast<unsigned char>(message.bytes[i])));
    stack->pushLuaVariantArray(bytes);
    stack->executeFunctionByHandler(handler, 1);
    stack->clean();
}

namespace {

LuaWebSocket* wsSelf(lua_State* L)
{
    // Null for a nil argument, which tolua_isusertype lets through, so a caller that uses the
    // object has to test for it.
    return static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
}

// A script's string with every byte it holds: a URL or a protocol name with a NUL in it is
// refused by the socket, never cut at the NUL and sent as what came before it.
std::string wsWholeString(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    // The text is null for a value that is neither string nor number; a std::string must not be
    // built from null, so that case becomes the empty string.
    return std::string(text ? text : "", text ? length : 0);
}

// A string or a number, as tolua takes a string, but never nil (which tolua takes too): no row
// here has a default for its strings.
bool wsIsString(lua_State* L, int index, tolua_Error* error)
{
    if (!lua_isnil(L, index))
        return tolua_isstring(L, index, 0, error) != 0;
    // Fills in what tolua's own check would on a refusal, so manual_argument_error can report nil
    // like any other wrong type.
    error->index = index;
    error->array = 0;
    error->type = "string";
    return false;
}

// Makes the socket, starts it connecting and pushes it, owned by its script value.
int wsPushNew(lua_State* L, const std::string& url, const std::vector<std::string>& protocols,
              const std::string& caFile)
{
    // The socket is also handed to its own init as the receiver of events, so the callbacks above
    // run on the very object that the script holds.
    auto* socket = new LuaWebSocket();
    // A refused URL still gives an object: its state tells the script.
    socket->init(*socket, url, protocols.empty() ? nullptr : &protocols, caFile);
    tolua_pushusertype(L, socket, kWsType);
    // Marks the value just pushed, which must still be on top, for collection. This is what lets
    // wsCollect delete the socket; without it the object would outlive its script value.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int wsCreate(lua_State* L)
{
    // The count includes the class table at index 1, so 4 means (url, protocols, caFile) and 3
    // means (url, protocols) or (url, caFile). Any other count uses the URL alone.
    const int argc = lua_gettop(L);
    tolua_Error error;
    if (!tolua_isusertable(L, 1, kWsType, 0, &error) || !wsIsString(L, 2, &error))
        return manual_argument_error(L, "create", &error);
    const std::string url = wsWholeString(L, 2);
    std::vector<std::string> protocols;
    std::string caFile;
    if (argc == 4) {
        if (!tolua_istable(L, 3, 0, &error) || !wsIsString(L, 4, &error))
            return manual_argument_error(L, "create", &error);
        luaconv_read_string_vector(L, 3, &protocols, "create");
        caFile = lua_tostring(L, 4);
    } else if (argc == 3) {
        // The type of the value tells the two forms apart. An explicit nil counts as an argument,
        // so create(url, nil) comes here and raises the error below, while create(url) does not.
        if (lua_istable(L, 3)) {
            luaconv_read_string_vector(L, 3, &protocols, "create");
        } else if (lua_isstring(L, 3)) {
            caFile = lua_tostring(L, 3);
        } else {
            return luaL_error(L, "The second parameter should be a table contains protocols of string type or a "
                                 "string indicates ca certificate path!");
        }
    }
    return wsPushNew(L, url, protocols, caFile);
}

int wsCreateByAProtocol(lua_State* L)
{
    tolua_Error error;
    // Here tolua_isnoobj refuses anything after the protocol, whereas create accepts more
    // arguments.
    if (!tolua_isusertable(L, 1, kWsType, 0, &error) || !wsIsString(L, 2, &error)
        || !wsIsString(L, 3, &error) || !tolua_isnoobj(L, 4, &error))
        return manual_argument_error(L, "createByAProtocol", &error);
    return wsPushNew(L, wsWholeString(L, 2), {wsWholeString(L, 3)}, "");
}

int wsCreateByProtocolArray(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, kWsType, 0, &error) || !wsIsString(L, 2, &error)
        || !tolua_isusertype(L, 3, "RKArray", 0, &error) || !tolua_isnoobj(L, 4, &error))
        return manual_argument_error(L, "createByProtocolArray", &error);
    std::vector<std::string> protocols;
    // A nil array passes the type check and leaves the list empty, which wsPushNew hands on as no
    // protocols. The first element that is not a string ends the list: "a", "b", a number, "c"
    // gives just a and b.
    if (auto* array = static_cast<rook::__Array*>(tolua_tousertype(L, 3, nullptr))) {
        for (ssize_t i = 0; i < array->count(); ++i) {
            auto* text = dynamic_cast<rook::__String*>(array->getObjectAtIndex(i));
            if (!text)
                break;
            protocols.push_back(text->getCString());
        }
    }
    return wsPushNew(L, wsWholeString(L, 2), protocols, "");
}

int wsGetReadyState(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error) || !tolua_isnoobj(L, 2, &error))
        return manual_argument_error(L, "getReadyState", &error);
    LuaWebSocket* self = wsSelf(L);
    // The script gets the state as a plain number, and -1 when there is no object to ask.
    lua_pushinteger(L, self ? static_cast<int>(self->getReadyState()) : -1);
    return 1;
}

int wsClose(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error) || !tolua_isnoobj(L, 2, &error))
        return manual_argument_error(L, "close", &error);
    // This asks for the close and frees nothing; the object lives on until its script value is
    // collected.
    if (LuaWebSocket* self = wsSelf(L))
        self->requestClose();
    return 0;
}

int wsSendString(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error) || !wsIsString(L, 2, &error)
        || !tolua_isnoobj(L, 3, &error))
        return manual_argument_error(L, "sendString", &error);
    LuaWebSocket* self = wsSelf(L);
    if (!self)
        return 0;
    size_t length = 0;
    // Cannot be null, since the check above let only a string or a number through; strlen below
    // depends on that.
    const char* data = lua_tolstring(L, 2, &length);
    // Text with a zero byte in it goes as a binary message of all its bytes.
    std::string refusal;
    // The three bytes a, zero, b have a strlen of 1 against a length of 3 and go out as binary;
    // "abc" has 3 for both and goes out as text.
    const bool queued = std::strlen(data) == length
                            ? self->sendText(std::string(data, length), &refusal)
                            : self->sendBinary(reinterpret_cast<const unsigned char*>(data),
                                               static_cast<unsigned int>(length), &refusal);
    // The script gets true alone, or false followed by the reason for the refusal.
    lua_pushboolean(L, queued);
    if (queued)
        return 1;
    lua_pushlstring(L, refusal.data(), refusal.size());
    return 2;
}

// The socket of a property read: a value of another type is refused by the runtime's check, and
// nil (which that check lets through) or no object with the same error.
LuaWebSocket* wsPropertySelf(lua_State* L, const char* property)
{
    // The property getters use the result without a test, so null must not get back to them: both
    // refusals have to leave through manual_argument_error.
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error))
        manual_argument_error(L, property, &error);
    LuaWebSocket* self = wsSelf(L);
    if (!self) {
        // The type check has succeeded on this path and reported no error, so the fields are set
        // by hand before they are read.
        error.index = 1;
        error.array = 0;
        error.type = kWsType;
        manual_argument_error(L, property, &error);
    }
    return self;
}

int wsGetUrl(lua_State* L)
{
    LuaWebSocket* self = wsPropertySelf(L, "url");
    lua_pushlstring(L, self->getUrl().data(), self->getUrl().size());
    return 1;
}

int wsGetProtocol(lua_State* L)
{
    LuaWebSocket* self = wsPropertySelf(L, "protocol");
    // Kept in a local so that the pointer and the size come from one string; lua_pushlstring
    // copies the bytes before it goes away.
    const std::string protocol = self->getSelectedProtocol();
    lua_pushlstring(L, protocol.data(), protocol.size());
    return 1;
}

int wsCollect(lua_State* L)
{
    // Runs the destructor, which also removes the socket's handlers; deleting null does nothing.
    delete wsSelf(L);
    return 0;
}

int wsRegisterScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error) || !toluafix_check_function(L, 2, &error)
        || !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return manual_argument_error(L, "registerScriptHandler", &error);
    // Stored only after every check has passed, so a refused call leaves no stored function
    // behind.
    const int handler = toluafix_store_function(L, 2);
    // Scripts count event kinds from 0, and the offset turns that into the manager's value: 0
    // becomes WEBSOCKET_OPEN and 1 the value after it.
    const int kind = rook::truncateToInt(lua_tonumber(L, 3) + static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_OPEN));
    ScriptHandlerMgr::getInstance()->registerScriptHandler(wsSelf(L), handler,
                                                           static_cast<ScriptHandlerMgr::HandlerType>(kind));
    return 0;
}

int wsUnregisterScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, kWsType, 0, &error) || !tolua_isnumber(L, 2, 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return manual_argument_error(L, "unregisterScriptHandler", &error);
    // Must use the same offset as registerScriptHandler, or a script's number would remove a
    // handler of another kind.
    const int kind = rook::truncateToInt(lua_tonumber(L, 2) + static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_OPEN));
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(wsSelf(L), static_cast<ScriptHandlerMgr::HandlerType>(kind));
    return 0;
}

} // namespace

int lua_rook_openWebSocket(lua_State* L)
{
    static const LuaClassRow rows[] = {
        {"create", wsCreate},
        {"createByAProtocol", wsCreateByAProtocol},
        {"createByProtocolArray", wsCreateByProtocolArray},
        {"getReadyState", wsGetReadyState},
        {"close", wsClose},
        {"sendString", wsSendString},
    };
    static const LuaNetworkProperty properties[] = {
        {"url", wsGetUrl, nullptr},
        {"protocol", wsGetProtocol, nullptr},
    };
    // The empty base name means the class derives from nothing. wsCollect goes in as the collector
    // for the sockets that wsPushNew marks.
    lua_rook_registerNetworkClass(L, "WebSocket", kWsType, "", rows, static_cast<int>(std::size(rows)), properties,
                                  static_cast<int>(std::size(properties)), typeid(LuaWebSocket), wsCollect);
    return 1;
}

int lua_rook_openWebSocketHandlers(lua_State* L)
{
    // Pushes nil when the class is not registered yet; then nothing is added, and the pop below
    // still takes off the one value.
    luaL_getmetatable(L, kWsType);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, wsRegisterScriptHandler);
        lua_setfield(L, -2, "registerScriptHandler");
        lua_pushcfunction(L, wsUnregisterScriptHandler);
        lua_setfield(L, -2, "unregisterScriptHandler");
    }
    lua_pop(L, 1);
    return 1;
}

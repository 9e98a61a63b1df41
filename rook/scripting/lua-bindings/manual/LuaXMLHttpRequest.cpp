#include "rook/scripting/lua-bindings/manual/LuaXMLHttpRequest.h"

#include <strings.h>

#include <cstring>
#include <iterator>
#include <sstream>

#include "rook/foundation/Log.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Truncate.h"
#include "rook/network/HttpAsynConnection.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpFields.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaNetworkManual.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

using rook::ScriptHandlerMgr;
using rook::network::HttpClient;
using rook::network::HttpFieldOwner;
using rook::network::HttpRequest;
using rook::network::HttpResponse;

namespace {

constexpr const char* kXhrType = "rk.XMLHttpRequest";
constexpr const char* kXhrCountText = "'%s' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n";

// The method a script opened a request with, written in any case: false for one the HTTP client
// does not send.
bool xhrRequestTypeFor(const std::string& method, HttpRequest::Type* type)
{
    static const struct {
        const char* name;
        HttpRequest::Type type;
    } kMethods[] = {
        {"DELETE", HttpRequest::Type::DELETE}, {"GET", HttpRequest::Type::GET},
        {"HEAD", HttpRequest::Type::HEAD},     {"OPTIONS", HttpRequest::Type::OPTIONS},
        {"PATCH", HttpRequest::Type::PATCH},   {"POST", HttpRequest::Type::POST},
        {"PUT", HttpRequest::Type::PUT},
    };
    for (const auto& known : kMethods) {
        if (method.size() == std::strlen(known.name) && strncasecmp(method.c_str(), known.name, method.size()) == 0) {
            *type = known.type;
            return true;
        }
    }
    return false;
}

} // namespace

LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : _httpRequest(new HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest()
{
    // Its handler must not outlive it (a later object at the same address would inherit it).
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
    _httpRequest->release();
}

bool LuaMinXmlHttpRequest::open(const std::string& method, const std::string& url, bool async)
{
    HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
    if (!xhrRequestTypeFor(method, &type))
        return false;
    // Credentials set for one origin go to no other: opened for another, the object lets go of
    // them (its other fields stay). Those set before the first open are for its origin.
    if (!_url.empty() && rook::network::httpOriginOf(url) != rook::network::httpOriginOf(_url)) {
        for (auto field = _requestHeaders.begin(); field != _requestHeaders.end();) {
            if (rook::network::httpFieldIsCredential(field->second.first))
                field = _requestHeaders.erase(field);
            else
                ++field;
        }
    }
    _url = url;
    _method = method;
    _isAsync = async;
    _readyState = 1;
    if (_url.size() > 5 && _url.compare(_url.size() - 5, 5, ".json") == 0)
        _responseType = ResponseType::JSON;
    _httpRequest->setRequestType(type);
    _httpRequest->setUrl(_url);
    _isAborted = false;
    return true;
}

const char* LuaMinXmlHttpRequest::setRequestHeader(const std::string& field, const std::string& value)
{
    if (const char* refusal = rook::network::httpFieldRefusal(field, value))
        return refusal;
    // What a browser refuses its scripts: the fields the connection sends, and the others it
    // keeps to itself.
    switch (rook::network::httpFieldOwner(field, value)) {
    case HttpFieldOwner::Connection:
        RKLOG("XMLHttpRequest: refused to set the header field '%s': the connection sets it", field.c_str());
        return nullptr;
    case HttpFieldOwner::Browser:
        RKLOG("XMLHttpRequest: refused to set the header field '%s': scripts may not set it", field.c_str());
        return nullptr;
    case HttpFieldOwner::Caller:
        break;
    }
    // Names are alike whatever the case of their letters: "X-A" and then "x-a" add to one field.
    const auto found = _requestHeaders.emplace(rook::network::httpFieldNameKey(field), std::make_pair(field, value));
    if (!found.second)
        found.first->second.second += "," + value;
    return nullptr;
}

void LuaMinXmlHttpRequest::send(const char* body, size_t length, bool withBody)
{
    _responseHeaders.clear();
    _errorFlag = false;
    // A body given is the body, an empty one too; none keeps the last.
    if (withBody && HttpRequest::typeSendsBody(_httpRequest->getRequestType()))
        _httpRequest->setRequestData(body, length);
    std::vector<std::string> lines;
    for (const auto& header : _requestHeaders)
        lines.push_back(header.second.first + ": " + header.second.second);
    _httpRequest->setHeaders(lines);
    // The script's time-out (milliseconds for the whole request; 0: the client's).
    _httpRequest->setTimeout(_timeout);
    _httpRequest->setResponseCallback(
        [this](HttpClient* client, HttpResponse* response) { handleResponse(client, response); });
    // Held until the response has been handled.
    retain();
    ++_unansweredSends;
    HttpClient::getInstance()->sendImmediate(_httpRequest);
}

void LuaMinXmlHttpRequest::abort()
{
    _isAborted = true;
    _readyState = 0;
    if (_unansweredSends == 0)
        return;
    // The transfers of the sends so far that have not started are never sent; the responses
    // of those under way only let go of this object, whatever happens to it later (an open
    // and a send before they arrive).
    // No handler runs for them: the registry lets go of it.
    releaseScriptHandler();
    HttpRequest* aborted = _httpRequest;
    aborted->setResponseCallback([this](HttpClient*, HttpResponse*) { release(); });
    HttpClient::getInstance()->cancel(aborted);
    // Later sends go with a request of their own, as it stands now.
    _httpRequest = new HttpRequest();
    _httpRequest->setRequestType(aborted->getRequestType());
    _httpRequest->setUrl(aborted->getUrl());
    const std::vector<char>& data = aborted->getRequestDataVector();
    _httpRequest->setRequestData(data.data(), data.size());
    _httpRequest->setHeaders(aborted->getHeaders());
    _unansweredSends = 0;
    aborted->release();
}

void LuaMinXmlHttpRequest::parseResponseHeaders(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            _responseHeaders[line.substr(0, colon)] = line.substr(colon + 1);
            continue;
        }
        // The status line: "HTTP/1.1 404 not found" gives "404 not found".
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            if (token.find("HTTP") == std::string::npos)
                continue;
            std::string code;
            if (tokens >> code) {
                std::string rest;
                std::getline(tokens, rest);
                _statusText = code + rest;
            }
            break;
        }
    }
}

void LuaMinXmlHttpRequest::handleResponse(HttpClient*, HttpResponse* response)
{
    --_unansweredSends;
    if (!_isAborted)
        takeResponse(response);
    // The last answer handled (the handler may have sent again): the registry lets go of the
    // handler, which the object's script value keeps.
    if (_unansweredSends == 0)
        releaseScriptHandler();
    release();
}

void LuaMinXmlHttpRequest::takeResponse(HttpResponse* response)
{
    if (!response->isSucceed()) {
        // No HTTP status at all (the client reports -1 then). A time-out is named in the
        // status text, so that the script tells it from a refusal.
        if (response->getResponseCode() <= 0) {
            _errorFlag = true;
            _status = 0;
            _statusText = response->isTimedOut() ? response->getErrorBuffer() : "";
        }
        notifyScript();
        return;
    }
    parseResponseHeaders(response->getResponseHeaderString());
    if (response->getResponseCode() == 200) {
        _readyState = 4;
        _status = 200;
        _responseData.assign(response->getResponseDataVector().begin(), response->getResponseDataVector().end());
    } else {
        _status = 0;
    }
    notifyScript();
}

void LuaMinXmlHttpRequest::holdScriptHandler(int handler)
{
    ScriptHandlerMgr::getInstance()->registerScriptHandler(
        this, handler, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    _heldHandler = handler;
}

void LuaMinXmlHttpRequest::releaseScriptHandler()
{
    if (!_heldHandler)
        return;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    if (handlers->getScriptHandler(this, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE) == _heldHandler)
        handlers->unregisterScriptHandler(this, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    _heldHandler = 0;
}

void LuaMinXmlHttpRequest::notifyScript()
{
    const int handler =
        ScriptHandlerMgr::getInstance()->getScriptHandler(this, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    if (!handler)
        return;
    rook::CommonScriptData data(handler, "");
    rook::ScriptEvent event(rook::kCommonEvent, &data);
    rook::LuaEngine::getInstance()->sendEvent(&event);
}

std::string LuaMinXmlHttpRequest::getAllResponseHeaders() const
{
    std::string text;
    for (const auto& header : _responseHeaders)
        text += header.first + ": " + header.second + "\n";
    return text;
}

const std::string* LuaMinXmlHttpRequest::getResponseHeader(const std::string& field) const
{
    auto found = _responseHeaders.find(field);
    return found == _responseHeaders.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------------------
// Rows

namespace {

// The object of argument 1, once the entry point has checked it (xhrEntry); the collector's
// value is always one.
LuaMinXmlHttpRequest* xhrSelf(lua_State* L)
{
    return static_cast<LuaMinXmlHttpRequest*>(tolua_tousertype(L, 1, nullptr));
}

// The key of the handler in the table of the object's fields: no script can write it.
const char kXhrHandlerKey = 0;

// Pushes the handler the script value at 1 keeps (nil for none).
void xhrPushKeptHandler(lua_State* L)
{
    lua_getfenv(L, 1);
    if (lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pushlightuserdata(L, const_cast<char*>(&kXhrHandlerKey));
        lua_rawget(L, -2);
        lua_remove(L, -2);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// The script value at 1 keeps the value at `index` as its handler (nil: none), in the table of
// its fields (made when it has none).
void xhrKeepHandler(lua_State* L, int index)
{
    index = toluafix_absolute_index(L, index);
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        if (lua_isnil(L, index))
            return;
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfenv(L, 1);
        typeNamesFollowFields(L, 1);
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kXhrHandlerKey));
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// A send is under way: the handler the script value keeps goes into the handler registry
// for it, unless the registry has one for the object already.
void xhrHoldKeptHandler(lua_State* L, LuaMinXmlHttpRequest* self)
{
    if (ScriptHandlerMgr::getInstance()->getScriptHandler(
            self, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE))
        return;
    xhrPushKeptHandler(L);
    if (const int handler = toluafix_store_function(L, -1))
        self->holdScriptHandler(handler);
    lua_pop(L, 1);
}

// Text of a method, url, field or value argument: strings and numbers; anything else none.
std::string xhrText(lua_State* L, int index)
{
    const char* text = manual_string(L, index, nullptr);
    if (!text)
        return std::string();
    size_t length = 0;
    lua_tolstring(L, index, &length);
    return std::string(text, length);
}

int xhrCheckSetter(lua_State* L, const char* name)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaL_error(L, kXhrCountText, name, argc, 1);
    return 0;
}

int xhrGetResponseType(lua_State* L)
{
    lua_pushinteger(L, static_cast<int>(xhrSelf(L)->getResponseType()));
    return 1;
}

int xhrSetResponseType(lua_State* L)
{
    xhrCheckSetter(L, "setResponseType");
    // Truncated toward zero, beyond int saturated; a NaN and anything but a number read 0.
    const int type = rook::truncateToInt(lua_isnumber(L, 2) ? lua_tonumber(L, 2) : 0);
    xhrSelf(L)->setResponseType(static_cast<LuaMinXmlHttpRequest::ResponseType>(type));
    return 0;
}

int xhrGetWithCredentials(lua_State* L)
{
    lua_pushboolean(L, xhrSelf(L)->getWithCredentials());
    return 1;
}

int xhrSetWithCredentials(lua_State* L)
{
    xhrCheckSetter(L, "setWithCredentials");
    xhrSelf(L)->setWithCredentials(lua_toboolean(L, 2) != 0);
    return 0;
}

int xhrGetTimeout(lua_State* L)
{
    lua_pushnumber(L, xhrSelf(L)->getTimeout());
    return 1;
}

int xhrSetTimeout(lua_State* L)
{
    xhrCheckSetter(L, "setTimeout");
    unsigned int timeout = 0;
    luaconv_read_uint32(L, 2, &timeout, "setTimeout");
    xhrSelf(L)->setTimeout(timeout);
    return 0;
}

int xhrGetReadyState(lua_State* L)
{
    lua_pushinteger(L, xhrSelf(L)->getReadyState());
    return 1;
}

int xhrGetStatus(lua_State* L)
{
    lua_pushinteger(L, xhrSelf(L)->getStatus());
    return 1;
}

int xhrGetStatusText(lua_State* L)
{
    lua_pushstring(L, xhrSelf(L)->getStatusText().c_str());
    return 1;
}

int xhrGetResponseText(lua_State* L)
{
    const std::string& data = xhrSelf(L)->getResponseData();
    lua_pushlstring(L, data.data(), data.size());
    return 1;
}

int xhrGetResponse(lua_State* L)
{
    LuaMinXmlHttpRequest* self = xhrSelf(L);
    const std::string& data = self->getResponseData();
    const bool complete = self->getReadyState() == 4 && !self->hasError();
    switch (self->getResponseType()) {
    case LuaMinXmlHttpRequest::ResponseType::ARRAY_BUFFER: {
        rook::LuaEngine* engine = rook::LuaEngine::getInstance();
        if (!complete || !engine->getLuaStack() || !engine->getLuaStack()->getLuaState()) {
            lua_pushnil(L);
            return 1;
        }
        rook::LuaVariantArray bytes;
        bytes.reserve(data.size());
        for (unsigned char byte : data)
            bytes.push_back(rook::LuaVariant::intValue(byte));
        engine->getLuaStack()->pushLuaVariantArray(bytes);
        return 1;
    }
    case LuaMinXmlHttpRequest::ResponseType::JSON:
        if (!complete) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, data.data(), data.size());
        return 1;
    default:
        lua_pushlstring(L, data.data(), data.size());
        return 1;
    }
}

int xhrCollect(lua_State* L)
{
    if (auto* self = xhrSelf(L))
        self->release();
    return 0;
}

int xhrNew(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 1)
        return luaL_error(L, RK_MANUAL_COUNT_TEXT_BLANK, "XMLHttpRequest", argc - 1, 0);
    auto* self = new LuaMinXmlHttpRequest();
    tolua_pushusertype(L, self, kXhrType);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int xhrOpen(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc < 3)
        return luaL_error(L, kXhrCountText, "open", argc - 1, 2);
    const bool async = argc < 4 || lua_toboolean(L, 4) != 0;
    const std::string method = xhrText(L, 2);
    const std::string url = xhrText(L, 3);
    if (const char* refusal = rook::network::httpUrlRefusal(url))
        return luaL_error(L, "'open' function of XMLHttpRequest refuses the URL: %s", refusal);
    if (!xhrSelf(L)->open(method, url, async))
        return luaL_error(L,
                          "'open' function of XMLHttpRequest takes the method DELETE, GET, HEAD, OPTIONS, PATCH, POST "
                          "or PUT (in any case), not '%s'",
                          method.c_str());
    return 0;
}

int xhrSend(lua_State* L)
{
    LuaMinXmlHttpRequest* self = xhrSelf(L);
    if (lua_gettop(L) == 2) {
        size_t length = 0;
        const char* body = lua_tolstring(L, 2, &length);
        self->send(body, body ? length : 0, body != nullptr);
    } else {
        self->send(nullptr, 0, false);
    }
    xhrHoldKeptHandler(L, self);
    return 0;
}

int xhrAbort(lua_State* L)
{
    if (lua_gettop(L) == 1)
        xhrSelf(L)->abort();
    return 0;
}

int xhrSetRequestHeader(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 3)
        return luaL_error(L, kXhrCountText, "setRequestHeader", argc - 1, 2);
    const std::string field = xhrText(L, 2);
    if (const char* refusal = xhrSelf(L)->setRequestHeader(field, xhrText(L, 3))) {
        if (refusal == rook::network::kHttpNameIsNoToken)
            return luaL_error(L, "'setRequestHeader' function of XMLHttpRequest refuses the field: %s", refusal);
        return luaL_error(L, "'setRequestHeader' function of XMLHttpRequest refuses the field '%s': %s", field.c_str(),
                          refusal);
    }
    return 0;
}

int xhrGetAllResponseHeaders(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 1)
        return luaL_error(L, kXhrCountText, "getAllResponseHeaders", argc - 1, 0);
    const std::string headers = xhrSelf(L)->getAllResponseHeaders();
    lua_pushlstring(L, headers.data(), headers.size());
    return 1;
}

int xhrGetResponseHeader(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 2)
        return luaL_error(L, kXhrCountText, "getResponseHeader", argc - 1, 1);
    const std::string* value = xhrSelf(L)->getResponseHeader(xhrText(L, 2));
    if (value)
        lua_pushlstring(L, value->data(), value->size());
    else
        lua_pushnil(L);
    return 1;
}

int xhrRegisterScriptHandler(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 2)
        return luaL_error(L, kXhrCountText, "registerScriptHandler", argc - 1, 1);
    LuaMinXmlHttpRequest* self = xhrSelf(L);
    // In place of the handler before; anything but a function is none.
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
        self, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    if (!lua_isfunction(L, 2)) {
        lua_pushnil(L);
        xhrKeepHandler(L, -1);
        lua_pop(L, 1);
        return 0;
    }
    xhrKeepHandler(L, 2);
    if (self->hasUnansweredSends())
        self->holdScriptHandler(toluafix_store_function(L, 2));
    return 0;
}

int xhrUnregisterScriptHandler(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 1)
        return luaL_error(L, kXhrCountText, "unregisterScriptHandler", argc - 1, 0);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
        xhrSelf(L), ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    lua_pushnil(L);
    xhrKeepHandler(L, -1);
    lua_pop(L, 1);
    return 0;
}

// rk.XMLHttpRequest:setMaxThreads(count), on the class: the number of the HTTP client's
// transfers under way at once, which every request shares; a whole number from 1 to the
// client's bound (a numeric string reads as its number). Anything else raises an error and
// leaves the number as it was.
int xhrSetMaxThreads(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 2)
        return luaL_error(L, kXhrCountText, "setMaxThreads", argc - 1, 1);
    const lua_Number count = lua_isnumber(L, 2) ? lua_tonumber(L, 2) : 0;
    if (!(count >= 1 && count <= HttpClient::kMaxThreadLimit) || count != static_cast<int>(count))
        return luaL_error(L, "'setMaxThreads' function of XMLHttpRequest takes a whole number from 1 to %d",
                          HttpClient::kMaxThreadLimit);
    if (HttpClient* client = HttpClient::getInstance())
        client->setMaxThreads(static_cast<int>(count));
    return 0;
}

// rk.XMLHttpRequest:getMaxThreads(), on the class: that number.
int xhrGetMaxThreads(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 1)
        return luaL_error(L, kXhrCountText, "getMaxThreads", argc - 1, 0);
    HttpClient* client = HttpClient::getInstance();
    lua_pushinteger(L, client ? client->getMaxThreads() : 0);
    return 1;
}

// An entry point on an object: argument 1 is checked to be a live XMLHttpRequest (a table
// holding one in ".c_instance" is replaced by it) before the body runs, else "invalid 'cobj' in
// function '<binding>'": the class table (a property read on the class, a method called with a
// dot), another class's object, a destroyed one or no value at all.
int xhrEntry(lua_State* L, const char* binding, lua_CFunction body)
{
    luaconv_receiver<LuaMinXmlHttpRequest>(L, kXhrType, binding);
    return body(L);
}

// The entry point of a row or property: "lua_rook_XMLHttpRequest_<name>" in the error.
#define XHR_ENTRY(name, body) [](lua_State* L) { return xhrEntry(L, "lua_rook_XMLHttpRequest_" name, body); }

} // namespace

int lua_rook_openXmlHttpRequest(lua_State* L)
{
    static const LuaClassRow rows[] = {
        {"new", xhrNew},
        {"open", XHR_ENTRY("open", xhrOpen)},
        {"send", XHR_ENTRY("send", xhrSend)},
        {"abort", XHR_ENTRY("abort", xhrAbort)},
        {"setRequestHeader", XHR_ENTRY("setRequestHeader", xhrSetRequestHeader)},
        {"getAllResponseHeaders", XHR_ENTRY("getAllResponseHeaders", xhrGetAllResponseHeaders)},
        {"getResponseHeader", XHR_ENTRY("getResponseHeader", xhrGetResponseHeader)},
        {"registerScriptHandler", XHR_ENTRY("registerScriptHandler", xhrRegisterScriptHandler)},
        {"unregisterScriptHandler", XHR_ENTRY("unregisterScriptHandler", xhrUnregisterScriptHandler)},
        {"setMaxThreads", xhrSetMaxThreads},
        {"getMaxThreads", xhrGetMaxThreads},
    };
    static const LuaNetworkProperty properties[] = {
        {"responseType", XHR_ENTRY("get_responseType", xhrGetResponseType),
         XHR_ENTRY("set_responseType", xhrSetResponseType)},
        {"withCredentials", XHR_ENTRY("get_withCredentials", xhrGetWithCredentials),
         XHR_ENTRY("set_withCredentials", xhrSetWithCredentials)},
        {"timeout", XHR_ENTRY("get_timeout", xhrGetTimeout), XHR_ENTRY("set_timeout", xhrSetTimeout)},
        {"readyState", XHR_ENTRY("get_readyState", xhrGetReadyState), nullptr},
        {"status", XHR_ENTRY("get_status", xhrGetStatus), nullptr},
        {"statusText", XHR_ENTRY("get_statusText", xhrGetStatusText), nullptr},
        {"responseText", XHR_ENTRY("get_responseText", xhrGetResponseText), nullptr},
        {"response", XHR_ENTRY("get_response", xhrGetResponse), nullptr},
    };
    lua_rook_registerNetworkClass(L, "XMLHttpRequest", kXhrType, "rk.Ref", rows, static_cast<int>(std::size(rows)),
                                  properties, static_cast<int>(std::size(properties)), typeid(LuaMinXmlHttpRequest),
                                  xhrCollect);
    return 1;
}

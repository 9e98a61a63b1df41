// "rk.XMLHttpRequest": a small browser-style HTTP request for scripts over the engine's HTTP
// client. A script opens it with a method (DELETE, GET, HEAD, OPTIONS, PATCH, POST or PUT, in
// any case; open raises an error for any other) and a URL, sets request headers, registers one
// handler, sends it with an optional body and reads the status, the response headers and the
// body when the handler runs (on the engine thread, with one argument, the empty string). The
// timeout, in milliseconds, bounds the whole request from when it is sent, in place of the HTTP
// client's time-out (0, the default: the client's); a request that timed out reaches the
// handler with status 0 and the status text "The request timed out.", one that failed
// otherwise without an HTTP status with status 0 and an empty status text. The class also sets
// the number of the HTTP client's transfers under way at once, which every request shares:
// rk.XMLHttpRequest:setMaxThreads(count) and rk.XMLHttpRequest:getMaxThreads().
//
// What goes out is what the script meant: open raises an error for a URL holding CR, LF or NUL,
// setRequestHeader for a field whose name is no HTTP token or whose name or value holds CR, LF
// or NUL, and it refuses (with a line in the log) the fields a browser keeps from its scripts.
// A field set again, under its name in any case, is one field: its values joined by ",", under
// the name as first given.
//
// The handler is kept by the object's script value (in its table of fields, tolua's peer), so
// that a handler that names the object (xhr.responseText) keeps nothing alive beyond the
// object: a script that lets go of an object it no longer sends has it collected, handler and
// all. While a send waits for its answer the handler is also in the handler registry (kind
// XMLHTTPREQUEST_READY_STATE_CHANGE), which keeps the object's script value and handler until
// the last answer was handled (or the sends were aborted), however the script let go of it.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rook/foundation/Ref.h"

struct lua_State;

namespace rook {
namespace network {
class HttpClient;
class HttpRequest;
class HttpResponse;
} // namespace network
} // namespace rook

class LuaMinXmlHttpRequest : public rook::Ref {
public:
    enum class ResponseType : int {
        STRING = 0,
        ARRAY_BUFFER = 1,
        BLOB = 2,
        DOCUMENT = 3,
        JSON = 4,
    };

    LuaMinXmlHttpRequest();
    ~LuaMinXmlHttpRequest() override;

    // The method is DELETE, GET, HEAD, OPTIONS, PATCH, POST or PUT, written in any case, and
    // the request goes with it (in capitals); any other gives false and leaves the object as
    // it was. The header fields set so far stay, but for the credentials (Authorization, Cookie,
    // Proxy-Authorization) when the URL's origin (scheme, host and port) is not the last one's.
    bool open(const std::string& method, const std::string& url, bool async);
    // Sends the body, an empty one too (dropped unless the method is POST, PUT or PATCH);
    // without a body (withBody false) the body of the last send goes again. The object stays
    // alive until the response has been handled.
    void send(const char* body, size_t length, bool withBody);
    // No handler runs for the sends so far: those not started yet are never sent.
    void abort();
    // Sets a request header field, the value joined to an earlier one of the same name with ",".
    // A field that cannot be sent (a name that is no HTTP token, CR, LF or NUL in its name or
    // value) is not set: the reason (HttpFields.h) comes back. A field a browser keeps from its
    // scripts (the connection's own, such as Content-Length and Host, and the others such as
    // Cookie, Origin and Referer: HttpFieldOwner) is not set either, with a line in the log
    // naming it, as browsers refuse them; null comes back then, as for a field set.
    const char* setRequestHeader(const std::string& field, const std::string& value);
    std::string getAllResponseHeaders() const;
    // Null when no response header of exactly that name arrived.
    const std::string* getResponseHeader(const std::string& field) const;

    int getReadyState() const { return _readyState; }
    int getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    ResponseType getResponseType() const { return _responseType; }
    void setResponseType(ResponseType type) { _responseType = type; }
    unsigned int getTimeout() const { return _timeout; }
    void setTimeout(unsigned int timeout) { _timeout = timeout; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool withCredentials) { _withCredentials = withCredentials; }
    bool hasError() const { return _errorFlag; }
    const std::string& getResponseData() const { return _responseData; }
    const std::string& getMethod() const { return _method; }
    const std::string& getUrl() const { return _url; }
    rook::network::HttpRequest* getHttpRequest() const { return _httpRequest; }

    // A send waits for its answer.
    bool hasUnansweredSends() const { return _unansweredSends > 0; }
    // The handler (a handler id of the script's functions) goes into the handler registry for
    // the sends under way, in place of the object's handler there.
    void holdScriptHandler(int handler);
    // The handler put there by holdScriptHandler leaves the handler registry, unless another
    // took its place meanwhile.
    void releaseScriptHandler();

private:
    void handleResponse(rook::network::HttpClient* client, rook::network::HttpResponse* response);
    // The response of a send that was not aborted: the object's state, then the handler.
    void takeResponse(rook::network::HttpResponse* response);
    void parseResponseHeaders(const std::string& text);
    void notifyScript();

    std::string _url;
    std::string _method;
    std::string _responseData;
    int _readyState = 0;
    int _status = 0;
    std::string _statusText;
    ResponseType _responseType = ResponseType::STRING;
    unsigned int _timeout = 0;
    bool _isAsync = false;
    rook::network::HttpRequest* _httpRequest = nullptr;
    bool _withCredentials = true;
    std::unordered_map<std::string, std::string> _responseHeaders;
    // The fields setRequestHeader set, by their names in lower case (httpFieldNameKey): one
    // field for names that differ in case alone, under the name as first given, with its value.
    std::unordered_map<std::string, std::pair<std::string, std::string>> _requestHeaders;
    bool _errorFlag = false;
    bool _isAborted = false;
    // Sends of the current HTTP request whose responses have not arrived yet.
    int _unansweredSends = 0;
    // The handler id holdScriptHandler put in the handler registry, or 0.
    int _heldHandler = 0;
};

// Registers the class "rk.XMLHttpRequest" in the module "rk".
int lua_rook_openXmlHttpRequest(lua_State* L);

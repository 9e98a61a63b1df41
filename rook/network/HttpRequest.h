// One HTTP request for the HTTP client: method, URL, body, header lines and the callback that
// receives the response on the engine thread. Filled on the engine thread; the client copies
// what it sends when the request is handed to it, so a request may be changed or sent again
// while an earlier transfer of it is still running.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {
namespace network {

class HttpClient;
class HttpResponse;

typedef void (Ref::*SEL_HttpResponse)(HttpClient* client, HttpResponse* response);
using HttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

#define RK_HTTPRESPONSE_SELECTOR(_SELECTOR) static_cast<rook::network::SEL_HttpResponse>(&_SELECTOR)

class HttpRequest : public Ref {
public:
    enum class Type {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
        UNKNOWN = 4, // no method set: the transfer uses its default (GET)
        HEAD = 5,    // the response's header alone: no body is read, whatever its size
        PATCH = 6,
        OPTIONS = 7,
    };

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }
    // Whether a request of that type sends its body: POST, PUT and PATCH do, the others never.
    static bool typeSendsBody(Type type) { return type == Type::POST || type == Type::PUT || type == Type::PATCH; }

    // Absolute URL text (UTF-8); one holding CR, LF or NUL fails the request before it is sent.
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // The body; sent only for POST, PUT and PATCH.
    void setRequestData(const char* buffer, size_t length) { _requestData.assign(buffer, buffer + length); }
    char* getRequestData() { return _requestData.empty() ? nullptr : _requestData.data(); }
    const std::vector<char>& getRequestDataVector() const { return _requestData; }
    size_t getRequestDataSize() const { return _requestData.size(); }

    // The caller's label; the client never reads it.
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // The caller's data; the client never reads it.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // A member function of the target, called when no function callback is set. The request
    // holds a reference to the target until it is destroyed.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // Takes precedence over the target and its member function.
    void setResponseCallback(const HttpRequestCallback& callback) { _callback = callback; }
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }
    const HttpRequestCallback& getCallback() const { return _callback; }

    // Header lines, each "Field: value" (a field name, a colon and the value). A field that cannot
    // be sent (a name that is no HTTP token, CR, LF or NUL in its name or value: HttpFields.h)
    // fails the request before anything of it is sent; the fields that frame the request and
    // its connection (Content-Length, Transfer-Encoding, Host, Connection and the like) are the
    // connection's, whatever the lines set.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The request's own time-out, in milliseconds: the whole request, counted from when it is
    // sent (its time in the client's queue included), fails once it took longer ("The request
    // timed out."), in place of the client's time-out. 0 (the default): the client's applies.
    void setTimeout(unsigned int milliseconds) { _timeout = milliseconds; }
    unsigned int getTimeout() const { return _timeout; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr;
    SEL_HttpResponse _selector = nullptr;
    HttpRequestCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    unsigned int _timeout = 0;
};

} // namespace network
} // namespace rook

// The outcome of one HttpRequest: whether a response arrived, its status code, header text and
// body, or the failure text. Written by the client's transfer thread and read on the engine
// thread once the client has handed it over.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {
namespace network {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Holds a reference to the request for its whole life.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    // True when a response of any status arrived; false when the transfer itself failed.
    bool isSucceed() const { return _succeeded; }
    void setSucceed(bool succeeded) { _succeeded = succeeded; }

    std::vector<char>* getResponseData() { return &_responseData; }
    const std::vector<char>& getResponseDataVector() const { return _responseData; }
    std::string getResponseDataString() const { return std::string(_responseData.begin(), _responseData.end()); }
    void setResponseData(const std::vector<char>& data) { _responseData = data; }

    // "HTTP/1.1 <code> <status text>" then one "Field: value" line per header field, joined by
    // line feeds (no line feed at the end).
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    std::string getResponseHeaderString() const { return std::string(_responseHeader.begin(), _responseHeader.end()); }
    void setResponseHeader(const std::vector<char>& header) { _responseHeader = header; }

    // The HTTP status code, or -1 when the transfer failed.
    long getResponseCode() const { return _responseCode; }
    void setResponseCode(long code) { _responseCode = code; }

    // The transfer failed because the request's time-out passed (the failure text then reads
    // "The request timed out.").
    bool isTimedOut() const { return _timedOut; }
    void setTimedOut(bool timedOut) { _timedOut = timedOut; }

    // The failure text; set only when the transfer failed.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    void setErrorBuffer(const char* text) { _errorBuffer = text ? text : ""; }

private:
    HttpRequest* _request = nullptr;
    bool _succeeded = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    long _responseCode = 0;
    bool _timedOut = false;
    std::string _errorBuffer;
};

} // namespace network
} // namespace rook

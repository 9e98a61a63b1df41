// One HTTP transfer for the HTTP client, over libcurl in place of the platform's URL
// connection. beginTransfer sets the transfer up as a libcurl handle, which the client runs on
// its multi handle, on its transfer thread, and hands back to endTransfer once it ended; then
// the client reads the status, the header fields, the body and the errors. startRequest does
// all three on the calling thread, until the transfer has ended.
//
// Redirects are followed as browsers follow them, at most 16 times (the next one fails the
// request, "Maximum (16) redirects followed"): a response of status 301, 302, 303, 307 or 308
// with a Location sends the request on to the address it gives (endTransfer then leaves finish
// false and isRedirected true, and beginRedirect sets the next transfer up). 301 and 302 turn a
// POST into a GET without its body, 303 turns any method but GET and HEAD into a GET without
// its body; otherwise the method and the body go on as they were (a PUT answered 301 arrives
// whole at the new address). A request that loses its body also loses the header fields that
// describe it (Content-Type, Content-Encoding, Content-Language, Content-Location, and the
// Content-Length and Transfer-Encoding that only libcurl sends). Credentials stay with the
// scheme, host and port the request was sent to: a transfer to any other goes without the
// request's Authorization, Proxy-Authorization and Cookie header fields and without user
// information in its URL (a later one back there has them again, and a transfer there whose
// URL names no user has the first URL's); the process's cookies follow their own rules.
// Other 3xx responses are the response.
//
// What is sent is what the caller meant (HttpFields.h): a request whose URL or header field
// holds CR, LF or NUL, or a field whose name is no HTTP token, fails before anything is sent,
// and the fields that frame the request and its connection (Content-Length, Transfer-Encoding,
// Host, Connection and the like) are libcurl's whatever the caller sets, the Host after a
// redirect that of the new address. A response the protocol calls malformed fails, its
// connection closed with it (HttpResponseHeaderCheck says which: two different lengths of its
// body, a length that is no number, a line holding CR or NUL, a field name that is no token...);
// a field folded over several lines is one field, its lines joined by a blank; trailers are no
// header fields. A connection over HTTP/1 whose last response had no body (a 204, a 304, the answer to HEAD) carries no other request, so that a
// body its server sends all the same cannot be read as the next response; nor does one whose
// response gave a transfer coding beside a length, or in HTTP/1.0 (RFC 9112 6.1, 6.3), and no
// kept-alive connection that holds bytes no request asked for carries a request (the transfer
// goes on a fresh connection instead: NetworkCurl.h).
//
// Server certificates and host names are verified against the system's trust store; the
// client may add one trusted (pinned) certificate, and a connection trusted through it carries
// no transfer that does not pin the same (see applyCurlPinnedCertificate). Cookies are shared
// by every connection of the process and, when a cookie file is set, loaded from and saved to
// it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rook/network/HttpFields.h"

// libcurl's handle of one transfer, as curl/curl.h declares it.
typedef void CURL;
struct curl_slist;

namespace rook {
namespace network {

struct CurlConnectionCheck;

// A failure as the platform reports it.
struct URLError {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
};

// What the client asks for.
struct URLRequest {
    std::string url;
    // "GET", "POST", "PUT", "DELETE", "HEAD", "PATCH", "OPTIONS", or empty for the default
    // (GET). POST, PUT and PATCH send the body (an empty one when there is none); the others
    // send none, and HEAD reads no body.
    std::string method;
    // Header fields in order; a field set again replaces the earlier value (names compared
    // without regard to case). Checked and sent as the connection's comment says.
    std::vector<std::pair<std::string, std::string>> headerFields;
    // The body, shared with whoever made it: the transfer copies none of it. Null for none.
    std::shared_ptr<const std::vector<char>> body;
    // Seconds without progress (while connecting or receiving) after which the transfer fails
    // ("The request timed out."), and beside that bound a bound of its rate: a transfer that
    // moves less than a byte a second over as many seconds fails the same way. 0: neither.
    int timeoutInterval = 30;
    // Milliseconds the whole request may take before it fails the same way, whatever its
    // progress; 0: no such bound.
    int64_t timeoutMilliseconds = 0;
    // Seconds the request already waited before its transfer started: they count toward both
    // bounds (as time without progress for the first), so that a request that waited past one
    // ends without being sent, and one that starts later has the rest of it.
    double waitedSeconds = 0;

    void setValueForHeaderField(const std::string& value, const std::string& field);
};

// Settings shared by the client with each of its connections.
struct URLConnectionSettings {
    // A PEM certificate file trusted in addition to the system's trust store; empty for none.
    std::string pinnedCertificateFile;
    // Cookie file to load and save; empty: cookies live in memory for the life of the process.
    std::string cookieFile;
    // A body larger than this fails the transfer; 0 for no limit.
    int64_t maxResponseSize = 0;
};

// The scheme, host name and port of a URL in lower case (the scheme's port when the URL names
// none), without user information: "http://example.com:80". Whose requests share a share of
// transfers, and where credentials stay. A text without "://" gives an empty scheme and host.
std::string httpOriginOf(const std::string& url);

class HttpAsynConnection {
public:
    static constexpr const char* kBackendDomain = "RKBackendDomain";
    static constexpr const char* kTransferDomain = "RKURLErrorDomain";

    HttpAsynConnection();
    // Frees a transfer begun and never ended (the caller has taken it off any multi handle).
    ~HttpAsynConnection();
    HttpAsynConnection(const HttpAsynConnection&) = delete;
    HttpAsynConnection& operator=(const HttpAsynConnection&) = delete;

    // Resets the state and sets the request's transfer up: the libcurl handle that the caller
    // runs (it belongs to the connection, which must stay in place until endTransfer), or null
    // when the transfer ended at once (its time-out passed while it waited, or no handle could
    // be made: finish and connError are set then).
    CURL* beginTransfer(const URLRequest& request, const URLConnectionSettings& settings = URLConnectionSettings());
    // The handle of beginTransfer (or beginRedirect) ran to its end with that libcurl result and
    // is off any multi handle: reads the outcome and frees the handle (which writes the cookie
    // file). Sets finish, unless the response sent the request on: isRedirected is true then.
    void endTransfer(int result);
    // The last transfer's response sent the request on to currentURL, or the transfer goes
    // again on a fresh connection (the kept-alive one it was given held bytes no request asked
    // for, and nothing was sent on it: NetworkCurl.h).
    bool isRedirected() const { return _redirected; }
    // Sets the transfer of a redirect (or the one that goes again) up, like beginTransfer (the
    // time-outs go on: the request's own counts from when it was sent, the client's from the
    // last progress).
    CURL* beginRedirect();
    // Where the transfer is, or goes after a redirect: the request's URL before any.
    const std::string& currentURL() const { return _hop.url; }
    // Both on the calling thread: the request runs to its end.
    void startRequest(const URLRequest& request, const URLConnectionSettings& settings = URLConnectionSettings());

    // The platform's text for a status code (the connection uses "OK" for 200).
    static std::string localizedStringForStatusCode(long code);
    // At most this many redirects are followed for one request.
    static constexpr int kMaxRedirects = 16;

    bool finish = false;
    std::string srcURL;
    // Header fields of the last response, in the order they arrived; repeated fields are
    // joined with ", ".
    std::vector<std::pair<std::string, std::string>> responseHeader;
    // Body of the last response.
    std::vector<char> responseData;
    int64_t getDataTime() const { return _dataChunks; }
    long responseCode() const { return _responseCode; }
    std::string statusString;
    // Set when the status code lies outside 200-299.
    bool hasResponseError = false;
    URLError responseError;
    // Set when the transfer failed.
    bool hasConnError = false;
    URLError connError;
    // The transfer failed because a bound of its time-out passed.
    bool timedOut() const;

    // One line of the response header as the transfer hands it over (whole, with its line end,
    // not terminated by a zero byte), read through the shared check (HttpResponseHeaderCheck): a
    // status line starts a new response (the first, one after an interim response's header, or
    // one after a whole response), a "name: value" line adds a field (or joins the value to the
    // field of that name), a line that begins with a blank or a tab joins the field before it
    // (after a blank); what comes before a status line and the trailers after a chunked body are
    // passed over. False when the check takes the line for a malformed response (the reason is
    // the transfer's error): the transfer fails. The time it takes grows with the line alone,
    // not with the fields before it.
    bool receiveHeaderLine(const char* line, size_t length);
    // Whether the transfer's connection speaks HTTP/2, against which a status line is read: the
    // header callback sets it at each status line; false before.
    void setOverHttp2(bool http2) { _headerCheck.setOverHttp2(http2); }

private:
    static size_t onHeaderLine(char* buffer, size_t size, size_t count, void* self);
    static size_t onBodyData(char* buffer, size_t size, size_t count, void* self);
    // Fails the transfer once it made no progress for the time-out.
    static int onProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded);
    void didReceiveResponse(long code);
    void failBeforeTransfer(long code, const std::string& text);
    void clearResponseHeader();
    // The response is malformed, for that reason: false, which fails the transfer.
    bool refuseResponse(const char* why);
    // Sets the handle of the transfer of _hop up, the time without progress counted from
    // _lastProgress and the request's own time-out from _sentAt.
    CURL* setUpTransfer();
    // Where the redirect of the last response leads, as the transfer of _hop: its URL, method,
    // body and header fields.
    void followRedirect(const std::string& location);

    int64_t _dataChunks = 0;
    long _responseCode = 0;
    // Where each field of responseHeader is, by its name in lower case; which field the last
    // field line went to (a folded line goes on with it; npos for none yet); the transfer's
    // reading of the lines, which frames the body as libcurl does.
    std::unordered_map<std::string, size_t> _fieldIndex;
    size_t _lastField = std::string::npos;
    HttpResponseHeaderCheck _headerCheck;
    // Why the response is malformed, once it is: the transfer failed for that.
    std::string _malformed;
    int64_t _maxResponseSize = 0;
    bool _tooLarge = false;
    // The time-out: when the transfer last made progress, and how many bytes it had sent.
    std::chrono::steady_clock::time_point _lastProgress;
    std::chrono::steady_clock::duration _stallLimit{};
    int64_t _uploaded = 0;
    bool _timedOut = false;
    // The transfer begun: its handle, and what the handle reads until it ends.
    CURL* _curl = nullptr;
    curl_slist* _headerList = nullptr;
    std::shared_ptr<const std::vector<char>> _body;
    // What the handle trusts with a pinned certificate (applyCurlPinnedCertificate), or null.
    std::shared_ptr<const std::string> _trust;
    // The request as it was asked for (without the fields of a body that a redirect dropped),
    // with the client's settings, and the transfer of it under way (after redirects: where and
    // how it goes now).
    URLRequest _asked;
    URLConnectionSettings _settings;
    URLRequest _hop;
    std::chrono::steady_clock::time_point _sentAt;
    int _redirects = 0;
    bool _redirected = false;
    // The connection libcurl gives the transfer; the transfer of this hop goes again on a
    // fresh one once the first held bytes no request asked for.
    std::unique_ptr<CurlConnectionCheck> _connectionCheck;
    // The scheme, host and port the request was sent to (httpOriginOf), and the user
    // information of its URL.
    std::string _firstOrigin;
    std::string _firstUser;
    std::string _firstPassword;
    bool _firstHasPassword = false;

    char _errorText[256] = {0};
};

} // namespace network
} // namespace rook

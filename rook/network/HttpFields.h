// The header fields of HTTP requests: what a field may hold, and whose each field is. Every path
// that puts a field on a request goes through here: a script's setRequestHeader, the header
// lines of an HttpRequest, the fields of a URLRequest and the connection that sends them (which
// checks each field and URL once more before anything is sent), and a redirect that drops
// fields. And every connection that reads the header of a response (HttpAsynConnection, the
// downloader) reads its lines through HttpResponseHeaderCheck.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rook {
namespace network {

// Field names compared as HTTP compares them: ASCII letters without regard to case, every other
// byte as itself, over the whole length (a NUL byte is one more byte, not the end).
bool httpFieldNamesEqual(const std::string& a, const std::string& b);
// The name with its ASCII letters in lower case: one key for the names httpFieldNamesEqual
// takes for one.
std::string httpFieldNameKey(std::string name);

// The members of a field value that is a list ("a, b"), trimmed of blanks and tabs; empty ones
// are passed over.
std::vector<std::string> httpListMembers(const std::string& value);

// An HTTP token: letters, digits and !#$%&'*+-.^_`|~, one at least (field names, and the names
// of WebSocket protocols and extension parameters).
bool isHttpToken(const std::string& text);

// Why a field cannot be sent as it stands, or null when it can: its name must be an HTTP token
// (letters, digits and !#$%&'*+-.^_`|~, one at least), and neither may hold CR, LF or NUL, which
// would end the field (or the request) early on the wire and start another of the value's
// making. The reason is one of these two texts.
const char* httpFieldRefusal(const std::string& name, const std::string& value);
extern const char* const kHttpNameIsNoToken;
extern const char* const kHttpValueBreaksLine;
// Why a URL cannot be sent, or null when it can: it holds CR, LF or NUL (libcurl reads a URL up
// to its first NUL byte, and would send the request to what comes before it).
const char* httpUrlRefusal(const std::string& url);

// Whose a field is.
enum class HttpFieldOwner {
    // The caller's to set.
    Caller,
    // The connection's: the fields that frame the request and its connection (Content-Length,
    // Transfer-Encoding, Host, Connection, Keep-Alive, Proxy-Connection, TE, Trailer, Upgrade,
    // Expect). The connection sends its own (libcurl's) whatever a caller sets, so that no
    // caller can put the connection out of step with its server.
    Connection,
    // The other fields a browser keeps from its scripts: Accept-Charset, Accept-Encoding,
    // Access-Control-Request-Headers, Access-Control-Request-Method, Cookie, Cookie2, Date, DNT,
    // Origin, Referer, Set-Cookie, Via, every name that begins with "Proxy-" or "Sec-", and
    // X-HTTP-Method, X-HTTP-Method-Override and X-Method-Override naming CONNECT, TRACE or TRACK.
    // A script may not set them; a caller in C++ may.
    Browser,
};
HttpFieldOwner httpFieldOwner(const std::string& name, const std::string& value);

// Authorization, Cookie and Proxy-Authorization: what goes only to the origin it was set for.
bool httpFieldIsCredential(const std::string& name);
// The fields that describe a request's body (Content-Type, Content-Encoding, Content-Language,
// Content-Location, Content-Length, Transfer-Encoding): a request that loses its body loses them.
bool httpFieldDescribesBody(const std::string& name);

// The lines of a response's header read one way, the way its body is framed by: libcurl frames
// the body by the first line of a Content-Length or Transfer-Encoding field, reads a length as a
// number up to its first other byte, a Location up to a CR, and a line without a colon, or with a
// blank before it, as no field. A line that others may read another way than the connection
// makes the response malformed, and the transfer fails (its connection closed): a CR, LF or NUL
// byte within the line, a status line not of HTTP/1.x on an HTTP/1 connection, a 101 (no
// request asks to switch protocols), a field line whose name is no HTTP token or without a
// colon (a status line among the fields is one), a Content-Length that is no decimal number of
// bytes or differs from the response's first (RFC 9112 6.3), a fold of Content-Length or
// Transfer-Encoding. What comes before a status line, and after a final response's header (the
// trailers of a chunked body), is passed over; a status line after a final response's header
// starts another (a proxy's answer to CONNECT, the request sent again with credentials).
class HttpResponseHeaderCheck {
public:
    enum class Line {
        Status,  // starts a response: code() is its status
        Field,   // "name: value", the name a token
        Fold,    // begins with a blank or a tab: goes on with the field before it
        End,     // the blank line that ends a response's header (an interim one's too)
        Passed,  // no line of a response's header
    };

    // A transfer begins: a status line is due.
    void reset();
    // Whether the transfer's connection speaks HTTP/2, against which a status line is read (set
    // before each; false after a reset).
    void setOverHttp2(bool http2) { _overHttp2 = http2; }
    // Reads one line as the transfer hands it over (whole, with its line end): null with the
    // line's kind and the end of its text (before its line end), or why the response is
    // malformed. The time it takes grows with the line alone.
    const char* take(const char* line, size_t length, Line* kind, const char** textEnd);
    // The status of the response under way (0 before any).
    long code() const { return _code; }
    // Whether the connection carries no other request once the final response, whose header has
    // been read, ends: over HTTP/1, one without a body (204, 304, the answer to HEAD), whose
    // server would have whatever it sends after the header (a body all the same) read as the
    // next response, and one whose framing is not to be trusted (a transfer coding beside a
    // length, or in HTTP/1.0: RFC 9112 6.1, 6.3).
    bool closesConnection(bool head) const;

private:
    enum class Part { Status, Fields, Ended };
    const char* takeContentLength(const char* begin, const char* end);

    Part _part = Part::Status;
    long _code = 0;
    bool _overHttp2 = false;
    bool _http1 = false;
    bool _http10 = false;
    int64_t _contentLength = -1;  // the response's first length of its body (-1: none yet)
    bool _transferEncoding = false;
    bool _lastFieldFrames = false;  // the last field line named Content-Length or Transfer-Encoding
};

} // namespace network
} // namespace rook

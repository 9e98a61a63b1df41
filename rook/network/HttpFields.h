// The header fields of HTTP requests: what a field may hold, and whose each field is. Every path
// that puts a field on a request goes through here: a script's setRequestHeader, the header
// lines of an HttpRequest, the fields of a URLRequest and the connection that sends them (which
// checks each field and URL once more before anything is sent), and a redirect that drops
// fields.
#pragma once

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

} // namespace network
} // namespace rook

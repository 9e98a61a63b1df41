// The header fields of HTTP requests: what a field may hold. Every path that puts a field on a
// request goes through here: a script's setRequestHeader, the header lines of an HttpRequest,
// the fields of a URLRequest and the connection that sends them (which checks each field and
// URL once more before anything is sent).
#pragma once

#include <string>

namespace rook {
namespace network {

// Field names compared as HTTP compares them: ASCII letters without regard to case, every other
// byte as itself, over the whole length (a NUL byte is one more byte, not the end).
bool httpFieldNamesEqual(const std::string& a, const std::string& b);
// The name with its ASCII letters in lower case: one key for the names httpFieldNamesEqual
// takes for one.
std::string httpFieldNameKey(std::string name);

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

} // namespace network
} // namespace rook

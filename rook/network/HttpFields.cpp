/*
 * Holds the rules for HTTP header fields in both directions. For outgoing ones, free functions
 * compare names without regard to ASCII case, refuse text that would break a header line, and sort
 * fields by who may set them. For incoming ones, HttpResponseHeaderCheck is fed one header line at
 * a time and keeps state between calls: a status line starts a response, fields follow, and a
 * blank line ends it. Refusals are returned as constant text, null meaning accepted.
 * closesConnection reads what take gathered, so it is meaningful once the header has ended.
 */
#include "rook/network/HttpFields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace rook {
namespace network {

const char* const kHttpNameIsNoToken = "its name is not an HTTP token (letters, digits and !#$%&'*+-.^_`|~)";
const char* const kHttpValueBreaksLine = "its value holds CR, LF or NUL";

namespace {

// Changes only A to Z, whatever the locale; bytes above 127 pass through as they are.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isTokenByte(unsigned char c)
{
    // strchr also finds the terminating NUL of its string, so without the test for 0 a NUL byte
    // would count as a token character.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool breaksLine(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the set
    // would stop after CR and LF.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool startsWithName(const std::string& name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return name.size() >= length && httpFieldNamesEqual(name.substr(0, length), prefix);
}

bool namedIn(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* known : names)
        if (httpFieldNamesEqual(name, known))
            return true;
    return false;
}

// Whether a list of methods ("a, b") names one that browsers never send.
bool namesForbiddenMethod(const std::string& value)
{
    for (const std::string& method : httpListMembers(value))
        if (namedIn(method, {"CONNECT", "TRACE", "TRACK"}))
            return true;
    return false;
}

} // namespace

bool httpFieldNamesEqual(const std::string& a, const std::string& b)
{
    // Sizes are compared first because this form of std::equal reads as many characters of b as a
    // has.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Two names give the same key exactly when httpFieldNamesEqual holds for them, so the key can
// stand for the name in a map or set.
std::string httpFieldNameKey(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    return name;
}

// Splits at every comma, trims spaces and tabs, and drops empty members: "a,, b" gives "a" and
// "b", and an empty value gives none. Quotes have no special meaning, so a comma inside them
// splits too.
std::vector<std::string> httpListMembers(const std::string& value)
{
    std::vector<std::string> members;
    for (size_t begin = 0; begin <= value.size();) {
        // Without a further comma, npos is cut to the size; begin then becomes size + 1, which
        // ends the loop.
        const size_t comma = std::min(value.find(',', begin), value.size());
        size_t first = begin, last = comma;
        while (first < last && (value[first] == ' ' || value[first] == '\t'))
            ++first;
        while (last > first && (value[last - 1] == ' ' || value[last - 1] == '\t'))
            --last;
        if (last > first)
            members.emplace_back(value, first, last - first);
        begin = comma + 1;
    }
    return members;
}

bool isHttpToken(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isTokenByte(c); });
}

const char* httpFieldRefusal(const std::string& name, const std::string& value)
{
    if (!isHttpToken(name))
        return kHttpNameIsNoToken;
    if (breaksLine(value))
        return kHttpValueBreaksLine;
    return nullptr;
}

const char* httpUrlRefusal(const std::string& url)
{
    return breaksLine(url) ? "it holds CR, LF or NUL" : nullptr;
}

HttpFieldOwner httpFieldOwner(const std::string& name, const std::string& value)
{
    // Tested before the prefixes below, so Proxy-Connection belongs to the connection although it
    // also starts with "Proxy-".
    if (namedIn(name, {"Content-Length", "Transfer-Encoding", "Host", "Connection", "Keep-Alive", "Proxy-Connection",
                       "TE", "Trailer", "Upgrade", "Expect"}))
        return HttpFieldOwner::Connection;
    // The method override fields depend on their value: "GET, trace" makes one the browser's,
    // while "GET" alone leaves it to the caller.
    if (namedIn(name, {"Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers",
                       "Access-Control-Request-Method", "Cookie", "Cookie2", "Date", "DNT", "Origin", "Referer",
                       "Set-Cookie", "Via"})
        || startsWithName(name, "Proxy-") || startsWithName(name, "Sec-")
        || (namedIn(name, {"X-HTTP-Method", "X-HTTP-Method-Override", "X-Method-Override"})
            && namesForbiddenMethod(value)))
        return HttpFieldOwner::Browser;
    return HttpFieldOwner::Caller;
}

bool httpFieldIsCredential(const std::string& name)
{
    return namedIn(name, {"Authorization", "Cookie", "Proxy-Authorization"});
}

bool httpFieldDescribesBody(const std::string& name)
{
    return namedIn(name, {"Content-Type", "Content-Encoding", "Content-Language", "Content-Location", "Content-Length",
                          "Transfer-Encoding"});
}

namespace {

const char* const kNoLengthText = "The response gives a length of its body that is no number of bytes (Content-Length).";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool namesFraming(const char* begin, const char* end)
{
    const std::string name(begin, end);
    return httpFieldNamesEqual(name, "Content-Length") || httpFieldNamesEqual(name, "Transfer-Encoding");
}

} // namespace

void HttpResponseHeaderCheck::reset()
{
    *this = HttpResponseHeaderCheck();
}

// Line need not end in NUL: everything is bounded by length. textEnd points into the caller's
// buffer, just before the line ending, and is set even when the line is refused.
const char* HttpResponseHeaderCheck::take(const char* line, size_t length, Line* kind, const char** textEnd)
{
    *kind = Line::Passed;
    const char* end = line + length;
    if (end > line && end[-1] == '\n')
        --end;
    // One CR at most is removed, so a line ending in CR CR LF still holds a CR and is refused
    // below.
    if (end > line && end[-1] == '\r')
        --end;
    *textEnd = end;
    if (std::find_if(line, end, [](char c) { return c == '\r' || c == '\n' || c == '\0'; }) != end)
        return "The response has a header line that holds CR, LF or NUL within it.";
    const size_t size = static_cast<size_t>(end - line);
    if (_part != Part::Fields) {
        if (size < 5 || std::strncmp(line, "HTTP/", 5) != 0)
            return nullptr;  // what comes before a status line, or a trailer after a chunked body
        if (!_overHttp2 && !(size >= 7 && std::strncmp(line, "HTTP/1.", 7) == 0))
            return "The response's status line is not of HTTP/1.x.";
        const char* space = static_cast<const char*>(std::memchr(line, ' ', size));
        // The copy gives strtol a terminated string. "HTTP/1.1 200 OK" yields 200; a line without
        // a space yields 0.
        const long code = space ? std::strtol(std::string(space + 1, end).c_str(), nullptr, 10) : 0;
        // Upgrade is the connection's field: no request asks to switch.
        if (code == 101)
            return "The response switches to another protocol, which the request did not ask for.";
        // The reset clears everything learned from the previous response, this setting included,
        // so it is carried across.
        const bool overHttp2 = _overHttp2;
        reset();
        _overHttp2 = overHttp2;
        _code = code;
        _http1 = !overHttp2;
        _http10 = _http1 && size >= 8 && std::strncmp(line, "HTTP/1.0", 8) == 0;
        _part = Part::Fields;
        *kind = Line::Status;
        return nullptr;
    }
    if (size == 0) {
        // Of an interim response, another response follows.
        _part = _code >= 200 ? Part::Ended : Part::Status;
        *kind = Line::End;
        return nullptr;
    }
    // A fold after a framing field could alter a length already taken, so it is refused unless it
    // is entirely blank.
    if (isBlank(line[0])) {
        if (_lastFieldFrames && std::find_if_not(line, end, isBlank) != end)
            return "The response folds a field that frames its body over lines.";
        *kind = Line::Fold;
        return nullptr;
    }
    const char* colon = static_cast<const char*>(std::memchr(line, ':', size));
    // The name runs right up to the colon, so "Content-Length : 5" is refused for its space, as is
    // an empty name.
    if (!colon || !isHttpToken(std::string(line, colon)))
        return "The response has a header line that is no field (an HTTP token, a colon, the value).";
    _lastFieldFrames = namesFraming(line, colon);
    const std::string name(line, colon);
    if (httpFieldNamesEqual(name, "Content-Length")) {
        if (const char* refusal = takeContentLength(colon + 1, end))
            return refusal;
    } else if (httpFieldNamesEqual(name, "Transfer-Encoding")) {
        _transferEncoding = true;
    }
    *kind = Line::Field;
    return nullptr;
}

const char* HttpResponseHeaderCheck::takeContentLength(const char* begin, const char* end)
{
    // Each length of a list ("5, 5": one length given twice) against the response's first; a
    // length is a decimal number of bytes (RFC 9112 6.3: anything else is an unrecoverable
    // error).
    const std::vector<std::string> lengths = httpListMembers(std::string(begin, end));
    if (lengths.empty())
        return kNoLengthText;
    for (const std::string& text : lengths) {
        int64_t length = 0;
        for (const char digit : text) {
            // Checks before multiplying, so length cannot overflow: after 922337203685477580 the
            // digit 7 reaches INT64_MAX and passes, while 8 is refused. Signs and inner spaces
            // fail as non-digits.
            if (digit < '0' || digit > '9' || length > (INT64_MAX - (digit - '0')) / 10)
                return kNoLengthText;
            length = length * 10 + (digit - '0');
        }
        // A negative value means no length seen yet. The first one stays until the next status
        // line, so repeated fields are compared as list members are: "5, 5" passes, "5, 6" does
        // not.
        if (_contentLength < 0)
            _contentLength = length;
        else if (length != _contentLength)
            return "The response gives two lengths of its body (Content-Length).";
    }
    return nullptr;
}

bool HttpResponseHeaderCheck::closesConnection(bool head) const
{
    if (!_http1 || _code < 200)
        return false;
    // These responses have no body whatever their fields say, so the framing fields are not
    // consulted.
    if (_code == 204 || _code == 304 || head)
        return true;
    // Transfer-Encoding alone is fine over HTTP/1.1; together with a Content-Length, or over
    // HTTP/1.0, the end of the body is in doubt and the answer is true.
    return _transferEncoding && (_contentLength >= 0 || _http10);
}

} // namespace network
} // namespace rook

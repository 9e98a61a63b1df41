#include "rook/network/HttpFields.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace rook {
namespace network {

const char* const kHttpNameIsNoToken = "its name is not an HTTP token (letters, digits and !#$%&'*+-.^_`|~)";
const char* const kHttpValueBreaksLine = "its value holds CR, LF or NUL";

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isTokenByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool breaksLine(const std::string& text)
{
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
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::string httpFieldNameKey(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    return name;
}

std::vector<std::string> httpListMembers(const std::string& value)
{
    std::vector<std::string> members;
    for (size_t begin = 0; begin <= value.size();) {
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
    if (namedIn(name, {"Content-Length", "Transfer-Encoding", "Host", "Connection", "Keep-Alive", "Proxy-Connection",
                       "TE", "Trailer", "Upgrade", "Expect"}))
        return HttpFieldOwner::Connection;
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

} // namespace network
} // namespace rook

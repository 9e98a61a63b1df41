#include "rook/network/HttpFields.h"

#include <algorithm>
#include <cstring>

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

const char* httpFieldRefusal(const std::string& name, const std::string& value)
{
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return isTokenByte(c); }))
        return kHttpNameIsNoToken;
    if (breaksLine(value))
        return kHttpValueBreaksLine;
    return nullptr;
}

const char* httpUrlRefusal(const std::string& url)
{
    return breaksLine(url) ? "it holds CR, LF or NUL" : nullptr;
}

} // namespace network
} // namespace rook

#include "rook/network/ParsedUri.h"

#include <algorithm>
#include <cctype>

namespace rook {
namespace network {

namespace {

// The text is matched whole against three patterns, in the ECMAScript grammar of regular
// expressions, by hand: each has one way to match at most, found in one pass, so that no text,
// however long, takes more than its length in steps (a regular expression matcher that
// backtracks recursed once per character and ran a thread's stack out on a URL of a few
// kilobytes). A part that did not take part in a match is empty.
//
//   URI:                "([a-zA-Z][a-zA-Z0-9+.-]*):([^?#]*)(?:\?([^#]*))?(?:#(.*))?"
//   authority and path: "//([^/]*)(/.*)?"
//   authority:          "(?:([^@:]*)(?::([^@]*))?@)?(\[[^\]]*\]|[^\[:]*)(?::(\d*))?"
//
// "." is any character but a line feed or a carriage return; "\d" a decimal digit.

bool uriAnyCharacters(const std::string& text, size_t from)
{
    return text.find_first_of("\n\r", from) == std::string::npos;
}

bool uriSchemeCharacter(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
}

struct UriParts {
    std::string scheme;
    std::string rest;     // between the scheme's ":" and the query or fragment
    std::string query;
    std::string fragment;
};

bool uriMatch(const std::string& text, UriParts* parts)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!uriSchemeCharacter(text[i], i == 0))
            return false;
    const size_t restEnd = text.find_first_of("?#", colon + 1);
    size_t fragment = std::string::npos;
    if (restEnd != std::string::npos && text[restEnd] == '?') {
        fragment = text.find('#', restEnd + 1);
        parts->query = text.substr(restEnd + 1, fragment == std::string::npos ? std::string::npos : fragment - restEnd - 1);
    } else {
        fragment = restEnd;
    }
    if (fragment != std::string::npos) {
        if (!uriAnyCharacters(text, fragment + 1))
            return false;
        parts->fragment = text.substr(fragment + 1);
    }
    parts->scheme = text.substr(0, colon);
    parts->rest = text.substr(colon + 1, restEnd == std::string::npos ? std::string::npos : restEnd - colon - 1);
    return true;
}

// "//" authority, then a path that starts with "/".
bool uriAuthorityAndPathMatch(const std::string& text, std::string* authority, std::string* path)
{
    if (text.compare(0, 2, "//") != 0)
        return false;
    const size_t slash = text.find('/', 2);
    if (slash != std::string::npos && !uriAnyCharacters(text, slash))
        return false;
    *authority = text.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    *path = slash == std::string::npos ? std::string() : text.substr(slash);
    return true;
}

// A bracketed host or one without "[" and ":", then ":" and decimal digits or nothing.
bool uriHostAndPortMatch(const std::string& text, size_t from, std::string* host, std::string* digits)
{
    size_t end;
    if (from < text.size() && text[from] == '[') {
        const size_t close = text.find(']', from + 1);
        if (close == std::string::npos)
            return false;
        end = close + 1;
    } else {
        end = text.find_first_of("[:", from);
        if (end == std::string::npos)
            end = text.size();
    }
    if (end < text.size()) {
        if (text[end] != ':')
            return false;
        for (size_t i = end + 1; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
        *digits = text.substr(end + 1);
    }
    *host = text.substr(from, end - from);
    return true;
}

// The user information up to the first "@" (its first ":" parting the user name from the
// password), when the rest is a host and port; else the whole text as host and port.
bool uriAuthorityMatch(const std::string& text, std::string* user, std::string* password, std::string* host,
                       std::string* digits)
{
    const size_t at = text.find('@');
    if (at != std::string::npos && uriHostAndPortMatch(text, at + 1, host, digits)) {
        const size_t colon = text.find(':');
        *user = text.substr(0, std::min(colon, at));
        if (colon < at)
            *password = text.substr(colon + 1, at - colon - 1);
        return true;
    }
    digits->clear();
    return uriHostAndPortMatch(text, 0, host, digits);
}

} // namespace

ParsedUri ParsedUri::parse(const std::string& uri)
{
    ParsedUri result;
    if (!result.parseInto(uri))
        result.clear();
    return result;
}

void ParsedUri::clear()
{
    *this = ParsedUri();
}

bool ParsedUri::parseInto(const std::string& uri)
{
    if (uri.empty())
        return false;

    std::string text = uri;
    bool schemeGiven = true;
    if (text.find("://") == std::string::npos) {
        text = "abc://" + text;
        schemeGiven = false;
    }

    UriParts parts;
    if (!uriMatch(text, &parts))
        return false;

    if (schemeGiven) {
        std::string scheme = parts.scheme;
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        _scheme = scheme;
        _secure = _scheme == "https" || _scheme == "wss";
    }

    std::string authority;
    std::string path;
    if (uriAuthorityAndPathMatch(parts.rest, &authority, &path)) {
        std::string user;
        std::string password;
        std::string host;
        std::string digits;
        if (!uriAuthorityMatch(authority, &user, &password, &host, &digits))
            return false;
        if (!digits.empty()) {
            // Stored in 16 bits: a larger number keeps its value modulo 65536.
            uint32_t port = 0;
            for (char c : digits)
                port = (port * 10 + static_cast<uint32_t>(c - '0')) % 65536u;
            _port = static_cast<uint16_t>(port);
        }
        _hasAuthority = true;
        _username = user;
        _password = password;
        _host = host;
        _path = path;
    } else {
        _hasAuthority = false;
        _path = parts.rest;
    }

    _query = parts.query;
    _fragment = parts.fragment;
    _valid = true;

    _authority.clear();
    if (!_username.empty() || !_password.empty()) {
        _authority += _username;
        if (!_password.empty())
            _authority += ":" + _password;
        _authority += "@";
    }
    _authority += _host;
    if (_port != 0)
        _authority += ":" + std::to_string(_port);

    _pathEtc = _path;
    if (!_query.empty())
        _pathEtc += "?" + _query;
    if (!_fragment.empty())
        _pathEtc += "#" + _fragment;

    if (_host.empty())
        _hostName.clear();
    else if (_host[0] == '[')
        _hostName = _host.size() >= 2 ? _host.substr(1, _host.size() - 2) : std::string();
    else
        _hostName = _host;
    return true;
}

} // namespace network
} // namespace rook

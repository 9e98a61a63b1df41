#include "rook/network/ParsedUri.h"

#include <cctype>
#include <regex>

namespace rook {
namespace network {

namespace {

// Compiled once, on first use (function-local statics are initialised thread-safely), and
// kept for the life of the process. Every match below is a whole-text match.
const std::regex& uriExpression()
{
    static const std::regex expression("([a-zA-Z][a-zA-Z0-9+.-]*):([^?#]*)(?:\\?([^#]*))?(?:#(.*))?",
                                       std::regex::ECMAScript);
    return expression;
}

const std::regex& uriAuthorityAndPathExpression()
{
    static const std::regex expression("//([^/]*)(/.*)?", std::regex::ECMAScript);
    return expression;
}

const std::regex& uriAuthorityExpression()
{
    static const std::regex expression("(?:([^@:]*)(?::([^@]*))?@)?(\\[[^\\]]*\\]|[^\\[:]*)(?::(\\d*))?",
                                       std::regex::ECMAScript);
    return expression;
}

// A group that did not take part in the match counts as empty.
std::string uriGroup(const std::smatch& match, size_t index)
{
    return match[index].matched ? match[index].str() : std::string();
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

    std::smatch match;
    if (!std::regex_match(text, match, uriExpression()))
        return false;

    if (schemeGiven) {
        std::string scheme = uriGroup(match, 1);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        _scheme = scheme;
        _secure = _scheme == "https" || _scheme == "wss";
    }

    const std::string authorityAndPath = uriGroup(match, 2);
    std::smatch authorityAndPathMatch;
    if (std::regex_match(authorityAndPath, authorityAndPathMatch, uriAuthorityAndPathExpression())) {
        const std::string authority = uriGroup(authorityAndPathMatch, 1);
        std::smatch authorityMatch;
        if (!std::regex_match(authority, authorityMatch, uriAuthorityExpression()))
            return false;
        const std::string digits = uriGroup(authorityMatch, 4);
        if (!digits.empty()) {
            // Stored in 16 bits: a larger number keeps its value modulo 65536.
            uint32_t port = 0;
            for (char c : digits)
                port = (port * 10 + static_cast<uint32_t>(c - '0')) % 65536u;
            _port = static_cast<uint16_t>(port);
        }
        _hasAuthority = true;
        _username = uriGroup(authorityMatch, 1);
        _password = uriGroup(authorityMatch, 2);
        _host = uriGroup(authorityMatch, 3);
        _path = uriGroup(authorityAndPathMatch, 2);
    } else {
        _hasAuthority = false;
        _path = authorityAndPath;
    }

    _query = uriGroup(match, 3);
    _fragment = uriGroup(match, 4);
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

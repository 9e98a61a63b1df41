// Fuzz entry point for URIs (the WebSocket client's URLs): any text parsed; the parts of a
// valid one must agree with each other and with the text, an invalid one leaves every part empty,
// and texts short enough for a regular expression matcher come out as the three expressions the
// parser matches by hand give them.
#include <cstdlib>
#include <regex>
#include <string>

#include "rook/network/ParsedUri.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::network::ParsedUri;

namespace {

void uriFuzzCheck(bool holds)
{
    if (!holds)
        abort();
}

bool uriFuzzContains(const std::string& text, const std::string& part)
{
    return part.empty() || text.find(part) != std::string::npos;
}

// The parts as the expressions give them, matched by the standard library (which recurses per
// character, so only short texts go through it): user, password, host, port digits, path, query,
// fragment, whether there is an authority; nothing when the text is no URI.
bool uriFuzzReference(const std::string& uri, std::string (&parts)[7], bool* authority)
{
    static const std::regex whole("([a-zA-Z][a-zA-Z0-9+.-]*):([^?#]*)(?:\\?([^#]*))?(?:#(.*))?");
    static const std::regex authorityAndPath("//([^/]*)(/.*)?");
    static const std::regex userHostPort("(?:([^@:]*)(?::([^@]*))?@)?(\\[[^\\]]*\\]|[^\\[:]*)(?::(\\d*))?");
    const std::string text = uri.find("://") == std::string::npos ? "abc://" + uri : uri;
    std::smatch match;
    if (uri.empty() || !std::regex_match(text, match, whole))
        return false;
    const std::string rest = match[2].str();
    parts[5] = match[3].str();
    parts[6] = match[4].str();
    std::smatch split;
    *authority = std::regex_match(rest, split, authorityAndPath);
    if (!*authority) {
        parts[4] = rest;
        return true;
    }
    const std::string hostPart = split[1].str();
    parts[4] = split[2].str();
    std::smatch inner;
    if (!std::regex_match(hostPart, inner, userHostPort))
        return false;
    for (int i = 0; i < 4; ++i)
        parts[i] = inner[static_cast<size_t>(i + 1)].str();
    return true;
}

} // namespace

int fuzzParsedUri(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedUri uri = ParsedUri::parse(text);
    if (size <= 512) {
        std::string parts[7];
        bool authority = false;
        const bool valid = uriFuzzReference(text, parts, &authority);
        uriFuzzCheck(uri.isValid() == valid);
        if (valid) {
            uint32_t port = 0;
            for (char c : parts[3])
                port = (port * 10 + static_cast<uint32_t>(c - '0')) % 65536u;
            uriFuzzCheck(uri.hasAuthority() == authority && uri.getUsername() == parts[0]
                         && uri.getPassword() == parts[1] && uri.getHost() == parts[2] && uri.getPort() == port
                         && uri.getPath() == parts[4] && uri.getQuery() == parts[5] && uri.getFragment() == parts[6]);
        }
    }
    if (!uri.isValid()) {
        uriFuzzCheck(!uri.isSecure() && !uri.hasAuthority() && uri.getPort() == 0 && uri.getScheme().empty()
                     && uri.getHost().empty() && uri.getHostName().empty() && uri.getAuthority().empty()
                     && uri.getPathEtc().empty() && uri.getPath().empty() && uri.getQuery().empty()
                     && uri.getFragment().empty() && uri.getUsername().empty() && uri.getPassword().empty());
        return 0;
    }
    for (char c : uri.getScheme())
        uriFuzzCheck(!(c >= 'A' && c <= 'Z'));
    uriFuzzCheck(uri.isSecure() == (uri.getScheme() == "https" || uri.getScheme() == "wss"));
    // Every part is a piece of the text, which is read with a scheme put in front when it has
    // none (the path of a text without one whose authority does not parse begins with its "//").
    const std::string read = text.find("://") == std::string::npos ? "abc://" + text : text;
    for (const std::string* part : {&uri.getUsername(), &uri.getPassword(), &uri.getHost(), &uri.getPath(),
                                    &uri.getQuery(), &uri.getFragment()})
        uriFuzzCheck(uriFuzzContains(read, *part));
    uriFuzzCheck(uri.getQuery().find('#') == std::string::npos);
    uriFuzzCheck(!uri.hasAuthority() || uri.getPath().empty() || uri.getPath()[0] == '/');
    uriFuzzCheck(uri.getHost().find('/') == std::string::npos || !uri.hasAuthority());
    // The rebuilt texts hold the parts in their order.
    const std::string& pathEtc = uri.getPathEtc();
    uriFuzzCheck(pathEtc.compare(0, uri.getPath().size(), uri.getPath()) == 0);
    uriFuzzCheck(uriFuzzContains(uri.getAuthority(), uri.getHost()));
    if (uri.getPort() != 0)
        uriFuzzCheck(uri.getAuthority().size() >= uri.getHost().size() + 2);
    if (!uri.getHost().empty() && uri.getHost()[0] == '[')
        uriFuzzCheck(uri.getHostName().size() + 2 == uri.getHost().size() || uri.getHost().size() < 2);
    else
        uriFuzzCheck(uri.getHostName() == uri.getHost());

    return 0;
}

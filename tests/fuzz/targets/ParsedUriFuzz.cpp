// Fuzz entry point for URIs (the WebSocket client's URLs): any text parsed; the parts of a
// valid one must agree with each other and with the text, an invalid one leaves every part empty.
#include <cstdlib>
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

} // namespace

int fuzzParsedUri(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedUri uri = ParsedUri::parse(text);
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

#include <gtest/gtest.h>

#include "rook/network/ParsedUri.h"

using rook::network::ParsedUri;

namespace {

struct UriCase {
    std::string text;
    bool valid;
    bool secure;
    std::string scheme;
    std::string username;
    std::string password;
    std::string host;
    std::string hostName;
    bool hasAuthority;
    int port;
    std::string authority;
    std::string path;
    std::string query;
    std::string fragment;
    std::string pathEtc;
};

} // namespace

TEST(ParsedUriTest, SplitsAndRebuildsTheParts)
{
    const UriCase cases[] = {
        // text, valid, secure, scheme, user, password, host, hostName, hasAuthority, port,
        // authority, path, query, fragment, pathEtc
        {"ws://example.com:8080/chat?room=1#top", true, false, "ws", "", "", "example.com", "example.com", true,
         8080, "example.com:8080", "/chat", "room=1", "top", "/chat?room=1#top"},
        {"WSS://Example.com/x", true, true, "wss", "", "", "Example.com", "Example.com", true, 0, "Example.com",
         "/x", "", "", "/x"},
        {"hTTpS://h/", true, true, "https", "", "", "h", "h", true, 0, "h", "/", "", "", "/"},
        {"http://h:0/p", true, false, "http", "", "", "h", "h", true, 0, "h", "/p", "", "", "/p"},
        {"ws://user:secret@host:81/p", true, false, "ws", "user", "secret", "host", "host", true, 81,
         "user:secret@host:81", "/p", "", "", "/p"},
        {"ws://user@host", true, false, "ws", "user", "", "host", "host", true, 0, "user@host", "", "", "", ""},
        {"ws://[::1]:9000/s", true, false, "ws", "", "", "[::1]", "::1", true, 9000, "[::1]:9000", "/s", "", "",
         "/s"},
        {"wss://[2001:db8::7]/", true, true, "wss", "", "", "[2001:db8::7]", "2001:db8::7", true, 0,
         "[2001:db8::7]", "/", "", "", "/"},
        {"ws://host:70000/", true, false, "ws", "", "", "host", "host", true, 70000 % 65536, "host:4464", "/", "", "",
         "/"},
        {"ws://host/p#frag", true, false, "ws", "", "", "host", "host", true, 0, "host", "/p", "", "frag",
         "/p#frag"},
        {"ws://host?q", true, false, "ws", "", "", "host", "host", true, 0, "host", "", "q", "", "?q"},
        // Without "://" the text is read as if it had a scheme, which stays empty: what comes
        // first is the authority.
        {"example.com/a/b?c=d", true, false, "", "", "", "example.com", "example.com", true, 0, "example.com",
         "/a/b", "c=d", "", "/a/b?c=d"},
        {"mailto:someone@example.com", true, false, "", "mailto", "someone", "example.com", "example.com", true, 0,
         "mailto:someone@example.com", "", "", "", ""},
        // Not URIs: every field empty.
        {"", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
        {"1ws://host/", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
        {"ws://ho[st/", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
        {"ws://host:12ab/", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
    };
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedUri uri = ParsedUri::parse(c.text);
        EXPECT_EQ(uri.isValid(), c.valid);
        EXPECT_EQ(uri.isSecure(), c.secure);
        EXPECT_EQ(uri.getScheme(), c.scheme);
        EXPECT_EQ(uri.getUsername(), c.username);
        EXPECT_EQ(uri.getPassword(), c.password);
        EXPECT_EQ(uri.getHost(), c.host);
        EXPECT_EQ(uri.getHostName(), c.hostName);
        EXPECT_EQ(uri.hasAuthority(), c.hasAuthority);
        EXPECT_EQ(uri.getPort(), c.port);
        EXPECT_EQ(uri.getAuthority(), c.authority);
        EXPECT_EQ(uri.getPath(), c.path);
        EXPECT_EQ(uri.getQuery(), c.query);
        EXPECT_EQ(uri.getFragment(), c.fragment);
        EXPECT_EQ(uri.getPathEtc(), c.pathEtc);
    }
}

TEST(ParsedUriTest, ParseIntoFillsAnObjectAndClearEmptiesIt)
{
    ParsedUri uri;
    EXPECT_TRUE(uri.parseInto("wss://a:1/b"));
    EXPECT_TRUE(uri.isValid());
    EXPECT_EQ(uri.getPort(), 1);
    uri.clear();
    EXPECT_FALSE(uri.isValid());
    EXPECT_FALSE(uri.isSecure());
    EXPECT_EQ(uri.getPort(), 0);
    EXPECT_EQ(uri.getHost(), "");
    EXPECT_FALSE(uri.parseInto(""));
}

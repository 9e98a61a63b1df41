#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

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
        // The user information ends at the first "@", the user name at its first ":"; a host
        // that does not follow it is read from the start, "@" and all.
        {"ws://a@b@c:5/p", true, false, "ws", "a", "", "b@c", "b@c", true, 5, "a@b@c:5", "/p", "", "", "/p"},
        {"ws://u:p:q@h", true, false, "ws", "u", "p:q", "h", "h", true, 0, "u:p:q@h", "", "", "", ""},
        {"ws://:@h", true, false, "ws", "", "", "h", "h", true, 0, "h", "", "", "", ""},
        // A path or fragment holds no line end: a path with one leaves the text without an
        // authority, a fragment with one is no URI; the query may hold one.
        {"ws://h/p\nq", true, false, "ws", "", "", "", "", false, 0, "", "//h/p\nq", "", "", "//h/p\nq"},
        {"ws://h/p?q\n#f", true, false, "ws", "", "", "h", "h", true, 0, "h", "/p", "q\n", "f", "/p?q\n#f"},
        // Not URIs: every field empty.
        {"ws://h/p#f\r", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
        {"ws://u@[::1", false, false, "", "", "", "", "", false, 0, "", "", "", "", ""},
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

namespace {

struct LongParse {
    const std::string* text;
    ParsedUri uri;
};

} // namespace

// A URL of a megabyte parses in one pass on a thread with a 512 KB stack (the size of a
// secondary thread on the phone, where the WebSocket client parses its URL): matching by
// regular expressions recursed once per character and ran such a stack out at 4 KB.
TEST(ParsedUriTest, LongUrlsParseOnASmallStack)
{
    const std::string path(1 << 20, 'p');
    const std::string text = "wss://host.example:443/" + path + "?" + std::string(4096, 'q') + "#f";
    LongParse job{&text, ParsedUri()};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes,
                                [](void* argument) -> void* {
                                    auto* job = static_cast<LongParse*>(argument);
                                    job->uri = ParsedUri::parse(*job->text);
                                    return nullptr;
                                },
                                &job));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(job.uri.isValid());
    EXPECT_EQ(job.uri.getHostName(), "host.example");
    EXPECT_EQ(job.uri.getPort(), 443);
    EXPECT_EQ(job.uri.getPath(), "/" + path);
    EXPECT_EQ(job.uri.getQuery().size(), 4096u);
    EXPECT_EQ(job.uri.getFragment(), "f");
}

// The HTTP client end to end against the Python test server on loopback: every response
// reaches its callback once, on the engine thread, with the response fields filled in.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <atomic>
#include <memory>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Sanitizers.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ResidentMemory.h"

using namespace rook;
using namespace rook::network;
using namespace rooktest;

namespace {

// What one callback saw.
struct Outcome {
    int calls = 0;
    bool onEngineThread = false;
    bool succeeded = false;
    long code = 0;
    std::string header;
    std::string data;
    std::string error;
};

// A time-out a request is sent with: the client's (seconds without progress, with no time-out
// of the request's own) or the request's own (milliseconds for the whole request).
struct TimeOutCase {
    const char* name;
    int clientSeconds;
    unsigned int ownMilliseconds;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance();
        client = HttpClient::getInstance();
        ASSERT_NE(client, nullptr);
    }
    // The client lives as long as the process: the next test finds the settings a new client
    // has (a pinned certificate or cookie file of a test names a file that is gone after it).
    void TearDown() override
    {
        if (!client)
            return;
        client->setMaxThreads(kNewClientThreads);
        client->setTimeoutForConnect(30);
        client->setPinnedCertificate("");
        client->setCookieFile("");
        client->setMaxResponseSize(64 * 1024 * 1024);
    }
    static constexpr int kNewClientThreads = 8;

    void startServer(const std::vector<std::string>& arguments = {})
    {
        port = startHttpServer(server, arguments);
        ASSERT_GT(port, 0);
    }

    std::string url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }

    // A request whose callback records into *outcome.
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& address, std::shared_ptr<Outcome> outcome)
    {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(address);
        const std::thread::id engine = std::this_thread::get_id();
        request->setResponseCallback([outcome, engine](HttpClient*, HttpResponse* response) {
            ++outcome->calls;
            outcome->onEngineThread = std::this_thread::get_id() == engine;
            outcome->succeeded = response->isSucceed();
            outcome->code = response->getResponseCode();
            outcome->header = response->getResponseHeaderString();
            outcome->data = response->getResponseDataString();
            outcome->error = response->getErrorBuffer();
        });
        return request;
    }

    // Sends the request, drops the test's reference and waits for the callback.
    std::shared_ptr<Outcome> run(HttpRequest::Type type, const std::string& address,
                                 const std::function<void(HttpRequest*)>& prepare = nullptr)
    {
        auto outcome = std::make_shared<Outcome>();
        HttpRequest* request = makeRequest(type, address, outcome);
        if (prepare)
            prepare(request);
        client->sendOnNewThread(request);
        request->release();
        EXPECT_TRUE(pumpEngineUntil([&] { return outcome->calls > 0; }));
        pumpEngineFor(30);  // a second delivery would show up here
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->onEngineThread);
        return outcome;
    }

    static rapidjson::Document parseEcho(const std::string& data)
    {
        rapidjson::Document echo;
        echo.Parse(data.c_str());
        EXPECT_TRUE(echo.IsObject()) << data;
        return echo;
    }

    // The value of the first echoed request header of that name, or "<none>".
    static std::string echoedHeader(const rapidjson::Document& echo, const std::string& name)
    {
        for (const auto& pair : echo["headers"].GetArray()) {
            if (strcasecmp(pair[0].GetString(), name.c_str()) == 0)
                return pair[1].GetString();
        }
        return "<none>";
    }

    HttpClient* client = nullptr;
    ServerProcess server;
    int port = -1;
};

} // namespace

TEST_F(HttpClientTest, MethodsHeadersAndBodiesReachTheServer)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    struct Case {
        HttpRequest::Type type;
        std::string data;
        std::string method;   // as the server saw it
        std::string body;     // as the server received it
    };
    const Case cases[] = {
        {HttpRequest::Type::GET, "", "GET", ""},
        {HttpRequest::Type::GET, "ignored", "GET", ""},          // GET never carries a body
        {HttpRequest::Type::POST, "a=1&b=2", "POST", "a=1&b=2"},
        {HttpRequest::Type::POST, "", "POST", ""},
        {HttpRequest::Type::PUT, std::string("put\0body", 8), "PUT", std::string("put\0body", 8)},
        {HttpRequest::Type::DELETE, "ignored", "DELETE", ""},    // nor does DELETE
        {HttpRequest::Type::PATCH, "patch=1", "PATCH", "patch=1"},
        {HttpRequest::Type::OPTIONS, "ignored", "OPTIONS", ""},  // nor does OPTIONS
        {HttpRequest::Type::UNKNOWN, "ignored", "GET", ""},      // no method set: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " with data '" + c.data + "'");
        auto outcome = run(c.type, url("/test/echo?q=1"), [&](HttpRequest* request) {
            request->setRequestData(c.data.data(), c.data.size());
            request->setHeaders({"X-One: first", "X-Two:second", "X-One: replaced", "Standalone"});
        });
        ASSERT_TRUE(outcome->succeeded);
        EXPECT_EQ(outcome->code, 200);
        rapidjson::Document echo = parseEcho(outcome->data);
        EXPECT_EQ(echo["method"].GetString(), c.method);
        EXPECT_STREQ(echo["path"].GetString(), "/test/echo?q=1");
        EXPECT_EQ(std::string(echo["body"].GetString(), echo["body"].GetStringLength()), c.body);
        // A field set twice keeps the later value; a line without a colon names itself.
        EXPECT_EQ(echoedHeader(echo, "X-One"), "replaced");
        EXPECT_EQ(echoedHeader(echo, "X-Two"), "second");
        EXPECT_EQ(echoedHeader(echo, "Standalone"), "Standalone");
        if (c.body.empty() && c.type == HttpRequest::Type::POST) {
            EXPECT_EQ(echoedHeader(echo, "Content-Length"), "0");
        }
        // The header text: status line, then the fields, without a final line feed.
        EXPECT_EQ(outcome->header.rfind("HTTP/1.1 200 OK\n", 0), 0u) << outcome->header;
        EXPECT_NE(outcome->header.find("\nX-Echo: yes"), std::string::npos);
        EXPECT_NE(outcome->header.find("\nContent-Type: application/json"), std::string::npos);
        EXPECT_NE(outcome->header.back(), '\n');
        EXPECT_STREQ(outcome->error.c_str(), "");
    }
}

// A HEAD request reads the response's header alone: a body far over the size limit is not
// read, and the header tells its size.
TEST_F(HttpClientTest, AHeadRequestReadsTheHeaderAlone)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setMaxResponseSize(1000);
    auto outcome = run(HttpRequest::Type::HEAD, url("/test/bytes?n=5000000"));
    ASSERT_TRUE(outcome->succeeded) << outcome->error;
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->data, "");
    EXPECT_NE(outcome->header.find("\nContent-Length: 5000000"), std::string::npos) << outcome->header;
}

TEST_F(HttpClientTest, StatusCodesOutside2xxStillSucceedWithTheirBody)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    struct Case {
        int code;
        std::string statusLine;
        std::string body;
    };
    const Case cases[] = {
        {404, "HTTP/1.1 404 not found\n", "status 404"},
        {500, "HTTP/1.1 500 internal server error\n", "status 500"},
        {204, "HTTP/1.1 204 no content\n", ""},
        {418, "HTTP/1.1 418 client error\n", "status 418"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto outcome = run(HttpRequest::Type::GET, url("/test/status/" + std::to_string(c.code)));
        EXPECT_TRUE(outcome->succeeded);
        EXPECT_EQ(outcome->code, c.code);
        EXPECT_EQ(outcome->header.rfind(c.statusLine, 0), 0u) << outcome->header;
        EXPECT_EQ(outcome->data, c.body);
        EXPECT_STREQ(outcome->error.c_str(), "");
    }
}

TEST_F(HttpClientTest, AResponseWithoutHeaderFieldsGivesTheStatusLineAlone)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    auto outcome = run(HttpRequest::Type::GET, url("/test/bare"));
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->header, "HTTP/1.1 200 OK");
    EXPECT_EQ(outcome->data, "bare");
}

// A response of 42,000 header fields (290 kB, near the largest header libcurl takes) is read on
// the one transfer thread in a time that grows with its size alone: requests to another host,
// sent one every 50 ms while it arrives, are each answered at once; its fields all arrive, and
// the two spellings of one field come joined.
TEST_F(HttpClientTest, AResponseOfManyHeaderFieldsHoldsUpNoOtherTransfer)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    constexpr int kFields = 42000;
    auto big = std::make_shared<Outcome>();
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/test/fields?n=" + std::to_string(kFields)), big);
    client->sendOnNewThread(request);
    request->release();

    using Clock = std::chrono::steady_clock;
    const std::string other = "http://localhost:" + std::to_string(port) + "/test/echo";
    auto longest = std::make_shared<double>(0);
    auto answered = std::make_shared<int>(0);
    int sent = 0;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
    Clock::time_point nextSend = Clock::now();
    while ((big->calls == 0 || *answered < sent) && Clock::now() < until) {
        if (big->calls == 0 && Clock::now() >= nextSend) {
            auto* small = new HttpRequest();
            small->setUrl(other);
            const Clock::time_point at = Clock::now();
            small->setResponseCallback([longest, answered, at](HttpClient*, HttpResponse* response) {
                EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
                *longest = std::max(*longest, std::chrono::duration<double>(Clock::now() - at).count());
                ++*answered;
            });
            client->sendOnNewThread(small);
            small->release();
            ++sent;
            nextSend = at + std::chrono::milliseconds(50);
        }
        pumpEngineFor(5);
    }
    ASSERT_EQ(big->calls, 1);
    EXPECT_EQ(*answered, sent);
    EXPECT_LT(*longest, 1.5) << "seconds for the longest of " << sent << " requests to another host";
    ASSERT_TRUE(big->succeeded) << big->error;
    EXPECT_EQ(big->data, "fields");
    EXPECT_EQ(std::count(big->header.begin(), big->header.end(), '\n'), kFields + 3);
    EXPECT_NE(big->header.find("\n0: 1\n"), std::string::npos);
    EXPECT_NE(big->header.find("\nRepeated: a, b"), std::string::npos);
    EXPECT_EQ(big->header.find("\nrepeated:"), std::string::npos);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheLastBodyKept)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    auto outcome = run(HttpRequest::Type::GET, url("/test/redirect?to=/test/echo%3Fafter%3Dredirect"));
    ASSERT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->code, 200);
    rapidjson::Document echo = parseEcho(outcome->data);
    EXPECT_STREQ(echo["path"].GetString(), "/test/echo?after=redirect");
    EXPECT_EQ(outcome->header.find("Location"), std::string::npos) << outcome->header;
}

// Every byte but the unreserved ones as %XX, for a URL inside a query.
std::string percentEncoded(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 15];
        }
    }
    return encoded;
}

// A redirect as browsers follow it, within a host and to another: 301 and 302 turn a POST into a
// GET without its body, 303 turns every method but GET into a GET without its body, and
// otherwise the method and the body (100 kB) go on; a request turned into a GET loses the field
// that describes its body (Content-Type), and every other field goes on.
TEST_F(HttpClientTest, RedirectsKeepOrChangeTheMethodAndTheBodyAsBrowsersDo)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ServerProcess other;
    const int otherPort = startHttpServer(other);
    ASSERT_GT(otherPort, 0);
    const std::string body(100 * 1024, 'b');
    struct Case {
        HttpRequest::Type type;
        const char* method;
        int code;
        const char* sentAs;
        bool bodyArrives;
        bool contentTypeArrives;
    };
    using T = HttpRequest::Type;
    const Case cases[] = {
        {T::POST, "POST", 301, "GET", false, false},   {T::POST, "POST", 302, "GET", false, false},
        {T::POST, "POST", 303, "GET", false, false},   {T::POST, "POST", 307, "POST", true, true},
        {T::POST, "POST", 308, "POST", true, true},    {T::PUT, "PUT", 301, "PUT", true, true},
        {T::PUT, "PUT", 302, "PUT", true, true},       {T::PUT, "PUT", 303, "GET", false, false},
        {T::PUT, "PUT", 307, "PUT", true, true},       {T::PUT, "PUT", 308, "PUT", true, true},
        {T::PATCH, "PATCH", 301, "PATCH", true, true}, {T::PATCH, "PATCH", 302, "PATCH", true, true},
        {T::PATCH, "PATCH", 303, "GET", false, false}, {T::PATCH, "PATCH", 307, "PATCH", true, true},
        {T::PATCH, "PATCH", 308, "PATCH", true, true}, {T::DELETE, "DELETE", 301, "DELETE", false, true},
        {T::DELETE, "DELETE", 302, "DELETE", false, true}, {T::DELETE, "DELETE", 303, "GET", false, false},
        {T::DELETE, "DELETE", 307, "DELETE", false, true}, {T::DELETE, "DELETE", 308, "DELETE", false, true},
        {T::GET, "GET", 301, "GET", false, true},      {T::GET, "GET", 302, "GET", false, true},
        {T::GET, "GET", 303, "GET", false, true},      {T::GET, "GET", 307, "GET", false, true},
        {T::GET, "GET", 308, "GET", false, true},
    };
    for (const bool acrossHosts : {false, true}) {
        for (const Case& c : cases) {
            const std::string row = std::string(c.method) + " answered " + std::to_string(c.code);
            SCOPED_TRACE(row + (acrossHosts ? ", to another host" : ", within the host"));
            const std::string target = (acrossHosts ? "http://127.0.0.1:" + std::to_string(otherPort) : std::string())
                                       + "/test/echo?" + percentEncoded(row);
            auto outcome = run(c.type, url("/test/redirect?code=" + std::to_string(c.code) + "&to=" + percentEncoded(target)),
                               [&](HttpRequest* request) {
                                   request->setRequestData(body.data(), body.size());
                                   request->setHeaders({"Content-Type: text/plain", "X-Kept: yes"});
                               });
            ASSERT_TRUE(outcome->succeeded) << outcome->error;
            EXPECT_EQ(outcome->code, 200);
            rapidjson::Document echo = parseEcho(outcome->data);
            EXPECT_STREQ(echo["path"].GetString(), ("/test/echo?" + percentEncoded(row)).c_str());
            EXPECT_STREQ(echo["method"].GetString(), c.sentAs);
            EXPECT_EQ(echo["body"].GetStringLength(), c.bodyArrives ? body.size() : 0u);
            EXPECT_EQ(echoedHeader(echo, "Content-Type"), c.contentTypeArrives ? "text/plain" : "<none>");
            EXPECT_EQ(echoedHeader(echo, "X-Kept"), "yes");
        }
    }
}

// performRequest, which runs a request on the calling thread, follows redirects the same way.
TEST_F(HttpClientTest, ARequestRunOnTheCallingThreadFollowsRedirectsTheSameWay)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::PUT);
    request->setUrl(url("/test/redirect?code=301&to=%2Ftest%2Fecho"));
    request->setRequestData("a saved game", 12);
    auto* response = new HttpResponse(request);
    char errorBuffer[256] = {0};
    HttpClient::performRequest(client, response, errorBuffer);
    ASSERT_TRUE(response->isSucceed()) << response->getErrorBuffer();
    rapidjson::Document echo = parseEcho(response->getResponseDataString());
    EXPECT_STREQ(echo["method"].GetString(), "PUT");
    EXPECT_STREQ(echo["body"].GetString(), "a saved game");
    response->release();
    request->release();
}

// Credentials stay with the scheme, host and port the request was sent to, through redirects:
// its Authorization, Proxy-Authorization and Cookie fields and the user information of its URL
// reach the address a redirect gives within that host (also when it names no user), and never
// another host; a redirect back from there has them again.
TEST_F(HttpClientTest, CredentialsStayWithTheHostTheRequestWasSentToThroughRedirects)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ServerProcess other;
    const int otherPort = startHttpServer(other);
    ASSERT_GT(otherPort, 0);
    const std::string here = "http://127.0.0.1:" + std::to_string(port);
    const std::string there = "http://127.0.0.1:" + std::to_string(otherPort);
    auto redirect = [](const std::string& from, const std::string& to) {
        return from + "/test/redirect?to=" + percentEncoded(to);
    };
    const std::string withUser = "http://user:secret@127.0.0.1:" + std::to_string(port);
    const std::string basic = "Basic dXNlcjpzZWNyZXQ="; // user:secret
    struct Case {
        const char* name;
        std::string address;
        bool fields;               // the request sets Authorization, Proxy-Authorization and Cookie fields
        std::string authorization; // what arrives at the end
        std::string cookie;
        std::string proxyAuthorization = "<none>";
    };
    const Case cases[] = {
        {"fields, within the host", redirect(here, "/test/echo"), true, "Bearer token", "c=1", "Basic cHJveHk6cGFzcw=="},
        {"fields, to another host", redirect(here, there + "/test/echo"), true, "<none>", "<none>"},
        {"fields, to another host and back", redirect(here, redirect(there, here + "/test/echo")), true,
         "Bearer token", "c=1", "Basic cHJveHk6cGFzcw=="},
        {"user information, within the host", redirect(withUser, "/test/echo"), false, basic, "<none>"},
        {"user information, to the host by a URL without it", redirect(withUser, here + "/test/echo"), false, basic,
         "<none>"},
        {"user information, to another host", redirect(withUser, there + "/test/echo"), false, "<none>", "<none>"},
        {"another host's user information", redirect(here, "http://user:secret@127.0.0.1:" + std::to_string(otherPort)
                                                              + "/test/echo"),
         false, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(HttpRequest::Type::GET, c.address, [&](HttpRequest* request) {
            if (c.fields)
                request->setHeaders(
                    {"Authorization: Bearer token", "Cookie: c=1", "Proxy-Authorization: Basic cHJveHk6cGFzcw=="});
        });
        ASSERT_TRUE(outcome->succeeded) << outcome->error;
        rapidjson::Document echo = parseEcho(outcome->data);
        EXPECT_EQ(echoedHeader(echo, "Authorization"), c.authorization);
        EXPECT_EQ(echoedHeader(echo, "Cookie"), c.cookie);
        EXPECT_EQ(echoedHeader(echo, "Proxy-Authorization"), c.proxyAuthorization);
    }
}

// At most 16 redirects are followed: a chain of 16 ends at its answer, one of 17 fails.
TEST_F(HttpClientTest, SixteenRedirectsAreFollowedAndTheSeventeenthFails)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    auto sixteen = run(HttpRequest::Type::POST, url("/test/chain?n=16"));
    EXPECT_TRUE(sixteen->succeeded) << sixteen->error;
    EXPECT_EQ(sixteen->data, "end");
    auto seventeen = run(HttpRequest::Type::POST, url("/test/chain?n=17"));
    EXPECT_FALSE(seventeen->succeeded);
    EXPECT_EQ(seventeen->code, -1);
    EXPECT_EQ(seventeen->error, "Maximum (16) redirects followed");
}

// What one request of the tests of what reaches the wire sent, as the echo route saw it.
struct Echoed {
    std::string method;
    std::string path;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of the first field of that name, or "<none>".
    std::string field(const std::string& name) const
    {
        for (const auto& header : headers)
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return header.second;
        return "<none>";
    }
};

Echoed echoedRequest(const std::string& data)
{
    rapidjson::Document echo;
    echo.Parse(data.c_str());
    Echoed echoed;
    if (!echo.IsObject() || !echo.HasMember("headers")) {
        ADD_FAILURE() << "no echo: " << data;
        return echoed;
    }
    echoed.method = echo["method"].GetString();
    echoed.path = echo["path"].GetString();
    echoed.body.assign(echo["body"].GetString(), echo["body"].GetStringLength());
    for (const auto& pair : echo["headers"].GetArray())
        echoed.headers.emplace_back(pair[0].GetString(), pair[1].GetString());
    return echoed;
}

// A header field whose name is no HTTP token, or whose name or value holds CR, LF or NUL, fails
// the request before anything of it is sent: such bytes would end the field, or the request,
// early on the wire, so that the value added fields of its own or a whole second request,
// whose answer the next request on the connection (kept open) would receive for its own.
// Values with a tab or bytes above ASCII are sent as they are.
TEST_F(HttpClientTest, AHeaderFieldThatWouldEndItsLineFailsTheRequestBeforeAnythingIsSent)
{
    TempDir logs;
    const std::string log = logs.path() + "requests.log";
    ASSERT_NO_FATAL_FAILURE(startServer({"--keep-alive", "--log", log}));
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string line;
        const char* error;
    };
    const char* valueBreaks = "The header field X-A cannot be sent: its value holds CR, LF or NUL.";
    const char* nameNoToken = "The header field cannot be sent: its name is not an HTTP token "
                              "(letters, digits and !#$%&'*+-.^_`|~).";
    const Case cases[] = {
        {"CR LF in the value", "X-A: v\r\nX-Injected: yes", valueBreaks},
        {"LF in the value", "X-A: v\nX-Injected: yes", valueBreaks},
        {"CR in the value", "X-A: v\rX-Injected: yes", valueBreaks},
        {"NUL in the value", "X-A: v" + nul + "X-Injected: yes", valueBreaks},
        {"a second request in the value",
         "X-A: v\r\n\r\nGET /test/echo?smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", valueBreaks},
        {"CR LF in the name", "X-A\r\nX-Injected: yes", nameNoToken},
        {"LF in the name", "X-A\nX-Injected: yes", nameNoToken},
        {"NUL in the name", "X-A" + nul + "X-Injected: yes", nameNoToken},
        {"a blank in the name", "X A: v", nameNoToken},
        {"a blank before the colon", "X-A : v", nameNoToken},
        {"a separator in the name", "X(A): v", nameNoToken},
        {"a byte above ASCII in the name", "X-\xc3\xa4: v", nameNoToken},
        {"no name", ": v", nameNoToken},
        {"a line without a colon that is no token", "Not a field", nameNoToken},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(HttpRequest::Type::POST, url("/test/echo?case=" + std::to_string(index++)),
                           [&](HttpRequest* request) {
                               request->setRequestData("body", 4);
                               request->setHeaders({"X-Before: 1", c.line, "X-After: 2"});
                           });
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->code, -1);
        EXPECT_EQ(outcome->error, c.error);
        EXPECT_TRUE(outcome->data.empty());
    }
    // The connection kept open answers the next request with its own answer.
    auto after = run(HttpRequest::Type::GET, url("/test/echo?after"), [](HttpRequest* request) {
        request->setHeaders({"X-Tab: a\tb", "X-Latin: caf\xe9", "X-Empty:"});
    });
    ASSERT_TRUE(after->succeeded) << after->error;
    const Echoed echoed = echoedRequest(after->data);
    EXPECT_EQ(echoed.path, "/test/echo?after");
    EXPECT_EQ(echoed.field("X-Tab"), "a\tb");
    EXPECT_EQ(echoed.field("X-Latin"), "caf\xc3\xa9");  // read as Latin-1, echoed in UTF-8
    EXPECT_EQ(echoed.field("X-Empty"), "");
    EXPECT_EQ(echoed.field("X-Injected"), "<none>");
    const std::string served = readWholeFile(log);
    EXPECT_EQ(served.find("case="), std::string::npos) << served;
    EXPECT_EQ(served.find("smuggled"), std::string::npos) << served;
}

// A URL that holds a NUL byte (which would cut it where libcurl reads it), CR or LF fails the
// request before anything is sent.
TEST_F(HttpClientTest, AURLHoldingANulByteFailsTheRequestBeforeAnythingIsSent)
{
    TempDir logs;
    const std::string log = logs.path() + "requests.log";
    ASSERT_NO_FATAL_FAILURE(startServer({"--log", log}));
    for (const char byte : {'\0', '\r', '\n'}) {
        SCOPED_TRACE(static_cast<int>(byte));
        auto outcome = run(HttpRequest::Type::GET, url("/test/echo") + byte + "/cut");
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->code, -1);
        EXPECT_EQ(outcome->error, "The URL cannot be sent: it holds CR, LF or NUL.");
    }
    EXPECT_EQ(readWholeFile(log).find("/test/echo"), std::string::npos) << readWholeFile(log);
}

// The fields that frame a request and its connection are the connection's, whatever the caller
// sets: the request goes with the Content-Length, Host and the rest that libcurl sends for it
// (or none), so that a length that disagrees with the body cannot make the server take the
// body for the next request, and the next request on the connection (kept open) gets its own
// answer. After a redirect to another host the Host is that host's.
TEST_F(HttpClientTest, FieldsTheConnectionOwnsAreItsOwnWhateverTheCallerSets)
{
    ASSERT_NO_FATAL_FAILURE(startServer({"--keep-alive"}));
    ServerProcess other;
    const int otherPort = startHttpServer(other, {"--keep-alive"});
    ASSERT_GT(otherPort, 0);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string otherHost = "127.0.0.1:" + std::to_string(otherPort);
    using T = HttpRequest::Type;
    struct Case {
        const char* line;
        T type;
        std::string field;     // what the server received for it
        std::string expected;
        bool redirected = false; // sent through a redirect to the other server
    };
    const Case cases[] = {
        {"Content-Length: 0", T::POST, "Content-Length", "5"},
        {"content-length: 2", T::POST, "Content-Length", "5"},
        {"Content-Length: 99", T::POST, "Content-Length", "5"},
        {"Content-Length: 5", T::GET, "Content-Length", "<none>"},
        {"Transfer-Encoding: chunked", T::POST, "Transfer-Encoding", "<none>"},
        {"Host: a.example", T::GET, "Host", host},
        {"Host: a.example", T::GET, "Host", otherHost, true},
        {"Connection: close", T::GET, "Connection", "<none>"},
        {"Keep-Alive: timeout=300", T::GET, "Keep-Alive", "<none>"},
        {"TE: trailers", T::GET, "TE", "<none>"},
        {"Trailer: X-Later", T::POST, "Trailer", "<none>"},
        {"Upgrade: websocket", T::GET, "Upgrade", "<none>"},
        {"Expect: 100-continue", T::POST, "Expect", "<none>"},
        {"Proxy-Connection: keep-alive", T::GET, "Proxy-Connection", "<none>"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.redirected ? ", redirected" : ""));
        const std::string path = "/test/echo?case=" + std::to_string(index++);
        const std::string address =
            c.redirected ? url("/test/redirect?code=307&to=" + percentEncoded("http://" + otherHost + path)) : url(path);
        auto outcome = run(c.type, address, [&](HttpRequest* request) {
            request->setRequestData("hello", 5);
            request->setHeaders({c.line, "X-Kept: yes"});
            request->setTimeout(15000);  // a server waiting for a body that never comes
        });
        EXPECT_TRUE(outcome->succeeded) << outcome->error;
        const Echoed echoed = echoedRequest(outcome->data);
        EXPECT_EQ(echoed.path, path);
        EXPECT_EQ(echoed.field(c.field), c.expected);
        EXPECT_EQ(echoed.field("X-Kept"), "yes");
        EXPECT_EQ(echoed.field("Host"), c.redirected ? otherHost : host);
        EXPECT_EQ(echoed.body, c.type == T::POST ? "hello" : "");
        // The next request on the connection gets its own answer.
        auto next = run(T::GET, url("/test/echo?next"), [](HttpRequest* request) { request->setTimeout(15000); });
        EXPECT_TRUE(next->succeeded) << next->error;
        EXPECT_EQ(echoedRequest(next->data).path, "/test/echo?next");
    }
}

// A POST that a 301, 302 or 303 turns into a GET goes on without its body and the fields of its
// body, its length among them (a GET announcing a body that never comes holds the server until
// the time-out); one that a 307 keeps a POST goes with its body and its true length.
TEST_F(HttpClientTest, APostTurnedIntoAGetByARedirectGoesWithoutItsLength)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    for (const int code : {301, 302, 303, 307}) {
        SCOPED_TRACE(code);
        auto outcome = run(HttpRequest::Type::POST, url("/test/redirect?code=" + std::to_string(code) + "&to=%2Ftest%2Fecho"),
                           [](HttpRequest* request) {
                               request->setRequestData("hello", 5);
                               request->setHeaders({"Content-Length: 5", "Content-Type: text/plain"});
                               request->setTimeout(15000);
                           });
        EXPECT_TRUE(outcome->succeeded) << outcome->error;
        const Echoed echoed = echoedRequest(outcome->data);
        const bool post = code == 307;
        EXPECT_EQ(echoed.method, post ? "POST" : "GET");
        EXPECT_EQ(echoed.body, post ? "hello" : "");
        EXPECT_EQ(echoed.field("Content-Length"), post ? "5" : "<none>");
        EXPECT_EQ(echoed.field("Transfer-Encoding"), "<none>");
        EXPECT_EQ(echoed.field("Content-Type"), post ? "text/plain" : "<none>");
    }
}

// Responses the protocol calls malformed, and those whose server sends more than they carry,
// on a connection kept open: two lengths that disagree fail the request (and the connection,
// which carries nothing more), one length given twice is one length, a field folded over
// several lines is one field with the lines joined by a blank, and a connection whose last
// response carried no body (204, 304, the answer to HEAD) carries no other request, so that a
// body its server sends all the same reaches no later request. Lines that the framing of the
// body would read another way than the header's fields, or not at all, fail the response as
// well: a length that is no number of bytes, a blank before a colon, a status line among the
// fields, a transfer coding folded over lines, a CR within a line; so do a status line of
// another version than the connection's and a switch of protocols that nobody asked for.
// Trailers are no header fields. In each case the next request gets its own answer.
TEST_F(HttpClientTest, MalformedResponsesFailOrAreReadOneWayAndTheNextRequestGetsItsOwnAnswer)
{
    struct Case {
        const char* name;
        HttpRequest::Type type;
        bool succeeds;
        long code;
        std::string data;
        std::string headerHolds; // a text the response header holds, or the error
        std::string headerLacks = "<nothing>";
    };
    using T = HttpRequest::Type;
    const std::string twoLengths = "The response gives two lengths of its body (Content-Length).";
    const std::string noLength = "The response gives a length of its body that is no number of bytes (Content-Length).";
    const std::string noField = "The response has a header line that is no field (an HTTP token, a colon, the value).";
    const Case cases[] = {
        {"lengths", T::GET, false, -1, "", twoLengths},
        {"lengths-in-one-field", T::GET, false, -1, "", twoLengths},
        {"same-lengths", T::GET, true, 200, "01234", "\nContent-Length: 5, 5, 5"},
        {"folded", T::GET, true, 200, "ok", "\nX-Folded: first second third\n"},
        {"204", T::GET, true, 204, "", "HTTP/1.1 204 "},
        {"304", T::GET, true, 304, "", "HTTP/1.1 304 "},
        {"head", T::HEAD, true, 200, "", "\nContent-Length: 5"},
        {"length-plus", T::GET, false, -1, "", noLength},
        {"length-junk", T::GET, false, -1, "", noLength},
        {"length-huge", T::GET, false, -1, "", noLength},
        {"blank-before-colon", T::GET, false, -1, "", noField},
        {"status-among-fields", T::GET, false, -1, "", noField},
        {"folded-coding", T::GET, false, -1, "", "The response folds a field that frames its body over lines."},
        {"cr-in-location", T::GET, false, -1, "", "The response has a header line that holds CR, LF or NUL within it."},
        {"status-http2", T::GET, false, -1, "", "The response's status line is not of HTTP/1.x."},
        {"switching", T::GET, false, -1, "",
         "The response switches to another protocol, which the request did not ask for."},
        {"trailers", T::GET, true, 200, "01234", "\nContent-Type: text/plain", "late"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess keepAlive;
        port = startHttpServer(keepAlive, {"--keep-alive"});
        ASSERT_GT(port, 0);
        auto outcome = run(c.type, url(std::string("/test/malformed/") + c.name),
                           [](HttpRequest* request) { request->setTimeout(15000); });
        EXPECT_EQ(outcome->succeeded, c.succeeds) << outcome->error;
        EXPECT_EQ(outcome->code, c.code);
        EXPECT_EQ(outcome->data, c.data);
        if (c.succeeds) {
            EXPECT_NE(outcome->header.find(c.headerHolds), std::string::npos) << outcome->header;
            EXPECT_EQ(outcome->header.find(c.headerLacks), std::string::npos) << outcome->header;
        } else {
            EXPECT_EQ(outcome->error, c.headerHolds);
        }
        for (const std::string path : {"/test/echo?next=1", "/test/echo?next=2"}) {
            auto next = run(T::GET, url(path), [](HttpRequest* request) { request->setTimeout(15000); });
            EXPECT_TRUE(next->succeeded) << next->error;
            EXPECT_EQ(next->code, 200);
            EXPECT_EQ(echoedRequest(next->data).path, path);
        }
    }
}

// What a server sends after the end of its response reaches no later request on the connection
// kept open: bytes that arrive while the connection waits (after a response of a length, after
// a chunked one; over TLS too) keep it from carrying another request, which goes on a fresh
// connection, and a response whose framing is not to be trusted (a length beside the chunked
// coding, the chunked coding in an HTTP/1.0 response) leaves its connection closed, so that
// what its server sends late reaches nothing either. Each case is followed by two requests
// that must get their own answers.
TEST_F(HttpClientTest, BytesAServerSendsAfterItsResponseReachNoLaterRequest)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
    struct Case {
        const char* name;
        const char* scheme;
        bool idle; // the server sends more while the connection waits (/test/release)
    };
    const Case cases[] = {
        {"longer-idle", "http", true},
        {"chunked-idle", "http", true},
        {"longer-idle", "https", true},
        {"chunked-idle", "https", true},
        {"length-and-chunked", "http", false},
        {"chunked-http1.0", "http", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.name);
        ServerProcess keepAlive;
        std::vector<std::string> arguments = {"--keep-alive"};
        if (std::string(c.scheme) == "https") {
            arguments.insert(arguments.end(), {"--cert", certificate.certificate, "--key", certificate.key});
            client->setPinnedCertificate(certificate.certificate);
        }
        port = startHttpServer(keepAlive, arguments);
        ASSERT_GT(port, 0);
        auto timeOut = [](HttpRequest* request) { request->setTimeout(15000); };
        auto outcome = run(HttpRequest::Type::GET, url(std::string("/test/malformed/") + c.name, c.scheme), timeOut);
        EXPECT_TRUE(outcome->succeeded) << outcome->error;
        EXPECT_EQ(outcome->code, 200);
        EXPECT_EQ(outcome->data, "01234");
        if (c.idle) {
            // Through another connection (another host name): the server has sent the rest on
            // the first once this is answered.
            auto released = run(HttpRequest::Type::GET,
                                std::string(c.scheme) + "://localhost:" + std::to_string(port) + "/test/release", timeOut);
            EXPECT_EQ(released->data, "released") << released->error;
        }
        for (const std::string path : {"/test/echo?next=1", "/test/echo?next=2"}) {
            auto next = run(HttpRequest::Type::GET, url(path, c.scheme), timeOut);
            EXPECT_TRUE(next->succeeded) << next->error;
            EXPECT_EQ(next->code, 200);
            EXPECT_EQ(next->data.find("stray"), std::string::npos) << next->data;
            EXPECT_EQ(echoedRequest(next->data).path, path);
        }
        client->setPinnedCertificate("");
    }
}

// A header that its server sends a line at a time and does not end is bounded by the client's
// time-out (2 s) as a server that sends nothing is, though its lines come faster than a byte a
// second: the rate counts the body's bytes alone. The server would end it after 12 s; a header
// that comes whole in time is read.
TEST_F(HttpClientTest, AHeaderTrickledLineByLineIsBoundedByTheTimeWithoutProgress)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setTimeoutForConnect(2);
    auto trickled = run(HttpRequest::Type::GET, url("/test/trickle-header?lines=48&every=0.25"));
    EXPECT_FALSE(trickled->succeeded);
    EXPECT_EQ(trickled->code, -1);
    EXPECT_EQ(trickled->error, "The request timed out.");
    EXPECT_EQ(trickled->data, "");
    auto whole = run(HttpRequest::Type::GET, url("/test/trickle-header?lines=4&every=0.1"));
    EXPECT_TRUE(whole->succeeded) << whole->error;
    EXPECT_EQ(whole->data, "ok");
    EXPECT_NE(whole->header.find("X-Trickle-3: x"), std::string::npos) << whole->header;
}

TEST_F(HttpClientTest, TransferFailuresReportCodeMinusOneAndTheErrorText)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setTimeoutForConnect(1);
    const int closedPort = LoopbackClient::freePort();
    const std::string cases[] = {
        url("/test/truncated"),                                         // server closes mid-body
        "http://127.0.0.1:" + std::to_string(closedPort) + "/refused", // connection refused
        url("/test/hang?seconds=20"),                                   // no answer within 1 s
        "http://",                                                     // not a URL
    };
    for (const std::string& address : cases) {
        SCOPED_TRACE(address);
        auto outcome = run(HttpRequest::Type::GET, address);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->code, -1);
        EXPECT_FALSE(outcome->error.empty());
        EXPECT_LT(outcome->error.size(), 256u);
        EXPECT_TRUE(outcome->header.empty());
        EXPECT_TRUE(outcome->data.empty());
    }
}

// Threads of this process.
size_t processThreadCount()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

// A thousand requests to a server that never answers run on the client's one transfer thread,
// as many under way as one host's share of the transfers (half); the rest wait, and those that
// wait can be cancelled: their callbacks come at once, with a failure. When the server goes,
// the ones under way end too; every callback runs once, on the engine thread.
TEST_F(HttpClientTest, AThousandRequestsToASilentServerRunOnOneThreadAndTheWaitingOnesCanBeCancelled)
{
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    EXPECT_EQ(client->getMaxThreads(), 8);
    const int share = client->getMaxThreadsPerHost();
    EXPECT_EQ(share, 4);
    const size_t threadsBefore = processThreadCount();
    constexpr int kRequests = 1000;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<HttpRequest*> requests;
    for (int i = 0; i < kRequests; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        requests.push_back(makeRequest(HttpRequest::Type::GET, silent.url("/" + std::to_string(i)), outcomes.back()));
        client->sendOnNewThread(requests.back());
    }
    const size_t waiting = kRequests - share;
    ASSERT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == waiting; }));
    pumpEngineFor(200);
    // The transfer thread (when no earlier request started it), and at most a few that the
    // runtime starts by itself (a sanitizer's, say).
    EXPECT_LE(processThreadCount(), threadsBefore + 1 + 3);
    EXPECT_EQ(client->getQueuedRequestCount(), waiting);

    // The first ones are under way; the others wait and are cancelled.
    int cancelled = 0;
    for (HttpRequest* request : requests)
        cancelled += client->cancel(request);
    EXPECT_EQ(cancelled, kRequests - share);
    EXPECT_EQ(client->getQueuedRequestCount(), 0u);
    auto calls = [&] {
        int total = 0;
        for (const auto& outcome : outcomes)
            total += outcome->calls;
        return total;
    };
    ASSERT_TRUE(pumpEngineUntil([&] { return calls() == kRequests - share; }));
    for (int i = share; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outcomes[i]->onEngineThread);
        EXPECT_FALSE(outcomes[i]->succeeded);
        EXPECT_EQ(outcomes[i]->code, -1);
        EXPECT_EQ(outcomes[i]->error, "The request was cancelled before it started.");
    }
    EXPECT_EQ(client->cancel(requests[0]), 0) << "one under way is not cancelled";

    silent.close();
    ASSERT_TRUE(pumpEngineUntil([&] { return calls() == kRequests; }));
    pumpEngineFor(30);
    EXPECT_EQ(calls(), kRequests);
    for (int i = 0; i < share; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outcomes[i]->onEngineThread);
        EXPECT_FALSE(outcomes[i]->succeeded);
        EXPECT_NE(outcomes[i]->error, "The request was cancelled before it started.");
    }
    for (HttpRequest* request : requests)
        request->release();
}

// Far more requests than may be under way, sent at once: each completes once, on the engine
// thread, with its own answer.
TEST_F(HttpClientTest, TwoThousandRequestsStartedAtOnceAllComplete)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    constexpr int kRequests = 2000;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < kRequests; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        HttpRequest* request =
            makeRequest(HttpRequest::Type::POST, url("/test/echo?" + std::to_string(i)), outcomes.back());
        const std::string body = "request " + std::to_string(i);
        request->setRequestData(body.data(), body.size());
        client->sendOnNewThread(request);
        request->release();
    }
    auto finished = [&] {
        for (const auto& outcome : outcomes)
            if (outcome->calls == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(pumpEngineUntil(finished, 4 * kNetworkWaitMs));
    pumpEngineFor(30);
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_TRUE(outcomes[i]->onEngineThread);
        ASSERT_TRUE(outcomes[i]->succeeded) << outcomes[i]->error;
        rapidjson::Document echo = parseEcho(outcomes[i]->data);
        EXPECT_STREQ(echo["path"].GetString(), ("/test/echo?" + std::to_string(i)).c_str());
        EXPECT_STREQ(echo["body"].GetString(), ("request " + std::to_string(i)).c_str());
    }
}

// No more requests reach the server at once than its host's share of the client's number of
// transfers under way (half of it); a larger number starts the waiting ones.
TEST_F(HttpClientTest, RequestsBeyondTheirHostsShareWaitTheirTurn)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setMaxThreads(0);
    EXPECT_EQ(client->getMaxThreads(), 1) << "one thread at least";
    client->setMaxThreads(6);
    EXPECT_EQ(client->getMaxThreadsPerHost(), 3);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 12; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/test/concurrent?hold=0.2"), outcomes.back());
        client->sendOnNewThread(request);
        request->release();
    }
    EXPECT_GT(client->getQueuedRequestCount(), 3u);
    ASSERT_TRUE(pumpEngineUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const std::shared_ptr<Outcome>& o) { return o->calls; });
    }));
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome->data, "held");
    EXPECT_EQ(run(HttpRequest::Type::GET, url("/test/mostconcurrent"))->data, "3");

    // Waiting requests start as soon as there may be more threads for their host.
    client->setMaxThreads(1);
    auto slow = std::make_shared<Outcome>();
    HttpRequest* first = makeRequest(HttpRequest::Type::GET, url("/test/hang?seconds=3"), slow);
    client->sendOnNewThread(first);
    first->release();
    auto fast = std::make_shared<Outcome>();
    HttpRequest* second = makeRequest(HttpRequest::Type::GET, url("/test/echo"), fast);
    client->sendOnNewThread(second);
    second->release();
    pumpEngineFor(100);
    EXPECT_EQ(fast->calls, 0) << "waits behind the slow one";
    client->setMaxThreads(3);
    ASSERT_TRUE(pumpEngineUntil([&] { return fast->calls == 1; }));
    EXPECT_EQ(slow->calls, 0) << "came before the slow one ended";
    ASSERT_TRUE(pumpEngineUntil([&] { return slow->calls == 1; }));
}

// A request's time-out counts from when it was sent: one waiting for its host's only transfer
// under way fails once its time-out has passed (not before), without having started, while the
// one under way (sent without a time-out) goes on. The time-out is the client's as set when it
// was sent, or the request's own in its place.
TEST_F(HttpClientTest, AWaitingRequestTimesOutFromWhenItWasSent)
{
    const TimeOutCase cases[] = {
        {"the client's", 1, 0},
        {"the request's own", 30, 1000},
    };
    for (const TimeOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SilentServer silent;
        ASSERT_GT(silent.port(), 0);
        client->setMaxThreads(1);
        client->setTimeoutForConnect(0);
        auto underWay = std::make_shared<Outcome>();
        HttpRequest* first = makeRequest(HttpRequest::Type::GET, silent.url("/under-way"), underWay);
        client->sendOnNewThread(first);
        first->release();
        ASSERT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == 0; }));
        client->setTimeoutForConnect(c.clientSeconds);
        const auto sent = std::chrono::steady_clock::now();
        auto waiting = std::make_shared<Outcome>();
        HttpRequest* second = makeRequest(HttpRequest::Type::GET, silent.url("/waiting"), waiting);
        second->setTimeout(c.ownMilliseconds);
        client->sendOnNewThread(second);
        second->release();
        client->setTimeoutForConnect(30);
        EXPECT_EQ(client->getQueuedRequestCount(), 1u);

        ASSERT_TRUE(pumpEngineUntil([&] { return waiting->calls > 0; }));
        EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(900));
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
        EXPECT_EQ(waiting->calls, 1);
        EXPECT_TRUE(waiting->onEngineThread);
        EXPECT_FALSE(waiting->succeeded);
        EXPECT_EQ(waiting->code, -1);
        EXPECT_EQ(waiting->error, "The request timed out.");
        EXPECT_EQ(client->getQueuedRequestCount(), 0u) << "no longer waiting";
        EXPECT_EQ(underWay->calls, 0) << "the one under way, without a time-out, still waits";

        silent.close();
        ASSERT_TRUE(pumpEngineUntil([&] { return underWay->calls > 0; }));
        EXPECT_FALSE(underWay->succeeded);
        EXPECT_NE(underWay->error, "The request timed out.");
    }
}

// Many responses at once take a few milliseconds of each frame, not one long frame.
TEST_F(HttpClientTest, ManyResponsesAreHandedOverAFewPerFrame)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    constexpr int kRequests = 30;
    std::vector<std::string> delivered;
    for (int i = 0; i < kRequests; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(url("/test/echo?" + std::to_string(i)));
        request->setResponseCallback([&delivered](HttpClient*, HttpResponse* response) {
            // A handler that takes a millisecond, as a script decoding its reply might.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
            while (std::chrono::steady_clock::now() < until) {
            }
            delivered.push_back(response->getResponseDataString());
        });
        client->sendOnNewThread(request);
        request->release();
    }
    // Every transfer ends meanwhile; their responses wait for the engine thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client->getWaitingResponseCount() < static_cast<size_t>(kRequests) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(client->getWaitingResponseCount(), static_cast<size_t>(kRequests));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(1.f / 60);
    const size_t firstFrame = delivered.size();
    EXPECT_GE(firstFrame, 1u);
    EXPECT_LE(firstFrame, 10u) << "a few milliseconds of callbacks in one frame";
    int frames = 1;
    ASSERT_TRUE(pumpEngineUntil([&] {
        ++frames;
        return delivered.size() == kRequests;
    }));
    EXPECT_GE(frames, 3);
    std::set<std::string> paths;
    for (const std::string& data : delivered)
        paths.insert(parseEcho(data)["path"].GetString());
    EXPECT_EQ(paths.size(), static_cast<size_t>(kRequests)) << "each response once";
}

TEST_F(HttpClientTest, CallbacksArriveInTheOrderTheRequestsFinish)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    std::vector<std::string> order;
    auto send = [&](const std::string& path, const std::string& name) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(url(path));
        request->setResponseCallback([&order, name](HttpClient*, HttpResponse*) { order.push_back(name); });
        client->sendOnNewThread(request);
        request->release();
    };
    send("/test/hang?seconds=1", "slow");
    send("/test/echo", "fast");
    ASSERT_TRUE(pumpEngineUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, ARequestChangedAfterSendingDoesNotChangeTheTransferUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    std::vector<std::string> paths;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setResponseCallback([&paths](HttpClient*, HttpResponse* response) {
        rapidjson::Document echo;
        echo.Parse(response->getResponseDataString().c_str());
        paths.push_back(echo.IsObject() ? echo["path"].GetString() : "?");
    });
    request->setUrl(url("/test/echo?first"));
    client->sendOnNewThread(request);
    request->setUrl(url("/test/echo?second"));
    client->sendImmediate(request);
    request->setUrl(url("/test/echo?unsent"));
    request->release();
    ASSERT_TRUE(pumpEngineUntil([&] { return paths.size() == 2; }));
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/test/echo?first", "/test/echo?second"}));
}

namespace {
class SelectorReceiver : public Ref {
public:
    void onResponse(HttpClient*, HttpResponse* response) { codes.push_back(response->getResponseCode()); }
    std::vector<long> codes;
};
} // namespace

TEST_F(HttpClientTest, TargetSelectorCallbackAndItsReference)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    auto* receiver = new SelectorReceiver();
    auto* request = new HttpRequest();
    request->setUrl(url("/test/status/201"));
    request->setResponseCallback(receiver, RK_HTTPRESPONSE_SELECTOR(SelectorReceiver::onResponse));
    EXPECT_EQ(receiver->getReferenceCount(), 2u);  // the request holds the target
    client->sendOnNewThread(request);
    request->release();
    ASSERT_TRUE(pumpEngineUntil([&] { return !receiver->codes.empty(); }));
    // The delivery dropped the client's references: the request went, and with it its hold.
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    EXPECT_EQ(receiver->codes, std::vector<long>{201});
    receiver->release();

    client->sendOnNewThread(nullptr);  // nothing at all
    pumpEngineFor(20);
}

// While no scheduler runs the engine's queue (before the director is made, after it ended) no
// callback runs; a response that ended meanwhile reaches its callback once one does.
TEST_F(HttpClientTest, WithoutASchedulerNoCallbackRuns)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    EngineQueue::setScheduler(nullptr);
    auto outcome = std::make_shared<Outcome>();
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/test/echo"), outcome);
    client->sendOnNewThread(request);
    request->release();
    pumpEngineFor(1500);
    EXPECT_EQ(outcome->calls, 0);
    EngineQueue::setScheduler(scheduler);
    pumpEngineFor(50);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->succeeded);
}

// The client holds no scheduler: when the engine lets go of the one in the director's place
// while a request runs (another takes its place and it is destroyed), the transfer that ends
// later reaches its callback through the scheduler that then runs the engine's queue.
TEST_F(HttpClientTest, AResponseEndingAfterItsSchedulerWentReachesItsCallback)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    Director* director = Director::getInstance();
    Scheduler* before = director->getScheduler();
    before->retain();
    auto* replacement = new Scheduler();
    director->setScheduler(replacement);
    replacement->release();
    auto outcome = std::make_shared<Outcome>();
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/test/hang?seconds=1"), outcome);
    client->sendOnNewThread(request);
    request->release();
    // The one it was sent under goes while the request waits for its answer.
    director->setScheduler(before);
    before->release();
    EXPECT_TRUE(pumpEngineUntil([&] { return outcome->calls > 0; }));
    pumpEngineFor(30);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->succeeded);
}

TEST_F(HttpClientTest, ResponseBodiesAboveTheLimitFail)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setMaxResponseSize(1000);
    auto atLimit = run(HttpRequest::Type::GET, url("/test/bytes?n=1000"));
    EXPECT_TRUE(atLimit->succeeded);
    EXPECT_EQ(atLimit->data.size(), 1000u);
    auto above = run(HttpRequest::Type::GET, url("/test/bytes?n=5000000"));
    EXPECT_FALSE(above->succeeded);
    EXPECT_EQ(above->code, -1);
    EXPECT_NE(above->error.find("limit"), std::string::npos) << above->error;
    EXPECT_TRUE(above->data.empty());
}

// A large upload costs one copy of its body beside the request's own (the client's, which the
// connection reads in place), and a method that sends no body copies none: while a request
// holding 40 MiB of data is sent and answered, the process's peak of resident memory rises
// above where it was (the request's data included) by at most one and a half times the data
// for POST and PUT, and by at most half of it for DELETE and GET.
TEST_F(HttpClientTest, AnUploadCostsOneCopyOfItsBodyAndAMethodWithoutABodyNone)
{
#if defined(ROOK_ADDRESS_SANITIZER) || defined(ROOK_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers keep freed memory in quarantine: resident memory tells nothing";
#endif
    ASSERT_NO_FATAL_FAILURE(startServer());
    // Above glibc's largest bound for blocks mapped on their own (32 MiB): each copy is mapped
    // when it is made and unmapped when it goes.
    constexpr size_t kData = 40 << 20;
    struct Case {
        HttpRequest::Type type;
        std::string answer;
        double mostCopies;
    };
    const Case cases[] = {
        {HttpRequest::Type::POST, "POST " + std::to_string(kData), 1.5},
        {HttpRequest::Type::PUT, "PUT " + std::to_string(kData), 1.5},
        {HttpRequest::Type::DELETE, "DELETE 0", 0.5},
        {HttpRequest::Type::GET, "GET 0", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto outcome = std::make_shared<Outcome>();
        HttpRequest* request = makeRequest(c.type, url("/test/length"), outcome);
        {
            const std::vector<char> data(kData, 'u');
            request->setRequestData(data.data(), data.size());
        }
        if (!resetResidentPeak())
            GTEST_SKIP() << "the peak of resident memory cannot be reset here";
        const size_t before = residentBytes();
        client->sendOnNewThread(request);
        request->release();
        ASSERT_TRUE(pumpEngineUntil([&] { return outcome->calls > 0; }));
        const double copies = (static_cast<double>(residentPeakBytes()) - static_cast<double>(before)) / kData;
        EXPECT_EQ(outcome->data, c.answer) << outcome->error;
        EXPECT_LE(copies, c.mostCopies) << "the peak rose by " << copies << " times the data";
    }
}

TEST_F(HttpClientTest, CookiesAreSharedAndKeptInTheCookieFile)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    TempDir dir;
    const std::string cookieFile = dir.path() + "cookies.txt";
    client->setCookieFile(cookieFile);
    auto set = run(HttpRequest::Type::GET, url("/test/cookie/set?name=session&value=abc123"));
    EXPECT_TRUE(set->succeeded);
    EXPECT_NE(readWholeFile(cookieFile).find("abc123"), std::string::npos);
    auto get = run(HttpRequest::Type::GET, url("/test/cookie/get"));
    EXPECT_EQ(get->data, "session=abc123");
}

// The server keeps its connections open: one trusted through the pinned certificate serves no
// request sent once the certificate is no longer pinned.
TEST_F(HttpClientTest, SelfSignedServerIsRefusedUnlessItsCertificateIsPinned)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
    ASSERT_NO_FATAL_FAILURE(
        startServer({"--cert", certificate.certificate, "--key", certificate.key, "--keep-alive"}));

    auto refused = run(HttpRequest::Type::GET, url("/test/echo", "https"));
    EXPECT_FALSE(refused->succeeded);
    EXPECT_EQ(refused->code, -1);
    EXPECT_FALSE(refused->error.empty());

    client->setPinnedCertificate(certificate.certificate);
    auto pinned = run(HttpRequest::Type::GET, url("/test/echo", "https"));
    EXPECT_TRUE(pinned->succeeded) << pinned->error;
    EXPECT_EQ(pinned->code, 200);

    client->setPinnedCertificate("");
    auto unpinned = run(HttpRequest::Type::GET, url("/test/echo", "https"));
    EXPECT_FALSE(unpinned->succeeded);
    EXPECT_EQ(unpinned->code, -1);
}

TEST_F(HttpClientTest, APinnedCertificateMustStillNameTheHost)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate, "other.invalid"));
    ASSERT_NO_FATAL_FAILURE(startServer({"--cert", certificate.certificate, "--key", certificate.key}));
    client->setPinnedCertificate(certificate.certificate);
    auto outcome = run(HttpRequest::Type::GET, url("/test/echo", "https"));
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->code, -1);
}

// A pinned file that cannot be read or holds no certificate trusts nothing: the server whose
// certificate the file was meant to hold is refused, while plain HTTP requests go on.
TEST_F(HttpClientTest, APinnedFileWithoutACertificateTrustsNothing)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
    ASSERT_NO_FATAL_FAILURE(startServer({"--cert", certificate.certificate, "--key", certificate.key}));
    ServerProcess plain;
    const int plainPort = startHttpServer(plain);
    ASSERT_GT(plainPort, 0);
    const std::string key = readWholeFile(certificate.key);
    const std::string files[] = {dir.path() + "missing.pem", dir.write("empty.pem", ""),
                                 dir.write("key-only.pem", key), dir.write("text.pem", "not a certificate\n")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        client->setPinnedCertificate(file);
        auto refused = run(HttpRequest::Type::GET, url("/test/echo", "https"));
        EXPECT_FALSE(refused->succeeded);
        EXPECT_EQ(refused->code, -1);
        auto answered = run(HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(plainPort) + "/test/bytes?n=3");
        EXPECT_TRUE(answered->succeeded) << answered->error;
        EXPECT_EQ(answered->data, "xxx");
    }
}

// A connection trusted through a pinned certificate carries no request that does not pin the
// same, over HTTP/1.1 and over HTTP/2 (where libcurl sends a later request to the host as one
// more stream of a connection that is open): while a pinned request to nginx, whose
// self-signed certificate only the pin trusts, is under way (its body comes at 100 bytes a
// second), a request sent with the pin cleared or with another certificate pinned is refused,
// and one with the same pin is answered.
TEST_F(HttpClientTest, AConnectionTrustedThroughAPinCarriesNoRequestOfAnotherTrust)
{
    TempDir certificates;
    TempDir otherCertificates;
    SelfSignedCertificate pinned;
    SelfSignedCertificate other;
    ASSERT_TRUE(makeSelfSignedCertificate(certificates, &pinned));
    ASSERT_TRUE(makeSelfSignedCertificate(otherCertificates, &other));
    TempDir files;
    files.write("slow.bin", std::string(1 << 20, 's'));
    files.write("fast.txt", "fast");
    enum class Second { Cleared, Other, Same };
    struct Case {
        const char* name;
        bool http2;
        Second second;
    };
    const Case cases[] = {
        {"HTTP/1.1, the pin cleared", false, Second::Cleared},
        {"HTTP/1.1, another certificate pinned", false, Second::Other},
        {"HTTP/1.1, the same certificate pinned", false, Second::Same},
        {"HTTP/2, the pin cleared", true, Second::Cleared},
        {"HTTP/2, another certificate pinned", true, Second::Other},
        {"HTTP/2, the same certificate pinned", true, Second::Same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        ServerProcess nginx;
        NginxOptions options;
        options.bytesPerSecond = 100;
        options.certificate = pinned.certificate;
        options.key = pinned.key;
        options.http2 = c.http2;
        options.status = true;
        const NginxPorts ports = startNginx(nginx, files.path(), work.path(), options);
        ASSERT_GT(ports.port, 0);
        const std::string base = "https://127.0.0.1:" + std::to_string(ports.port);

        client->setPinnedCertificate(pinned.certificate);
        auto slow = std::make_shared<Outcome>();
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, base + "/slow.bin", slow);
        client->sendOnNewThread(request);
        request->release();
        // Under way: nginx writes its answer (and the answer to the status request).
        ASSERT_TRUE(pumpEngineUntil([&] { return nginxWritingCount(ports.statusPort) >= 2; }, 10000));

        client->setPinnedCertificate(c.second == Second::Cleared ? ""
                                     : c.second == Second::Other ? other.certificate
                                                                 : pinned.certificate);
        auto second = run(HttpRequest::Type::GET, base + "/fast.txt");
        const std::string protocol = c.http2 ? "HTTP/2.0" : "HTTP/1.1";
        if (c.second == Second::Same) {
            EXPECT_TRUE(second->succeeded) << second->error;
            EXPECT_EQ(second->data, "fast");
            EXPECT_NE(readWholeFile(work.path() + "protocols.log").find(protocol + " /fast.txt 200"), std::string::npos)
                << readWholeFile(work.path() + "protocols.log");
        } else {
            EXPECT_FALSE(second->succeeded) << "answered " << second->code << " '" << second->data << "'";
            EXPECT_EQ(second->code, -1);
        }
        EXPECT_EQ(slow->calls, 0) << "the pinned request is still under way";

        nginx.stop();
        EXPECT_TRUE(pumpEngineUntil([&] { return slow->calls == 1; }));
        client->setPinnedCertificate("");
    }
}

// Responses waiting for the engine thread when another scheduler takes the director's place
// reach it through the new one, each once, and so do those that end later; the scheduler before,
// run again, delivers none of them.
TEST_F(HttpClientTest, ResponsesGoThroughTheSchedulerSetWhileTheyWait)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    Director* director = Director::getInstance();
    struct Case {
        const char* name;
        std::function<void(Scheduler*)> set;
    };
    const Case cases[] = {
        {"the director's replaced", [&](Scheduler* scheduler) { director->setScheduler(scheduler); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler* before = director->getScheduler();
        before->retain();
        auto* replacement = new Scheduler();
        std::vector<std::shared_ptr<Outcome>> outcomes;
        auto send = [&](const std::string& path) {
            outcomes.push_back(std::make_shared<Outcome>());
            HttpRequest* request = makeRequest(HttpRequest::Type::GET, url(path), outcomes.back());
            client->sendOnNewThread(request);
            request->release();
        };
        // The first response ends and waits for the scheduler it was handed to.
        send("/test/echo?waiting");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client->getWaitingResponseCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(client->getWaitingResponseCount(), 1u);
        c.set(replacement);
        send("/test/echo?later");
        auto both = [&] { return outcomes[0]->calls > 0 && outcomes[1]->calls > 0; };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!both() && std::chrono::steady_clock::now() < until) {
            replacement->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(both()) << "delivered through the new scheduler";
        for (int frame = 0; frame < 5; ++frame) {
            before->update(1.f / 60);
            replacement->update(1.f / 60);
        }
        c.set(before);
        before->release();
        replacement->release();
        for (const auto& outcome : outcomes) {
            EXPECT_EQ(outcome->calls, 1);
            EXPECT_TRUE(outcome->onEngineThread);
            EXPECT_TRUE(outcome->succeeded) << outcome->error;
        }
        EXPECT_EQ(client->getWaitingResponseCount(), 0u);
        pumpEngineFor(30);
        for (const auto& outcome : outcomes)
            EXPECT_EQ(outcome->calls, 1) << "delivered once";
    }
}

// Two thousand requests to a server that never answers (on two ports, two hosts), with a set
// number of transfers under way: every one times out about its time-out after it was sent,
// whether it was under way or still waiting, not a round of transfers after another; its
// callback comes once, before that of a request to a live server sent after them and held
// there 4 s; they all run on the client's one transfer thread.
TEST_F(HttpClientTest, TwoThousandRequestsToASilentServerAllTimeOutFromTheirSending)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    SilentServer silent;
    ASSERT_TRUE(silent.listenOn(2));
    constexpr int kThreads = 200;
    constexpr int kRequests = 2000;
    const size_t threadsBefore = processThreadCount();
    client->setMaxThreads(kThreads);
    client->setTimeoutForConnect(1);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    std::vector<int> order;
    std::vector<double> endedAfter(kRequests, -1);
    std::vector<std::string> errors(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(silent.url("/silent/" + std::to_string(i), i % 2));
        request->setResponseCallback([&, i](HttpClient*, HttpResponse* response) {
            order.push_back(i);
            endedAfter[i] = std::chrono::duration<double>(Clock::now() - sent).count();
            errors[i] = response->isSucceed() ? "answered" : response->getErrorBuffer();
        });
        client->sendOnNewThread(request);
        request->release();
    }
    client->setTimeoutForConnect(0);
    auto live = std::make_shared<Outcome>();
    HttpRequest* later = makeRequest(HttpRequest::Type::GET, url("/test/hang?seconds=4"), live);
    later->setResponseCallback([&order, live](HttpClient*, HttpResponse* response) {
        order.push_back(-1);
        live->succeeded = response->isSucceed();
        live->data = response->getResponseDataString();
    });
    client->sendOnNewThread(later);
    later->release();
    client->setTimeoutForConnect(30);
    size_t mostThreads = 0;
    ASSERT_TRUE(pumpEngineUntil([&] {
        mostThreads = std::max(mostThreads, processThreadCount());
        return order.size() >= static_cast<size_t>(kRequests + 1);
    }, 8 * kNetworkWaitMs));
    pumpEngineFor(30);
    ASSERT_EQ(order.size(), static_cast<size_t>(kRequests + 1)) << "each callback once";
    // The transfer thread, and a few the runtime may start by itself.
    EXPECT_LE(mostThreads, threadsBefore + 1 + 3);
    EXPECT_EQ(order.back(), -1) << "every one timed out before the live server answered";
    EXPECT_TRUE(live->succeeded);
    EXPECT_EQ(live->data, "late");
    std::vector<int> position(kRequests, -1);
    for (int p = 0; p < kRequests; ++p)
        if (order[p] >= 0)
            position[order[p]] = p;
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(position[i], 0) << "no callback";
        EXPECT_EQ(errors[i], "The request timed out.");
        EXPECT_GE(endedAfter[i], 0.9) << "not before its time-out";
    }
}

// Whatever empties the scheduler's queue of functions handed over from other threads (a script
// may, through its scheduler object) or the director's restart empties of the scheduler, at the
// moment a response waits for the engine thread or every frame while requests run: each
// response still reaches its callback once, at a later frame, in the order the transfers ended.
TEST_F(HttpClientTest, ResponsesArriveOnceWhateverEmptiesTheSchedulerWhileTheyWait)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    Director* director = Director::getInstance();
    auto emptyQueue = [&] { director->getScheduler()->removeAllFunctionsToBePerformedInRookThread(); };
    auto restart = [&] {
        director->restart();
        director->mainLoop();
    };
    struct Case {
        const char* name;
        std::function<void()> whileWaiting; // once the first response waits
        std::function<void()> everyFrame;   // before each frame until every callback ran
    };
    const Case cases[] = {
        {"the queue emptied", emptyQueue, nullptr},
        {"the director restarted", restart, nullptr},
        {"both", [&] { restart(); emptyQueue(); }, nullptr},
        {"the queue emptied before every frame", emptyQueue, emptyQueue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> order;
        auto send = [&](const std::string& path, const std::string& name) {
            auto* request = new HttpRequest();
            request->setUrl(url(path));
            request->setResponseCallback([&order, name](HttpClient*, HttpResponse* response) {
                order.push_back(name + (response->isSucceed() ? "" : " failed"));
            });
            client->sendOnNewThread(request);
            request->release();
        };
        send("/test/hang?seconds=1", "slow");
        send("/test/echo?waiting", "fast");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client->getWaitingResponseCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(client->getWaitingResponseCount(), 1u);
        c.whileWaiting();
        EXPECT_TRUE(order.empty()) << "not in the frame it waited in";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (order.size() < 2 && std::chrono::steady_clock::now() < until) {
            if (c.everyFrame)
                c.everyFrame();
            director->getScheduler()->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pumpEngineFor(30); // a second delivery would show up here
        EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
        EXPECT_EQ(client->getWaitingResponseCount(), 0u);
    }
}

// A server that never answers holds up only the requests to it: while a thousand of them wait
// (those under way and those queued behind them), requests to a live server, more of them than
// there are threads left, are answered.
TEST_F(HttpClientTest, RequestsToALiveServerAreAnsweredWhileAThousandToASilentOneWait)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    constexpr int kSilent = 1000;
    constexpr int kLive = 20;
    auto ended = std::make_shared<int>(0);
    std::vector<HttpRequest*> waiting;
    for (int i = 0; i < kSilent; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(silent.url("/dead/" + std::to_string(i)));
        request->setResponseCallback([ended](HttpClient*, HttpResponse*) { ++*ended; });
        client->sendOnNewThread(request);
        waiting.push_back(request);
    }
    std::vector<std::shared_ptr<Outcome>> live;
    for (int i = 0; i < kLive; ++i) {
        live.push_back(std::make_shared<Outcome>());
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/test/echo?live" + std::to_string(i)), live.back());
        client->sendOnNewThread(request);
        request->release();
    }
    EXPECT_TRUE(pumpEngineUntil([&] {
        return std::all_of(live.begin(), live.end(), [](const std::shared_ptr<Outcome>& o) { return o->calls > 0; });
    }));
    for (int i = 0; i < kLive; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(live[i]->calls, 1);
        ASSERT_TRUE(live[i]->succeeded) << live[i]->error;
        EXPECT_EQ(parseEcho(live[i]->data)["path"].GetString(), "/test/echo?live" + std::to_string(i));
    }
    EXPECT_EQ(*ended, 0) << "every request to the silent server still waits";
    EXPECT_GT(client->getQueuedRequestCount(), 0u);

    for (HttpRequest* request : waiting)
        client->cancel(request);
    silent.close();
    ASSERT_TRUE(pumpEngineUntil([&] { return *ended == kSilent; }));
    for (HttpRequest* request : waiting)
        request->release();
}

// A request that waited for a thread part of its time-out has the rest of it once under way.
// The server holds the first request 5 s; the second, sent with a 6 s time-out, waits for the
// first, starts after 5 s and times out about 1 s later, before a third sent meanwhile to
// another server that never answers, with an 8 s time-out, under way from the start. (Counted
// from its start, the second would end 5 + 6 = 11 s after it was sent, after the third.)
TEST_F(HttpClientTest, ARequestThatWaitedHasTheRestOfItsTimeOutOnceUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    client->setMaxThreads(2);
    std::vector<std::string> order;
    std::vector<std::string> errors;
    auto send = [&](const std::string& address, int timeout, const std::string& name) {
        client->setTimeoutForConnect(timeout);
        auto* request = new HttpRequest();
        request->setUrl(address);
        request->setResponseCallback([&order, &errors, name](HttpClient*, HttpResponse* response) {
            order.push_back(name);
            errors.push_back(response->isSucceed() ? response->getResponseDataString() : response->getErrorBuffer());
        });
        client->sendOnNewThread(request);
        request->release();
    };
    send(url("/test/hang?seconds=5"), 0, "held");
    send(silent.url("/other"), 8, "other server");
    send(url("/test/hang?seconds=20"), 6, "waited");
    client->setTimeoutForConnect(30);
    ASSERT_TRUE(pumpEngineUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"held", "waited", "other server"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"late", "The request timed out.", "The request timed out."}));
}

// The number of transfers under way: within it, each host takes at most its share (half of
// it, rounded up), and a host with none under way starts one beyond it. Three hosts that never
// answer, five requests each, sent in turn: with 4 (a share of 2), the first two hosts take 2
// each and the third starts 1, the rest wait; lowered to 2, those under way go on and none
// starts; raised to 8 (a share of 4), the oldest waiting start up to 8 under way, and the third
// host's, which has one under way, waits. All of them on the client's one transfer thread.
TEST_F(HttpClientTest, TheNumberOfTransfersUnderWayBoundsEachHostAndAllOfThem)
{
    SilentServer silent;
    ASSERT_TRUE(silent.listenOn(3));
    const size_t threadsBefore = processThreadCount();
    client->setMaxThreads(4);
    auto ended = std::make_shared<int>(0);
    std::vector<HttpRequest*> requests;
    for (int host = 0; host < 3; ++host) {
        for (int i = 0; i < 5; ++i) {
            auto* request = new HttpRequest();
            request->setUrl(silent.url("/under-way/" + std::to_string(i), host));
            request->setResponseCallback([ended](HttpClient*, HttpResponse*) { ++*ended; });
            client->sendOnNewThread(request);
            requests.push_back(request);
        }
    }
    struct Step {
        int maxThreads;
        size_t waiting; // of the 15
    };
    const Step steps[] = {{4, 15 - (2 + 2 + 1)}, {2, 15 - (2 + 2 + 1)}, {8, 15 - (4 + 3 + 1)}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.maxThreads);
        client->setMaxThreads(step.maxThreads);
        EXPECT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == step.waiting; }, 5000));
        pumpEngineFor(200); // one more starting would show up here
        EXPECT_EQ(client->getQueuedRequestCount(), step.waiting);
        EXPECT_EQ(*ended, 0) << "those under way go on";
    }
    // The transfer thread, and at most a few that the runtime starts by itself.
    EXPECT_LE(processThreadCount(), threadsBefore + 1 + 3);
    for (HttpRequest* request : requests)
        client->cancel(request);
    silent.close();
    ASSERT_TRUE(pumpEngineUntil([&] { return *ended == static_cast<int>(requests.size()); }));
    for (HttpRequest* request : requests)
        request->release();
}

// Which URLs are one host for its share of the transfers: the scheme, the host name and the
// port, whatever their case, user information, path, query or fragment. With 2 transfers (1 for
// a host), a request under way to the host, then one to another spelling of it and one to a
// third server (which starts: its host has none under way, and it is looked at after the
// spelling): the spelling's waits if it is the same host, and is under way if it is another.
TEST_F(HttpClientTest, TheShareOfTransfersIsPerSchemeHostAndPort)
{
    client->setMaxThreads(2);
    ASSERT_EQ(client->getMaxThreadsPerHost(), 1);
    struct Case {
        std::string spelling; // "P" for the port of the request under way, "Q" for another
        bool sameHost;
    };
    const Case cases[] = {
        {"HTTP://127.0.0.1:P/other/path", true},
        {"http://user:secret@127.0.0.1:P/", true},
        {"http://127.0.0.1:P?query", true},
        {"http://127.0.0.1:P#fragment", true},
        {"http://localhost:P/", false},
        {"https://127.0.0.1:P/", false},
        {"http://127.0.0.1:Q/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        SilentServer silent;
        ASSERT_TRUE(silent.listenOn(3));
        std::string spelling = c.spelling;
        const size_t mark = spelling.find_first_of("PQ", spelling.find("://") + 3);
        spelling.replace(mark, 1, std::to_string(silent.port(spelling[mark] == 'P' ? 0 : 1)));
        auto ended = std::make_shared<int>(0);
        auto send = [&](const std::string& address) {
            auto* request = new HttpRequest();
            request->setUrl(address);
            request->setResponseCallback([ended](HttpClient*, HttpResponse*) { ++*ended; });
            client->sendOnNewThread(request);
            return request;
        };
        HttpRequest* underWay = send(silent.url("/under-way"));
        ASSERT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == 0; }));
        HttpRequest* spelt = send(spelling);
        HttpRequest* third = send(silent.url("/third", 2));
        const size_t waiting = c.sameHost ? 1 : 0;
        ASSERT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == waiting; }));
        pumpEngineFor(100);
        EXPECT_EQ(client->cancel(spelt), c.sameHost ? 1 : 0);
        EXPECT_EQ(client->cancel(third), 0);
        silent.close();
        ASSERT_TRUE(pumpEngineUntil([&] { return *ended == 3; }));
        for (HttpRequest* request : {underWay, spelt, third})
            request->release();
    }
}

// A server that trickles its body (a byte every 2 s), or announces more than it sends and then
// falls silent: a request with a 3 s time-out ends with the time-out, near it, not never (every
// byte resets a bound of time without progress; the rate bound, a byte a second over the
// time-out, does not).
TEST_F(HttpClientTest, ATricklingOrLyingServerEndsWithTheTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    client->setTimeoutForConnect(3);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"a byte every 2 s", "/test/trickle?every=2&count=1000"},
        {"10 bytes of 1000, then silence", "/test/trickle?every=0&count=10&length=1000"},
    };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<double> endedAfter(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url(cases[i].path), outcomes.back());
        auto outcome = outcomes.back();
        const HttpRequestCallback record = request->getCallback();
        request->setResponseCallback([&endedAfter, sent, record, i](HttpClient* c, HttpResponse* response) {
            endedAfter[i] = std::chrono::duration<double>(Clock::now() - sent).count();
            record(c, response);
        });
        client->sendOnNewThread(request);
        request->release();
    }
    client->setTimeoutForConnect(30);
    pumpEngineUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const std::shared_ptr<Outcome>& o) { return o->calls; });
    }, 25000);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(outcomes[i]->calls, 1) << "no end within 25 s";
        EXPECT_FALSE(outcomes[i]->succeeded);
        EXPECT_EQ(outcomes[i]->code, -1);
        EXPECT_EQ(outcomes[i]->error, "The request timed out.");
        EXPECT_GE(endedAfter[i], 2.5) << "not before its time-out";
        EXPECT_LE(endedAfter[i], 20.0) << "near its time-out of 3 s";
    }
}

// A transfer counts against the host it talks to now: requests to a live host that redirects
// them to hosts that never answer, one more than a host's share for each of them, leave the live
// host's share as they are redirected and take the silent hosts' (the one beyond each share waits
// for a place there), and a request to the live host sent then is answered at once, while they
// all still wait for their time-out. With two silent hosts their shares take the client's whole
// number of transfers, and the live host, with none under way, still starts its own.
TEST_F(HttpClientTest, RequestsRedirectedToSilentHostsHoldOnlyTheirShares)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    for (const int hosts : {1, 2}) {
        SCOPED_TRACE(std::to_string(hosts) + " silent hosts");
        SilentServer silent;
        ASSERT_TRUE(silent.listenOn(hosts));
        client->setTimeoutForConnect(10);
        const int share = client->getMaxThreadsPerHost();
        auto ended = std::make_shared<int>(0);
        for (int host = 0; host < hosts; ++host) {
            for (int i = 0; i <= share; ++i) {
                auto* request = new HttpRequest();
                request->setUrl(url("/test/redirect?to=" + percentEncoded(silent.url("/dead/" + std::to_string(i), host))));
                request->setResponseCallback([ended](HttpClient*, HttpResponse*) { ++*ended; });
                client->sendOnNewThread(request);
                request->release();
            }
        }
        const size_t beyond = static_cast<size_t>(hosts);
        ASSERT_TRUE(pumpEngineUntil([&] { return client->getQueuedRequestCount() == beyond; }));
        pumpEngineFor(300); // every one redirected by now
        EXPECT_EQ(client->getQueuedRequestCount(), beyond) << "one beyond each silent host's share waits";

        const auto sent = std::chrono::steady_clock::now();
        auto plain = run(HttpRequest::Type::GET, url("/test/echo?plain"));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_TRUE(plain->succeeded) << plain->error;
        EXPECT_LT(seconds, 5.0) << "the time-out is 10 s";
        EXPECT_EQ(*ended, 0) << "the redirected requests still wait";

        silent.close();
        EXPECT_TRUE(pumpEngineUntil([&] { return *ended == hosts * (share + 1); }));
    }
}

// Requests redirected to a host that never answers end with their time-out, near it, whether
// under way there or waiting for a place of its share: the client's counts from their last
// progress (the redirect), a request's own from its sending.
TEST_F(HttpClientTest, RequestsRedirectedToASilentHostEndWithTheirTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const TimeOutCase cases[] = {
        {"the client's", 2, 0},
        {"the request's own", 30, 2000},
    };
    using Clock = std::chrono::steady_clock;
    for (const TimeOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SilentServer silent;
        ASSERT_GT(silent.port(), 0);
        client->setTimeoutForConnect(c.clientSeconds);
        const Clock::time_point sent = Clock::now();
        const int count = client->getMaxThreadsPerHost() + 1;
        std::vector<double> endedAfter;
        std::vector<std::string> errors;
        for (int i = 0; i < count; ++i) {
            auto* request = new HttpRequest();
            request->setUrl(url("/test/redirect?to=" + percentEncoded(silent.url("/dead/" + std::to_string(i)))));
            request->setTimeout(c.ownMilliseconds);
            request->setResponseCallback([&, sent](HttpClient*, HttpResponse* response) {
                endedAfter.push_back(std::chrono::duration<double>(Clock::now() - sent).count());
                errors.push_back(response->isSucceed() ? "answered" : response->getErrorBuffer());
            });
            client->sendOnNewThread(request);
            request->release();
        }
        client->setTimeoutForConnect(30);
        ASSERT_TRUE(pumpEngineUntil([&] { return static_cast<int>(endedAfter.size()) == count; }, 20000));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(errors[i], "The request timed out.");
            EXPECT_GE(endedAfter[i], 1.8) << "not before its time-out";
            EXPECT_LE(endedAfter[i], 8.0) << "near its time-out of 2 s";
        }
    }
}

// Hosts that never answer hold up only their own requests, however many there are: while each
// of two or three of them (or two names of one such server) holds as much as one host may, with
// more requests waiting behind, requests to a live server are answered at once, far within the
// time-out, whatever the number of transfers the client allows.
TEST_F(HttpClientTest, RequestsToALiveServerAreAnsweredWhileSeveralHostsNeverAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    struct Case {
        const char* name;
        int maxThreads;
        int deadHosts;
        bool twoNames; // 127.0.0.1 and localhost, on one port
    };
    const Case cases[] = {
        {"two hosts", 8, 2, false},
        {"three hosts", 8, 3, false},
        {"127.0.0.1 and localhost", 8, 2, true},
        {"three hosts, at most two transfers", 2, 3, false},
        {"two hosts, the most transfers", HttpClient::kMaxThreadLimit, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->setMaxThreads(c.maxThreads);
        SilentServer silent;
        ASSERT_TRUE(silent.listenOn(c.deadHosts));
        auto ended = std::make_shared<int>(0);
        std::vector<HttpRequest*> dead;
        const int perHost = client->getMaxThreadsPerHost() + 5;
        for (int host = 0; host < c.deadHosts; ++host) {
            std::string base = silent.url("/dead/", c.twoNames ? 0 : host);
            if (c.twoNames && host == 1)
                base.replace(base.find("127.0.0.1"), 9, "localhost");
            for (int i = 0; i < perHost; ++i) {
                auto* request = new HttpRequest();
                request->setUrl(base + std::to_string(i));
                request->setResponseCallback([ended](HttpClient*, HttpResponse*) { ++*ended; });
                client->sendOnNewThread(request);
                dead.push_back(request);
            }
        }
        pumpEngineFor(300); // the dead hosts' transfers under way
        const auto sent = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Outcome>> live;
        for (int i = 0; i < 10; ++i) {
            live.push_back(std::make_shared<Outcome>());
            HttpRequest* request =
                makeRequest(HttpRequest::Type::GET, url("/test/echo?live" + std::to_string(i)), live.back());
            client->sendOnNewThread(request);
            request->release();
        }
        // The time-out is 30 s: answered within a third of it.
        auto answered = [&] {
            return std::count_if(live.begin(), live.end(), [](const std::shared_ptr<Outcome>& o) { return o->succeeded; });
        };
        pumpEngineUntil([&] { return answered() == static_cast<long>(live.size()); }, 10000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_EQ(answered(), static_cast<long>(live.size())) << "after " << seconds << " s";
        EXPECT_LT(seconds, 10.0);
        EXPECT_EQ(*ended, 0) << "the requests to the dead hosts still wait";

        for (HttpRequest* request : dead)
            client->cancel(request);
        silent.close();
        ASSERT_TRUE(pumpEngineUntil([&] { return *ended == static_cast<int>(dead.size()); }));
        pumpEngineUntil([&] {
            return std::all_of(live.begin(), live.end(), [](const std::shared_ptr<Outcome>& o) { return o->calls; });
        });
        for (HttpRequest* request : dead)
            request->release();
    }
}

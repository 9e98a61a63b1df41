// The WebSocket client end to end against the python3-websockets test server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/network/WebSocket.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/TlsWebSocketServer.h"
#include "tests/network/TlsWebSocketServer.h"
#include "tests/support/WebSocketServerFrames.h"
#include <openssl/ssl.h>
#include "tests/support/FreshProcess.h"
#include "tests/support/LaterListeners.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/WebSocketServerFrames.h"

using namespace rook;
using namespace rook::network;
using namespace rooktest;

namespace {

// Records every delegate call in order, with the thread it came on.
class RecordingDelegate : public WebSocket::Delegate {
public:
    struct Message {
        std::string bytes;
        bool isBinary;
        bool zeroAfterText;
    };

    void onOpened(WebSocket*) override { record("open"); }
    void onMessageReceived(WebSocket*, const WebSocket::Payload& message) override
    {
        record("message");
        const bool isText = !message.isBinary;
        messages.push_back({std::string(message.bytes, static_cast<size_t>(message.length)), message.isBinary,
                            isText && message.bytes[message.length] == '\0'});
    }
    void onClosed(WebSocket*) override { record("close"); }
    void onFailed(WebSocket*, const WebSocket::FailureCode& code) override
    {
        record("error " + std::to_string(static_cast<int>(code)));
    }

    bool has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    std::vector<std::string> events;
    std::vector<Message> messages;
    bool allOnEngineThread = true;

private:
    void record(const std::string& event)
    {
        events.push_back(event);
        if (std::this_thread::get_id() != engine)
            allOnEngineThread = false;
    }
    const std::thread::id engine = std::this_thread::get_id();
};

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }

    void startServer(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> argv = {kPython, networkFixture("websocket_server.py"), "--log", log};
        argv.insert(argv.end(), extra.begin(), extra.end());
        port = server.startAndReadPort(argv);
        ASSERT_GT(port, 0);
    }

    std::string url(const std::string& path, const std::string& scheme = "ws") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }

    // A connected socket to the path, or null after a failed assertion.
    std::unique_ptr<WebSocket> connect(RecordingDelegate& delegate, const std::string& address,
                                       const std::vector<std::string>* protocols = nullptr)
    {
        auto ws = std::make_unique<WebSocket>();
        EXPECT_TRUE(ws->init(delegate, address, protocols));
        EXPECT_TRUE(pumpEngineUntil([&] { return !delegate.events.empty(); }));
        EXPECT_EQ(delegate.events.front(), "open");
        return ws;
    }

    // The close code the server received from the client for a path, from its log.
    std::string serverSawClose(const std::string& path)
    {
        std::string line;
        pumpEngineUntil([&] {
            const std::string text = readWholeFile(log);
            const size_t at = text.find(path + " ");
            if (at == std::string::npos)
                return false;
            line = text.substr(at + path.size() + 1, text.find('\n', at) - at - path.size() - 1);
            return true;
        }, 10000);
        return line;
    }

    TempDir dir;
    const std::string log = dir.path() + "websocket.log";
    ServerProcess server;
    int port = -1;
};

} // namespace

TEST_F(WebSocketTest, TextAndBinaryMessagesEchoWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate delegate;
    auto ws = connect(delegate, url("/echo"));

    std::string mebibyte(1 << 20, '\0');
    for (size_t i = 0; i < mebibyte.size(); ++i)
        mebibyte[i] = static_cast<char>(i * 7 + (i >> 11));
    const std::string justOverAFragment(65537, 't');
    const std::string binaryBytes("\x00\x01\x02\xff", 4);

    ws->sendText("hello");
    ws->sendBinary(reinterpret_cast<const unsigned char*>(binaryBytes.data()), 4);
    ws->sendText("");
    ws->sendBinary(nullptr, 0);
    ws->sendBinary(reinterpret_cast<const unsigned char*>(mebibyte.data()), static_cast<unsigned int>(mebibyte.size()));
    ws->sendText(justOverAFragment);
    ws->sendText(std::string(65536, 'f'));
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.messages.size() == 7; }));

    const std::vector<RecordingDelegate::Message> expected = {
        {"hello", false, true},          {binaryBytes, true, false},        {"", false, true},
        {"", true, false},               {mebibyte, true, false},           {justOverAFragment, false, true},
        {std::string(65536, 'f'), false, true},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delegate.messages[i].bytes.size(), expected[i].bytes.size());
        EXPECT_TRUE(delegate.messages[i].bytes == expected[i].bytes);
        EXPECT_EQ(delegate.messages[i].isBinary, expected[i].isBinary);
        EXPECT_EQ(delegate.messages[i].zeroAfterText, expected[i].zeroAfterText);
    }

    EXPECT_EQ(ws->getReadyState(), WebSocket::ReadyState::OPEN);
    ws->requestClose();
    ws->requestClose();  // a second close changes nothing
    EXPECT_EQ(ws->getReadyState(), WebSocket::ReadyState::CLOSING);
    ws->sendText("after close");  // dropped
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    pumpEngineFor(50);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "close"), 1);
    EXPECT_FALSE(delegate.has("error 1"));
    EXPECT_EQ(delegate.messages.size(), 7u);
    EXPECT_EQ(ws->getReadyState(), WebSocket::ReadyState::CLOSED);
    EXPECT_TRUE(delegate.allOnEngineThread);
    EXPECT_EQ(serverSawClose("/echo"), "1000");
}

TEST_F(WebSocketTest, ServerSideCloseWithACodeEndsTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    for (const std::string code : {"1000", "4001"}) {
        SCOPED_TRACE(code);
        RecordingDelegate delegate;
        WebSocket ws;
        ASSERT_TRUE(ws.init(delegate, url("/close/" + code)));
        ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
        pumpEngineFor(50);
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
        EXPECT_EQ(ws.getReadyState(), WebSocket::ReadyState::CLOSED);
        // The client answered the server's close with the same code.
        EXPECT_EQ(serverSawClose("/close/" + code), code);
    }
}

TEST_F(WebSocketTest, ARefusedConnectionFailsThenCloses)
{
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, "ws://127.0.0.1:" + std::to_string(LoopbackClient::freePort()) + "/"));
    ws.sendText("not yet open");  // dropped
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    pumpEngineFor(50);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"error 1", "close"}));
    EXPECT_EQ(ws.getReadyState(), WebSocket::ReadyState::CLOSED);
    EXPECT_TRUE(delegate.allOnEngineThread);
}

TEST_F(WebSocketTest, AnEmptyUrlIsRefusedAtOnce)
{
    RecordingDelegate delegate;
    WebSocket ws;
    EXPECT_FALSE(ws.init(delegate, ""));
    EXPECT_EQ(ws.getReadyState(), WebSocket::ReadyState::CONNECTING);
    ws.closeAndWait();  // nothing serves it: returns without waiting
    EXPECT_EQ(delegate.events, std::vector<std::string>{"close"});
}

TEST_F(WebSocketTest, AMessageInSeveralFragmentsArrivesOnce)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate delegate;
    auto ws = connect(delegate, url("/fragments"));
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    pumpEngineFor(50);
    ASSERT_EQ(delegate.messages.size(), 1u);
    EXPECT_EQ(delegate.messages[0].bytes, "abcdef");
    EXPECT_FALSE(delegate.messages[0].isBinary);
}

TEST_F(WebSocketTest, ProtocolsAreOfferedAndTheSelectedOneKept)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        RecordingDelegate delegate;
        const std::vector<std::string> protocols = {"other", "chat"};
        auto ws = connect(delegate, url("/protocol"), &protocols);
        ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
        EXPECT_EQ(delegate.messages[0].bytes, "chat");
        EXPECT_EQ(ws->getSelectedProtocol(), "chat");
    }
    {
        RecordingDelegate delegate;
        auto ws = connect(delegate, url("/protocol"));
        ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
        EXPECT_EQ(delegate.messages[0].bytes, "none");
        EXPECT_EQ(ws->getSelectedProtocol(), "");
    }
}

TEST_F(WebSocketTest, CloseAndWaitReportsOnTheCallingThreadOnce)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate delegate;
    auto ws = connect(delegate, url("/echo"));
    ws->closeAndWait();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
    // The waiting path leaves the state at closing.
    EXPECT_EQ(ws->getReadyState(), WebSocket::ReadyState::CLOSING);
    ws->requestClose();
    ws->closeAndWait();
    pumpEngineFor(100);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
}

TEST_F(WebSocketTest, TheDirectorResetClosesEveryConnection)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate first;
    RecordingDelegate second;
    auto a = connect(first, url("/echo"));
    auto b = connect(second, url("/echo"));
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(Director::EVENT_RESET);
    EXPECT_EQ(first.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"open", "close"}));
}

// The director's restart closes every connection (its reset does): what a connection received
// before, still waiting for the engine thread, reaches the delegate first, each message once and
// in order, then the close, once; a connection the server had closed already reports that close
// once, not again.
TEST_F(WebSocketTest, TheDirectorsRestartHandsOverWhatWaitsThenTheCloseOnce)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    constexpr int kMessages = 200;
    RecordingDelegate counted;
    RecordingDelegate closedByServer;
    WebSocket a;
    WebSocket b;
    ASSERT_TRUE(a.init(counted, url("/count/" + std::to_string(kMessages))));
    ASSERT_TRUE(b.init(closedByServer, url("/close/1000")));
    // Every event waits for the engine thread: a's open and messages, b's open and close.
    const size_t waiting = kMessages + 3;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetworkWaitMs);
    while (EngineQueue::getPendingCount() < waiting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(EngineQueue::getPendingCount(), waiting);
    Director* director = Director::getInstance();
    director->restart();
    director->mainLoop();
    director->getEventDispatcher()->setEnabled(true);
    pumpEngineFor(200);
    std::vector<std::string> expected = {"open"};
    expected.insert(expected.end(), kMessages, "message");
    expected.push_back("close");
    EXPECT_EQ(counted.events, expected);
    ASSERT_EQ(counted.messages.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(counted.messages[i].bytes, std::to_string(i));
    EXPECT_EQ(closedByServer.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_TRUE(counted.allOnEngineThread);
    EXPECT_TRUE(closedByServer.allOnEngineThread);
}

// The director's reset drops the listener a socket made for it: a socket destroyed after the
// restart leaves alone the listeners made since, which the allocator may well have put where
// the dropped one was.
TEST_F(WebSocketTest, ASocketDestroyedAfterTheDirectorsRestartLeavesLaterListenersAlone)
{
    auto socket = std::make_unique<WebSocket>();
    Director* director = Director::getInstance();
    director->restart();
    director->mainLoop();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    dispatcher->setEnabled(true);
    rooktest::LaterListeners later(64, [](int& heard) {
        return EventListenerCustom::create("websocket_test_later", [&heard](EventCustom*) { ++heard; });
    });
    socket.reset();
    dispatcher->dispatchCustomEvent("websocket_test_later");
    EXPECT_EQ(later.heard, 64);
}

TEST_F(WebSocketTest, ClosingBeforeTheConnectionIsMadeClosesOnce)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, url("/echo")));
    ws.requestClose();
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    pumpEngineFor(100);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"close"});
    EXPECT_EQ(ws.getReadyState(), WebSocket::ReadyState::CLOSED);
}

TEST_F(WebSocketTest, SocketsShareTheServiceThreadWhichRestartsAfterTheLastOne)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate firstDelegate;
    RecordingDelegate secondDelegate;
    auto first = connect(firstDelegate, url("/echo"));
    auto second = connect(secondDelegate, url("/echo"));
    first.reset();
    second->sendText("still served");
    ASSERT_TRUE(pumpEngineUntil([&] { return !secondDelegate.messages.empty(); }));
    EXPECT_EQ(secondDelegate.messages[0].bytes, "still served");
    second.reset();  // the last one: the service thread stops

    RecordingDelegate thirdDelegate;
    auto third = connect(thirdDelegate, url("/echo"));
    third->sendText("new thread");
    ASSERT_TRUE(pumpEngineUntil([&] { return !thirdDelegate.messages.empty(); }));
    EXPECT_EQ(thirdDelegate.messages[0].bytes, "new thread");
    EXPECT_TRUE(firstDelegate.messages.empty());
}

TEST_F(WebSocketTest, EventsOfADestroyedSocketAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate keeper;  // keeps the service thread alive
    auto keep = connect(keeper, url("/echo"));
    RecordingDelegate delegate;
    auto ws = connect(delegate, url("/echo"));
    ws->sendText("echo me");
    // The echo arrives and waits for the engine thread, which does not run now: its delivery is
    // the only work handed over meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetworkWaitMs);
    while (EngineQueue::getPendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(EngineQueue::getPendingCount(), 0u) << "the echo never arrived";
    ws.reset();
    pumpEngineFor(200);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"open"});
    // The connection the destroyed socket left is closed by the client, going away.
    EXPECT_EQ(serverSawClose("/echo"), "1001");
}

TEST_F(WebSocketTest, AMessageAboveTheSizeLimitFailsTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        RecordingDelegate delegate;
        WebSocket ws;
        ws.setMaxMessageSize(1000);
        ASSERT_TRUE(ws.init(delegate, url("/bytes/1000")));
        ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
        EXPECT_EQ(delegate.messages[0].bytes.size(), 1000u);
    }
    RecordingDelegate delegate;
    WebSocket ws;
    ws.setMaxMessageSize(1000);
    ASSERT_TRUE(ws.init(delegate, url("/bytes/3000000")));
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "error 1", "close"}));
    EXPECT_TRUE(delegate.messages.empty());
    EXPECT_EQ(serverSawClose("/bytes/3000000"), "1009");
}

// The limit may change while the connection is open (from any thread): the next message is
// held to it. At the limit the echo arrives; one byte under it, the same message fails the
// connection (1009, message too big).
TEST_F(WebSocketTest, ALimitSetOnAnOpenSocketHoldsForTheNextMessage)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    RecordingDelegate delegate;
    std::unique_ptr<WebSocket> open = connect(delegate, url("/echo"));
    ASSERT_TRUE(open);
    const std::string message(1000, 'm');
    std::thread setter([&] { open->setMaxMessageSize(1000); });
    setter.join();
    open->sendText(message);
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    EXPECT_EQ(delegate.messages[0].bytes, message);
    open->setMaxMessageSize(999);
    open->sendText(message);
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "message", "error 1", "close"}));
    EXPECT_EQ(delegate.messages.size(), 1u);
    EXPECT_EQ(serverSawClose("/echo"), "1009");
}

TEST_F(WebSocketTest, SecureConnectionsVerifyTheServerCertificate)
{
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
    ASSERT_NO_FATAL_FAILURE(startServer({"--cert", certificate.certificate, "--key", certificate.key}));
    {
        RecordingDelegate delegate;
        WebSocket ws;
        ASSERT_TRUE(ws.init(delegate, url("/echo", "wss")));
        ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"error 1", "close"}));
    }
    {
        // A missing certificate-authority file does not turn the check off.
        RecordingDelegate delegate;
        WebSocket ws;
        ASSERT_TRUE(ws.init(delegate, url("/echo", "wss"), nullptr, dir.path() + "missing.pem"));
        ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"error 1", "close"}));
    }
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, url("/echo", "wss"), nullptr, certificate.certificate));
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.events.empty(); }));
    ASSERT_EQ(delegate.events, std::vector<std::string>{"open"});
    ws.sendText("over tls");
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    EXPECT_EQ(delegate.messages[0].bytes, "over tls");
}

TEST_F(WebSocketTest, ThePinnedCertificateMustNameTheHost)
{
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate, "other.invalid"));
    ASSERT_NO_FATAL_FAILURE(startServer({"--cert", certificate.certificate, "--key", certificate.key}));
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, url("/echo", "wss"), nullptr, certificate.certificate));
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"error 1", "close"}));
}

TEST_F(WebSocketTest, CloseAndWaitWhileTheServiceThreadFailsTheConnection)
{
    // The engine waits for a close just as the service thread, having handed the failure over,
    // ends the connection. A round that does not finish in time is a deadlock: the process
    // running the rounds ends with a failure instead of hanging.
    inFreshProcess([this] {
        ASSERT_NO_FATAL_FAILURE(startServer());
        RecordingDelegate keeper;  // keeps the service thread and its context between rounds
        auto keep = connect(keeper, url("/echo"));
        const std::string refused = "ws://127.0.0.1:" + std::to_string(LoopbackClient::freePort()) + "/";
        constexpr int kRounds = 300;
        std::mutex progressMutex;
        std::condition_variable progress;
        int finished = 0;
        bool over = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(progressMutex);
            int last = -1;
            while (!over) {
                last = finished;
                if (!progress.wait_for(lock, std::chrono::milliseconds(kNetworkWaitMs),
                                       [&] { return over || finished != last; })) {
                    std::fprintf(stderr, "closeAndWait against a failing connection: round %d never ended\n", last);
                    std::fflush(stderr);
                    std::_Exit(2);
                }
            }
        });
        for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
            pumpEngineUntil([&] { return EngineQueue::getPendingCount() == 0; });
            RecordingDelegate delegate;
            auto ws = std::make_unique<WebSocket>();
            if (!ws->init(delegate, refused)) {
                ADD_FAILURE() << "init refused " << refused;
                break;
            }
            // The failure's report is the first work handed to the engine thread; the service
            // thread ends the connection right after it.
            while (EngineQueue::getPendingCount() == 0) {
            }
            ws->closeAndWait();
            EXPECT_TRUE(pumpEngineUntil([&] { return delegate.has("error 1"); })) << "round " << round;
            EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "error 1"), 1);
            EXPECT_TRUE(delegate.has("close"));
            ws.reset();
            std::lock_guard<std::mutex> lock(progressMutex);
            finished = round + 1;
            progress.notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(progressMutex);
            over = true;
            progress.notify_one();
        }
        watchdog.join();
        EXPECT_EQ(finished, kRounds);
        EXPECT_EQ(keeper.events, std::vector<std::string>{"open"});
    });
}

namespace {

// A socket a test watches among others that run at the same time.
struct Watched {
    std::string path;
    RecordingDelegate delegate;
    WebSocket ws;
};

// The hostile server of tests/fixtures/network/websocket_raw_server.py, which writes the frames
// each path names, broken ones included, and logs the close code the client sent.
class WebSocketBrokenServerTest : public WebSocketTest {
protected:
    void startRawServer()
    {
        port = server.startAndReadPort({kPython, networkFixture("websocket_raw_server.py"), "--log", log});
        ASSERT_GT(port, 0);
    }

    struct Run {
        std::vector<std::string> events;
        std::vector<std::string> messages;
        std::string selectedProtocol;
    };

    // A socket on the path until it closed; once `messages` messages have arrived, the client
    // closes it. A limit of -1 keeps the default.
    Run runOn(const std::string& path, size_t messages = 0, int64_t limit = -1,
              const std::vector<std::string>* protocols = nullptr)
    {
        return runAt(url(path), messages, limit, protocols);
    }
    // Sockets started on the paths at once.
    std::vector<std::unique_ptr<Watched>> watchAll(const std::vector<const char*>& paths);

    Run runAt(const std::string& address, size_t messages = 0, int64_t limit = -1,
              const std::vector<std::string>* protocols = nullptr)
    {
        RecordingDelegate delegate;
        WebSocket ws;
        if (limit >= 0)
            ws.setMaxMessageSize(limit);
        EXPECT_TRUE(ws.init(delegate, address, protocols));
        bool closing = false;
        EXPECT_TRUE(pumpEngineUntil([&] {
            if (!closing && messages > 0 && delegate.messages.size() >= messages) {
                closing = true;
                ws.requestClose();
            }
            return delegate.has("close");
        }));
        pumpEngineFor(20);
        Run run{delegate.events, {}, ws.getSelectedProtocol()};
        for (const RecordingDelegate::Message& message : delegate.messages)
            run.messages.push_back(message.bytes);
        return run;
    }
};

std::vector<std::unique_ptr<Watched>> WebSocketBrokenServerTest::watchAll(const std::vector<const char*>& paths)
{
    std::vector<std::unique_ptr<Watched>> watched;
    for (const char* path : paths) {
        watched.push_back(std::make_unique<Watched>());
        watched.back()->path = path;
        EXPECT_TRUE(watched.back()->ws.init(watched.back()->delegate, url(path)));
    }
    return watched;
}

// Runs the engine's passes until each watched socket has had its first message.
bool firstMessagesArrive(const std::vector<std::unique_ptr<Watched>>& watched)
{
    return pumpEngineUntil([&] {
        return std::all_of(watched.begin(), watched.end(),
                           [](const std::unique_ptr<Watched>& w) { return !w->delegate.messages.empty(); });
    });
}

// Runs the engine's passes until every watched socket has closed (within the network's bound),
// and meanwhile, every half second, has another socket on the same service thread receive a
// message: a connection that stalls holds up no other. False when one did not close.
bool closeAllWhileAnotherIsServed(std::vector<std::unique_ptr<Watched>>& watched, const std::function<void()>& serve)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetworkWaitMs);
    const auto allClosed = [&] {
        return std::all_of(watched.begin(), watched.end(),
                           [](const std::unique_ptr<Watched>& w) { return w->delegate.has("close"); });
    };
    while (!allClosed() && std::chrono::steady_clock::now() < deadline) {
        serve();
        pumpEngineUntil(allClosed, 500);
    }
    pumpEngineFor(20);
    return allClosed();
}

const std::vector<std::string> kOpenFailClose = {"open", "message", "error 1", "close"};
const std::vector<std::string> kOpenThenFail = {"open", "error 1", "close"};
const std::vector<std::string> kFailClose = {"error 1", "close"};

} // namespace

// A server announcing one frame far over the limit (2^31, 2^33 and 2^40 bytes) and streaming
// tens of MiB of it: the frame is refused at its header (1009, message too big), the game is
// told (error, then close) and the process goes on, its next socket served. Before, the client
// refused the frame from inside the library's receive callback while the library held more of
// it, and the process aborted ("double free or corruption") on the service thread.
TEST_F(WebSocketBrokenServerTest, AFrameFarOverTheLimitIsRefusedAtItsHeader)
{
    inFreshProcess([this] {
        ASSERT_NO_FATAL_FAILURE(startRawServer());
        for (const char* bits : {"31", "33", "40"}) {
            SCOPED_TRACE(bits);
            const std::string path = std::string("/huge/") + bits;
            const Run run = runOn(path);
            EXPECT_EQ(run.events, kOpenThenFail);
            EXPECT_TRUE(run.messages.empty());
            EXPECT_EQ(serverSawClose(path), "1009");
        }
        const Run after = runOn("/bytes/1000", 1);
        EXPECT_EQ(after.messages, std::vector<std::string>{std::string(1000, '\x01')});
    });
}

// The limit at its edge, for a message in one frame and in two fragments: at the limit it is
// delivered, one byte over it fails the connection (1009) before anything of it is delivered.
TEST_F(WebSocketBrokenServerTest, TheLimitHoldsAtItsEdgeInOneFrameOrInFragments)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    struct Case {
        const char* path;
        bool delivered;
    };
    for (const Case& c : {Case{"/bytes/1000", true}, Case{"/bytes/1001", false}, Case{"/split/500/500", true},
                          Case{"/split/500/501", false}, Case{"/split/1001/0", false}, Case{"/split/0/1000", true}}) {
        SCOPED_TRACE(c.path);
        const Run run = runOn(c.path, 1, 1000);
        if (c.delivered) {
            EXPECT_EQ(run.events, (std::vector<std::string>{"open", "message", "close"}));
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0].size(), 1000u);
            EXPECT_EQ(serverSawClose(c.path), "1000");
        } else {
            EXPECT_EQ(run.events, kOpenThenFail);
            EXPECT_TRUE(run.messages.empty());
            EXPECT_EQ(serverSawClose(c.path), "1009");
        }
    }
}

// A stream RFC 6455 calls broken fails the connection: the game hears of it (error, then
// close), what came before it ("ok") is delivered and nothing of it, and the client's close
// frame carries the code the RFC names: 1002 for a protocol error, 1007 for a text or a close
// reason that is not UTF-8 (never 1005, never an echo of a code no endpoint may send). Before,
// every one of them ended as "open; message; close" with no close frame sent (the text cases
// and the masked frame were delivered, a 1-byte close was echoed, 5000 was echoed).
TEST_F(WebSocketBrokenServerTest, ABrokenStreamFailsTheConnectionWithTheCodeTheRfcNames)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"ping200", "1002"},       {"ping-nofin", "1002"}, {"rsv1", "1002"},           {"opcode3", "1002"},
        {"opcode11", "1002"},      {"continuation", "1002"}, {"binary-in-text", "1002"}, {"text-in-text", "1002"},
        {"masked", "1002"},        {"bad-utf8", "1007"},   {"bad-utf8-split", "1007"}, {"close1", "1002"},
        {"close5000", "1002"},     {"close1005", "1002"},  {"close-bad-utf8", "1007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/ok-then/") + c.name;
        const Run run = runOn(path);
        EXPECT_EQ(run.events, kOpenFailClose);
        EXPECT_EQ(run.messages, std::vector<std::string>{"ok"});
        EXPECT_EQ(serverSawClose(path), c.code);
    }
}

// A stream that ends inside a frame (8 MiB of a 16 MiB one, or one byte of a header) loses what
// was under way: the connection fails. Before, it ended as a normal close.
TEST_F(WebSocketBrokenServerTest, AStreamThatEndsInsideAFrameFailsTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    for (const char* name : {"cut", "cut-header"}) {
        SCOPED_TRACE(name);
        const Run run = runOn(std::string("/ok-then/") + name);
        EXPECT_EQ(run.events, kOpenFailClose);
        EXPECT_EQ(run.messages, std::vector<std::string>{"ok"});
    }
}

// What the RFC allows of a server is taken: a UTF-8 sequence split between two fragments, a
// close with a private code (answered with it), pings (answered, the text after them arrives).
TEST_F(WebSocketBrokenServerTest, WhatTheRfcAllowsIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    const Run split = runOn("/ok-then/utf8-split", 2);
    EXPECT_EQ(split.messages, (std::vector<std::string>{"ok", "caf\xc3\xa9"}));
    EXPECT_FALSE(std::count(split.events.begin(), split.events.end(), "error 1"));

    const Run closed = runOn("/ok-then/close4000");
    EXPECT_EQ(closed.events, (std::vector<std::string>{"open", "message", "close"}));
    EXPECT_EQ(serverSawClose("/ok-then/close4000"), "4000");

    const Run pinged = runOn("/pings/1000", 1);
    EXPECT_EQ(pinged.messages, std::vector<std::string>{"after 1000 pings"});
    EXPECT_EQ(pinged.events, (std::vector<std::string>{"open", "message", "close"}));
}

// The server's answer to the handshake is checked: anything but a 101 that upgrades to
// websocket with the accept value of the key sent, at most a protocol that was offered and
// permessage-deflate with parameters RFC 7692 defines (or nothing) fails the connection before
// it opens, as does an answer over 16 KiB, a bare line feed, or none. The same answer choosing
// the protocol that was offered opens.
TEST_F(WebSocketBrokenServerTest, TheHandshakeAnswerIsChecked)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    const std::vector<std::string> chat = {"chat"};
    for (const char* answer :
         {"status-200", "no-upgrade", "upgrade-h2c", "no-connection", "bad-accept", "two-accepts",
          "protocol-not-offered", "two-protocols", "extension-not-offered", "deflate-bad-bits", "deflate-unknown",
          "deflate-twice", "oversized", "bare-lf", "closes"}) {
        SCOPED_TRACE(answer);
        const Run run = runOn(std::string("/handshake/") + answer, 0, -1, &chat);
        EXPECT_EQ(run.events, kFailClose);
        EXPECT_TRUE(run.messages.empty());
    }
    {
        SCOPED_TRACE("a protocol that was not offered");
        EXPECT_EQ(runOn("/handshake/protocol-chat").events, kFailClose);
    }
    const Run chosen = runOn("/handshake/protocol-chat", 1, -1, &chat);
    EXPECT_EQ(chosen.messages, std::vector<std::string>{"ok"});
    EXPECT_EQ(chosen.selectedProtocol, "chat");
}

// What the client writes is what was meant: a protocol name that is not a token (a space, a
// line break that would add a field) fails the connection before anything is sent.
TEST_F(WebSocketBrokenServerTest, AProtocolNameThatIsNotATokenIsNeverSent)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    for (const std::string& name :
         std::vector<std::string>{"two words", "chat\r\nX-Injected: yes", std::string("nul\0", 4), ""}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> protocols = {"chat", name};
        EXPECT_EQ(runOn("/handshake/protocol-chat", 0, -1, &protocols).events, kFailClose);
    }
    EXPECT_EQ(readWholeFile(log), "");
}

// The request carries the URL's path and query alone: its fragment is the client's and stays
// here, and its user information goes neither into the Host nor into the Origin.
TEST_F(WebSocketBrokenServerTest, TheRequestCarriesNoFragmentAndNoUserInformation)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    const std::string authority = "127.0.0.1:" + std::to_string(port);
    const Run run = runAt("ws://player:secret@" + authority + "/head?x=1#frag", 1);
    ASSERT_EQ(run.messages.size(), 1u);
    const std::string& head = run.messages[0];
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /head?x=1 HTTP/1.1");
    EXPECT_NE(head.find("\r\nHost: " + authority + "\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nOrigin: http://" + authority + "\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("secret"), std::string::npos) << head;
    EXPECT_EQ(head.find("frag"), std::string::npos) << head;
}

// The server's pings are answered (the server waits for the pong), and what it compresses with
// permessage-deflate, which the client offers, is inflated.
TEST_F(WebSocketTest, PingsAreAnsweredAndCompressedMessagesInflated)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        RecordingDelegate delegate;
        auto ws = connect(delegate, url("/ping"));
        ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
        EXPECT_EQ(delegate.messages[0].bytes, "pong received");
    }
    RecordingDelegate delegate;
    auto ws = connect(delegate, url("/extensions"));
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    EXPECT_EQ(delegate.messages[0].bytes.rfind("permessage-deflate", 0), 0u) << delegate.messages[0].bytes;
}

// A server that takes the connection and never answers the opening handshake, answers it a byte a
// second, or sends fields without end, and one that never answers a TLS handshake: each
// connection fails (error, then close) within the handshake's time-out (20 s) or at the answer's
// bound (16 KiB), while other sockets on the same service thread are served.
TEST_F(WebSocketBrokenServerTest, AStalledHandshakeFailsWithinItsTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    std::vector<std::unique_ptr<Watched>> stalled =
        watchAll({"/handshake/silent", "/handshake/trickle", "/handshake/endless"});
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    stalled.push_back(std::make_unique<Watched>());
    stalled.back()->path = "wss://127.0.0.1:" + std::to_string(silent.port()) + "/";
    EXPECT_TRUE(stalled.back()->ws.init(stalled.back()->delegate, stalled.back()->path));
    EXPECT_TRUE(closeAllWhileAnotherIsServed(stalled, [&] {
        EXPECT_EQ(runOn("/bytes/1000", 1).messages.size(), 1u);
    }));
    for (const std::unique_ptr<Watched>& watched : stalled) {
        SCOPED_TRACE(watched->path);
        EXPECT_EQ(watched->delegate.events, kFailClose);
    }
}

// Every end of a connection is bounded: the client's close that the server never answers, or
// never even reads (it stopped reading, and the client's queue is full), a failure whose close
// frame cannot be written to a server that reads nothing, and a server that shuts its side: each
// connection ends within the close's bound (5 s), while other sockets on the same service thread
// are served. Before, the unanswered
// close ended at its bound, and the two others never ended (the game heard no close, the
// connection stayed until the process ended).
TEST_F(WebSocketBrokenServerTest, EveryCloseEndsWithinItsBoundWhateverTheServerDoes)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    struct Case {
        const char* path;
        bool fill;   // the client queues 32 MiB, more than the server's side takes unread
        bool close;  // the game closes it
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"/ok-then/no-close-answer", false, true, {"open", "message", "close"}},
        {"/ok-then/noread", true, true, {"open", "message", "close"}},
        {"/ok-then/noread-broken", true, false, kOpenFailClose},
        // The server's stream ends between messages, it reads on: closed as the server ended.
        {"/ok-then/half-close", false, false, {"open", "message", "close"}},
    };
    std::vector<const char*> paths;
    for (const Case& c : cases)
        paths.push_back(c.path);
    std::vector<std::unique_ptr<Watched>> watched = watchAll(paths);
    ASSERT_TRUE(firstMessagesArrive(watched));
    const std::string mebibyte(1 << 20, 'q');
    for (size_t i = 0; i < watched.size(); ++i)
        for (int k = 0; cases[i].fill && k < 32; ++k)
            watched[i]->ws.sendBinary(reinterpret_cast<const unsigned char*>(mebibyte.data()), 1 << 20);
    // What the servers take unread is written meanwhile.
    pumpEngineFor(1000);
    for (size_t i = 0; i < watched.size(); ++i)
        if (cases[i].close)
            watched[i]->ws.requestClose();
    EXPECT_TRUE(closeAllWhileAnotherIsServed(watched, [&] {
        EXPECT_EQ(runOn("/bytes/1000", 1).messages.size(), 1u);
    }));
    for (size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(watched[i]->delegate.events, cases[i].events);
    }
    // The unanswered close frame was sent.
    EXPECT_EQ(serverSawClose("/ok-then/no-close-answer"), "1000");
}

// closeAndWait, which the director's reset calls for every socket, ends each connection once its
// close frame is handed over (or at once when nothing more can be written): two servers that never
// answer a close and one that reads nothing hold the reset for less than one close's bound
// together, and each socket reports its close once. Before, each of them held the engine thread
// for the whole wait (5 s each, 15 s in all).
TEST_F(WebSocketBrokenServerTest, TheDirectorsResetDoesNotWaitForServersThatNeverAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    std::vector<std::unique_ptr<Watched>> watched =
        watchAll({"/ok-then/no-close-answer", "/ok-then/no-close-answer?second", "/ok-then/noread"});
    ASSERT_TRUE(firstMessagesArrive(watched));
    const std::string mebibyte(1 << 20, 'q');
    for (int k = 0; k < 32; ++k)
        watched.back()->ws.sendBinary(reinterpret_cast<const unsigned char*>(mebibyte.data()), 1 << 20);
    pumpEngineFor(200);
    const auto start = std::chrono::steady_clock::now();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(Director::EVENT_RESET);
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_LT(held, std::chrono::seconds(5));
    pumpEngineFor(50);
    for (const std::unique_ptr<Watched>& w : watched) {
        SCOPED_TRACE(w->path);
        EXPECT_EQ(w->delegate.events, (std::vector<std::string>{"open", "message", "close"}));
    }
    EXPECT_EQ(serverSawClose("/ok-then/no-close-answer"), "1000");
    EXPECT_EQ(serverSawClose("/ok-then/no-close-answer?second"), "1000");
}

// The send queue is bounded: to a server that reads nothing, messages are queued until the bytes
// waiting to be sent would pass the bound (16 MiB), then refused with the reason; at the edge of a
// bound set on the open socket, a message that just fits is queued and one more byte is refused,
// while another socket on the same service thread is served; once the connection has closed,
// sends are refused as not open and what waited is gone. Before, every message was queued: 64 of
// 64 MiB, the client holding them all for as long as the connection lasted.
TEST_F(WebSocketBrokenServerTest, TheSendQueueIsBounded)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, url("/ok-then/noread")));
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    constexpr int64_t kBound = 16 << 20;
    EXPECT_EQ(ws.getMaxQueuedBytes(), kBound);
    const std::string mebibyte(1 << 20, 'q');
    const auto* bytes = reinterpret_cast<const unsigned char*>(mebibyte.data());
    int queued = 0;
    std::string refusal;
    while (queued < 64 && ws.sendBinary(bytes, 1 << 20, &refusal))
        ++queued;
    EXPECT_LT(queued, 64);
    EXPECT_GE(queued, 15);
    EXPECT_EQ(refusal.rfind("the send queue is full: ", 0), 0u) << refusal;
    EXPECT_LE(ws.getQueuedBytes(), kBound);

    // Once the server's side is full, nothing more leaves the queue.
    int64_t waiting = -1;
    ASSERT_TRUE(pumpEngineUntil([&] {
        const int64_t before = ws.getQueuedBytes();
        pumpEngineFor(200);
        if (ws.getQueuedBytes() != before)
            return false;
        waiting = before;
        return true;
    }));
    ws.setMaxQueuedBytes(waiting + 1000 + 14);
    EXPECT_TRUE(ws.sendBinary(bytes, 1000));
    EXPECT_FALSE(ws.sendText("x", &refusal));
    const std::string bound = std::to_string(waiting + 1014);
    EXPECT_EQ(refusal, "the send queue is full: " + bound + " bytes wait to be sent, at most " + bound + " may");
    EXPECT_EQ(runOn("/bytes/1000", 1).messages.size(), 1u);

    ws.requestClose();
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
    EXPECT_FALSE(ws.sendText("after the close", &refusal));
    EXPECT_EQ(refusal, "the connection is not open");
    EXPECT_EQ(ws.getQueuedBytes(), 0);
}

// Games that send from several threads at the edge of the send queue's bound hear the one reason
// the queue gives: each time the bound of a full queue is raised by one message, six threads send
// a message of 1 MiB at once; one is queued, and every refusal names the bytes waiting and the
// bound. Before, a send that passed the first look at the queue and found it full when it was
// queued was refused as "the send queue is full" alone.
TEST_F(WebSocketBrokenServerTest, EverySendRefusedAtTheQueuesBoundGivesTheSameReason)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    RecordingDelegate delegate;
    WebSocket ws;
    ASSERT_TRUE(ws.init(delegate, url("/ok-then/noread")));
    ASSERT_TRUE(pumpEngineUntil([&] { return !delegate.messages.empty(); }));
    const std::string mebibyte(1 << 20, 'q');
    const auto* bytes = reinterpret_cast<const unsigned char*>(mebibyte.data());
    while (ws.sendBinary(bytes, 1 << 20)) {
    }
    ASSERT_TRUE(pumpEngineUntil([&] {
        const int64_t before = ws.getQueuedBytes();
        pumpEngineFor(200);
        return ws.getQueuedBytes() == before;
    }));
    constexpr int kThreads = 6;
    int queued = 0;
    std::vector<std::string> refusals;
    for (int round = 0; round < 20; ++round) {
        ws.setMaxQueuedBytes(ws.getQueuedBytes() + (1 << 20) + 14);
        std::atomic<int> ready{0};
        std::atomic<int> accepted{0};
        std::mutex refusalMutex;
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t) {
            senders.emplace_back([&] {
                ++ready;
                while (ready.load() < kThreads) {
                }
                std::string refusal;
                if (ws.sendBinary(bytes, 1 << 20, &refusal)) {
                    ++accepted;
                    return;
                }
                std::lock_guard<std::mutex> lock(refusalMutex);
                refusals.push_back(refusal);
            });
        }
        for (std::thread& sender : senders)
            sender.join();
        queued += accepted.load();
    }
    // The queue takes about one message a round (the server's side may still take a fragment).
    EXPECT_GE(queued, 20);
    EXPECT_GE(refusals.size(), size_t(20 * (kThreads - 3)));
    for (const std::string& refusal : refusals)
        EXPECT_EQ(refusal.rfind("the send queue is full: ", 0), 0u) << refusal;
    ws.requestClose();
    ASSERT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
}

namespace {

// Echoes every message it receives, as it records it.
class EchoingDelegate : public RecordingDelegate {
public:
    void onMessageReceived(WebSocket* ws, const WebSocket::Payload& message) override
    {
        RecordingDelegate::onMessageReceived(ws, message);
        ws->sendText(std::string(message.bytes, static_cast<size_t>(message.length)));
    }
};

} // namespace

// What a server does to its TLS session: it ends the session (close_notify) between messages or
// inside a frame and keeps the connection open, writes bytes that are no TLS record, asks for a
// renegotiation, or asks for new keys (TLS 1.3) twenty times while messages go both ways. The
// connection ends as its stream does (closed, or failed inside a frame), what came before is
// delivered, a renegotiation is refused (the connection fails), key updates are taken, and nothing
// of the client's reaches the server outside the TLS session. Before, a close_notify left the
// connection open for good (no event; the same inside a frame), the bytes that were no record lost
// the handshake's answer and the message before them with it (error, close: no open), and a
// renegotiation while the client sent failed its session with a close and no error.
TEST_F(WebSocketTest, WhatATlsServerDoesToItsSessionNeitherStallsNorFoolsTheClient)
{
    TestCertificate certificate;
    ASSERT_TRUE(makeTestCertificate(dir.path(), "local", "localhost", "127.0.0.1", -60, 3600, &certificate));
    using Session = TlsWebSocketServer::Session;
    std::atomic<int> echoes{0};
    struct Case {
        const char* name;
        int tlsMaxVersion;
        std::function<void(Session&)> script;
        std::vector<std::string> events;
        size_t messages;
    };
    const std::string ok = webSocketServerFrame(1, "ok");
    const Case cases[] = {
        {"close_notify between messages", 0,
         [&](Session& s) {
             s.write(ok);
             s.endTlsSession();
             s.waitForEnd(40);
         },
         {"open", "message", "close"}, 1},
        {"close_notify inside a frame", 0,
         [&](Session& s) {
             s.write(ok + webSocketServerFrame(2, std::string(10, 'x'), true, 0, nullptr, 100));
             s.endTlsSession();
             s.waitForEnd(40);
         },
         {"open", "message", "error 1", "close"}, 1},
        {"bytes that are no TLS record", 0,
         [&](Session& s) {
             s.write(ok);
             s.writeRaw("no TLS record at all");
             s.waitForEnd(40);
         },
         {"open", "message", "error 1", "close"}, 1},
        // The client answers no_renegotiation, which the server takes as the end of its session.
        {"a renegotiation", TLS1_2_VERSION,
         [&](Session& s) {
             s.write(ok);
             int opcode = 0;
             std::string echo;
             if (s.readFrame(opcode, echo) && s.renegotiate() && s.write(webSocketServerFrame(1, "ok")))
                 s.readFrame(opcode, echo);
             s.waitForEnd(40);
         },
         {"open", "message", "message", "error 1", "close"}, 2},
        {"twenty key updates", 0,
         [&](Session& s) {
             for (int i = 0; i < 20; ++i) {
                 const std::string text = "keys " + std::to_string(i);
                 int opcode = 0;
                 std::string echo;
                 if (!s.updateKeys() || !s.write(webSocketServerFrame(1, text)) || !s.readFrame(opcode, echo))
                     break;
                 echoes += echo == text;
             }
             s.write(webSocketServerFrame(8, std::string("\x03\xe8", 2)));
             s.waitForEnd(40);
         },
         std::vector<std::string>(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsWebSocketServer server;
        ASSERT_TRUE(server.start(certificate, c.script, c.tlsMaxVersion));
        EchoingDelegate delegate;
        {
            WebSocket ws;
            ASSERT_TRUE(ws.init(delegate, "wss://127.0.0.1:" + std::to_string(server.port()) + "/tls", nullptr,
                                certificate.certificate));
            EXPECT_TRUE(pumpEngineUntil([&] { return delegate.has("close"); }));
            pumpEngineFor(20);
        }
        server.stop();
        std::vector<std::string> expected = c.events;
        if (expected.empty()) {
            expected.push_back("open");
            expected.insert(expected.end(), c.messages, "message");
            expected.push_back("close");
        }
        EXPECT_EQ(delegate.events, expected);
        ASSERT_EQ(delegate.messages.size(), c.messages);
        if (c.messages <= 2) {
            for (const RecordingDelegate::Message& message : delegate.messages)
                EXPECT_EQ(message.bytes, "ok");
        }
        EXPECT_EQ(server.firstBytes(), std::vector<int>{0x16}) << "a TLS handshake record first";
    }
    EXPECT_EQ(echoes, 20);
}

// The server's certificate is checked: it must be valid now and name the host of the URL (its DNS
// name, or the IP address the URL gives), and the certificate-authority file given is trusted
// beside the system's store, no other certificate.
TEST_F(WebSocketTest, TheServersCertificateMustBeValidAndNameTheHost)
{
    struct Made {
        const char* name;
        const char* dnsName;
        const char* ipAddress;
        long from;
        long to;
        TestCertificate files;
    };
    Made made[] = {
        {"good", "localhost", "127.0.0.1", -60, 3600, {}},      {"expired", "localhost", "127.0.0.1", -7200, -3600, {}},
        {"later", "localhost", "127.0.0.1", 3600, 7200, {}},    {"other", "other.example", "10.1.2.3", -60, 3600, {}},
        {"name-only", "localhost", "", -60, 3600, {}},
    };
    for (Made& m : made)
        ASSERT_TRUE(makeTestCertificate(dir.path(), m.name, m.dnsName, m.ipAddress, m.from, m.to, &m.files));
    const auto files = [&](const std::string& name) {
        for (const Made& m : made)
            if (name == m.name)
                return m.files;
        return TestCertificate();
    };
    struct Case {
        const char* served;
        const char* host;
        const char* trusted;  // the CA file given, or none
        bool opens;
    };
    const Case cases[] = {
        {"good", "127.0.0.1", "good", true},         {"good", "localhost", "good", true},
        {"good", "127.0.0.1", nullptr, false},       {"good", "127.0.0.1", "other", false},
        {"expired", "127.0.0.1", "expired", false},  {"later", "127.0.0.1", "later", false},
        {"other", "127.0.0.1", "other", false},      {"other", "localhost", "other", false},
        {"name-only", "127.0.0.1", "name-only", false}, {"name-only", "localhost", "name-only", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.served) + " at " + c.host + ", trusting " + (c.trusted ? c.trusted : "none"));
        TlsWebSocketServer server;
        ASSERT_TRUE(server.start(files(c.served), [](TlsWebSocketServer::Session& s) {
            s.write(webSocketServerFrame(1, "ok"));
            s.waitForEnd(40);
        }));
        RecordingDelegate delegate;
        {
            WebSocket ws;
            ASSERT_TRUE(ws.init(delegate, std::string("wss://") + c.host + ":" + std::to_string(server.port()) + "/",
                                nullptr, c.trusted ? files(c.trusted).certificate : std::string()));
            EXPECT_TRUE(pumpEngineUntil([&] { return delegate.has("close") || !delegate.messages.empty(); }));
        }
        server.stop();
        if (c.opens) {
            EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "message"}));
        } else {
            EXPECT_EQ(delegate.events, kFailClose);
            EXPECT_EQ(server.answered(), 0);
        }
    }
}

// A connection still being made when the game closes it (its server's queue is full, so that the
// connection is never taken) ends at once with its close alone, by requestClose or by closeAndWait:
// the director's reset with two such sockets returns in well under half the attempts' time-out.
// One the game leaves fails when its attempt times out (5 s). Before, each close waited for that
// time-out and an error came first: the reset held the engine thread 4.7 s, until the attempts
// timed out.
TEST_F(WebSocketTest, AConnectionStillBeingMadeEndsAtTheGamesClose)
{
    FullListener full;
    ASSERT_GT(full.port(), 0);
    const std::string address = "ws://127.0.0.1:" + std::to_string(full.port()) + "/";
    RecordingDelegate left;
    RecordingDelegate closed;
    WebSocket leftSocket;
    WebSocket closedSocket;
    ASSERT_TRUE(leftSocket.init(left, address));
    ASSERT_TRUE(closedSocket.init(closed, address));
    pumpEngineFor(300);
    closedSocket.requestClose();
    ASSERT_TRUE(pumpEngineUntil([&] { return closed.has("close") && left.has("close"); }));
    EXPECT_EQ(closed.events, std::vector<std::string>{"close"});
    EXPECT_EQ(left.events, kFailClose);

    RecordingDelegate first;
    RecordingDelegate second;
    WebSocket a;
    WebSocket b;
    ASSERT_TRUE(a.init(first, address));
    ASSERT_TRUE(b.init(second, address));
    pumpEngineFor(300);
    const auto start = std::chrono::steady_clock::now();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(Director::EVENT_RESET);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    pumpEngineFor(50);
    EXPECT_EQ(first.events, std::vector<std::string>{"close"});
    EXPECT_EQ(second.events, std::vector<std::string>{"close"});
}

namespace {

// Does to its socket, from inside the delegate call named `at`, what `act` says: destroys it,
// closes it with closeAndWait, or sends a text and asks for the close. The socket is destroyed
// at its close at the latest (from inside the onClosed that closeAndWait itself makes).
class ActingDelegate : public RecordingDelegate {
public:
    enum class Act { DESTROY, CLOSE_AND_WAIT, SEND_AND_CLOSE };
    ActingDelegate(std::unique_ptr<WebSocket>& socket, std::string at, Act act)
        : _socket(socket), _at(std::move(at)), _act(act)
    {
    }
    void onOpened(WebSocket* ws) override
    {
        RecordingDelegate::onOpened(ws);
        act(ws);
    }
    void onMessageReceived(WebSocket* ws, const WebSocket::Payload& message) override
    {
        RecordingDelegate::onMessageReceived(ws, message);
        act(ws);
    }
    void onFailed(WebSocket* ws, const WebSocket::FailureCode& code) override
    {
        RecordingDelegate::onFailed(ws, code);
        act(ws);
    }
    void onClosed(WebSocket* ws) override
    {
        RecordingDelegate::onClosed(ws);
        act(ws);
        _socket.reset();
    }

private:
    void act(WebSocket* ws)
    {
        EXPECT_EQ(ws, _socket.get());
        if (_acted || events.back() != _at)
            return;
        _acted = true;
        switch (_act) {
        case Act::DESTROY:
            _socket.reset();
            break;
        case Act::CLOSE_AND_WAIT:
            ws->closeAndWait();
            break;
        case Act::SEND_AND_CLOSE:
            ws->sendText("from a callback");
            ws->requestClose();
            break;
        }
    }
    std::unique_ptr<WebSocket>& _socket;
    const std::string _at;
    const Act _act;
    bool _acted = false;
};

} // namespace

// A delegate may destroy its socket, or close it (closeAndWait, or a send and requestClose),
// from inside any of the socket's own calls (open, a message, the failure, the close), and
// destroy it from the close that closeAndWait reports: the socket hears nothing once destroyed,
// each event comes once and in order, a socket closed ends with its close, and the process goes
// on to serve the next socket.
TEST_F(WebSocketBrokenServerTest, ADelegateMayDestroyOrCloseItsSocketFromItsOwnCalls)
{
    ASSERT_NO_FATAL_FAILURE(startRawServer());
    using Act = ActingDelegate::Act;
    for (int round = 0; round < 3; ++round)
        for (const Act act : {Act::DESTROY, Act::CLOSE_AND_WAIT, Act::SEND_AND_CLOSE})
            for (const char* at : {"open", "message", "error 1", "close"}) {
                SCOPED_TRACE(std::string(at) + ", act " + std::to_string(static_cast<int>(act)));
                auto socket = std::make_unique<WebSocket>();
                ActingDelegate delegate(socket, at, act);
                // The server sends "ok", then a ping of 200 bytes, which fails the connection.
                ASSERT_TRUE(socket->init(delegate, url("/ok-then/ping200")));
                EXPECT_TRUE(pumpEngineUntil([&] { return !socket; })) << "the socket was never destroyed";
                pumpEngineFor(20);
                // What it heard: the events of a failing stream in their order, each once, up to
                // the one it acted at; after that, with a close, the ones that had arrived.
                const auto end = std::find(kOpenFailClose.begin(), kOpenFailClose.end(), at) + 1;
                ASSERT_GE(delegate.events.size(), static_cast<size_t>(end - kOpenFailClose.begin()));
                EXPECT_TRUE(std::equal(kOpenFailClose.begin(), end, delegate.events.begin()));
                if (act == Act::DESTROY) {
                    EXPECT_EQ(delegate.events.size(), static_cast<size_t>(end - kOpenFailClose.begin()));
                } else {
                    EXPECT_EQ(delegate.events.back(), "close");
                    // Each of kOpenFailClose at most once, in its order.
                    auto next = kOpenFailClose.begin();
                    for (const std::string& event : delegate.events) {
                        next = std::find(next, kOpenFailClose.end(), event);
                        ASSERT_NE(next, kOpenFailClose.end()) << event << " out of order or twice";
                        ++next;
                    }
                }
            }
    const Run next = runOn("/ok-then/none", 1);
    EXPECT_EQ(next.events, (std::vector<std::string>{"open", "message", "close"}));
}

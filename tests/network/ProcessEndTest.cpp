// Processes that end while the network threads are at work inside libcurl, OpenSSL and
// libwebsockets: forked children keep setting up TLS connections (to a server that closes each
// one once its handshake has ended, or to a WebSocket server that echoes) and call exit in the
// middle of it. None may crash or hang on its way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "ios/ProcessExit.h"
#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/network/Downloader.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/NetworkCurl.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/WebSocket.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"

using namespace rook;
using namespace rook::network;
using namespace rooktest;

namespace {

// Each child starts this many transfers (or sockets) and starts another one as each ends.
constexpr int kTransfersPerChild = 16;
constexpr int kSocketsPerChild = 8;
// The echo server is slower to take TLS connections: fewer, so that they are open in time.
constexpr int kEchoingSocketsPerChild = 2;

struct Servers {
    std::string bigFile;  // 1 MiB to hash
    std::string certificate;
    int closingPort = -1;  // closes every connection once its TLS handshake has ended
    int echoPort = -1;     // WebSocket over TLS, /echo sends every message back
    int silentPort = -1;   // takes connections and never answers
};

// The work of one child, kept going until the process ends; how much of it is under way.
class ChildWork {
public:
    virtual ~ChildWork() = default;
    virtual void start() = 0;
    // Whether the work is in the state the row ends it in: by default, once a piece of it has
    // come back (a connection the server answered or closed, a hash done), so that the child
    // ends with its work going round rather than still setting up its first connections (each
    // TLS connection loads the system's trust store: on a loaded machine, under the sanitizers,
    // a child's first eight take seconds). The echoing sockets: both open.
    virtual bool ready() const { return _ended > 0; }
    virtual int underWay() const = 0;

protected:
    int _ended = 0;
};

// The HTTP client, its certificate pinned, so that each handshake ends and the server closes.
class HttpWork : public ChildWork {
public:
    explicit HttpWork(const Servers& servers)
        : _url("https://127.0.0.1:" + std::to_string(servers.closingPort) + "/")
    {
        HttpClient::getInstance()->setPinnedCertificate(servers.certificate);
    }
    void start() override
    {
        for (int i = 0; i < kTransfersPerChild; ++i)
            send();
    }
    int underWay() const override { return _sent - _ended; }

private:
    void send()
    {
        auto* request = new HttpRequest();
        request->setUrl(_url);
        request->setResponseCallback([this](HttpClient*, HttpResponse*) {
            ++_ended;
            send();
        });
        HttpClient::getInstance()->sendOnNewThread(request);
        request->release();
        ++_sent;
    }
    const std::string _url;
    int _sent = 0;
};

// A downloader that lives on to the end (as an assets manager's does); each data task fails at
// the certificate check.
class DownloaderWork : public ChildWork {
public:
    explicit DownloaderWork(const Servers& servers)
        : _url("https://127.0.0.1:" + std::to_string(servers.closingPort) + "/asset")
    {
        DownloaderHints hints;
        hints.countOfMaxProcessingTasks = kTransfersPerChild;
        _downloader = new Downloader(hints);  // left to the end of the process
        _downloader->onTaskError = [this](const DownloadTask&, int, int, const std::string&) { ended(); };
        _downloader->onDataTaskSuccess = [this](const DownloadTask&, std::vector<unsigned char>&) { ended(); };
    }
    void start() override
    {
        for (int i = 0; i < kTransfersPerChild; ++i)
            fetch();
    }
    int underWay() const override { return _created - _ended; }

private:
    void fetch()
    {
        _downloader->createDownloadDataTask(_url);
        ++_created;
    }
    void ended()
    {
        ++_ended;
        fetch();
    }
    const std::string _url;
    Downloader* _downloader = nullptr;
    int _created = 0;
};

// wss sockets: to the closing server, each connection ending as its handshake does (a new
// socket takes its place), or to the echo server, each open socket sending what comes back.
class WebSocketWork : public ChildWork, public WebSocket::Delegate {
public:
    WebSocketWork(const Servers& servers, bool echo)
        : _echo(echo), _certificate(servers.certificate),
          _url("wss://127.0.0.1:" + std::to_string(echo ? servers.echoPort : servers.closingPort) + "/echo")
    {
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
    void start() override
    {
        for (int i = 0; i < (_echo ? kEchoingSocketsPerChild : kSocketsPerChild); ++i)
            connect();
    }
    // Echoing: the sockets open at the end; else those not ended.
    int underWay() const override { return static_cast<int>(_echo ? _open.size() : _live.size()); }
    bool ready() const override { return _echo ? _open.size() == kEchoingSocketsPerChild : _ended > 0; }

    void onOpened(WebSocket* ws) override
    {
        _open.insert(ws);
        ws->sendText(std::string(4096, 'x'));
    }
    void onMessageReceived(WebSocket* ws, const WebSocket::Payload& message) override
    {
        ws->sendText(std::string(message.bytes, static_cast<size_t>(message.length)));
    }
    void onClosed(WebSocket* ws) override { ended(ws); }
    void onFailed(WebSocket* ws, const WebSocket::FailureCode&) override { ended(ws); }

private:
    void connect()
    {
        auto* ws = new WebSocket();  // left to the end of the process
        if (ws->init(*this, _url, nullptr, _certificate))
            _live.insert(ws);
    }
    void ended(WebSocket* ws)
    {
        ++_ended;
        _open.erase(ws);
        if (_live.erase(ws) > 0)
            connect();
    }
    const bool _echo;
    const std::string _certificate;
    const std::string _url;
    std::set<WebSocket*> _live;  // initialised and not ended
    std::set<WebSocket*> _open;
};

// Sockets whose handshakes never end: wss and ws to a server that takes the connections and never
// answers, each waiting for the TLS handshake's answer or for the opening handshake's.
class StalledWebSocketWork : public ChildWork, public WebSocket::Delegate {
public:
    explicit StalledWebSocketWork(const Servers& servers) : _port(std::to_string(servers.silentPort))
    {
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
    void start() override
    {
        for (const char* scheme : {"wss", "ws"})
            for (int i = 0; i < kSocketsPerChild / 2; ++i) {
                auto* ws = new WebSocket();  // left to the end of the process
                if (ws->init(*this, std::string(scheme) + "://127.0.0.1:" + _port + "/"))
                    _live.insert(ws);
            }
    }
    int underWay() const override { return static_cast<int>(_live.size()); }
    void onOpened(WebSocket*) override {}
    void onMessageReceived(WebSocket*, const WebSocket::Payload&) override {}
    void onClosed(WebSocket* ws) override { _live.erase(ws); }
    void onFailed(WebSocket* ws, const WebSocket::FailureCode&) override { _live.erase(ws); }

private:
    const std::string _port;
    std::set<WebSocket*> _live;
};

// The task pool's threads hashing a downloaded update file with SHA-256 (OpenSSL), as an assets
// manager's check of each file does; each check that ends queues another.
class DigestWork : public ChildWork {
public:
    explicit DigestWork(const Servers& servers) : _path(servers.bigFile) {}
    // Two checks on each of the pool's threads.
    void start() override
    {
        for (int i = 0; i < 2; ++i) {
            check(AsyncTaskPool::TaskType::TASK_IO);
            check(AsyncTaskPool::TaskType::TASK_AUX);
            check(AsyncTaskPool::TaskType::TASK_OTHER);
        }
    }
    int underWay() const override { return _queued - _ended; }

private:
    void check(AsyncTaskPool::TaskType type)
    {
        ++_queued;
        const std::string path = _path;
        AsyncTaskPool::getInstance()->enqueue(
            type,
            [this, type](void*) {
                ++_ended;
                check(type);
            },
            nullptr, [path] {
                std::string md5, sha256;
                extension::digestsOfFile(path, true, &md5, &sha256);
            });
    }
    const std::string _path;
    int _queued = 0;
};

// The child's work, kept to the end of the process (what it holds is not a leak then).
ChildWork* g_work = nullptr;

// Runs the work on the engine thread's passes until it is ready (on a loaded machine the echo
// server takes a while to take the sockets), then for `milliseconds`, then exits.
[[noreturn]] void workThenExit(std::unique_ptr<ChildWork> owned, int milliseconds)
{
    g_work = owned.release();
    ChildWork& work = *g_work;
    work.start();
    runPassesThenExit([&] { return work.ready(); }, [&] { return work.underWay() > 0; }, milliseconds);
}

// What a row of children does: its work, and whether it goes to the closing server.
struct Row {
    const char* kind;
    std::unique_ptr<ChildWork> (*make)(const Servers&);
    bool toClosingServer;
};

template <class Work, bool... echo>
std::unique_ptr<ChildWork> makeWork(const Servers& servers)
{
    return std::make_unique<Work>(servers, echo...);
}

// Starts the servers, then for each row forks children that work 200 to 500 ms (the longer
// runs have ended many connections and started others) and call exit: each ends with status
// 0 and with work under way, none crashes or hangs.
void expectCleanEnds(const std::vector<Row>& rows)
{
    TempDir dir;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
    ServerProcess closing;
    ServerProcess echo;
    Servers servers;
    servers.certificate = certificate.certificate;
    servers.bigFile = dir.path() + "big.bin";
    dir.write("big.bin", std::string(1 << 20, 'b'));
    const std::string handshakes = dir.path() + "handshakes.log";
    servers.closingPort = startTlsClosingServer(closing, certificate, handshakes);
    ASSERT_GT(servers.closingPort, 0);
    servers.echoPort = echo.startAndReadPort({kPython, networkFixture("websocket_server.py"), "--cert",
                                              certificate.certificate, "--key", certificate.key});
    ASSERT_GT(servers.echoPort, 0);
    SilentServer silent;
    servers.silentPort = silent.port();
    ASSERT_GT(servers.silentPort, 0);

    constexpr int kChildren = 16;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        std::remove(handshakes.c_str());
        const std::vector<ChildEnd> ends = runForkedChildren(kChildren, 8, 20000, [&](int index) {
            workThenExit(row.make(servers), 200 + index * 300 / (kChildren - 1));
        });
        EXPECT_EQ(crashedOrHung(ends), 0) << describeChildEnds(ends);
        // The control: each child ended with work under way.
        const auto working = [](const ChildEnd& e) { return e.exited && e.status == 0; };
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), working), kChildren) << describeChildEnds(ends);
        if (row.toClosingServer) {
            const std::string log = readWholeFile(handshakes);
            EXPECT_GE(static_cast<int>(std::count(log.begin(), log.end(), '\n')), kChildren)
                << "the connections that reached the server's handshake";
        }
    }
}

} // namespace

// The HTTP client's transfer thread and a downloader's worker (a downloader that lives to the
// end, as an assets manager's does). Before they were stopped at the end, 5 to 16 children of
// 16 crashed in OpenSSL, whose exit-time cleanup had freed what they were using.
TEST(ProcessEnd, ExitWhileTheTransferThreadsSetUpTlsConnectionsEndsCleanly)
{
    inFreshProcess([] {
        expectCleanEnds({{"HTTP client", &makeWork<HttpWork>, true},
                         {"downloader", &makeWork<DownloaderWork>, true}});
    });
}

// The task pool's threads while they hash update files with OpenSSL (an assets manager's checks).
TEST(ProcessEnd, ExitWhileTheTaskPoolHashesUpdateFilesEndsCleanly)
{
    inFreshProcess([] { expectCleanEnds({{"task pool hashing", &makeWork<DigestWork>, false}}); });
}

// The WebSocket service thread while wss sockets connect (7 or 8 children of 16 crashed before
// it was stopped at the end), while they are open and echo, and while wss and ws sockets wait in
// handshakes their server never answers.
TEST(ProcessEnd, ExitWhileTheWebSocketServiceThreadRunsTlsEndsCleanly)
{
    inFreshProcess([] {
        expectCleanEnds({{"wss connecting", &makeWork<WebSocketWork, false>, true},
                         {"wss open", &makeWork<WebSocketWork, true>, false},
                         {"handshakes never answered", &makeWork<StalledWebSocketWork>, false}});
    });
}

// exit called on the HTTP client's transfer thread, on a downloader's worker and on the WebSocket
// service thread, by a handler of a signal that lands there (as the kernel hands a process's
// signal to any of its threads), once their transfers ended or while the sockets wait in
// handshakes never answered: the end of the process does not join the thread it runs on, and the
// process ends with its status. Before, every child aborted ("Resource deadlock avoided").
TEST(ProcessEnd, ExitOnATransferThreadEndsCleanly)
{
    inFreshProcess([] {
        TempDir dir;
        SelfSignedCertificate certificate;
        ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
        ServerProcess closing;
        Servers servers;
        servers.certificate = certificate.certificate;
        servers.closingPort = startTlsClosingServer(closing, certificate);
        ASSERT_GT(servers.closingPort, 0);
        SilentServer silent;
        servers.silentPort = silent.port();
        ASSERT_GT(servers.silentPort, 0);
        struct Row {
            const char* kind;
            const char* thread;
            void (*start)(const Servers&);
        };
        const Row rows[] = {
            {"HTTP client", "rook-http",
             [](const Servers& s) {
                 HttpClient::getInstance()->setPinnedCertificate(s.certificate);
                 auto* request = new HttpRequest();
                 request->setUrl("https://127.0.0.1:" + std::to_string(s.closingPort) + "/");
                 HttpClient::getInstance()->sendOnNewThread(request);
                 request->release();
             }},
            {"downloader", "rook-download",
             [](const Servers& s) {
                 auto* downloader = new Downloader(DownloaderHints());  // left to the end of the process
                 downloader->createDownloadDataTask("https://127.0.0.1:" + std::to_string(s.closingPort) + "/asset");
             }},
            // Its sockets wait in handshakes that are never answered.
            {"WebSocket service thread", "rook-websocket",
             [](const Servers& s) {
                 (new StalledWebSocketWork(s))->start();  // left to the end of the process
             }},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.kind);
            const std::vector<ChildEnd> ends = runForkedChildren(8, 8, 20000, [&](int) {
                row.start(servers);
                exitOnThreadNamed(row.thread);
            });
            const auto exitedWithZero = [](const ChildEnd& e) { return e.exited && e.status == 0; };
            EXPECT_EQ(std::count_if(ends.begin(), ends.end(), exitedWithZero), static_cast<long>(ends.size()))
                << describeChildEnds(ends);
        }
    });
}

// The system's trust store, read once as PEM text, outlives the stops at the end of the
// process, which come after the destructors of statics made later than the first stop's
// registration: in forked children a stop registers, then a transfer pins a certificate (the
// text is first read then), and during the end a stop pins another one, as a transfer thread
// may until its stop ends it. Every child exits with 0; before, the text was a static destroyed
// before the stops (a heap use after free in the sanitizer build, where the children aborted).
TEST(ProcessEnd, TheSystemTrustOutlivesTheStopsAtTheEnd)
{
    inFreshProcess([] {
        TempDir dir;
        SelfSignedCertificate certificate;
        ASSERT_TRUE(makeSelfSignedCertificate(dir, &certificate));
        const std::string other = dir.write("other.pem", readWholeFile(certificate.certificate));
        const auto pin = [](const std::string& pem) {
            CURL* curl = curl_easy_init();
            const bool pinned = curl && network::applyCurlPinnedCertificate(curl, pem)->size() > pem.size();
            curl_easy_cleanup(curl);
            return pinned;
        };
        const std::vector<ChildEnd> ends = runForkedChildren(4, 4, 20000, [&](int) {
            static auto* pinsAgain = new ios::ProcessExit::Registration(ios::ProcessExit::add([&] { pin(other); }));
            (void)pinsAgain;
            if (!pin(certificate.certificate))
                std::_Exit(kChildHadNothingUnderWay);
            std::exit(0);
        });
        const auto exitedWithZero = [](const ChildEnd& e) { return e.exited && e.status == 0; };
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), exitedWithZero), 4) << describeChildEnds(ends);
    });
}

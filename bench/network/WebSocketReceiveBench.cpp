// How fast the WebSocket client receives: a server on loopback, in this process, answers the
// handshake and sends one binary message of 16 MiB (and of 1 MiB), or 100,000 pings and then a
// text. The time from the connection to the message's delivery on the engine thread (which runs
// the scheduler's pass every millisecond meanwhile) is set beside the time a plain client takes
// over a blocking socket from the same server, for the same bytes: rounds alternate between the
// two and the lowest time of each counts. Another socket stays open throughout, as a game's
// would, so that the service thread and its library context are made once, before the rounds.
// Prints both times and their ratio.
//
//   bench_websocket_receive [rounds]   (3 by default)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/LoopbackSockets.h"
#include "bench/support/SideBySide.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/WebSocket.h"
#include "tests/support/WebSocketServerFrames.h"

namespace {

bool wsBenchSendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Serves each connection on a thread of its own: the handshake, then what the path asks for
// ("/bytes/N": one binary message of N bytes; "/pings/N": N pings, then the text "after";
// anything else: nothing), then reads until the client closes.
class WsBenchServer {
  public:
    WsBenchServer()
    {
        _listen = bench::listenOnLoopback(16, _port);
        _thread = std::thread([this] { run(); });
    }
    ~WsBenchServer()
    {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        _thread.join();
        for (std::thread& connection : _connections)
            connection.join();
        ::close(_listen);
    }
    int port() const { return _port; }

  private:
    void run()
    {
        while (!_stop) {
            const int fd = bench::acceptFromLoopback(_listen);
            if (fd < 0)
                continue;
            _connections.emplace_back([fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    static void serve(int fd)
    {
        std::string head;
        char block[65536];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, block, sizeof block, 0);
            if (n <= 0)
                return;
            head.append(block, static_cast<size_t>(n));
        }
        const size_t keyAt = head.find("Sec-WebSocket-Key: ");
        if (keyAt == std::string::npos)
            return;
        const std::string key = head.substr(keyAt + 19, head.find("\r\n", keyAt) - keyAt - 19);
        const std::string path = head.substr(4, head.find(' ', 4) - 4);
        std::string out = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          rooktest::webSocketAcceptValue(key) + "\r\n\r\n";
        if (path.compare(0, 7, "/bytes/") == 0) {
            out += rooktest::webSocketServerFrame(
                2, std::string(std::strtoul(path.c_str() + 7, nullptr, 10), '\x01'));
        } else if (path.compare(0, 7, "/pings/") == 0) {
            const std::string ping = rooktest::webSocketServerFrame(9, "ping");
            const unsigned long count = std::strtoul(path.c_str() + 7, nullptr, 10);
            out.reserve(out.size() + ping.size() * count + 16);
            for (unsigned long i = 0; i < count; ++i)
                out += ping;
            out += rooktest::webSocketServerFrame(1, "after");
        }
        if (!wsBenchSendAll(fd, out))
            return;
        while (::recv(fd, block, sizeof block, 0) > 0) {
        }
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::vector<std::thread> _connections;
};

class WsBenchDelegate : public rook::network::WebSocket::Delegate {
  public:
    void onOpened(rook::network::WebSocket*) override {}
    void onMessageReceived(rook::network::WebSocket*,
                           const rook::network::WebSocket::Payload& message) override
    {
        received = message.length;
    }
    void onClosed(rook::network::WebSocket*) override { ended = true; }
    void onFailed(rook::network::WebSocket*, const rook::network::WebSocket::FailureCode&) override
    {
        ended = true;
    }
    int64_t received = -1;
    bool ended = false;
};

// Through the WebSocket client: until the message reaches the delegate on the engine thread.
int64_t throughClient(int port, const std::string& path)
{
    rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
    WsBenchDelegate delegate;
    int64_t received = -1;
    {
        rook::network::WebSocket ws;
        ws.setMaxMessageSize(32 << 20);
        ws.init(delegate, "ws://127.0.0.1:" + std::to_string(port) + path);
        while (delegate.received < 0 && !delegate.ended) {
            scheduler->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        received = delegate.received;
    }
    return received;
}

// A plain client over a blocking socket: the handshake, then frames until the first data frame
// has arrived whole, its payload read straight into a buffer of its size.
int64_t throughPlainSocket(int port, const std::string& path)
{
    const int fd = bench::connectToLoopback(port);
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                "Sec-WebSocket-Version: 13\r\n\r\n";
    wsBenchSendAll(fd, request);
    std::vector<char> block(1 << 16);
    // What was read and not taken yet begins at `at`.
    std::string pending;
    size_t at = 0;
    auto fill = [&](size_t count) {
        while (pending.size() - at < count) {
            if (at > 0) {
                pending.erase(0, at);
                at = 0;
            }
            const ssize_t n = ::recv(fd, block.data(), block.size(), 0);
            if (n <= 0)
                return false;
            pending.append(block.data(), static_cast<size_t>(n));
        }
        return true;
    };
    int64_t received = -1;
    size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos)
        if (!fill(pending.size() + 1))
            break;
    if (end != std::string::npos) {
        at = end + 4;
        while (fill(2)) {
            const unsigned char code = static_cast<unsigned char>(pending[at + 1]) & 0x7f;
            const size_t header = code == 127 ? 10 : code == 126 ? 4 : 2;
            if (!fill(header))
                break;
            uint64_t length = code;
            if (code >= 126) {
                length = 0;
                for (size_t i = 2; i < header; ++i)
                    length = (length << 8) | static_cast<unsigned char>(pending[at + i]);
            }
            const int opcode = pending[at] & 0x0f;
            at += header;
            if (opcode != 1 && opcode != 2) {
                if (!fill(length))
                    break;
                at += length;
                continue;
            }
            std::vector<char> message(length);
            size_t have = std::min<size_t>(length, pending.size() - at);
            std::memcpy(message.data(), pending.data() + at, have);
            while (have < length) {
                const ssize_t n = ::recv(fd, message.data() + have, length - have, 0);
                if (n <= 0)
                    break;
                have += static_cast<size_t>(n);
            }
            if (have == length)
                received = static_cast<int64_t>(length);
            bench::keep(message.data());
            break;
        }
    }
    ::close(fd);
    return received;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    WsBenchServer server;
    WsBenchDelegate keeperDelegate;
    rook::network::WebSocket keeper;
    keeper.init(keeperDelegate, "ws://127.0.0.1:" + std::to_string(server.port()) + "/idle");
    struct Figure {
        const char* name;
        const char* path;
        int64_t expected;
    };
    const Figure figures[] = {
        {"16 MiB message", "/bytes/16777216", 16 << 20},
        {"1 MiB message", "/bytes/1048576", 1 << 20},
        {"text after 100,000 pings", "/pings/100000", 5},
    };
    std::printf("websocket receive: from the connection to the message, lowest of %d rounds\n", rounds);
    int failures = 0;
    for (const Figure& figure : figures) {
        int64_t ours = 0, plain = 0;
        const bench::SideBySideResult result = bench::sideBySide(
            figure.name, "plain", 1, rounds, [&] { ours = throughClient(server.port(), figure.path); },
            [&] { plain = throughPlainSocket(server.port(), figure.path); });
        if (ours != figure.expected || plain != figure.expected) {
            std::printf("bench: %s: received %lld bytes through the client, %lld through the plain socket\n",
                        figure.name, static_cast<long long>(ours), static_cast<long long>(plain));
            ++failures;
        }
        std::printf("  %-26s WebSocket %9.1f ms, plain client %8.1f ms, ratio %6.1f\n", figure.name,
                    result.oursNanos / 1e6, result.peerNanos / 1e6,
                    result.peerNanos > 0 ? result.oursNanos / result.peerNanos : 0.0);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

// Throughput of the game transport over loopback, beside a plain C++ client of the same frames:
// 100,000 frames of 64 payload bytes (84 on the wire) go from the client to a server and 100,000
// from the server to the client at the same time. rook's client sends one frame per call and
// takes its events as fast as they come (not one per display frame), so this measures the
// socket thread, the queues and the framing. The plain client writes each frame with one
// blocking send() on one thread and reads frames on another. Both talk to the same server. The
// rounds alternate between the two clients and the best of each counts; prints messages per
// second each way, their ratio, and the messages lost (which must be none).
//   bench_game_socket [ROUNDS]   (default 5)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/net/Frame.h"
#include "game/net/SocketManager.h"

namespace {

constexpr int kMessages = 100000;
constexpr size_t kPayload = 64;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Counts the frames of one direction that arrive whole and in order.
struct InOrder {
    int received = 0;
    void take(uint32_t id, size_t size)
    {
        if (id == static_cast<uint32_t>(received) && size == kPayload)
            ++received;
    }
};

// One round's figures: messages per second each way, and those lost.
struct Round {
    double up = 0;   // client -> server
    double down = 0; // server -> client
    int lostUp = 0, lostDown = 0;
};

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads frames from `fd` into `order` until `count` have arrived, the stream ends or ten
// seconds pass without data.
void readFrames(int fd, InOrder& order, int count)
{
    net::FrameReader reader(1 << 20);
    std::vector<net::Frame> frames;
    std::vector<char> chunk(65536);
    while (order.received < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return;
        const ssize_t n = recv(fd, chunk.data(), chunk.size(), 0);
        if (n <= 0)
            return;
        frames.clear();
        reader.feed(chunk.data(), static_cast<size_t>(n), frames);
        for (const net::Frame& frame : frames)
            order.take(frame.messageId, frame.payload.size());
    }
}

// The server of one round: accepts one client, writes its frames from a second thread in
// batches while this one reads; done when it has read them all and the client has closed.
class Server {
public:
    Server()
    {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_listener, 1) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("bench: listen");
            std::exit(1);
        }
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~Server()
    {
        _thread.join();
        close(_listener);
    }
    int port() const { return _port; }
    // Waits for the server's end; the seconds from accepting to the last frame read.
    double finish(int& received)
    {
        _thread.join();
        _thread = std::thread([] {});
        received = _order.received;
        return _seconds;
    }

private:
    void serve()
    {
        pollfd p{_listener, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return;
        const int client = accept(_listener, nullptr, nullptr);
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const auto start = Clock::now();
        std::thread writer([client] {
            const std::string payload(kPayload, 's');
            std::string batch;
            for (int i = 0; i < kMessages; ++i) {
                net::encodeFrame(static_cast<uint32_t>(i), 0, 0, payload.data(), payload.size(), batch);
                if (batch.size() > 60000 || i + 1 == kMessages) {
                    if (!writeAll(client, batch.data(), batch.size()))
                        return;
                    batch.clear();
                }
            }
        });
        readFrames(client, _order, kMessages);
        _seconds = secondsSince(start);
        writer.join();
        // The client closes once it has read everything.
        pollfd r{client, POLLIN, 0};
        char byte;
        while (poll(&r, 1, 10000) == 1 && recv(client, &byte, 1, 0) > 0) {
        }
        close(client);
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    InOrder _order;
    double _seconds = 0;
};

Round roundWithRook()
{
    Server server;
    net::SocketManager* manager = net::SocketManager::getInstance();
    InOrder down;
    bool connected = false, ended = false;
    manager->setListener([&](const net::SocketEvent& e) {
        if (e.type == net::SocketEventType::ConnectSuccess)
            connected = true;
        else if (e.type == net::SocketEventType::Message)
            down.take(e.messageId, e.payload.size());
        else
            ended = true;
    });
    const int id = manager->connect("127.0.0.1", server.port());
    const auto connectDeadline = Clock::now() + std::chrono::seconds(10);
    while (!connected && !ended && Clock::now() < connectDeadline)
        if (manager->dispatchEvents(1000) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    Round round;
    if (!connected) {
        std::printf("bench: no connection\n");
        std::exit(1);
    }
    const auto start = Clock::now();
    const std::string payload(kPayload, 'c');
    for (int i = 0; i < kMessages; ++i) {
        manager->send(id, static_cast<uint32_t>(i), payload.data(), payload.size());
        if ((i & 255) == 0)
            manager->dispatchEvents(1 << 30);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (down.received < kMessages && !ended && Clock::now() < deadline)
        if (manager->dispatchEvents(1 << 30) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double downSeconds = secondsSince(start);
    // What is still queued goes out before the connection closes.
    manager->close(id);
    int up = 0;
    const double upSeconds = server.finish(up);
    net::SocketManager::destroyInstance();
    round.up = up / upSeconds;
    round.down = down.received / downSeconds;
    round.lostUp = kMessages - up;
    round.lostDown = kMessages - down.received;
    return round;
}

Round roundWithPlainClient()
{
    Server server;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bench: connect");
        std::exit(1);
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto start = Clock::now();
    InOrder down;
    std::thread reader([&] { readFrames(fd, down, kMessages); });
    const std::string payload(kPayload, 'c');
    std::string frame;
    for (int i = 0; i < kMessages; ++i) {
        frame.clear();
        net::encodeFrame(static_cast<uint32_t>(i), 0, 0, payload.data(), payload.size(), frame);
        if (!writeAll(fd, frame.data(), frame.size()))
            break;
    }
    reader.join();
    const double downSeconds = secondsSince(start);
    shutdown(fd, SHUT_WR);
    int up = 0;
    const double upSeconds = server.finish(up);
    close(fd);
    Round round;
    round.up = up / upSeconds;
    round.down = down.received / downSeconds;
    round.lostUp = kMessages - up;
    round.lostDown = kMessages - down.received;
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Round rook, plain;
    int lost = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round a = roundWithRook();
        const Round b = roundWithPlainClient();
        lost += a.lostUp + a.lostDown + b.lostUp + b.lostDown;
        rook.up = std::max(rook.up, a.up);
        rook.down = std::max(rook.down, a.down);
        plain.up = std::max(plain.up, b.up);
        plain.down = std::max(plain.down, b.down);
        if (a.lostUp + a.lostDown > 0)
            std::printf("  round %d: rook lost %d to the server and %d from it\n", i + 1, a.lostUp, a.lostDown);
    }
    std::printf("game socket: %d frames of %zu bytes each way at once over loopback, best of %d rounds\n",
                kMessages, kPayload + net::kFrameHeaderSize, rounds);
    std::printf("  client -> server: rook %9.0f/s  plain C++ %9.0f/s  ratio %.2f (target >= 0.5)\n", rook.up,
                plain.up, rook.up / plain.up);
    std::printf("  server -> client: rook %9.0f/s  plain C++ %9.0f/s  ratio %.2f (target >= 0.5)\n", rook.down,
                plain.down, rook.down / plain.down);
    std::printf("  lost: %d\n", lost);
    return lost == 0 ? 0 : 1;
}

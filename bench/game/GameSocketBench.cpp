// Throughput of the game transport over loopback, beside a plain C++ client of the same frames:
// 100,000 frames of 64 payload bytes (84 on the wire) go from the client to a server and 100,000
// from the server to the client at the same time, both directions starting at one signal.
//
// rook's client sends one frame per call, as a script does, and takes its events as fast as
// they come rather than one per display frame: the per-frame delivery to scripts is left out,
// so this measures the socket thread, the queues and the framing below it.
//
// The plain client does what a hand-written client would: one thread encodes its frames into a
// buffer and writes it in blocks of about 60 kB (as the server does), another reads in blocks of
// 256 kB and cuts frames. Both clients talk to the same server, and every frame's id and payload
// (which differ from frame to frame) are checked on arrival, so both are seen to move the same
// messages in order. The rounds alternate between the two clients and the best of each counts;
// prints messages per second each way, their ratio, and the messages lost or out of order in
// all rounds (which must be none).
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
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/net/Frame.h"
#include "game/net/SocketManager.h"

namespace {

constexpr int kMessages = 100000;
constexpr size_t kPayload = 64;
// The plain sides write once this much is buffered.
constexpr size_t kWriteBlock = 60000;
constexpr size_t kReadBlock = 256 * 1024;

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The payload of frame `index` going one way (`side` tells the ways apart).
void payloadOf(int index, char side, char* out)
{
    std::memset(out, side, kPayload);
    std::memcpy(out, &index, sizeof index);
    out[kPayload - 1] = static_cast<char>(index * 31);
}

// Counts the frames of one direction that arrive whole and in order; the first one out of order
// stops the count, so that every frame after it counts as lost. Notes when the last one came.
struct InOrder {
    explicit InOrder(char side) : side(side) {}
    char side;
    int received = 0;
    bool broken = false;
    Clock::time_point last;
    void take(uint32_t id, const std::string& payload)
    {
        char expected[kPayload];
        payloadOf(received, side, expected);
        if (!broken && id == static_cast<uint32_t>(received) && payload.size() == kPayload &&
            std::memcmp(payload.data(), expected, kPayload) == 0) {
            if (++received == kMessages)
                last = Clock::now();
        } else {
            broken = true;
        }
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

// Writes the frames of one direction in blocks.
void writeFrames(int fd, char side)
{
    char payload[kPayload];
    std::string block;
    block.reserve(kWriteBlock + 256);
    for (int i = 0; i < kMessages; ++i) {
        payloadOf(i, side, payload);
        net::encodeFrame(static_cast<uint32_t>(i), 0, 0, payload, kPayload, block);
        if (block.size() >= kWriteBlock || i + 1 == kMessages) {
            if (!writeAll(fd, block.data(), block.size()))
                return;
            block.clear();
        }
    }
}

// Reads frames from `fd` into `order` until all have arrived, the stream ends or ten seconds
// pass without data.
void readFrames(int fd, InOrder& order)
{
    net::FrameReader reader(1 << 20);
    std::vector<net::Frame> frames;
    std::vector<char> block(kReadBlock);
    while (order.received < kMessages && !order.broken) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return;
        const ssize_t n = recv(fd, block.data(), block.size(), 0);
        if (n <= 0)
            return;
        frames.clear();
        reader.feed(block.data(), static_cast<size_t>(n), frames);
        for (const net::Frame& frame : frames)
            order.take(frame.messageId, frame.payload);
    }
}

// The server of one round: accepts one client; once the client says go, writes its frames in
// blocks from a second thread while this one reads; done when it has read them all and the
// client has closed.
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
        _go = true;
        if (_thread.joinable())
            _thread.join();
        close(_listener);
    }
    int port() const { return _port; }
    // Both directions start now.
    Clock::time_point go()
    {
        const Clock::time_point start = Clock::now();
        _go = true;
        return start;
    }
    // Waits for the server's end: the frames it read in order, and when the last one came.
    const InOrder& finish()
    {
        _thread.join();
        return _order;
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
        while (!_go)
            std::this_thread::yield();
        std::thread writer([client] { writeFrames(client, 's'); });
        readFrames(client, _order);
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
    std::atomic<bool> _go{false};
    InOrder _order{'c'};
};

Round roundFigures(Clock::time_point start, const InOrder& up, const InOrder& down)
{
    // A direction that did not finish counts until now.
    const Clock::time_point now = Clock::now();
    Round round;
    round.up = up.received / secondsBetween(start, up.received == kMessages ? up.last : now);
    round.down = down.received / secondsBetween(start, down.received == kMessages ? down.last : now);
    round.lostUp = kMessages - up.received;
    round.lostDown = kMessages - down.received;
    return round;
}

Round roundWithRook()
{
    Server server;
    net::SocketManager* manager = net::SocketManager::getInstance();
    InOrder down('s');
    bool connected = false, ended = false;
    manager->setListener([&](const net::SocketEvent& e) {
        if (e.type == net::SocketEventType::ConnectSuccess)
            connected = true;
        else if (e.type == net::SocketEventType::Message)
            down.take(e.messageId, e.payload);
        else
            ended = true;
    });
    const int id = manager->connect("127.0.0.1", server.port());
    const auto connectDeadline = Clock::now() + std::chrono::seconds(10);
    while (!connected && !ended && Clock::now() < connectDeadline)
        if (manager->dispatchEvents(1000) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!connected) {
        std::printf("bench: no connection\n");
        std::exit(1);
    }
    const Clock::time_point start = server.go();
    char payload[kPayload];
    for (int i = 0; i < kMessages; ++i) {
        payloadOf(i, 'c', payload);
        manager->send(id, static_cast<uint32_t>(i), payload, kPayload);
        if ((i & 255) == 0)
            manager->dispatchEvents(1 << 30);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (down.received < kMessages && !down.broken && !ended && Clock::now() < deadline)
        if (manager->dispatchEvents(1 << 30) == 0)
            std::this_thread::yield();
    // What is still queued goes out before the connection closes.
    manager->close(id);
    const InOrder& up = server.finish();
    net::SocketManager::destroyInstance();
    return roundFigures(start, up, down);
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
    InOrder down('s');
    const Clock::time_point start = server.go();
    std::thread reader([&] { readFrames(fd, down); });
    writeFrames(fd, 'c');
    reader.join();
    shutdown(fd, SHUT_WR);
    const InOrder& up = server.finish();
    close(fd);
    return roundFigures(start, up, down);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Round rook, plain;
    int lostRook = 0, lostPlain = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round a = roundWithRook();
        const Round b = roundWithPlainClient();
        lostRook += a.lostUp + a.lostDown;
        lostPlain += b.lostUp + b.lostDown;
        rook.up = std::max(rook.up, a.up);
        rook.down = std::max(rook.down, a.down);
        plain.up = std::max(plain.up, b.up);
        plain.down = std::max(plain.down, b.down);
        if (a.lostUp + a.lostDown + b.lostUp + b.lostDown > 0)
            std::printf("  round %d: rook lost %d to the server and %d from it, plain C++ %d and %d\n", i + 1,
                        a.lostUp, a.lostDown, b.lostUp, b.lostDown);
    }
    std::printf("game socket: %d frames of %zu bytes each way at once over loopback, best of %d rounds\n",
                kMessages, kPayload + net::kFrameHeaderSize, rounds);
    std::printf("  client -> server: rook %9.0f/s  plain C++ (blocks) %9.0f/s  ratio %.2f (target >= 0.5)\n",
                rook.up, plain.up, rook.up / plain.up);
    std::printf("  server -> client: rook %9.0f/s  plain C++ (blocks) %9.0f/s  ratio %.2f (target >= 0.5)\n",
                rook.down, plain.down, rook.down / plain.down);
    std::printf("  lost or out of order in %d rounds: rook %d, plain C++ %d\n", rounds, lostRook, lostPlain);
    return lostRook + lostPlain == 0 ? 0 : 1;
}

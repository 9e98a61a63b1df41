// The game transport over loopback beside a plain C++ client of the same frames, at 1, 8 and
// 64 connections: 96,000 frames of 64 payload bytes (84 on the wire) spread evenly over the
// connections go from the client to a server ("up"), from the server to the client ("down"),
// and both ways at once. Each figure is measured as messages per second and as the client's
// processor time per message (all its threads; steadier than the clock on a shared machine).
//
// rook's client sends one frame per call, as a script does, to each connection in turn (a game
// that talks to a game server and a chat server in one frame), and takes its events as they
// come, sleeping a millisecond when none waits, rather than one per display frame: the
// per-frame delivery to scripts is left out, so this measures the socket thread, the queues and
// the framing below it.
//
// The plain client does what a hand-written client would: one thread per connection encodes
// its frames into a buffer and writes it in blocks of about 60 kB (as the server does), and one
// thread polls every connection, reads in blocks of 256 kB and cuts frames where they lie. Both
// clients talk to the same server, and every frame's connection, id and payload (which differ
// from frame to frame) are checked on arrival, so both are seen to move the same messages in
// order. The server runs in the same process: its threads' processor time is taken out of the
// client's. The rounds alternate between the two clients and the best of each counts; prints
// the figures and their ratios, for the processor time also the median of the ratios of the
// rounds' pairs (each pair run under much the same load of the machine), and the messages lost
// or out of order in all rounds (which must be none).
//   bench_game_socket [ROUNDS [CONNECTIONS [WAY]]]   (default 15 rounds of every figure; up, down
//                                                    or both picks one way)
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/game/ConnectInTurn.h"
#include "bench/support/LoopbackSockets.h"
#include "bench/support/ThreadClock.h"
#include "game/net/Frame.h"
#include "game/net/SocketManager.h"

namespace {

constexpr int kMessages = 96000; // each way, over all connections together
constexpr size_t kPayload = 64;
// The plain sides write once this much is buffered.
constexpr size_t kWriteBlock = 60000;
constexpr size_t kReadBlock = 256 * 1024;
const int kConnectionCounts[] = {1, 8, 64};

enum Way { kUp = 1, kDown = 2, kBoth = kUp | kDown };
const char* wayName(Way way) { return way == kUp ? "up" : way == kDown ? "down" : "both"; }

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The payload of frame `index` on `connection` going one way (`side` tells the ways apart).
void payloadOf(int connection, int index, char side, char* out)
{
    std::memset(out, side, kPayload);
    std::memcpy(out, &index, sizeof index);
    std::memcpy(out + sizeof index, &connection, sizeof connection);
    out[kPayload - 1] = static_cast<char>(index * 31 + connection);
}

// Counts the frames of one direction on one connection that arrive whole and in order; the
// first one out of order stops the count, so that every frame after it counts as lost. Notes
// when the last one came.
struct InOrder {
    InOrder(char side, int connection, int expected) : side(side), connection(connection), expected(expected) {}
    char side;
    int connection;
    int expected;
    int received = 0;
    bool broken = false;
    Clock::time_point last;
    bool done() const { return received == expected || broken; }
    void take(uint32_t id, const char* payload, size_t size)
    {
        char wanted[kPayload];
        payloadOf(connection, received, side, wanted);
        if (!broken && received < expected && id == static_cast<uint32_t>(received) && size == kPayload &&
            std::memcmp(payload, wanted, kPayload) == 0) {
            if (++received == expected)
                last = Clock::now();
        } else {
            broken = true;
        }
    }
};

std::vector<InOrder> ordersOf(char side, int connections, int each)
{
    std::vector<InOrder> orders;
    for (int c = 0; c < connections; ++c)
        orders.emplace_back(side, c, each);
    return orders;
}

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

// Writes `count` frames of one direction on one connection in blocks.
void writeFrames(int fd, int connection, char side, int count)
{
    char payload[kPayload];
    std::string block;
    block.reserve(kWriteBlock + 256);
    for (int i = 0; i < count; ++i) {
        payloadOf(connection, i, side, payload);
        net::encodeFrame(static_cast<uint32_t>(i), 0, 0, payload, kPayload, block);
        if (block.size() >= kWriteBlock || i + 1 == count) {
            if (!writeAll(fd, block.data(), block.size()))
                return;
            block.clear();
        }
    }
}

// Polls the connections, reads what comes and cuts frames where they lie, each connection's
// into its `orders`, until every one has all its frames (or, `untilEnd`, until every one has
// ended), or ten seconds pass without data.
void readFrames(const std::vector<int>& fds, std::vector<InOrder>& orders, bool untilEnd)
{
    const size_t count = fds.size();
    std::vector<net::FrameReader> readers(count, net::FrameReader(1 << 20));
    std::vector<char> ended(count, 0);
    std::vector<pollfd> polled;
    std::vector<size_t> polledIndex;
    std::vector<char> block(kReadBlock);
    for (;;) {
        polled.clear();
        polledIndex.clear();
        for (size_t i = 0; i < count; ++i) {
            if (ended[i] || (!untilEnd && orders[i].done()))
                continue;
            polled.push_back(pollfd{fds[i], POLLIN, 0});
            polledIndex.push_back(i);
        }
        if (polled.empty())
            return;
        if (poll(polled.data(), polled.size(), 10000) <= 0)
            return;
        for (size_t k = 0; k < polled.size(); ++k) {
            if (polled[k].revents == 0)
                continue;
            const size_t i = polledIndex[k];
            const ssize_t n = recv(fds[i], block.data(), block.size(), 0);
            if (n <= 0) {
                ended[i] = 1;
                continue;
            }
            InOrder& order = orders[i];
            auto frame = [&order](const net::FrameView& view) { order.take(view.messageId, view.payload, view.size); };
            readers[i].feed(block.data(), static_cast<size_t>(n), frame);
        }
    }
}

// The server of one round: accepts its clients' connections in the order they are made; once
// told to go, writes its frames on each (way down) from a thread per connection, while one
// thread reads all of them (way up); done when every client has closed. Counts the processor
// time its threads used from the go on.
class Server {
public:
    Server(int connections, Way way)
        : _connections(connections), _way(way),
          _orders(ordersOf('c', connections, way & kUp ? kMessages / connections : 0))
    {
        _listener = bench::listenOnLoopback(256, _port);
        _thread = std::thread([this] { serve(); });
    }
    ~Server()
    {
        release();
        if (_thread.joinable())
            _thread.join();
        close(_listener);
    }
    int port() const { return _port; }
    // Both directions start now.
    Clock::time_point go()
    {
        const Clock::time_point start = Clock::now();
        release();
        return start;
    }
    // Waits for the server's end: the frames it read in order, per connection.
    const std::vector<InOrder>& finish()
    {
        _thread.join();
        return _orders;
    }
    // Processor seconds of the server's threads from the go on (after finish).
    double seconds() const { return _seconds.load(); }

private:
    void release()
    {
        std::lock_guard<std::mutex> lock(_goLock);
        _go = true;
        _goSignal.notify_all();
    }

    void addSeconds(double seconds)
    {
        double now = _seconds.load();
        while (!_seconds.compare_exchange_weak(now, now + seconds)) {
        }
    }

    void serve()
    {
        std::vector<int> clients;
        while (static_cast<int>(clients.size()) < _connections) {
            const int client = bench::acceptFromLoopback(_listener);
            if (client < 0)
                break;
            clients.push_back(client);
        }
        {
            std::unique_lock<std::mutex> lock(_goLock);
            _goSignal.wait(lock, [this] { return _go; });
        }
        const double start = bench::threadSeconds();
        std::vector<std::thread> writers;
        if (static_cast<int>(clients.size()) == _connections && (_way & kDown)) {
            for (int c = 0; c < _connections; ++c)
                writers.emplace_back([this, c, fd = clients[static_cast<size_t>(c)]] {
                    writeFrames(fd, c, 's', kMessages / _connections);
                    addSeconds(bench::threadSeconds());
                });
        }
        // Reads until every client has closed (each closes once it has read everything).
        if (static_cast<int>(clients.size()) == _connections)
            readFrames(clients, _orders, true);
        for (std::thread& writer : writers)
            writer.join();
        for (int client : clients)
            close(client);
        addSeconds(bench::threadSeconds() - start);
    }

    int _connections;
    Way _way;
    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::mutex _goLock;
    std::condition_variable _goSignal;
    bool _go = false;
    std::vector<InOrder> _orders;
    std::atomic<double> _seconds{0};
};

// One round's figures.
struct Round {
    double up = 0;   // client -> server, messages per second
    double down = 0; // server -> client
    double cpuPerMessage = 0; // the client's processor seconds per message moved
    int lost = 0;
};

int lostOf(const std::vector<InOrder>& orders)
{
    int lost = 0;
    for (const InOrder& order : orders)
        lost += order.expected - order.received;
    return lost;
}

// Messages per second of one direction: all its frames over the time until the last arrived
// (a direction that did not finish counts until now).
double rateOf(Clock::time_point start, const std::vector<InOrder>& orders)
{
    int received = 0;
    Clock::time_point last = start;
    for (const InOrder& order : orders) {
        received += order.received;
        last = std::max(last, order.received == order.expected ? order.last : Clock::now());
    }
    return received > 0 ? received / secondsBetween(start, last) : 0;
}

Round roundFigures(Way way, Clock::time_point start, double cpu, const std::vector<InOrder>& up,
                   const std::vector<InOrder>& down)
{
    Round round;
    round.up = rateOf(start, up);
    round.down = rateOf(start, down);
    round.lost = lostOf(up) + lostOf(down);
    round.cpuPerMessage = cpu / (way == kBoth ? 2.0 * kMessages : kMessages);
    return round;
}

Round roundWithRook(net::SocketManager* manager, int connections, Way way)
{
    Server server(connections, way);
    const int each = kMessages / connections;
    std::vector<InOrder> down = ordersOf('s', connections, way & kDown ? each : 0);
    std::vector<int> ids;
    int connected = 0, ended = 0;
    manager->setListener([&](const net::SocketEvent& e) {
        if (ids.empty() || e.connection < ids[0])
            return; // of an earlier round
        if (e.type == net::SocketEventType::Message)
            down[static_cast<size_t>(e.connection - ids[0])].take(e.messageId, e.payload.data(), e.payload.size());
        else if (e.type == net::SocketEventType::ConnectSuccess)
            ++connected;
        else
            ++ended;
    });
    bench::connectInTurn(manager, server.port(), connections, ids, connected, ended);
    const double cpuStart = bench::processSeconds();
    const Clock::time_point start = server.go();
    if (way & kUp) {
        char payload[kPayload];
        long sent = 0;
        for (int i = 0; i < each; ++i) {
            for (int c = 0; c < connections; ++c) {
                payloadOf(c, i, 'c', payload);
                // A full queue takes the frame later.
                while (!manager->send(ids[static_cast<size_t>(c)], static_cast<uint32_t>(i), payload, kPayload)) {
                    manager->dispatchEvents(1 << 30);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if ((++sent & 255) == 0)
                    manager->dispatchEvents(1 << 30);
            }
        }
    }
    auto allDown = [&] {
        return std::all_of(down.begin(), down.end(), [](const InOrder& order) { return order.done(); });
    };
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!allDown() && ended == 0 && Clock::now() < deadline)
        if (manager->dispatchEvents(1 << 30) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // What is still queued goes out before the connections close; their last events are taken.
    for (int id : ids)
        manager->close(id);
    const std::vector<InOrder>& up = server.finish();
    const auto endDeadline = Clock::now() + std::chrono::seconds(10);
    while (ended < connections && Clock::now() < endDeadline)
        if (manager->dispatchEvents(1 << 30) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double cpu = bench::processSeconds() - cpuStart - server.seconds();
    return roundFigures(way, start, cpu, up, down);
}

Round roundWithPlainClient(int connections, Way way)
{
    Server server(connections, way);
    const int each = kMessages / connections;
    std::vector<int> fds;
    for (int c = 0; c < connections; ++c)
        fds.push_back(bench::connectToLoopback(server.port()));
    std::vector<InOrder> down = ordersOf('s', connections, way & kDown ? each : 0);
    const double cpuStart = bench::processSeconds();
    const Clock::time_point start = server.go();
    std::vector<std::thread> writers;
    if (way & kUp)
        for (int c = 0; c < connections; ++c)
            writers.emplace_back([c, each, fd = fds[static_cast<size_t>(c)]] { writeFrames(fd, c, 'c', each); });
    if (way & kDown)
        readFrames(fds, down, false);
    for (std::thread& writer : writers)
        writer.join();
    for (int fd : fds)
        shutdown(fd, SHUT_WR);
    const std::vector<InOrder>& up = server.finish();
    const double cpu = bench::processSeconds() - cpuStart - server.seconds();
    for (int fd : fds)
        close(fd);
    return roundFigures(way, start, cpu, up, down);
}

// The best of the rounds of one client.
struct Best {
    double up = 0, down = 0, cpuPerMessage = 0;
    int lost = 0;
    void add(const Round& round)
    {
        up = std::max(up, round.up);
        down = std::max(down, round.down);
        cpuPerMessage = cpuPerMessage == 0 ? round.cpuPerMessage : std::min(cpuPerMessage, round.cpuPerMessage);
        lost += round.lost;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int onlyConnections = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string onlyWay = argc > 3 ? argv[3] : "";
    std::printf("game socket: %d frames of %zu bytes each way, spread over the connections, over loopback; best of %d "
                "rounds\n",
                kMessages, kPayload + net::kFrameHeaderSize, rounds);
    std::printf("  (messages per second of each way; the client's processor time per message, all its threads)\n");
    // One transport for all rounds, as a game keeps it.
    net::SocketManager* manager = net::SocketManager::getInstance();
    int lostRook = 0, lostPlain = 0;
    for (int connections : kConnectionCounts) {
        if (onlyConnections > 0 && connections != onlyConnections)
            continue;
        for (Way way : {kUp, kDown, kBoth}) {
            if (!onlyWay.empty() && onlyWay != wayName(way))
                continue;
            Best rook, plain;
            // The ratio of each round's pair, run one after the other, so under much the same load.
            std::vector<double> pairRatios;
            for (int i = 0; i < rounds; ++i) {
                const Round a = roundWithRook(manager, connections, way);
                const Round b = roundWithPlainClient(connections, way);
                rook.add(a);
                plain.add(b);
                pairRatios.push_back(a.cpuPerMessage / b.cpuPerMessage);
                if (a.lost + b.lost > 0)
                    std::printf("  %d connections, %s, round %d: rook lost %d, plain C++ %d\n", connections,
                                wayName(way), i + 1, a.lost, b.lost);
            }
            lostRook += rook.lost;
            lostPlain += plain.lost;
            std::printf("  %2d conn %-4s", connections, wayName(way));
            if (way & kUp)
                std::printf("  up rook %8.0f/s plain %8.0f/s ratio %.2f", rook.up, plain.up, rook.up / plain.up);
            if (way & kDown)
                std::printf("  down rook %8.0f/s plain %8.0f/s ratio %.2f", rook.down, plain.down,
                            rook.down / plain.down);
            std::sort(pairRatios.begin(), pairRatios.end());
            std::printf("  cpu/msg rook %6.1f ns plain %6.1f ns ratio %.2f, of pairs %.2f (target <= 2)\n",
                        rook.cpuPerMessage * 1e9, plain.cpuPerMessage * 1e9, rook.cpuPerMessage / plain.cpuPerMessage,
                        pairRatios[pairRatios.size() / 2]);
            std::fflush(stdout);
        }
    }
    net::SocketManager::destroyInstance();
    std::printf("  lost or out of order in all rounds: rook %d, plain C++ %d\n", lostRook, lostPlain);
    return lostRook + lostPlain == 0 ? 0 : 1;
}

// How long a frame given to the game transport waits before it leaves, in request/answer
// traffic as a game makes it: the engine's pass runs every 16 ms, takes the answers that came and
// sends each connection's next request (8 payload bytes) at once. The answers come from an echo
// server in this process that answers on its own beat, a set lead before the client's next pass
// (leads cycle through a list, 1 to 1.1 ms by default): each request is then given a moment after the
// socket thread handled the answer before it and went to sleep, where a wake-up that the two
// threads miss would leave the request until that sleep ends.
//
// The wait of a request is from the call that gives it to its arrival at the server. The plain
// client beside rook's does the same work as a hand-written game loop would: at each pass it
// polls its sockets without waiting, reads what came, cuts the answers out with the same frame
// reader and writes each request with one send() of the encoded frame. Both clients make the
// same number of requests on each connection; every answer's connection, id and payload are
// checked, and the server counts the requests it read, so both are seen to do the same work.
//
// Prints, for 1 and 8 connections and each client, the requests, the wait at the median, the
// 99th and 99.99th percentile and the worst, how many waited longer than one engine frame, and
// the processor time per request (all the client's threads; the server's threads are taken
// out), with rook's over the plain client's.
//   bench_game_socket_wake [SECONDS [CONNECTIONS [LEAD_US,LEAD_US,...]]]
//     (default 60 seconds of each client at each connection count, both counts, leads
//     1000,1025,1050,1075,1100)
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/game/ConnectInTurn.h"
#include "bench/support/LoopbackSockets.h"
#include "bench/support/ThreadClock.h"
#include "game/net/Frame.h"
#include "game/net/SocketManager.h"
#include "rook/foundation/EngineQueue.h"

namespace {

using Clock = std::chrono::steady_clock;
using Nanos = std::chrono::nanoseconds;

constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr size_t kPayload = 8;

int64_t nanosSince(Clock::time_point origin, Clock::time_point at)
{
    return std::chrono::duration_cast<Nanos>(at - origin).count();
}

// The payload of request `index` on `connection`; the answer carries the same.
void payloadOf(uint32_t connection, uint32_t index, char* out)
{
    std::memcpy(out, &index, sizeof index);
    std::memcpy(out + sizeof index, &connection, sizeof connection);
}

// The requests of one run: when each was given, and when the server read it (nanoseconds from
// the run's first pass). Written by the client and the server threads, each its own.
struct Requests {
    Requests(int connections, int each) : connections(connections), each(each), given(size()), arrived(size()) {}
    size_t size() const { return static_cast<size_t>(connections) * static_cast<size_t>(each); }
    size_t at(uint32_t connection, uint32_t index) const { return connection * static_cast<size_t>(each) + index; }
    int connections;
    int each;
    std::vector<std::atomic<int64_t>> given;
    std::vector<std::atomic<int64_t>> arrived;
};

// The echo server: accepts the run's connections, reads each request and answers it with its
// message id + 1 and the same payload, a lead before the client's next pass; notes when each
// request arrived. One thread; counts its processor time.
class EchoServer {
public:
    EchoServer(int connections, std::vector<int64_t> leadsNanos) : _connections(connections), _leads(std::move(leadsNanos))
    {
        _listener = bench::listenOnLoopback(64, _port);
    }
    ~EchoServer()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        for (int fd : _clients)
            close(fd);
        close(_listener);
    }
    int port() const { return _port; }

    // Accepts the connections (in the order they are made) and serves them from here on; the
    // client's passes run from `origin` on, every frame.
    void serve(Requests& requests, Clock::time_point origin)
    {
        while (static_cast<int>(_clients.size()) < _connections) {
            const int fd = bench::acceptFromLoopback(_listener);
            if (fd < 0) {
                std::printf("bench: a connection never came\n");
                std::exit(1);
            }
            _clients.push_back(fd);
        }
        _thread = std::thread([this, &requests, origin] { run(requests, origin); });
    }
    // Stops serving: the requests it read whole and in order, and its processor seconds.
    long finish(double& seconds)
    {
        _stop = true;
        _thread.join();
        seconds = _seconds;
        return _read;
    }

private:
    struct Answer {
        int64_t at; // nanoseconds from the origin
        size_t client;
        std::string frame;
    };

    void run(Requests& requests, Clock::time_point origin)
    {
        const double start = bench::threadSeconds();
        const int64_t frame = std::chrono::duration_cast<Nanos>(kFrame).count();
        std::vector<net::FrameReader> readers(_clients.size(), net::FrameReader(1 << 16));
        std::vector<uint32_t> expected(_clients.size(), 0);
        std::vector<Answer> answers; // in the order they are due
        std::vector<pollfd> polled(_clients.size());
        std::vector<char> block(64 * 1024);
        size_t leadAt = 0;
        while (!_stop.load(std::memory_order_relaxed)) {
            int64_t now = nanosSince(origin, Clock::now());
            size_t due = 0;
            while (due < answers.size() && answers[due].at <= now) {
                const Answer& answer = answers[due++];
                if (send(_clients[answer.client], answer.frame.data(), answer.frame.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(answer.frame.size())) {
                    std::printf("bench: the server could not answer\n");
                    std::exit(1);
                }
            }
            answers.erase(answers.begin(), answers.begin() + static_cast<long>(due));
            // Until the next answer is due (to the microsecond), or a while to look at the stop.
            const int64_t wait = answers.empty() ? 20000000 : std::max<int64_t>(0, answers.front().at - now);
            const timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
            for (size_t i = 0; i < _clients.size(); ++i)
                polled[i] = pollfd{_clients[i], POLLIN, 0};
            if (ppoll(polled.data(), polled.size(), &timeout, nullptr) <= 0)
                continue;
            for (size_t i = 0; i < _clients.size(); ++i) {
                if (polled[i].revents == 0)
                    continue;
                const ssize_t n = recv(_clients[i], block.data(), block.size(), 0);
                if (n <= 0) {
                    polled[i].fd = -1;
                    continue;
                }
                const Clock::time_point arrival = Clock::now();
                now = nanosSince(origin, arrival);
                auto request = [&](const net::FrameView& view) {
                    uint32_t index = 0, connection = 0;
                    if (view.size == kPayload) {
                        std::memcpy(&index, view.payload, sizeof index);
                        std::memcpy(&connection, view.payload + sizeof index, sizeof connection);
                    }
                    if (view.size != kPayload || connection != i || index != expected[i] ||
                        view.messageId != 2 * index || index >= static_cast<uint32_t>(requests.each)) {
                        std::printf("bench: connection %zu: request %u out of order\n", i, expected[i]);
                        std::exit(1);
                    }
                    ++expected[i];
                    ++_read;
                    requests.arrived[requests.at(connection, index)].store(now, std::memory_order_relaxed);
                    // A lead before the first pass that comes after it.
                    const int64_t lead = _leads[leadAt++ % _leads.size()];
                    const int64_t at = ((now + lead) / frame + 1) * frame - lead;
                    Answer answer{at, i, std::string()};
                    net::encodeFrame(view.messageId + 1, 0, 0, view.payload, view.size, answer.frame);
                    auto place = std::upper_bound(answers.begin(), answers.end(), at,
                                                  [](int64_t t, const Answer& a) { return t < a.at; });
                    answers.insert(place, std::move(answer));
                };
                readers[i].feed(block.data(), static_cast<size_t>(n), request);
            }
        }
        _seconds = bench::threadSeconds() - start;
    }

    int _connections;
    std::vector<int64_t> _leads;
    int _listener = -1;
    int _port = 0;
    std::vector<int> _clients;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    long _read = 0;
    double _seconds = 0;
};

// The answers a client took on each connection, checked as they come.
struct Answers {
    explicit Answers(int connections) : next(static_cast<size_t>(connections), 0), fresh(static_cast<size_t>(connections), 0) {}
    std::vector<uint32_t> next; // the index of the answer expected next
    std::vector<char> fresh;    // an answer came since the connection's last request
    bool broken = false;
    void take(size_t connection, uint32_t id, const char* payload, size_t size)
    {
        char wanted[kPayload];
        payloadOf(static_cast<uint32_t>(connection), next[connection], wanted);
        if (connection >= next.size() || id != 2 * next[connection] + 1 || size != kPayload ||
            std::memcmp(payload, wanted, kPayload) != 0) {
            broken = true;
            return;
        }
        ++next[connection];
        fresh[connection] = 1;
    }
};

// The figures of one run.
struct Run {
    std::vector<int64_t> waits; // nanoseconds, sorted
    long requests = 0;          // made by the client
    long served = 0;            // read by the server, whole and in order
    long answered = 0;          // answers taken, checked
    double cpuPerRequest = 0;   // seconds
    bool broken = false;
};

// The engine's frame loop, shared by both clients: pass after pass, every frame from the
// origin on, `pass` takes the answers and gives the requests; until every connection has its
// answers (or a minute past twice the time that needs: an answer that comes just too late for a
// pass waits for the next).
template <class Pass>
void frameLoop(Clock::time_point origin, int each, const Answers& answers, Pass&& pass)
{
    const auto deadline = origin + kFrame * (2 * each) + std::chrono::minutes(1);
    for (long k = 0;; ++k) {
        std::this_thread::sleep_until(origin + kFrame * k);
        pass();
        const bool done = std::all_of(answers.next.begin(), answers.next.end(),
                                      [each](uint32_t n) { return n == static_cast<uint32_t>(each); });
        if (done || answers.broken || Clock::now() > deadline)
            return;
    }
}

// Gives each connection whose answer came its next request, noting when.
template <class Give>
void giveRequests(Requests& requests, Answers& answers, Clock::time_point origin, long& made, Give&& give)
{
    char payload[kPayload];
    for (size_t c = 0; c < answers.next.size(); ++c) {
        if (!answers.fresh[c] || answers.next[c] == static_cast<uint32_t>(requests.each))
            continue;
        answers.fresh[c] = 0;
        const uint32_t index = answers.next[c];
        payloadOf(static_cast<uint32_t>(c), index, payload);
        requests.given[requests.at(static_cast<uint32_t>(c), index)].store(nanosSince(origin, Clock::now()),
                                                                           std::memory_order_relaxed);
        if (!give(c, 2 * index, payload)) {
            std::printf("bench: a request was refused\n");
            std::exit(1);
        }
        ++made;
    }
}

Run finishRun(Requests& requests, EchoServer& server, const Answers& answers, long made, double cpuStart)
{
    Run run;
    double serverSeconds = 0;
    run.served = server.finish(serverSeconds);
    run.cpuPerRequest = (bench::processSeconds() - cpuStart - serverSeconds) / static_cast<double>(std::max(1L, made));
    run.requests = made;
    run.broken = answers.broken;
    for (uint32_t n : answers.next)
        run.answered += n;
    for (size_t i = 0; i < requests.size(); ++i) {
        const int64_t arrived = requests.arrived[i].load(std::memory_order_relaxed);
        // A request never read counts as waiting until now.
        run.waits.push_back(arrived > 0 ? arrived - requests.given[i].load(std::memory_order_relaxed)
                                        : INT64_MAX / 2);
    }
    std::sort(run.waits.begin(), run.waits.end());
    return run;
}

Run runRook(net::SocketManager* manager, int connections, int each, const std::vector<int64_t>& leads)
{
    EchoServer server(connections, leads);
    Requests requests(connections, each);
    Answers answers(connections);
    std::vector<int> ids;
    int connected = 0, ended = 0;
    manager->setListener([&](const net::SocketEvent& e) {
        if (ids.empty() || e.connection < ids[0])
            return; // of an earlier run
        const size_t c = static_cast<size_t>(e.connection - ids[0]);
        if (e.type == net::SocketEventType::Message)
            answers.take(c, e.messageId, e.payload.data(), e.payload.size());
        else if (e.type == net::SocketEventType::ConnectSuccess)
            ++connected;
        else
            ++ended;
    });
    // Every answer of a pass is taken in that pass.
    manager->setEventsPerFrame(1 << 20);
    bench::connectInTurn(manager, server.port(), connections, ids, connected, ended);
    const Clock::time_point origin = Clock::now() + std::chrono::milliseconds(50);
    server.serve(requests, origin);
    std::fill(answers.fresh.begin(), answers.fresh.end(), 1);
    long made = 0;
    const double cpuStart = bench::processSeconds();
    frameLoop(origin, each, answers, [&] {
        // The engine's pass: the transport's events, then the game's frame.
        rook::EngineQueue::run(1.f / 60);
        giveRequests(requests, answers, origin, made, [&](size_t c, uint32_t id, const char* payload) {
            return manager->send(ids[c], id, payload, kPayload);
        });
    });
    Run run = finishRun(requests, server, answers, made, cpuStart);
    for (int id : ids)
        manager->close(id);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ended < connections && Clock::now() < deadline)
        if (manager->dispatchEvents(1000) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    manager->setListener(nullptr);
    return run;
}

Run runPlain(int connections, int each, const std::vector<int64_t>& leads)
{
    EchoServer server(connections, leads);
    Requests requests(connections, each);
    Answers answers(connections);
    std::vector<int> fds;
    for (int c = 0; c < connections; ++c)
        fds.push_back(bench::connectToLoopback(server.port()));
    const Clock::time_point origin = Clock::now() + std::chrono::milliseconds(50);
    server.serve(requests, origin);
    std::fill(answers.fresh.begin(), answers.fresh.end(), 1);
    std::vector<net::FrameReader> readers(fds.size(), net::FrameReader(1 << 16));
    std::vector<pollfd> polled(fds.size());
    std::vector<char> block(64 * 1024);
    std::string frame;
    long made = 0;
    const double cpuStart = bench::processSeconds();
    frameLoop(origin, each, answers, [&] {
        for (size_t c = 0; c < fds.size(); ++c)
            polled[c] = pollfd{fds[c], POLLIN, 0};
        if (poll(polled.data(), polled.size(), 0) > 0) {
            for (size_t c = 0; c < fds.size(); ++c) {
                if (polled[c].revents == 0)
                    continue;
                const ssize_t n = recv(fds[c], block.data(), block.size(), 0);
                if (n <= 0) {
                    answers.broken = true;
                    continue;
                }
                auto answer = [&](const net::FrameView& view) { answers.take(c, view.messageId, view.payload, view.size); };
                readers[c].feed(block.data(), static_cast<size_t>(n), answer);
            }
        }
        giveRequests(requests, answers, origin, made, [&](size_t c, uint32_t id, const char* payload) {
            frame.clear();
            net::encodeFrame(id, 0, 0, payload, kPayload, frame);
            return send(fds[c], frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
        });
    });
    Run run = finishRun(requests, server, answers, made, cpuStart);
    for (int fd : fds)
        close(fd);
    return run;
}

double percentileMs(const std::vector<int64_t>& sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
    return static_cast<double>(sorted[at]) * 1e-6;
}

void printRun(const char* who, const Run& run)
{
    constexpr int64_t frame = std::chrono::duration_cast<Nanos>(kFrame).count();
    const long overFrame = std::count_if(run.waits.begin(), run.waits.end(), [](int64_t w) { return w > frame; });
    std::printf("    %-9s %7ld requests  wait median %7.3f ms  99%% %7.3f ms  99.99%% %7.3f ms  worst %8.3f ms  "
                "over a frame %ld  cpu/request %6.2f us\n",
                who, run.requests, percentileMs(run.waits, 0.5), percentileMs(run.waits, 0.99),
                percentileMs(run.waits, 0.9999), run.waits.empty() ? 0.0 : static_cast<double>(run.waits.back()) * 1e-6,
                overFrame, run.cpuPerRequest * 1e6);
}

std::vector<int64_t> leadsOf(const char* text)
{
    std::vector<int64_t> leads;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        const long micros = std::strtol(at, &end, 10);
        if (end == at)
            break;
        leads.push_back(std::clamp<int64_t>(micros, 0, 15000) * 1000);
        at = *end == ',' ? end + 1 : end;
    }
    if (leads.empty())
        leads.push_back(1000000);
    return leads;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 60;
    const int onlyConnections = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::vector<int64_t> leads = leadsOf(argc > 3 ? argv[3] : "1000,1025,1050,1075,1100");
    const int frames = static_cast<int>(seconds * 1000 / static_cast<double>(kFrame.count()));
    std::printf("game socket wake-up: request/answer over loopback, one request per connection per engine pass "
                "(every %lld ms), %zu payload bytes; %d requests on each connection; answers a lead of",
                static_cast<long long>(kFrame.count()), kPayload, frames);
    for (int64_t lead : leads)
        std::printf(" %.3f", static_cast<double>(lead) * 1e-6);
    std::printf(" ms before the next pass\n");
    std::printf("  (wait: from the call that gives a request to the server reading it; cpu: all the client's threads)\n");
    net::SocketManager* manager = net::SocketManager::getInstance();
    bool same = true;
    for (int connections : {1, 8}) {
        if (onlyConnections > 0 && connections != onlyConnections)
            continue;
        const Run rook = runRook(manager, connections, frames, leads);
        const Run plain = runPlain(connections, frames, leads);
        const long wanted = static_cast<long>(connections) * frames;
        const bool done = !rook.broken && !plain.broken && rook.requests == wanted && plain.requests == wanted &&
                          rook.served == wanted && plain.served == wanted && rook.answered == wanted &&
                          plain.answered == wanted;
        same = same && done;
        std::printf("  %d connection%s:\n", connections, connections == 1 ? "" : "s");
        printRun("rook", rook);
        printRun("plain C++", plain);
        std::printf("    cpu/request ratio %.2f (target <= 2); both made, served and answered all %ld requests: %s\n",
                    rook.cpuPerRequest / plain.cpuPerRequest, wanted, done ? "yes" : "NO");
        std::fflush(stdout);
    }
    net::SocketManager::destroyInstance();
    return same ? 0 : 1;
}

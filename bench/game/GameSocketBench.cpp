// Throughput of the game transport over loopback: 100,000 framed messages from the client to a
// server and 100,000 from the server to the client at the same time. The events are taken as
// fast as they come (not one per display frame), so this measures the socket thread, the rings
// and the framing. Prints messages per second each way and the messages lost (must be 0).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "game/net/Frame.h"
#include "game/net/SocketManager.h"

namespace {

constexpr int kBenchMessages = 100000;
constexpr size_t kBenchPayload = 64;

using BenchClock = std::chrono::steady_clock;

double benchSeconds(BenchClock::time_point since)
{
    return std::chrono::duration<double>(BenchClock::now() - since).count();
}

} // namespace

int main()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("bench: listen");
        return 1;
    }
    const int port = ntohs(address.sin_port);

    std::atomic<int> serverReceived{0};
    std::atomic<double> serverReadSeconds{0};
    std::thread server([&] {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return;
        const int client = accept(listener, nullptr, nullptr);
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The server writes its messages on a second thread while this one reads.
        std::thread writer([client] {
            const std::string payload(kBenchPayload, 's');
            std::string batch;
            for (int i = 0; i < kBenchMessages; ++i) {
                net::encodeFrame(static_cast<uint32_t>(i), 0, 0, payload.data(), payload.size(), batch);
                if (batch.size() > 60000 || i + 1 == kBenchMessages) {
                    size_t sent = 0;
                    while (sent < batch.size()) {
                        const ssize_t n = send(client, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
                        if (n <= 0)
                            return;
                        sent += static_cast<size_t>(n);
                    }
                    batch.clear();
                }
            }
        });
        const auto start = BenchClock::now();
        net::FrameReader reader(1 << 20);
        std::vector<net::Frame> frames;
        char chunk[65536];
        int expected = 0;
        while (serverReceived < kBenchMessages) {
            pollfd r{client, POLLIN, 0};
            if (poll(&r, 1, 10000) != 1)
                break;
            const ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            frames.clear();
            reader.feed(chunk, static_cast<size_t>(n), frames);
            for (const net::Frame& frame : frames)
                if (frame.messageId == static_cast<uint32_t>(expected) && frame.payload.size() == kBenchPayload) {
                    ++expected;
                    ++serverReceived;
                }
        }
        serverReadSeconds = benchSeconds(start);
        writer.join();
        // Wait for the client to finish reading before closing.
        pollfd r{client, POLLIN, 0};
        poll(&r, 1, 10000);
        close(client);
    });

    net::SocketManager* manager = net::SocketManager::getInstance();
    int clientReceived = 0;
    int nextExpected = 0;
    bool connected = false, ended = false;
    manager->setListener([&](const net::SocketEvent& e) {
        if (e.type == net::SocketEventType::ConnectSuccess)
            connected = true;
        else if (e.type == net::SocketEventType::Message) {
            if (e.messageId == static_cast<uint32_t>(nextExpected) && e.payload.size() == kBenchPayload) {
                ++nextExpected;
                ++clientReceived;
            }
        } else
            ended = true;
    });
    const int id = manager->connect("127.0.0.1", port);
    const auto connectDeadline = BenchClock::now() + std::chrono::seconds(10);
    while (!connected && !ended && BenchClock::now() < connectDeadline)
        if (manager->dispatchEvents(1000) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!connected) {
        std::printf("bench: no connection\n");
        server.join();
        return 1;
    }

    const auto start = BenchClock::now();
    const std::string payload(kBenchPayload, 'c');
    for (int i = 0; i < kBenchMessages; ++i) {
        manager->send(id, static_cast<uint32_t>(i), payload.data(), payload.size());
        if ((i & 255) == 0)
            manager->dispatchEvents(1 << 30);
    }
    const auto deadline = BenchClock::now() + std::chrono::seconds(60);
    // The engine thread hands over what waits in its queue as long as it runs.
    while ((clientReceived < kBenchMessages || manager->queuedBytes() > 0) && !ended && BenchClock::now() < deadline)
        if (manager->dispatchEvents(1 << 30) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double clientSeconds = benchSeconds(start);
    // What is still queued goes out before the connection closes.
    manager->close(id);
    server.join();
    const double serverSeconds = serverReadSeconds.load();
    net::SocketManager::destroyInstance();
    close(listener);

    std::printf("game socket: %d messages of %zu bytes each way over loopback\n", kBenchMessages, kBenchPayload);
    std::printf("  client -> server: %.0f messages/s (lost %d)\n", serverReceived / serverSeconds,
                kBenchMessages - serverReceived.load());
    std::printf("  server -> client: %.0f messages/s (lost %d)\n", clientReceived / clientSeconds,
                kBenchMessages - clientReceived);
    return serverReceived == kBenchMessages && clientReceived == kBenchMessages ? 0 : 1;
}

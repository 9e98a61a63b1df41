// A game server on 127.0.0.1 for the transport's tests: it speaks the frame format with its own
// encoder and decoder (written apart from the client's, so that both are checked against the
// format), driven step by step from the test, or echoing on a thread of its own. Every wait
// is bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace gametest {

struct ServerFrame {
    uint32_t length = 0;
    uint32_t messageId = 0;
    uint64_t header1 = 0;
    uint32_t header2 = 0;
    std::string payload;
};

class FrameServer {
public:
    // A receive buffer size > 0 is set on the listening socket, so that its client gets it too
    // (a small one makes the client's writes fill the kernel's buffers).
    explicit FrameServer(int receiveBufferSize = 0);
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    int port() const { return _port; }

    // Waits for the client's connection.
    bool accept(int timeoutMs = 5000);
    bool send(const std::string& bytes);
    // Reads one whole frame from the client.
    bool readFrame(ServerFrame& out, int timeoutMs = 5000);
    void closeClient();

    // Accepts one client on a thread and sends every frame back with message id + 1 and the
    // same header values, until the client closes or a frame with message id `closeOn` comes.
    void startEcho(uint32_t closeOn = 0xFFFFFFFF);

    static std::string frame(uint32_t messageId, uint64_t header1, uint32_t header2, const std::string& payload);

private:
    bool readExactly(char* into, size_t size, int timeoutMs);

    int _listen = -1;
    int _client = -1;
    int _port = 0;
    std::thread _echo;
    std::atomic<bool> _stop{false};
};

} // namespace gametest

// A TCP client on 127.0.0.1 for tests of our servers. Every wait is bounded by a time-out.
#pragma once

#include <functional>
#include <string>

namespace rooktest {

class LoopbackClient {
public:
    LoopbackClient() = default;
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    // A port on 127.0.0.1 that was free a moment ago.
    static int freePort();

    // Connects to 127.0.0.1:port; a receive buffer size > 0 is set before connecting.
    bool connect(int port, int receiveBufferSize = 0);
    void close();
    bool isConnected() const { return _fd >= 0; }
    int fd() const { return _fd; }

    bool send(const std::string& text);
    // Waits up to timeoutMs for the marker; returns what arrived up to and including it and
    // keeps the rest. On time-out returns the empty string and keeps what arrived.
    std::string readUntil(const std::string& marker, int timeoutMs);
    // The same while the server needs the caller's thread: runs `step` (one frame, say)
    // between short waits until the marker has arrived or timeoutMs have passed.
    std::string readUntilStepping(const std::string& marker, int timeoutMs, const std::function<void()>& step);
    // True when the peer closes the connection within timeoutMs; what arrived before is
    // appended to *received when given.
    bool waitForClose(int timeoutMs, std::string* received = nullptr);
    // What has arrived but not been returned yet.
    const std::string& pending() const { return _buffer; }

private:
    // Reads what is available within timeoutMs into the buffer; false when the peer closed
    // or an error occurred.
    bool fill(int timeoutMs);

    int _fd = -1;
    bool _peerClosed = false;
    std::string _buffer;
};

} // namespace rooktest

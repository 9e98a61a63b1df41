/*
 * Talks to a local server over one TCP socket. Incoming bytes pass through fill(), which appends
 * them to _buffer; readUntil() takes text from its front and waitForClose() empties it. The
 * waiting methods fix a deadline once and give each poll only the time that is left, so data
 * arriving in small pieces does not extend the wait.
 */
#include "tests/support/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace rooktest {

namespace {
using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative time-out as "wait for ever". Less than a full
// millisecond counts as 0, that is, as expired.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

LoopbackClient::~LoopbackClient() { close(); }

int LoopbackClient::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // Port 0 asks the system to choose a free port, which getsockname then reports.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof(address);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool LoopbackClient::connect(int port, int receiveBufferSize)
{
    close();
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_fd < 0)
        return false;
    // Set before connecting because TCP settles its window scaling during the handshake.
    if (receiveBufferSize > 0)
        setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferSize, sizeof(receiveBufferSize));
    sockaddr_in address = loopback(port);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close();
        return false;
    }
    return true;
}

// Also resets the state of the old connection, so connect() can reuse the object. Unread text is
// lost.
void LoopbackClient::close()
{
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
    _peerClosed = false;
    _buffer.clear();
}

bool LoopbackClient::send(const std::string& text)
{
    size_t sent = 0;
    while (_fd >= 0 && sent < text.size()) {
        // May send only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return _fd >= 0;
}

bool LoopbackClient::fill(int timeoutMs)
{
    if (_fd < 0 || _peerClosed)
        return false;
    pollfd p{_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    // A plain time-out returns true, as the connection is still usable; callers must check their
    // own deadline.
    if (ready <= 0)
        return ready == 0;
    char chunk[4096];
    const ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
    if (n <= 0) {
        _peerClosed = true;
        return false;
    }
    _buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

std::string LoopbackClient::readUntil(const std::string& marker, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Searched before the clock is checked, so text already buffered is found even with
        // timeoutMs 0 or after the peer has closed. With "ab|cd" buffered and marker "|", it
        // returns "ab|" and keeps "cd".
        const size_t at = _buffer.find(marker);
        if (at != std::string::npos) {
            std::string head = _buffer.substr(0, at + marker.size());
            _buffer.erase(0, at + marker.size());
            return head;
        }
        const int left = remainingMs(deadline);
        if (left == 0 || !fill(left))
            return std::string();
    }
}

std::string LoopbackClient::readUntilStepping(const std::string& marker, int timeoutMs,
                                              const std::function<void()>& step)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (remainingMs(deadline) > 0) {
        step();
        // Waits at most 10 ms before `step` runs again. Partial text stays in _buffer between
        // rounds.
        std::string got = readUntil(marker, 10);
        if (!got.empty())
            return got;
    }
    return std::string();
}

bool LoopbackClient::waitForClose(int timeoutMs, std::string* received)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!_peerClosed && remainingMs(deadline) > 0)
        fill(remainingMs(deadline));
    if (received)
        received->append(_buffer);
    // Cleared even when `received` is null, so pending() is empty afterwards.
    _buffer.clear();
    return _peerClosed;
}

} // namespace rooktest

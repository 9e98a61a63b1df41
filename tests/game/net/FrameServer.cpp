/*
 * Runs a blocking TCP server on loopback for one client at a time. Reads wait in poll before each
 * recv, so a silent client ends in a false return, not a hang. The echo thread uses the same
 * accept, readFrame and send as a test does, and _client has no lock, so a test that called
 * startEcho leaves those calls to the thread.
 */
#include "tests/game/net/FrameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace gametest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as waiting forever.
int leftMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void putBig(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t getBig(const char* in, int bytes)
{
    uint64_t value = 0;
    // The cast to unsigned char stops a byte such as 0xFF from being sign-extended over the bytes
    // already gathered.
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(in[i]);
    return value;
}

} // namespace

FrameServer::FrameServer(int receiveBufferSize)
{
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listen >= 0 && receiveBufferSize > 0)
        setsockopt(_listen, SOL_SOCKET, SO_RCVBUF, &receiveBufferSize, sizeof receiveBufferSize);
    // The port stays zero, so bind picks a free one and getsockname reads it back. If any step
    // fails, port() returns 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listen >= 0 && ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(_listen, 4) == 0 && ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        _port = ntohs(address.sin_port);
}

FrameServer::~FrameServer()
{
    // The echo thread must be joined before the sockets are closed, since it still uses both.
    // While idle it looks at the flag about every 100 ms.
    _stop = true;
    if (_echo.joinable())
        _echo.join();
    closeClient();
    if (_listen >= 0)
        ::close(_listen);
}

bool FrameServer::accept(int timeoutMs)
{
    pollfd p{_listen, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    _client = ::accept(_listen, nullptr, nullptr);
    if (_client >= 0) {
        const int on = 1;
        setsockopt(_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return _client >= 0;
}

bool FrameServer::send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // With MSG_NOSIGNAL a vanished client gives an error return instead of a SIGPIPE that
        // would kill the test process.
        const ssize_t n = ::send(_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool FrameServer::readExactly(char* into, size_t size, int timeoutMs)
{
    // One deadline covers the whole read, so bytes trickling in do not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t got = 0;
    while (got < size) {
        pollfd p{_client, POLLIN, 0};
        if (::poll(&p, 1, leftMs(deadline)) != 1)
            return false;
        const ssize_t n = ::recv(_client, into + got, size - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool FrameServer::readFrame(ServerFrame& out, int timeoutMs)
{
    char header[20];
    if (!readExactly(header, sizeof header, timeoutMs))
        return false;
    out.length = static_cast<uint32_t>(getBig(header, 4));
    out.messageId = static_cast<uint32_t>(getBig(header + 4, 4));
    out.header1 = getBig(header + 8, 8);
    out.header2 = static_cast<uint32_t>(getBig(header + 16, 4));
    // The length counts the 20 header bytes: 25 means a 5-byte payload. Anything below 20 would
    // wrap around in the unsigned subtraction. The payload read then gets a fresh timeout.
    if (out.length < 20)
        return false;
    out.payload.assign(out.length - 20, '\0');
    return out.payload.empty() || readExactly(&out.payload[0], out.payload.size(), timeoutMs);
}

void FrameServer::closeClient()
{
    if (_client >= 0)
        ::close(_client);
    _client = -1;
}

void FrameServer::startEcho(uint32_t closeOn)
{
    _echo = std::thread([this, closeOn] {
        // Short waits let the thread notice _stop even if no client ever connects.
        while (!_stop && _client < 0)
            accept(100);
        ServerFrame got;
        while (!_stop) {
            pollfd p{_client, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1)
                continue;
            if (!readFrame(got, 5000) || got.messageId == closeOn)
                break;
            if (!send(frame(got.messageId + 1, got.header1, got.header2, got.payload)))
                break;
        }
        closeClient();
    });
}

std::string FrameServer::frame(uint32_t messageId, uint64_t header1, uint32_t header2, const std::string& payload)
{
    std::string out;
    putBig(out, 20 + payload.size(), 4);
    putBig(out, messageId, 4);
    putBig(out, header1, 8);
    putBig(out, header2, 4);
    return out + payload;
}

} // namespace gametest

// TCP over 127.0.0.1 for benchmarks that run their server in the same process: a listening
// socket on a port the system picks, and connections made and accepted with Nagle's delay off.
// A failure ends the benchmark with a message.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void noDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A listening socket on 127.0.0.1; its port goes to `port`.
inline int listenOnLoopback(int backlog, int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("bench: listen");
        std::exit(1);
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The next connection made to the listening socket (at most ten seconds); -1 when none came.
inline int acceptFromLoopback(int listener)
{
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1)
        return -1;
    const int fd = accept(listener, nullptr, nullptr);
    if (fd >= 0)
        noDelay(fd);
    return fd;
}

// A blocking connection to 127.0.0.1:port.
inline int connectToLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bench: connect");
        std::exit(1);
    }
    noDelay(fd);
    return fd;
}

} // namespace bench

// Fuzz entry point for the debug console: the bytes are what one client sends over a real
// loopback connection (command lines, the commands' arguments, uploads), after which it closes
// its side and reads every answer until the console closes the connection. Uploads land in a
// writable path of the entry's own, which must hold nothing but plain files afterwards. The
// console has no engine thread: commands that need one answer that it is not available.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "rook/foundation/Console.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

namespace fs = std::filesystem;

namespace {

// A console listening on a loopback port of its own for the whole run.
struct ConsoleFuzzServer {
    ConsoleFuzzServer() : uploads("rookfuzz-console")
    {
        const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(listening, 4) != 0
            || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listening >= 0)
                ::close(listening);
            return;
        }
        console = new rook::Console();
        if (!console->listenOnFileDescriptor(listening))
            return;
        port = ntohs(address.sin_port);
    }
    rook::Console* console = nullptr;  // kept for the run
    FuzzDirectory uploads;
    int port = 0;
};

// Connects, sends everything while reading what comes back, closes its sending side and reads
// until the console closes the connection. False when no connection could be made.
bool consoleFuzzSession(int port, const uint8_t* data, size_t size)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    size_t sent = 0;
    bool writing = true;
    char answer[4096];
    for (;;) {
        if (writing && sent == size) {
            ::shutdown(fd, SHUT_WR);
            writing = false;
        }
        pollfd p{fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(fd, answer, sizeof(answer), 0);
            if (got == 0 || (got < 0 && errno != EINTR))
                break;  // closed by the console (after "exit", possibly before all was sent)
        }
        if (writing && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                writing = false;  // the console closed the connection
        }
    }
    ::close(fd);
    return true;
}

} // namespace

int fuzzConsoleSession(const uint8_t* data, size_t size)
{
    static ConsoleFuzzServer server;
    if (server.port == 0 || server.uploads.path().empty())
        return 0;
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    files->setWritablePath(server.uploads.path());
    consoleFuzzSession(server.port, data, size);
    files->setWritablePath(writable);
    // Uploads are plain files directly in the writable path.
    std::error_code error;
    for (fs::directory_iterator it(server.uploads.path(), error), end; !error && it != end; it.increment(error))
        if (it->is_symlink(error) || !it->is_regular_file(error))
            abort();
    server.uploads.empty();
    return 0;
}

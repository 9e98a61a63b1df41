#include "rook/foundation/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "rook/foundation/Base64.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

const char* const Console::PROMPT = "> ";

// A connected client. The server thread owns the descriptor; writers from other threads hold
// a handle and write under the mutex only while the connection is open.
//
// Output keeps the order of the commands that made it. Work posted to the engine thread gets a
// place in the client's output queue when it is posted; what it writes is held in that place
// until it has run, and whatever is written after it was posted (the next command's text, the
// prompt) waits behind it. With nothing in the queue, writes go straight out.
class Console::Client {
public:
    explicit Client(int socket) : fd(socket) {}

    // A place in the output queue: engine work not yet run, or text waiting behind one.
    struct Pending {
        bool waiting = false; // engine work that has not finished yet
        std::string text;
    };

    // Writes under the mutex: held when the queue is not empty (or when written by posted work
    // into its own place), sent otherwise. -1 once the connection is closed.
    ssize_t write(const void* data, size_t length, int flags);
    // Engine work for this client has been posted: it takes the next place in the queue.
    std::shared_ptr<Pending> reserve();
    // The posted work has run: its place and every finished place before a waiting one go out.
    void finish(const std::shared_ptr<Pending>& place);

    std::mutex mutex;
    const int fd;
    bool open = true;            // guarded by mutex
    bool closeRequested = false; // server thread only: set by "exit"
    std::deque<std::shared_ptr<Pending>> queue; // guarded by mutex
};

namespace {

constexpr size_t kPromptLength = 2;
constexpr size_t kSendPiece = 512;
constexpr size_t kLineBuffer = 512;
constexpr size_t kFormatBuffer = 16386;
constexpr int kPollMilliseconds = 1000;
// A writer waits at most this many poll periods in a row for a peer that takes nothing.
constexpr int kMaxSendStalls = 10;
// Log lines waiting for the server beyond this are dropped, oldest first.
constexpr size_t kMaxQueuedDebugMessages = 4096;

// The client whose command runs on this thread right now (script commands on the engine
// thread): writes addressed to its descriptor go through its handle.
thread_local const Console::ClientHandle* t_boundClient = nullptr;

struct BoundClient {
    explicit BoundClient(const Console::ClientHandle& client) : previous(t_boundClient) { t_boundClient = &client; }
    ~BoundClient() { t_boundClient = previous; }
    const Console::ClientHandle* previous;
};

// The output place of the posted work running on this thread, and its client.
thread_local const Console::Client* t_placeOwner = nullptr;
thread_local Console::Client::Pending* t_place = nullptr;

std::mutex g_logConsoleMutex;
Console* g_logConsole = nullptr;

// The director's requests of every console, run at its next display refresh.
std::mutex g_directorRequestsMutex;
std::vector<std::function<void()>> g_directorRequests;

void forwardLogLine(const char* text)
{
    std::lock_guard<std::mutex> lock(g_logConsoleMutex);
    if (g_logConsole)
        g_logConsole->log(text);
}

bool isPrompt(const void* data, size_t length)
{
    return length == kPromptLength && memcmp(data, Console::PROMPT, kPromptLength) == 0;
}

// Sends every byte, however the kernel splits it up: short writes continue where they
// stopped, interrupted calls are retried, and a full non-blocking socket is waited for.
ssize_t sendAll(int fd, const void* data, size_t length, int flags)
{
    const char* bytes = static_cast<const char*>(data);
    size_t sent = 0;
    int stalls = 0;
    while (sent < length) {
        const size_t piece = std::min(kSendPiece, length - sent);
        const ssize_t n = ::send(fd, bytes + sent, piece, flags | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            stalls = 0;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && stalls < kMaxSendStalls) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kPollMilliseconds) == 0)
                ++stalls;
            continue;
        }
        break;
    }
    return sent == 0 && length > 0 ? -1 : static_cast<ssize_t>(sent);
}

// One byte from the socket: 1, 0 when the peer closed the connection, -1 on error.
int receiveByte(int fd, char* out)
{
    for (;;) {
        const ssize_t n = ::recv(fd, out, 1, 0);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return -1;
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isForbiddenInFileName(char c)
{
    return c == '\0' || strchr(":/\\?%*<>\"|\r\n\t", c) != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Console::Command

Console::Command::Command(const std::string& name, const std::string& help) : _name(name), _help(help) {}

Console::Command::Command(const std::string& name, const std::string& help, const Callback& callback)
    : _name(name), _help(help), _callback(callback)
{
}

Console::Command::Command(const Command& other) : _name(other._name), _help(other._help), _callback(other._callback)
{
    for (const auto& entry : other._subCommands)
        _subCommands[entry.first] = new Command(*entry.second);
}

Console::Command::Command(Command&& other) noexcept
    : _name(std::move(other._name)), _help(std::move(other._help)), _callback(std::move(other._callback)),
      _subCommands(std::move(other._subCommands))
{
    other._subCommands.clear();
}

Console::Command& Console::Command::operator=(const Command& other)
{
    if (this != &other) {
        Command copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Console::Command& Console::Command::operator=(Command&& other) noexcept
{
    if (this != &other) {
        clearSubCommands();
        _name = std::move(other._name);
        _help = std::move(other._help);
        _callback = std::move(other._callback);
        _subCommands = std::move(other._subCommands);
        other._subCommands.clear();
    }
    return *this;
}

Console::Command::~Command() { clearSubCommands(); }

void Console::Command::clearSubCommands()
{
    for (auto& entry : _subCommands)
        delete entry.second;
    _subCommands.clear();
}

void Console::Command::addSubCommand(const Command& subCommand)
{
    Command* copy = new Command(subCommand);
    auto it = _subCommands.find(subCommand._name);
    if (it != _subCommands.end()) {
        delete it->second;
        it->second = copy;
    } else {
        _subCommands[subCommand._name] = copy;
    }
}

const Console::Command* Console::Command::getSubCommand(const std::string& name) const
{
    auto it = _subCommands.find(name);
    return it == _subCommands.end() ? nullptr : it->second;
}

void Console::Command::delSubCommand(const std::string& name)
{
    auto it = _subCommands.find(name);
    if (it != _subCommands.end()) {
        delete it->second;
        _subCommands.erase(it);
    }
}

void Console::Command::commandGeneric(Console* console, int fd, const std::string& args) const
{
    std::string key = args;
    const size_t space = args.find(' ');
    if (space != std::string::npos && space != 0)
        key = args.substr(0, space);

    if (key == "help" || key == "-h") {
        commandHelp(console, fd);
        return;
    }
    auto it = _subCommands.find(key);
    if (it != _subCommands.end()) {
        if (it->second->_callback)
            it->second->_callback(fd, args);
    } else if (_callback) {
        _callback(fd, args);
    }
}

void Console::Command::commandHelp(Console* console, int fd) const
{
    if (!_help.empty())
        console->sendFormatted(fd, "%s\n", _help.c_str());
    if (!_subCommands.empty())
        console->printHelp(fd, _subCommands, "");
}

// ---------------------------------------------------------------------------------------
// Construction and the command table

Console::Console()
{
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    registerBuiltinCommands();
}

Console::~Console()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(g_logConsoleMutex);
        if (g_logConsole == this) {
            g_logConsole = nullptr;
            setLogSink(nullptr);
        }
    }
    {
        std::lock_guard<std::mutex> lock(_commandsMutex);
        for (auto& entry : _commands)
            delete entry.second;
        _commands.clear();
    }
    _engineWork.end();
    if (_wakeFd >= 0)
        ::close(_wakeFd);
}

void Console::addCommandLocked(const Command& command)
{
    Command* copy = new Command(command);
    auto it = _commands.find(command.getName());
    if (it != _commands.end()) {
        delete it->second;
        it->second = copy;
    } else {
        _commands[command.getName()] = copy;
    }
}

void Console::addCommand(const Command& command)
{
    std::lock_guard<std::mutex> lock(_commandsMutex);
    addCommandLocked(command);
}

void Console::addScriptCommand(const Command& command)
{
    // Rebuild the command with every handler moved to the engine thread.
    std::function<Command(const Command&)> onEngineThread = [this, &onEngineThread](const Command& source) {
        Callback callback;
        if (const Callback& original = source.getCallback()) {
            callback = [this, original](int fd, const std::string& args) {
                postToEngine(fd, [original, fd, args](const ClientHandle& client) {
                    BoundClient bound(client);
                    original(fd, args);
                });
            };
        }
        Command result(source.getName(), source.getHelp(), callback);
        for (const auto& entry : source.getSubCommands())
            result.addSubCommand(onEngineThread(*entry.second));
        return result;
    };
    addCommand(onEngineThread(command));
}

void Console::addSubCommand(const std::string& commandName, const Command& subCommand)
{
    std::lock_guard<std::mutex> lock(_commandsMutex);
    auto it = _commands.find(commandName);
    if (it != _commands.end())
        it->second->addSubCommand(subCommand);
}

void Console::delCommand(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_commandsMutex);
    auto it = _commands.find(name);
    if (it != _commands.end()) {
        delete it->second;
        _commands.erase(it);
    }
}

bool Console::getCommand(const std::string& name, Command* out) const
{
    std::lock_guard<std::mutex> lock(_commandsMutex);
    auto it = _commands.find(name);
    if (it == _commands.end())
        return false;
    if (out)
        *out = *it->second;
    return true;
}

// The client's engine work, to be posted: it takes the client's next place in its output queue,
// writes into that place while it runs, and lets the place go out when it has run.
std::function<void()> Console::placedWork(const ClientHandle& client,
                                          const std::function<void(const ClientHandle&)>& work)
{
    std::shared_ptr<Client::Pending> place = client->reserve();
    return [client, work, place]() {
        const Client* previousOwner = t_placeOwner;
        Client::Pending* previousPlace = t_place;
        t_placeOwner = client.get();
        t_place = place.get();
        work(client);
        t_placeOwner = previousOwner;
        t_place = previousPlace;
        client->finish(place);
    };
}

Console::ClientHandle Console::clientForEngineWork(int fd) const
{
    ClientHandle client = clientFor(fd);
    if (client && !EngineQueue::hasScheduler()) {
        sendFormattedToClient(client, "The engine thread is not available.\n");
        return nullptr;
    }
    return client;
}

bool Console::postToEngine(int fd, const std::function<void(const ClientHandle&)>& work)
{
    ClientHandle client = clientForEngineWork(fd);
    if (!client)
        return false;
    _engineWork.post(placedWork(client, work));
    return true;
}

bool Console::postToDirector(int fd, const std::function<void(const ClientHandle&)>& work)
{
    ClientHandle client = clientForEngineWork(fd);
    if (!client)
        return false;
    // Dropped with the console's other engine work once it has ended.
    std::function<void()> request = [owner = _engineWork, placed = placedWork(client, work)] {
        if (!owner.hasEnded())
            placed();
    };
    std::lock_guard<std::mutex> lock(g_directorRequestsMutex);
    g_directorRequests.push_back(std::move(request));
    return true;
}

void Console::performDirectorRequests()
{
    std::vector<std::function<void()>> requests;
    {
        std::lock_guard<std::mutex> lock(g_directorRequestsMutex);
        if (g_directorRequests.empty())
            return;
        requests.swap(g_directorRequests);
    }
    for (const auto& request : requests)
        request();
}

ssize_t Console::Client::write(const void* data, size_t length, int flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!open)
        return -1;
    if (t_placeOwner == this && t_place) {
        t_place->text.append(static_cast<const char*>(data), length);
        return static_cast<ssize_t>(length);
    }
    if (queue.empty())
        return sendAll(fd, data, length, flags);
    if (queue.back()->waiting)
        queue.push_back(std::make_shared<Pending>());
    queue.back()->text.append(static_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
}

std::shared_ptr<Console::Client::Pending> Console::Client::reserve()
{
    auto place = std::make_shared<Pending>();
    place->waiting = true;
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(place);
    return place;
}

void Console::Client::finish(const std::shared_ptr<Pending>& place)
{
    std::lock_guard<std::mutex> lock(mutex);
    place->waiting = false;
    while (!queue.empty() && !queue.front()->waiting) {
        const std::string text = std::move(queue.front()->text);
        queue.pop_front();
        if (open && !text.empty())
            sendAll(fd, text.data(), text.size(), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Log forwarding

void Console::setLogConsole(Console* console)
{
    std::lock_guard<std::mutex> lock(g_logConsoleMutex);
    if (console)
        setLogSink(forwardLogLine);
    else if (g_logConsole)
        setLogSink(nullptr);
    g_logConsole = console;
}

void Console::log(const char* text)
{
    if (!_forwardDebugMessages.load() || !text)
        return;
    {
        std::lock_guard<std::mutex> lock(_debugQueueMutex);
        if (_debugQueue.size() >= kMaxQueuedDebugMessages)
            _debugQueue.erase(_debugQueue.begin());
        _debugQueue.emplace_back(text);
    }
    wake();
}

void Console::forwardDebugMessages()
{
    std::vector<std::string> pending;
    {
        std::unique_lock<std::mutex> lock(_debugQueueMutex, std::try_to_lock);
        if (!lock.owns_lock() || _debugQueue.empty())
            return;
        pending.swap(_debugQueue);
    }
    std::vector<ClientHandle> clients;
    {
        std::lock_guard<std::mutex> lock(_clientsMutex);
        clients = _clients;
    }
    for (const std::string& text : pending)
        for (const ClientHandle& client : clients)
            sendToClient(client, text.data(), text.size());
}

void Console::wake()
{
    if (_wakeFd >= 0) {
        const uint64_t one = 1;
        ssize_t ignored = ::write(_wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

// ---------------------------------------------------------------------------------------
// Output

ssize_t Console::sendToClient(const ClientHandle& client, const void* data, size_t length)
{
    if (!client || length == 0)
        return 0;
    if (isPrompt(data, length)) {
        fputs("bad parameter error: a buffer is the prompt string.\n", stderr);
        return 0;
    }
    return client->write(data, length, 0);
}

ssize_t Console::sendToConsole(int fd, const void* data, size_t length, int flags)
{
    if (length == 0)
        return 0;
    if (isPrompt(data, length)) {
        fputs("bad parameter error: a buffer is the prompt string.\n", stderr);
        return 0;
    }
    ClientHandle client;
    if (t_boundClient && (*t_boundClient)->fd == fd) {
        client = *t_boundClient;
    } else {
        std::lock_guard<std::mutex> lock(_clientsMutex);
        for (const ClientHandle& c : _clients)
            if (c->fd == fd)
                client = c;
        if (!client && _retiredFds.count(fd))
            return -1; // a client of ours that has been closed
    }
    if (!client)
        return sendAll(fd, data, length, flags);
    return client->write(data, length, flags);
}

namespace {
// Formats into the console's fixed buffer, cutting longer output.
std::string formatText(const char* format, va_list args)
{
    char buffer[kFormatBuffer];
    const int n = vsnprintf(buffer, sizeof(buffer), format, args);
    if (n < 0)
        return std::string();
    return std::string(buffer, std::min(static_cast<size_t>(n), sizeof(buffer) - 1));
}
} // namespace

void Console::sendFormatted(int fd, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    sendToConsole(fd, text.data(), text.size());
}

void Console::sendFormattedToClient(const ClientHandle& client, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    sendToClient(client, text.data(), text.size());
}

void Console::sendPrompt(int fd)
{
    ClientHandle client;
    if (t_boundClient && (*t_boundClient)->fd == fd)
        client = *t_boundClient;
    else
        client = clientFor(fd);
    if (client) {
        sendPromptToClient(client);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_clientsMutex);
        if (_retiredFds.count(fd))
            return;
    }
    ssize_t ignored = ::send(fd, PROMPT, kPromptLength, MSG_NOSIGNAL);
    (void)ignored;
}

void Console::sendPromptToClient(const ClientHandle& client)
{
    if (!client)
        return;
    client->write(PROMPT, kPromptLength, 0);
}

Console::ClientHandle Console::clientFor(int fd) const
{
    std::lock_guard<std::mutex> lock(_clientsMutex);
    for (const ClientHandle& client : _clients)
        if (client->fd == fd)
            return client;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Text helpers

void Console::trimLeft(std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    text.erase(0, i);
}

void Console::trimRight(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    text.erase(n);
}

std::vector<std::string> Console::split(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool Console::isFloat(const std::string& text)
{
    if (text.empty() || isSpace(text[0]))
        return false;
    char* end = nullptr;
    errno = 0;
    strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

std::string Console::helpText(const std::unordered_map<std::string, Command*>& commands, const std::string& prefix)
{
    std::string text = prefix;
    for (const auto& entry : commands) {
        const Command* command = entry.second;
        if (command->getHelp().empty())
            continue;
        text += '\t';
        text += command->getName();
        const size_t length = command->getName().size();
        if (length <= 23)
            text.append(3 - length / 8, '\t');
        text += command->getHelp();
        text += '\n';
    }
    return text;
}

void Console::printHelp(int fd, const std::unordered_map<std::string, Command*>& commands, const std::string& prefix)
{
    const std::string text = helpText(commands, prefix);
    sendToConsole(fd, text.data(), text.size());
}

// ---------------------------------------------------------------------------------------
// Starting and stopping

void Console::setBindAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    _bindAddress = address;
}

std::string Console::getBindAddress() const
{
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    return _bindAddress;
}

bool Console::listenOnTCP(int port)
{
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    if (_running.load()) {
        rook::log("Console already started. 'stop' it before calling 'listen' again");
        return false;
    }

    char portText[16];
    snprintf(portText, sizeof(portText), "%d", port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    const char* host = nullptr;
    if (!_bindAddress.empty()) {
        host = _bindAddress.c_str();
        hints.ai_flags |= AI_NUMERICHOST;
    }
    addrinfo* addresses = nullptr;
    const int error = ::getaddrinfo(host, portText, &hints, &addresses);
    if (error != 0) {
        fprintf(stderr, "net_listen error for %s: %s", portText, gai_strerror(error));
        return false;
    }

    int listenFd = -1;
    const addrinfo* bound = nullptr;
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        listenFd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (listenFd < 0)
            continue;
        const int on = 1;
        setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (::bind(listenFd, a->ai_addr, a->ai_addrlen) == 0) {
            bound = a;
            break;
        }
        ::close(listenFd);
        listenFd = -1;
    }
    if (!bound) {
        fprintf(stderr, "net_listen: %s\n", strerror(errno));
        freeaddrinfo(addresses);
        return false;
    }
    if (::listen(listenFd, 50) != 0) {
        fprintf(stderr, "net_listen: %s\n", strerror(errno));
        ::close(listenFd);
        freeaddrinfo(addresses);
        return false;
    }

    char text[INET6_ADDRSTRLEN] = {};
    if (bound->ai_family == AF_INET6) {
        _isIpv6Server = true;
        const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(bound->ai_addr);
        if (inet_ntop(AF_INET6, &sin6->sin6_addr, text, sizeof(text)))
            rook::log("Console: IPV6 server is listening on [%s]:%d", text, port);
        else
            fprintf(stderr, "inet_ntop: %s\n", strerror(errno));
    } else {
        _isIpv6Server = false;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(bound->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof(text)))
            rook::log("Console: IPV4 server is listening on %s:%d", text, port);
        else
            fprintf(stderr, "inet_ntop: %s\n", strerror(errno));
    }
    freeaddrinfo(addresses);
    return startLocked(listenFd);
}

bool Console::listenOnFileDescriptor(int fd)
{
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    return startLocked(fd);
}

bool Console::startLocked(int fd)
{
    if (_running.load()) {
        rook::log("Console already started. 'stop' it before calling 'listen' again");
        return false;
    }
    if (_thread.joinable())
        _thread.join();
    _listenSocket = fd;
    _endRequested.store(false);
    _running.store(true); // before the thread starts, so that a second listen is refused
    _thread = std::thread(&Console::loop, this);
    return true;
}

void Console::stop()
{
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    if (!_thread.joinable())
        return;
    _endRequested.store(true);
    wake();
    {
        // Unblocks a server thread that waits inside a half-received line or a send.
        std::lock_guard<std::mutex> clientsLock(_clientsMutex);
        for (const ClientHandle& client : _clients)
            ::shutdown(client->fd, SHUT_RDWR);
    }
    _thread.join();
}

// ---------------------------------------------------------------------------------------
// The server thread

void Console::loop()
{
    while (!_endRequested.load()) {
        std::vector<ClientHandle> clients;
        {
            std::lock_guard<std::mutex> lock(_clientsMutex);
            clients = _clients;
        }
        std::vector<pollfd> watched;
        watched.push_back({_wakeFd, POLLIN, 0});
        watched.push_back({_listenSocket, POLLIN, 0});
        for (const ClientHandle& client : clients)
            watched.push_back({client->fd, POLLIN, 0});

        const int ready = ::poll(watched.data(), watched.size(), kPollMilliseconds);
        if (ready < 0) {
            if (errno != EINTR)
                rook::log("Abnormal error in select()\n");
        } else if (ready > 0) {
            if (watched[0].revents) {
                uint64_t count = 0;
                ssize_t ignored = ::read(_wakeFd, &count, sizeof(count));
                (void)ignored;
            }
            if (watched[1].revents & POLLIN)
                acceptClient();

            std::vector<ClientHandle> finished;
            for (size_t i = 0; i < clients.size() && !_endRequested.load(); ++i) {
                if (!(watched[i + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ClientHandle& client = clients[i];
                int waiting = 0;
                if (::ioctl(client->fd, FIONREAD, &waiting) < 0) {
                    rook::log("Abnormal error in ioctl()\n");
                    break;
                }
                if (waiting == 0 || parseCommand(client) != LineResult::Ok)
                    finished.push_back(client);
            }
            for (const ClientHandle& client : finished)
                closeClient(client);
        }
        forwardDebugMessages();
    }

    std::vector<ClientHandle> clients;
    {
        std::lock_guard<std::mutex> lock(_clientsMutex);
        clients = _clients;
    }
    for (const ClientHandle& client : clients)
        closeClient(client);
    ::close(_listenSocket);
    _listenSocket = -1;
    _running.store(false);
}

void Console::acceptClient()
{
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    const int fd = ::accept4(_listenSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ClientHandle client = std::make_shared<Client>(fd);
    {
        std::lock_guard<std::mutex> lock(_clientsMutex);
        _retiredFds.erase(fd);
        _clients.push_back(client);
    }
    // Every send passes MSG_NOSIGNAL: a peer that went away gives an error, not SIGPIPE.
    sendPromptToClient(client);
}

void Console::closeClient(const ClientHandle& client)
{
    std::lock_guard<std::mutex> lock(_clientsMutex);
    {
        std::lock_guard<std::mutex> clientLock(client->mutex);
        if (!client->open)
            return;
        ::close(client->fd);
        client->open = false;
    }
    _clients.erase(std::remove(_clients.begin(), _clients.end(), client), _clients.end());
    _retiredFds.insert(client->fd);
}

Console::LineResult Console::parseCommand(const ClientHandle& client)
{
    const int fd = client->fd;
    char buffer[kLineBuffer];
    size_t length = 0;
    bool lineFeed = false;
    bool peerClosed = false;

    while (length < 6) {
        const int r = receiveByte(fd, &buffer[length]);
        if (r < 0)
            return LineResult::Failed;
        if (r == 0) {
            peerClosed = true;
            length = 0; // a line cut short by the peer is dropped
            break;
        }
        if (buffer[length++] == '\n') {
            lineFeed = true;
            break;
        }
    }

    if (length == 6 && memcmp(buffer, "upload", 6) == 0) {
        uploadFromSocket(fd);
    } else {
        if (!lineFeed && !peerClosed && length == 6) {
            while (length < kLineBuffer - 1) {
                const int r = receiveByte(fd, &buffer[length]);
                if (r < 0) {
                    sendPromptToClient(client);
                    sendToClient(client, "Unknown error!\n", 15);
                    return LineResult::Failed;
                }
                if (r == 0)
                    break;
                if (buffer[length++] == '\n')
                    break;
            }
        }
        // The line feed (and a carriage return before it) is not part of the line, so a
        // line ending in the separator has no empty last command.
        std::string line(buffer, length);
        trimRight(line);
        for (std::string command : split(line, getCommandSeparator())) {
            trimRight(command);
            trimLeft(command);
            const std::string error = performCommand(fd, command);
            if (client->closeRequested)
                return LineResult::Closed; // "exit": nothing more reaches this client
            if (!error.empty()) {
                sendToClient(client, error.data(), error.size());
                break;
            }
        }
    }
    sendPromptToClient(client);
    return LineResult::Ok;
}

std::string Console::performCommand(int fd, const std::string& text)
{
    std::vector<std::string> pieces = split(text, ' ');
    if (pieces.empty())
        return "Unknown command. Type 'help' for options\n";
    std::string name = pieces[0];
    trimLeft(name);
    trimRight(name);
    Command command;
    if (!getCommand(name, &command))
        return "Unknown command " + text + ". Type 'help' for options\n";

    std::string args;
    for (size_t i = 1; i < pieces.size(); ++i) {
        trimLeft(pieces[i]);
        trimRight(pieces[i]);
        if (i > 1)
            args += ' ';
        args += pieces[i];
    }
    command.commandGeneric(this, fd, args);
    return std::string();
}

void Console::uploadFromSocket(int fd)
{
    static const char kInvalidArgs[] = "upload: invalid args! Type 'help' for options\n";
    static const char kInvalidName[] = "upload: invalid file name!\n";
    static const char kCannotCreate[] = "can't create file!\n";

    char c = 0;
    if (receiveByte(fd, &c) != 1 || c != ' ') {
        sendToConsole(fd, kInvalidArgs, sizeof(kInvalidArgs) - 1);
        return;
    }

    // The name ends at a space; a line feed or a name that does not end within the line
    // buffer makes it invalid, as do the characters that could leave the writable path or
    // are not portable in file names.
    std::string name;
    bool terminated = false;
    bool valid = true;
    while (name.size() < kLineBuffer - 1) {
        if (receiveByte(fd, &c) != 1)
            break;
        if (c == ' ') {
            terminated = true;
            break;
        }
        if (isForbiddenInFileName(c))
            valid = false;
        if (c == '\n')
            break;
        name += c;
    }
    if (!terminated || !valid || name.empty() || name == "." || name == "..") {
        sendToConsole(fd, kInvalidName, sizeof(kInvalidName) - 1);
        return;
    }

    FileUtils* fileUtils = FileUtils::getInstance();
    std::string directory = fileUtils ? fileUtils->getWritablePath() : std::string();
    FILE* file = nullptr;
    if (!directory.empty()) {
        if (directory.back() != '/')
            directory += '/';
        file = fopen(fileUtils->getSuitableFOpen(directory + name).c_str(), "wb");
    }
    if (!file) {
        sendToConsole(fd, kCannotCreate, sizeof(kCannotCreate) - 1);
        return;
    }

    // Base64 text in groups of four; the group that holds the line feed (or that the peer
    // cut short) ends the transfer and is dropped.
    for (;;) {
        unsigned char group[4] = {'=', '=', '=', '='};
        size_t filled = 0;
        bool end = false;
        while (filled < 4) {
            if (receiveByte(fd, reinterpret_cast<char*>(&group[filled])) != 1) {
                end = true;
                break;
            }
            if (group[filled++] == '\n') {
                end = true;
                break;
            }
        }
        if (end)
            break;
        unsigned char* decoded = nullptr;
        const int n = base64Decode(group, 4, &decoded);
        if (decoded && n > 0)
            fwrite(decoded, 1, static_cast<size_t>(n), file);
        free(decoded);
    }
    fclose(file);
}

// ---------------------------------------------------------------------------------------
// Built-in commands that run on the console's thread

void Console::registerBuiltinCommands()
{
    auto bind = [this](void (Console::*handler)(int, const std::string&)) -> Callback {
        return [this, handler](int fd, const std::string& args) { (this->*handler)(fd, args); };
    };

    std::lock_guard<std::mutex> lock(_commandsMutex);
    addCommandLocked({"allocator", "Display allocator diagnostics for all allocators. Args: [-h | help | ]",
                      bind(&Console::commandAllocator)});
    addCommandLocked({"config", "Print the Configuration object. Args: [-h | help | ]", bind(&Console::commandConfig)});

    Command debugmsg("debugmsg",
                     "Whether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]",
                     bind(&Console::commandDebugMsg));
    debugmsg.addSubCommand({"on", "enable debug logging", bind(&Console::commandDebugMsgSubCommandOnOff)});
    debugmsg.addSubCommand({"off", "disable debug logging", bind(&Console::commandDebugMsgSubCommandOnOff)});
    addCommandLocked(debugmsg);

    Command director("director", "director commands, type -h or [director help] to list supported directives");
    director.addSubCommand({"pause", "pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption",
                            bind(&Console::commandDirectorSubCommand)});
    director.addSubCommand({"resume", "resume all scheduled timers", bind(&Console::commandDirectorSubCommand)});
    director.addSubCommand({"stop", "Stops the animation. Nothing will be drawn.", bind(&Console::commandDirectorSubCommand)});
    director.addSubCommand({"start", "Restart the animation again, Call this function only if [director stop] was called earlier",
                            bind(&Console::commandDirectorSubCommand)});
    director.addSubCommand({"end", "exit this app.", bind(&Console::commandDirectorSubCommand)});
    addCommandLocked(director);

    addCommandLocked({"exit", "Close connection to the console. Args: [-h | help | ]", bind(&Console::commandExit)});

    Command fileutils("fileutils", "Flush or print the FileUtils info. Args: [-h | help | flush | ]",
                      bind(&Console::commandFileUtils));
    fileutils.addSubCommand({"flush", "Purges the file searching cache.", bind(&Console::commandFileUtilsSubCommandFlush)});
    addCommandLocked(fileutils);

    Command fps("fps", "Turn on / off the FPS. Args: [-h | help | on | off | ]", bind(&Console::commandFps));
    fps.addSubCommand({"on", "Display the FPS on the bottom-left corner.", bind(&Console::commandFpsSubCommandOnOff)});
    fps.addSubCommand({"off", "Hide the FPS on the bottom-left corner.", bind(&Console::commandFpsSubCommandOnOff)});
    addCommandLocked(fps);

    addCommandLocked({"help", "Print this message. Args: [ ]", bind(&Console::commandHelpAll)});

    Command projection("projection", "Change or print the current projection. Args: [-h | help | 2d | 3d | ]",
                       bind(&Console::commandProjection));
    projection.addSubCommand({"2d", "sets a 2D projection (orthogonal projection).", bind(&Console::commandProjectionSubCommand)});
    projection.addSubCommand({"3d", "sets a 3D projection with a fovy=60, znear=0.5f and zfar=1500.",
                              bind(&Console::commandProjectionSubCommand)});
    addCommandLocked(projection);

    Command resolution("resolution",
                       "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]",
                       bind(&Console::commandResolution));
    resolution.addSubCommand({"", "", bind(&Console::commandResolutionSubCommandEmpty)});
    addCommandLocked(resolution);

    addCommandLocked({"scenegraph", "Print the scene graph", bind(&Console::commandSceneGraph)});

    Command texture("texture", "Flush or print the TextureCache info. Args: [-h | help | flush | ] ",
                    bind(&Console::commandTextures));
    texture.addSubCommand({"flush", "Purges the dictionary of loaded textures.", bind(&Console::commandTexturesSubCommandFlush)});
    addCommandLocked(texture);

    Command touch("touch", "simulate touch event via console, type -h or [touch help] to list supported directives");
    touch.addSubCommand({"tap", "touch tap x y: simulate touch tap at (x,y).", bind(&Console::commandTouchSubCommandTap)});
    touch.addSubCommand({"swipe", "touch swipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).",
                         bind(&Console::commandTouchSubCommandSwipe)});
    addCommandLocked(touch);

    addCommandLocked({"upload", "upload file. Args: [filename base64_encoded_data]", bind(&Console::commandUpload)});
    addCommandLocked({"version", "print version string ", bind(&Console::commandVersion)});
}

void Console::commandAllocator(int fd, const std::string&)
{
    sendFormatted(fd, "allocator diagnostics not available. RK_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in rkConfig\n");
}

void Console::commandDebugMsg(int fd, const std::string&)
{
    sendFormatted(fd, "Debug message is: %s\n", _forwardDebugMessages.load() ? "on" : "off");
}

void Console::commandDebugMsgSubCommandOnOff(int, const std::string& args)
{
    _forwardDebugMessages.store(args == "on");
}

void Console::commandExit(int fd, const std::string&)
{
    // The server closes the connection as soon as this command returns; nothing else of
    // the line runs and no prompt follows.
    if (ClientHandle client = clientFor(fd))
        client->closeRequested = true;
}

void Console::commandFileUtilsSubCommandFlush(int, const std::string&)
{
    if (FileUtils* fileUtils = FileUtils::getInstance())
        fileUtils->purgeCachedEntries();
}

void Console::commandHelpAll(int fd, const std::string&)
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(_commandsMutex);
        text = helpText(_commands, "\nAvailable commands:\n");
    }
    sendToConsole(fd, text.data(), text.size());
}

void Console::commandUpload(int fd, const std::string&) { uploadFromSocket(fd); }

void Console::commandVersion(int fd, const std::string&) { sendFormatted(fd, "%s\n", ROOK_VERSION_STRING); }

} // namespace rook

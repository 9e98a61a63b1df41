#include "game/net/SocketManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "game/net/Frame.h"
#include "game/net/SpscQueue.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"

namespace net {

namespace {

// Bytes asked of the kernel in one read.
constexpr size_t kSocketReadBlock = 128 * 1024;
// Bytes read from one connection in one pass, so that a fast peer cannot starve the others.
constexpr size_t kSocketReadPerPass = 256 * 1024;
// Batches of events on their way to the engine thread, and emptied ones on their way back.
constexpr size_t kSocketReadyBatches = 256;
constexpr size_t kSocketSpareBatches = 4;
// A batch that grew larger than this is freed rather than used again.
constexpr size_t kSocketLargeBatch = 512 * 1024;
// Nothing more is read while the events the engine thread has not taken weigh this much.
constexpr size_t kSocketUndeliveredLimit = 4 * 1024 * 1024;
// How long a closed connection may take to send what was queued before it was closed.
constexpr double kSocketCloseLinger = 5.0;
// Small frames are gathered into pieces of about this size; a larger frame is a piece alone.
constexpr size_t kSocketSendPiece = 64 * 1024;
// The room of a buffer of small frames: a piece not yet full takes one more small frame, or the
// small frames of another piece.
constexpr size_t kSocketSendBuffer = 2 * kSocketSendPiece;
// Buffers of small frames kept for use again once their frames went out.
constexpr size_t kSocketSpareBuffers = 16;
// Pieces handed to the kernel in one call.
constexpr int kSocketPiecesPerWrite = 64;
// A send queue that held this much gives the memory back to the system once it is empty.
constexpr size_t kSocketLargeQueue = 1 << 20;
const char* const kSocketDeliveryKey = "net.SocketManager.delivery";

SocketManager* s_socketManager = nullptr;

double socketNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bytes of a connection's frames that were written or dropped, counted up by the socket thread
// alone; the engine thread counts what it gave, and what waits is the difference.
using SocketDoneBytes = std::shared_ptr<std::atomic<uint64_t>>;

// Adds to a count that only the calling thread changes.
void socketCountUp(std::atomic<uint64_t>& count, uint64_t bytes)
{
    count.store(count.load(std::memory_order_relaxed) + bytes, std::memory_order_release);
}

struct SocketCommand {
    enum Kind { Connect, Send, Close, Stop } kind = Send;
    int id = 0;
    std::string data; // the host, or a frame's bytes
    int port = 0;
    uint32_t maxFrameLength = 0;
    double timeout = 0;
    SocketDoneBytes done; // Connect: the connection's count of bytes written or dropped
};

// Events in the order they happened, as the socket thread gathered them in one pass: what each
// event carries beside its payload or reason, and those bytes one after another.
struct SocketEventBatch {
    struct Entry {
        SocketEventType type;
        int connection;
        uint32_t messageId;
        size_t offset; // of the payload (Message) or the reason in `bytes`
        size_t size;
    };
    std::vector<Entry> entries;
    std::string bytes;

    void add(SocketEventType type, int connection, uint32_t messageId, const char* data, size_t size)
    {
        entries.push_back(Entry{type, connection, messageId, bytes.size(), size});
        bytes.append(data, size);
    }
    // What the batch holds, as counted against the limit of undelivered events.
    size_t weight() const { return bytes.size() + entries.size() * sizeof(Entry); }
    size_t footprint() const { return bytes.capacity() + entries.capacity() * sizeof(Entry); }
};

} // namespace

const char* socketEventName(SocketEventType type)
{
    switch (type) {
    case SocketEventType::Message:
        return "netmsg";
    case SocketEventType::ConnectSuccess:
        return "connect_success";
    case SocketEventType::ConnectFail:
        return "connect_fail";
    case SocketEventType::ConnectBroken:
        return "connect_broken";
    case SocketEventType::ConnectClose:
        return "connect_close";
    }
    return "";
}

// The socket thread, the commands it takes and the events it posts. Members marked (socket)
// belong to the socket thread, (engine) to the engine thread.
//
// Events go to the engine thread in batches, one per pass of the select loop, through a
// lock-free ring; the engine thread hands the batches it emptied back through a second one, so
// that their memory serves again. Reading stops while the engine thread has too much to take;
// the socket thread then asks to be woken as soon as the engine thread made room.
struct SocketManager::Worker {
    struct Link {
        int fd = -1;
        bool connecting = true;
        bool closing = false; // closed by the game: sends what is queued, then goes
        double deadline = 0;  // of the connection attempt, or of the closing
        FrameReader reader{SocketManager::kDefaultMaxFrameLength};
        std::deque<std::string> out; // frames to send in pieces, the first one from outOffset on
        size_t outOffset = 0;
        size_t outBytes = 0;         // of `out`, not yet sent
        bool heldLargeQueue = false; // outBytes reached kSocketLargeQueue since it was last empty
        SocketDoneBytes done;
    };

    // Commands in the order given, without bound: the engine thread appends, the socket thread
    // takes them all at once, so that none waits for the engine thread to call in again.
    // Frames for one connection given one after another share a command while small.
    std::mutex commandsLock;
    std::vector<SocketCommand> commands;     // (both, under commandsLock)
    std::vector<std::string> spareBuffers;   // (both, under commandsLock) for small frames
    std::vector<SocketCommand> taken;        // (socket) the commands being carried out
    std::vector<std::string> sentBuffers;    // (socket) emptied, for spareBuffers
    std::atomic<bool> sleeping{false};       // the socket thread waits in select for a wake
    SpscQueue<SocketEventBatch*> ready{kSocketReadyBatches};  // socket -> engine
    SpscQueue<SocketEventBatch*> spares{kSocketSpareBatches}; // engine -> socket, emptied
    SocketEventBatch* filling = nullptr;     // (socket) the events of this pass
    std::atomic<size_t> undelivered{0};      // weight of the batches handed to the engine thread
    std::atomic<bool> wantsRoom{false};      // the socket thread waits for the engine thread
    SocketEventBatch* delivering = nullptr;  // (engine) the batch being taken
    size_t deliverAt = 0;                    // (engine) its next event
    std::vector<char> readBlock;             // (socket)
    std::map<int, Link> links;               // (socket)
    std::atomic<uint64_t> doneTotal{0};      // (socket counts) bytes of frames written or dropped
    int wakeFd = -1;
    std::thread thread;

    Worker()
    {
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        SocketCommand stop;
        stop.kind = SocketCommand::Stop;
        pushCommand(std::move(stop));
        thread.join();
        for (auto& entry : links)
            ::close(entry.second.fd);
        if (wakeFd >= 0)
            ::close(wakeFd);
        SocketEventBatch* batch = nullptr;
        while (ready.pop(batch))
            delete batch;
        while (spares.pop(batch))
            delete batch;
        delete filling;
        delete delivering;
    }

    // ---- engine thread ----

    // Wakes the socket thread when the list was empty and the thread waits: otherwise a wake is
    // on its way already, or the thread looks at the list before it waits again.
    void pushCommand(SocketCommand command)
    {
        bool wasEmpty;
        {
            std::lock_guard<std::mutex> lock(commandsLock);
            wasEmpty = commands.empty();
            commands.push_back(std::move(command));
        }
        if (wasEmpty && sleeping.load())
            wake();
    }

    // A frame for the connection: a small one is appended to the last command when that one
    // sends small frames to the same connection, anything else is a command of its own. False
    // when the payload is too long for a frame.
    bool pushFrame(int id, uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload,
                   size_t size)
    {
        if (size < kSocketSendPiece) {
            bool wasEmpty;
            {
                std::lock_guard<std::mutex> lock(commandsLock);
                wasEmpty = commands.empty();
                SocketCommand* last = wasEmpty ? nullptr : &commands.back();
                if (last && last->kind == SocketCommand::Send && last->id == id && last->data.size() < kSocketSendPiece)
                    return encodeFrame(messageId, header1, header2, payload, size, last->data);
                SocketCommand command;
                command.kind = SocketCommand::Send;
                command.id = id;
                if (spareBuffers.empty()) {
                    command.data.reserve(kSocketSendBuffer);
                } else {
                    command.data.swap(spareBuffers.back());
                    spareBuffers.pop_back();
                }
                encodeFrame(messageId, header1, header2, payload, size, command.data);
                commands.push_back(std::move(command));
            }
            if (wasEmpty && sleeping.load())
                wake();
            return true;
        }
        // Large frames are copied before the lock is taken.
        SocketCommand command;
        command.kind = SocketCommand::Send;
        command.id = id;
        if (!encodeFrame(messageId, header1, header2, payload, size, command.data))
            return false;
        pushCommand(std::move(command));
        return true;
    }

    void wake()
    {
        const uint64_t one = 1;
        if (write(wakeFd, &one, sizeof one) < 0) {
            // The counter is full, so the thread is awake anyway.
        }
    }

    // The next event to hand to the listener, or null when none waits. The one before is done
    // with.
    const SocketEventBatch::Entry* nextEvent()
    {
        if (delivering && deliverAt == delivering->entries.size())
            finishDelivering();
        if (!delivering) {
            if (!ready.pop(delivering)) {
                delivering = nullptr;
                return nullptr;
            }
            deliverAt = 0;
            roomMade();
        }
        return &delivering->entries[deliverAt++];
    }

    // Gives the batch being taken back once all its events went.
    void doneDelivering()
    {
        if (delivering && deliverAt == delivering->entries.size())
            finishDelivering();
    }

    void finishDelivering()
    {
        SocketEventBatch* batch = delivering;
        delivering = nullptr;
        undelivered -= batch->weight();
        if (batch->footprint() > kSocketLargeBatch) {
            delete batch;
        } else {
            batch->entries.clear();
            batch->bytes.clear();
            if (!spares.push(batch))
                delete batch;
        }
        roomMade();
    }

    // Wakes the socket thread when it waits for the room just made.
    void roomMade()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (wantsRoom.load(std::memory_order_relaxed) && wantsRoom.exchange(false))
            wake();
    }

    // ---- socket thread ----

    // Bytes of a link's frames that were written or dropped: the connection's count first, so
    // that the total, read before it, never counts fewer.
    void done(Link& link, size_t bytes)
    {
        socketCountUp(*link.done, bytes);
        socketCountUp(doneTotal, bytes);
    }

    SocketEventBatch& fillingBatch()
    {
        if (!filling && !spares.pop(filling))
            filling = new SocketEventBatch();
        return *filling;
    }

    void postEnd(int id, SocketEventType type, const std::string& reason)
    {
        fillingBatch().add(type, id, 0, reason.data(), reason.size());
    }

    // Hands the events gathered so far to the engine thread; false when the ring is full.
    bool handOver()
    {
        if (!filling || filling->entries.empty())
            return true;
        // Counted before the engine thread can see the batch, which counts it down.
        const size_t weight = filling->weight();
        undelivered += weight;
        if (ready.push(filling)) {
            filling = nullptr;
            return true;
        }
        undelivered -= weight;
        return false;
    }

    bool roomToRead() const { return undelivered.load() + (filling ? filling->weight() : 0) < kSocketUndeliveredLimit; }

    // Hands over the events gathered; true when more may be read. When the engine thread must
    // make room first (for the batch, or for reading), it is asked to wake this thread.
    bool makeRoom()
    {
        if (handOver() && roomToRead())
            return true;
        wantsRoom = true;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // Again, now that any room the engine thread makes wakes this thread.
        const bool handedOver = handOver();
        const bool room = roomToRead();
        if (handedOver && room)
            wantsRoom = false;
        return room;
    }

    // What was still to be sent is freed with the link, and counted as done only once it is
    // freed (and given back), so that a count of nothing waiting means the memory went too.
    void dropLink(std::map<int, Link>::iterator it)
    {
        ::close(it->second.fd);
        const SocketDoneBytes doneBytes = it->second.done;
        const size_t unsent = it->second.outBytes;
        const bool large = it->second.heldLargeQueue;
        links.erase(it);
        if (large)
            giveMemoryBack();
        socketCountUp(*doneBytes, unsent);
        socketCountUp(doneTotal, unsent);
    }

    // The allocator keeps freed memory for later use; a queue of many megabytes that went is
    // given back to the system, so that it does not stay resident.
    static void giveMemoryBack()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    void startConnect(SocketCommand& command)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(command.port);
        const int status = getaddrinfo(command.data.c_str(), port.c_str(), &hints, &found);
        if (status != 0 || !found) {
            postEnd(command.id, SocketEventType::ConnectFail, std::string("cannot resolve host: ") + gai_strerror(status));
            return;
        }
        const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
        if (fd < 0) {
            freeaddrinfo(found);
            postEnd(command.id, SocketEventType::ConnectFail, strerror(errno));
            return;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int result = ::connect(fd, found->ai_addr, found->ai_addrlen);
        const int error = errno;
        freeaddrinfo(found);
        if (result != 0 && error != EINPROGRESS) {
            ::close(fd);
            postEnd(command.id, SocketEventType::ConnectFail, strerror(error));
            return;
        }
        Link& link = links[command.id];
        link.fd = fd;
        link.done = command.done;
        link.reader.setMaxFrameLength(command.maxFrameLength);
        link.deadline = socketNow() + command.timeout;
        link.connecting = result != 0;
        if (!link.connecting)
            postEnd(command.id, SocketEventType::ConnectSuccess, "");
    }

    // False when the link ended (and was dropped).
    bool readLink(std::map<int, Link>::iterator it)
    {
        Link& link = it->second;
        const int id = it->first;
        if (readBlock.empty())
            readBlock.resize(kSocketReadBlock);
        size_t total = 0;
        while (total < kSocketReadPerPass && roomToRead()) {
            const ssize_t n = recv(link.fd, readBlock.data(), readBlock.size(), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return true;
                postEnd(it->first, SocketEventType::ConnectBroken, strerror(errno));
                dropLink(it);
                return false;
            }
            if (n == 0) {
                if (link.reader.pendingBytes() > 0)
                    postEnd(it->first, SocketEventType::ConnectBroken, "the stream ended inside a frame");
                else
                    postEnd(it->first, SocketEventType::ConnectClose, "");
                dropLink(it);
                return false;
            }
            total += static_cast<size_t>(n);
            SocketEventBatch& batch = fillingBatch();
            auto message = [&batch, id](const FrameView& frame) {
                batch.add(SocketEventType::Message, id, frame.messageId, frame.payload, frame.size);
            };
            const FrameReader::Status status = link.reader.feed(readBlock.data(), static_cast<size_t>(n), message);
            if (status != FrameReader::Status::Ok) {
                postEnd(it->first, SocketEventType::ConnectBroken,
                        status == FrameReader::Status::TooLong ? "frame longer than the maximum length"
                                                               : "frame shorter than its header");
                dropLink(it);
                return false;
            }
            // The kernel had no more just now.
            if (static_cast<size_t>(n) < readBlock.size())
                break;
        }
        return true;
    }

    bool writeLink(std::map<int, Link>::iterator it)
    {
        Link& link = it->second;
        while (!link.out.empty()) {
            iovec parts[kSocketPiecesPerWrite];
            int count = 0;
            size_t offset = link.outOffset;
            for (auto piece = link.out.begin(); piece != link.out.end() && count < kSocketPiecesPerWrite; ++piece) {
                parts[count].iov_base = &(*piece)[offset];
                parts[count].iov_len = piece->size() - offset;
                offset = 0;
                ++count;
            }
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            const ssize_t n = ::sendmsg(link.fd, &message, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                // A closing connection has had its last event already.
                if (!link.closing)
                    postEnd(it->first, SocketEventType::ConnectBroken, strerror(errno));
                dropLink(it);
                return false;
            }
            done(link, static_cast<size_t>(n));
            link.outBytes -= static_cast<size_t>(n);
            // Pieces that went out whole are freed at once.
            for (size_t left = static_cast<size_t>(n); left > 0;) {
                const size_t rest = link.out.front().size() - link.outOffset;
                if (left < rest) {
                    link.outOffset += left;
                    break;
                }
                left -= rest;
                reuseBuffer(link.out.front());
                link.out.pop_front();
                link.outOffset = 0;
            }
        }
        if (link.out.empty() && link.closing) {
            dropLink(it);
            return false;
        }
        if (link.out.empty() && link.heldLargeQueue) {
            link.heldLargeQueue = false;
            giveMemoryBack();
        }
        return true;
    }

    // Keeps a buffer of small frames whose frames went out, for the engine thread to fill again.
    void reuseBuffer(std::string& buffer)
    {
        if (buffer.capacity() < kSocketSendBuffer || buffer.capacity() >= 2 * kSocketSendBuffer ||
            sentBuffers.size() >= kSocketSpareBuffers)
            return;
        buffer.clear();
        sentBuffers.emplace_back();
        sentBuffers.back().swap(buffer);
    }

    // False when the stop command came.
    bool takeCommands()
    {
        taken.clear();
        {
            std::lock_guard<std::mutex> lock(commandsLock);
            taken.swap(commands);
            while (!sentBuffers.empty() && spareBuffers.size() < kSocketSpareBuffers) {
                spareBuffers.push_back(std::move(sentBuffers.back()));
                sentBuffers.pop_back();
            }
        }
        for (SocketCommand& command : taken) {
            switch (command.kind) {
            case SocketCommand::Stop:
                return false;
            case SocketCommand::Connect:
                startConnect(command);
                break;
            case SocketCommand::Send: {
                auto it = links.find(command.id);
                if (it != links.end() && !it->second.closing) {
                    Link& link = it->second;
                    link.outBytes += command.data.size();
                    link.heldLargeQueue |= link.outBytes >= kSocketLargeQueue;
                    // Two buffers of small frames that fit in one become one.
                    if (!link.out.empty() && link.out.back().size() < kSocketSendPiece &&
                        command.data.size() < kSocketSendPiece &&
                        link.out.back().capacity() >= link.out.back().size() + command.data.size()) {
                        link.out.back() += command.data;
                        reuseBuffer(command.data);
                    } else {
                        link.out.push_back(std::move(command.data));
                    }
                } else {
                    // The connection went: its own count went with it. The frame is freed
                    // before it is counted as done.
                    const size_t dropped = command.data.size();
                    std::string().swap(command.data);
                    socketCountUp(doneTotal, dropped);
                }
                break;
            }
            case SocketCommand::Close: {
                auto it = links.find(command.id);
                if (it == links.end())
                    break;
                postEnd(command.id, SocketEventType::ConnectClose, "");
                // Frames queued before the close still go out (for a while); nothing more is read.
                if (it->second.connecting || it->second.out.empty()) {
                    dropLink(it);
                } else {
                    it->second.closing = true;
                    it->second.deadline = socketNow() + kSocketCloseLinger;
                }
                break;
            }
            }
        }
        return true;
    }

    void run()
    {
        for (;;) {
            if (!takeCommands())
                return;
            const bool reading = makeRoom();

            fd_set readSet, writeSet;
            FD_ZERO(&readSet);
            FD_ZERO(&writeSet);
            FD_SET(wakeFd, &readSet);
            int top = wakeFd;
            double now = socketNow();
            double waitUntil = now + 0.5;
            for (auto& entry : links) {
                Link& link = entry.second;
                if (link.fd >= FD_SETSIZE)
                    continue;
                if (link.connecting) {
                    FD_SET(link.fd, &writeSet);
                    waitUntil = std::min(waitUntil, link.deadline);
                } else {
                    // While the engine thread has too much to take, nothing more is read.
                    if (reading && !link.closing)
                        FD_SET(link.fd, &readSet);
                    if (link.closing)
                        waitUntil = std::min(waitUntil, link.deadline);
                    if (!link.out.empty())
                        FD_SET(link.fd, &writeSet);
                }
                top = std::max(top, link.fd);
            }
            const double wait = std::max(0.0, waitUntil - now);
            timeval timeout;
            timeout.tv_sec = static_cast<time_t>(wait);
            timeout.tv_usec = static_cast<suseconds_t>((wait - static_cast<double>(timeout.tv_sec)) * 1e6);
            // Commands given from now on wake this thread; those given before are taken first.
            sleeping = true;
            {
                std::lock_guard<std::mutex> lock(commandsLock);
                if (!commands.empty())
                    timeout = timeval{0, 0};
            }
            const int ready = select(top + 1, &readSet, &writeSet, nullptr, &timeout);
            sleeping = false;
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (FD_ISSET(wakeFd, &readSet)) {
                uint64_t count = 0;
                if (read(wakeFd, &count, sizeof count) < 0) {
                    // Nothing to take: another pass reads it.
                }
            }
            now = socketNow();
            for (auto it = links.begin(); it != links.end();) {
                auto current = it++;
                Link& link = current->second;
                if (link.fd >= FD_SETSIZE) {
                    if (!link.closing)
                        postEnd(current->first,
                                link.connecting ? SocketEventType::ConnectFail : SocketEventType::ConnectBroken,
                                "too many open files for the socket thread");
                    dropLink(current);
                    continue;
                }
                if (link.connecting) {
                    if (FD_ISSET(link.fd, &writeSet)) {
                        int error = 0;
                        socklen_t length = sizeof error;
                        getsockopt(link.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                        if (error != 0) {
                            postEnd(current->first, SocketEventType::ConnectFail, strerror(error));
                            dropLink(current);
                            continue;
                        }
                        link.connecting = false;
                        postEnd(current->first, SocketEventType::ConnectSuccess, "");
                        // Frames queued while connecting go out on the next pass.
                    } else if (now >= link.deadline) {
                        postEnd(current->first, SocketEventType::ConnectFail, "connection timed out");
                        dropLink(current);
                    }
                    continue;
                }
                if (link.closing && now >= link.deadline) {
                    dropLink(current);
                    continue;
                }
                if (FD_ISSET(link.fd, &readSet) && !readLink(current))
                    continue;
                if (FD_ISSET(link.fd, &writeSet))
                    writeLink(current);
            }
        }
    }
};

SocketManager* SocketManager::getInstance()
{
    if (!s_socketManager)
        s_socketManager = new SocketManager();
    return s_socketManager;
}

void SocketManager::destroyInstance()
{
    delete s_socketManager;
    s_socketManager = nullptr;
}

SocketManager::SocketManager() = default;

SocketManager::~SocketManager()
{
    if (_following) {
        if (rook::Director* director = rook::Director::getInstanceIfMade())
            director->removeSchedulerFollower(&SocketManager::followScheduler, this);
    }
    deliverThrough(nullptr);
    delete _worker;
}

void SocketManager::ensureWorker()
{
    if (!_worker)
        _worker = new Worker();
}

void SocketManager::scheduleDelivery()
{
    if (_scheduler)
        return;
    rook::Director* director = rook::Director::getInstance();
    if (!director)
        return;
    // The delivery follows the director's scheduler when it is replaced, and comes back after
    // the director's restart emptied it.
    if (!_following) {
        director->addSchedulerFollower(&SocketManager::followScheduler, this);
        _following = true;
    }
    deliverThrough(director->getScheduler());
}

void SocketManager::followScheduler(void* manager, rook::Scheduler* scheduler)
{
    static_cast<SocketManager*>(manager)->deliverThrough(scheduler);
}

void SocketManager::deliverThrough(rook::Scheduler* scheduler)
{
    if (scheduler)
        scheduler->retain();
    if (_scheduler) {
        _scheduler->unschedule(kSocketDeliveryKey, this);
        _scheduler->release();
    }
    _scheduler = scheduler;
    if (_scheduler)
        _scheduler->schedule([this](float) { dispatchEvents(_eventsPerFrame); }, this, 0, false, kSocketDeliveryKey);
}

int SocketManager::connect(const std::string& host, int port)
{
    if (host.empty() || port < 1 || port > 65535)
        return 0;
    ensureWorker();
    scheduleDelivery();
    const int id = _nextId++;
    _connections[id] = Connection();
    SocketCommand command;
    command.kind = SocketCommand::Connect;
    command.id = id;
    command.data = host;
    command.port = port;
    command.maxFrameLength = _maxFrameLength;
    command.timeout = _connectTimeout;
    command.done = _connections[id].done;
    _worker->pushCommand(std::move(command));
    return id;
}

bool SocketManager::send(int connection, uint32_t messageId, const char* payload, size_t size, std::string* refusal)
{
    auto refuse = [refusal](std::string why) {
        if (refusal)
            *refusal = std::move(why);
        return false;
    };
    // Whether a frame of `size` payload bytes fits beside `waiting` bytes under `limit`.
    auto fits = [size](uint64_t waiting, size_t limit) {
        const uint64_t room = waiting < limit ? limit - waiting : 0;
        return room >= kFrameHeaderSize && size <= room - kFrameHeaderSize;
    };
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return refuse("the connection is not open");
    Connection& open = it->second;
    // The total first: read in this order, it never counts fewer than the connection.
    const uint64_t waitingTotal = _givenTotal - _worker->doneTotal.load(std::memory_order_acquire);
    const uint64_t waiting = open.given - open.done->load(std::memory_order_acquire);
    if (!fits(waiting, _maxQueuedBytes))
        return refuse("the send queue is full: " + std::to_string(waiting) + " bytes wait to be sent, at most " +
                      std::to_string(_maxQueuedBytes) + " may");
    if (!fits(waitingTotal, _maxQueuedBytesTotal))
        return refuse("the send queue is full: " + std::to_string(waitingTotal) +
                      " bytes wait to be sent on all connections, at most " + std::to_string(_maxQueuedBytesTotal) +
                      " may");
    if (!_worker->pushFrame(connection, messageId, open.header1, open.header2, payload, size))
        return refuse("the payload is too long for a frame");
    const size_t bytes = kFrameHeaderSize + size;
    open.given += bytes;
    _givenTotal += bytes;
    return true;
}

bool SocketManager::close(int connection)
{
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return false;
    it->second.closing = true;
    SocketCommand command;
    command.kind = SocketCommand::Close;
    command.id = connection;
    _worker->pushCommand(std::move(command));
    return true;
}

bool SocketManager::setHeader(int connection, uint64_t header1, uint32_t header2)
{
    auto it = _connections.find(connection);
    if (it == _connections.end())
        return false;
    it->second.header1 = header1;
    it->second.header2 = header2;
    return true;
}

bool SocketManager::isOpen(int connection) const
{
    auto it = _connections.find(connection);
    return it != _connections.end() && !it->second.closing;
}

bool SocketManager::isConnected(int connection) const
{
    auto it = _connections.find(connection);
    return it != _connections.end() && !it->second.closing && it->second.connected;
}

void SocketManager::setMaxFrameLength(uint32_t length)
{
    _maxFrameLength = length < kFrameHeaderSize ? static_cast<uint32_t>(kFrameHeaderSize) : length;
}

void SocketManager::setConnectTimeout(double seconds) { _connectTimeout = seconds > 0 ? seconds : kDefaultConnectTimeout; }

void SocketManager::setMaxQueuedBytes(size_t bytes)
{
    _maxQueuedBytes = bytes < kFrameHeaderSize ? kFrameHeaderSize : bytes;
}

void SocketManager::setMaxQueuedBytesTotal(size_t bytes)
{
    _maxQueuedBytesTotal = bytes < kFrameHeaderSize ? kFrameHeaderSize : bytes;
}

size_t SocketManager::queuedBytes(int connection) const
{
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return 0;
    return static_cast<size_t>(it->second.given - it->second.done->load(std::memory_order_acquire));
}

size_t SocketManager::queuedBytes() const
{
    return _worker ? static_cast<size_t>(_givenTotal - _worker->doneTotal.load(std::memory_order_acquire)) : 0;
}

int SocketManager::dispatchEvents(int maxEvents)
{
    if (!_worker)
        return 0;
    int handed = 0;
    SocketEvent event;
    const SocketEventBatch::Entry* next = nullptr;
    while (handed < maxEvents && (next = _worker->nextEvent())) {
        ++handed;
        event.type = next->type;
        event.connection = next->connection;
        event.messageId = next->messageId;
        const char* bytes = _worker->delivering->bytes.data() + next->offset;
        if (next->type == SocketEventType::Message) {
            event.payload.assign(bytes, next->size);
            event.reason.clear();
        } else {
            event.payload.clear();
            event.reason.assign(bytes, next->size);
            auto it = _connections.find(event.connection);
            if (it != _connections.end()) {
                if (event.type == SocketEventType::ConnectSuccess)
                    it->second.connected = true;
                else
                    _connections.erase(it);
            }
        }
        if (_listener)
            _listener(event);
    }
    _worker->doneDelivering();
    return handed;
}

} // namespace net

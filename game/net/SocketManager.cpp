#include "game/net/SocketManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "game/net/Frame.h"
#include "game/net/SendStream.h"
#include "game/net/SpscList.h"
#include "game/net/SpscQueue.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Log.h"

namespace net {

namespace {

// Bytes asked of the kernel in one read.
constexpr size_t kSocketReadBlock = SocketManager::kReadBlock;
// Bytes read from one connection in one pass, so that a fast peer cannot starve the others.
constexpr size_t kSocketReadPerPass = 512 * 1024;
// Bytes written to one connection in one pass, for the same reason.
constexpr size_t kSocketWritePerPass = 4 << 20;
// Batches of events on their way to the engine thread, and emptied ones on their way back.
constexpr size_t kSocketReadyBatches = 256;
constexpr size_t kSocketSpareBatches = 8;
// A batch is handed over once it holds this much, so that its memory serves again as it is:
// room for that and one more read.
constexpr size_t kSocketBatchBytes = 64 * 1024;
constexpr size_t kSocketBatchRoom = kSocketBatchBytes + kSocketReadBlock;
// A batch that grew larger than this (a long frame) is freed rather than used again.
constexpr size_t kSocketLargeBatch = 2 * kSocketBatchRoom;
// Nothing more is read while the events the engine thread has not taken weigh this much.
constexpr size_t kSocketUndeliveredLimit = SocketManager::kMaxReceivedWaiting;
// How long a closed connection may take to send what was queued before it was closed.
constexpr double kSocketCloseLinger = 5.0;
// Pieces of a send stream handed to the kernel in one call.
constexpr int kSocketPiecesPerWrite = 64;
// A send queue that held this much gives the memory back to the system once it is empty.
constexpr size_t kSocketLargeQueue = 1 << 20;

// Made by the first getInstance, from whichever thread (under the mutex).
std::atomic<SocketManager*> s_socketManager{nullptr};
std::mutex s_socketManagerMaking;

// The thread a manager made now belongs to: the engine thread, once the director named its
// scheduler; before that (no director: tools, benchmarks) the thread that makes it.
std::thread::id socketOwnerThread()
{
    const std::thread::id engine = rook::EngineQueue::getEngineThread();
    return engine != std::thread::id() ? engine : std::this_thread::get_id();
}

double socketNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds to a count that only the calling thread changes.
void socketCountUp(std::atomic<uint64_t>& count, uint64_t bytes)
{
    count.store(count.load(std::memory_order_relaxed) + bytes, std::memory_order_release);
}

// What the engine thread asks of the socket thread beside sending frames, which go through each
// connection's send stream.
struct SocketCommand {
    enum Kind { Connect, Close, Stop } kind = Connect;
    int id = 0;
    std::string host;
    int port = 0;
    uint32_t maxFrameLength = 0;
    double timeout = 0;
    std::shared_ptr<SendStream> stream; // Connect: the frames to send on the connection
};

// Events in the order they happened, as the socket thread gathered them: what each event
// carries beside its payload or reason, and those bytes. The bytes read from the sockets are
// read into the batch, and the frames that lie whole in them stay where they lie, a run of
// them for each read, which the engine thread cuts into their messages as it hands them over;
// a frame begun in an earlier read, and the reasons, are copied in apart.
struct SocketEventBatch {
    struct Entry {
        uint64_t offset; // of the run of frames, the payload or the reason
        uint64_t size;
        int connection;
        uint32_t messageId;
        SocketEventType type;
        bool run; // whole frames among the bytes read (Message); else the bytes are in `copied`
    };
    std::vector<Entry> entries;
    std::unique_ptr<char[]> received; // bytes read
    size_t receivedSize = 0;
    size_t receivedRoom = 0;
    std::string copied;

    // Room for `size` more bytes read at the end of those read so far.
    char* roomToReceive(size_t size)
    {
        if (receivedRoom - receivedSize < size) {
            const size_t room = std::max({receivedSize + size, 2 * receivedRoom, kSocketBatchRoom});
            std::unique_ptr<char[]> grown(new char[room]);
            if (receivedSize > 0)
                std::memcpy(grown.get(), received.get(), receivedSize);
            received = std::move(grown);
            receivedRoom = room;
        }
        return received.get() + receivedSize;
    }
    // Frames of the connection that lie whole among the bytes read, one after another.
    void addRun(int connection, size_t offset, size_t size)
    {
        entries.push_back(Entry{offset, size, connection, 0, SocketEventType::Message, true});
    }
    void add(SocketEventType type, int connection, uint32_t messageId, const char* data, size_t size)
    {
        entries.push_back(Entry{copied.size(), size, connection, messageId, type, false});
        copied.append(data, size);
    }
    const char* bytesOf(const Entry& entry) const
    {
        return (entry.run ? received.get() : copied.data()) + entry.offset;
    }
    void clear()
    {
        entries.clear();
        receivedSize = 0;
        copied.clear();
    }
    // What the batch holds, as counted against the limit of undelivered events.
    size_t weight() const { return receivedSize + copied.size() + entries.size() * sizeof(Entry); }
    size_t footprint() const { return receivedRoom + copied.capacity() + entries.capacity() * sizeof(Entry); }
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
// Frames go out through each connection's send stream, which the engine thread writes and the
// socket thread empties; other commands come through a list. Events go to the engine thread in
// batches (of what one pass of the poll loop read, or 64 KiB of it), through a lock-free ring;
// the engine thread hands the batches it emptied back through a second one, so that their
// memory serves again. Reading stops while the engine thread has too much to take; the socket
// thread then asks to be woken as soon as the engine thread made room.
struct SocketManager::Worker {
    struct Link {
        int fd = -1;
        bool connecting = true;
        bool closing = false; // closed by the game: sends what is queued, then goes
        bool blocked = false; // the kernel took no more: waits until the socket is writable
        double deadline = 0;  // of the connection attempt, or of the closing
        FrameReader reader{SocketManager::kDefaultMaxFrameLength};
        std::shared_ptr<SendStream> stream;
        bool heldLargeQueue = false; // the stream held kSocketLargeQueue since it was last empty
    };

    SendBlockPool blocks;                     // engine takes, socket gives back
    SpscList<SocketCommand> commands;         // engine -> socket
    SpscQueue<SocketEventBatch*> ready{kSocketReadyBatches};  // socket -> engine
    SpscQueue<SocketEventBatch*> spares{kSocketSpareBatches}; // engine -> socket, emptied
    SocketEventBatch* filling = nullptr;     // (socket) the events of this pass
    SocketEventBatch* delivering = nullptr;  // (engine) the batch being taken
    size_t deliverAt = 0;                    // (engine) its next event
    const char* runAt = nullptr;             // (engine) the next frame of a run being taken
    const char* runEnd = nullptr;
    int runConnection = 0;
    std::map<int, Link> links;               // (socket)
    // (socket) Streams of connections that went while the engine thread may still give frames
    // (it does until it takes the connection's last event): what it gives is dropped.
    std::vector<std::shared_ptr<SendStream>> orphans;
    std::vector<pollfd> polled;                         // (socket) this pass's descriptors
    std::vector<std::map<int, Link>::iterator> polledLinks; // (socket) and their links
    int wakeFd = -1;
    std::thread thread;
    bool givenSincePass = false;             // (engine) frames given since the last pass
    // Set by the socket thread while it waits in poll; whoever wakes it clears it.
    alignas(64) std::atomic<bool> sleeping{false};
    // Counted up by the socket thread alone: bytes of frames written or dropped.
    alignas(64) std::atomic<uint64_t> doneTotal{0};
    // Set by the socket thread while it waits for the engine thread to make room; whoever
    // wakes it clears it.
    std::atomic<bool> wantsRoom{false};
    // Weight of the batches handed over (counted up by the socket thread, down by the engine's).
    alignas(64) std::atomic<size_t> undelivered{0};

    Worker()
    {
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        thread = std::thread([this] { run(); });
        // Named for debuggers and profilers.
        pthread_setname_np(thread.native_handle(), "rook-socket");
    }

    ~Worker()
    {
        SocketCommand stop;
        stop.kind = SocketCommand::Stop;
        pushCommand(std::move(stop));
        thread.join();
        for (auto& entry : links)
            ::close(entry.second.fd);
        links.clear();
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

    // After the engine thread gave a frame: wakes the socket thread if it sleeps, as far as
    // a look without a fence can tell. The socket thread sets `sleeping`, then a full fence,
    // then looks for work (see run()). A full fence here too, between the frame and the look,
    // would keep the two from missing each other, but it costs as much as the frame (it waits
    // for the frame's bytes to reach the cache that the socket thread last read them from); so
    // the look may pass the frame still on its way to memory, just as the socket thread goes
    // to sleep, and neither sees the other. The engine thread's pass (passDone) catches that.
    void notifyFrame()
    {
        givenSincePass = true;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (sleeping.load(std::memory_order_relaxed) && sleeping.exchange(false))
            wake();
    }

    // Wakes the socket thread if it sleeps, after a full fence: past the fence, the socket
    // thread either sees what was given before or sleeps and is woken here.
    void wakeIfAsleep()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (sleeping.load(std::memory_order_relaxed) && sleeping.exchange(false))
            wake();
    }

    // At the end of each of the engine thread's passes: when frames were given since the last
    // one, the socket thread is woken if it sleeps, so that no frame waits for it past the
    // engine's next pass (one frame of the game) whatever the look in notifyFrame missed.
    void passDone()
    {
        if (givenSincePass) {
            givenSincePass = false;
            wakeIfAsleep();
        }
    }

    void pushCommand(SocketCommand command)
    {
        commands.push(std::move(command));
        // Commands are few: each may take a fence of its own.
        wakeIfAsleep();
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
        if (delivering && deliverAt == delivering->entries.size() && runAt == runEnd)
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
            batch->clear();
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

    // Drops what waits in the stream: freed (given back) first, counted as done then, so that a
    // count of nothing waiting means the memory went too. Many megabytes go back to the system.
    void dropWaiting(SendStream& stream)
    {
        const uint64_t dropped = stream.dropWaiting();
        if (dropped >= kSocketLargeQueue)
            giveMemoryBack();
        socketCountUp(doneTotal, dropped);
    }

    // Ends the link. What was still to be sent is dropped; a stream the engine thread may still
    // give frames to is kept, and what it gives dropped, until it gives no more.
    void dropLink(std::map<int, Link>::iterator it)
    {
        ::close(it->second.fd);
        std::shared_ptr<SendStream> stream = std::move(it->second.stream);
        const bool large = it->second.heldLargeQueue && stream->waiting() < kSocketLargeQueue;
        links.erase(it);
        dropWaiting(*stream);
        if (large)
            giveMemoryBack();
        if (!stream->givingEnded())
            orphans.push_back(std::move(stream));
    }

    // Drops the frames given to connections that went, and lets go of the streams the engine
    // thread gives no more to.
    void drainOrphans()
    {
        for (size_t i = 0; i < orphans.size();) {
            // Read first: every frame given before the end is then seen.
            const bool ended = orphans[i]->givingEnded();
            dropWaiting(*orphans[i]);
            if (ended) {
                orphans[i] = std::move(orphans.back());
                orphans.pop_back();
            } else {
                ++i;
            }
        }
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
        const int status = getaddrinfo(command.host.c_str(), port.c_str(), &hints, &found);
        auto fail = [&](const std::string& reason) {
            postEnd(command.id, SocketEventType::ConnectFail, reason);
            // Frames the game gives until it takes the event are dropped.
            orphans.push_back(std::move(command.stream));
        };
        if (status != 0 || !found) {
            fail(std::string("cannot resolve host: ") + gai_strerror(status));
            return;
        }
        const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
        if (fd < 0) {
            const int error = errno;
            freeaddrinfo(found);
            fail(strerror(error));
            return;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int result = ::connect(fd, found->ai_addr, found->ai_addrlen);
        const int error = errno;
        freeaddrinfo(found);
        if (result != 0 && error != EINPROGRESS) {
            ::close(fd);
            fail(strerror(error));
            return;
        }
        Link& link = links[command.id];
        link.fd = fd;
        link.stream = std::move(command.stream);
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
        size_t total = 0;
        while (total < kSocketReadPerPass && roomToRead()) {
            SocketEventBatch& batch = fillingBatch();
            char* const into = batch.roomToReceive(kSocketReadBlock);
            const ssize_t n = recv(link.fd, into, kSocketReadBlock, 0);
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
            const char* const end = into + n;
            const char* runStart = nullptr;
            const char* runEnd = nullptr;
            // Frames that lie whole in the bytes read stay there, one run of them; one begun in
            // an earlier read comes first, from the reader's own buffer.
            const std::less<const char*> before;
            auto message = [&](const FrameView& frame) {
                if (!before(frame.payload, into) && !before(end, frame.payload)) {
                    if (!runStart)
                        runStart = frame.payload - kFrameHeaderSize;
                    runEnd = frame.payload + frame.size;
                } else {
                    batch.add(SocketEventType::Message, id, frame.messageId, frame.payload, frame.size);
                }
            };
            const FrameReader::Status status = link.reader.feed(into, static_cast<size_t>(n), message);
            // What follows the last whole frame, the reader keeps.
            if (runStart) {
                const size_t base = batch.receivedSize;
                batch.addRun(id, base + static_cast<size_t>(runStart - into), static_cast<size_t>(runEnd - runStart));
                batch.receivedSize = base + static_cast<size_t>(runEnd - into);
            }
            if (status != FrameReader::Status::Ok) {
                postEnd(it->first, SocketEventType::ConnectBroken,
                        status == FrameReader::Status::TooLong ? "frame longer than the maximum length"
                                                               : "frame shorter than its header");
                dropLink(it);
                return false;
            }
            if (batch.weight() >= kSocketBatchBytes)
                handOver();
            // The kernel had no more just now.
            if (static_cast<size_t>(n) < kSocketReadBlock)
                break;
        }
        return true;
    }

    // Hands the kernel what waits in the link's stream, many frames to a call, until it takes
    // no more (the link then waits until its socket is writable) or the pass's share is sent.
    // False when the link ended (and was dropped).
    bool writeLink(std::map<int, Link>::iterator it)
    {
        Link& link = it->second;
        SendStream& stream = *link.stream;
        size_t sent = 0;
        uint64_t waiting = stream.waiting();
        while (waiting > 0 && sent < kSocketWritePerPass) {
            link.heldLargeQueue |= waiting >= kSocketLargeQueue;
            iovec parts[kSocketPiecesPerWrite];
            const uint64_t offered = std::min<uint64_t>(waiting, kSocketWritePerPass - sent);
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(stream.gather(parts, kSocketPiecesPerWrite, offered));
            const ssize_t n = ::sendmsg(link.fd, &message, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    link.blocked = true;
                    break;
                }
                // A closing connection has had its last event already.
                if (!link.closing)
                    postEnd(it->first, SocketEventType::ConnectBroken, strerror(errno));
                dropLink(it);
                return false;
            }
            stream.consume(static_cast<uint64_t>(n));
            socketCountUp(doneTotal, static_cast<uint64_t>(n));
            sent += static_cast<size_t>(n);
            size_t handed = 0;
            for (size_t i = 0; i < message.msg_iovlen; ++i)
                handed += parts[i].iov_len;
            // The kernel's buffer is full: another call now would take nothing.
            if (static_cast<size_t>(n) < handed) {
                link.blocked = true;
                break;
            }
            waiting = stream.waiting();
        }
        if (stream.waiting() == 0) {
            if (link.closing) {
                dropLink(it);
                return false;
            }
            if (link.heldLargeQueue) {
                link.heldLargeQueue = false;
                giveMemoryBack();
            }
        }
        return true;
    }

    // False when the stop command came.
    bool takeCommands()
    {
        SocketCommand command;
        while (commands.pop(command)) {
            switch (command.kind) {
            case SocketCommand::Stop:
                return false;
            case SocketCommand::Connect:
                startConnect(command);
                break;
            case SocketCommand::Close: {
                auto it = links.find(command.id);
                if (it == links.end())
                    break;
                postEnd(command.id, SocketEventType::ConnectClose, "");
                // Frames given before the close still go out (for a while); nothing more is read.
                if (it->second.connecting || it->second.stream->waiting() == 0) {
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

    // Whether a pass has work without waiting: commands, or frames for a link whose socket
    // takes them, or for one that went.
    bool workWaits() const
    {
        if (!commands.empty())
            return true;
        for (const auto& entry : links) {
            const Link& link = entry.second;
            if (!link.connecting && !link.blocked && link.stream->waiting() > 0)
                return true;
        }
        for (const auto& stream : orphans)
            if (stream->waiting() > 0 || stream->givingEnded())
                return true;
        return false;
    }

    void run()
    {
        for (;;) {
            if (!takeCommands())
                return;
            drainOrphans();
            for (auto it = links.begin(); it != links.end();) {
                auto current = it++;
                const Link& link = current->second;
                if (!link.connecting && !link.blocked && link.stream->waiting() > 0)
                    writeLink(current);
            }
            const bool reading = makeRoom();

            double now = socketNow();
            double waitUntil = now + 0.5;
            polled.clear();
            polledLinks.clear();
            polled.push_back(pollfd{wakeFd, POLLIN, 0});
            for (auto it = links.begin(); it != links.end(); ++it) {
                Link& link = it->second;
                short events = 0;
                if (link.connecting) {
                    events = POLLOUT;
                    waitUntil = std::min(waitUntil, link.deadline);
                } else {
                    // While the engine thread has too much to take, nothing more is read.
                    if (reading && !link.closing)
                        events |= POLLIN;
                    if (link.blocked)
                        events |= POLLOUT;
                    if (link.closing)
                        waitUntil = std::min(waitUntil, link.deadline);
                }
                if (events == 0)
                    continue;
                polled.push_back(pollfd{link.fd, events, 0});
                polledLinks.push_back(it);
            }
            int timeout = static_cast<int>(std::ceil(std::max(0.0, waitUntil - now) * 1000));
            // Past the fence, a command the engine thread gives, and a frame given before its
            // next pass, either is seen here or finds this thread asleep and wakes it (see
            // notifyFrame()).
            sleeping.store(true, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (workWaits())
                timeout = 0;
            const int ready = poll(polled.data(), polled.size(), timeout);
            sleeping.store(false, std::memory_order_relaxed);
            if (ready < 0) {
                if (errno != EINTR)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (polled[0].revents != 0) {
                uint64_t count = 0;
                if (read(wakeFd, &count, sizeof count) < 0) {
                    // Nothing to take: another pass reads it.
                }
            }
            for (size_t k = 1; k < polled.size(); ++k) {
                const short revents = polled[k].revents;
                if (revents == 0)
                    continue;
                auto current = polledLinks[k - 1];
                Link& link = current->second;
                if (link.connecting) {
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
                    // Frames given while connecting go out on the next pass.
                    continue;
                }
                const bool failed = (revents & (POLLERR | POLLHUP)) != 0;
                if ((polled[k].events & POLLIN) && (revents & POLLIN || failed) && !readLink(current))
                    continue;
                if (link.blocked && (revents & POLLOUT || failed)) {
                    link.blocked = false;
                    writeLink(current);
                }
            }
            now = socketNow();
            for (auto it = links.begin(); it != links.end();) {
                auto current = it++;
                Link& link = current->second;
                if (link.connecting && now >= link.deadline) {
                    postEnd(current->first, SocketEventType::ConnectFail, "connection timed out");
                    dropLink(current);
                } else if (link.closing && now >= link.deadline) {
                    dropLink(current);
                }
            }
        }
    }
};

SocketManager* SocketManager::getInstance()
{
    SocketManager* manager = s_socketManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return manager;
    std::lock_guard<std::mutex> lock(s_socketManagerMaking);
    manager = s_socketManager.load(std::memory_order_relaxed);
    if (!manager) {
        manager = new SocketManager();
        s_socketManager.store(manager, std::memory_order_release);
    }
    return manager;
}

void SocketManager::destroyInstance()
{
    SocketManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_socketManagerMaking);
        manager = s_socketManager.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (!manager)
        return;
    // From inside a listener: the delivery stops, and the manager goes as it returns.
    if (manager->_delivering > 0) {
        manager->_destroyed = true;
        return;
    }
    delete manager;
}

SocketManager::SocketManager() : _engineThread(socketOwnerThread()) {}

SocketManager::~SocketManager()
{
    rook::EngineQueue::removePoll(this);
    rook::EngineQueue::removeFrameCheck(this);
    delete _worker;
}

void SocketManager::ensureWorker()
{
    if (!_worker)
        _worker = new Worker();
}

void SocketManager::scheduleDelivery()
{
    // A poll of the engine's queue: every pass of the director's scheduler runs it, after the
    // director's restart and with another scheduler in the director's place too.
    if (!rook::EngineQueue::hasPoll(this))
        rook::EngineQueue::addPoll(this, [this](float) {
            if (ranByOwner())
                dispatchEvents(_eventsPerFrame);
        });
    // The wake check again at the end of each tick of the director's loop: for the frames given
    // after the delivery in the same frame, and while the director is paused (no pass runs).
    if (!rook::EngineQueue::hasFrameCheck(this))
        rook::EngineQueue::addFrameCheck(this, [this] {
            if (ranByOwner())
                _worker->passDone();
        });
}

bool SocketManager::ranByOwner()
{
    if (std::this_thread::get_id() == _engineThread)
        return true;
    // A manager made before the director on another thread, or a thread that named the
    // director's scheduler after the manager was made: the engine's passes run elsewhere than
    // on its owner, whose own dispatchEvents alone delivers. Said once; the passes leave it.
    if (!_passesRefused.exchange(true))
        rook::log("SocketManager: the engine's passes run on a thread other than the one the manager belongs to "
                  "(the thread that made it before the director existed, or the engine thread of then), which "
                  "alone may take its events: they do not deliver them, its owner's dispatchEvents does");
    rook::EngineQueue::removePoll(this);
    rook::EngineQueue::removeFrameCheck(this);
    return false;
}

int SocketManager::connect(const std::string& host, int port)
{
    if (!onEngineThread("connect") || host.empty() || port < 1 || port > 65535)
        return 0;
    ensureWorker();
    scheduleDelivery();
    const int id = _nextId++;
    Connection& connection = _connections[id];
    connection.stream = std::make_shared<SendStream>(_worker->blocks);
    SocketCommand command;
    command.kind = SocketCommand::Connect;
    command.id = id;
    command.host = host;
    command.port = port;
    command.maxFrameLength = _maxFrameLength;
    command.timeout = _connectTimeout;
    command.stream = connection.stream;
    _worker->pushCommand(std::move(command));
    return id;
}

namespace {

// Whether a frame of `size` payload bytes fits beside `waiting` bytes under `limit`.
bool socketFits(uint64_t waiting, size_t limit, size_t size)
{
    const uint64_t room = waiting < limit ? limit - waiting : 0;
    return room >= kFrameHeaderSize && size <= room - kFrameHeaderSize;
}

// A refused send: false, and why when asked (apart from the sending, which is done often).
[[gnu::noinline, gnu::cold]] bool socketRefuse(std::string* refusal, const char* why, uint64_t waiting = 0,
                                               size_t limit = 0, const char* where = nullptr)
{
    if (refusal) {
        *refusal = why;
        if (where)
            *refusal += std::to_string(waiting) + " bytes wait to be sent" + where + ", at most " +
                        std::to_string(limit) + " may";
    }
    return false;
}

[[gnu::noinline, gnu::cold]] void socketOffEngineThread(const char* call)
{
    rook::log("SocketManager::%s: called from a thread other than the engine thread, which alone may call it; "
              "refused",
              call);
    assert(!"SocketManager called from a thread other than the engine thread");
}

} // namespace

bool SocketManager::onEngineThread(const char* call) const
{
    if (__builtin_expect(std::this_thread::get_id() == _engineThread, 1))
        return true;
    socketOffEngineThread(call);
    return false;
}

bool SocketManager::send(int connection, uint32_t messageId, const char* payload, size_t size, std::string* refusal)
{
    if (!onEngineThread("send"))
        return socketRefuse(refusal, "not on the engine thread");
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return socketRefuse(refusal, "the connection is not open");
    Connection& open = it->second;
    SendStream& stream = *open.stream;
    // The total first: read in this order, it never counts fewer than the connection.
    uint64_t waitingTotal = _givenTotal - _worker->doneTotal.load(std::memory_order_acquire);
    if (!_lingering.empty())
        waitingTotal -= lingering();
    const uint64_t waiting = stream.given() - stream.done();
    if (!socketFits(waiting, _maxQueuedBytes, size))
        return socketRefuse(refusal, "the send queue is full: ", waiting, _maxQueuedBytes, "");
    if (!socketFits(waitingTotal, _maxQueuedBytesTotal, size))
        return socketRefuse(refusal, "the send queue is full: ", waitingTotal, _maxQueuedBytesTotal,
                            " on all connections");
    if (!frameFits(size))
        return socketRefuse(refusal, "the payload is too long for a frame");
    stream.appendFrame(messageId, open.header1, open.header2, payload, size);
    _givenTotal += kFrameHeaderSize + size;
    _worker->notifyFrame();
    return true;
}

bool SocketManager::close(int connection)
{
    if (!onEngineThread("close"))
        return false;
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return false;
    it->second.closing = true;
    SendStream& stream = *it->second.stream;
    stream.endGiving();
    // What still goes out no longer counts against what the open connections may queue.
    if (stream.given() > stream.done())
        _lingering.push_back(it->second.stream);
    SocketCommand command;
    command.kind = SocketCommand::Close;
    command.id = connection;
    _worker->pushCommand(std::move(command));
    return true;
}

bool SocketManager::setHeader(int connection, uint64_t header1, uint32_t header2)
{
    if (!onEngineThread("setHeader"))
        return false;
    auto it = _connections.find(connection);
    if (it == _connections.end())
        return false;
    it->second.header1 = header1;
    it->second.header2 = header2;
    return true;
}

bool SocketManager::isOpen(int connection) const
{
    if (!onEngineThread("isOpen"))
        return false;
    auto it = _connections.find(connection);
    return it != _connections.end() && !it->second.closing;
}

bool SocketManager::isConnected(int connection) const
{
    if (!onEngineThread("isConnected"))
        return false;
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
    if (!onEngineThread("queuedBytes"))
        return 0;
    auto it = _connections.find(connection);
    if (it == _connections.end() || it->second.closing)
        return 0;
    const SendStream& stream = *it->second.stream;
    return static_cast<size_t>(stream.given() - stream.done());
}

uint64_t SocketManager::lingering()
{
    uint64_t bytes = 0;
    for (size_t i = 0; i < _lingering.size();) {
        const SendStream& stream = *_lingering[i];
        const uint64_t done = stream.done();
        if (done == stream.given()) {
            _lingering[i] = std::move(_lingering.back());
            _lingering.pop_back();
        } else {
            bytes += stream.given() - done;
            ++i;
        }
    }
    return bytes;
}

size_t SocketManager::queuedBytes() const
{
    if (!onEngineThread("queuedBytes"))
        return 0;
    return _worker ? static_cast<size_t>(_givenTotal - _worker->doneTotal.load(std::memory_order_acquire)) : 0;
}

int SocketManager::dispatchEvents(int maxEvents)
{
    if (!onEngineThread("dispatchEvents") || !_worker)
        return 0;
    ++_delivering;
    const int handed = deliver(maxEvents);
    // destroyInstance from inside a listener left the manager to go here.
    if (--_delivering == 0 && _destroyed)
        delete this;
    return handed;
}

int SocketManager::deliver(int maxEvents)
{
    Worker& worker = *_worker;
    int handed = 0;
    SocketEvent event;
    while (handed < maxEvents) {
        if (worker.runAt != worker.runEnd) {
            // The frames of a run of whole frames, as far as they go.
            event.type = SocketEventType::Message;
            event.connection = worker.runConnection;
            event.reason = {};
            while (worker.runAt != worker.runEnd && handed < maxEvents) {
                const uint64_t length = frameLengthAt(worker.runAt);
                const FrameView frame = frameAt(worker.runAt, static_cast<size_t>(length));
                worker.runAt += length;
                ++handed;
                event.messageId = frame.messageId;
                event.payload = std::string_view(frame.payload, frame.size);
                if (_listener)
                    _listener(event);
                if (_destroyed)
                    return handed;
            }
            continue;
        }
        const SocketEventBatch::Entry* next = worker.nextEvent();
        if (!next)
            break;
        if (next->run) {
            worker.runAt = worker.delivering->bytesOf(*next);
            worker.runEnd = worker.runAt + next->size;
            worker.runConnection = next->connection;
            continue;
        }
        ++handed;
        event.type = next->type;
        event.connection = next->connection;
        event.messageId = next->messageId;
        const char* bytes = worker.delivering->bytesOf(*next);
        if (next->type == SocketEventType::Message) {
            event.payload = std::string_view(bytes, next->size);
            event.reason = {};
        } else {
            event.payload = {};
            event.reason = std::string_view(bytes, next->size);
            auto it = _connections.find(event.connection);
            if (it != _connections.end()) {
                if (event.type == SocketEventType::ConnectSuccess) {
                    it->second.connected = true;
                } else {
                    it->second.stream->endGiving();
                    _connections.erase(it);
                }
            }
        }
        if (_listener)
            _listener(event);
        if (_destroyed)
            return handed;
    }
    worker.doneDelivering();
    // Frames the listener gave count too.
    worker.passDone();
    return handed;
}

} // namespace net

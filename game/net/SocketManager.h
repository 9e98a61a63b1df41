// The game's TCP transport to game servers.
//
// Connections are made, fed and closed by one socket thread that waits in a poll loop. The
// engine thread and the socket thread meet only in lock-free single-producer, single-consumer
// queues, so that neither ever waits for the other: each connection's frames go out through its
// own send stream, which the engine thread writes at the end and the socket thread hands to the
// kernel from where the frames lie, as many in one call as the kernel takes, whatever the game
// sends to other connections in between; the other commands (connect, close) go through a list
// that the socket thread empties whenever it wakes, so that nothing given waits for the engine
// thread to call in again. What the engine thread gives wakes the socket thread when it sleeps:
// a command at once, a frame nearly always at once and at the latest at the end of the tick of
// the director's loop it was given in, or of the next tick when given between two (a frame check
// of the engine's queue, EngineQueue, which runs while the director is paused too), or at the
// end of dispatchEvents for a caller that drives it without a director; so no frame waits for
// the socket thread longer than one frame of the game. While the director's loop does not tick
// at all, a frame whose wake-up was missed waits for the socket thread's own look, at most half
// a second. Events (a message, a connection's changes) come the other way through a ring, in
// batches of what the loop read. The engine thread takes queued events once per frame, at each
// pass of the director's scheduler (a poll of the engine's queue, which comes first in the pass,
// before the updates, timers and script timers, and which the director's restart and a new
// scheduler in its place keep; not while the director is paused), a settable number per frame
// (one by default), and hands each to the listener; the script module "ex_socket" is that
// listener for scripts. An answer that arrives within the frame its request was sent in is thus
// handed over at the start of the next.
//
// Connection ids are given out by the engine thread and never reused. A connection's events
// end with exactly one of ConnectFail, ConnectBroken or ConnectClose.
//
// The manager belongs to the engine thread, the one that named the director's scheduler
// (EngineQueue::getEngineThread), whichever thread calls getInstance first; only a manager made
// before any director (tools, benchmarks, a loader thread) belongs to the thread that made it,
// and stays its own once a director runs: the owner takes its events with dispatchEvents, the
// engine's passes do not (when they run on another thread, said once in the log, after which
// they leave the manager alone). The same holds for a manager of the engine thread when another
// thread names the director's scheduler later and runs its passes. getInstance may be called
// from any thread; destroyInstance belongs to the owner, and may be called from inside a
// listener: the delivery stops there, and the manager goes as dispatchEvents returns (the
// event's bytes stay valid until the listener returns); getInstance then makes a new one. Its
// queues have one producer, so a call that gives or takes (connect, send, close, setHeader,
// dispatchEvents) or reads the connections (isOpen, isConnected, queuedBytes) from another
// thread is a fault of its caller: it stops a debug build at an assertion, and in a release
// build it is refused (0, false or nothing done) with a line in the log, so that the streams
// stay whole.
#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {

class SendStream;

enum class SocketEventType {
    Message,        // "netmsg": a whole frame arrived
    ConnectSuccess, // "connect_success"
    ConnectFail,    // "connect_fail": refused, unreachable, unknown host or timed out
    ConnectBroken,  // "connect_broken": lost, or the peer broke the frame format (too long,
                    // too short, or the stream ended inside a frame)
    ConnectClose,   // "connect_close": the peer ended the stream between frames, or the game
                    // closed the connection
};

// The script name of an event type.
const char* socketEventName(SocketEventType type);

// An event as the listener is handed it: its bytes lie where the transport keeps them, valid
// while the listener runs (a listener that keeps them copies them).
struct SocketEvent {
    SocketEventType type = SocketEventType::Message;
    int connection = 0;
    uint32_t messageId = 0;
    std::string_view payload; // Message only
    std::string_view reason;  // ConnectFail and ConnectBroken: what happened
};

class SocketManager {
public:
    using Listener = std::function<void(const SocketEvent&)>;

    static constexpr uint32_t kDefaultMaxFrameLength = 1024 * 1024;
    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr size_t kDefaultMaxQueuedBytes = 16 * 1024 * 1024;
    static constexpr size_t kDefaultMaxQueuedBytesTotal = 32 * 1024 * 1024;
    // Reading stops while the messages read and not yet handed to the listener take this many
    // bytes (their frames as read, a frame that arrived in parts also whole, and a few bytes of
    // bookkeeping for each read), and goes on once the engine thread took some: a peer that
    // writes faster than the game takes its messages is held back by TCP, the rest waiting in
    // the kernel's buffers. As one read takes at most kReadBlock bytes, what waits read stays
    // below the two together, besides the earlier part of a frame that the last read
    // completed, and on each connection the part of a frame still arriving.
    static constexpr size_t kMaxReceivedWaiting = 4 * 1024 * 1024;
    static constexpr size_t kReadBlock = 256 * 1024;

    static SocketManager* getInstance();
    // Stops the socket thread (closing every connection without events) and drops the manager
    // (from inside a listener, once the delivery returns).
    static void destroyInstance();

    // Starts connecting to host:port; the connection's id (> 0), or 0 when the host is empty or
    // the port is outside 1..65535. The outcome arrives as ConnectSuccess or ConnectFail.
    int connect(const std::string& host, int port);
    // Queues one frame with the connection's header values; false when the connection is not
    // open (never made, failed, broken or closed), the call is not on the engine thread ("not
    // on the engine thread"), the payload is too long for a frame, or the frame would take the
    // bytes waiting to be sent on the connection beyond maxQueuedBytes(), or those on all open
    // connections beyond maxQueuedBytesTotal() (peers that read nothing); `refusal`, when
    // given, then says which. Frames queued before ConnectSuccess are sent once
    // the connection is made.
    bool send(int connection, uint32_t messageId, const char* payload, size_t size, std::string* refusal = nullptr);
    // Closes the connection; its ConnectClose event follows. Frames queued before still go out
    // (for up to five seconds; then, or when the peer goes, they are freed), nothing more is
    // received. False when it is not open.
    bool close(int connection);
    // The two header values of the connection's later frames (0 and 0 until set).
    bool setHeader(int connection, uint64_t header1, uint32_t header2);
    // Open: from connect until its last event is taken, or until close.
    bool isOpen(int connection) const;
    // Connected: from its ConnectSuccess event until its last event, as the engine has seen it.
    bool isConnected(int connection) const;

    // Frames announcing more than this many bytes (header included) break their connection
    // without being read. At least the header's size. Takes effect for connections made later.
    void setMaxFrameLength(uint32_t length);
    uint32_t maxFrameLength() const { return _maxFrameLength; }
    void setConnectTimeout(double seconds);
    // How many bytes of frames may wait to be sent on one connection (16 MiB by default; at
    // least one frame header). Applies to later sends.
    void setMaxQueuedBytes(size_t bytes);
    size_t maxQueuedBytes() const { return _maxQueuedBytes; }
    // How many bytes of frames may wait to be sent on all open connections together (32 MiB by
    // default; at least one frame header). The last frames of closed connections, which still go
    // out for a while, do not count: nothing more can be sent there. Applies to later sends.
    void setMaxQueuedBytesTotal(size_t bytes);
    size_t maxQueuedBytesTotal() const { return _maxQueuedBytesTotal; }
    // Bytes of frames waiting to be sent on the connection (0 for one that is not open).
    size_t queuedBytes(int connection) const;
    // Bytes of frames waiting to be sent on all connections, closed ones whose last frames
    // still go out included.
    size_t queuedBytes() const;
    // How many events each frame delivers (at least 1).
    void setEventsPerFrame(int count) { _eventsPerFrame = count < 1 ? 1 : count; }
    int eventsPerFrame() const { return _eventsPerFrame; }

    void setListener(Listener listener) { _listener = std::move(listener); }

    // Takes up to `maxEvents` queued events and hands each to the listener (engine thread).
    // The number handed over. The per-frame delivery calls this with eventsPerFrame(). Ends
    // with the pass's check that the socket thread is awake for the frames given since the
    // last one.
    int dispatchEvents(int maxEvents);

    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

private:
    struct Worker;
    struct Connection {
        uint64_t header1 = 0;
        uint32_t header2 = 0;
        bool connected = false;
        bool closing = false;
        // Its frames on their way to the socket thread, which holds the stream too.
        std::shared_ptr<SendStream> stream;
    };

    SocketManager();
    ~SocketManager();
    void ensureWorker();
    // Has the events taken at every pass of the director's scheduler.
    void scheduleDelivery();
    // The engine's passes: whether they run on the owner; else they stop calling in.
    bool ranByOwner();
    // dispatchEvents past its checks; stops once a listener destroyed the manager.
    int deliver(int maxEvents);
    // Bytes still waiting to go out on closed connections (and forgets those that went).
    uint64_t lingering();
    // Whether the caller is the engine thread; else a fault of the caller (see above), which
    // `call` names in the log.
    bool onEngineThread(const char* call) const;

    const std::thread::id _engineThread; // the owner (see above)
    Worker* _worker = nullptr;
    std::unordered_map<int, Connection> _connections;
    int _nextId = 1;
    uint32_t _maxFrameLength = kDefaultMaxFrameLength;
    double _connectTimeout = kDefaultConnectTimeout;
    size_t _maxQueuedBytes = kDefaultMaxQueuedBytes;
    size_t _maxQueuedBytesTotal = kDefaultMaxQueuedBytesTotal;
    uint64_t _givenTotal = 0; // bytes of frames sent on all connections
    std::vector<std::shared_ptr<SendStream>> _lingering; // of closed connections, while frames wait
    int _eventsPerFrame = 1;
    Listener _listener;
    int _delivering = 0;     // dispatchEvents calls under way (a listener may call it again)
    bool _destroyed = false; // destroyInstance came from inside a listener
    std::atomic<bool> _passesRefused{false};
};

} // namespace net

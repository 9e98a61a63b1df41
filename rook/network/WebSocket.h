// A WebSocket client connection (RFC 6455) over libwebsockets with OpenSSL.
//
// Every connection of the process is served by one shared service thread (made by the first
// `init`, stopped by the destructor of the last connection). libwebsockets makes the TCP
// connection and carries its bytes; the client speaks the protocol over it itself: the TLS
// session (TlsClient), the opening handshake (WebSocketHandshake, with permessage-deflate for
// what the server sends) and the frames (WebSocketFrameReader), so that it checks every byte
// as the RFC asks of a client. It writes queued messages in fragments of at most 65536 bytes
// and collects received fragments until a message is complete. What reaches the delegate
// (opened, message, closed, failed) is handed to the engine thread through the engine's queue
// (EngineQueue) and called there, each once and in order, whatever a script empties and
// however the director replaces its scheduler; the events of a socket that is destroyed are
// dropped. Sends never touch the network directly.
//
// The service thread serves the connections while there is work and sleeps in the library's
// wait for the network otherwise: a send, a close and the end of the thread wake it.
//
// A server that breaks the protocol fails the connection: a malformed frame, a text or close
// reason that is not UTF-8, a close frame of one byte or with a code no endpoint may send, a
// message over the size limit (refused at its frame's header) and a stream that ends inside
// a frame or a message each end with onFailed and then onClosed; nothing of the message under
// way is delivered, and the client's close frame carries the code the RFC names (1002 protocol
// error, 1007 invalid data, 1009 too big) before the connection is closed. A valid close of
// the server is answered with its code and ends with onClosed alone; a failed handshake or TLS
// session ends as a connection that could not be made.
//
// Every connection ends within a bound, whatever its server does: the server has 20 s to answer
// the opening handshake, and a connection whose end is under way (the client's close, which the
// server is to answer, the answer to the server's close, a failure) ends within 5 s, also when
// the server reads nothing and nothing more can be written to it. A stalled connection holds up
// no other: the service thread never waits for one.
//
// The end of the process (main returning, exit, the director's end) stops the service thread
// and joins it before libwebsockets and OpenSSL clean up (ios::ProcessExit): the connections
// still open end there, without further events, and an `init` after that returns false.
//
// The director's restart closes every open connection (its reset calls closeAndWait): the
// events of what the connection received before it ended still reach the delegate first, in
// order, then onClosed, once; messages the server sent that had not arrived by then are lost
// with the connection, and the socket stays closed (sends are dropped), so a game that wants
// the server again after a restart makes a new socket.
//
// Secure connections (wss) verify the server's certificate and host name against the system's
// trust store; a certificate-authority file given to `init` is trusted in addition.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rook/foundation/EngineQueue.h"

struct lws;

namespace rook {

class EventListenerCustom;

namespace network {

class WebSocketServiceThread;
struct WebSocketWire;

class WebSocket {
public:
    enum class ReadyState : int32_t {
        CONNECTING = 0,
        OPEN = 1,
        CLOSING = 2,
        CLOSED = 3,
    };

    enum class FailureCode : int32_t {
        CONNECTION_FAILURE = 1,
    };

    // One message: to send, or received and handed to the delegate.
    struct Payload {
        char* bytes = nullptr;
        int64_t length = 0;
        int64_t sent = 0;       // sending only: bytes written in completed fragments
        bool isBinary = false;
    };

    // Receives the connection's events on the engine thread (closeAndWait calls onClosed on
    // its own thread).
    class Delegate {
    public:
        virtual ~Delegate() {}
        virtual void onOpened(WebSocket* ws) = 0;
        // A complete message; a text message's bytes are followed by a zero the length does
        // not count. The bytes are freed after the call.
        virtual void onMessageReceived(WebSocket* ws, const Payload& message) = 0;
        virtual void onClosed(WebSocket* ws) = 0;
        virtual void onFailed(WebSocket* ws, const FailureCode& code) = 0;
    };

    WebSocket();
    // Stops the service thread when this was the last connection. Events still on their way
    // to the engine thread are dropped.
    virtual ~WebSocket();

    // Starts connecting to a ws:// or wss:// URL; false (and nothing happens) for an empty URL,
    // and once the process has begun to end.
    // Protocol names are offered to the server in order; a name that is not a token, or a URL
    // whose host or path holds controls or spaces, fails the connection before anything is sent.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    // Queue a message: true when it is queued. False, and `refusal` (when given) says why, when
    // the connection is not open ("the connection is not open") or when the message would take
    // the bytes waiting to be sent beyond getMaxQueuedBytes() ("the send queue is full: ...", a
    // server that reads too little; said once in the log too).
    bool sendText(const std::string& message, std::string* refusal = nullptr);
    bool sendBinary(const unsigned char* bytes, unsigned int length, std::string* refusal = nullptr);

    // How many bytes of messages may wait to be sent (16 MiB by default, at least 14; each
    // message counts 14 bytes for its frame's header beside its own). Applies to later sends.
    void setMaxQueuedBytes(int64_t bytes);
    int64_t getMaxQueuedBytes() const;
    // The bytes of messages waiting to be sent, those not yet handed to the network.
    int64_t getQueuedBytes() const;

    // Closes without waiting: the client's close frame goes out, the server has 5 s to answer
    // it, and onClosed follows.
    void requestClose();
    // Closes and blocks until the service thread has ended the connection, then calls onClosed
    // on the calling thread; on the engine thread the events received before come first. The
    // connection ends once its close frame is handed over, without waiting for the server's
    // answer, and at once when nothing can be written to the server now. A connection that has
    // closed already reports its close once, as it was handed to the engine thread.
    void closeAndWait();

    ReadyState getReadyState();
    const std::string& getUrl() const { return _url; }
    // A copy: the service thread sets it while the connection is made.
    std::string getSelectedProtocol() const;

    // A received message longer than this fails the connection (16 MiB by default; 0: no limit).
    // Any thread, also while the connection is open: the service thread checks each frame it
    // receives against the value set then, at the frame's header (a compressed message as it
    // inflates).
    void setMaxMessageSize(int64_t bytes) { _maxMessageSize.store(bytes, std::memory_order_relaxed); }

    // ---- run by the service thread ----
    void openConnection();
    int handleSocketEvent(lws* wsi, int reason, void* data, size_t length);

private:
    enum class CloseMode : int32_t {
        NONE = 0,
        CLOSING_AND_WAITING = 1,
        WAIT_FINISHED = 2,
        CLOSING_WITHOUT_WAITING = 3,
    };

    friend class WebSocketServiceThread;

    // Library events, on the service thread. Those that return int return what the library
    // callback returns: -1 ends the connection.
    int onConnected();
    int onReceived(const char* data, size_t length);
    int onFrames(const char* data, size_t length);
    int onWritable();
    void onStreamEnded();
    void onConnectionError();
    void onConnectionClosed();
    // The handshake was accepted: open, unless a close came first.
    void onConnectionOpened();
    // Fails the connection: onFailed (once), then the close frame with the code when the
    // connection is open, then the end of the connection.
    void failConnection(int closeCode, const std::string& why);
    void reportFailure();
    // Before a service pass: bounds the end of a connection being closed, and asks for a
    // writable event when something is to be written.
    void prepareService();
    // Something is to be written now: bytes queued, a pong, a close, or a message to send.
    bool wantsToWrite();
    // Posts a call of the delegate to the engine thread, skipped when this object is gone.
    void postToDelegate(void (*call)(WebSocket*, Delegate*));
    void discardQueuedTasks();
    // The connection is open and the send queue has room for a message of that length.
    bool admitsSend(int64_t length, std::string* refusal);
    // The send queue has room for a message of that length; else `refusal` says why. Under
    // _sendMutex.
    bool hasRoomFor(int64_t length, std::string* refusal);
    bool queueSend(Payload* payload, std::string* refusal);
    void discardQueuedSends();
    // Wakes the service thread to look at this socket's close.
    void wakeServiceThread();

    mutable std::mutex _readyStateMutex;
    ReadyState _readyState = ReadyState::CONNECTING;
    std::string _url;
    lws* _wsi = nullptr;
    std::vector<std::string> _protocols;
    std::string _selectedProtocol;
    // The events on their way to the engine thread; ended by the destructor.
    EngineQueue::Owner _events;
    Delegate* _delegate = nullptr;
    std::mutex _closeMutex;
    std::condition_variable _closeCondition;
    bool _closeSignalled = false;
    // An open task was queued: a service thread will end the connection attempt.
    bool _served = false;
    std::atomic<CloseMode> _closeMode{CloseMode::NONE};
    std::string _caFilePath;
    EventListenerCustom* _resetDirectorListener = nullptr; // retained
    // Tells this connection's library events from those of a destroyed one at the same address.
    uint64_t _serial = 0;
    std::atomic<int64_t> _maxMessageSize{16 * 1024 * 1024};
    // The connection's protocol state (TLS, handshake, frames, bytes to write); the service
    // thread's alone, from the connection request to the connection's end.
    std::unique_ptr<WebSocketWire> _wire;
    // onFailed has been handed over.
    bool _failureReported = false;
    // The messages to send, in order (a message's isBinary tells its kind): queued by the
    // engine thread, written by the service thread, each fragment leaving the count of bytes.
    mutable std::mutex _sendMutex;
    std::deque<Payload*> _sends;
    int64_t _queuedBytes = 0;
    bool _queueFullReported = false;
    std::atomic<int64_t> _maxQueuedBytes{16 * 1024 * 1024};
};

} // namespace network
} // namespace rook

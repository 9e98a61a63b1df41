#include "rook/network/WebSocket.h"

#include <libwebsockets.h>
#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <list>
#include <thread>

#include "ios/ProcessExit.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/Log.h"
#include "rook/network/ParsedUri.h"
#include "rook/network/TlsClient.h"
#include "rook/network/WebSocketFrameReader.h"
#include "rook/network/WebSocketHandshake.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace network {

namespace {

// How long a server has to answer the opening handshake, and how long a connection may take to
// end once it is being closed (the client's close answered, or what is to be written before
// the end written): then it ends whatever the server does.
constexpr int kWsHandshakeSeconds = 20;
constexpr int kWsCloseSeconds = 5;

} // namespace

// What a connection holds on the service thread: its TLS session, the handshake, the frames
// read, and the bytes waiting to be written (whole frames, encrypted on a secure connection).
struct WebSocketWire {
    std::unique_ptr<TlsClient> tls;
    WebSocketHandshake handshake;
    WebSocketFrameReader reader;
    std::string out;
    // The payload of the last ping not answered yet.
    std::string pong;
    bool pongDue = false;
    bool connected = false;    // the library made the connection
    bool established = false;  // the server accepted the handshake
    bool closeSent = false;
    // What the server sends is read: false once the connection fails or the server closed.
    bool reading = true;
    // The connection ends once what is queued has been handed to the library.
    bool endAfterWrite = false;
    // The connection's end is under way: it ends within kWsCloseSeconds.
    bool ending = false;

    // False when the TLS session failed.
    bool queue(const char* bytes, size_t length)
    {
        if (!tls) {
            out.append(bytes, length);
            return true;
        }
        const bool sent = tls->send(bytes, length);
        tls->takeOutput(out);
        return sent;
    }

    bool queueFrame(int opcode, bool fin, const char* payload, size_t length)
    {
        if (!tls) {
            writeWebSocketFrame(out, opcode, fin, payload, length);
            return true;
        }
        std::string frame;
        writeWebSocketFrame(frame, opcode, fin, payload, length);
        return queue(frame.data(), frame.size());
    }

    // A close frame with the code, or without one for 0.
    bool queueClose(int code)
    {
        closeSent = true;
        const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        return queueFrame(kWsClose, true, payload, code != 0 ? 2 : 0);
    }

    // From now on the connection ends within kWsCloseSeconds, whatever the server does (it may
    // read nothing, so that nothing more can be written, or never answer a close).
    void endWithinBound(lws* wsi)
    {
        if (ending)
            return;
        ending = true;
        lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_ACK, kWsCloseSeconds);
    }

    // Ends the connection once what is queued has been handed to the library, or within the
    // bound when the library cannot take it.
    void endOnceWritten(lws* wsi)
    {
        endAfterWrite = true;
        endWithinBound(wsi);
        lws_callback_on_writable(wsi);
    }

    // Writes what is queued and asks for the next writable event, which comes once the library
    // has written it all; -1 (end the connection) once all is handed over and the end is due.
    int flush(lws* wsi)
    {
        if (!out.empty()) {
            const int written = lws_write(wsi, reinterpret_cast<unsigned char*>(&out[0]), out.size(), LWS_WRITE_RAW);
            if (written < 0)
                return -1;
            out.erase(0, std::min(out.size(), static_cast<size_t>(written)));
        }
        if (endAfterWrite && out.empty())
            return -1;
        lws_callback_on_writable(wsi);
        return 0;
    }

    // Before a service pass, for a connection whose end is under way: it ends within its bound,
    // and one that is to end once what is queued is handed over (or at once: endAtOnce) ends now
    // when nothing can be handed over now (a server that reads nothing keeps the writable event
    // away). True when the connection is ended now.
    bool serviceEnding(lws* wsi, bool endAtOnce)
    {
        if (!connected)
            return false;
        endWithinBound(wsi);
        if (!(endAtOnce || endAfterWrite) || !cannotWriteNow(wsi))
            return false;
        lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_ACK, LWS_TO_KILL_ASYNC);
        return true;
    }

    static bool cannotWriteNow(lws* wsi)
    {
        if (lws_partial_buffered(wsi))
            return true;
        pollfd socket{lws_get_socket_fd(wsi), POLLOUT, 0};
        return socket.fd >= 0 && ::poll(&socket, 1, 0) == 0;
    }
};

namespace {

constexpr int64_t kWsFragmentSize = 65536;
constexpr uint64_t kWsContextOptions = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
// How long closeAndWait waits for the service thread at most.
constexpr auto kWsCloseWaitBound = std::chrono::seconds(5);
// What the library reads from a connection at once.
constexpr unsigned int kWsReadChunk = 65536;
// The library's protocol that carries every connection's bytes.
constexpr const char* kWsProtocolName = "rook-websocket";

// What a message costs in the send queue beside its bytes: the largest header of a client frame.
constexpr int64_t kWsFrameOverhead = 14;

// A connection to open, queued for the service thread. (Each socket queues its messages itself.)
struct WebSocketTask {
    enum Kind { OPEN = 2 };
    int kind = OPEN;
    WebSocket* socket = nullptr;
};

void freeWsPayload(WebSocket::Payload* payload)
{
    if (!payload)
        return;
    delete[] payload->bytes;
    delete payload;
}

int dispatchSocketEvent(lws* wsi, lws_callback_reasons reason, void* user, void* data, size_t length);

// The process-wide state shared by all connections. Never destroyed: the service thread or
// posted functions may still use it while the process exits.
struct WsShared {
    // Guards the live list, the orphan list and every library event's delivery to a socket:
    // a socket's destructor takes it, so no event is delivered to a socket being destroyed.
    // Taken before a service thread's queue mutex and a socket's ready-state mutex, never
    // while holding either.
    std::recursive_mutex liveMutex;
    std::vector<WebSocket*> liveInstances;
    // Connections of destroyed sockets, closed at their next writable event (with a close
    // frame when they were open), with their protocol state.
    struct Orphan {
        lws* wsi;
        std::unique_ptr<WebSocketWire> wire;
    };
    std::vector<Orphan> orphans;
    // Guards creating and stopping the service thread.
    std::mutex instanceMutex;
    WebSocketServiceThread* serviceThread = nullptr;
    // The end of the process stops whichever service thread runs then (made with the first).
    ios::ProcessExit::Registration exitStop;
    std::atomic<uint64_t> nextSerial{1};
    lws_protocols protocols[2];

    WsShared()
    {
        std::memset(protocols, 0, sizeof(protocols));
        protocols[0].name = kWsProtocolName;
        protocols[0].callback = &dispatchSocketEvent;
        protocols[0].per_session_data_size = 0;
        protocols[0].rx_buffer_size = kWsReadChunk;
        lws_set_log_level(LLL_ERR, nullptr);
    }
};

WsShared& wsShared()
{
    static WsShared* shared = new WsShared;
    return *shared;
}

} // namespace

// The thread that serves every connection of the process, and the library context it owns.
class WebSocketServiceThread {
public:
    WebSocketServiceThread() = default;

    ~WebSocketServiceThread()
    {
        stop();
        for (WebSocketTask* task : tasks)
            delete task;
    }

    bool start()
    {
        _thread = std::thread(&WebSocketServiceThread::threadBody, this);
        pthread_setname_np(_thread.native_handle(), "rook-websocket");
        return true;
    }

    // Ends the thread; false when it was left running (see ios::ProcessExit::join): it still
    // uses this object then.
    bool stop()
    {
        _quit = true;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (_context)
                lws_cancel_service(_context);
        }
        return ios::ProcessExit::join(_thread);
    }

    void queueTask(WebSocketTask* task)
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        tasks.push_back(task);
        // Wakes the service thread in its wait for network events.
        if (_context)
            lws_cancel_service(_context);
    }

    // Wakes the service thread to look at the sockets again (a close was asked for).
    void wake()
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (_context)
            lws_cancel_service(_context);
    }

    lws_context* context() const { return _context; }
    lws_vhost* vhost() const { return _vhost; }

    std::mutex queueMutex;
    std::list<WebSocketTask*> tasks;

private:
    void threadBody()
    {
        WsShared& shared = wsShared();
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = shared.protocols;
        info.gid = -1;
        info.uid = -1;
        info.options = kWsContextOptions;
        info.pt_serv_buf_size = kWsReadChunk;
        lws_context* context = lws_create_context(&info);
        lws_vhost* vhost = nullptr;
        if (context) {
            // One virtual host carries every connection: TLS is the connections' own.
            info.pt_serv_buf_size = 0;
            vhost = lws_create_vhost(context, &info);
        }
        if (!vhost)
            RKLOGERROR("WebSocket: the network library context could not be created");
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            _context = vhost ? context : nullptr;
            _vhost = vhost;
        }
        while (!_quit)
            runPass();
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            _context = nullptr;
            _vhost = nullptr;
        }
        if (context)
            lws_context_destroy(context);
        std::lock_guard<std::recursive_mutex> lock(shared.liveMutex);
        shared.orphans.clear();
    }

    // Opens the connections asked for, asks for a writable event wherever there is something
    // to write, then serves the network: the library's wait ends with the first event on a
    // connection, or when queueTask, wake or stop cancel it.
    void runPass()
    {
        if (!_context) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            return;
        }
        WsShared& shared = wsShared();
        {
            // Opening delivers to the socket like a library event does: the live mutex comes
            // first, then the queue mutex, in this order everywhere.
            std::lock_guard<std::recursive_mutex> liveLock(shared.liveMutex);
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                for (auto it = tasks.begin(); it != tasks.end();) {
                    if ((*it)->kind == WebSocketTask::OPEN) {
                        (*it)->socket->openConnection();
                        delete *it;
                        it = tasks.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            for (WebSocket* socket : shared.liveInstances)
                socket->prepareService();
            // A destroyed socket's connection ends as soon as it can: nobody waits for the
            // server's answer.
            for (const WsShared::Orphan& orphan : shared.orphans)
                if (orphan.wire && orphan.wire->connected && !orphan.wire->serviceEnding(orphan.wsi, true))
                    lws_callback_on_writable(orphan.wsi);
        }
        lws_service(_context, 0);
    }

    std::thread _thread;
    std::atomic<bool> _quit{false};
    lws_context* _context = nullptr;
    lws_vhost* _vhost = nullptr;
};

namespace {

// The end of the process: the service thread leaves the library, its context destroyed with the
// connections, before libwebsockets and OpenSSL clean up. The sockets stay closed.
void stopServiceThreadAtExit()
{
    WsShared& shared = wsShared();
    std::lock_guard<std::mutex> lock(shared.instanceMutex);
    WebSocketServiceThread* serviceThread = shared.serviceThread;
    if (!serviceThread)
        return;
    // Stopped before it is forgotten: a connection it opens meanwhile reads it. One left running
    // keeps it.
    const bool stopped = serviceThread->stop();
    shared.serviceThread = nullptr;
    if (stopped)
        delete serviceThread;
}

int dispatchSocketEvent(lws* wsi, lws_callback_reasons reason, void* user, void* data, size_t length)
{
    if (!wsi)
        return 0;
    WsShared& shared = wsShared();
    std::lock_guard<std::recursive_mutex> lock(shared.liveMutex);
    auto orphan = std::find_if(shared.orphans.begin(), shared.orphans.end(),
                               [wsi](const WsShared::Orphan& entry) { return entry.wsi == wsi; });
    if (orphan != shared.orphans.end()) {
        if (reason == LWS_CALLBACK_WSI_DESTROY) {
            shared.orphans.erase(orphan);
            return 0;
        }
        // A destroyed socket's connection: closed at its first chance, with a close frame
        // ("going away") when it was open.
        WebSocketWire* wire = orphan->wire.get();
        if (reason == LWS_CALLBACK_RAW_CONNECTED && wire) {
            wire->connected = true;
            wire->out.clear();
            wire->endOnceWritten(wsi);
            return 0;
        }
        if (reason != LWS_CALLBACK_RAW_WRITEABLE)
            return 0;
        if (!wire || !wire->established)
            return -1;
        if (!wire->closeSent && !wire->endAfterWrite)
            wire->queueClose(1001);
        wire->endAfterWrite = true;
        wire->endWithinBound(wsi);
        return wire->flush(wsi);
    }
    auto* socket = static_cast<WebSocket*>(user);
    if (!socket)
        return 0;
    if (std::find(shared.liveInstances.begin(), shared.liveInstances.end(), socket) == shared.liveInstances.end())
        return 0;
    return socket->handleSocketEvent(wsi, static_cast<int>(reason), data, length);
}

} // namespace

WebSocket::WebSocket()
{
    WsShared& shared = wsShared();
    _serial = shared.nextSerial++;
    {
        std::lock_guard<std::recursive_mutex> lock(shared.liveMutex);
        shared.liveInstances.push_back(this);
    }
    const EngineQueue::Owner events = _events;
    _resetDirectorListener = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_RESET, [this, events](EventCustom*) {
            if (!events.hasEnded())
                closeAndWait();
        });
    // Held here too, so that the pointer stays valid when the director's reset drops the listener
    // (and the destructor cannot remove another listener made in its place).
    if (_resetDirectorListener)
        _resetDirectorListener->retain();
}

WebSocket::~WebSocket()
{
    WsShared& shared = wsShared();
    discardQueuedTasks();
    {
        std::lock_guard<std::recursive_mutex> lock(shared.liveMutex);
        shared.liveInstances.erase(std::remove(shared.liveInstances.begin(), shared.liveInstances.end(), this),
                                   shared.liveInstances.end());
        if (_wsi)
            shared.orphans.push_back({_wsi, std::move(_wire)});
        _wsi = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(shared.instanceMutex);
        bool last = false;
        {
            std::lock_guard<std::recursive_mutex> liveLock(shared.liveMutex);
            last = shared.liveInstances.empty();
        }
        if (last && shared.serviceThread) {
            WebSocketServiceThread* serviceThread = shared.serviceThread;
            shared.serviceThread = nullptr;
            if (serviceThread->stop())
                delete serviceThread;
        } else if (shared.serviceThread) {
            // The connection left behind is closed at the next pass.
            shared.serviceThread->wake();
        }
    }
    if (_resetDirectorListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_resetDirectorListener);
        _resetDirectorListener->release();
    }
    discardQueuedSends();
    // Events still on their way are dropped.
    _events.end();
}

void WebSocket::discardQueuedTasks()
{
    WsShared& shared = wsShared();
    std::lock_guard<std::mutex> instanceLock(shared.instanceMutex);
    WebSocketServiceThread* serviceThread = shared.serviceThread;
    if (!serviceThread)
        return;
    std::lock_guard<std::mutex> lock(serviceThread->queueMutex);
    for (auto it = serviceThread->tasks.begin(); it != serviceThread->tasks.end();) {
        if ((*it)->socket == this) {
            delete *it;
            it = serviceThread->tasks.erase(it);
        } else {
            ++it;
        }
    }
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFilePath)
{
    _delegate = &delegate;
    _url = url;
    _caFilePath = caFilePath;
    if (_url.empty())
        return false;

    if (!_caFilePath.empty()) {
        FileUtils* fileUtils = FileUtils::getInstance();
        if (fileUtils && fileUtils->isFileExist(_caFilePath)) {
            _caFilePath = fileUtils->fullPathForFilename(_caFilePath);
        } else {
            RKLOGWARN("WebSocket: certificate authority file %s not found; only the system's trust store is used",
                      _caFilePath.c_str());
            _caFilePath.clear();
        }
    }

    if (protocols)
        _protocols = *protocols;

    WsShared& shared = wsShared();
    std::lock_guard<std::mutex> lock(shared.instanceMutex);
    bool isNew = false;
    if (!shared.serviceThread) {
        if (!shared.exitStop)
            shared.exitStop = ios::ProcessExit::add(&stopServiceThreadAtExit);
        // The process ends: no service thread starts any more.
        if (!shared.exitStop || ios::ProcessExit::isEnding())
            return false;
        shared.serviceThread = new WebSocketServiceThread();
        isNew = true;
    }
    auto* task = new WebSocketTask;
    task->kind = WebSocketTask::OPEN;
    task->socket = this;
    shared.serviceThread->queueTask(task);
    _served = true;
    if (isNew)
        shared.serviceThread->start();
    return true;
}

bool WebSocket::sendText(const std::string& message, std::string* refusal)
{
    const int64_t length = static_cast<int64_t>(message.size());
    if (!admitsSend(length, refusal))
        return false;
    auto* payload = new Payload;
    payload->bytes = new char[message.size() + 1];
    std::memcpy(payload->bytes, message.c_str(), message.size() + 1);
    payload->length = length;
    return queueSend(payload, refusal);
}

bool WebSocket::sendBinary(const unsigned char* bytes, unsigned int length, std::string* refusal)
{
    if (!admitsSend(length, refusal))
        return false;
    auto* payload = new Payload;
    if (length == 0) {
        payload->bytes = new char[1];
        payload->bytes[0] = '\0';
    } else {
        payload->bytes = new char[length];
        std::memcpy(payload->bytes, bytes, length);
    }
    payload->length = length;
    payload->isBinary = true;
    return queueSend(payload, refusal);
}

bool WebSocket::admitsSend(int64_t length, std::string* refusal)
{
    if (getReadyState() != ReadyState::OPEN) {
        if (refusal)
            *refusal = "the connection is not open";
        return false;
    }
    std::lock_guard<std::mutex> lock(_sendMutex);
    return hasRoomFor(length, refusal);
}

bool WebSocket::hasRoomFor(int64_t length, std::string* refusal)
{
    const int64_t limit = _maxQueuedBytes.load(std::memory_order_relaxed);
    if (_queuedBytes + length + kWsFrameOverhead <= limit)
        return true;
    const std::string why = "the send queue is full: " + std::to_string(_queuedBytes)
                            + " bytes wait to be sent, at most " + std::to_string(limit) + " may";
    if (!_queueFullReported) {
        // Said once: a game that does not look at the result still finds it in the log.
        _queueFullReported = true;
        RKLOGWARN("WebSocket: %s: %s; messages are refused while it is full", _url.c_str(), why.c_str());
    }
    if (refusal)
        *refusal = why;
    return false;
}

bool WebSocket::queueSend(Payload* payload, std::string* refusal)
{
    {
        // Looked at again: another thread may have filled the queue since admitsSend.
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (!hasRoomFor(payload->length, refusal)) {
            freeWsPayload(payload);
            return false;
        }
        _queuedBytes += payload->length + kWsFrameOverhead;
        _sends.push_back(payload);
    }
    wakeServiceThread();
    return true;
}

void WebSocket::setMaxQueuedBytes(int64_t bytes)
{
    _maxQueuedBytes.store(std::max(bytes, kWsFrameOverhead), std::memory_order_relaxed);
}

int64_t WebSocket::getMaxQueuedBytes() const
{
    return _maxQueuedBytes.load(std::memory_order_relaxed);
}

int64_t WebSocket::getQueuedBytes() const
{
    std::lock_guard<std::mutex> lock(_sendMutex);
    return _queuedBytes;
}

void WebSocket::discardQueuedSends()
{
    std::lock_guard<std::mutex> lock(_sendMutex);
    for (Payload* payload : _sends)
        freeWsPayload(payload);
    _sends.clear();
    _queuedBytes = 0;
}

void WebSocket::requestClose()
{
    CloseMode expected = CloseMode::NONE;
    if (!_closeMode.compare_exchange_strong(expected, CloseMode::CLOSING_WITHOUT_WAITING))
        return;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState != ReadyState::CLOSING && _readyState != ReadyState::CLOSED)
            _readyState = ReadyState::CLOSING;
    }
    wakeServiceThread();
}

void WebSocket::wakeServiceThread()
{
    WsShared& shared = wsShared();
    std::lock_guard<std::mutex> lock(shared.instanceMutex);
    if (shared.serviceThread)
        shared.serviceThread->wake();
}

void WebSocket::closeAndWait()
{
    {
        // The wait begins under the ready-state mutex: the service thread holds that mutex while
        // it wakes a waiting close until the wait has finished, so it must never see the close
        // mode of a wait that is still to take the mutex.
        std::unique_lock<std::mutex> lock(_readyStateMutex);
        CloseMode expected = CloseMode::NONE;
        if (!_closeMode.compare_exchange_strong(expected, CloseMode::CLOSING_AND_WAITING))
            return;
        if (_readyState == ReadyState::CLOSED) {
            // The close has been handed to the engine thread already: reported once, after what
            // came before it.
            lock.unlock();
            if (EngineQueue::isEngineThread())
                _events.runPending();
            return;
        }
        _readyState = ReadyState::CLOSING;
    }
    wakeServiceThread();
    {
        std::unique_lock<std::mutex> lock(_closeMutex);
        // Nothing ends a connection that no service thread serves; a connection attempt under
        // way is waited for, but not for ever.
        if (_served)
            _closeCondition.wait_for(lock, kWsCloseWaitBound, [this] { return _closeSignalled; });
        _closeMode = CloseMode::WAIT_FINISHED;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // What the connection received before it ended comes first; a delegate that destroys the
    // socket meanwhile hears no close from it.
    if (EngineQueue::isEngineThread()) {
        const EngineQueue::Owner events = _events;
        events.runPending();
        if (events.hasEnded())
            return;
    }
    if (_delegate)
        _delegate->onClosed(this);
}

WebSocket::ReadyState WebSocket::getReadyState()
{
    std::lock_guard<std::mutex> lock(_readyStateMutex);
    return _readyState;
}

void WebSocket::openConnection()
{
    WsShared& shared = wsShared();
    std::lock_guard<std::recursive_mutex> liveLock(shared.liveMutex);
    bool closedAlready = false;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        closedAlready = _closeMode != CloseMode::NONE;
        // Closed before the connection was even requested: end here, once.
        _readyState = closedAlready ? ReadyState::CLOSING : ReadyState::CONNECTING;
    }
    if (closedAlready) {
        onConnectionClosed();
        return;
    }

    WebSocketServiceThread* serviceThread = shared.serviceThread;
    lws_vhost* vhost = serviceThread ? serviceThread->vhost() : nullptr;
    if (!vhost) {
        onConnectionError();
        return;
    }
    const ParsedUri uri = ParsedUri::parse(_url);
    const int defaultPort = uri.isSecure() ? 443 : 80;
    const int port = uri.getPort() != 0 ? uri.getPort() : defaultPort;
    // The request target is the path and query: a fragment is the client's own and has no place
    // on the wire.
    std::string path = uri.getPath().empty() ? "/" : uri.getPath();
    if (!uri.getQuery().empty())
        path += "?" + uri.getQuery();
    const std::string hostName = uri.getHostName();
    std::string host = uri.getHost();
    if (port != defaultPort)
        host += ":" + std::to_string(port);

    _wire = std::make_unique<WebSocketWire>();
    // The Origin names the host and port alone: the URL's user information (a password among it)
    // is no part of an origin.
    const std::string request = _wire->handshake.request(path, host, host, _protocols);
    if (request.empty()) {
        RKLOGWARN("WebSocket: %s: %s", _url.c_str(), _wire->handshake.refusal().c_str());
        onConnectionError();
        return;
    }
    if (uri.isSecure()) {
        _wire->tls = std::make_unique<TlsClient>();
        if (!_wire->tls->start(hostName, _caFilePath)) {
            RKLOGERROR("WebSocket: %s: %s", _url.c_str(), _wire->tls->failure().c_str());
            onConnectionError();
            return;
        }
    }
    // Written once connected; on a secure connection, once the TLS handshake has ended.
    _wire->queue(request.data(), request.size());

    lws_client_connect_info connectInfo;
    std::memset(&connectInfo, 0, sizeof(connectInfo));
    connectInfo.context = serviceThread->context();
    connectInfo.address = hostName.c_str();
    connectInfo.port = port;
    connectInfo.path = path.c_str();
    connectInfo.host = hostName.c_str();
    connectInfo.method = "RAW";
    connectInfo.local_protocol_name = kWsProtocolName;
    connectInfo.userdata = this;
    connectInfo.vhost = vhost;
    connectInfo.opaque_user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(_serial));
    lws* wsi = lws_client_connect_via_info(&connectInfo);
    if (!wsi) {
        // The library gave up at once: a connection error like any other, unless its error
        // event already ended the attempt.
        onConnectionError();
        return;
    }
    _wsi = wsi;
}

int WebSocket::handleSocketEvent(lws* wsi, int reason, void* data, size_t length)
{
    // An event of an earlier connection whose socket lived at the same address.
    if (reinterpret_cast<uintptr_t>(lws_get_opaque_user_data(wsi)) != _serial)
        return 0;
    if (!_wsi && reason != LWS_CALLBACK_WSI_DESTROY)
        _wsi = wsi;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        onConnectionError();
        break;
    case LWS_CALLBACK_RAW_CONNECTED:
        return onConnected();
    case LWS_CALLBACK_RAW_RX:
        return onReceived(static_cast<const char*>(data), length);
    case LWS_CALLBACK_RAW_WRITEABLE:
        return onWritable();
    case LWS_CALLBACK_RAW_CLOSE:
        onStreamEnded();
        break;
    case LWS_CALLBACK_WSI_DESTROY:
        onConnectionClosed();
        break;
    default:
        break;
    }
    return 0;
}

std::string WebSocket::getSelectedProtocol() const
{
    std::lock_guard<std::mutex> lock(_readyStateMutex);
    return _selectedProtocol;
}

void WebSocket::postToDelegate(void (*call)(WebSocket*, Delegate*))
{
    _events.post([this, call] {
        if (_delegate)
            call(this, _delegate);
    });
}

int WebSocket::onConnected()
{
    if (!_wire)
        return -1;
    _wire->connected = true;
    lws_set_timeout(_wsi, PENDING_TIMEOUT_AWAITING_SERVER_RESPONSE, kWsHandshakeSeconds);
    {
        // Closed while the connection was being made: it ends before the handshake, at the
        // writable event (ending it here would make it a connection that failed).
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED) {
            _wire->out.clear();
            _wire->endOnceWritten(_wsi);
            return 0;
        }
    }
    lws_callback_on_writable(_wsi);
    return 0;
}

void WebSocket::onConnectionOpened()
{
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        _selectedProtocol = _wire->handshake.selectedProtocol();
        if (_readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED)
            return;
        _readyState = ReadyState::OPEN;
    }
    postToDelegate([](WebSocket* ws, Delegate* delegate) { delegate->onOpened(ws); });
}

int WebSocket::onReceived(const char* data, size_t length)
{
    if (!_wire || !_wire->reading)
        return 0;
    WebSocketWire& wire = *_wire;
    if (!wire.tls)
        return onFrames(data, length);
    std::string plain;
    const bool received = wire.tls->receive(data, length, plain);
    wire.tls->takeOutput(wire.out);
    // What came before a failure or the end of the session is read first.
    if (!plain.empty() && onFrames(plain.data(), plain.size()) < 0)
        return -1;
    if (!received) {
        // Nothing more can be said to the server: the connection just ends, failed unless what
        // came before had ended the stream.
        if (wire.reading) {
            RKLOGERROR("WebSocket: %s: %s", _url.c_str(), wire.tls->failure().c_str());
            wire.reading = false;
            reportFailure();
        }
        return -1;
    }
    if (wire.tls->hasEnded() && wire.reading) {
        // The server ended its TLS session: its stream has ended, as at the end of the
        // connection, though it may keep the connection open.
        wire.reading = false;
        onStreamEnded();
        return -1;
    }
    if (!wire.out.empty())
        lws_callback_on_writable(_wsi);
    return 0;
}

int WebSocket::onFrames(const char* data, size_t length)
{
    WebSocketWire& wire = *_wire;
    size_t at = 0;
    if (!wire.established) {
        const WebSocketHandshake::Result result = wire.handshake.read(data, length, at);
        if (result == WebSocketHandshake::Result::INCOMPLETE)
            return 0;
        if (result == WebSocketHandshake::Result::REFUSED) {
            RKLOGWARN("WebSocket: %s: %s", _url.c_str(), wire.handshake.refusal().c_str());
            wire.reading = false;
            reportFailure();
            return -1;
        }
        wire.established = true;
        lws_set_timeout(_wsi, NO_PENDING_TIMEOUT, 0);
        if (wire.handshake.deflate())
            wire.reader.enableDeflate(wire.handshake.serverNoContextTakeover());
        onConnectionOpened();
        lws_callback_on_writable(_wsi);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    while (at < length && wire.reading) {
        WebSocketFrameReader::Event event = WebSocketFrameReader::Event::NONE;
        at += wire.reader.read(bytes + at, length - at, _maxMessageSize.load(std::memory_order_relaxed), event);
        switch (event) {
        case WebSocketFrameReader::Event::MESSAGE: {
            const bool isBinary = wire.reader.messageIsBinary();
            auto message = std::make_shared<std::vector<char>>(wire.reader.takeMessage());
            const int64_t messageLength = static_cast<int64_t>(message->size());
            if (!isBinary)
                message->push_back('\0');
            _events.post([this, message, messageLength, isBinary] {
                if (!_delegate)
                    return;
                Payload payload;
                payload.bytes = message->data();
                payload.length = messageLength;
                payload.isBinary = isBinary;
                _delegate->onMessageReceived(this, payload);
            });
            break;
        }
        case WebSocketFrameReader::Event::PING:
            // Only the last ping needs an answer.
            wire.pong = wire.reader.controlPayload();
            wire.pongDue = true;
            lws_callback_on_writable(_wsi);
            break;
        case WebSocketFrameReader::Event::CLOSE: {
            wire.reading = false;
            {
                std::lock_guard<std::mutex> lock(_readyStateMutex);
                if (_readyState != ReadyState::CLOSED)
                    _readyState = ReadyState::CLOSING;
            }
            // The server's close is answered with its code (or none, as it gave none), unless
            // it answers the client's close.
            if (!wire.closeSent) {
                const int code = wire.reader.closeCode();
                wire.queueClose(code == WebSocketFrameReader::kNoStatus ? 0 : code);
            }
            wire.endOnceWritten(_wsi);
            return 0;
        }
        case WebSocketFrameReader::Event::FAILED:
            failConnection(wire.reader.failureCode(), wire.reader.failureReason());
            return 0;
        case WebSocketFrameReader::Event::PONG:
        case WebSocketFrameReader::Event::NONE:
            break;
        }
    }
    return 0;
}

void WebSocket::failConnection(int closeCode, const std::string& why)
{
    WebSocketWire& wire = *_wire;
    RKLOGWARN("WebSocket: %s: the server sent %s; the connection fails (%d)", _url.c_str(), why.c_str(), closeCode);
    wire.reading = false;
    reportFailure();
    if (wire.established && !wire.closeSent)
        wire.queueClose(closeCode);
    wire.endOnceWritten(_wsi);
}

void WebSocket::reportFailure()
{
    if (_failureReported)
        return;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSED)
            return;
        _readyState = ReadyState::CLOSING;
    }
    _failureReported = true;
    postToDelegate([](WebSocket* ws, Delegate* delegate) { delegate->onFailed(ws, FailureCode::CONNECTION_FAILURE); });
}

void WebSocket::onStreamEnded()
{
    if (!_wire || _failureReported || _wire->endAfterWrite || _wire->closeSent)
        return;
    {
        // The game closed it: whatever the server did then.
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED)
            return;
    }
    if (!_wire->established) {
        RKLOGWARN("WebSocket: %s: the connection ended before the server accepted the handshake", _url.c_str());
        reportFailure();
    } else if (!_wire->reader.isBetweenMessages()) {
        RKLOGWARN("WebSocket: %s: the connection ended inside a frame or a message", _url.c_str());
        reportFailure();
    }
}

void WebSocket::prepareService()
{
    if (!_wire || !_wsi)
        return;
    if (!_wire->connected) {
        // A close while the connection is still being made ends the attempt now: nothing waits
        // for a server that may never take it.
        if (_closeMode != CloseMode::NONE && !_wire->ending) {
            _wire->ending = true;
            lws_set_timeout(_wsi, PENDING_TIMEOUT_CLOSE_ACK, LWS_TO_KILL_ASYNC);
        }
        return;
    }
    bool closing = false;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        closing = _readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED;
    }
    if ((closing || _wire->endAfterWrite)
        && _wire->serviceEnding(_wsi, _closeMode == CloseMode::CLOSING_AND_WAITING))
        return;
    if (wantsToWrite())
        lws_callback_on_writable(_wsi);
}

bool WebSocket::wantsToWrite()
{
    if (!_wire || !_wsi || !_wire->connected)
        return false;
    WebSocketWire& wire = *_wire;
    if (!wire.out.empty() || wire.endAfterWrite || wire.pongDue)
        return true;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED)
            return !wire.closeSent;
    }
    if (!wire.established || wire.closeSent)
        return false;
    std::lock_guard<std::mutex> lock(_sendMutex);
    return !_sends.empty();
}

int WebSocket::onWritable()
{
    if (!_wire)
        return -1;
    WebSocketWire& wire = *_wire;
    if (!wire.out.empty() || wire.endAfterWrite)
        return wire.flush(_wsi);
    bool closing = false;
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        closing = _readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED;
    }
    if (!wire.established)
        return closing ? -1 : 0;
    if (closing) {
        if (!wire.closeSent) {
            wire.queueClose(1000);
            // A close the engine waits for ends once its frame is handed over; another waits
            // for the server's answer, within the bound.
            wire.endAfterWrite = _closeMode == CloseMode::CLOSING_AND_WAITING;
            wire.endWithinBound(_wsi);
        }
        return wire.flush(_wsi);
    }
    bool queued = true;
    if (wire.pongDue) {
        wire.pongDue = false;
        queued = wire.queueFrame(kWsPong, true, wire.pong.data(), wire.pong.size());
    }
    // One fragment of the first message waiting: its bytes leave the send queue.
    if (queued) {
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (!_sends.empty()) {
            Payload* payload = _sends.front();
            const int64_t remaining = payload->length - payload->sent;
            const int64_t fragmentSize = std::min(remaining, kWsFragmentSize);
            const bool last = remaining <= kWsFragmentSize;
            const int opcode = payload->sent != 0 ? kWsContinuation : payload->isBinary ? kWsBinary : kWsText;
            queued = wire.queueFrame(opcode, last, payload->bytes + payload->sent, static_cast<size_t>(fragmentSize));
            payload->sent += fragmentSize;
            _queuedBytes -= fragmentSize + (last ? kWsFrameOverhead : 0);
            if (last) {
                freeWsPayload(payload);
                _sends.pop_front();
            }
        }
    }
    if (!queued) {
        // The TLS session failed: the connection fails and ends.
        RKLOGERROR("WebSocket: %s: %s", _url.c_str(), wire.tls->failure().c_str());
        wire.reading = false;
        reportFailure();
        return -1;
    }
    return wire.flush(_wsi);
}

void WebSocket::onConnectionError()
{
    if (getReadyState() == ReadyState::CLOSED)
        return;
    // An attempt the game closed meanwhile just ends: its close is what the game asked for.
    if (_closeMode == CloseMode::NONE)
        reportFailure();
    onConnectionClosed();
}

void WebSocket::onConnectionClosed()
{
    _wsi = nullptr;
    _wire.reset();
    // Nothing more is written: what waited to be sent goes.
    discardQueuedSends();
    std::lock_guard<std::mutex> lock(_readyStateMutex);
    if (_readyState == ReadyState::CLOSED)
        return;
    if (_readyState == ReadyState::CLOSING && _closeMode == CloseMode::CLOSING_AND_WAITING) {
        // closeAndWait reports the close itself once it has been woken.
        while (_closeMode != CloseMode::WAIT_FINISHED) {
            {
                std::lock_guard<std::mutex> closeLock(_closeMutex);
                _closeSignalled = true;
                _closeCondition.notify_one();
            }
            if (_closeMode == CloseMode::WAIT_FINISHED)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return;
    }
    _readyState = ReadyState::CLOSED;
    // A closeAndWait that stopped waiting has reported the close already.
    if (_closeMode == CloseMode::WAIT_FINISHED)
        return;
    postToDelegate([](WebSocket* ws, Delegate* delegate) { delegate->onClosed(ws); });
}

} // namespace network
} // namespace rook

#include "rook/network/WebSocket.h"

#include <libwebsockets.h>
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
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace network {

namespace {

constexpr int64_t kWsFragmentSize = 65536;
constexpr size_t kWsReceiveReserve = 4096;
constexpr uint64_t kWsContextOptions = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
// How long closeAndWait waits for the service thread at most.
constexpr auto kWsCloseWaitBound = std::chrono::seconds(5);

struct WebSocketTask {
    enum Kind { SEND_TEXT = 0, SEND_BINARY = 1, OPEN = 2 };
    int kind = OPEN;
    WebSocket::Payload* payload = nullptr;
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
    // Connections of destroyed sockets, closed at their next writable event, with the last
    // fragment written on them (the library may still read it).
    struct Orphan {
        lws* wsi;
        std::shared_ptr<WebSocket::OutgoingFragment> lastWritten;
    };
    std::vector<Orphan> orphans;
    // Guards creating and stopping the service thread.
    std::mutex instanceMutex;
    WebSocketServiceThread* serviceThread = nullptr;
    // The end of the process stops whichever service thread runs then (made with the first).
    ios::ProcessExit::Registration exitStop;
    std::atomic<uint64_t> nextSerial{1};
    std::atomic<unsigned int> nextProtocolId{1};
    lws_protocols defaultProtocols[2];
    lws_extension clientExtensions[3];

    WsShared()
    {
        std::memset(defaultProtocols, 0, sizeof(defaultProtocols));
        defaultProtocols[0].name = "";
        defaultProtocols[0].callback = &dispatchSocketEvent;
        defaultProtocols[0].per_session_data_size = 0;
        defaultProtocols[0].rx_buffer_size = kWsFragmentSize;
        defaultProtocols[0].id = 4294967295u;
        std::memset(clientExtensions, 0, sizeof(clientExtensions));
        // Without context takeover on our side: the library's compressor aborts the process
        // on an empty message that follows another one when it keeps its context.
        clientExtensions[0].name = "permessage-deflate";
        clientExtensions[0].callback = lws_extension_callback_pm_deflate;
        clientExtensions[0].client_offer = "permessage-deflate; client_no_context_takeover; client_max_window_bits";
        clientExtensions[1].name = "deflate-frame";
        clientExtensions[1].callback = lws_extension_callback_pm_deflate;
        clientExtensions[1].client_offer = "deflate_frame";
        lws_set_log_level(LLL_ERR, nullptr);
    }
};

WsShared& wsShared()
{
    static WsShared* shared = new WsShared;
    return *shared;
}

} // namespace

// A protocol table with the copies of its names. The service thread keeps it once a virtual
// host uses it, because the library reads it as long as the connection lives.
struct WebSocketProtocolTable {
    std::vector<lws_protocols> entries;
    std::vector<std::unique_ptr<char[]>> names;
};

// The thread that serves every connection of the process, and the library context it owns.
class WebSocketServiceThread {
public:
    WebSocketServiceThread() = default;

    ~WebSocketServiceThread()
    {
        stop();
        for (WebSocketTask* task : tasks) {
            freeWsPayload(task->payload);
            delete task;
        }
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
        // Wakes a service call that waits for network events.
        if (_context)
            lws_cancel_service(_context);
    }

    // Called on the service thread when a connection has ended: its virtual host goes at the
    // next pass, outside the library's callbacks.
    void retireVirtualHost(lws_vhost* vhost)
    {
        if (vhost)
            _retiredHosts.push_back(vhost);
    }

    void keepProtocolTable(std::shared_ptr<WebSocketProtocolTable> table)
    {
        if (table)
            _protocolTables.push_back(std::move(table));
    }

    lws_context* context() const { return _context; }

    std::mutex queueMutex;
    std::list<WebSocketTask*> tasks;

private:
    void threadBody()
    {
        WsShared& shared = wsShared();
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = shared.defaultProtocols;
        info.gid = -1;
        info.uid = -1;
        info.options = kWsContextOptions;
        lws_context* context = lws_create_context(&info);
        if (!context)
            RKLOGERROR("WebSocket: the network library context could not be created");
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            _context = context;
        }
        while (!_quit)
            runPass();
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            _context = nullptr;
        }
        if (context)
            lws_context_destroy(context);
        std::lock_guard<std::recursive_mutex> lock(shared.liveMutex);
        shared.orphans.clear();
        _protocolTables.clear();
    }

    void runPass()
    {
        if (!_context) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            return;
        }
        for (lws_vhost* vhost : _retiredHosts)
            lws_vhost_destroy(vhost);
        _retiredHosts.clear();
        {
            // Opening delivers to the socket like a library event does: the live mutex comes
            // first, then the queue mutex, in this order everywhere.
            std::lock_guard<std::recursive_mutex> liveLock(wsShared().liveMutex);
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
        lws_service(_context, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }

    std::thread _thread;
    std::atomic<bool> _quit{false};
    lws_context* _context = nullptr;
    std::vector<lws_vhost*> _retiredHosts;
    std::vector<std::shared_ptr<WebSocketProtocolTable>> _protocolTables;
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
        // A destroyed socket's connection: closed at its first chance.
        if (reason != LWS_CALLBACK_CLIENT_WRITEABLE)
            return 0;
        lws_close_reason(wsi, LWS_CLOSE_STATUS_GOINGAWAY, nullptr, 0);
        return -1;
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
    _receivedData.reserve(kWsReceiveReserve);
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
            shared.orphans.push_back({_wsi, std::shared_ptr<OutgoingFragment>(std::move(_lastWrittenFragment))});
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
        }
    }
    if (_resetDirectorListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_resetDirectorListener);
        _resetDirectorListener->release();
    }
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
            if ((*it)->payload) {
                delete (*it)->payload->fragment;
                freeWsPayload((*it)->payload);
            }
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

    WsShared& shared = wsShared();
    if (protocols && !protocols->empty()) {
        _protocolTable = std::make_shared<WebSocketProtocolTable>();
        _protocolTable->entries.resize(protocols->size() + 1);
        std::memset(_protocolTable->entries.data(), 0, sizeof(lws_protocols) * _protocolTable->entries.size());
        for (size_t i = 0; i < protocols->size(); ++i) {
            const std::string& name = (*protocols)[i];
            std::unique_ptr<char[]> copy(new char[name.size() + 1]);
            std::memcpy(copy.get(), name.c_str(), name.size() + 1);
            lws_protocols& entry = _protocolTable->entries[i];
            entry.name = copy.get();
            entry.callback = &dispatchSocketEvent;
            entry.per_session_data_size = 0;
            entry.rx_buffer_size = kWsFragmentSize;
            entry.id = shared.nextProtocolId++;
            _protocolTable->names.push_back(std::move(copy));
            _clientProtocols += name;
            if (i + 1 < protocols->size())
                _clientProtocols += ",";
        }
    }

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

void WebSocket::sendText(const std::string& message)
{
    if (getReadyState() != ReadyState::OPEN)
        return;
    auto* payload = new Payload;
    payload->bytes = new char[message.size() + 1];
    std::memcpy(payload->bytes, message.c_str(), message.size() + 1);
    payload->length = static_cast<int64_t>(message.size());
    queueSend(WebSocketTask::SEND_TEXT, payload);
}

void WebSocket::sendBinary(const unsigned char* bytes, unsigned int length)
{
    if (getReadyState() != ReadyState::OPEN)
        return;
    auto* payload = new Payload;
    if (length == 0) {
        payload->bytes = new char[1];
        payload->bytes[0] = '\0';
    } else {
        payload->bytes = new char[length];
        std::memcpy(payload->bytes, bytes, length);
    }
    payload->length = length;
    queueSend(WebSocketTask::SEND_BINARY, payload);
}

void WebSocket::queueSend(int kind, Payload* payload)
{
    WsShared& shared = wsShared();
    std::lock_guard<std::mutex> lock(shared.instanceMutex);
    if (!shared.serviceThread) {
        freeWsPayload(payload);
        return;
    }
    auto* task = new WebSocketTask;
    task->kind = kind;
    task->payload = payload;
    task->socket = this;
    shared.serviceThread->queueTask(task);
}

void WebSocket::requestClose()
{
    CloseMode expected = CloseMode::NONE;
    if (!_closeMode.compare_exchange_strong(expected, CloseMode::CLOSING_WITHOUT_WAITING))
        return;
    std::lock_guard<std::mutex> lock(_readyStateMutex);
    if (_readyState != ReadyState::CLOSING && _readyState != ReadyState::CLOSED)
        _readyState = ReadyState::CLOSING;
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

    const ParsedUri uri = ParsedUri::parse(_url);
    int tlsFlags = uri.isSecure() ? LCCSCF_USE_SSL : 0;
    _vhost = createVirtualHost(_protocolTable ? _protocolTable->entries.data() : shared.defaultProtocols, tlsFlags);
    if (!_vhost) {
        onConnectionError(nullptr, 0);
        return;
    }
    int port = uri.getPort();
    if (port == 0)
        port = uri.isSecure() ? 443 : 80;
    std::string path = uri.getPathEtc();
    if (path.empty())
        path = "/";
    const std::string hostName = uri.getHostName();
    const std::string origin = uri.getAuthority();

    lws_client_connect_info connectInfo;
    std::memset(&connectInfo, 0, sizeof(connectInfo));
    connectInfo.context = shared.serviceThread ? shared.serviceThread->context() : nullptr;
    connectInfo.address = hostName.c_str();
    connectInfo.port = port;
    connectInfo.ssl_connection = tlsFlags;
    connectInfo.path = path.c_str();
    connectInfo.host = hostName.c_str();
    connectInfo.origin = origin.c_str();
    connectInfo.protocol = _clientProtocols.empty() ? nullptr : _clientProtocols.c_str();
    connectInfo.ietf_version_or_minus_one = -1;
    connectInfo.userdata = this;
    connectInfo.client_exts = shared.clientExtensions;
    connectInfo.vhost = _vhost;
    connectInfo.opaque_user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(_serial));
    lws* wsi = lws_client_connect_via_info(&connectInfo);
    if (!wsi) {
        // The library gave up at once: a connection error like any other, unless its error
        // event already ended the attempt.
        onConnectionError(nullptr, 0);
        return;
    }
    _wsi = wsi;
}

lws_vhost* WebSocket::createVirtualHost(const lws_protocols* protocols, int& tlsFlags)
{
    WsShared& shared = wsShared();
    WebSocketServiceThread* serviceThread = shared.serviceThread;
    if (!serviceThread || !serviceThread->context())
        return nullptr;
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.options = kWsContextOptions;
    info.extensions = shared.clientExtensions;
    // The server's certificate and host name are always checked: against the system's trust
    // store and, when one was given, the certificate-authority file.
    if (tlsFlags != 0 && !_caFilePath.empty())
        info.client_ssl_ca_filepath = _caFilePath.c_str();
    serviceThread->keepProtocolTable(_protocolTable);
    return lws_create_vhost(serviceThread->context(), &info);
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
        onConnectionError(data, length);
        break;
    case LWS_CALLBACK_CLIENT_FILTER_PRE_ESTABLISH: {
        char chosen[256];
        const int chosenLength = lws_hdr_copy(wsi, chosen, sizeof(chosen), WSI_TOKEN_PROTOCOL);
        if (chosenLength > 0) {
            std::lock_guard<std::mutex> lock(_readyStateMutex);
            _selectedProtocol.assign(chosen, static_cast<size_t>(chosenLength));
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        onConnectionOpened();
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        onClientReceivedData(data, length);
        if (_messageTooLarge)
            return -1;
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return onWritable();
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

void WebSocket::onConnectionOpened()
{
    // The protocol the server chose (read from its answer before the connection was
    // established); the library's own binding names the first one offered.
    const lws_protocols* protocol = lws_get_protocol(_wsi);
    lws_callback_on_writable(_wsi);
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_selectedProtocol.empty())
            _selectedProtocol = protocol && protocol->name ? protocol->name : "";
        if (_readyState == ReadyState::CLOSING || _readyState == ReadyState::CLOSED)
            return;
        _readyState = ReadyState::OPEN;
    }
    postToDelegate([](WebSocket* ws, Delegate* delegate) { delegate->onOpened(ws); });
}

void WebSocket::onClientReceivedData(void* data, size_t length)
{
    if (data && length > 0) {
        const int64_t maxMessageSize = _maxMessageSize.load(std::memory_order_relaxed);
        if (maxMessageSize > 0 && static_cast<int64_t>(_receivedData.size() + length) > maxMessageSize) {
            // Too much for one message: the connection fails instead of growing the buffer.
            std::vector<char>().swap(_receivedData);
            _receivedData.reserve(kWsReceiveReserve);
            _messageTooLarge = true;
            lws_close_reason(_wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
            {
                std::lock_guard<std::mutex> lock(_readyStateMutex);
                if (_readyState != ReadyState::CLOSED)
                    _readyState = ReadyState::CLOSING;
            }
            postToDelegate([](WebSocket* ws, Delegate* delegate) {
                delegate->onFailed(ws, FailureCode::CONNECTION_FAILURE);
            });
            return;
        }
        const char* bytes = static_cast<const char*>(data);
        _receivedData.insert(_receivedData.end(), bytes, bytes + length);
    }
    if (lws_remaining_packet_payload(_wsi) != 0 || !lws_is_final_fragment(_wsi))
        return;

    auto message = std::make_shared<std::vector<char>>(std::move(_receivedData));
    _receivedData = std::vector<char>();
    _receivedData.reserve(kWsReceiveReserve);
    const int64_t messageLength = static_cast<int64_t>(message->size());
    const bool isBinary = lws_frame_is_binary(_wsi) != 0;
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
}

int WebSocket::onWritable()
{
    // Called again: the library is done with the fragment written before.
    _lastWrittenFragment.reset();
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSING) {
            lws_close_reason(_wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
    }
    WebSocketServiceThread* serviceThread = wsShared().serviceThread;
    bool closeNow = false;
    if (serviceThread) {
        std::lock_guard<std::mutex> lock(serviceThread->queueMutex);
        auto it = std::find_if(serviceThread->tasks.begin(), serviceThread->tasks.end(), [this](WebSocketTask* task) {
            return task->socket == this && task->kind != WebSocketTask::OPEN;
        });
        if (it != serviceThread->tasks.end()) {
            WebSocketTask* task = *it;
            Payload* payload = task->payload;
            const int64_t remaining = payload->length - payload->sent;
            const int64_t fragmentSize = std::min(remaining, kWsFragmentSize);
            auto finishTask = [&] {
                _lastWrittenFragment.reset(payload->fragment);
                payload->fragment = nullptr;
                freeWsPayload(payload);
                delete task;
                serviceThread->tasks.erase(it);
            };
            if (!payload->fragment) {
                auto* fragment = new OutgoingFragment;
                fragment->storage.resize(LWS_PRE + static_cast<size_t>(fragmentSize));
                std::memcpy(fragment->storage.data() + LWS_PRE, payload->bytes + payload->sent,
                            static_cast<size_t>(fragmentSize));
                fragment->writePosition = fragment->storage.data() + LWS_PRE;
                fragment->bytesLeft = fragmentSize;
                fragment->length = fragmentSize;
                payload->fragment = fragment;
            }
            int mode;
            if (payload->sent == 0) {
                mode = task->kind == WebSocketTask::SEND_TEXT ? LWS_WRITE_TEXT : LWS_WRITE_BINARY;
                if (payload->length > kWsFragmentSize)
                    mode |= LWS_WRITE_NO_FIN;
            } else {
                mode = LWS_WRITE_CONTINUATION;
                if (remaining > kWsFragmentSize)
                    mode |= LWS_WRITE_NO_FIN;
            }
            OutgoingFragment* fragment = payload->fragment;
            const int written = lws_write(_wsi, fragment->writePosition, static_cast<size_t>(fragment->bytesLeft),
                                          static_cast<lws_write_protocol>(mode));
            if (written < 0) {
                finishTask();
                closeNow = true;
            } else if (written < fragment->bytesLeft) {
                fragment->writePosition += written;
                fragment->bytesLeft -= written;
            } else if (fragment->length < remaining) {
                payload->sent += fragment->length;
                _lastWrittenFragment.reset(fragment);
                payload->fragment = nullptr;
            } else {
                if (remaining != fragment->length)
                    closeNow = true;
                finishTask();
            }
        }
    }
    if (closeNow)
        requestClose();
    if (_wsi)
        lws_callback_on_writable(_wsi);
    return 0;
}

void WebSocket::onConnectionError(void* data, size_t length)
{
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == ReadyState::CLOSED)
            return;
        _readyState = ReadyState::CLOSING;
    }
    postToDelegate([](WebSocket* ws, Delegate* delegate) { delegate->onFailed(ws, FailureCode::CONNECTION_FAILURE); });
    onConnectionClosed();
}

void WebSocket::onConnectionClosed()
{
    _wsi = nullptr;
    _lastWrittenFragment.reset();
    if (_vhost) {
        if (WebSocketServiceThread* serviceThread = wsShared().serviceThread)
            serviceThread->retireVirtualHost(_vhost);
        _vhost = nullptr;
    }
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

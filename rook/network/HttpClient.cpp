#include "rook/network/HttpClient.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "ios/ProcessExit.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/network/HttpAsynConnection.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"
#include "rook/network/NetworkCurl.h"

namespace rook {
namespace network {

namespace {

HttpClient* s_httpClient = nullptr;
constexpr size_t kHttpErrorBufferSize = 256;
// The engine thread's share of a frame for response callbacks (one callback at least).
constexpr std::chrono::microseconds kHttpDeliveryTimePerFrame(4000);
// How often the transfer thread looks at transfers under way with a bound of time without
// progress (the connection checks it while libcurl runs the transfer), and at the queue while
// nothing else wakes it.
constexpr int kHttpStallCheckMilliseconds = 100;
constexpr int kHttpIdleWaitMilliseconds = 10000;
constexpr const char* kHttpTimedOutText = "The request timed out.";

using HttpClock = std::chrono::steady_clock;

} // namespace

// What one transfer sends, and the client's settings for it, copied on the engine thread when
// the request is handed over, so that the transfer thread never reads the request object the
// caller may be changing, and a transfer that waited in the queue runs as it was sent.
struct HttpClient::Transfer {
    HttpResponse* response = nullptr;
    HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
    std::string url;
    // A copy of the request's body when its method sends one (the request may change its own
    // meanwhile): the only one, which the connection reads in place.
    std::shared_ptr<const std::vector<char>> body;
    std::vector<std::string> headers;
    int timeout = 30;                // the client's, in seconds without progress
    unsigned int ownTimeout = 0;     // the request's own, in milliseconds for the whole request
    URLConnectionSettings settings;
    // The host it is counted against: the one it talks to now (httpOriginOf), that of its URL
    // until a redirect sends it to another.
    std::string host;
    uint64_t order = 0; // place among the transfers sent
    HttpClock::time_point sent = HttpClock::now();
    // Its last progress: when it was sent, or when a redirect sent it to another host.
    HttpClock::time_point since = sent;
    std::unique_ptr<HttpAsynConnection> connection; // once taken from the queue
    bool onMulti = false; // its handle is on the client's multi handle

    Transfer(HttpResponse* response, HttpClient* client) : response(response)
    {
        HttpRequest* request = response->getHttpRequest();
        type = request->getRequestType();
        url = request->getUrl();
        if (HttpRequest::typeSendsBody(type) && request->getRequestDataSize() > 0)
            body = std::make_shared<const std::vector<char>>(request->getRequestDataVector());
        headers = request->getHeaders();
        ownTimeout = request->getTimeout();
        host = httpOriginOf(url);
        if (!client)
            return;
        timeout = client->getTimeoutForConnect();
        std::lock_guard<std::mutex> lock(client->_settingsMutex);
        settings.pinnedCertificateFile = client->_pinnedCertificate;
        settings.cookieFile = client->_cookieFile;
        settings.maxResponseSize = client->_maxResponseSize;
    }

    bool hasDeadline() const { return ownTimeout > 0 || timeout > 0; }
    // When the transfer fails while it waits: its own time-out after it was sent, or the
    // client's after its last progress.
    HttpClock::time_point deadline() const
    {
        if (ownTimeout > 0)
            return sent + std::chrono::milliseconds(ownTimeout);
        return since + std::chrono::seconds(timeout);
    }
    // It has started: if it waits, a redirect sent it to another host, whose share it waits for.
    bool started() const { return connection != nullptr; }
    bool expired(HttpClock::time_point now) const { return hasDeadline() && now >= deadline(); }
    // Under way with a bound of time without progress (the client's time-out).
    bool stallBounded() const { return ownTimeout == 0 && timeout > 0; }

    // What the connection sends, as it stands now.
    URLRequest urlRequest() const
    {
        URLRequest request;
        switch (type) {
        case HttpRequest::Type::GET: request.method = "GET"; break;
        case HttpRequest::Type::POST: request.method = "POST"; break;
        case HttpRequest::Type::PUT: request.method = "PUT"; break;
        case HttpRequest::Type::DELETE: request.method = "DELETE"; break;
        case HttpRequest::Type::HEAD: request.method = "HEAD"; break;
        case HttpRequest::Type::PATCH: request.method = "PATCH"; break;
        case HttpRequest::Type::OPTIONS: request.method = "OPTIONS"; break;
        default: break;
        }
        request.url = url;
        // The request's own time-out takes the place of the client's.
        request.timeoutInterval = ownTimeout > 0 ? 0 : timeout;
        request.timeoutMilliseconds = ownTimeout;
        // The time it waited counts toward its time-out.
        request.waitedSeconds = std::chrono::duration<double>(HttpClock::now() - sent).count();
        for (const std::string& line : headers) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                request.setValueForHeaderField(line, line);
            else
                request.setValueForHeaderField(line.substr(colon + 1), line.substr(0, colon));
        }
        request.body = body;
        return request;
    }
};

namespace {

// Writes the outcome of the connection's transfer into the response.
void httpWriteResponse(HttpResponse* response, const HttpAsynConnection& connection, char* errorBuffer)
{
    if (connection.hasConnError) {
        std::strncpy(errorBuffer, connection.connError.localizedDescription.c_str(), kHttpErrorBufferSize - 1);
        errorBuffer[kHttpErrorBufferSize - 1] = '\0';
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setTimedOut(connection.timedOut());
        response->setErrorBuffer(errorBuffer);
        return;
    }
    const long code = connection.responseCode();
    std::string header = "HTTP/1.1 " + std::to_string(code) + " " + connection.statusString + "\n";
    for (const auto& field : connection.responseHeader)
        header += field.first + ": " + field.second + "\n";
    header.pop_back();
    response->setResponseCode(code);
    response->getResponseHeader()->insert(response->getResponseHeader()->end(), header.begin(), header.end());
    response->getResponseData()->insert(response->getResponseData()->end(), connection.responseData.begin(),
                                        connection.responseData.end());
    response->setSucceed(true);
}

} // namespace

HttpClient* HttpClient::getInstance()
{
    if (!s_httpClient)
        s_httpClient = new (std::nothrow) HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient()
{
    if (s_httpClient == this)
        s_httpClient = nullptr;
}

void HttpClient::setTimeoutForConnect(int seconds)
{
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    _timeoutForConnect = seconds;
}

int HttpClient::getTimeoutForConnect()
{
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    return _timeoutForConnect;
}

void HttpClient::setPinnedCertificate(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _pinnedCertificate = pemFile;
}

void HttpClient::setCookieFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _cookieFile = path;
}

void HttpClient::setMaxResponseSize(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _maxResponseSize = bytes;
}

void HttpClient::sendOnNewThread(HttpRequest* request)
{
    if (!request)
        return;
    request->retain();
    auto* transfer = new Transfer(new HttpResponse(request), this);
    bool wake = false;
    std::vector<Transfer*> failing;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        transfer->order = _sentCount++;
        _hosts[transfer->host].waiting.push_back(transfer);
        ++_queued;
        if (startTransferThreadLocked())
            wake = wakeLocked();
        else // nothing runs the queue: the waiting transfers fail like transfers that could not start
            failing = takeWaitingLocked([](const Transfer*) { return false; });
    }
    if (wake)
        curl_multi_wakeup(_multi);
    failTransfers(failing, "The transfer thread could not be started.");
}

bool HttpClient::startTransferThreadLocked()
{
    if (_threadRuns)
        return true;
    if (!_multi) {
        ensureCurlGlobalInit();
        _multi = curl_multi_init();
        if (!_multi)
            return false;
    }
    // The client stays until the process ends, whose end stops the thread before the libraries
    // it runs in clean up.
    ios::ProcessExit::Registration exitStop = ios::ProcessExit::add([this] { stopTransferThread(); });
    if (!exitStop)
        return false;
    try {
        _thread = std::thread(&HttpClient::runTransfers, this);
        pthread_setname_np(_thread.native_handle(), "rook-http");
    } catch (const std::system_error&) {
        return false;
    }
    _exitStop = std::move(exitStop);
    _threadRuns = true;
    return true;
}

void HttpClient::stopTransferThread()
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (!_threadRuns)
            return;
        _stopping = true;
    }
    curl_multi_wakeup(_multi);
    ios::ProcessExit::join(_thread);
    std::lock_guard<std::mutex> lock(_queueMutex);
    _threadRuns = false;
}

bool HttpClient::wakeLocked()
{
    if (_wakePosted)
        return false;
    _wakePosted = true;
    return true;
}

void HttpClient::setMaxThreads(int count)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _maxThreads = std::min(std::max(count, 1), kMaxThreadLimit);
        // With a larger number, waiting transfers may start.
        wake = _threadRuns && wakeLocked();
    }
    if (wake)
        curl_multi_wakeup(_multi);
}

int HttpClient::getMaxThreads()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _maxThreads;
}

int HttpClient::getMaxThreadsPerHost()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return perHostLocked();
}

size_t HttpClient::getQueuedRequestCount()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _queued;
}

int HttpClient::cancel(HttpRequest* request)
{
    std::vector<Transfer*> cancelled;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Not those that a redirect sent to a host whose share they wait for: they have started.
        cancelled = takeWaitingLocked(
            [request](const Transfer* t) { return t->started() || t->response->getHttpRequest() != request; });
    }
    failTransfers(cancelled, "The request was cancelled before it started.");
    return static_cast<int>(cancelled.size());
}

HttpClient::Transfer* HttpClient::takeStartableLocked()
{
    const int share = perHostLocked();
    HostQueue* oldest = nullptr;
    for (auto& entry : _hosts) {
        HostQueue& host = entry.second;
        // Within the host's share, and within the number under way unless the host has none:
        // a host whose transfers never end cannot keep another's first one waiting.
        if (host.waiting.empty() || host.running >= share || (_running >= _maxThreads && host.running > 0))
            continue;
        if (!oldest || host.waiting.front()->order < oldest->waiting.front()->order)
            oldest = &host;
    }
    if (!oldest)
        return nullptr;
    Transfer* transfer = oldest->waiting.front();
    oldest->waiting.pop_front();
    ++oldest->running;
    ++_running;
    --_queued;
    return transfer;
}

void HttpClient::endTransferLocked(const std::string& host)
{
    --_running;
    auto found = _hosts.find(host);
    if (found == _hosts.end())
        return;
    if (--found->second.running <= 0 && found->second.waiting.empty())
        _hosts.erase(found);
}

template <class Keep>
std::vector<HttpClient::Transfer*> HttpClient::takeWaitingLocked(const Keep& keep)
{
    std::vector<Transfer*> taken;
    for (auto entry = _hosts.begin(); entry != _hosts.end();) {
        std::deque<Transfer*>& waiting = entry->second.waiting;
        const auto kept = std::stable_partition(waiting.begin(), waiting.end(), keep);
        taken.insert(taken.end(), kept, waiting.end());
        waiting.erase(kept, waiting.end());
        if (waiting.empty() && entry->second.running <= 0)
            entry = _hosts.erase(entry);
        else
            ++entry;
    }
    std::sort(taken.begin(), taken.end(), [](const Transfer* a, const Transfer* b) { return a->order < b->order; });
    _queued -= taken.size();
    return taken;
}

void HttpClient::runTransfers()
{
    for (;;) {
        std::vector<Transfer*> expired;
        std::vector<Transfer*> starting;
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            // The process ends: what is under way stays as it stands.
            if (_stopping)
                return;
            _wakePosted = false;
            const HttpClock::time_point now = HttpClock::now();
            expired = takeWaitingLocked([now](const Transfer* t) { return !t->expired(now); });
            while (Transfer* transfer = takeStartableLocked())
                starting.push_back(transfer);
        }
        _placeFreed = false;
        failTransfers(expired, kHttpTimedOutText);
        for (Transfer* transfer : starting)
            startTransfer(transfer);
        performCurlMulti(_multi, [this](CURL* easy, CURLcode result) {
            char* own = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &own);
            auto* transfer = reinterpret_cast<Transfer*>(own);
            curl_multi_remove_handle(_multi, easy);
            transfer->onMulti = false;
            if (transfer->stallBounded())
                --_stallBounded;
            transfer->connection->endTransfer(result);
            if (transfer->connection->isRedirected())
                redirectTransfer(transfer);
            else
                endTransfer(transfer);
        });
        // Places were freed: waiting transfers may start at once.
        if (_placeFreed)
            continue;
        curl_multi_poll(_multi, nullptr, 0, queueWaitMilliseconds(), nullptr);
    }
}

int HttpClient::queueWaitMilliseconds()
{
    int wait = _stallBounded > 0 ? kHttpStallCheckMilliseconds : kHttpIdleWaitMilliseconds;
    std::lock_guard<std::mutex> lock(_queueMutex);
    const HttpClock::time_point now = HttpClock::now();
    for (const auto& entry : _hosts) {
        for (const Transfer* transfer : entry.second.waiting) {
            if (!transfer->hasDeadline())
                continue;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline() - now).count();
            wait = static_cast<int>(std::min<int64_t>(wait, std::max<int64_t>(left, 0)));
        }
    }
    return wait;
}

void HttpClient::startTransfer(Transfer* transfer)
{
    CURL* easy = nullptr;
    if (transfer->started()) {
        easy = transfer->connection->beginRedirect();
    } else {
        transfer->connection.reset(new HttpAsynConnection());
        transfer->connection->srcURL = transfer->url;
        easy = transfer->connection->beginTransfer(transfer->urlRequest(), transfer->settings);
    }
    HttpAsynConnection& connection = *transfer->connection;
    if (!easy) {
        endTransfer(transfer);  // its time-out passed as it was taken, or no handle
        return;
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        connection.endTransfer(CURLE_OUT_OF_MEMORY);
        endTransfer(transfer);
        return;
    }
    transfer->onMulti = true;
    if (transfer->stallBounded())
        ++_stallBounded;
}

void HttpClient::redirectTransfer(Transfer* transfer)
{
    const std::string host = httpOriginOf(transfer->connection->currentURL());
    if (host == transfer->host) {
        startTransfer(transfer);  // in the place it has
        return;
    }
    // Counted against the host it goes to, in its place in the order among those waiting there.
    std::lock_guard<std::mutex> lock(_queueMutex);
    endTransferLocked(transfer->host);
    transfer->host = host;
    transfer->since = HttpClock::now();
    std::deque<Transfer*>& waiting = _hosts[host].waiting;
    waiting.insert(std::upper_bound(waiting.begin(), waiting.end(), transfer,
                                    [](const Transfer* a, const Transfer* b) { return a->order < b->order; }),
                   transfer);
    ++_queued;
    _placeFreed = true;
}

void HttpClient::endTransfer(Transfer* transfer)
{
    char errorBuffer[kHttpErrorBufferSize] = {0};
    HttpResponse* response = transfer->response;
    httpWriteResponse(response, *transfer->connection, errorBuffer);
    const std::string host = transfer->host;
    delete transfer;
    finish(response, response->getHttpRequest());
    std::lock_guard<std::mutex> lock(_queueMutex);
    endTransferLocked(host);
    _placeFreed = true;
}

void HttpClient::failTransfers(std::vector<Transfer*>& transfers, const char* text)
{
    for (Transfer* transfer : transfers)
        failTransfer(transfer, text);
}

void HttpClient::failTransfer(Transfer* transfer, const char* text)
{
    HttpResponse* response = transfer->response;
    const bool timedOut = std::strcmp(text, kHttpTimedOutText) == 0;
    delete transfer;
    response->setResponseCode(-1);
    response->setSucceed(false);
    response->setTimedOut(timedOut);
    response->setErrorBuffer(text);
    finish(response, response->getHttpRequest());
}

void HttpClient::finish(HttpResponse* response, HttpRequest* request)
{
    std::lock_guard<std::mutex> lock(_finishedMutex);
    _finished.emplace_back(response, request);
    postDeliveryLocked();
}

size_t HttpClient::getWaitingResponseCount()
{
    std::lock_guard<std::mutex> lock(_finishedMutex);
    return _finished.size();
}

void HttpClient::postDeliveryLocked()
{
    if (_deliveryPosted)
        return;
    _deliveryPosted = true;
    EngineQueue::post([this] { deliverFinished(); });
}

void HttpClient::deliverFinished()
{
    const auto start = std::chrono::steady_clock::now();
    std::deque<Finished> taking;
    {
        std::lock_guard<std::mutex> lock(_finishedMutex);
        taking.swap(_finished);
    }
    // One callback at least, then as many as this frame's share of time allows.
    size_t delivered = 0;
    while (!taking.empty() &&
           (delivered == 0 || std::chrono::steady_clock::now() - start < kHttpDeliveryTimePerFrame)) {
        const Finished next = taking.front();
        taking.pop_front();
        ++delivered;
        deliverResponse(this, next.first, next.second);
    }
    std::lock_guard<std::mutex> lock(_finishedMutex);
    // The rest goes first in the next frame (work posted now waits for the next pass).
    _finished.insert(_finished.begin(), taking.begin(), taking.end());
    _deliveryPosted = false;
    if (!_finished.empty())
        postDeliveryLocked();
}

void HttpClient::deliverResponse(HttpClient* client, HttpResponse* response, HttpRequest* request)
{
    if (request->getCallback()) {
        request->getCallback()(client, response);
    } else if (request->getTarget() && request->getSelector()) {
        (request->getTarget()->*request->getSelector())(client, response);
    }
    response->release();
    request->release();
}

void HttpClient::performRequest(HttpClient* client, HttpResponse* response, char* errorBuffer)
{
    Transfer transfer(response, client);
    HttpAsynConnection connection;
    if (!client) {
        connection.hasConnError = true;
        connection.connError.localizedDescription = "client object is invalid";
    } else {
        connection.srcURL = transfer.url;
        connection.startRequest(transfer.urlRequest(), transfer.settings);
    }
    httpWriteResponse(response, connection, errorBuffer);
}

} // namespace network
} // namespace rook

#include "rook/network/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "rook/foundation/EngineQueue.h"
#include "rook/network/HttpAsynConnection.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"

namespace rook {
namespace network {

namespace {

HttpClient* s_httpClient = nullptr;
constexpr size_t kHttpErrorBufferSize = 256;
// The engine thread's share of a frame for response callbacks (one callback at least).
constexpr std::chrono::microseconds kHttpDeliveryTimePerFrame(4000);
// A request thread that had nothing to do for this long ends.
constexpr std::chrono::seconds kHttpIdleThreadTime(30);
constexpr const char* kHttpTimedOutText = "The request timed out.";

using HttpClock = std::chrono::steady_clock;

int64_t httpClockNanoseconds(HttpClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// What shares the threads of one host: the scheme, the host name and the port (the scheme's
// own when the URL names none), in lower case. A text without "://" gives an empty scheme and
// host. Read by hand, not through ParsedUri's regular expressions: it runs on the engine thread
// for each request sent.
std::string httpHostOf(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    // The authority: from after "://" to the path, query or fragment.
    const size_t begin = schemeEnd + 3;
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    // Without the user information: what follows the last "@".
    const size_t at = end > begin ? url.rfind('@', end - 1) : std::string::npos;
    const size_t hostBegin = at != std::string::npos && at >= begin ? at + 1 : begin;
    // The port follows the first ":" after the host name (after the "]" of an IPv6 address).
    const size_t bracket = end > hostBegin ? url.rfind(']', end - 1) : std::string::npos;
    const size_t searchFrom = bracket != std::string::npos && bracket >= hostBegin ? bracket : hostBegin;
    size_t colon = url.find(':', searchFrom);
    if (colon >= end)
        colon = std::string::npos;
    std::string key = url.substr(0, schemeEnd + 3);
    key.append(url, hostBegin, (colon == std::string::npos ? end : colon) - hostBegin);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    key += ':';
    if (colon != std::string::npos && colon + 1 < end)
        key.append(url, colon + 1, end - colon - 1);
    else if (key.compare(0, 8, "https://") == 0)
        key += "443";
    else if (key.compare(0, 7, "http://") == 0)
        key += "80";
    return key;
}

} // namespace

// What one transfer sends, and the client's settings for it, copied on the engine thread when
// the request is handed over, so that the request thread never reads the request object the
// caller may be changing, and a transfer that waited in the queue runs as it was sent.
struct HttpClient::Transfer {
    HttpResponse* response = nullptr;
    HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
    std::string url;
    std::vector<char> data;
    std::vector<std::string> headers;
    int timeout = 30;
    URLConnectionSettings settings;
    std::string host;
    uint64_t order = 0; // place among the transfers sent
    HttpClock::time_point sent = HttpClock::now();

    Transfer(HttpResponse* response, HttpClient* client) : response(response)
    {
        HttpRequest* request = response->getHttpRequest();
        type = request->getRequestType();
        url = request->getUrl();
        data = request->getRequestDataVector();
        headers = request->getHeaders();
        host = httpHostOf(url);
        if (!client)
            return;
        timeout = client->getTimeoutForConnect();
        std::lock_guard<std::mutex> lock(client->_settingsMutex);
        settings.pinnedCertificateFile = client->_pinnedCertificate;
        settings.cookieFile = client->_cookieFile;
        settings.maxResponseSize = client->_maxResponseSize;
    }

    bool hasDeadline() const { return timeout > 0; }
    // When the transfer fails if it has made no progress: its time-out after it was sent.
    HttpClock::time_point deadline() const { return sent + std::chrono::seconds(timeout); }
    bool expired(HttpClock::time_point now) const { return hasDeadline() && now >= deadline(); }
};

HttpClient* HttpClient::getInstance()
{
    if (!s_httpClient)
        s_httpClient = new (std::nothrow) HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient() { increaseThreadCount(); }

HttpClient::~HttpClient()
{
    if (s_httpClient == this)
        s_httpClient = nullptr;
}

void HttpClient::increaseThreadCount()
{
    std::lock_guard<std::mutex> lock(_threadCountMutex);
    ++_threadCount;
}

void HttpClient::decreaseThreadCountAndMayDeleteThis()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(_threadCountMutex);
        last = --_threadCount == 0;
    }
    if (last)
        delete this;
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
    std::unique_lock<std::mutex> lock(_poolMutex);
    transfer->order = _sentCount++;
    _hosts[transfer->host].waiting.push_back(transfer);
    ++_queued;
    _poolWork.notify_one();
    // The time-keeper waits for a later deadline: it now has an earlier one.
    if (_keepingTime && transfer->hasDeadline() && _timeKeeperWakesAt > httpClockNanoseconds(transfer->deadline()))
        _timeWork.notify_one();
    startThreadsLocked(lock);
}

void HttpClient::setMaxThreads(int count)
{
    std::unique_lock<std::mutex> lock(_poolMutex);
    _maxThreads = std::min(std::max(count, 1), kMaxThreadLimit);
    // Idle threads beyond the new maximum end; with a larger one, waiting transfers may start.
    _poolWork.notify_all();
    startThreadsLocked(lock);
}

int HttpClient::getMaxThreads()
{
    std::lock_guard<std::mutex> lock(_poolMutex);
    return _maxThreads;
}

int HttpClient::getMaxThreadsPerHost()
{
    std::lock_guard<std::mutex> lock(_poolMutex);
    return perHostLocked();
}

size_t HttpClient::getQueuedRequestCount()
{
    std::lock_guard<std::mutex> lock(_poolMutex);
    return _queued;
}

int HttpClient::cancel(HttpRequest* request)
{
    std::vector<Transfer*> cancelled;
    {
        std::lock_guard<std::mutex> lock(_poolMutex);
        cancelled = takeWaitingLocked([request](const Transfer* t) { return t->response->getHttpRequest() != request; });
    }
    failTransfers(cancelled, "The request was cancelled before it started.");
    return static_cast<int>(cancelled.size());
}

size_t HttpClient::startableLocked() const
{
    const int share = perHostLocked();
    size_t startable = 0;
    for (const auto& entry : _hosts) {
        const HostQueue& host = entry.second;
        if (host.running < share)
            startable += std::min(host.waiting.size(), static_cast<size_t>(share - host.running));
    }
    return startable;
}

HttpClient::Transfer* HttpClient::takeStartableLocked()
{
    const int share = perHostLocked();
    HostQueue* oldest = nullptr;
    for (auto& entry : _hosts) {
        HostQueue& host = entry.second;
        if (host.running < share && !host.waiting.empty() &&
            (!oldest || host.waiting.front()->order < oldest->waiting.front()->order))
            oldest = &host;
    }
    if (!oldest)
        return nullptr;
    Transfer* transfer = oldest->waiting.front();
    oldest->waiting.pop_front();
    ++oldest->running;
    if (--_queued == 0)
        _timeWork.notify_one(); // nothing waits: the time-keeper ends
    return transfer;
}

void HttpClient::endTransferLocked(const std::string& host)
{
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
    if (_queued == 0 && !taken.empty())
        _timeWork.notify_one();
    return taken;
}

void HttpClient::startThreadsLocked(std::unique_lock<std::mutex>& lock)
{
    // Idle threads take a transfer each (those woken count as idle until they run), and so do
    // threads started that have not taken one yet.
    size_t startable = startableLocked();
    while (startable > static_cast<size_t>(_idleThreads + _startingThreads) && _poolThreads < _maxThreads) {
        ++_poolThreads;
        ++_startingThreads;
        increaseThreadCount();
        try {
            std::thread(&HttpClient::requestThread, this).detach();
        } catch (const std::system_error&) {
            --_poolThreads;
            --_startingThreads;
            std::lock_guard<std::mutex> count(_threadCountMutex);
            --_threadCount; // the singleton's own count keeps it above 0
            break;
        }
    }
    if (_poolThreads == 0 && _queued > 0) {
        // No thread runs and none could be started: the waiting transfers fail like transfers
        // that could not start.
        std::vector<Transfer*> failing = takeWaitingLocked([](const Transfer*) { return false; });
        lock.unlock();
        failTransfers(failing, "The request thread could not be started.");
        lock.lock();
        return;
    }
    // Transfers that no thread takes now wait: the time-keeper fails those whose time-out
    // passes meanwhile.
    const size_t takenNow = std::min(startable, static_cast<size_t>(_idleThreads + _startingThreads));
    if (_keepingTime || _queued <= takenNow)
        return;
    _keepingTime = true;
    increaseThreadCount();
    try {
        std::thread(&HttpClient::keepTime, this).detach();
    } catch (const std::system_error&) {
        // The waiting transfers then fail when a thread takes them, if their time-out passed.
        _keepingTime = false;
        std::lock_guard<std::mutex> count(_threadCountMutex);
        --_threadCount;
    }
}

void HttpClient::requestThread()
{
    char errorBuffer[kHttpErrorBufferSize];
    std::unique_lock<std::mutex> lock(_poolMutex);
    --_startingThreads;
    while (_poolThreads <= _maxThreads) {
        Transfer* transfer = takeStartableLocked();
        if (!transfer) {
            ++_idleThreads;
            const bool woken = _poolWork.wait_for(lock, kHttpIdleThreadTime, [this] {
                return _poolThreads > _maxThreads || startableLocked() > 0;
            });
            --_idleThreads;
            if (!woken)
                break; // nothing to do for a while
            continue;
        }
        lock.unlock();
        const std::string host = transfer->host;
        if (transfer->expired(HttpClock::now())) {
            failTransfer(transfer, kHttpTimedOutText);
        } else {
            std::memset(errorBuffer, 0, sizeof(errorBuffer));
            performTransfer(this, transfer, errorBuffer);
            HttpResponse* response = transfer->response;
            delete transfer;
            finish(response, response->getHttpRequest());
        }
        lock.lock();
        endTransferLocked(host);
    }
    --_poolThreads;
    // A transfer of the host this thread served may start now, on another thread.
    if (_idleThreads > 0 && startableLocked() > 0)
        _poolWork.notify_one();
    lock.unlock();
    decreaseThreadCountAndMayDeleteThis();
}

void HttpClient::keepTime()
{
    std::unique_lock<std::mutex> lock(_poolMutex);
    while (_queued > 0) {
        const HttpClock::time_point now = HttpClock::now();
        std::vector<Transfer*> expired = takeWaitingLocked([now](const Transfer* t) { return !t->expired(now); });
        if (!expired.empty()) {
            lock.unlock();
            failTransfers(expired, kHttpTimedOutText);
            lock.lock();
            continue;
        }
        bool any = false;
        HttpClock::time_point earliest;
        for (const auto& entry : _hosts) {
            for (const Transfer* transfer : entry.second.waiting) {
                if (transfer->hasDeadline() && (!any || transfer->deadline() < earliest)) {
                    earliest = transfer->deadline();
                    any = true;
                }
            }
        }
        if (!any)
            break; // none of those waiting has a time-out
        _timeKeeperWakesAt = httpClockNanoseconds(earliest);
        _timeWork.wait_until(lock, earliest);
        _timeKeeperWakesAt = 0;
    }
    _keepingTime = false;
    lock.unlock();
    decreaseThreadCountAndMayDeleteThis();
}

void HttpClient::failTransfers(std::vector<Transfer*>& transfers, const char* text)
{
    for (Transfer* transfer : transfers)
        failTransfer(transfer, text);
}

void HttpClient::failTransfer(Transfer* transfer, const char* text)
{
    HttpResponse* response = transfer->response;
    delete transfer;
    response->setResponseCode(-1);
    response->setSucceed(false);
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
    performTransfer(client, &transfer, errorBuffer);
}

void HttpClient::performTransfer(HttpClient* client, Transfer* transfer, char* errorBuffer)
{
    HttpResponse* response = transfer->response;
    auto fail = [&](const std::string& text) {
        std::strncpy(errorBuffer, text.c_str(), kHttpErrorBufferSize - 1);
        errorBuffer[kHttpErrorBufferSize - 1] = '\0';
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setErrorBuffer(errorBuffer);
    };

    URLRequest request;
    switch (transfer->type) {
    case HttpRequest::Type::GET: request.method = "GET"; break;
    case HttpRequest::Type::POST: request.method = "POST"; break;
    case HttpRequest::Type::PUT: request.method = "PUT"; break;
    case HttpRequest::Type::DELETE: request.method = "DELETE"; break;
    default: break;
    }
    if (!client) {
        fail("client object is invalid");
        return;
    }

    request.url = transfer->url;
    request.timeoutInterval = transfer->timeout;
    // The time it waited counts toward its time-out.
    request.waitedSeconds = std::chrono::duration<double>(HttpClock::now() - transfer->sent).count();
    for (const std::string& line : transfer->headers) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            request.setValueForHeaderField(line, line);
        else
            request.setValueForHeaderField(line.substr(colon + 1), line.substr(0, colon));
    }
    if ((request.method == "POST" || request.method == "PUT") && !transfer->data.empty()) {
        request.hasBody = true;
        request.body = transfer->data;
    }

    HttpAsynConnection connection;
    connection.srcURL = request.url;
    connection.startRequest(request, transfer->settings);

    if (connection.hasConnError) {
        fail(connection.connError.localizedDescription);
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

} // namespace network
} // namespace rook

#include "rook/network/HttpClient.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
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

    Transfer(HttpResponse* response, HttpClient* client) : response(response)
    {
        HttpRequest* request = response->getHttpRequest();
        type = request->getRequestType();
        url = request->getUrl();
        data = request->getRequestDataVector();
        headers = request->getHeaders();
        if (!client)
            return;
        timeout = client->getTimeoutForConnect();
        std::lock_guard<std::mutex> lock(client->_settingsMutex);
        settings.pinnedCertificateFile = client->_pinnedCertificate;
        settings.cookieFile = client->_cookieFile;
        settings.maxResponseSize = client->_maxResponseSize;
    }
};

HttpClient* HttpClient::getInstance()
{
    if (!s_httpClient)
        s_httpClient = new (std::nothrow) HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient()
{
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    if (_scheduler)
        _scheduler->retain();
    // The client lives as long as the process, the director too.
    director->addSchedulerFollower(
        [](void* client, Scheduler* scheduler) { static_cast<HttpClient*>(client)->setScheduler(scheduler); }, this);
    increaseThreadCount();
}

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

std::string HttpClient::getPinnedCertificate()
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    return _pinnedCertificate;
}

void HttpClient::setCookieFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _cookieFile = path;
}

std::string HttpClient::getCookieFile()
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    return _cookieFile;
}

void HttpClient::setMaxResponseSize(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _maxResponseSize = bytes;
}

int64_t HttpClient::getMaxResponseSize()
{
    std::lock_guard<std::mutex> lock(_settingsMutex);
    return _maxResponseSize;
}

void HttpClient::setScheduler(Scheduler* scheduler)
{
    std::lock_guard<std::mutex> lock(_schedulerMutex);
    if (scheduler)
        scheduler->retain();
    // The old one may no longer advance: the responses waiting go through the new one.
    if (_scheduler && _scheduler != scheduler)
        _scheduler->unscheduleUpdate(this);
    if (_scheduler)
        _scheduler->release();
    _scheduler = scheduler;
    scheduleDeliveryLocked();
}

void HttpClient::scheduleDeliveryLocked()
{
    if (!_scheduler || _unanswered == 0 || _scheduler->isUpdateScheduled(this))
        return;
    _scheduler->schedulePerFrame([this](float) { deliverFinished(); }, this, Scheduler::PRIORITY_NON_SYSTEM_MIN,
                                 false);
}

void HttpClient::sendOnNewThread(HttpRequest* request)
{
    if (!request)
        return;
    request->retain();
    auto* transfer = new Transfer(new HttpResponse(request), this);
    {
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        ++_unanswered;
        scheduleDeliveryLocked();
    }
    std::unique_lock<std::mutex> lock(_poolMutex);
    _queued.push_back(transfer);
    _poolWork.notify_one();
    startThreadsLocked(lock);
}

void HttpClient::setMaxThreads(int count)
{
    std::unique_lock<std::mutex> lock(_poolMutex);
    _maxThreads = count < 1 ? 1 : count;
    // Idle threads beyond the new maximum end.
    _poolWork.notify_all();
    startThreadsLocked(lock);
}

int HttpClient::getMaxThreads()
{
    std::lock_guard<std::mutex> lock(_poolMutex);
    return _maxThreads;
}

size_t HttpClient::getQueuedRequestCount()
{
    std::lock_guard<std::mutex> lock(_poolMutex);
    return _queued.size();
}

int HttpClient::cancel(HttpRequest* request)
{
    std::vector<Transfer*> cancelled;
    {
        std::lock_guard<std::mutex> lock(_poolMutex);
        for (auto it = _queued.begin(); it != _queued.end();) {
            if ((*it)->response->getHttpRequest() == request) {
                cancelled.push_back(*it);
                it = _queued.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Transfer* transfer : cancelled)
        failTransfer(transfer, "The request was cancelled before it started.");
    return static_cast<int>(cancelled.size());
}

void HttpClient::startThreadsLocked(std::unique_lock<std::mutex>& lock)
{
    // Idle threads take a transfer each (those woken count as idle until they run), and so do
    // threads started that have not taken one yet.
    while (_queued.size() > static_cast<size_t>(_idleThreads + _startingThreads) && _poolThreads < _maxThreads) {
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
    if (_poolThreads > 0 || _queued.empty())
        return;
    // No thread runs and none could be started: the waiting transfers fail like transfers that
    // could not start.
    std::deque<Transfer*> failing;
    failing.swap(_queued);
    lock.unlock();
    for (Transfer* transfer : failing)
        failTransfer(transfer, "The request thread could not be started.");
    lock.lock();
}

void HttpClient::requestThread()
{
    char errorBuffer[kHttpErrorBufferSize];
    std::unique_lock<std::mutex> lock(_poolMutex);
    --_startingThreads;
    while (_poolThreads <= _maxThreads) {
        if (_queued.empty()) {
            ++_idleThreads;
            _poolWork.wait_for(lock, kHttpIdleThreadTime,
                               [this] { return !_queued.empty() || _poolThreads > _maxThreads; });
            --_idleThreads;
            if (_queued.empty())
                break;
            continue;
        }
        Transfer* transfer = _queued.front();
        _queued.pop_front();
        lock.unlock();
        std::memset(errorBuffer, 0, sizeof(errorBuffer));
        performTransfer(this, transfer, errorBuffer);
        HttpResponse* response = transfer->response;
        delete transfer;
        finish(response, response->getHttpRequest());
        lock.lock();
    }
    --_poolThreads;
    lock.unlock();
    decreaseThreadCountAndMayDeleteThis();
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
    std::lock_guard<std::mutex> lock(_schedulerMutex);
    if (_scheduler)
        _finished.emplace_back(response, request);
    else
        _undelivered.emplace_back(response, request);
}

size_t HttpClient::getWaitingResponseCount()
{
    std::lock_guard<std::mutex> lock(_schedulerMutex);
    return _finished.size() + _undelivered.size();
}

void HttpClient::deliverFinished()
{
    const auto start = std::chrono::steady_clock::now();
    std::deque<Finished> taking;
    std::vector<Finished> dropping;
    {
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        taking.swap(_finished);
        dropping.swap(_undelivered);
        _unanswered -= dropping.size();
    }
    // Those that ended while no scheduler was set go without a callback.
    for (const Finished& pair : dropping) {
        pair.first->release();
        pair.second->release();
    }
    // One callback at least, then as many as this frame's share of time allows.
    size_t delivered = 0;
    while (!taking.empty() &&
           (delivered == 0 || std::chrono::steady_clock::now() - start < kHttpDeliveryTimePerFrame)) {
        const Finished next = taking.front();
        taking.pop_front();
        {
            std::lock_guard<std::mutex> lock(_schedulerMutex);
            --_unanswered;
        }
        ++delivered;
        deliverResponse(this, next.first, next.second);
    }
    std::lock_guard<std::mutex> lock(_schedulerMutex);
    // The rest goes first in the next frame.
    _finished.insert(_finished.begin(), taking.begin(), taking.end());
    if (_unanswered == 0 && _scheduler)
        _scheduler->unscheduleUpdate(this);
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

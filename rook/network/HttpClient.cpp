#include "rook/network/HttpClient.h"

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

} // namespace

// What one transfer sends, copied on the engine thread when the request is handed over, so
// that the transfer thread never reads the request object the caller may be changing.
struct HttpClient::Transfer {
    HttpResponse* response = nullptr;
    HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
    std::string url;
    std::vector<char> data;
    std::vector<std::string> headers;

    explicit Transfer(HttpResponse* response) : response(response)
    {
        HttpRequest* request = response->getHttpRequest();
        type = request->getRequestType();
        url = request->getUrl();
        data = request->getRequestDataVector();
        headers = request->getHeaders();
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
    _scheduler = Director::getInstance()->getScheduler();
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
    _scheduler = scheduler;
    if (!_scheduler || _undelivered.empty())
        return;
    auto undelivered = std::make_shared<std::vector<std::pair<HttpResponse*, HttpRequest*>>>();
    undelivered->swap(_undelivered);
    _scheduler->performFunctionInRookThread([undelivered] {
        for (const auto& pair : *undelivered) {
            pair.first->release();
            pair.second->release();
        }
    });
}

void HttpClient::sendOnNewThread(HttpRequest* request)
{
    if (!request)
        return;
    request->retain();
    auto* response = new HttpResponse(request);
    auto* transfer = new Transfer(response);
    try {
        std::thread(&HttpClient::networkThreadAlone, this, transfer).detach();
    } catch (const std::system_error& error) {
        // No thread: the request fails like a transfer that could not start, still on a
        // later pass of the engine thread.
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setErrorBuffer("The request thread could not be started.");
        delete transfer;
        increaseThreadCount();
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        if (_scheduler) {
            _scheduler->performFunctionInRookThread([this, response, request] {
                deliverResponse(this, response, request);
            });
        }
        decreaseThreadCountAndMayDeleteThis();
    }
}

void HttpClient::networkThreadAlone(Transfer* transfer)
{
    increaseThreadCount();
    char errorBuffer[kHttpErrorBufferSize];
    std::memset(errorBuffer, 0, sizeof(errorBuffer));
    performTransfer(this, transfer, errorBuffer);

    HttpResponse* response = transfer->response;
    HttpRequest* request = response->getHttpRequest();
    delete transfer;
    {
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        if (_scheduler) {
            HttpClient* client = this;
            _scheduler->performFunctionInRookThread([client, response, request] {
                deliverResponse(client, response, request);
            });
        } else {
            _undelivered.emplace_back(response, request);
        }
    }
    decreaseThreadCountAndMayDeleteThis();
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
    Transfer transfer(response);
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

    URLConnectionSettings settings;
    request.url = transfer->url;
    request.timeoutInterval = client->getTimeoutForConnect();
    {
        std::lock_guard<std::mutex> lock(client->_settingsMutex);
        settings.pinnedCertificateFile = client->_pinnedCertificate;
        settings.cookieFile = client->_cookieFile;
        settings.maxResponseSize = client->_maxResponseSize;
    }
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
    connection.startRequest(request, settings);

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

// What a large upload costs in memory: a request holding a body of 10 and 40 MiB (or the sizes
// given, in MiB) is sent as POST, PUT and DELETE to a server on loopback that reads the body and
// answers its length, through the HTTP client (the engine thread running frames until the
// callback ran) and through plain libcurl (one easy handle reading the caller's body in place,
// what a game would write by hand). Prints how far the process's peak of resident memory rose
// above what it was with the caller's body in memory, and the memory the upload held at its
// peak, the caller's body included, as a multiple of the body, for both and as the ratio of the
// two. Both must have sent the same bytes (the server's answer); DELETE sends none.
//
//   bench_http_upload [MiB...]
#include <curl/curl.h>
#include <malloc.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/LoopbackSockets.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"
#include "tests/support/ResidentMemory.h"

namespace {

void resetPeak()
{
    if (!rooktest::resetResidentPeak()) {
        std::fprintf(stderr, "bench: the peak of resident memory cannot be reset here\n");
        std::exit(1);
    }
}

// Answers each request, one connection at a time, with the number of body bytes it read (and
// dropped); the connection closes after it.
class LengthServer {
public:
    LengthServer()
    {
        _listen = bench::listenOnLoopback(16, _port);
        _thread = std::thread([this] { run(); });
    }
    ~LengthServer()
    {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        _thread.join();
        ::close(_listen);
    }
    int port() const { return _port; }

private:
    void run()
    {
        while (!_stop) {
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            serve(fd);
            ::close(fd);
        }
    }

    static void serve(int fd)
    {
        std::string head;
        char block[1 << 16];
        size_t end;
        while ((end = head.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, block, sizeof block, 0);
            if (n <= 0)
                return;
            head.append(block, static_cast<size_t>(n));
        }
        long long length = 0;
        for (size_t at = 0; at < end;) {
            const size_t lineEnd = head.find("\r\n", at);
            if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
                length = std::atoll(head.c_str() + at + 15);
            at = lineEnd + 2;
        }
        long long received = static_cast<long long>(head.size() - end - 4);
        while (received < length) {
            const ssize_t n = ::recv(fd, block, sizeof block, 0);
            if (n <= 0)
                break;
            received += n;
        }
        const std::string body = std::to_string(received);
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size())
                                   + "\r\nConnection: close\r\n\r\n" + body;
        ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

struct Upload {
    const char* method;
    rook::network::HttpRequest::Type type;
};

struct Result {
    double peakAbove = 0; // bytes the peak rose above the caller's body in memory
    std::string answer;
};

// Through the HTTP client: the request holds the body (the caller's copy).
Result throughClient(const std::string& url, const Upload& upload, size_t bytes)
{
    rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
    auto* request = new rook::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(upload.type);
    {
        const std::vector<char> body(bytes, 'u');
        request->setRequestData(body.data(), body.size());
    }
    Result result;
    bool done = false;
    request->setResponseCallback([&](rook::network::HttpClient*, rook::network::HttpResponse* response) {
        result.answer = response->isSucceed() ? response->getResponseDataString() : response->getErrorBuffer();
        done = true;
    });
    resetPeak();
    const double before = static_cast<double>(rooktest::residentBytes());
    rook::network::HttpClient::getInstance()->sendOnNewThread(request);
    request->release();
    while (!done) {
        scheduler->update(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.peakAbove = std::max(0.0, static_cast<double>(rooktest::residentPeakBytes()) - before);
    return result;
}

size_t collect(char* data, size_t size, size_t count, void* answer)
{
    static_cast<std::string*>(answer)->append(data, size * count);
    return size * count;
}

// Through plain libcurl: the caller's body, read in place.
Result throughCurl(const std::string& url, const Upload& upload, size_t bytes)
{
    const std::vector<char> body(bytes, 'u');
    Result result;
    resetPeak();
    const double before = static_cast<double>(rooktest::residentBytes());
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (upload.type == rook::network::HttpRequest::Type::DELETE) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, upload.method);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.answer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        result.answer = curl_easy_strerror(code);
    result.peakAbove = std::max(0.0, static_cast<double>(rooktest::residentPeakBytes()) - before);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<size_t>(std::max(1, std::atoi(argv[i]))) << 20);
    if (sizes.empty())
        sizes = {size_t(10) << 20, size_t(40) << 20};
    // Every block of a body gets a mapping of its own, unmapped when it is freed, whatever the
    // sizes before it: resident memory then follows each copy.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    LengthServer server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/upload";
    const Upload uploads[] = {
        {"POST", rook::network::HttpRequest::Type::POST},
        {"PUT", rook::network::HttpRequest::Type::PUT},
        {"DELETE", rook::network::HttpRequest::Type::DELETE},
    };
    std::printf("http upload: the peak of resident memory while a body is sent, above the caller's body and, in\n"
                "parentheses, the memory the upload held at its peak with the caller's body, in bodies\n");
    int failures = 0;
    for (size_t bytes : sizes) {
        for (const Upload& upload : uploads) {
            const Result client = throughClient(url, upload, bytes);
            const Result curl = throughCurl(url, upload, bytes);
            const std::string sent = upload.type == rook::network::HttpRequest::Type::DELETE ? "0" : std::to_string(bytes);
            if (client.answer != sent || curl.answer != sent) {
                std::printf("bench: %s of %zu bytes: the server read '%s' through the client, '%s' through libcurl\n",
                            upload.method, bytes, client.answer.c_str(), curl.answer.c_str());
                ++failures;
            }
            const double body = static_cast<double>(bytes);
            const double clientHeld = (client.peakAbove + body) / body;
            const double curlHeld = (curl.peakAbove + body) / body;
            std::printf("  %-6s %3zu MiB: HttpClient +%6.1f MiB (%.2f), plain libcurl +%5.1f MiB (%.2f), ratio %.2f\n",
                        upload.method, bytes >> 20, client.peakAbove / (1 << 20), clientHeld,
                        curl.peakAbove / (1 << 20), curlHeld, clientHeld / curlHeld);
        }
    }
    return failures == 0 ? 0 : 1;
}

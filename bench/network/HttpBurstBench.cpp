// Many HTTP responses at once: 2,000 requests (or the count given) started in one frame
// against a server on loopback, with the engine thread running frames at 60 per second as the
// display link does, and each response callback spending 100 microseconds (or the time given)
// as a script handler decoding its reply might. Prints the time taken to start the requests,
// the longest frame (the first one includes the start), the frames with more than 8 ms of work
// and the time until every callback ran; then the same requests through plain libcurl (one
// multi handle on one thread), the library's own cost.
//
//   bench_http_burst [count] [microseconds per callback]
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double benchMs(BenchClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - since).count();
}

// Processor time of the calling thread: a frame's own work, without the time other threads
// (the request threads, other programs) took the processor from it.
double benchThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Answers every request on its connection with a 1 KiB body and closes it; one thread, poll.
class BurstServer {
public:
    BurstServer()
    {
        _listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int on = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listen, 4096) != 0
            || getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("bench: listen");
            std::exit(1);
        }
        _port = ntohs(address.sin_port);
        const std::string body(1024, 'b');
        _response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body;
        _thread = std::thread([this] { run(); });
    }
    ~BurstServer()
    {
        _stop = true;
        _thread.join();
        close(_listen);
    }
    int port() const { return _port; }

private:
    struct Client {
        int fd;
        std::string request;
    };

    void run()
    {
        std::vector<Client> clients;
        std::vector<pollfd> polled;
        while (!_stop) {
            polled.assign(1, pollfd{_listen, POLLIN, 0});
            for (const Client& client : clients)
                polled.push_back(pollfd{client.fd, POLLIN, 0});
            if (poll(polled.data(), polled.size(), 50) <= 0)
                continue;
            if (polled[0].revents & POLLIN) {
                for (int fd; (fd = accept4(_listen, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
                    clients.push_back({fd, std::string()});
            }
            for (size_t i = 1; i < polled.size(); ++i) {
                if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                Client& client = clients[i - 1];
                char chunk[4096];
                const ssize_t n = recv(client.fd, chunk, sizeof chunk, 0);
                if (n > 0)
                    client.request.append(chunk, static_cast<size_t>(n));
                if (n > 0 && client.request.find("\r\n\r\n") == std::string::npos)
                    continue;
                if (n > 0 && send(client.fd, _response.data(), _response.size(), MSG_NOSIGNAL) < 0)
                    std::perror("bench: send");
                close(client.fd);
                client.fd = -1;
            }
            clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                          clients.end());
        }
        for (const Client& client : clients)
            close(client.fd);
    }

    int _listen = -1;
    int _port = 0;
    std::string _response;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

size_t benchDiscard(char*, size_t size, size_t count, void*) { return size * count; }

// The same requests through one libcurl multi handle; the seconds until all ended.
double plainCurlSeconds(const std::string& url, int count)
{
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 256L);
    const auto start = BenchClock::now();
    for (int i = 0; i < count; ++i) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &benchDiscard);
        curl_multi_add_handle(multi, easy);
    }
    int running = 1, done = 0;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            if (message->data.result == CURLE_OK)
                ++done;
            curl_multi_remove_handle(multi, message->easy_handle);
            curl_easy_cleanup(message->easy_handle);
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    if (done != count)
        std::printf("bench: plain libcurl: %d of %d requests succeeded\n", done, count);
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const auto callbackWork = std::chrono::microseconds(argc > 2 ? std::max(0, std::atoi(argv[2])) : 100);
    BurstServer server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/burst";
    curl_global_init(CURL_GLOBAL_DEFAULT);

    rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
    rook::network::HttpClient* client = rook::network::HttpClient::getInstance();
    int delivered = 0, succeeded = 0;

    const auto start = BenchClock::now();
    const double startCpu = benchThreadCpuMs();
    for (int i = 0; i < count; ++i) {
        auto* request = new rook::network::HttpRequest();
        request->setUrl(url);
        request->setRequestType(rook::network::HttpRequest::Type::GET);
        request->setResponseCallback([&](rook::network::HttpClient*, rook::network::HttpResponse* response) {
            const auto busyUntil = BenchClock::now() + callbackWork;
            while (BenchClock::now() < busyUntil) {
            }
            ++delivered;
            if (response->isSucceed() && response->getResponseData()->size() == 1024)
                ++succeeded;
        });
        client->sendOnNewThread(request);
        request->release();
    }
    const double startingMs = benchMs(start);

    // Frames at 60 per second until every callback ran; the requests were started in the first.
    const auto frameBudget = std::chrono::microseconds(16667);
    double longestMs = 0, mostCpuMs = 0;
    int frames = 0, slowFrames = 0;
    while (delivered < count && benchMs(start) < 120000) {
        const auto frameStart = frames == 0 ? start : BenchClock::now();
        const double frameCpuStart = frames == 0 ? startCpu : benchThreadCpuMs();
        scheduler->update(1.f / 60);
        const double frameMs = benchMs(frameStart);
        longestMs = std::max(longestMs, frameMs);
        mostCpuMs = std::max(mostCpuMs, benchThreadCpuMs() - frameCpuStart);
        slowFrames += frameMs > 8 ? 1 : 0;
        ++frames;
        std::this_thread::sleep_until(frameStart + frameBudget);
    }
    const double totalSeconds = benchMs(start) / 1000;

    std::printf("http burst: %d requests against a loopback server, frames at 60 per second, callbacks of %d us\n",
                count, static_cast<int>(callbackWork.count()));
    std::printf("  HttpClient: started in %.1f ms, longest frame %.2f ms (at most %.2f ms of processor time), "
                "%d of %d frames over 8 ms, all delivered in %.2f s (%d succeeded)\n",
                startingMs, longestMs, mostCpuMs, slowFrames, frames, totalSeconds, succeeded);
    std::printf("  plain libcurl (one multi handle): %.2f s\n", plainCurlSeconds(url, count));
    return delivered == count && succeeded == count ? 0 : 1;
}

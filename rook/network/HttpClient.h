// The HTTP client: every request runs at once on a detached thread of its own (no queue, no
// limit on how many run together) and its response is handed to the engine thread, where the
// request's callback receives it. A process-wide singleton, created on first use and kept
// until the process ends.
//
// The engine thread's share stays small however many requests run: the request threads are
// started by a thread of the client's, and the responses that ended are handed to their
// callbacks, in the order they ended, for at most about 2 ms of each frame (at least one per
// frame); the rest wait for the next frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rook {

class Scheduler;

namespace network {

class HttpRequest;
class HttpResponse;

class HttpClient {
public:
    // Null only when the client cannot be allocated; the next call tries again.
    static HttpClient* getInstance();

    // Retains the request, copies what it sends and has its transfer started on a new detached
    // thread; returns at once. The response reaches the request's callback on the engine
    // thread. A null request does nothing.
    void sendOnNewThread(HttpRequest* request);
    // The same.
    void sendImmediate(HttpRequest* request) { sendOnNewThread(request); }

    // Seconds without progress after which a transfer fails (30 by default).
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect();

    // A PEM certificate trusted in addition to the system's trust store (for a server with a
    // self-signed certificate); empty for none.
    void setPinnedCertificate(const std::string& pemFile);
    std::string getPinnedCertificate();

    // Cookies are shared by all requests of the process; with a cookie file set they are also
    // loaded from it and written back to it after each request. Empty (the default): memory only.
    void setCookieFile(const std::string& path);
    std::string getCookieFile();

    // A response body larger than this fails the request (64 MiB by default; 0: no limit).
    void setMaxResponseSize(int64_t bytes);
    int64_t getMaxResponseSize();

    // Runs the response's request to its end and writes the outcome into the response. The
    // error buffer holds at least 256 bytes.
    static void performRequest(HttpClient* client, HttpResponse* response, char* errorBuffer);

    // Where responses are handed over (the director's scheduler by default). While none is set
    // no callback runs; the responses that ended meanwhile are dropped (without a callback)
    // on the engine thread once a scheduler is set again.
    void setScheduler(Scheduler* scheduler);
    // Responses whose transfers ended and that wait for the engine thread to take them.
    size_t getWaitingResponseCount();

private:
    struct Transfer;

    HttpClient();
    virtual ~HttpClient();

    using Finished = std::pair<HttpResponse*, HttpRequest*>;

    // The thread that starts the request threads: starting one takes a while, and the engine
    // thread does not wait for it.
    void startThreads();
    // Starts the transfer's thread, or fails the transfer when there is none.
    void startTransfer(Transfer* transfer);
    void networkThreadAlone(Transfer* transfer);
    // Any thread: the transfer ended; its response waits for the engine thread.
    void finish(HttpResponse* response, HttpRequest* request);
    // Engine thread: hands waiting responses to their callbacks for this frame's share of time.
    void deliverFinished();
    // Under _schedulerMutex: has deliverFinished run on the scheduler's next pass.
    void postDelivery();
    // On the engine thread: calls the request's callback, then drops the response and the
    // reference the client took on the request.
    static void deliverResponse(HttpClient* client, HttpResponse* response, HttpRequest* request);
    static void performTransfer(HttpClient* client, Transfer* transfer, char* errorBuffer);
    void increaseThreadCount();
    void decreaseThreadCountAndMayDeleteThis();

    int _timeoutForConnect = 30;
    std::mutex _timeoutForConnectMutex;
    int _threadCount = 0;
    std::mutex _threadCountMutex;
    Scheduler* _scheduler = nullptr;
    std::mutex _schedulerMutex;
    std::vector<Finished> _undelivered;
    std::deque<Finished> _finished;  // waiting for their callbacks, oldest first
    bool _deliveryPosted = false;

    std::mutex _startMutex;
    std::condition_variable _startWanted;
    std::deque<Transfer*> _toStart;
    bool _starterRunning = false;

    std::mutex _settingsMutex;
    std::string _pinnedCertificate;
    std::string _cookieFile;
    int64_t _maxResponseSize = 64 * 1024 * 1024;
};

} // namespace network
} // namespace rook

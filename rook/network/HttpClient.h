// The HTTP client: requests run on a few request threads of the client's (8 by default,
// settable), in the order they were sent; the requests beyond them wait in a queue for the
// next thread that is free. The requests to one host (scheme, host name and port) take at
// most half of the threads (rounded up), so that a host that never answers holds up only its
// own requests: a request to another host still finds a thread. Each response is handed to the
// engine thread, where the request's callback receives it. A process-wide singleton, created
// on first use and kept until the process ends.
//
// A request's time-out counts from when it was sent: the time it waits in the queue counts as
// time without progress. A request still waiting when its time-out has passed fails without
// being sent ("The request timed out."); one that starts later has the rest of its time-out
// until its first progress. A request still waiting may be cancelled.
//
// The engine thread's share stays small however many requests run: the responses that ended
// are handed to their callbacks, in the order they ended, for at most about 4 ms of each frame
// (at least one per frame); the rest wait for the next frames. They are handed over by a pass
// of the client's through the engine's queue (EngineQueue), posted while responses wait: nothing
// a script does (emptying the scheduler's queue of functions, restarting the director) and no
// new scheduler in the director's place takes any of them away.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rook {
namespace network {

class HttpRequest;
class HttpResponse;

class HttpClient {
public:
    // Null only when the client cannot be allocated; the next call tries again.
    static HttpClient* getInstance();

    // Engine thread: retains the request, copies what it sends (and the client's settings:
    // time-out, certificate, cookie file, size limit) and queues its transfer for the next free
    // request thread; returns at once. The response reaches the request's callback on the
    // engine thread, at a later frame. A null request does nothing.
    void sendOnNewThread(HttpRequest* request);
    // The same.
    void sendImmediate(HttpRequest* request) { sendOnNewThread(request); }

    // Seconds without progress after which a request fails (30 by default; 0: none), counted
    // from when it was sent, its time in the queue included; applies to requests sent later.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect();

    // A PEM certificate trusted in addition to the system's trust store (for a server with a
    // self-signed certificate); empty for none.
    void setPinnedCertificate(const std::string& pemFile);

    // Cookies are shared by all requests of the process; with a cookie file set they are also
    // loaded from it and written back to it after each request. Empty (the default): memory only.
    void setCookieFile(const std::string& path);

    // A response body larger than this fails the request (64 MiB by default; 0: no limit).
    void setMaxResponseSize(int64_t bytes);

    // Runs the response's request to its end and writes the outcome into the response. The
    // error buffer holds at least 256 bytes.
    static void performRequest(HttpClient* client, HttpResponse* response, char* errorBuffer);

    // The most request threads a client may be given.
    static constexpr int kMaxThreadLimit = 256;
    // How many request threads may run transfers at once (8 by default; from 1 to
    // kMaxThreadLimit; a number outside is taken as the bound it passes). A larger number starts
    // waiting requests at once; with a smaller one, idle threads beyond it end at once and
    // busy ones once their transfers did.
    void setMaxThreads(int count);
    int getMaxThreads();
    // How many of them the requests to one host may take at once: half, rounded up.
    int getMaxThreadsPerHost();
    // Transfers sent and not started yet (those waiting for their host's share included).
    size_t getQueuedRequestCount();
    // Takes the request's transfers that have not started yet out of the queue: each response
    // fails (code -1, "The request was cancelled before it started.") and reaches the
    // callback like any other, on the engine thread. Transfers under way go on. How many were
    // cancelled.
    int cancel(HttpRequest* request);

    // Responses whose transfers ended and that wait for the engine thread to take them.
    size_t getWaitingResponseCount();

private:
    struct Transfer;
    // The requests to one host: those waiting, oldest first, and how many are under way.
    struct HostQueue {
        std::deque<Transfer*> waiting;
        int running = 0;
    };

    HttpClient();
    virtual ~HttpClient();

    using Finished = std::pair<HttpResponse*, HttpRequest*>;

    // Under _poolMutex: the share of threads of one host.
    int perHostLocked() const { return (_maxThreads + 1) / 2; }
    // Under _poolMutex: waiting transfers that a free thread could start now (their hosts are
    // below their share).
    size_t startableLocked() const;
    // Under _poolMutex: takes the oldest waiting transfer that may start now and counts it
    // under way for its host; null when there is none.
    Transfer* takeStartableLocked();
    // Under _poolMutex: a transfer of the host ended.
    void endTransferLocked(const std::string& host);
    // Under _poolMutex: takes every waiting transfer that `keep` refuses, oldest first.
    template <class Keep>
    std::vector<Transfer*> takeWaitingLocked(const Keep& keep);
    // Under _poolMutex: starts request threads while transfers that may start wait that no
    // idle thread will take and fewer threads than the maximum run; transfers that no thread
    // can run fail. Starts the time-keeper when transfers wait that no thread takes now.
    void startThreadsLocked(std::unique_lock<std::mutex>& lock);
    // A request thread: runs queued transfers one after another.
    void requestThread();
    // The time-keeper, a thread of the client's while transfers wait: fails each waiting
    // transfer once its time-out has passed.
    void keepTime();
    // Fails the transfers, in the order they were sent.
    void failTransfers(std::vector<Transfer*>& transfers, const char* text);
    // The transfer's response fails with `text` and goes to the engine thread.
    void failTransfer(Transfer* transfer, const char* text);
    // Any thread: the transfer ended; its response waits for the engine thread.
    void finish(HttpResponse* response, HttpRequest* request);
    // Engine thread, the pass posted to the engine's queue: hands waiting responses to their
    // callbacks for this frame's share of time, and posts itself again while some wait.
    void deliverFinished();
    // Under _finishedMutex: has deliverFinished run at the engine queue's next pass, unless a
    // pass is posted already.
    void postDeliveryLocked();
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
    std::mutex _finishedMutex;
    std::deque<Finished> _finished;  // waiting for their callbacks, oldest first
    bool _deliveryPosted = false; // a pass waits in the engine's queue

    std::mutex _poolMutex;
    std::condition_variable _poolWork;   // request threads wait on it
    std::condition_variable _timeWork;   // the time-keeper waits on it
    std::unordered_map<std::string, HostQueue> _hosts; // hosts with transfers waiting or under way
    size_t _queued = 0;       // transfers waiting, of every host
    uint64_t _sentCount = 0;  // transfers sent so far: the next one's place in the order
    bool _keepingTime = false; // the time-keeper runs
    int64_t _timeKeeperWakesAt = 0; // steady clock, nanoseconds: the deadline it waits for (0: none)
    int _maxThreads = 8;
    int _poolThreads = 0; // request threads running
    int _idleThreads = 0; // of them, those waiting for a transfer
    int _startingThreads = 0; // of them, those started that have not looked at the queue yet

    std::mutex _settingsMutex;
    std::string _pinnedCertificate;
    std::string _cookieFile;
    int64_t _maxResponseSize = 64 * 1024 * 1024;
};

} // namespace network
} // namespace rook

// The HTTP client: the transfers of every request run on one thread of the client's, on one
// libcurl multi handle (as the downloader's do), however many there are; the thread starts with
// the first request and stays. At most a set number of transfers are under way at once (8 by
// default, setMaxThreads), started in the order they were sent; the others wait in a queue. The
// requests to one host (scheme, host name and port) take at most half of that number (rounded
// up), and a host with no transfer under way starts one even while the others take the whole
// number: hosts that never answer, however many, hold up only their own requests. A transfer
// counts against the host it talks to now: one that a redirect sends to another host leaves
// its first host's share and takes a place of the other's, waiting for one if need be, so that
// this holds through redirects too (see HttpAsynConnection for how redirects go). Each response
// is handed to the engine thread, where the request's callback receives it. A process-wide
// singleton, created on first use and kept until the process ends. The end of the process
// (main returning, exit, the director's end) stops the transfer thread and joins it before
// libcurl and OpenSSL clean up (ios::ProcessExit): the requests under way or waiting then end
// without a callback, and none is sent any more.
//
// A request's time-out counts from when it was sent, the time it waits in the queue included.
// The client's (setTimeoutForConnect) bounds the time without progress and, beside it, the rate:
// a transfer that moves less than a byte a second over as many seconds fails too, the bytes of
// a body counted alone (a server that trickles the lines of a header it never ends fails as one
// that sends nothing). A request's
// own (HttpRequest::setTimeout, in milliseconds) bounds the whole request in their place. A
// request still waiting when its time-out has passed fails without being sent ("The request
// timed out."); one that starts later has the rest of its time-out. A request still waiting may
// be cancelled.
//
// The engine thread's share stays small however many requests run: the responses that ended
// are handed to their callbacks, in the order they ended, for at most about 4 ms of each frame
// (at least one per frame); the rest wait for the next frames. They are handed over by a pass
// of the client's through the engine's queue (EngineQueue), posted while responses wait: nothing
// a script does (emptying the scheduler's queue of functions, restarting the director) and no
// new scheduler in the director's place takes any of them away.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ios/ProcessExit.h"

// libcurl's multi handle, as curl/curl.h declares it.
typedef void CURLM;

namespace rook {
namespace network {

class HttpRequest;
class HttpResponse;

class HttpClient {
public:
    // Null only when the client cannot be allocated; the next call tries again.
    static HttpClient* getInstance();

    // Engine thread: retains the request, copies what it sends (and the client's settings:
    // time-out, certificate, cookie file, size limit) and queues its transfer for the transfer
    // thread; returns at once. The body is copied once, and only when the method sends it: a
    // transfer holds the request's body once more, no more. The response reaches the request's
    // callback on the engine thread, at a later frame. A null request does nothing.
    void sendOnNewThread(HttpRequest* request);
    // The same.
    void sendImmediate(HttpRequest* request) { sendOnNewThread(request); }

    // Seconds without progress after which a request fails (30 by default; 0: none), counted
    // from when it was sent, its time in the queue included, with the rate bound beside it (a
    // byte a second over as many seconds); for the requests sent later that have no time-out of
    // their own.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect();

    // A PEM certificate trusted in addition to the system's trust store (for a server with a
    // self-signed certificate), by the requests sent later; empty for none. A connection
    // trusted through it carries only requests sent with the same certificate pinned, whatever
    // the HTTP version: once it is cleared or another is pinned, no new request rides a
    // connection that is open already, over HTTP/2 as over HTTP/1.1.
    void setPinnedCertificate(const std::string& pemFile);

    // Cookies are shared by all requests of the process; with a cookie file set they are also
    // loaded from it and written back to it after each request. Empty (the default): memory only.
    void setCookieFile(const std::string& path);

    // A response body larger than this fails the request (64 MiB by default; 0: no limit).
    void setMaxResponseSize(int64_t bytes);

    // Runs the response's request to its end on the calling thread, outside the client's queue
    // and its bound on transfers, and writes the outcome into the response. The error buffer
    // holds at least 256 bytes.
    static void performRequest(HttpClient* client, HttpResponse* response, char* errorBuffer);

    // The largest number of transfers under way that a client may be given.
    static constexpr int kMaxThreadLimit = 256;
    // How many transfers may be under way at once (8 by default; from 1 to kMaxThreadLimit; a
    // number outside is taken as the bound it passes), beside one for each host that has none
    // under way. A larger number starts waiting transfers at once; with a smaller one, those
    // under way go on and no more start until fewer are under way.
    void setMaxThreads(int count);
    int getMaxThreads();
    // How many of them the requests to one host may take at once: half, rounded up.
    int getMaxThreadsPerHost();
    // Transfers waiting: those sent and not started yet (those waiting for their host's share
    // included), and those that a redirect sent to a host whose share is taken.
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
    ~HttpClient();

    using Finished = std::pair<HttpResponse*, HttpRequest*>;

    // Under _queueMutex: the share of one host.
    int perHostLocked() const { return (_maxThreads + 1) / 2; }
    // Under _queueMutex: takes the oldest waiting transfer that may start now and counts it
    // under way; null when there is none.
    Transfer* takeStartableLocked();
    // Under _queueMutex: a transfer of the host that was under way ended.
    void endTransferLocked(const std::string& host);
    // Under _queueMutex: takes every waiting transfer that `keep` refuses, oldest first.
    template <class Keep>
    std::vector<Transfer*> takeWaitingLocked(const Keep& keep);
    // Under _queueMutex: starts the transfer thread, once; false when it could not be started
    // (also once the process has begun to end).
    bool startTransferThreadLocked();
    // The end of the process: the transfer thread leaves libcurl and is joined; the transfers
    // under way and waiting stay as they stand, without callbacks.
    void stopTransferThread();
    // Under _queueMutex: has the transfer thread look at the queue soon; true when it has to be
    // woken for that (it is not already).
    bool wakeLocked();
    // The transfer thread: starts waiting transfers as they may start, fails those whose
    // time-out passed while they waited, and runs those under way.
    void runTransfers();
    // Transfer thread: how long it may wait for the transfers under way before it looks at the
    // queue again (the earliest time-out of a waiting transfer), in milliseconds.
    int queueWaitMilliseconds();
    // Transfer thread: puts the transfer on the multi handle, or ends it at once.
    void startTransfer(Transfer* transfer);
    // Transfer thread: a transfer that was under way ended; its response goes to the engine
    // thread and its place is free.
    void endTransfer(Transfer* transfer);
    // Transfer thread: a response sent the transfer under way on to another address. To the
    // same host it goes on at once; to another it takes a place of that host's share, waiting
    // for one among the host's waiting transfers in the order they were sent, and its place at
    // the host before is free.
    void redirectTransfer(Transfer* transfer);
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

    int _timeoutForConnect = 30;
    std::mutex _timeoutForConnectMutex;
    std::mutex _finishedMutex;
    std::deque<Finished> _finished;  // waiting for their callbacks, oldest first
    bool _deliveryPosted = false; // a pass waits in the engine's queue

    std::mutex _queueMutex;
    std::unordered_map<std::string, HostQueue> _hosts; // hosts with transfers waiting or under way
    size_t _queued = 0;       // transfers waiting, of every host
    int _running = 0;         // transfers under way, of every host
    uint64_t _sentCount = 0;  // transfers sent so far: the next one's place in the order
    int _maxThreads = 8;
    bool _threadRuns = false;  // the transfer thread has started and not been stopped
    bool _stopping = false;    // the process ends: the transfer thread returns
    bool _wakePosted = false;  // the transfer thread was woken and has not looked at the queue since
    CURLM* _multi = nullptr;   // made with the transfer thread, kept with the client
    std::thread _thread;
    ios::ProcessExit::Registration _exitStop;

    // Transfer thread only.
    int _stallBounded = 0;     // transfers under way with a bound of time without progress
    bool _placeFreed = false;  // a transfer under way ended since the queue was looked at

    std::mutex _settingsMutex;
    std::string _pinnedCertificate;
    std::string _cookieFile;
    int64_t _maxResponseSize = 64 * 1024 * 1024;
};

} // namespace network
} // namespace rook

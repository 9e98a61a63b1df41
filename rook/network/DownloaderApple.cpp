#include "rook/network/DownloaderApple.h"

#include <curl/curl.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <thread>

#include "ios/ProcessExit.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/StringUtils.h"
#include "rook/network/HttpFields.h"
#include "rook/network/NetworkCurl.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace network {

static_assert(DownloadTask::INTERNAL_ERROR_TOO_LARGE == CURLE_FILESIZE_EXCEEDED, "libcurl's code");

namespace {

// The platform's time-out when the hints leave it to the platform.
constexpr int kDownloadDefaultTimeout = 60;
// Name of the partial file when the hints give no suffix (nothing is then resumed).
constexpr const char* kDownloadPrivateSuffix = ".rkpart";

// One accepted task. The worker thread owns everything but the atomics and the last
// reported total, which belong to the engine thread's progress reports.
struct DownloadTransfer {
    uint64_t id = 0;
    std::shared_ptr<const DownloadTask> task;
    bool isFile = false;
    std::string destination;
    std::string partialPath;
    bool keepsResumeData = false;

    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {0};
    // The connection libcurl gives the transfer (applyCurlTransferDefaults); once one held bytes
    // no request asked for, the transfer goes again on a fresh one.
    CurlConnectionCheck connectionCheck;
    FILE* file = nullptr;
    int64_t offset = 0;
    bool rangeRequested = false;
    bool firstWrite = true;
    long status = 0;
    int64_t contentRangeStart = -1;
    // The reading of the response's header lines, and why it is malformed once it is (the
    // transfer failed for that).
    HttpResponseHeaderCheck headerCheck;
    const char* malformed = nullptr;
    bool restartFresh = false;
    bool restarted = false;
    bool fileError = false;
    int fileErrno = 0;
    bool tooLarge = false;
    int64_t maxSize = 0; // of the body, 0: none
    std::vector<unsigned char> data;
    // The total the worker last saw reported (or about to be).
    int64_t workerReportedTotal = 0;

    std::atomic<int64_t> totalReceived{0};
    std::atomic<int64_t> expected{-1};
    std::atomic<bool> progressPosted{false};
    int64_t lastReportedTotal = 0;
};

int64_t downloadFileSize(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

} // namespace

struct DownloaderApple::Session : std::enable_shared_from_this<DownloaderApple::Session> {
    DownloaderHints hints;
    // The back end; read by the reports, on the engine thread, while they are not ended.
    DownloaderApple* owner = nullptr;
    // The reports on their way to the engine thread; ended with the back end.
    EngineQueue::Owner reports;

    std::mutex mutex;
    std::deque<std::shared_ptr<DownloadTransfer>> inbox;
    bool quit = false;
    CURLM* multi = nullptr;
    std::thread worker;
    // The worker's stop at the end of the process.
    ios::ProcessExit::Registration exitStop;

    // Worker thread only.
    std::map<CURL*, std::shared_ptr<DownloadTransfer>> running;
    std::deque<std::shared_ptr<DownloadTransfer>> waiting;

    ~Session()
    {
        if (multi)
            curl_multi_cleanup(multi);
    }

    // Worker thread: the report goes to the engine thread through the engine's queue, in order;
    // nothing a script does takes it away. Each report holds the session.
    void post(const std::function<void()>& function) { reports.post(function); }

    void run();
    // Any thread: the worker cancels every transfer and ends; joined.
    void stopWorker();
    void accept(const std::shared_ptr<DownloadTransfer>& transfer);
    void start(const std::shared_ptr<DownloadTransfer>& transfer);
    void configure(DownloadTransfer* transfer);
    void complete(CURL* easy, CURLcode result);
    void finish(const std::shared_ptr<DownloadTransfer>& transfer, int code, int internalCode, const std::string& text);
    void startWaiting();
    void postProgress(const std::shared_ptr<DownloadTransfer>& transfer);

    static size_t onHeader(char* buffer, size_t size, size_t count, void* transfer);
    static size_t onBody(char* buffer, size_t size, size_t count, void* transfer);
};

void DownloaderApple::Session::run()
{
    for (;;) {
        std::deque<std::shared_ptr<DownloadTransfer>> accepted;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (quit)
                break;
            accepted.swap(inbox);
        }
        for (const auto& transfer : accepted)
            accept(transfer);
        // A transfer that ended reports its progress before its end.
        performCurlMulti(multi, [this](CURL* easy, CURLcode result) { complete(easy, result); });
        for (auto& entry : running) {
            const int64_t total = entry.second->totalReceived;
            if (total != entry.second->workerReportedTotal) {
                entry.second->workerReportedTotal = total;
                postProgress(entry.second);
            }
        }
        curl_multi_poll(multi, nullptr, 0, 500, nullptr);
    }
    // Cancelled: what file tasks received stays in their partial files for a later task.
    for (auto& entry : running) {
        curl_multi_remove_handle(multi, entry.first);
        curl_easy_cleanup(entry.first);
        if (entry.second->file)
            std::fclose(entry.second->file);
        entry.second->file = nullptr;
    }
    running.clear();
    waiting.clear();
}

void DownloaderApple::Session::accept(const std::shared_ptr<DownloadTransfer>& transfer)
{
    if (running.size() < hints.countOfMaxProcessingTasks)
        start(transfer);
    else
        waiting.push_back(transfer);
}

void DownloaderApple::Session::startWaiting()
{
    while (!waiting.empty() && running.size() < hints.countOfMaxProcessingTasks) {
        std::shared_ptr<DownloadTransfer> next = waiting.front();
        waiting.pop_front();
        start(next);
    }
}

void DownloaderApple::Session::start(const std::shared_ptr<DownloadTransfer>& transfer)
{
    // A fresh handle each time (a reset handle keeps some of its old state).
    if (transfer->easy)
        curl_easy_cleanup(transfer->easy);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        finish(transfer, DownloadTask::ERROR_TRANSFER, CURLE_FAILED_INIT, "The transfer could not be created.");
        return;
    }
    configure(transfer.get());
    running[transfer->easy] = transfer;
    curl_multi_add_handle(multi, transfer->easy);
}

void DownloaderApple::Session::configure(DownloadTransfer* transfer)
{
    CURL* easy = transfer->easy;
    transfer->errorText[0] = '\0';
    transfer->firstWrite = true;
    transfer->status = 0;
    transfer->contentRangeStart = -1;
    transfer->headerCheck.reset();
    transfer->malformed = nullptr;
    transfer->restartFresh = false;
    transfer->rangeRequested = false;
    transfer->offset = 0;
    applyCurlTransferDefaults(easy, transfer->task->requestURL, transfer->errorText,
                              hints.timeoutInSeconds ? static_cast<int>(hints.timeoutInSeconds) : kDownloadDefaultTimeout,
                              &transfer->connectionCheck);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Session::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Session::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    if (transfer->maxSize > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxSize));
    if (!transfer->isFile) {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        return;
    }
    // A partial file from an earlier task for the same path: ask only for the rest.
    const int64_t partialSize = transfer->keepsResumeData ? downloadFileSize(transfer->partialPath) : -1;
    if (partialSize > 0) {
        transfer->offset = partialSize;
        transfer->rangeRequested = true;
        const std::string range = std::to_string(partialSize) + "-";
        curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    }
}

size_t DownloaderApple::Session::onHeader(char* buffer, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<DownloadTransfer*>(self);
    const size_t length = size * count;
    // The lines are read as the HTTP client reads them (HttpResponseHeaderCheck): a response
    // the protocol calls malformed fails the task, and libcurl closes its connection.
    HttpResponseHeaderCheck::Line kind;
    const char* end = nullptr;
    if (length >= 5 && std::strncmp(buffer, "HTTP/", 5) == 0)
        transfer->headerCheck.setOverHttp2(curlTransferSpeaksHttp2(transfer->easy));
    if (const char* refusal = transfer->headerCheck.take(buffer, length, &kind, &end)) {
        transfer->malformed = refusal;
        return 0;
    }
    if (kind == HttpResponseHeaderCheck::Line::End && transfer->headerCheck.closesConnection(false))
        curl_easy_setopt(transfer->easy, CURLOPT_FORBID_REUSE, 1L);
    const std::string line(static_cast<const char*>(buffer), end);
    if (kind == HttpResponseHeaderCheck::Line::Status) {
        transfer->status = transfer->headerCheck.code();
        transfer->contentRangeStart = -1;
    } else if (kind == HttpResponseHeaderCheck::Line::Field && line.size() > 14
               && strncasecmp(line.c_str(), "Content-Range:", 14) == 0) {
        const size_t bytes = line.find("bytes", 14);
        if (bytes != std::string::npos) {
            const char* start = line.c_str() + bytes + 5;
            while (*start == ' ')
                ++start;
            if (*start >= '0' && *start <= '9')
                transfer->contentRangeStart = std::strtoll(start, nullptr, 10);
        }
    }
    return length;
}

size_t DownloaderApple::Session::onBody(char* buffer, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<DownloadTransfer*>(self);
    const size_t length = size * count;
    if (transfer->firstWrite) {
        transfer->firstWrite = false;
        curl_off_t contentLength = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
        int64_t already = 0;
        if (transfer->isFile && transfer->status >= 200 && transfer->status < 300) {
            const char* mode = "wb";
            if (transfer->status == 206 && transfer->rangeRequested) {
                if (transfer->contentRangeStart != transfer->offset) {
                    // Not the part that was asked for: start the file over.
                    transfer->restartFresh = true;
                    return 0;
                }
                mode = "ab";
                already = transfer->offset;
            }
            // Any other success carries the whole file, also when the server ignored the
            // range request: the partial file is replaced, not appended to.
            transfer->file = std::fopen(transfer->partialPath.c_str(), mode);
            if (!transfer->file) {
                transfer->fileError = true;
                transfer->fileErrno = errno;
                return 0;
            }
        }
        transfer->totalReceived = already;
        transfer->expected = contentLength >= 0 ? already + static_cast<int64_t>(contentLength) : -1;
    }
    // Counted as it arrives: a server need not announce the length, nor keep to it.
    if (transfer->maxSize > 0 && transfer->totalReceived + static_cast<int64_t>(length) > transfer->maxSize) {
        transfer->tooLarge = true;
        return 0;
    }
    if (transfer->isFile) {
        // Bodies of error answers are not kept.
        if (!transfer->file)
            return length;
        if (std::fwrite(buffer, 1, length, transfer->file) != length) {
            transfer->fileError = true;
            transfer->fileErrno = errno;
            return 0;
        }
    } else {
        transfer->data.insert(transfer->data.end(), buffer, buffer + length);
    }
    transfer->totalReceived += static_cast<int64_t>(length);
    return length;
}

void DownloaderApple::Session::postProgress(const std::shared_ptr<DownloadTransfer>& transfer)
{
    // A file task whose size is unknown reports no progress.
    if (transfer->isFile && transfer->expected < 0)
        return;
    // One report on its way at a time: it reads the latest totals when it runs.
    if (transfer->progressPosted.exchange(true))
        return;
    std::shared_ptr<Session> self = shared_from_this();
    post([self, transfer] {
        transfer->progressPosted = false;
        const int64_t total = transfer->totalReceived;
        const int64_t step = total - transfer->lastReportedTotal;
        if (step == 0 && transfer->lastReportedTotal != 0)
            return;
        transfer->lastReportedTotal = total;
        // Data tasks report everything buffered so far, file tasks what this step wrote.
        auto callback = self->owner->progressCallback;
        if (callback)
            callback(*transfer->task, transfer->isFile ? step : total, total, transfer->expected, nullptr);
    });
}

void DownloaderApple::Session::finish(const std::shared_ptr<DownloadTransfer>& transfer, int code, int internalCode,
                                      const std::string& text)
{
    auto data = std::make_shared<std::vector<unsigned char>>();
    if (code == DownloadTask::ERROR_NONE && !transfer->isFile)
        data->swap(transfer->data);
    std::shared_ptr<Session> self = shared_from_this();
    std::shared_ptr<const DownloadTask> task = transfer->task;
    post([self, task, code, internalCode, text, data] {
        // A copy: the callback may destroy the downloader that holds it.
        auto callback = self->owner->finishCallback;
        if (callback)
            callback(*task, code, internalCode, text, *data);
    });
}

void DownloaderApple::Session::complete(CURL* easy, CURLcode result)
{
    auto found = running.find(easy);
    if (found == running.end())
        return;
    std::shared_ptr<DownloadTransfer> transfer = found->second;
    running.erase(found);
    curl_multi_remove_handle(multi, easy);
    if (transfer->file) {
        if (std::fclose(transfer->file) != 0 && !transfer->fileError) {
            transfer->fileError = true;
            transfer->fileErrno = errno;
        }
        transfer->file = nullptr;
    }
    // Nothing was sent on a kept-alive connection that held bytes no request asked for: the
    // transfer goes again, on a connection of its own.
    if (transfer->connectionCheck.goesAgain(result)) {
        start(transfer);
        return;
    }
    long status = transfer->status;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

    // A partial file the server cannot continue (range not satisfiable, or another part than
    // asked for): drop it and fetch the whole file, once.
    const bool unusableRange = transfer->rangeRequested && result == CURLE_OK && status == 416;
    if ((transfer->restartFresh || unusableRange) && !transfer->restarted) {
        transfer->restarted = true;
        std::remove(transfer->partialPath.c_str());
        transfer->totalReceived = 0;
        start(transfer);
        return;
    }

    postProgress(transfer);
    if (transfer->fileError) {
        const int error = transfer->fileErrno;
        finish(transfer, DownloadTask::ERROR_FILE_OPERATION, error, error ? std::strerror(error) : "");
    } else if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        // What came of a body that large is not kept, nor resumed.
        if (transfer->isFile)
            std::remove(transfer->partialPath.c_str());
        finish(transfer, DownloadTask::ERROR_TRANSFER, DownloadTask::INTERNAL_ERROR_TOO_LARGE,
               "The response body exceeds the limit of " + std::to_string(transfer->maxSize) + " bytes.");
    } else if (transfer->malformed) {
        finish(transfer, DownloadTask::ERROR_TRANSFER, result, transfer->malformed);
    } else if (result != CURLE_OK) {
        finish(transfer, DownloadTask::ERROR_TRANSFER, result,
               transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result));
    } else if (!transfer->isFile) {
        finish(transfer, DownloadTask::ERROR_NONE, 0, "");
    } else if (status >= 400) {
        finish(transfer, DownloadTask::ERROR_TRANSFER, 0,
               StringUtils::format("Downloader: Failed to download %s with status code (%d)",
                                   transfer->task->requestURL.c_str(), static_cast<int>(status)));
    } else {
        // An empty body wrote nothing yet: the file is empty.
        if (downloadFileSize(transfer->partialPath) < 0 || transfer->firstWrite) {
            if (FILE* empty = std::fopen(transfer->partialPath.c_str(), "wb"))
                std::fclose(empty);
        }
        if (std::rename(transfer->partialPath.c_str(), transfer->destination.c_str()) != 0) {
            const int error = errno;
            finish(transfer, DownloadTask::ERROR_FILE_OPERATION, error, std::strerror(error));
        } else {
            finish(transfer, DownloadTask::ERROR_NONE, 0, "");
        }
    }
    curl_easy_cleanup(easy);
    transfer->easy = nullptr;
    startWaiting();
}

void DownloaderApple::Session::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
        inbox.clear();
    }
    curl_multi_wakeup(multi);
    ios::ProcessExit::join(worker);
}

DownloaderApple::DownloaderApple(const DownloaderHints& hints) : _session(std::make_shared<Session>())
{
    ensureCurlGlobalInit();
    _session->hints = hints;
    _session->owner = this;
    _session->multi = curl_multi_init();
    Session* session = _session.get();
    // The back end may live as long as the process (an assets manager keeps its downloader):
    // the end of the process stops the worker before libcurl and OpenSSL clean up. Once the
    // end has begun no worker starts, and the tasks wait for ever. Made under the mutex, which
    // the stop takes first: it finds the worker made.
    std::lock_guard<std::mutex> lock(_session->mutex);
    _session->exitStop = ios::ProcessExit::add([session] { session->stopWorker(); });
    if (_session->exitStop) {
        _session->worker = std::thread([session] { session->run(); });
        pthread_setname_np(_session->worker.native_handle(), "rook-download");
    }
}

DownloaderApple::~DownloaderApple()
{
    // No report waiting for the engine thread is run from now on.
    _session->reports.end();
    _session->owner = nullptr;
    // Waits for the end of the process if that is stopping the worker now.
    _session->exitStop.reset();
    _session->stopWorker();
}

IDownloadTask* DownloaderApple::createPlatformTask(std::shared_ptr<const DownloadTask>& task)
{
    static std::atomic<uint64_t> nextTransferId{1};
    auto transfer = std::make_shared<DownloadTransfer>();
    transfer->id = nextTransferId++;
    transfer->task = task;
    transfer->isFile = !task->storagePath.empty();
    transfer->maxSize = transfer->isFile ? task->maxFileSize : _session->hints.maxDataTaskSize;
    if (transfer->isFile) {
        std::string destination = task->storagePath;
        if (destination.compare(0, 7, "file://") == 0) {
            destination = destination.substr(7);
        } else if (destination[0] != '/') {
            FileUtils* fileUtils = FileUtils::getInstance();
            destination = (fileUtils ? fileUtils->getWritablePath() : std::string()) + destination;
        }
        transfer->destination = destination;
        const std::string& suffix = _session->hints.tempFileNameSuffix;
        transfer->keepsResumeData = !suffix.empty();
        transfer->partialPath = destination + (suffix.empty() ? kDownloadPrivateSuffix : suffix);
    }
    {
        std::lock_guard<std::mutex> lock(_session->mutex);
        _session->inbox.push_back(transfer);
    }
    curl_multi_wakeup(_session->multi);
    return new DownloadTaskApple(transfer->id);
}

} // namespace network
} // namespace rook

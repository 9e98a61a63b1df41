/*
 * Turns each request into a shared DownloadTask for the platform back end, and sorts the back
 * end's two reports, progress and finish, into the four public callbacks. Both create methods go
 * through createTask, which refuses a request on the spot or queues it. Callbacks are looked up
 * when a report arrives, so one set after the task was made still gets it; without one, the report
 * is dropped.
 */
#include "rook/network/Downloader.h"

#include "rook/network/DownloaderApple.h"
#include "rook/network/HttpFields.h"
#include "rook/network/IDownloaderImpl.h"

namespace rook {
namespace network {

DownloadTask::DownloadTask() = default;
// Defined here because the header only forward-declares IDownloadTask, and the unique_ptr needs
// the complete type to delete it.
DownloadTask::~DownloadTask() = default;

Downloader::Downloader() : Downloader(DownloaderHints()) {}

Downloader::Downloader(const DownloaderHints& hints)
{
    _impl.reset(new DownloaderApple(hints));
    // Each callback is called through a copy: it may destroy this downloader.
    _impl->progressCallback = [this](const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                                     int64_t totalBytesExpected, IDownloaderImpl::TransferDataToBuffer) {
        if (auto callback = onTaskProgress)
            callback(task, bytesReceived, totalBytesReceived, totalBytesExpected);
    };
    _impl->finishCallback = [this](const DownloadTask& task, int errorCode, int errorCodeInternal,
                                   const std::string& errorStr, std::vector<unsigned char>& data) {
        // The error code is tested first, so a failed file task never counts as a success; after
        // that, an empty storage path alone marks a data task.
        if (errorCode != DownloadTask::ERROR_NONE) {
            if (auto callback = onTaskError)
                callback(task, errorCode, errorCodeInternal, errorStr);
        } else if (!task.storagePath.empty()) {
            if (auto callback = onFileTaskSuccess)
                callback(task);
        } else if (auto callback = onDataTaskSuccess) {
            callback(task, data);
        }
    };
}

Downloader::~Downloader()
{
    // The back end goes first: it cancels every task and reports nothing more.
    _impl.reset();
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadDataTask(const std::string& srcUrl,
                                                                     const std::string& identifier)
{
    // The 0 sets no limit here: data tasks take theirs from the hints.
    return createTask(srcUrl, "", identifier, 0, srcUrl.empty(), "URL or is empty.");
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& srcUrl,
                                                                     const std::string& storagePath,
                                                                     const std::string& identifier,
                                                                     int64_t maxFileSize)
{
    // An empty path must stop here: passed on, it would make this a data task.
    return createTask(srcUrl, storagePath, identifier, maxFileSize, srcUrl.empty() || storagePath.empty(),
                      "URL or storage path is empty.");
}

std::shared_ptr<const DownloadTask> Downloader::createTask(const std::string& srcUrl, const std::string& storagePath,
                                                         const std::string& identifier, int64_t maxFileSize,
                                                         bool refused, const char* refusal)
{
    auto* task = new DownloadTask();
    std::shared_ptr<const DownloadTask> shared(task);
    task->requestURL = srcUrl;
    task->storagePath = storagePath;
    task->identifier = identifier;
    task->maxFileSize = maxFileSize;
    // A URL holding CR, LF or NUL would reach the wire cut short, or with lines of its own
    // making: it is refused as the HTTP client refuses it.
    std::string reason = refused ? refusal : "";
    // An empty URL or path keeps the caller's reason.
    if (!refused) {
        if (const char* urlRefusal = httpUrlRefusal(srcUrl)) {
            refused = true;
            reason = std::string("The URL cannot be sent: ") + urlRefusal + ".";
        }
    }
    if (refused) {
        // Runs before the caller has a task pointer, and the task is freed on return: a callback
        // must copy what it needs.
        if (onTaskError)
            onTaskError(*task, DownloadTask::ERROR_BAD_ARGUMENTS, 0, reason);
        return nullptr;
    }
    // The back end reads the fields above during this call and keeps its own reference, so the
    // transfer goes on even if the caller drops the returned pointer.
    task->_platformTask.reset(_impl->createPlatformTask(shared));
    return shared;
}

} // namespace network
} // namespace rook

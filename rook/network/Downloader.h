// Fetches URLs over HTTP(S), many at once, into memory (data tasks) or into files (file
// tasks), and reports each task's progress and its one final outcome through four callbacks,
// all on the engine thread. The transfers themselves run in a platform back end
// (DownloaderApple). A downloader is made, used and destroyed on the engine thread;
// destroying it cancels its tasks without any further callback, and file tasks keep what
// they received so far for a later task to resume. The end of the process does the same to
// the tasks of a downloader still alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rook {
namespace network {

class IDownloadTask;
class IDownloaderImpl;

struct DownloaderHints {
    // At most this many transfers run at once; later tasks wait for one to end.
    uint32_t countOfMaxProcessingTasks = 6;
    // Seconds without progress after which a transfer fails; 0: the platform's default.
    uint32_t timeoutInSeconds = 45;
    // Appended to a file task's storage path to name the file that holds the part received
    // so far (and lets a later task with the same path resume).
    std::string tempFileNameSuffix = ".tmp";
    // A data task whose body grows beyond this fails (0: no limit).
    int64_t maxDataTaskSize = 64 * 1024 * 1024;
};

class DownloadTask {
public:
    static constexpr int ERROR_NONE = 0;
    static constexpr int ERROR_BAD_ARGUMENTS = -1;
    static constexpr int ERROR_FILE_OPERATION = -2;
    static constexpr int ERROR_TRANSFER = -3;
    // The internal code of an ERROR_TRANSFER whose body went beyond the task's size limit
    // (libcurl's code for it).
    static constexpr int INTERNAL_ERROR_TOO_LARGE = 63;

    DownloadTask();
    virtual ~DownloadTask();

    std::string identifier;
    std::string requestURL;
    // Empty for a data task.
    std::string storagePath;
    // A file task whose body would grow beyond this many bytes fails, its partial file removed
    // (0: no limit). Data tasks have the hints' limit.
    int64_t maxFileSize = 0;

private:
    friend class Downloader;
    std::unique_ptr<IDownloadTask> _platformTask;
};

class Downloader {
public:
    Downloader();
    explicit Downloader(const DownloaderHints& hints);
    ~Downloader();

    // Fetch into memory. An empty URL is reported at once through onTaskError (-1) and gives
    // an empty pointer.
    std::shared_ptr<const DownloadTask> createDownloadDataTask(const std::string& srcUrl,
                                                              const std::string& identifier = "");
    // Fetch into the file storagePath (absolute, or relative to the writable directory); its
    // directory must exist. An empty URL or path is reported at once (-1). With maxFileSize
    // above 0, a body larger than that fails the task (ERROR_TRANSFER, INTERNAL_ERROR_TOO_LARGE).
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& srcUrl,
                                                              const std::string& storagePath,
                                                              const std::string& identifier = "",
                                                              int64_t maxFileSize = 0);

    std::function<void(const DownloadTask& task, std::vector<unsigned char>& data)> onDataTaskSuccess;
    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        onTaskProgress;
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr)>
        onTaskError;

private:
    std::shared_ptr<const DownloadTask> createTask(const std::string& srcUrl, const std::string& storagePath,
                                                   const std::string& identifier, int64_t maxFileSize, bool refused,
                                                   const char* refusal);

    std::unique_ptr<IDownloaderImpl> _impl;
};

} // namespace network
} // namespace rook

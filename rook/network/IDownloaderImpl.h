// The interface between the downloader and its platform back end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rook {
namespace network {

class DownloadTask;

// A back end's handle of one accepted task.
class IDownloadTask {
public:
    virtual ~IDownloadTask() {}
};

class IDownloaderImpl {
public:
    virtual ~IDownloaderImpl() {}

    // Moves buffered body bytes of a data task into a buffer; returns how many were moved.
    using TransferDataToBuffer = std::function<int64_t(void* buffer, int64_t length)>;

    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected, TransferDataToBuffer transferDataToBuffer)>
        progressCallback;
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr,
                       std::vector<unsigned char>& data)>
        finishCallback;

    // Accepts the task: its transfer starts, or waits for a free place.
    virtual IDownloadTask* createPlatformTask(std::shared_ptr<const DownloadTask>& task) = 0;
};

} // namespace network
} // namespace rook

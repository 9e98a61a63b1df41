// The downloader's platform back end. On this build libcurl stands in for the platform's URL
// session: one worker thread per back end runs the transfers with libcurl's multi interface
// and hands every report to the engine thread, as the session's main-queue delegate would:
// through the engine's queue (EngineQueue), in order, so that nothing a script does (emptying
// the scheduler's queue of functions, restarting the director) takes any away; the reports
// still waiting when the back end is destroyed are dropped. The end of the process stops the
// worker and joins it before libcurl and OpenSSL clean up (ios::ProcessExit), as destroying
// the back end does: the transfers under way end there without a report.
//
// File tasks write what they receive into the storage path followed by the hints' suffix
// (".tmp") as it arrives, so that a task for the same path resumes with an HTTP range request
// even after the process was killed; a server that answers the range request with the whole
// file (status 200) restarts the file instead. The finished file is renamed into place.
#pragma once

#include <memory>

#include "rook/network/Downloader.h"
#include "rook/network/IDownloaderImpl.h"

namespace rook {
namespace network {

class DownloadTaskApple : public IDownloadTask {
public:
    explicit DownloadTaskApple(uint64_t transferId) : transferId(transferId) {}
    const uint64_t transferId;
};

class DownloaderApple : public IDownloaderImpl {
public:
    explicit DownloaderApple(const DownloaderHints& hints);
    // Cancels every waiting and running task; nothing is reported afterwards.
    ~DownloaderApple() override;

    IDownloadTask* createPlatformTask(std::shared_ptr<const DownloadTask>& task) override;

    struct Session;

private:
    std::shared_ptr<Session> _session;
};

} // namespace network
} // namespace rook

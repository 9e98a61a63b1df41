#include "rook/network/AssetsManager.h"

#include <cstdio>
#include <new>
#include <thread>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/UserDefault.h"
#include "rook/network/Downloader.h"
#include "rook/network/RefKeepAlive.h"
#include "rook/network/UpdateFiles.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

using network::DownloadTask;

const char* const AssetsManager::KEY_OF_VERSION = "current-version-code";
const char* const AssetsManager::KEY_OF_DOWNLOADED_VERSION = "downloaded-version-code";
const char* const AssetsManager::TEMP_PACKAGE_FILE_NAME = "rook-update-temp-package.zip";

namespace {

// The delegate that create() makes from three functions.
class AssetsManagerFunctionDelegate : public AssetsManagerDelegateProtocol {
public:
    AssetsManagerFunctionDelegate(const AssetsManager::ErrorCallback& error,
                                  const AssetsManager::ProgressCallback& progress,
                                  const AssetsManager::SuccessCallback& success)
        : _error(error), _progress(progress), _success(success)
    {
    }
    void notifyError(int code) override
    {
        if (_error)
            _error(code);
    }
    void notifyProgress(int percent) override
    {
        if (_progress)
            _progress(percent);
    }
    void notifySuccess() override
    {
        if (_success)
            _success();
    }

private:
    AssetsManager::ErrorCallback _error;
    AssetsManager::ProgressCallback _progress;
    AssetsManager::SuccessCallback _success;
};

std::string packageWithSlash(const char* path)
{
    std::string text = path ? path : "";
    if (!text.empty() && text.back() != '/')
        text += "/";
    return text;
}

} // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : _storagePath(packageWithSlash(storagePath))
    , _packageUrl(packageUrl ? packageUrl : "")
    , _versionFileUrl(versionFileUrl ? versionFileUrl : "")
    , _downloader(new network::Downloader())
{
    // A delegate may drop the last reference to the manager: each report keeps it alive.
    _downloader->onDataTaskSuccess = [this](const DownloadTask&, std::vector<unsigned char>& data) {
        RefKeepAlive keep(this);
        onVersionFile(std::string(data.begin(), data.end()));
    };
    _downloader->onTaskProgress = [this](const DownloadTask& task, int64_t, int64_t totalBytesReceived,
                                         int64_t totalBytesExpected) {
        RefKeepAlive keep(this);
        FileUtils* fileUtils = FileUtils::getInstance();
        if (!_delegate || fileUtils->getFileExtension(task.requestURL) != ".zip")
            return;
        const int percent = totalBytesExpected == 0 ? 0
                                                    : static_cast<int>(totalBytesReceived * 100 / totalBytesExpected);
        _delegate->notifyProgress(percent);
    };
    _downloader->onTaskError = [this](const DownloadTask&, int errorCode, int, const std::string&) {
        RefKeepAlive keep(this);
        *_isDownloading = false;
        if (_delegate)
            _delegate->notifyError(errorCode == DownloadTask::ERROR_FILE_OPERATION ? FILE_FAILED : NETWORK_FAILED);
    };
    _downloader->onFileTaskSuccess = [this](const DownloadTask&) { unpack(); };
}

AssetsManager::~AssetsManager()
{
    *_alive = false;
    if (_shouldDeleteDelegateWhenExit && _delegate)
        delete _delegate;
    _downloader.reset();
}

AssetsManager* AssetsManager::create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                     const ErrorCallback& errorCallback, const ProgressCallback& progressCallback,
                                     const SuccessCallback& successCallback)
{
    auto* manager = new (std::nothrow) AssetsManager(packageUrl, versionFileUrl, storagePath);
    if (!manager)
        return nullptr;
    manager->setDelegate(new AssetsManagerFunctionDelegate(errorCallback, progressCallback, successCallback));
    manager->_shouldDeleteDelegateWhenExit = true;
    manager->autorelease();
    return manager;
}

std::string AssetsManager::keyOfVersion() const
{
    return StringUtils::format("%s%zd", KEY_OF_VERSION,
                               static_cast<ssize_t>(std::hash<std::string>()(_packageUrl)));
}

std::string AssetsManager::keyOfDownloadedVersion() const
{
    return StringUtils::format("%s%zd", KEY_OF_DOWNLOADED_VERSION,
                               static_cast<ssize_t>(std::hash<std::string>()(_packageUrl)));
}

std::string AssetsManager::getVersion()
{
    return UserDefault::getInstance()->getStringForKey(keyOfVersion().c_str());
}

void AssetsManager::deleteVersion()
{
    UserDefault::getInstance()->setStringForKey(keyOfVersion().c_str(), "");
}

void AssetsManager::setStoragePath(const char* storagePath)
{
    _storagePath = packageWithSlash(storagePath);
}

bool AssetsManager::checkUpdate()
{
    if (_versionFileUrl.empty() || *_isDownloading)
        return false;
    _version.clear();
    *_isDownloading = true;
    _downloader->createDownloadDataTask(_versionFileUrl);
    return true;
}

void AssetsManager::update() {}

void AssetsManager::onVersionFile(const std::string& text)
{
    _version += text;
    if (getVersion() == _version) {
        if (_delegate)
            _delegate->notifyError(ALREADY_CURRENT);
        prependStoragePathToSearchPaths();
        *_isDownloading = false;
        return;
    }
    if (_versionFileUrl.empty() || _packageUrl.empty()
        || FileUtils::getInstance()->getFileExtension(_packageUrl) != ".zip") {
        *_isDownloading = false;
        return;
    }
    _downloadedVersion = UserDefault::getInstance()->getStringForKey(keyOfDownloadedVersion().c_str());
    if (_downloadedVersion == _version) {
        unpack();
        return;
    }
    _downloader->createDownloadFileTask(_packageUrl, _storagePath + TEMP_PACKAGE_FILE_NAME);
}

void AssetsManager::unpack()
{
    const std::string archive = _storagePath + TEMP_PACKAGE_FILE_NAME;
    const std::string storagePath = _storagePath;
    std::shared_ptr<std::atomic<bool>> isDownloading = _isDownloading;
    std::weak_ptr<bool> alive = _alive;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::thread([this, archive, storagePath, isDownloading, alive, scheduler] {
        std::string failure;
        const bool unpacked = extractZipArchive(archive, storagePath, &failure);
        if (!unpacked)
            RKLOG("AssetsManager: %s: %s", archive.c_str(), failure.c_str());
        scheduler->performFunctionInRookThread([this, archive, alive, unpacked] {
            std::shared_ptr<bool> manager = alive.lock();
            if (!manager || !*manager)
                return;
            RefKeepAlive keep(this);
            UserDefault* defaults = UserDefault::getInstance();
            if (unpacked)
                defaults->setStringForKey(keyOfVersion().c_str(), _version);
            defaults->setStringForKey(keyOfDownloadedVersion().c_str(), "");
            defaults->flush();
            if (unpacked) {
                prependStoragePathToSearchPaths();
                std::remove(archive.c_str());
                if (_delegate)
                    _delegate->notifySuccess();
            } else if (_delegate) {
                _delegate->notifyError(UNZIP_FAILED);
            }
        });
        *isDownloading = false;
    }).detach();
}

void AssetsManager::prependStoragePathToSearchPaths()
{
    FileUtils* fileUtils = FileUtils::getInstance();
    std::vector<std::string> paths = fileUtils->getSearchPaths();
    paths.insert(paths.begin(), _storagePath);
    fileUtils->setSearchPaths(paths);
}

} // namespace extension
} // namespace rook

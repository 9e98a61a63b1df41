// The single-package updater: fetches a small version file, compares its text with the version
// installed last and, when they differ, downloads one zip package, unpacks it into the storage
// directory on a worker thread, records the new version in the user defaults and puts the
// storage directory first on the search paths. It reports to a delegate (error with a code,
// progress in percent, success). A node that scripts may add to a scene; it draws nothing.
//
// The package moves into the storage all or nothing through the update installer's journal,
// as the manifest-based updates do, with everything kept inside the storage: it is unpacked,
// journaled, backed up and staged in the installer's folder there
// (UpdateInstaller::kWorkFolderName, which the game never sees as data and which is gone once
// the install is settled), so that the storage needs nothing of its parent: a link to a
// directory or another volume, a mount point and a storage in a folder that takes no new entry
// install as any. The version it installs goes last, as the file INSTALLED_VERSION_FILE_NAME
// in the storage. A manager settles an install the process did not live to finish (also one
// an earlier version of the updater kept beside the storage) when it is made and before each
// update, and then takes the installed version from that file, so that the version recorded
// follows the files: the version of an install completed at that start, the one before of an
// install rolled back, none when what the storage held had to be removed (it is made again,
// empty). The storage path is taken in its plain form: runs of "/" made one, with a final "/".
// A package with an entry named as the updater's own files (TEMP_PACKAGE_FILE_NAME and its
// partial download, INSTALLED_VERSION_FILE_NAME, or a part that begins ".rook-update-") fails
// with UNZIP_FAILED; a link or a folder where the package or its partial download goes is
// removed as itself before the download, and one in the installed version's file's place when
// a settled storage is taken up.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rook/scene/Node.h"

namespace rook {

namespace network {
class Downloader;
} // namespace network

namespace extension {

class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() {}
    virtual void notifyError(int code) = 0;
    virtual void notifyProgress(int percent) = 0;
    virtual void notifySuccess() = 0;
};

class AssetsManager : public Node {
public:
    enum ErrorCode {
        FILE_FAILED = 0,      // the downloaded package could not be placed
        NETWORK_FAILED = 1,   // a download failed
        ALREADY_CURRENT = 2,  // the version file names the installed version
        UNZIP_FAILED = 3,
    };

    static const char* const KEY_OF_VERSION;
    static const char* const KEY_OF_DOWNLOADED_VERSION;
    static const char* const TEMP_PACKAGE_FILE_NAME;
    // In the storage: the version of the package its files are of (the version file's text).
    static const char* const INSTALLED_VERSION_FILE_NAME;

    using ErrorCallback = std::function<void(int errorCode)>;
    using ProgressCallback = std::function<void(int percent)>;
    using SuccessCallback = std::function<void()>;

    // Null texts are taken as empty; the storage path is taken in its plain form, with a
    // trailing "/".
    AssetsManager(const char* packageUrl = nullptr, const char* versionFileUrl = nullptr,
                  const char* storagePath = nullptr);
    ~AssetsManager() override;

    // A manager reporting to the three functions; autoreleased.
    static AssetsManager* create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                 const ErrorCallback& errorCallback, const ProgressCallback& progressCallback,
                                 const SuccessCallback& successCallback);

    // Starts an update; false when there is no version-file URL or an update is running.
    virtual bool checkUpdate();
    // Does nothing: checkUpdate runs the whole update.
    virtual void update();
    using Node::update;

    // The signed hash that follows KEY_OF_VERSION and KEY_OF_DOWNLOADED_VERSION in the
    // user-default keys of a package URL.
    static int64_t packageUrlHash(const std::string& packageUrl);

    // The installed version ("" when none).
    std::string getVersion();
    // Forgets the installed version (the next update installs the package again).
    void deleteVersion();

    void setDelegate(AssetsManagerDelegateProtocol* delegate) { _delegate = delegate; }
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }

    void setStoragePath(const char* storagePath);
    const char* getStoragePath() const { return _storagePath.c_str(); }
    void setPackageUrl(const char* packageUrl) { _packageUrl = packageUrl ? packageUrl : ""; }
    const char* getPackageUrl() const { return _packageUrl.c_str(); }
    void setVersionFileUrl(const char* versionFileUrl) { _versionFileUrl = versionFileUrl ? versionFileUrl : ""; }
    const char* getVersionFileUrl() const { return _versionFileUrl.c_str(); }
    // Stored only: transfers use the downloader's own time-out.
    void setConnectionTimeout(unsigned int timeout) { _connectionTimeout = timeout; }
    unsigned int getConnectionTimeout() const { return _connectionTimeout; }

private:
    std::string keyOfVersion() const;
    std::string keyOfDownloadedVersion() const;
    void onVersionFile(const std::string& text);
    void unpack();
    void prependStoragePathToSearchPaths();
    // Settles an install cut short in the storage, and has the recorded version follow what
    // the storage holds then. Not while a worker of this process installs into it.
    void settleStorage();

    std::string _storagePath;
    std::string _version;
    std::string _packageUrl;
    std::string _versionFileUrl;
    std::string _downloadedVersion;
    std::unique_ptr<network::Downloader> _downloader;
    unsigned int _connectionTimeout = 0;
    AssetsManagerDelegateProtocol* _delegate = nullptr;
    // Shared with the unpacking thread, which clears it when it is done.
    std::shared_ptr<std::atomic<bool>> _isDownloading = std::make_shared<std::atomic<bool>>(false);
    bool _shouldDeleteDelegateWhenExit = false;
    // False while an install into the storage waits for a later start to settle it: the
    // storage is not put on the search paths.
    bool _storageUsable = true;
    // Cleared by the destructor: the unpacking result finds the manager gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace extension
} // namespace rook

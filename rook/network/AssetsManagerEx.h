// Keeps the game's scripts and resources up to date from a content server through manifests.
//
// Made with the packaged manifest and a storage directory S (by convention the writable path
// + "upgrade"), it picks the installed manifest (the cached S + "project.manifest" when there
// is one, else the packaged one), fetches the server's version file and manifest, compares
// versions and, on request, downloads every changed asset into the temporary directory T (S
// with "_temp" before its final "/"), verifies it, extracts archives on the task pool, and
// installs the whole update into S before it adopts the new manifest. The record of a running
// update (T + "project.manifest.temp") lets an interrupted update resume. The storage path is
// the game's, taken in its plain form (runs of "/" made one, a final "/"): links on the way to
// it, S itself a link, and S a mount point work; links found below S or T are refused. T and
// the install's journal and backup (UpdateInstaller) lie beside S in its parent, which must
// take new entries: checkUpdate and update make sure of that before anything is fetched, and
// otherwise end with MANIFEST_DOWNLOAD_FAILED ("Unable to update: cannot make ..." naming what).
// Wherever a move crosses file systems or mounts (S on another one than its parent, a mount
// point inside S), the install copies the file across.
// A manifest with an asset that lies where one of the updater's own files goes (the manifests,
// the record, the version file, and the partial downloads of those fetched into T), on another
// asset's path or download, as a file where another
// asset needs a folder, or on a path the install cannot give it, is refused when it arrives
// (MANIFEST_DOWNLOAD_FAILED), before anything is fetched; an archive entry in such a place
// fails its archive. A link or a folder where a download goes in T, or its partial download, is
// removed as itself before the download, and one in the installed manifest's place in S when a
// settled S is taken up.
// Everything is reported as EventAssetsManagerEx events. The file utilities and the task pool
// are taken where they are used, never kept: the director's restart makes them anew, and an
// update under way goes on with the new ones. Engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/network/EventAssetsManagerEx.h"
#include "rook/network/Manifest.h"

namespace rook {

class EventDispatcher;

namespace network {
class Downloader;
class DownloadTask;
} // namespace network

namespace extension {

// Scripts see the states as integers.
enum class UpdateState {
    IDLE = 0,
    VERSION_PENDING = 1,
    VERSION_FETCHING = 2,
    VERSION_FETCHED = 3,
    MANIFEST_PENDING = 4,
    MANIFEST_FETCHING = 5,
    MANIFEST_FETCHED = 6,
    UPDATE_AVAILABLE = 7,
    UPDATE_RUNNING = 8,
    EXTRACTING = 9,
    LATEST = 10,
    FAILED = 11,
};

class AssetsManagerEx : public Ref {
public:
    enum class UpdateRequest : unsigned char {
        NO_REQUEST = 0,
        CHECK_REQUESTED = 1,
        UPDATE_REQUESTED = 2,
    };

    static const std::string VERSION_FILENAME;
    static const std::string TEMP_MANIFEST_FILENAME;
    static const std::string MANIFEST_FILENAME;
    static const std::string VERSION_ID;
    static const std::string MANIFEST_ID;
    static const std::string SIGNATURE_ID;

    using VerifyCallback = std::function<bool(const std::string& path, AssetEntry asset)>;

    // Autoreleased.
    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath);
    AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath);
    ~AssetsManagerEx() override;

    void checkUpdate();
    void update();
    // Runs the assets that failed in the last update run again; nothing before an update run
    // began on the remote manifest held.
    void downloadFailedAssets();

    int getState() const { return static_cast<int>(_state); }
    const std::string& getStoragePath() const { return _storagePath; }
    Manifest* getLocalManifest() const { return _localManifest; }
    Manifest* getRemoteManifest() const { return _remoteManifest; }

    // The version file and the project manifest may be at most this large (8 MiB by default):
    // a larger one fails the check with MANIFEST_DOWNLOAD_FAILED.
    static constexpr int64_t kDefaultManifestSizeLimit = 8 * 1024 * 1024;
    int64_t getManifestSizeLimit() const { return _manifestSizeLimit; }
    void setManifestSizeLimit(int64_t bytes) { _manifestSizeLimit = bytes; }

    int getMaxConcurrentTask() const { return _maxConcurrentTask; }
    void setMaxConcurrentTask(int max) { _maxConcurrentTask = max; }
    // Replaces scheme, host and port of every later download URL (a prefix of 5 characters or
    // fewer changes nothing).
    void setUrlPrefix(const std::string& prefix) { _urlPrefix = prefix; }
    void setVersionCompareHandle(const Manifest::VersionCompareHandle& handle) { _versionCompareHandle = handle; }
    // Decides alone whether a downloaded asset is good. Without one, an asset whose "md5" is
    // 32 hexadecimal digits must have that MD5 digest.
    void setVerifyCallback(const VerifyCallback& callback) { _verifyCallback = callback; }

    // The Ed25519 public key (PEM text) that signs the project manifests; none by default.
    // With a key, every project manifest must come with its detached signature: the 64 bytes
    // of the Ed25519 signature over the manifest file's exact bytes, served at the manifest's
    // URL with ".sig" appended to its path (before a query string, if any). A signature that
    // is missing or does not match fails the check with MANIFEST_DOWNLOAD_FAILED ("@manifest")
    // and nothing is fetched or installed; and every asset then must have a 32-digit "md5"
    // and a 64-digit "sha256", which its file must match, whatever a verify callback says (a
    // signed manifest that lacks them for an asset the update would fetch fails the same way,
    // before anything of it is fetched). The version file is not signed, so with a key it
    // decides nothing, newer or not: the manifest comes from the URL the installed manifest
    // names, and only the signed manifest answers a check, also a later one (an answer found
    // before the key was set is asked of the signed manifest again). A manifest that arrived before the key was set, or
    // while an update ran, is fetched again with its signature before anything is installed;
    // a resumed update hashes again every file an earlier run downloaded, and fetches its
    // archives again. Only the files of the assets the update adds or changes are installed,
    // each fetched or checked by the run (whatever else the temporary directory holds stays
    // out). Without a key, an update that carries scripts over plain HTTP is logged once as
    // unprotected.
    void setManifestPublicKey(const std::string& publicKeyPem) { _manifestPublicKey = publicKeyPem; }
    // The URL of the signature of the manifest at `manifestUrl`.
    static std::string signatureUrlFor(const std::string& manifestUrl);

    // Removes the writable path's "upgrade" directory (the next start uses the packaged files),
    // with what an update under way kept beside it (the next update starts afresh).
    static void removeUpgradeDir();

    // The downloader's reports.
    virtual void handleTaskError(const network::DownloadTask& task, int errorCode, int errorCodeInternal,
                                 const std::string& errorStr);
    virtual void handleTaskProgress(double total, double downloaded, const std::string& url,
                                    const std::string& identifier);
    virtual void handleTaskSuccess(const std::string& url, const std::string& storagePath,
                                   const std::string& identifier);

private:
    struct AssetCheck;

    void useStoragePath(const std::string& path);
    void setUpManifests();
    void chooseLocalManifest();
    // An install could not be undone whole: the storage is left out of the run, and the
    // packaged manifest is the local one.
    void leaveStorageOut();
    // Takes the request unless one is under way; without a local manifest it reports that.
    bool acceptRequest(UpdateRequest request);
    // The remote version is not newer: the check ends here.
    bool reportIfLatest();
    void fetchVersionFile();
    void fetchManifestFile();
    void evaluateVersionFile();
    void evaluateManifestFile();
    void checkManifestSignature();
    // No key is set, or the remote manifest held now came with its signature by the key.
    bool remoteManifestTrusted() const;
    // Whether the state's answer to a check (a newer version, or none) stands under the key
    // set: no key is set, or a manifest signed by it gave the answer.
    bool answerIsSigned() const;
    // The remote manifest again, for its signature to decide (the record of the run kept).
    void fetchSignedManifest();
    void refuseManifest(const std::string& message);
    // The remote manifest held came without a signature by the key set since: nothing is
    // run or installed on it, and the record of the run is kept for when it comes signed.
    void refuseUntrustedManifest();
    // Makes the record of the run an object of its own, so that the remote manifest can be
    // fetched again without losing the download states.
    void keepRecordApart();
    // The URL as requested: with the URL prefix applied.
    std::string requestedUrl(const std::string& url) const;
    // Logs once when an update of scripts comes unsigned over plain HTTP.
    void warnIfUnprotected();
    void requestDownload(const std::string& url, const std::string& destination, const std::string& identifier,
                         int64_t maxSize = 0);
    void postEvent(UpdateEventCode code, const std::string& assetId = "", const std::string& message = "",
                   int firstCode = 0, int secondCode = 0);

    void beginUpdate();
    void runJobs(const DownloadJobs& jobs);
    void queueAllJobs();
    void startQueuedJobs();
    // Hashes the file (against each digest that is not empty) and unpacks an archive on the
    // task pool. A file an earlier run downloaded (`recheck`) that does not match is fetched.
    void checkDownloadedAsset(const std::string& assetId, const std::string& path, const std::string& md5,
                              const std::string& sha256, bool compressed, bool recheck = false);
    // The files an archive unpacked, into the record of the run.
    void recordUnpacked(const std::string& assetId, const std::string& archivePath,
                        const std::vector<std::string>& files);
    // A file an earlier run downloaded did not match its digests: it is fetched.
    void fetchRechecked(const std::string& assetId);
    void assetSucceeded(const std::string& assetId, const std::string& path);
    void assetFailed(const std::string& assetId, const std::string& message, int firstCode, int secondCode);
    void jobsFinished();
    void finishUpdate();

    std::string _urlPrefix;
    std::string _eventName;
    EventDispatcher* _eventDispatcher = nullptr;
    UpdateState _state = UpdateState::IDLE;
    std::shared_ptr<network::Downloader> _downloader;
    std::string _storagePath;
    std::string _tempStoragePath;
    std::string _tempVersionPath;
    std::string _cacheManifestPath;
    std::string _tempManifestPath;
    std::string _tempSignaturePath;
    std::string _manifestFetchUrl;
    std::string _manifestPublicKey;
    // The key whose signature the remote manifest held now came with; empty when none did.
    std::string _checkedKey;
    // The key whose signed manifest found the installed version current (LATEST); empty when
    // no signed manifest did.
    std::string _latestKey;
    bool _warnedUnprotected = false;
    std::string _manifestUrl;
    Manifest* _localManifest = nullptr;
    Manifest* _tempManifest = nullptr;
    Manifest* _remoteManifest = nullptr;
    UpdateRequest _updateRequest = UpdateRequest::NO_REQUEST;
    DownloadJobs _jobs;
    // Jobs for files an earlier run downloaded, which are hashed again instead of fetched.
    std::unordered_set<std::string> _recheckJobs;
    // An update run began on the remote manifest held, for these assets (those it adds or
    // changes): only their files are installed.
    bool _runBegun = false;
    std::unordered_set<std::string> _runAssets;
    DownloadJobs _failedJobs;
    std::vector<std::string> _queue;
    int _maxConcurrentTask = 32;
    int64_t _manifestSizeLimit = kDefaultManifestSizeLimit;
    int _runningJobs = 0;
    float _percent = 0.f;
    float _percentByFile = 0.f;
    int _sizesComplete = 0;
    int _sizesKnown = 0;
    double _totalSize = 0;
    std::unordered_map<std::string, double> _downloadedSizes;
    int _jobsTotal = 0;
    int _jobsWaiting = 0;
    float _nextSavePoint = 0.f;
    Manifest::VersionCompareHandle _versionCompareHandle;
    VerifyCallback _verifyCallback;
    bool _initialised = false;
    // False while an install into the storage path waits for a later start to settle it (or
    // start-up left the update out of this run): its cached manifest is not used.
    bool _storageUsable = true;
    // Cleared by the destructor: work handed to the task pool finds the manager gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace extension
} // namespace rook

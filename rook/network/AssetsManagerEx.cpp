#include "rook/network/AssetsManagerEx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/StringUtils.h"
#include "rook/network/Downloader.h"
#include "rook/network/EventListenerAssetsManagerEx.h"
#include "rook/network/RefKeepAlive.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/network/UpgradeDirectory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

using network::DownloadTask;

const std::string AssetsManagerEx::VERSION_FILENAME = "version.manifest";
const std::string AssetsManagerEx::TEMP_MANIFEST_FILENAME = "project.manifest.temp";
const std::string AssetsManagerEx::MANIFEST_FILENAME = "project.manifest";
const std::string AssetsManagerEx::VERSION_ID = "@version";
const std::string AssetsManagerEx::MANIFEST_ID = "@manifest";
const std::string AssetsManagerEx::SIGNATURE_ID = "@signature";

namespace {

constexpr const char* kAssetVerificationFailed = "Asset file verification failed after downloaded";
constexpr const char* kAssetUnzipFailed = "Unable to decompress file ";
// What a download is written to until it is whole: its destination with this after it.
constexpr const char* kPartialSuffix = ".tmp";
// A signature is 64 bytes; anything much larger is not one.
constexpr int64_t kSignatureSizeLimit = 4096;

std::string assetsParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file, not a link or a directory.
bool assetsIsPlainFile(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A download's places below T, the file and its partial download: what stands there that is no
// file (a link, a folder) is not the updater's, and goes as itself. False when it stays.
bool assetsClearDownloadPlaces(const std::string& destination)
{
    const bool file = removeUnlessFile(destination);
    return removeUnlessFile(destination + kPartialSuffix) && file;
}

// What a signature vouches for an asset by: its MD5 and its SHA-256 digest, the SHA-256 one
// because MD5 digests can be made to collide.
bool assetsHasSignedDigests(const std::string& md5, const std::string& sha256)
{
    return isMd5Digest(md5) && isSha256Digest(sha256);
}

// The updater's own files that it fetches into T (the record of the update is the manifest's
// download), by their names below T, with what each is.
const std::vector<std::pair<std::string, const char*>>& assetsFetchedFiles()
{
    static const std::vector<std::pair<std::string, const char*>> files = {
        {AssetsManagerEx::TEMP_MANIFEST_FILENAME, "the record of the update"},
        {AssetsManagerEx::TEMP_MANIFEST_FILENAME + ".sig", "the manifest's signature"},
        {AssetsManagerEx::VERSION_FILENAME, "the version file"}};
    return files;
}

// The paths below T (and so below S) that the updater's own files take, with the partial
// downloads of those it fetches: no asset and no archive entry may take them.
void assetsAddUpdaterFiles(TakenPaths* taken)
{
    taken->add(AssetsManagerEx::MANIFEST_FILENAME, "the installed manifest");
    for (const auto& file : assetsFetchedFiles()) {
        taken->add(file.first, file.second);
        taken->add(file.first + kPartialSuffix, std::string("the download of ") + file.second);
    }
}

// The manifest's assets by their keys, in order, each with its path in plain form.
std::map<std::string, std::string> assetsPlainPaths(const Manifest& manifest)
{
    std::map<std::string, std::string> paths;
    for (const auto& asset : manifest.getAssetTable())
        paths.emplace(asset.first, plainRelativePath(asset.second.path));
    return paths;
}

// What the update's files take below T: the updater's own files, every asset's path and the
// partial download beside it.
TakenPaths assetsTakenPaths(const Manifest& manifest)
{
    TakenPaths taken;
    assetsAddUpdaterFiles(&taken);
    for (const auto& asset : assetsPlainPaths(manifest)) {
        taken.add(asset.second, "the asset " + asset.first);
        taken.add(asset.second + kPartialSuffix, "the download of the asset " + asset.first);
    }
    return taken;
}

// Why the manifest cannot be installed for the paths of its assets (empty when it can): an
// asset on the path of one of the updater's own files, of another asset or of its download, a
// file where another asset's folder goes, or a path that the install or the download cannot
// give it. A path that leads out of the storage fails its own asset instead.
std::string assetsPathProblem(const Manifest& manifest, const UpdateInstaller& installer, const std::string& temp)
{
    TakenPaths taken;
    assetsAddUpdaterFiles(&taken);
    for (const auto& asset : assetsPlainPaths(manifest)) {
        const std::string& path = asset.second;
        if (!isContainedRelativePath(path))
            continue;
        const std::string download = path + kPartialSuffix;
        std::string why = installer.nameDamage(path);
        if (why.empty() && temp.size() + download.size() >= PATH_MAX)
            why = "is too long for its download below " + temp;
        if (why.empty())
            why = taken.conflict(path, false);
        if (why.empty() && !(why = taken.conflict(download, false)).empty())
            why = "has its download at " + download + ", which " + why;
        if (!why.empty())
            return "The manifest's asset " + asset.first + " cannot be installed: its path " + path + " " + why;
        taken.add(path, "the asset " + asset.first);
        taken.add(download, "the download of the asset " + asset.first);
    }
    return std::string();
}

} // namespace

// The check of one downloaded asset on the task pool: its digest, then its extraction.
struct AssetsManagerEx::AssetCheck {
    enum Result { GOOD, DIGEST_MISMATCH, EXTRACTION_FAILED };
    std::string assetId;
    std::string path;
    std::string md5;
    std::string sha256;
    bool compressed = false;
    // A file an earlier run downloaded, hashed again.
    bool recheck = false;
    Result result = GOOD;
    // What an archive unpacked, below its directory.
    std::vector<std::string> unpacked;
    // The entries an archive may not write.
    EntryRefusal refusal;
    std::weak_ptr<bool> manager;
};

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath)
{
    auto* manager = new (std::nothrow) AssetsManagerEx(manifestUrl, storagePath);
    if (manager)
        manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath)
    : _manifestUrl(manifestUrl)
{
    _eventDispatcher = Director::getInstance()->getEventDispatcher();
    _eventName = EventListenerAssetsManagerEx::LISTENER_ID + StringUtils::format("%p", static_cast<void*>(this));

    network::DownloaderHints hints;
    hints.countOfMaxProcessingTasks = static_cast<uint32_t>(_maxConcurrentTask);
    hints.timeoutInSeconds = 45;
    hints.tempFileNameSuffix = kPartialSuffix;
    _downloader = std::make_shared<network::Downloader>(hints);
    _downloader->onTaskError = [this](const DownloadTask& task, int errorCode, int errorCodeInternal,
                                      const std::string& errorStr) {
        RefKeepAlive keep(this);
        handleTaskError(task, errorCode, errorCodeInternal, errorStr);
    };
    _downloader->onTaskProgress = [this](const DownloadTask& task, int64_t, int64_t totalBytesReceived,
                                         int64_t totalBytesExpected) {
        RefKeepAlive keep(this);
        handleTaskProgress(static_cast<double>(totalBytesExpected), static_cast<double>(totalBytesReceived),
                           task.requestURL, task.identifier);
    };
    _downloader->onFileTaskSuccess = [this](const DownloadTask& task) {
        RefKeepAlive keep(this);
        handleTaskSuccess(task.requestURL, task.storagePath, task.identifier);
    };

    useStoragePath(storagePath);
    _tempVersionPath = _tempStoragePath + VERSION_FILENAME;
    _cacheManifestPath = _storagePath + MANIFEST_FILENAME;
    _tempManifestPath = _tempStoragePath + TEMP_MANIFEST_FILENAME;
    _tempSignaturePath = _tempManifestPath + ".sig";
    setUpManifests();
}

AssetsManagerEx::~AssetsManagerEx()
{
    *_alive = false;
    _downloader->onTaskError = nullptr;
    _downloader->onFileTaskSuccess = nullptr;
    _downloader->onTaskProgress = nullptr;
    RK_SAFE_RELEASE(_localManifest);
    if (_tempManifest != _localManifest && _tempManifest != _remoteManifest)
        RK_SAFE_RELEASE(_tempManifest);
    RK_SAFE_RELEASE(_remoteManifest);
    _downloader.reset();
}

void AssetsManagerEx::useStoragePath(const std::string& path)
{
    // In the plain form: "/d//upgrade//" would put the temporary directory inside the storage.
    _storagePath = plainDirectoryPath(path);
    // No storage directory, nothing to install into: the manager stays uninitialised.
    if (_storagePath.empty())
        return;
    _tempStoragePath = _storagePath;
    _tempStoragePath.insert(_tempStoragePath.size() - 1, "_temp");
    // An install that the process did not live to finish is settled before anything is read,
    // and before the directories are made: settling it may remove them.
    const bool settled = UpdateInstaller::recover(_storagePath) != UpdateInstaller::Recovery::UNSETTLED;
    if (settled)
        UpgradeDirectory::readmit(_storagePath);
    _storageUsable = settled
                     && (_storagePath != plainDirectoryPath(UpgradeDirectory::path()) || UpgradeDirectory::isUsable());
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(_storagePath);
    files->createDirectory(_tempStoragePath);
    // The updater's own files in T are read from and written to their places: what stands
    // there that is no file goes first, as itself. So does what stands in the installed
    // manifest's place in S, once S is settled: a link there would give the local manifest the
    // version of whatever it names.
    for (const auto& file : assetsFetchedFiles())
        assetsClearDownloadPlaces(_tempStoragePath + file.first);
    if (settled)
        removeUnlessFile(_storagePath + MANIFEST_FILENAME);
}

void AssetsManagerEx::setUpManifests()
{
    _initialised = !_storagePath.empty();
    if (_initialised) {
        _localManifest = new (std::nothrow) Manifest();
        if (!_localManifest)
            _initialised = false;
    }
    if (_initialised) {
        chooseLocalManifest();
        _tempManifest = new (std::nothrow) Manifest();
        if (_tempManifest) {
            _tempManifest->loadFromFile(_tempManifestPath);
            FileUtils* files = FileUtils::getInstance();
            if (files->isFileExist(_tempManifestPath) && !_tempManifest->isLoaded()) {
                // A corrupt record: the update starts afresh, in an empty temporary directory.
                files->removeDirectory(_tempStoragePath);
                files->createDirectory(_tempStoragePath);
                RK_SAFE_RELEASE_NULL(_tempManifest);
            }
        } else {
            _initialised = false;
        }
        _remoteManifest = new (std::nothrow) Manifest();
        if (!_remoteManifest)
            _initialised = false;
    }
    if (_initialised)
        return;
    RK_SAFE_RELEASE_NULL(_localManifest);
    RK_SAFE_RELEASE_NULL(_tempManifest);
    RK_SAFE_RELEASE_NULL(_remoteManifest);
}

void AssetsManagerEx::leaveStorageOut()
{
    _storageUsable = false;
    UpgradeDirectory::leaveOut(_storagePath);
    // The local manifest is the packaged one again, as at a start that finds the storage so.
    auto* packaged = new (std::nothrow) Manifest();
    if (!packaged)
        return;
    if (_tempManifest == _localManifest)
        _tempManifest = nullptr;
    RK_SAFE_RELEASE(_localManifest);
    _localManifest = packaged;
    chooseLocalManifest();
}

void AssetsManagerEx::chooseLocalManifest()
{
    FileUtils* files = FileUtils::getInstance();
    Manifest* cached = nullptr;
    if (!_storageUsable) {
        log("AssetsManagerEx: %s is not used in this run: the packaged manifest is the local one",
            _storagePath.c_str());
    } else if (files->isFileExist(_cacheManifestPath)) {
        cached = new (std::nothrow) Manifest();
        if (cached) {
            cached->loadFromFile(_cacheManifestPath);
            if (!cached->isLoaded()) {
                files->removeFile(_cacheManifestPath);
                RK_SAFE_RELEASE_NULL(cached);
            }
        }
    }
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    if (cached) {
        // The packaged manifest is looked up without the cached manifest's directories.
        std::vector<std::string> trimmed = searchPaths;
        for (const std::string& path : cached->getSearchPaths()) {
            auto found = std::find(trimmed.begin(), trimmed.end(), path);
            if (found != trimmed.end())
                trimmed.erase(found);
        }
        files->setSearchPaths(trimmed);
    }
    _localManifest->loadFromFile(_manifestUrl);
    if (cached)
        files->setSearchPaths(searchPaths);

    if (_localManifest->isLoaded()) {
        if (cached) {
            _localManifest->release();
            _localManifest = cached;
            cached = nullptr;
        }
        _localManifest->applySearchPaths();
    }
    RK_SAFE_RELEASE(cached);
    if (!_localManifest->isLoaded())
        postEvent(UpdateEventCode::LOCAL_MANIFEST_MISSING);
}

bool AssetsManagerEx::acceptRequest(UpdateRequest request)
{
    if (_updateRequest != UpdateRequest::NO_REQUEST)
        return false;
    if (!_initialised || !_localManifest->isLoaded()) {
        postEvent(UpdateEventCode::LOCAL_MANIFEST_MISSING);
        return false;
    }
    _updateRequest = request;
    // What the update keeps beside the storage must be possible before anything is fetched (a
    // storage in a folder that takes no new entry): unless a download or the run is under way.
    switch (_state) {
    case UpdateState::VERSION_FETCHING:
    case UpdateState::MANIFEST_FETCHING:
    case UpdateState::UPDATE_RUNNING:
    case UpdateState::EXTRACTING:
        return true;
    default:
        break;
    }
    std::string failure;
    if (!UpdateInstaller(_storagePath, _tempStoragePath).checkRoom(&failure)) {
        RKLOG("AssetsManagerEx: no update into %s: %s", _storagePath.c_str(), failure.c_str());
        postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, "", "Unable to update: " + failure);
        return false;
    }
    return true;
}

void AssetsManagerEx::checkUpdate()
{
    RefKeepAlive keep(this);
    if (!acceptRequest(UpdateRequest::CHECK_REQUESTED))
        return;
    switch (_state) {
    case UpdateState::IDLE:
    case UpdateState::VERSION_PENDING:
        fetchVersionFile();
        break;
    case UpdateState::UPDATE_AVAILABLE:
    case UpdateState::FAILED:
    case UpdateState::LATEST:
        if (!answerIsSigned()) {
            fetchSignedManifest();
        } else {
            postEvent(_state == UpdateState::LATEST ? UpdateEventCode::ALREADY_LATEST
                                                    : UpdateEventCode::NEW_VERSION_AVAILABLE);
        }
        break;
    default:
        break;
    }
}

bool AssetsManagerEx::answerIsSigned() const
{
    if (_manifestPublicKey.empty())
        return true;
    if (_state == UpdateState::LATEST)
        return _latestKey == _manifestPublicKey;
    return _remoteManifest && _remoteManifest->isLoaded() && remoteManifestTrusted();
}

void AssetsManagerEx::fetchSignedManifest()
{
    // After a finished update there is no remote manifest, nor a temporary directory, and the
    // record of the run is the local manifest: there is no record any more.
    if (!_remoteManifest)
        _remoteManifest = new (std::nothrow) Manifest();
    if (!_remoteManifest) {
        postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, MANIFEST_ID);
        return;
    }
    if (_tempManifest == _localManifest)
        _tempManifest = nullptr;
    FileUtils::getInstance()->createDirectory(_tempStoragePath);
    // The download takes the place of the record of the run on disk: the record is kept.
    keepRecordApart();
    _state = UpdateState::MANIFEST_PENDING;
    fetchManifestFile();
}

void AssetsManagerEx::update()
{
    RefKeepAlive keep(this);
    if (!acceptRequest(UpdateRequest::UPDATE_REQUESTED))
        return;
    switch (_state) {
    case UpdateState::IDLE:
        _state = UpdateState::VERSION_PENDING;
        fetchVersionFile();
        break;
    case UpdateState::VERSION_PENDING:
        fetchVersionFile();
        break;
    case UpdateState::VERSION_FETCHED:
        evaluateVersionFile();
        break;
    case UpdateState::MANIFEST_PENDING:
        fetchManifestFile();
        break;
    case UpdateState::MANIFEST_FETCHED:
        evaluateManifestFile();
        break;
    case UpdateState::UPDATE_AVAILABLE:
    case UpdateState::FAILED:
        if (_remoteManifest && _remoteManifest->isLoaded() && remoteManifestTrusted())
            beginUpdate();
        else
            fetchSignedManifest();
        break;
    case UpdateState::LATEST:
        // Found current by what a key set since does not vouch for: the signed manifest decides.
        if (!answerIsSigned())
            fetchSignedManifest();
        else
            _updateRequest = UpdateRequest::NO_REQUEST;
        break;
    case UpdateState::UPDATE_RUNNING:
    case UpdateState::EXTRACTING:
        _updateRequest = UpdateRequest::NO_REQUEST;
        break;
    default:
        break;
    }
}

void AssetsManagerEx::fetchVersionFile()
{
    if (_state != UpdateState::IDLE && _state != UpdateState::VERSION_PENDING)
        return;
    const std::string url = _localManifest->getVersionFileUrl();
    if (!url.empty()) {
        _state = UpdateState::VERSION_FETCHING;
        requestDownload(url, _tempVersionPath, VERSION_ID, _manifestSizeLimit);
    } else {
        _state = UpdateState::MANIFEST_PENDING;
        fetchManifestFile();
    }
}

void AssetsManagerEx::fetchManifestFile()
{
    if (_state != UpdateState::MANIFEST_PENDING)
        return;
    // The version file is not signed: with a key, where the manifest comes from is what the
    // installed manifest says.
    const bool fromVersionFile = _remoteManifest->isVersionLoaded() && _manifestPublicKey.empty();
    const std::string url = fromVersionFile ? _remoteManifest->getManifestFileUrl()
                                            : _localManifest->getManifestFileUrl();
    if (!url.empty()) {
        _state = UpdateState::MANIFEST_FETCHING;
        _manifestFetchUrl = url;
        requestDownload(url, _tempManifestPath, MANIFEST_ID, _manifestSizeLimit);
    } else {
        postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED);
        _state = UpdateState::IDLE;
    }
}

bool AssetsManagerEx::reportIfLatest()
{
    if (!_localManifest->isAtLeastVersionOf(_remoteManifest, _versionCompareHandle))
        return false;
    _state = UpdateState::LATEST;
    // Found by the manifest itself (signed, when a key is set), or by a version file alone.
    _latestKey = _remoteManifest->isLoaded() ? _checkedKey : std::string();
    FileUtils::getInstance()->removeDirectory(_tempStoragePath);
    postEvent(UpdateEventCode::ALREADY_LATEST);
    return true;
}

void AssetsManagerEx::evaluateVersionFile()
{
    if (_state != UpdateState::VERSION_FETCHED)
        return;
    _remoteManifest->loadVersionFile(_tempVersionPath);
    _runBegun = false;
    // With a key the version file decides nothing, newer or not: anyone on the way could have
    // written it. The signed manifest alone answers.
    if (!_remoteManifest->isVersionLoaded() || !_manifestPublicKey.empty()) {
        _state = UpdateState::MANIFEST_PENDING;
        fetchManifestFile();
        return;
    }
    if (reportIfLatest())
        return;
    _state = UpdateState::UPDATE_AVAILABLE;
    if (_updateRequest == UpdateRequest::UPDATE_REQUESTED) {
        postEvent(UpdateEventCode::NEW_VERSION_AVAILABLE);
        _state = UpdateState::MANIFEST_PENDING;
        fetchManifestFile();
    } else {
        postEvent(UpdateEventCode::NEW_VERSION_AVAILABLE);
    }
}

void AssetsManagerEx::evaluateManifestFile()
{
    if (_state != UpdateState::MANIFEST_FETCHED)
        return;
    _remoteManifest->loadFromFile(_tempManifestPath);
    // The download took the place of the record of an earlier run, which stays what the
    // temporary directory holds until an update decides otherwise.
    if (_tempManifest && _tempManifest != _remoteManifest && _tempManifest->isLoaded())
        _tempManifest->storeDocument(_tempManifestPath);
    _runBegun = false;
    if (!_remoteManifest->isLoaded()) {
        postEvent(UpdateEventCode::MANIFEST_PARSE_FAILED);
        _state = UpdateState::IDLE;
        return;
    }
    if (reportIfLatest())
        return;
    // Refused before anything of it is fetched: an asset it could never install whole.
    const std::string unusable =
        assetsPathProblem(*_remoteManifest, UpdateInstaller(_storagePath, _tempStoragePath), _tempStoragePath);
    if (!unusable.empty()) {
        _checkedKey.clear();
        if (_tempManifest == _remoteManifest)
            _tempManifest = nullptr;
        // Not kept for a later update to run on: the next one fetches it again.
        RK_SAFE_RELEASE(_remoteManifest);
        _remoteManifest = new (std::nothrow) Manifest();
        refuseManifest(unusable);
        return;
    }
    if (!_manifestPublicKey.empty()) {
        // A manifest that lacks the digests of an asset the update would fetch is refused before
        // anything of it is fetched.
        std::string lacking;
        for (const auto& change : _localManifest->diffAgainst(_remoteManifest)) {
            const AssetEntry& asset = change.second.asset;
            if (change.second.kind != Manifest::ChangeKind::REMOVAL && !assetsHasSignedDigests(asset.md5, asset.sha256)
                && (lacking.empty() || change.first < lacking))
                lacking = change.first;
        }
        if (!lacking.empty()) {
            _checkedKey.clear();
            // A record of the run read into the same object is the refused manifest now.
            if (_tempManifest == _remoteManifest)
                _tempManifest = nullptr;
            refuseManifest("The signed manifest gives " + lacking + " no MD5 and SHA-256 digests");
            return;
        }
    }
    _state = UpdateState::UPDATE_AVAILABLE;
    postEvent(UpdateEventCode::NEW_VERSION_AVAILABLE);
    if (_updateRequest == UpdateRequest::UPDATE_REQUESTED)
        beginUpdate();
}

void AssetsManagerEx::handleTaskError(const DownloadTask& task, int errorCode, int errorCodeInternal,
                                      const std::string& errorStr)
{
    if (task.identifier == VERSION_ID) {
        if (errorCode == DownloadTask::ERROR_TRANSFER && errorCodeInternal == DownloadTask::INTERNAL_ERROR_TOO_LARGE
            && _manifestPublicKey.empty()) {
            // No version file is that large: the check ends here, and starts over next time.
            postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, VERSION_ID, errorStr, errorCode, errorCodeInternal);
            _state = UpdateState::IDLE;
            return;
        }
        _state = UpdateState::MANIFEST_PENDING;
        fetchManifestFile();
    } else if (task.identifier == MANIFEST_ID) {
        postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, MANIFEST_ID, errorStr, errorCode, errorCodeInternal);
        _state = UpdateState::FAILED;
    } else if (task.identifier == SIGNATURE_ID) {
        refuseManifest("The manifest's signature cannot be fetched: " + errorStr);
    } else {
        assetFailed(task.identifier, errorStr, errorCode, errorCodeInternal);
    }
}

void AssetsManagerEx::handleTaskSuccess(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier)
{
    if (identifier == VERSION_ID) {
        _state = UpdateState::VERSION_FETCHED;
        evaluateVersionFile();
        return;
    }
    if (identifier == MANIFEST_ID) {
        _checkedKey.clear();
        if (!_manifestPublicKey.empty()) {
            // Read only once its signature holds.
            FileUtils::getInstance()->removeFile(_tempSignaturePath);
            requestDownload(signatureUrlFor(_manifestFetchUrl), _tempSignaturePath, SIGNATURE_ID,
                            kSignatureSizeLimit);
            return;
        }
        _state = UpdateState::MANIFEST_FETCHED;
        evaluateManifestFile();
        return;
    }
    if (identifier == SIGNATURE_ID) {
        checkManifestSignature();
        return;
    }
    const bool signedManifest = !_manifestPublicKey.empty();
    const auto& assets = _remoteManifest ? _remoteManifest->getAssetTable()
                                         : std::unordered_map<std::string, AssetEntry>();
    auto found = assets.find(identifier);
    if (found == assets.end()) {
        if (signedManifest)
            assetFailed(identifier, kAssetVerificationFailed, 0, 0);
        else
            assetSucceeded(identifier, storagePath);
        return;
    }
    const AssetEntry& asset = found->second;
    std::string md5;
    std::string sha256;
    if (_verifyCallback) {
        // A verify callback decides alone, but for the digests of a signed manifest.
        if (!_verifyCallback(storagePath, asset)) {
            assetFailed(identifier, kAssetVerificationFailed, 0, 0);
            return;
        }
    } else if (isMd5Digest(asset.md5)) {
        md5 = asset.md5;
    }
    if (signedManifest) {
        // Both must be there (checkDownloadedAsset), whatever a verify callback says.
        md5 = asset.md5;
        sha256 = asset.sha256;
    }
    checkDownloadedAsset(identifier, storagePath, md5, sha256, asset.compressed);
}

void AssetsManagerEx::handleTaskProgress(double total, double downloaded, const std::string& url,
                                         const std::string& identifier)
{
    if (identifier == SIGNATURE_ID)
        return;
    if (identifier == VERSION_ID || identifier == MANIFEST_ID) {
        if (total <= 0)
            return;
        _percent = static_cast<float>(downloaded * 100 / total);
        postEvent(UpdateEventCode::PROGRESS, identifier);
        return;
    }
    double sum = 0;
    bool known = false;
    for (auto& entry : _downloadedSizes) {
        if (entry.first == identifier) {
            entry.second = downloaded;
            known = true;
        }
        sum += entry.second;
    }
    if (!known) {
        if (_tempManifest)
            _tempManifest->markAsset(identifier, Manifest::IN_PROGRESS);
        _downloadedSizes.emplace(identifier, downloaded);
        sum += downloaded;
        DownloadJob& job = _jobs[identifier];
        if (job.size == 0) {
            _totalSize += total;
            ++_sizesKnown;
            if (_sizesKnown == _jobsTotal)
                _sizesComplete = 1;
        }
    }
    if (_sizesComplete && _state == UpdateState::UPDATE_RUNNING && _totalSize > 0) {
        const float current = static_cast<float>(sum * 100 / _totalSize);
        if (static_cast<int>(current) != static_cast<int>(_percent)) {
            _percent = current;
            postEvent(UpdateEventCode::PROGRESS, identifier);
        }
    }
}

std::string AssetsManagerEx::requestedUrl(const std::string& url) const
{
    if (_urlPrefix.size() < 6)
        return url;
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = url.find('/', hostStart);
    // A URL without a path keeps only the prefix.
    return _urlPrefix + (pathStart == std::string::npos ? std::string() : url.substr(pathStart));
}

void AssetsManagerEx::requestDownload(const std::string& url, const std::string& destination,
                                      const std::string& identifier, int64_t maxSize)
{
    // Every download lands in T, where the file and its partial download are the updater's.
    assetsClearDownloadPlaces(destination);
    _downloader->createDownloadFileTask(requestedUrl(url), destination, identifier, maxSize);
}

std::string AssetsManagerEx::signatureUrlFor(const std::string& manifestUrl)
{
    std::string url = manifestUrl;
    const size_t scheme = url.find("://");
    const size_t host = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t query = std::min(url.find_first_of("?#", host), url.size());
    // A URL without a path names the root of its host: the signature lies at "/.sig" there.
    const size_t path = url.find('/', host);
    url.insert(query, path < query ? ".sig" : "/.sig");
    return url;
}

bool AssetsManagerEx::remoteManifestTrusted() const
{
    return _manifestPublicKey.empty() || _checkedKey == _manifestPublicKey;
}

void AssetsManagerEx::checkManifestSignature()
{
    FileUtils* files = FileUtils::getInstance();
    const std::string manifest = files->getStringFromFile(_tempManifestPath);
    const std::string signature = files->getStringFromFile(_tempSignaturePath);
    files->removeFile(_tempSignaturePath);
    std::string failure;
    if (!verifyEd25519Signature(_manifestPublicKey, manifest, signature, &failure)) {
        refuseManifest("The manifest's signature does not hold: " + failure);
        return;
    }
    _checkedKey = _manifestPublicKey;
    _state = UpdateState::MANIFEST_FETCHED;
    evaluateManifestFile();
}

void AssetsManagerEx::refuseManifest(const std::string& message)
{
    // Nothing of the refused manifest is kept, read or resumed from, nor the version file
    // that came with it. The record of an earlier run, which the download overwrote on disk,
    // is written back: a refused manifest costs nothing already downloaded.
    log("AssetsManagerEx: %s", message.c_str());
    FileUtils* files = FileUtils::getInstance();
    if (_tempManifest && _tempManifest->isLoaded())
        _tempManifest->storeDocument(_tempManifestPath);
    else
        files->removeFile(_tempManifestPath);
    files->removeFile(_tempSignaturePath);
    files->removeFile(_tempVersionPath);
    postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, MANIFEST_ID, message);
    _state = UpdateState::FAILED;
}

void AssetsManagerEx::refuseUntrustedManifest()
{
    const std::string message = "The manifest came without a signature by the public key set since";
    log("AssetsManagerEx: %s", message.c_str());
    if (_tempManifest)
        _tempManifest->storeDocument(_tempManifestPath);
    keepRecordApart();
    postEvent(UpdateEventCode::MANIFEST_DOWNLOAD_FAILED, MANIFEST_ID, message);
    _state = UpdateState::FAILED;
}

void AssetsManagerEx::keepRecordApart()
{
    if (!_tempManifest || _tempManifest != _remoteManifest)
        return;
    auto* record = new (std::nothrow) Manifest();
    if (!record)
        return;
    record->loadFromFile(_tempManifestPath);
    if (record->isLoaded())
        _tempManifest = record;
    else
        record->release();
}

void AssetsManagerEx::warnIfUnprotected()
{
    if (!_manifestPublicKey.empty() || _warnedUnprotected || !_remoteManifest)
        return;
    auto plainHttp = [this](const std::string& url) {
        const std::string requested = requestedUrl(url);
        return requested.size() >= 7 && std::equal(requested.begin(), requested.begin() + 7, "http://",
                                                    [](char a, char b) { return std::tolower(a) == b; });
    };
    if (!plainHttp(_remoteManifest->getPackageUrl()) && !plainHttp(_manifestFetchUrl))
        return;
    for (const auto& asset : _remoteManifest->getAssetTable()) {
        const std::string& path = asset.second.path;
        const bool script = asset.second.compressed || (path.size() > 4 && path.compare(path.size() - 4, 4, ".lua") == 0)
                            || (path.size() > 5 && path.compare(path.size() - 5, 5, ".luac") == 0);
        if (script) {
            _warnedUnprotected = true;
            log("AssetsManagerEx: the update %s brings scripts over plain HTTP and its manifest is not signed "
                "(no public key is set): anyone on the way can change them",
                _remoteManifest->getVersion().c_str());
            return;
        }
    }
}

void AssetsManagerEx::postEvent(UpdateEventCode code, const std::string& assetId, const std::string& message,
                                int firstCode, int secondCode)
{
    switch (code) {
    case UpdateEventCode::NEW_VERSION_AVAILABLE:
        if (_updateRequest == UpdateRequest::CHECK_REQUESTED)
            _updateRequest = UpdateRequest::NO_REQUEST;
        break;
    case UpdateEventCode::PROGRESS:
    case UpdateEventCode::ASSET_DONE:
        break;
    default:
        _updateRequest = UpdateRequest::NO_REQUEST;
        break;
    }
    EventAssetsManagerEx event(_eventName, this, code, assetId, message, firstCode, secondCode, _percent,
                               _percentByFile);
    _eventDispatcher->dispatchEvent(&event);
}

void AssetsManagerEx::removeUpgradeDir()
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string path = fileUtils->getWritablePath() + "upgrade";
    RKLOG("AssetsManagerEx::removeUpgradeDir :%s", path.c_str());
    fileUtils->removeDirectory(path);
    UpgradeDirectory::removeWorkFiles();
}

// ---------------------------------------------------------------------------------------
// The update run.

void AssetsManagerEx::beginUpdate()
{
    if (_state != UpdateState::UPDATE_AVAILABLE)
        return;
    _state = UpdateState::UPDATE_RUNNING;
    warnIfUnprotected();
    _failedJobs.clear();
    _jobs.clear();
    _jobsTotal = _jobsWaiting = 0;
    _nextSavePoint = 0;
    _totalSize = 0;
    _sizesKnown = 0;
    _percent = _percentByFile = 0;
    _downloadedSizes.clear();
    _sizesComplete = 0;
    _recheckJobs.clear();

    const auto changes = _localManifest->diffAgainst(_remoteManifest);
    // What this run installs: the assets it adds or changes, once it has fetched or checked
    // each of them.
    _runBegun = true;
    _runAssets.clear();
    for (const auto& change : changes) {
        if (change.second.kind != Manifest::ChangeKind::REMOVAL)
            _runAssets.insert(change.first);
    }
    auto jobFor = [this](const std::string& assetId, const AssetEntry& asset) {
        DownloadJob job;
        job.assetId = assetId;
        job.sourceUrl = _remoteManifest->getPackageUrl() + asset.path;
        job.storagePath = _tempStoragePath + asset.path;
        job.size = asset.size;
        return job;
    };
    auto addJob = [this, &jobFor](const std::string& assetId, const AssetEntry& asset) {
        _jobs.emplace(assetId, jobFor(assetId, asset));
        _tempManifest->markAsset(assetId, Manifest::NOT_STARTED);
    };

    if (_tempManifest && _tempManifest->isLoaded() && _tempManifest->sameVersionAs(_remoteManifest)) {
        // What the record has as downloaded counts only when it is what the remote manifest
        // lists and its file is there, a plain file, or for an archive (gone once unpacked)
        // the files it unpacked are recorded; everything else the update changes is fetched.
        // A record cut short before it was first written back is the downloaded manifest
        // itself, whose assets carry no state. Under a key nothing downloaded before counts
        // unhashed (an earlier run may have taken it on a verify callback's word): plain files
        // are hashed again and archives, whose files no digest names, fetched again.
        const bool signedManifest = !_manifestPublicKey.empty();
        const auto& recorded = _tempManifest->getAssetTable();
        std::vector<std::string> unpacked;
        for (const auto& change : changes) {
            if (change.second.kind == Manifest::ChangeKind::REMOVAL)
                continue;
            const AssetEntry& asset = change.second.asset;
            const auto found = recorded.find(change.first);
            const bool downloaded =
                found != recorded.end() && found->second.downloadState == Manifest::DOWNLOADED
                && found->second.md5 == asset.md5 && found->second.path == asset.path
                && found->second.compressed == asset.compressed
                && (asset.compressed ? !signedManifest && _tempManifest->getUnpackedFiles(change.first, &unpacked)
                                     : assetsIsPlainFile(_tempStoragePath + asset.path));
            if (!downloaded) {
                addJob(change.first, asset);
            } else if (signedManifest) {
                // Counted once its digests hold; the record keeps it as downloaded till then.
                _jobs.emplace(change.first, jobFor(change.first, asset));
                _recheckJobs.insert(change.first);
            }
        }
        _tempManifest->storeDocument(_tempManifestPath);
        _jobsTotal = _jobsWaiting = static_cast<int>(_jobs.size());
        queueAllJobs();
        postEvent(UpdateEventCode::PROGRESS, "",
                  StringUtils::format("Resuming from previous unfinished update, %d files remains to be finished.",
                                      _jobsTotal));
        return;
    }
    if (_tempManifest) {
        FileUtils* files = FileUtils::getInstance();
        files->removeDirectory(_tempStoragePath);
        if (_tempManifest != _remoteManifest && _tempManifest != _localManifest)
            _tempManifest->release();
        files->createDirectory(_tempStoragePath);
        _remoteManifest->storeDocument(_tempManifestPath);
    }
    _tempManifest = _remoteManifest;

    if (changes.empty()) {
        finishUpdate();
        return;
    }
    _tempManifest->storeDocument(_tempManifestPath);
    for (const auto& change : changes) {
        if (change.second.kind != Manifest::ChangeKind::REMOVAL)
            addJob(change.first, change.second.asset);
    }
    _jobsTotal = _jobsWaiting = static_cast<int>(_jobs.size());
    queueAllJobs();
    postEvent(UpdateEventCode::PROGRESS, "",
              StringUtils::format("Start to update %d files from remote package.", _jobsTotal));
}

void AssetsManagerEx::downloadFailedAssets()
{
    RefKeepAlive keep(this);
    runJobs(_failedJobs);
}

void AssetsManagerEx::runJobs(const DownloadJobs& jobs)
{
    if (!_initialised) {
        postEvent(UpdateEventCode::LOCAL_MANIFEST_MISSING);
        return;
    }
    // After a finished update there is no remote manifest to run jobs for, and before an update
    // run began on the remote manifest held there is nothing to retry: nothing was fetched.
    if (_state == UpdateState::UPDATE_RUNNING || !_remoteManifest || !_localManifest->isLoaded()
        || !_remoteManifest->isLoaded() || !_runBegun)
        return;
    if (!remoteManifestTrusted()) {
        // A key was set after the manifest arrived: nothing runs on it; update() fetches it
        // again, with its signature.
        refuseUntrustedManifest();
        return;
    }
    _state = UpdateState::UPDATE_RUNNING;
    _jobs.clear();
    _recheckJobs.clear();
    _downloadedSizes.clear();
    _percent = _percentByFile = 0;
    _jobsTotal = _jobsWaiting = static_cast<int>(jobs.size());
    _nextSavePoint = 0;
    _sizesComplete = 0;
    _sizesKnown = 0;
    _totalSize = 0;
    if (!jobs.empty()) {
        _jobs = jobs;
        queueAllJobs();
    } else {
        jobsFinished();
    }
}

void AssetsManagerEx::queueAllJobs()
{
    _queue.clear();
    for (const auto& entry : _jobs) {
        if (entry.second.size > 0) {
            _totalSize += entry.second.size;
            ++_sizesKnown;
        }
        _queue.push_back(entry.first);
    }
    if (_sizesKnown == _jobsTotal)
        _sizesComplete = 1;
    startQueuedJobs();
}

void AssetsManagerEx::startQueuedJobs()
{
    if (_jobsWaiting == 0) {
        jobsFinished();
        return;
    }
    while (_runningJobs < _maxConcurrentTask && !_queue.empty()) {
        const std::string assetId = _queue.back();
        _queue.pop_back();
        ++_runningJobs;
        auto found = _jobs.find(assetId);
        if (found == _jobs.end()) {
            assetFailed(assetId, "", 0, 0);
            continue;
        }
        const DownloadJob job = found->second;
        // A path from the manifest must stay inside the temporary directory, with no link on the
        // way to its folder. A link (or anything but a file) in the place of the file or of its
        // partial download is removed as itself, never written through or read: the download
        // replaces it.
        const bool inside = job.storagePath.compare(0, _tempStoragePath.size(), _tempStoragePath) == 0;
        const std::string relative = inside ? job.storagePath.substr(_tempStoragePath.size()) : job.storagePath;
        if (!inside || !isContainedRelativePath(relative)
            || pathCrossesLink(_tempStoragePath, assetsParentOf(relative)) || !assetsClearDownloadPlaces(job.storagePath)
            || pathCrossesLink(_tempStoragePath, relative)) {
            assetFailed(assetId, "Asset path is outside the storage directory: " + relative, 0, 0);
            continue;
        }
        if (_recheckJobs.count(assetId) != 0) {
            const auto& assets = _remoteManifest->getAssetTable();
            const auto asset = assets.find(assetId);
            if (asset != assets.end()) {
                checkDownloadedAsset(assetId, job.storagePath, asset->second.md5, asset->second.sha256, false, true);
                continue;
            }
            _recheckJobs.erase(assetId);
        }
        FileUtils::getInstance()->createDirectory(assetsParentOf(job.storagePath));
        requestDownload(job.sourceUrl, job.storagePath, assetId);
        if (_tempManifest)
            _tempManifest->markAsset(assetId, Manifest::IN_PROGRESS);
    }
    if (_percentByFile / 100 > _nextSavePoint) {
        if (_tempManifest)
            _tempManifest->storeDocument(_tempManifestPath);
        _nextSavePoint += 0.1f;
    }
}

void AssetsManagerEx::checkDownloadedAsset(const std::string& assetId, const std::string& path,
                                           const std::string& md5, const std::string& sha256, bool compressed,
                                           bool recheck)
{
    // Under a key nothing passes without both digests: a signed manifest that lacks them for an
    // asset the update fetches is refused when it arrives, and a manifest that came before the
    // key was set (an update it runs waits for the signed one) may lack them.
    if (!_manifestPublicKey.empty() && !assetsHasSignedDigests(md5, sha256)) {
        log("AssetsManagerEx: %s has no %s digest under the manifest key", assetId.c_str(),
            isMd5Digest(md5) ? "SHA-256" : "MD5");
        FileUtils::getInstance()->removeFile(path);
        assetFailed(assetId, kAssetVerificationFailed, 0, 0);
        return;
    }
    if (md5.empty() && sha256.empty() && !compressed) {
        assetSucceeded(assetId, path);
        return;
    }
    auto* check = new AssetCheck;
    check->assetId = assetId;
    check->path = path;
    check->md5 = md5;
    check->sha256 = sha256;
    check->compressed = compressed;
    check->recheck = recheck;
    check->manager = _alive;
    if (compressed && _remoteManifest && path.compare(0, _tempStoragePath.size(), _tempStoragePath) == 0) {
        // No entry takes the place of another asset, of its download or of the updater's own
        // files, nor a name the install cannot give it: names below T, as the install sees them.
        const std::string directory = assetsParentOf(path.substr(_tempStoragePath.size()));
        const std::string below = directory.empty() ? std::string() : directory + "/";
        check->refusal = [below, taken = assetsTakenPaths(*_remoteManifest),
                          installer = UpdateInstaller(_storagePath, _tempStoragePath)](const std::string& name,
                                                                                      bool isDirectory) {
            const std::string relative = plainRelativePath(below + name);
            const std::string damage = installer.nameDamage(relative);
            return damage.empty() ? taken.conflict(relative, isDirectory) : damage;
        };
    }
    AssetsManagerEx* manager = this;
    // The job stays counted as running until the result is back on the engine thread.
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_OTHER,
        [manager](void* parameter) {
            std::unique_ptr<AssetCheck> check(static_cast<AssetCheck*>(parameter));
            std::shared_ptr<bool> alive = check->manager.lock();
            if (!alive || !*alive)
                return;
            RefKeepAlive keep(manager);
            switch (check->result) {
            case AssetCheck::GOOD:
                if (check->compressed)
                    manager->recordUnpacked(check->assetId, check->path, check->unpacked);
                manager->assetSucceeded(check->assetId, check->path);
                break;
            case AssetCheck::DIGEST_MISMATCH:
                if (check->recheck)
                    manager->fetchRechecked(check->assetId);
                else
                    manager->assetFailed(check->assetId, kAssetVerificationFailed, 0, 0);
                break;
            case AssetCheck::EXTRACTION_FAILED: {
                const std::string message = kAssetUnzipFailed + check->path;
                FileUtils::getInstance()->removeFile(check->path);
                manager->postEvent(UpdateEventCode::EXTRACT_FAILED, "", message);
                manager->assetFailed(check->assetId, message, 0, 0);
                break;
            }
            }
        },
        check, [check] {
            if (!check->md5.empty() || !check->sha256.empty()) {
                std::string md5;
                std::string sha256;
                const bool read = digestsOfFile(check->path, !check->sha256.empty(), &md5, &sha256);
                auto matches = [](const std::string& actual, std::string expected) {
                    std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
                    return expected.empty() || actual == expected;
                };
                if (!read || !matches(md5, check->md5) || !matches(sha256, check->sha256)) {
                    // A bad download is dropped, so that a retry fetches it again.
                    std::remove(check->path.c_str());
                    check->result = AssetCheck::DIGEST_MISMATCH;
                    return;
                }
            }
            if (check->compressed) {
                const std::string root = assetsParentOf(check->path) + "/";
                std::string failure;
                if (!extractZipArchive(check->path, root, &failure, &check->unpacked, check->refusal)) {
                    RKLOG("AssetsManagerEx: %s: %s", check->path.c_str(), failure.c_str());
                    check->result = AssetCheck::EXTRACTION_FAILED;
                }
                std::remove(check->path.c_str());
            }
        });
}

void AssetsManagerEx::recordUnpacked(const std::string& assetId, const std::string& archivePath,
                                     const std::vector<std::string>& files)
{
    if (!_tempManifest || archivePath.compare(0, _tempStoragePath.size(), _tempStoragePath) != 0)
        return;
    const std::string directory = assetsParentOf(archivePath.substr(_tempStoragePath.size()));
    std::vector<std::string> below;
    below.reserve(files.size());
    for (const std::string& file : files)
        below.push_back(plainRelativePath(directory.empty() ? file : directory + "/" + file));
    _tempManifest->setUnpackedFiles(assetId, below);
}

void AssetsManagerEx::fetchRechecked(const std::string& assetId)
{
    _recheckJobs.erase(assetId);
    const auto found = _jobs.find(assetId);
    if (found == _jobs.end()) {
        assetFailed(assetId, kAssetVerificationFailed, 0, 0);
        return;
    }
    log("AssetsManagerEx: %s, downloaded before, does not have its digests: it is fetched again", assetId.c_str());
    if (_tempManifest)
        _tempManifest->markAsset(assetId, Manifest::IN_PROGRESS);
    requestDownload(found->second.sourceUrl, found->second.storagePath, assetId);
}

void AssetsManagerEx::assetSucceeded(const std::string& assetId, const std::string& path)
{
    if (_tempManifest)
        _tempManifest->markAsset(assetId, Manifest::DOWNLOADED);
    _failedJobs.erase(assetId);
    if (_jobs.find(assetId) != _jobs.end()) {
        --_jobsWaiting;
        _percentByFile = static_cast<float>(_jobsTotal - _jobsWaiting) * 100 / static_cast<float>(_jobsTotal);
        _percent = _percentByFile;
        postEvent(UpdateEventCode::PROGRESS);
    }
    postEvent(UpdateEventCode::ASSET_DONE, assetId);
    _runningJobs = std::max(0, _runningJobs - 1);
    startQueuedJobs();
}

void AssetsManagerEx::assetFailed(const std::string& assetId, const std::string& message, int firstCode,
                                  int secondCode)
{
    auto found = _jobs.find(assetId);
    if (found != _jobs.end()) {
        --_jobsWaiting;
        _failedJobs.emplace(assetId, found->second);
    }
    postEvent(UpdateEventCode::ASSET_FAILED, assetId, message, firstCode, secondCode);
    if (_tempManifest)
        _tempManifest->markAsset(assetId, Manifest::NOT_STARTED);
    _runningJobs = std::max(0, _runningJobs - 1);
    startQueuedJobs();
}

void AssetsManagerEx::jobsFinished()
{
    if (!_failedJobs.empty()) {
        if (_tempManifest)
            _tempManifest->storeDocument(_tempManifestPath);
        _state = UpdateState::FAILED;
        postEvent(UpdateEventCode::UPDATE_INCOMPLETE);
    } else if (_state == UpdateState::UPDATE_RUNNING) {
        finishUpdate();
    }
}

void AssetsManagerEx::finishUpdate()
{
    // A key set while the update ran: nothing is installed unless the manifest came with its
    // signature by that key.
    if (!remoteManifestTrusted()) {
        refuseUntrustedManifest();
        return;
    }
    // The files of T go to S, then the remote manifest becomes the cached one, all or nothing
    // (UpdateInstaller); the record of the run stays in T until the end.
    // Only the files of the assets this run added or changed move (each fetched or checked by
    // it, or, without a key, downloaded by an earlier run it resumed): their plain files, and
    // what their archives were recorded to have unpacked. Whatever else T holds stays there:
    // the version file, the record of the run, and files an earlier run left for assets the
    // installed version has as they are.
    // Each file by the asset that brings it: a path two assets write is refused, before
    // anything is installed, whichever of them was written last.
    std::map<std::string, std::string> owners;
    std::vector<std::string> files;
    std::string failure;
    const auto& assets = _remoteManifest->getAssetTable();
    const std::set<std::string> run(_runAssets.begin(), _runAssets.end());
    for (const std::string& assetId : run) {
        const auto asset = assets.find(assetId);
        if (asset == assets.end())
            continue;
        // Compared in the plain form the installer lists the temporary directory in.
        files.clear();
        if (!asset->second.compressed)
            files.push_back(plainRelativePath(asset->second.path));
        else if (_tempManifest)
            _tempManifest->getUnpackedFiles(assetId, &files);
        for (const std::string& file : files) {
            const auto taken = owners.emplace(file, assetId);
            if (!taken.second && failure.empty())
                failure = file + " is written by both " + taken.first->second + " and " + assetId;
        }
    }
    const auto selected = [&](const std::string& relative) {
        return owners.count(relative) != 0 && relative != VERSION_FILENAME && relative != TEMP_MANIFEST_FILENAME;
    };
    UpdateInstaller installer(_storagePath, _tempStoragePath);
    bool unsettled = false;
    if (!failure.empty()
        || !installer.install(MANIFEST_FILENAME, _remoteManifest->documentText(), selected, &failure, &unsettled)) {
        // Nothing of the new version is in place: the installed version stays in use, and
        // the temporary directory keeps the update for another attempt. Unless the install
        // could not be undone whole: then nothing of the storage is used in this run.
        RKLOG("AssetsManagerEx: the update could not be installed: %s", failure.c_str());
        if (unsettled)
            leaveStorageOut();
        if (_tempManifest)
            _tempManifest->storeDocument(_tempManifestPath);
        _state = UpdateState::FAILED;
        postEvent(UpdateEventCode::UPDATE_INCOMPLETE, "", "Unable to install the update: " + failure);
        return;
    }
    _localManifest->release();
    _localManifest = _remoteManifest;
    _localManifest->setRootDirectory(_storagePath);
    _remoteManifest = nullptr;
    _runBegun = false;
    _runAssets.clear();
    _localManifest->applySearchPaths();
    _state = UpdateState::LATEST;
    _latestKey = _checkedKey;
    postEvent(UpdateEventCode::UPDATE_DONE);
}

} // namespace extension
} // namespace rook

#include "rook/network/AssetsManager.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/UserDefault.h"
#include "rook/network/Downloader.h"
#include "rook/network/RefKeepAlive.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/network/UpgradeDirectory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

using network::DownloadTask;

const char* const AssetsManager::KEY_OF_VERSION = "current-version-code";
const char* const AssetsManager::KEY_OF_DOWNLOADED_VERSION = "downloaded-version-code";
const char* const AssetsManager::TEMP_PACKAGE_FILE_NAME = "rook-update-temp-package.zip";
const char* const AssetsManager::INSTALLED_VERSION_FILE_NAME = "rook-update-package.version";

namespace {

// The string hash that names a package's user-default keys: the 64-bit CityHash variant that
// the device's standard library uses for strings, so the keys are the same on every build
// (the hash of this build's own library is another function).
constexpr uint64_t kCityK0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64_t kCityK1 = 0xb492b66fbe98f273ULL;
constexpr uint64_t kCityK2 = 0x9ae16a3b2f90404fULL;
constexpr uint64_t kCityK3 = 0xc949d7c7509e6557ULL;

uint64_t cityLoad64(const char* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t cityLoad32(const char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint64_t cityRotate(uint64_t value, int shift)
{
    return shift == 0 ? value : ((value >> shift) | (value << (64 - shift)));
}

uint64_t cityShiftMix(uint64_t value)
{
    return value ^ (value >> 47);
}

uint64_t cityHash16(uint64_t u, uint64_t v)
{
    const uint64_t mul = 0x9ddfea08eb382d69ULL;
    uint64_t a = (u ^ v) * mul;
    a ^= a >> 47;
    uint64_t b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

uint64_t cityHash0to16(const char* s, uint64_t len)
{
    if (len > 8) {
        const uint64_t a = cityLoad64(s);
        const uint64_t b = cityLoad64(s + len - 8);
        // A rotation by len (9 to 16 bits), never 0.
        const uint64_t rotated = ((b + len) >> len) | ((b + len) << (64 - len));
        return cityHash16(a, rotated) ^ b;
    }
    if (len >= 4) {
        const uint32_t a = cityLoad32(s);
        const uint32_t b = cityLoad32(s + len - 4);
        // The shift stays in 32 bits, as the device's library computes it.
        return cityHash16(len + static_cast<uint32_t>(a << 3), b);
    }
    if (len > 0) {
        const unsigned char a = static_cast<unsigned char>(s[0]);
        const unsigned char b = static_cast<unsigned char>(s[len >> 1]);
        const unsigned char c = static_cast<unsigned char>(s[len - 1]);
        const uint32_t y = static_cast<uint32_t>(a) + (static_cast<uint32_t>(b) << 8);
        const uint32_t z = static_cast<uint32_t>(len) + (static_cast<uint32_t>(c) << 2);
        return cityShiftMix(y * kCityK2 ^ z * kCityK3) * kCityK2;
    }
    return kCityK2;
}

uint64_t cityHash17to32(const char* s, uint64_t len)
{
    const uint64_t a = cityLoad64(s) * kCityK1;
    const uint64_t b = cityLoad64(s + 8);
    const uint64_t c = cityLoad64(s + len - 8) * kCityK2;
    const uint64_t d = cityLoad64(s + len - 16) * kCityK0;
    return cityHash16(cityRotate(a - b, 43) + cityRotate(c, 30) + d, a + cityRotate(b ^ kCityK3, 20) - c + len);
}

struct CityPair {
    uint64_t first;
    uint64_t second;
};

CityPair cityWeakHash32(const char* s, uint64_t a, uint64_t b)
{
    const uint64_t w = cityLoad64(s);
    const uint64_t x = cityLoad64(s + 8);
    const uint64_t y = cityLoad64(s + 16);
    const uint64_t z = cityLoad64(s + 24);
    a += w;
    b = cityRotate(b + a + z, 21);
    const uint64_t c = a;
    a += x;
    a += y;
    b += cityRotate(a, 44);
    return {a + z, b + c};
}

uint64_t cityHash33to64(const char* s, uint64_t len)
{
    uint64_t z = cityLoad64(s + 24);
    uint64_t a = cityLoad64(s) + (len + cityLoad64(s + len - 16)) * kCityK0;
    uint64_t b = cityRotate(a + z, 52);
    uint64_t c = cityRotate(a, 37);
    a += cityLoad64(s + 8);
    c += cityRotate(a, 7);
    a += cityLoad64(s + 16);
    const uint64_t vf = a + z;
    const uint64_t vs = b + cityRotate(a, 31) + c;
    a = cityLoad64(s + 16) + cityLoad64(s + len - 32);
    z += cityLoad64(s + len - 8);
    b = cityRotate(a + z, 52);
    c = cityRotate(a, 37);
    a += cityLoad64(s + len - 24);
    c += cityRotate(a, 7);
    a += cityLoad64(s + len - 16);
    const uint64_t wf = a + z;
    const uint64_t ws = b + cityRotate(a, 31) + c;
    const uint64_t r = cityShiftMix((vf + ws) * kCityK2 + (wf + vs) * kCityK0);
    return cityShiftMix(r * kCityK0 + vs) * kCityK2;
}

uint64_t cityHash64(const std::string& text)
{
    const char* s = text.data();
    uint64_t len = text.size();
    if (len <= 16)
        return cityHash0to16(s, len);
    if (len <= 32)
        return cityHash17to32(s, len);
    if (len <= 64)
        return cityHash33to64(s, len);

    // Longer texts: the last 64 bytes seed the state, then 64-byte blocks from the start.
    uint64_t x = cityLoad64(s + len - 40);
    uint64_t y = cityLoad64(s + len - 16) + cityLoad64(s + len - 56);
    uint64_t z = cityHash16(cityLoad64(s + len - 48) + len, cityLoad64(s + len - 24));
    CityPair v = cityWeakHash32(s + len - 64, len, z);
    CityPair w = cityWeakHash32(s + len - 32, y + kCityK1, x);
    x = x * kCityK1 + cityLoad64(s);
    len = (len - 1) & ~static_cast<uint64_t>(63);
    do {
        x = cityRotate(x + y + v.first + cityLoad64(s + 8), 37) * kCityK1;
        y = cityRotate(y + v.second + cityLoad64(s + 48), 42) * kCityK1;
        x ^= w.second;
        y += v.first + cityLoad64(s + 40);
        z = cityRotate(z + w.first, 33) * kCityK1;
        v = cityWeakHash32(s, v.second * kCityK1, x + w.first);
        w = cityWeakHash32(s + 32, z + w.second, y + cityLoad64(s + 16));
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return cityHash16(cityHash16(v.first, w.first) + cityShiftMix(y) * kCityK1 + z,
                      cityHash16(v.second, w.second) + x);
}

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

std::string packageStoragePath(const char* path)
{
    return plainDirectoryPath(path ? path : "");
}

// One package install of the process at a time, and no storage settled while one runs: a
// manager may go, and another one come for the same storage, while its worker installs.
std::mutex& packageInstallMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Settles an install into the storage cut short: one of this updater (inside the storage), and
// before it one of the updater of earlier versions, which kept its work beside the storage
// (where it unpacked the package into the storage path with "_temp" before its final "/").
// What stands beside the storage is the game's unless that updater's journal stands there: it
// made its backup only after its journal, so a folder of that name alone is the game's own.
// `removed` tells whether what the storage held was removed.
UpdateInstaller::Recovery packageRecover(const std::string& storage, bool* removed)
{
    bool removedBeside = false;
    const UpdateInstaller::Places beside = UpdateInstaller::Places::beside(storage);
    UpdateInstaller::Recovery recovery = UpdateInstaller::Recovery::SETTLED;
    struct stat info;
    if (::lstat(beside.journal.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        recovery = UpdateInstaller::recover(beside, &removedBeside);
        if (recovery == UpdateInstaller::Recovery::SETTLED)
            removeTree(beside.temp);
    }
    const UpdateInstaller::Places inside = UpdateInstaller::Places::inside(storage);
    const UpdateInstaller::Recovery recoveryInside = UpdateInstaller::recover(inside, removed);
    *removed = *removed || removedBeside;
    // What a process that did not live to install it unpacked.
    if (recoveryInside == UpdateInstaller::Recovery::SETTLED)
        removeTree(inside.work);
    return recovery == UpdateInstaller::Recovery::SETTLED ? recoveryInside : recovery;
}

// The downloaded package, its partial download and the installed version's file are the
// updater's files in the storage: what stands in their places that is no file (a link, a
// folder) goes as itself, never followed.
void packageClearOwnPlaces(const std::string& storage)
{
    const std::string package = storage + AssetsManager::TEMP_PACKAGE_FILE_NAME;
    removeUnlessFile(package);
    removeUnlessFile(package + network::DownloaderHints().tempFileNameSuffix);
    removeUnlessFile(storage + AssetsManager::INSTALLED_VERSION_FILE_NAME);
}

// Unpacks the archive into the installer's folder inside the storage and installs it from
// there, all or nothing, with `version` put last as the installed version's file: everything
// stays inside the storage, which may be a link, a mount point or in a folder that takes no
// new entry. False, with `failure` saying why, when the storage holds what it held before, or
// (`unsettled`) may hold files of two versions until a later start settles them.
bool packageInstall(const std::string& archive, const std::string& storage, const std::string& version,
                    std::string* failure, bool* unsettled)
{
    *unsettled = false;
    if (storage.empty()) {
        *failure = "there is no storage path";
        return false;
    }
    std::lock_guard<std::mutex> lock(packageInstallMutex());
    // An install cut short is settled before the installer's folder, which its journal names,
    // is made anew.
    bool removed = false;
    const UpdateInstaller::Recovery recovery = packageRecover(storage, &removed);
    if (recovery != UpdateInstaller::Recovery::SETTLED) {
        *failure = "an install into " + storage + " is not settled";
        *unsettled = recovery == UpdateInstaller::Recovery::UNSETTLED;
        return false;
    }
    const UpdateInstaller::Places places = UpdateInstaller::Places::inside(storage);
    const UpdateInstaller installer(places);
    // No entry takes the updater's own files in the storage, nor a name the install could not
    // give it.
    TakenPaths taken;
    taken.add(AssetsManager::TEMP_PACKAGE_FILE_NAME, "the downloaded package");
    taken.add(AssetsManager::TEMP_PACKAGE_FILE_NAME + network::DownloaderHints().tempFileNameSuffix,
              "the package's download");
    taken.add(AssetsManager::INSTALLED_VERSION_FILE_NAME, "the installed version's file");
    const EntryRefusal refusal = [&taken, &installer](const std::string& name, bool directory) {
        const std::string damage = installer.nameDamage(name);
        return damage.empty() ? taken.conflict(name, directory) : damage;
    };
    bool installed = false;
    if (::mkdir(places.work.c_str(), 0777) != 0 || ::mkdir(places.temp.c_str(), 0777) != 0)
        *failure = "cannot create " + places.temp + " (" + std::strerror(errno) + ")";
    else
        installed = extractZipArchive(archive, places.temp, failure, nullptr, refusal)
                    && UpdateInstaller(places).install(AssetsManager::INSTALLED_VERSION_FILE_NAME, version,
                                                       [](const std::string&) { return true; }, failure,
                                                       unsettled);
    // Its folder goes with the unpacked package, unless a journal stands that a later start
    // settles: the files of the package wait there, for that start to complete the install or
    // to move back what it undoes.
    struct stat info;
    if (::lstat(places.journal.c_str(), &info) != 0)
        removeTree(places.work);
    return installed;
}

} // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : _storagePath(packageStoragePath(storagePath))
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
    settleStorage();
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

int64_t AssetsManager::packageUrlHash(const std::string& packageUrl)
{
    return static_cast<int64_t>(cityHash64(packageUrl));
}

std::string AssetsManager::keyOfVersion() const
{
    return StringUtils::format("%s%lld", KEY_OF_VERSION, static_cast<long long>(packageUrlHash(_packageUrl)));
}

std::string AssetsManager::keyOfDownloadedVersion() const
{
    return StringUtils::format("%s%lld", KEY_OF_DOWNLOADED_VERSION,
                               static_cast<long long>(packageUrlHash(_packageUrl)));
}

std::string AssetsManager::getVersion()
{
    return UserDefault::getInstance()->getStringForKey(keyOfVersion().c_str());
}

void AssetsManager::deleteVersion()
{
    UserDefault::getInstance()->setStringForKey(keyOfVersion().c_str(), "");
    if (!_storagePath.empty())
        std::remove((_storagePath + INSTALLED_VERSION_FILE_NAME).c_str());
}

void AssetsManager::settleStorage()
{
    if (_storagePath.empty() || *_isDownloading)
        return;
    std::unique_lock<std::mutex> lock(packageInstallMutex(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    bool removed = false;
    const UpdateInstaller::Recovery recovery = packageRecover(_storagePath, &removed);
    _storageUsable = recovery != UpdateInstaller::Recovery::UNSETTLED;
    if (_storageUsable) {
        UpgradeDirectory::readmit(_storagePath);
        packageClearOwnPlaces(_storagePath);
    }
    // Removed because its journal could not be trusted: made again, empty, for the next package.
    if (removed)
        FileUtils::getInstance()->createDirectory(_storagePath);
    if (_packageUrl.empty())
        return;
    // The version recorded follows the files: the installed version's file goes into place
    // last, before the version is recorded.
    UserDefault* defaults = UserDefault::getInstance();
    const std::string key = keyOfVersion();
    const std::string recorded = defaults->getStringForKey(key.c_str());
    const std::string file = _storagePath + INSTALLED_VERSION_FILE_NAME;
    FileUtils* files = FileUtils::getInstance();
    std::string installed;
    if (files->isFileExist(file))
        installed = files->getStringFromFile(file);
    else if (!removed)
        return;
    if (installed != recorded) {
        log("AssetsManager: the files of %s are of version \"%s\", recorded as \"%s\": the version is recorded again",
            _storagePath.c_str(), installed.c_str(), recorded.c_str());
        defaults->setStringForKey(key.c_str(), installed);
        defaults->flush();
    }
}

void AssetsManager::setStoragePath(const char* storagePath)
{
    _storagePath = packageStoragePath(storagePath);
}

bool AssetsManager::checkUpdate()
{
    if (_versionFileUrl.empty() || *_isDownloading)
        return false;
    settleStorage();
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
    packageClearOwnPlaces(_storagePath);
    _downloader->createDownloadFileTask(_packageUrl, _storagePath + TEMP_PACKAGE_FILE_NAME);
}

void AssetsManager::unpack()
{
    const std::string archive = _storagePath + TEMP_PACKAGE_FILE_NAME;
    const std::string storagePath = _storagePath;
    std::shared_ptr<std::atomic<bool>> isDownloading = _isDownloading;
    std::weak_ptr<bool> alive = _alive;
    const std::string version = _version;
    std::thread([this, archive, storagePath, version, isDownloading, alive] {
        // Unpacked aside and moved in all or nothing: a package that fails, a move that fails
        // half-way and a process that dies half-way leave the installed files as they were.
        std::string failure;
        bool unsettled = false;
        const bool unpacked = packageInstall(archive, storagePath, version, &failure, &unsettled);
        if (!unpacked)
            RKLOG("AssetsManager: %s: %s", archive.c_str(), failure.c_str());
        // Through the engine's queue: the end reaches the engine thread whatever a script empties.
        EngineQueue::post([this, archive, version, alive, unpacked, unsettled, storagePath] {
            // Files of two versions may stand in the storage: it is used no more in this run,
            // whether or not the manager is still there.
            if (unsettled)
                UpgradeDirectory::leaveOut(storagePath);
            std::shared_ptr<bool> manager = alive.lock();
            if (!manager || !*manager)
                return;
            RefKeepAlive keep(this);
            UserDefault* defaults = UserDefault::getInstance();
            if (unpacked)
                defaults->setStringForKey(keyOfVersion().c_str(), version);
            defaults->setStringForKey(keyOfDownloadedVersion().c_str(), "");
            defaults->flush();
            if (unsettled)
                _storageUsable = false;
            if (unpacked) {
                _storageUsable = true;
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
    // Files of two versions may stand there until a later start settles them.
    if (!_storageUsable)
        return;
    FileUtils* fileUtils = FileUtils::getInstance();
    std::vector<std::string> paths = fileUtils->getSearchPaths();
    paths.insert(paths.begin(), _storagePath);
    fileUtils->setSearchPaths(paths);
}

} // namespace extension
} // namespace rook

#include "tests/network/UpdateTestSupport.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "rook/network/UpdateInstaller.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/ManifestSigner.h"

namespace rooktest {

std::string makeZip(const std::vector<ZipEntry>& entries)
{
    char pattern[] = "/tmp/rooktest-zip-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return std::string();
    ::close(fd);
    zipFile zip = zipOpen64(pattern, APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        uLong madeBy = 20;
        if (entry.isLink) {
            info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
            madeBy = (3u << 8) | 20;  // made on Unix: the upper attribute half is the mode
        }
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                madeBy, 0, 0);
        if (!entry.content.empty())
            zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::string bytes = readWholeFile(pattern);
    std::remove(pattern);
    return bytes;
}

namespace {

std::string digestHex(const std::string& bytes, const EVP_MD* kind)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    std::ostringstream hex;
    for (unsigned int i = 0; i < length; ++i)
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(digest[i]);
    return hex.str();
}

} // namespace

// OpenSSL's digests: independent of the engine's own MD5.
std::string md5Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_md5());
}

std::string sha256Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_sha256());
}

off_t fileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::set<std::string> listFilesBelow(const std::string& dir)
{
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            files.insert(std::filesystem::relative(it->path(), dir).string());
    }
    return files;
}

Tree treeOf(const std::string& dir)
{
    Tree tree;
    for (const std::string& file : listFilesBelow(dir))
        tree[file] = readWholeFile(dir + file);
    return tree;
}

std::string describeTree(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
        text += entry.first + " (" + std::to_string(entry.second.size()) + " bytes)\n";
    return text;
}

void copyTree(const std::string& from, const std::string& to)
{
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

int inChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void recordInstallSteps(const std::string& steps, int killAt)
{
    rook::extension::UpdateInstaller::setStepObserver([steps, killAt, taken = 0](const std::string& step) mutable {
        FILE* file = std::fopen(steps.c_str(), "a");
        std::fprintf(file, "%s\n", step.c_str());
        std::fclose(file);
        if (taken++ == killAt)
            ::kill(::getpid(), SIGKILL);
    });
}

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> installLeftovers(const std::string& storage)
{
    const std::string bare = storage.substr(0, storage.size() - 1);
    std::vector<std::string> left;
    for (const std::string& path : {bare + ".journal", bare + "_backup", bare + ".manifest.new"}) {
        if (std::filesystem::exists(path))
            left.push_back(path);
    }
    return left;
}

// ---------------------------------------------------------------------------------------
// TestStorage

const std::vector<TestStorage::Kind>& TestStorage::kinds()
{
    // Every kind, in the order of their declaration.
    static const std::vector<Kind> all = [] {
        std::vector<Kind> kinds;
        for (int kind = PLAIN; kind <= PARENT_TAKES_NO_ENTRY_LEFTOVERS_MADE; ++kind)
            kinds.push_back(static_cast<Kind>(kind));
        return kinds;
    }();
    return all;
}

const char* TestStorage::name(Kind kind)
{
    switch (kind) {
    case PLAIN:
        return "plain";
    case TRAILING_SLASHES:
        return "trailing slashes";
    case DOUBLED_SLASHES:
        return "doubled slashes";
    case TRAILING_DOT:
        return "a final \"/.\"";
    case DOT_PARTS:
        return "\".\" parts";
    case LINK_BESIDE:
        return "a link to a folder beside it";
    case LINK_TO_ANOTHER_FILE_SYSTEM:
        return "a link to another file system";
    case MOUNT_POINT:
        return "a mount point";
    case MOUNT_INSIDE:
        return "a mount point of another file system inside it";
    case LINKED_PARENT:
        return "a linked parent";
    case LINK_TWO_LEVELS_UP:
        return "a link two levels up";
    case PARENT_TAKES_NO_ENTRY:
        return "a parent that takes no entry";
    case PARENT_TAKES_NO_ENTRY_TEMP_MADE:
        return "a parent that takes no entry, the temporary folder made before";
    case PARENT_TAKES_NO_ENTRY_LEFTOVERS_MADE:
        return "a parent that takes no entry, the temporary folder and an earlier install's leftovers there";
    }
    return "";
}

namespace {

void storageMakeDirectories(const std::string& path)
{
    std::filesystem::create_directories(path);
}

// Every "/" doubled, as a path joined carelessly gives it.
std::string storageDoubled(const std::string& path)
{
    std::string doubled;
    for (char c : path)
        doubled += c == '/' ? std::string("//") : std::string(1, c);
    return doubled;
}

} // namespace

namespace {

// A folder made on another file system than `here` (/dev/shm), or empty with `skipped` saying why
// none can be.
std::string storageElsewhere(const std::string& here, std::string* skipped)
{
    char pattern[] = "/dev/shm/rooktest-storage-XXXXXX";
    if (!::mkdtemp(pattern)) {
        *skipped = "no folder can be made in /dev/shm";
        return std::string();
    }
    struct stat near;
    struct stat far;
    if (::stat(here.c_str(), &near) != 0 || ::stat(pattern, &far) != 0 || near.st_dev == far.st_dev)
        *skipped = "/dev/shm is no other file system than " + here;
    return pattern;
}

} // namespace

TestStorage::TestStorage(Kind kind, const std::string& base, const std::string& leaf, const std::string& inner)
    : _kind(kind)
{
    const std::string w = base + "w/";
    _parent = w;
    _plainPath = w + leaf + "/";
    _files = _plainPath;
    _path = w + leaf;
    switch (kind) {
    case PLAIN:
        storageMakeDirectories(_files);
        break;
    case TRAILING_SLASHES:
        storageMakeDirectories(_files);
        _path = w + leaf + "///";
        break;
    case DOUBLED_SLASHES:
        storageMakeDirectories(_files);
        _path = storageDoubled(_plainPath);
        break;
    case TRAILING_DOT:
        storageMakeDirectories(_files);
        _path = w + leaf + "/.";
        break;
    case DOT_PARTS:
        storageMakeDirectories(_files);
        _path = base + "w/./" + leaf + "/./";
        break;
    case LINK_BESIDE:
        _files = w + "real-" + leaf + "/";
        storageMakeDirectories(_files);
        _linkTarget = "real-" + leaf;
        ::symlink(_linkTarget.c_str(), (w + leaf).c_str());
        break;
    case LINK_TO_ANOTHER_FILE_SYSTEM: {
        storageMakeDirectories(w);
        _elsewhere = storageElsewhere(w, &_skipped);
        if (!_skipped.empty())
            break;
        _files = _elsewhere + "/" + leaf + "/";
        storageMakeDirectories(_files);
        _linkTarget = _elsewhere + "/" + leaf;
        ::symlink(_linkTarget.c_str(), (w + leaf).c_str());
        break;
    }
    case MOUNT_POINT: {
        storageMakeDirectories(_plainPath);
        _files = base + "mounted/";
        storageMakeDirectories(_files);
        // Whether a mount namespace and a bind mount can be had here (root, and allowed).
        const int status = inChild([this] { return enter() ? 0 : 1; });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            _skipped = "no mount namespace or bind mount can be made here";
        break;
    }
    case MOUNT_INSIDE: {
        _inner = inner + "/";
        storageMakeDirectories(_plainPath + _inner);
        _elsewhere = storageElsewhere(w, &_skipped);
        if (!_skipped.empty())
            break;
        _innerFiles = _elsewhere + "/" + _inner;
        storageMakeDirectories(_innerFiles);
        const int status = inChild([this] { return enter() ? 0 : 1; });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            _skipped = "no mount namespace or bind mount can be made here";
        break;
    }
    case LINKED_PARENT:
        storageMakeDirectories(base + "real-w/" + leaf);
        ::symlink("real-w", (base + "w").c_str());
        _files = base + "real-w/" + leaf + "/";
        break;
    case LINK_TWO_LEVELS_UP:
        storageMakeDirectories(base + "real-top/w/" + leaf);
        ::symlink("real-top", (base + "top").c_str());
        _parent = base + "top/w/";
        _plainPath = _parent + leaf + "/";
        _path = _parent + leaf;
        _files = base + "real-top/w/" + leaf + "/";
        break;
    case PARENT_TAKES_NO_ENTRY:
    case PARENT_TAKES_NO_ENTRY_TEMP_MADE:
    case PARENT_TAKES_NO_ENTRY_LEFTOVERS_MADE: {
        storageMakeDirectories(_files);
        if (kind != PARENT_TAKES_NO_ENTRY)
            storageMakeDirectories(w + leaf + "_temp");
        if (kind == PARENT_TAKES_NO_ENTRY_LEFTOVERS_MADE) {
            // What an install killed before it wrote its journal leaves.
            for (const char* leftover : {".manifest.new", ".journal.new"})
                std::ofstream(w + leaf + leftover) << "left by an earlier install";
        }
        // Root writes where modes forbid it; an immutable folder takes no new entry from
        // anyone (where the file system has the attribute).
        const std::string bare = w.substr(0, w.size() - 1);
        if (std::system(("chattr +i '" + bare + "' 2>/dev/null").c_str()) != 0) {
            _skipped = "the file system of " + w + " has no immutable folders (chattr +i)";
            break;
        }
        _locked = bare;
        const std::string probe = w + "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            _skipped = "an immutable folder takes new entries here";
        }
        break;
    }
    }
}

TestStorage::~TestStorage()
{
    if (!_locked.empty())
        std::system(("chattr -i '" + _locked + "' 2>/dev/null").c_str());
    if (!_elsewhere.empty()) {
        std::error_code error;
        std::filesystem::remove_all(_elsewhere, error);
    }
}

bool TestStorage::enter() const
{
    if (_kind != MOUNT_POINT && _kind != MOUNT_INSIDE)
        return true;
    const std::string source = _kind == MOUNT_POINT ? _files : _innerFiles;
    const std::string target = _kind == MOUNT_POINT ? _plainPath : _plainPath + _inner;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        std::fprintf(stderr, "cannot mount %s on %s: %s\n", source.c_str(), target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::string TestStorage::located(const std::string& relative) const
{
    if (!_inner.empty() && relative.compare(0, _inner.size(), _inner) == 0)
        return _innerFiles + relative.substr(_inner.size());
    return _files + relative;
}

Tree TestStorage::tree() const
{
    Tree tree = treeOf(_files);
    if (!_innerFiles.empty()) {
        for (const auto& file : treeOf(_innerFiles))
            tree[_inner + file.first] = file.second;
    }
    return tree;
}

std::set<std::string> TestStorage::fileNames() const
{
    std::set<std::string> names;
    for (const auto& file : tree())
        names.insert(file.first);
    return names;
}

std::set<std::string> TestStorage::besideStorage() const
{
    std::set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(_parent, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename().string());
    return names;
}

bool TestStorage::unchangedInKind() const
{
    std::string bare = _plainPath.substr(0, _plainPath.size() - 1);
    struct stat info;
    if (::lstat(bare.c_str(), &info) != 0)
        return false;
    if (!isLink())
        return S_ISDIR(info.st_mode);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(bare.c_str(), target, sizeof target);
    return S_ISLNK(info.st_mode) && length > 0 && std::string(target, static_cast<size_t>(length)) == _linkTarget;
}

std::string indentedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

namespace {

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace

std::string releaseManifest(const Release& release, const std::string& base, bool withAssets)
{
    std::string json = "{\n";
    json += "    \"packageUrl\": " + jsonString(base + "/files") + ",\n";
    json += "    \"remoteManifestUrl\": " + jsonString(base + "/project.manifest") + ",\n";
    json += "    \"remoteVersionUrl\": " + jsonString(base + "/version.manifest") + ",\n";
    json += "    \"version\": " + jsonString(release.version);
    if (withAssets) {
        json += ",\n    \"assets\": {";
        bool first = true;
        for (const auto& asset : release.assets) {
            json += first ? "\n" : ",\n";
            first = false;
            const std::string md5 = asset.second.md5.empty() ? md5Hex(asset.second.content) : asset.second.md5;
            json += "        " + jsonString(asset.first) + ": {\"md5\": " + jsonString(md5);
            if (!asset.second.path.empty())
                json += ", \"path\": " + jsonString(asset.second.path);
            if (asset.second.compressed)
                json += ", \"compressed\": true";
            if (asset.second.declareSize)
                json += ", \"size\": " + std::to_string(asset.second.content.size());
            json += "}";
        }
        json += "\n    },\n    \"searchPaths\": [";
        for (size_t i = 0; i < release.searchPaths.size(); ++i)
            json += (i ? ", " : "") + jsonString(release.searchPaths[i]);
        json += "]";
    }
    return json + "\n}\n";
}

void publishRelease(const Release& release, const std::string& root, const std::string& base)
{
    writeFile(root + "version.manifest", releaseManifest(release, base, false));
    writeFile(root + "project.manifest", releaseManifest(release, base));
    for (const auto& asset : release.assets) {
        const std::string path = asset.second.path.empty() ? asset.first : asset.second.path;
        if (path.find("..") == std::string::npos)  // a path that climbs out is not served
            writeFile(root + "files/" + path, asset.second.content);
    }
}

bool signRelease(const std::string& key, const std::string& root)
{
    return ManifestSigner::run("sign " + key + " " + root + "project.manifest --assets " + root + "files");
}

} // namespace rooktest

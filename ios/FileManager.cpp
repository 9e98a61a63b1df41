/*
 * Checks, creates and writes paths, and picks the per-user folders on top of that. A write goes to
 * a temporary sibling, which replaces the target only once the write, flush and close have
 * succeeded. The documents folder is one process-wide setting under a mutex; the caches folder is
 * derived from it, so changing the setting moves both.
 */
#include "ios/FileManager.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ios {

namespace {

std::mutex g_directoriesMutex;

// The Documents directory set (empty: the default). Never destroyed: threads ask for it while
// the process ends.
std::string& documentsSetting()
{
    static auto* path = new std::string;
    return *path;
}

std::string defaultDocumentsDirectory()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over: with "data" there and HOME=/home/u the result is
    // /home/u/.local/share/rook.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/rook";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share/rook";
    return "/tmp/rook";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool writeAll(int fd, const unsigned char* bytes, size_t size)
{
    // write may take only part of the bytes: if 4096 of 10000 go out, the next round starts at
    // offset 4096 with 5904 left.
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool FileManager::fileExistsAtPath(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileManager::createDirectoryAtPath(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Create each missing level from the top down.
    size_t pos = 0;
    while (true) {
        // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b", where find
        // returns npos and substr takes the whole path.
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    // EEXIST above also covers a plain file in the way, so the type is checked at the end.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileManager::writeFileAtomically(const std::string& path, const void* bytes, size_t size)
{
    if (path.empty() || path.back() == '/')
        return false;
    std::string tmp = path + ".tmp-XXXXXX";
    // mkstemp fills in the X's in place, so tmp then holds the real name that rename and unlink
    // need.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, static_cast<const unsigned char*>(bytes), size);
    ok = ok && ::fsync(fd) == 0;
    // Keep the permissions an ordinary file would get (mkstemp makes it 0600).
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0)
        ok = false;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

void setDocumentsDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_directoriesMutex);
    documentsSetting() = withoutTrailingSlash(path);
}

std::string documentsDirectory()
{
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(g_directoriesMutex);
        const std::string& set = documentsSetting();
        dir = set.empty() ? defaultDocumentsDirectory() : set;
    }
    // Runs at every call, after the lock is released, so a folder deleted in the meantime is made
    // again.
    FileManager::createDirectoryAtPath(dir);
    return dir;
}

std::string cachesDirectory()
{
    std::string dir = documentsDirectory() + "/Caches";
    FileManager::createDirectoryAtPath(dir);
    return dir;
}

} // namespace ios

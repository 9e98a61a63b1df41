/*
 * Keeps one process-wide folder and resolves resource names against it. The setter stores a
 * normalised absolute path under a mutex; lookups copy it out under the same mutex, then touch the
 * file system with the lock released. With no folder set, the working directory is read afresh at
 * each lookup.
 */
#include "ios/Bundle.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ios {

namespace {

std::mutex g_bundleMutex;

// The bundle's folder set (empty: the working directory). Never destroyed: threads look files
// up in the bundle while the process ends.
std::string& bundlePathSetting()
{
    static auto* path = new std::string;
    return *path;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return path.empty() ? std::string(cwd) : std::string(cwd) + "/" + path;
}

} // namespace

void Bundle::setMainBundlePath(const std::string& path)
{
    // Resolved once, here, so a later change of working directory does not move a bundle that was
    // set as a relative path.
    std::string dir = path.empty() ? std::string() : absolute(path);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::lock_guard<std::mutex> lock(g_bundleMutex);
    bundlePathSetting() = dir;
}

std::string Bundle::mainBundlePath()
{
    {
        std::lock_guard<std::mutex> lock(g_bundleMutex);
        const std::string& set = bundlePathSetting();
        if (!set.empty())
            return set;
    }
    return absolute(std::string());
}

std::string Bundle::pathForResource(const std::string& name, const std::string& directory)
{
    if (name.empty())
        return std::string();
    std::string path = mainBundlePath() + "/";
    if (!directory.empty()) {
        // Leading slashes are dropped so that the parts join with one: in bundle "/b", "/img" and
        // "a.png" give "/b/img/a.png", and "//" alone means the top level.
        size_t first = directory.find_first_not_of('/');
        if (first != std::string::npos) {
            path += directory.substr(first);
            if (path.back() != '/')
                path += '/';
        }
    }
    path += name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    return path;
}

} // namespace ios

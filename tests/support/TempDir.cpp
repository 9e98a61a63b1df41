#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "rook/platform-ios/FileUtils.h"

namespace rooktest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rooktest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    _path = pattern + "/";
}

TempDir::~TempDir()
{
    forgetInFileUtils();
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void TempDir::forgetInFileUtils() const
{
    rook::FileUtils* files = rook::FileUtils::peekInstance();
    if (!files)
        return;
    // Search paths into the directory go with it, and so does every path found so far: a name
    // resolved below it would go on answering with a file that is gone, and the next test's
    // directory may be searched under the same name.
    const std::vector<std::string> requested = files->getOriginalSearchPaths();
    std::vector<std::string> kept;
    for (const std::string& entry : requested)
        if ((entry + "/").compare(0, _path.size(), _path) != 0)
            kept.push_back(entry);
    if (kept.size() != requested.size())
        files->setSearchPaths(kept);
    files->purgeCachedEntries();
}

std::string TempDir::write(const std::string& relative, const std::string& contents) const
{
    std::filesystem::path full = std::filesystem::path(_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << contents;
    return full.string();
}

} // namespace rooktest

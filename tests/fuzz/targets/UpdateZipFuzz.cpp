// Fuzz entry point for the unpacking of a downloaded update archive into the storage directory:
// whatever the archive says, nothing may be written outside the storage, neither through a
// name nor through the link that stands in the storage and points out of it.
#include <unzip.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rook/network/UpdateFiles.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

namespace fs = std::filesystem;

namespace {

// Bounds each input's work: archives that declare more than this many bytes in all are skipped
// (the unpacking reads no entry past its declared size).
constexpr uint64_t kUpdateZipFuzzDeclaredLimit = uint64_t(4) << 20;

bool updateZipFuzzWithinLimit(const std::string& archive)
{
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return true;  // refused before anything is written
    uint64_t declared = 0;
    bool within = true;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && within; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        declared += info.uncompressed_size;
        within = info.uncompressed_size <= kUpdateZipFuzzDeclaredLimit && declared <= kUpdateZipFuzzDeclaredLimit;
    }
    unzClose(zip);
    return within;
}

// Everything below `root` that is a link, other than the one the entry made.
bool updateZipFuzzOnlyKnownLinks(const std::string& root, const std::string& known)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_symlink(error) && it->path() != fs::path(known))
            return false;
    }
    return true;
}

} // namespace

int fuzzUpdateZip(const uint8_t* data, size_t size)
{
    // One directory for the run, emptied after each input: the archive beside the storage, and
    // a directory outside the storage that a link in it points to.
    static FuzzDirectory work("rookfuzz-updatezip");
    if (work.path().empty())
        return 0;
    const std::string archive = work.path() + "update.zip";
    const std::string storage = work.path() + "storage/";
    const std::string outside = work.path() + "outside/";
    const std::string link = storage + "linked";
    std::error_code error;
    if (fuzzWriteFile(archive, data, size) && updateZipFuzzWithinLimit(archive) && fs::create_directory(storage, error)
        && fs::create_directory(outside, error)) {
        fs::create_directory_symlink(outside, link, error);
        std::string failure;
        const bool unpacked = rook::extension::extractZipArchive(archive, storage, &failure);
        if (!unpacked && failure.empty())
            abort();  // a failure always says why
        // Nothing arrived outside the storage, and the archive made no link.
        if (!fs::is_empty(outside, error) || !updateZipFuzzOnlyKnownLinks(storage, link))
            abort();
        for (fs::directory_iterator it(work.path(), error), end; !error && it != end; it.increment(error)) {
            const fs::path name = it->path().filename();
            if (name != "update.zip" && name != "storage" && name != "outside")
                abort();
        }
    }
    work.empty();
    return 0;
}

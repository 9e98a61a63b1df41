// Fuzz entry point for the unpacking of a downloaded update archive into the storage directory:
// whatever the archive says, nothing may be written outside the storage, neither through a
// name nor through the link that stands in the storage and points out of it, no more may be
// written than the bounds on what an archive declares allow for its size, and every name the
// unpacking reports is the name of a file it wrote, in its plain form, once: the names the
// install compares with what it finds. Nothing is written in the places of the files the
// caller's refusal keeps (as the updaters keep their own files and other assets' places), nor
// below them or where they need a folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rook/foundation/ZipLayout.h"
#include "rook/network/UpdateFiles.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

namespace fs = std::filesystem;

namespace {

// The bytes of the files below `root`.
uint64_t updateZipFuzzWrittenBytes(const std::string& root)
{
    uint64_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error))
            bytes += it->file_size(error);
    }
    return bytes;
}

// The files below `root` (not through links), by their names below it.
std::set<std::string> updateZipFuzzFiles(const std::string& root)
{
    std::set<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error))
            files.insert(it->path().string().substr(root.size()));
    }
    return files;
}

// Every name reported is distinct, in the plain form (none of its parts empty, "." or ".."),
// below the root without a link on the way, and a file there; after an unpacking that
// succeeded, the names are those of every file below the root.
bool updateZipFuzzNamesHold(const std::string& root, const std::vector<std::string>& names, bool unpacked)
{
    const std::set<std::string> distinct(names.begin(), names.end());
    if (distinct.size() != names.size())
        return false;
    for (const std::string& name : names) {
        std::error_code error;
        if (rook::extension::relativePathDamage(name) || rook::extension::pathCrossesLink(root, name)
            || !fs::is_regular_file(fs::symlink_status(root + name, error)))
            return false;
    }
    return !unpacked || updateZipFuzzFiles(root) == distinct;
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

// The places an updater keeps for files other than the archive's: its own, another asset's.
const rook::extension::TakenPaths& updateZipFuzzTaken()
{
    static const rook::extension::TakenPaths taken = [] {
        rook::extension::TakenPaths paths;
        paths.add("project.manifest.temp", "the record");
        paths.add("project.manifest.temp.tmp", "the record's download");
        paths.add("res/plain.txt", "a plain asset");
        return paths;
    }();
    return taken;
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
    if (fuzzWriteFile(archive, data, size) && fs::create_directory(storage, error)
        && fs::create_directory(outside, error)) {
        fs::create_directory_symlink(outside, link, error);
        std::string failure;
        std::vector<std::string> names;
        const bool unpacked =
            rook::extension::extractZipArchive(archive, storage, &failure, &names, [](const std::string& name, bool folder) {
                return updateZipFuzzTaken().conflict(name, folder);
            });
        if (!unpacked && failure.empty())
            abort();  // a failure always says why
        if (!updateZipFuzzNamesHold(storage, names, unpacked))
            abort();
        // Nothing where the refusal keeps a place: no file written takes one, and none stands
        // there or below it.
        for (const std::string& name : updateZipFuzzFiles(storage)) {
            if (!updateZipFuzzTaken().conflict(name, false).empty())
                abort();
        }
        // Nothing arrived outside the storage, and the archive made no link.
        if (!fs::is_empty(outside, error) || !updateZipFuzzOnlyKnownLinks(storage, link))
            abort();
        // The unpacking stops every entry at its declared size and refuses archives that
        // declare more in all than the bounds allow.
        const uint64_t bound = std::max<uint64_t>(rook::ZipLayout::kRatioFloor,
                                                  uint64_t(size) * rook::ZipLayout::getMaxUnpackRatio());
        if (updateZipFuzzWrittenBytes(storage) > bound)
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

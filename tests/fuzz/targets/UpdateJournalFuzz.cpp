// Fuzz entry point for the install journal that every start reads: the bytes are read as a
// journal from memory, then a start's recovery runs on them as the journal of a storage
// directory on the disk, beside the update it names (a cut-short install of two files over
// version 1, and of a folder where version 1 has a file and a file where it has a folder) and
// links in the storage and the temporary directory that point out of both.
// Whatever the journal says, nothing outside the storage, its temporary and backup
// directories and the journal's place may change. The digest in the header is made to match
// the rest first, so that changed journals get past it.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

namespace fs = std::filesystem;
using rook::extension::UpdateInstaller;

namespace {

void journalFuzzCheck(bool holds)
{
    if (!holds)
        abort();
}

// The files of the directory below `root`, by relative path, with their contents (links by
// their targets).
std::map<std::string, std::string> journalFuzzFiles(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = it->path().lexically_relative(root).string();
        if (it->is_symlink(error))
            files[relative] = "-> " + fs::read_symlink(it->path(), error).string();
        else if (it->is_regular_file(error))
            files[relative] = std::to_string(it->file_size(error));
        else
            files[relative] = "/";
    }
    return files;
}

bool journalFuzzWrite(const std::string& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    return fuzzWriteFile(path, text.data(), text.size());
}

} // namespace

int fuzzUpdateJournal(const uint8_t* data, size_t size)
{
    std::string journal(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = journal.find('\n');
    if (lineEnd != std::string::npos && lineEnd >= 32)
        journal.replace(lineEnd - 32, 32, rook::extension::md5OfText(journal.substr(lineEnd + 1)));

    UpdateInstaller::Journal read;
    std::string damage;
    if (UpdateInstaller::parseJournal(journal, &read, &damage)) {
        // What is taken is what an install writes, to the byte.
        journalFuzzCheck(UpdateInstaller::journalBody(read.state, read.moves) == journal.substr(lineEnd + 1));
        journalFuzzCheck(!read.moves.empty() && read.moves.back().staged);
        for (const UpdateInstaller::Move& move : read.moves) {
            // A change of shape has no source; every other move but the manifest's has one.
            const bool sourceless = move.staged || move.aside || move.folder;
            journalFuzzCheck(rook::extension::isContainedRelativePath(move.to)
                             && (sourceless ? move.from.empty() : rook::extension::isContainedRelativePath(move.from)));
        }
    } else {
        journalFuzzCheck(!damage.empty());
    }

    // The disk as an install of version 2 over version 1 left it after writing its journal.
    static FuzzDirectory work("rookfuzz-journal");
    if (work.path().empty())
        return 0;
    const std::string& root = work.path();
    const std::string storage = root + "upgrade/";
    const std::string outside = root + "outside/";
    std::error_code error;
    if (!journalFuzzWrite(storage + "a.txt", "a of version 1")
        || !journalFuzzWrite(storage + "project.manifest", "{\"version\": \"1\"}")
        || !journalFuzzWrite(root + "upgrade_temp/a.txt", "a of version 2")
        || !journalFuzzWrite(root + "upgrade_temp/res/b.txt", "b, new in version 2")
        || !journalFuzzWrite(storage + "data", "a file of version 1")
        || !journalFuzzWrite(storage + "tree/leaf.txt", "a folder of version 1")
        || !journalFuzzWrite(root + "upgrade_temp/data/x.txt", "a folder of version 2")
        || !journalFuzzWrite(root + "upgrade_temp/tree", "a file of version 2")
        || !journalFuzzWrite(root + "upgrade.manifest.new", "{\"version\": \"2\"}")
        || !journalFuzzWrite(outside + "kept.txt", "outside") || !journalFuzzWrite(root + "upgrade.journal", journal))
        return 0;
    fs::create_directory_symlink(outside, storage + "linked", error);
    fs::create_directory_symlink(outside, root + "upgrade_temp/linked", error);
    const std::map<std::string, std::string> outsideBefore = journalFuzzFiles(outside);

    UpdateInstaller::recover(storage);

    journalFuzzCheck(journalFuzzFiles(outside) == outsideBefore);
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        journalFuzzCheck(name == "outside" || name == "upgrade" || name == "upgrade_temp" || name == "upgrade_backup"
                         || name == "upgrade.journal" || name == "upgrade.journal.damaged"
                         || name == "upgrade.manifest.new");
    }
    work.empty();
    return 0;
}

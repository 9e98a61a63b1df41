#include "rook/network/UpdateInstaller.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "rook/foundation/Log.h"
#include "rook/network/UpdateFiles.h"

namespace rook {
namespace extension {

namespace {

std::function<void(const std::string&)> s_stepObserver;
std::function<int(const std::string&)> s_journalOpener;

// The storages whose install this process left to a later start because the storage was no
// longer the folder the install began in (a mount that went away), each with that folder.
struct LeftToALaterStart {
    std::mutex mutex;
    std::map<std::string, std::pair<dev_t, ino_t>> storages;
};

LeftToALaterStart& installerLeftToALaterStart()
{
    // Never destroyed: a worker thread may install while the process ends.
    static LeftToALaterStart* const left = new LeftToALaterStart;
    return *left;
}

void installerStep(const std::string& step)
{
    if (s_stepObserver)
        s_stepObserver(step);
}

bool installerExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool installerIsDirectory(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The size of the file at `path` (not followed); -1 when no file stands there.
int64_t installerFileSize(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : -1;
}

std::string installerWithoutSlash(std::string path)
{
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string installerParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The names of what stands in the directory, "." and ".." left out; none when it cannot be read.
std::vector<std::string> installerEntryNames(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Every entry below root + relative that is not a directory, and every directory, as paths
// relative to root (directories without a final "/").
void installerListTree(const std::string& root, const std::string& relative, std::vector<std::string>* files,
                       std::vector<std::string>* folders)
{
    for (const std::string& name : installerEntryNames(root + relative)) {
        const std::string path = relative + name;
        if (installerIsDirectory(root + path)) {
            folders->push_back(path);
            installerListTree(root, path + "/", files, folders);
        } else {
            files->push_back(path);
        }
    }
}

// The folder a path names now (followed); zeros when none can be examined.
std::pair<dev_t, ino_t> installerIdentity(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {0, 0};
    return {info.st_dev, info.st_ino};
}

// What stands at a path, not followed.
enum class Standing { NOTHING, FOLDER, OTHER };

Standing installerStanding(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return Standing::NOTHING;
    return S_ISDIR(info.st_mode) ? Standing::FOLDER : Standing::OTHER;
}

// Whether everything below the folder is a file or a folder (no link, nothing else).
bool installerHoldsFilesAndFolders(const std::string& folder)
{
    for (const std::string& name : installerEntryNames(folder)) {
        struct stat info;
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &info) != 0)
            return false;
        if (S_ISDIR(info.st_mode) ? !installerHoldsFilesAndFolders(path) : !S_ISREG(info.st_mode))
            return false;
    }
    return true;
}

// Writes all `size` bytes at `fd`; false when it cannot (a full disk among the reasons).
bool installerWriteAll(int fd, const char* bytes, size_t size)
{
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Ends the durable writing of `path` through `fd`: made durable and closed, or removed when
// `whole` is false or that fails.
bool installerEndDurably(const std::string& path, int fd, bool whole)
{
    whole = whole && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !whole) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// Writes the whole text and makes it durable; false (with nothing left behind) on any failure,
// a full disk among them.
bool installerWriteDurably(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    return installerEndDurably(path, fd, installerWriteAll(fd, text.data(), text.size()));
}

void installerSyncDirectory(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Where a file that moves to another file system is copied, in the folder of its destination,
// until the copy is whole: one of the updaters' own names, which no update may hold (the
// installer before named it ".rook-update-copy", and took a game's file of that name with it).
constexpr const char kCopyName[] = ".rook-update-copying";

std::string installerCopyBeside(const std::string& destination)
{
    const size_t slash = destination.find_last_of('/');
    return (slash == std::string::npos ? std::string() : destination.substr(0, slash + 1)) + kCopyName;
}

// Copies the file whole (its mode kept) and makes the copy durable; false (with nothing left
// behind) on any failure.
bool installerCopyDurably(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info;
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0644;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool whole = true;
    char chunk[65536];
    while (whole) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        whole = installerWriteAll(out, chunk, static_cast<size_t>(n));
    }
    ::close(in);
    return installerEndDurably(to, out, whole);
}

// Moves the file `from` to `to`, replacing what stands there: a rename, or for a move that may
// cross file systems (`across`) and does, a copy beside `to`, made durable, renamed over `to`,
// and then the removal of `from`. False when it failed; the copy is then gone, unless the
// process died.
bool installerTransfer(const std::string& from, const std::string& to, bool across)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (!across || errno != EXDEV)
        return false;
    const std::string copy = installerCopyBeside(to);
    if (!installerCopyDurably(from, copy))
        return false;
    installerStep("copied " + from + " beside " + to);
    if (::rename(copy.c_str(), to.c_str()) != 0) {
        ::unlink(copy.c_str());
        return false;
    }
    // In place for good before its source goes: the two lie on different file systems.
    installerSyncDirectory(installerParentOf(to));
    installerStep("put the copy of " + from + " in place");
    if (::unlink(from.c_str()) != 0)
        return false;
    installerSyncDirectory(installerParentOf(from));
    return true;
}

// Moves what stands at `from`, a file or a folder with all it holds, to `to`: file by file (as
// installerTransfer moves each), folder by folder, removing each folder it emptied. Goes on from
// where a move cut short stopped: a file at both is whole at `to` (it was put there before its
// source went), so the one at `from` goes, and a copy cut short in a folder of `from` is
// removed. False when something could not be moved or removed, or is neither file nor folder.
bool installerMoveTree(const std::string& from, const std::string& to, bool across)
{
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode)) {
        if (installerFileSize(to) < 0)
            return installerTransfer(from, to, across);
        if (::unlink(from.c_str()) != 0)
            return false;
        installerSyncDirectory(installerParentOf(from));
        return true;
    }
    if (!S_ISDIR(info.st_mode))
        return false;
    const Standing there = installerStanding(to);
    if (there == Standing::OTHER || (there == Standing::NOTHING && ::mkdir(to.c_str(), 0777) != 0))
        return false;
    for (const std::string& name : installerEntryNames(from)) {
        const std::string path = from + "/" + name;
        if (name == kCopyName ? ::unlink(path.c_str()) != 0 : !installerMoveTree(path, to + "/" + name, across))
            return false;
    }
    installerSyncDirectory(to);
    if (::rmdir(from.c_str()) != 0)
        return false;
    installerSyncDirectory(installerParentOf(from));
    return true;
}

// Removes the folder when it holds nothing but folders (and copies cut short); false, leaving
// it, when it holds anything else.
bool installerRemoveFolders(const std::string& folder)
{
    for (const std::string& name : installerEntryNames(folder)) {
        const std::string path = folder + "/" + name;
        const Standing standing = installerStanding(path);
        if (standing == Standing::FOLDER ? !installerRemoveFolders(path)
                                         : name != kCopyName || ::unlink(path.c_str()) != 0)
            return false;
    }
    return ::rmdir(folder.c_str()) == 0;
}

// Removes the copies cut short in the folder and every folder below it.
void installerRemoveCopiesBelow(const std::string& folder)
{
    if (::unlink((folder + "/" + kCopyName).c_str()) == 0)
        installerStep("removed " + folder + "/" + kCopyName);
    for (const std::string& name : installerEntryNames(folder)) {
        if (installerIsDirectory(folder + "/" + name))
            installerRemoveCopiesBelow(folder + "/" + name);
    }
}

// What stands at `folder` (ending in "/") when it is no folder, a link or a file: not the
// installer's own, so it is removed as itself, never followed. False when such a thing stands
// there and cannot be removed.
bool installerClearFolderPlace(const std::string& folder)
{
    const std::string bare = installerWithoutSlash(folder);
    struct stat info;
    if (::lstat(bare.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return true;
    const char* kind = S_ISLNK(info.st_mode) ? "a link" : S_ISREG(info.st_mode) ? "a file" : "no folder";
    if (::unlink(bare.c_str()) != 0) {
        log("UpdateInstaller: %s is %s, not a folder of the installer's, and cannot be removed (%s)", bare.c_str(),
            kind, std::strerror(errno));
        return false;
    }
    installerSyncDirectory(installerParentOf(bare));
    installerStep("removed " + bare);
    log("UpdateInstaller: %s is %s, not a folder of the installer's: it is removed", bare.c_str(), kind);
    return true;
}

// The first line of a journal: this text, its form, a space, the MD5 digest of the rest, a line
// feed. Form 3 has moves of files alone, form 4 changes of shape too; the older forms began
// with "{" (no digest) or this text with a lower number.
constexpr const char kJournalName[] = "rook-update-journal ";
// The form of the journal of these moves: 4 with changes of shape, else 3.
int journalForm(const std::vector<UpdateInstaller::Move>& moves)
{
    for (const UpdateInstaller::Move& move : moves) {
        if (move.aside || move.folder)
            return 4;
    }
    return 3;
}

// No install writes a journal near this large.
constexpr size_t kJournalSizeLimit = size_t(64) << 20;

std::string installerErrorText(const char* what, int error)
{
    return std::string(what) + std::strerror(error);
}

// Reads the journal's bytes, one byte past the size limit at most (parseJournal refuses that);
// false, with `problem` saying why, when it cannot be opened or read.
bool installerReadJournalText(const std::string& path, std::string* text, std::string* problem)
{
    const int fd = s_journalOpener ? s_journalOpener(path) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *problem = installerErrorText("it cannot be opened: ", errno);
        return false;
    }
    bool whole = true;
    try {
        char chunk[16384];
        while (text->size() <= kJournalSizeLimit) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *problem = installerErrorText("it cannot be read: ", errno);
                whole = false;
            }
            if (n <= 0)
                break;
            text->append(chunk, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        *problem = installerErrorText("it cannot be read: ", ENOMEM);
        whole = false;
    }
    ::close(fd);
    return whole;
}

// 32 lower-case hexadecimal digits, as md5OfFile gives them.
bool isLowerCaseMd5(const std::string& text)
{
    return isMd5Digest(text) && std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}

} // namespace

const char* const UpdateInstaller::kWorkFolderName = ".rook-update-install";

UpdateInstaller::Places UpdateInstaller::Places::beside(const std::string& storage)
{
    Places places;
    places.storage = storage;
    places.temp = installerWithoutSlash(storage) + "_temp/";
    places.backup = backupPath(storage);
    places.journal = journalPath(storage);
    places.staged = installerWithoutSlash(storage) + ".manifest.new";
    return places;
}

UpdateInstaller::Places UpdateInstaller::Places::inside(const std::string& storage)
{
    Places places;
    places.storage = storage;
    places.work = storage + kWorkFolderName + "/";
    places.temp = places.work + "unpacked/";
    places.backup = places.work + "backup/";
    places.journal = places.work + "journal";
    places.staged = places.work + "staged";
    return places;
}

UpdateInstaller::UpdateInstaller(const std::string& storagePath, const std::string& tempPath)
    : UpdateInstaller([&] {
        Places places = Places::beside(storagePath);
        places.temp = tempPath;
        return places;
    }())
{
}

UpdateInstaller::UpdateInstaller(const Places& places) : _places(places) {}

std::string UpdateInstaller::backupPath(const std::string& storagePath)
{
    return installerWithoutSlash(storagePath) + "_backup/";
}

std::string UpdateInstaller::journalPath(const std::string& storagePath)
{
    return installerWithoutSlash(storagePath) + ".journal";
}

std::string UpdateInstaller::damagedJournalPath(const std::string& storagePath)
{
    return journalPath(storagePath) + ".damaged";
}

void UpdateInstaller::setStepObserver(std::function<void(const std::string& step)> observer)
{
    s_stepObserver = std::move(observer);
}

void UpdateInstaller::setJournalOpener(std::function<int(const std::string& path)> opener)
{
    s_journalOpener = std::move(opener);
}

bool UpdateInstaller::install(const std::string& manifestName, const std::string& manifestText,
                              const Selection& selected, std::string* failure, bool* unsettled)
{
    if (unsettled)
        *unsettled = false;
    // An install cut short before is settled first.
    switch (recover(_places)) {
    case Recovery::SETTLED:
        break;
    case Recovery::BLOCKED:
        *failure = _places.journal + " cannot be removed; no update is installed while it stands";
        return false;
    case Recovery::UNSETTLED:
        *failure = "the install that " + _places.journal
                   + " records is not settled; no update is installed before it is";
        if (unsettled)
            *unsettled = true;
        return false;
    }
    removeTree(_places.backup);
    if (!installerIsDirectory(installerWithoutSlash(_places.temp))) {
        *failure = _places.temp + " is not the folder of an update";
        return false;
    }

    std::vector<std::string> listed;
    std::vector<std::string> listedFolders;
    installerListTree(_places.temp, "", &listed, &listedFolders);
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const std::string& relative : listed) {
        // The manifest goes to its place last, whatever T holds under its name.
        if (selected(relative) && relative != manifestName)
            files.push_back(relative);
    }
    for (const std::string& folder : listedFolders) {
        if (selected(folder + "/"))
            folders.push_back(folder);
    }
    std::sort(files.begin(), files.end());
    std::vector<Move> moves;
    for (const std::string& relative : files) {
        if (!isContainedRelativePath(relative) || pathCrossesLink(_places.storage, relative)
            || pathCrossesLink(_places.backup, relative)) {
            *failure = relative + " would be written outside " + _places.storage;
            return false;
        }
        if (inWorkFolder(relative)) {
            *failure = relative + " would be written into " + _places.work;
            return false;
        }
        const std::string damage = nameDamage(relative);
        if (!damage.empty()) {
            *failure = relative + " cannot be installed: it " + damage;
            return false;
        }
        Move move;
        move.from = move.to = relative;
        move.size = installerFileSize(_places.temp + relative);
        move.md5 = md5OfFile(_places.temp + relative);
        if (move.size < 0 || move.md5.empty()) {
            *failure = "cannot read " + _places.temp + relative;
            return false;
        }
        moves.push_back(move);
    }
    for (const std::string& folder : folders) {
        if (!isContainedRelativePath(folder) || pathCrossesLink(_places.storage, folder)) {
            *failure = folder + "/ would be made outside " + _places.storage;
            return false;
        }
        const std::string damage = nameDamage(folder);
        if (!damage.empty()) {
            *failure = folder + "/ cannot be installed: it " + damage;
            return false;
        }
    }

    Move manifest;
    manifest.staged = true;
    manifest.to = manifestName;
    manifest.size = static_cast<int64_t>(manifestText.size());
    manifest.md5 = md5OfText(manifestText);
    moves.push_back(manifest);
    // What changes shape in S goes aside first; a file stood where a move goes when a file
    // stands there now, not moved aside with a folder it lies in.
    std::vector<std::string> destinations;
    for (const Move& move : moves)
        destinations.push_back(move.to);
    std::vector<Move> shapes;
    std::vector<std::string> made;
    if (!planShapes(destinations, folders, &shapes, &made, failure))
        return false;
    for (Move& move : moves)
        move.replaces = installerStanding(_places.storage + move.to) == Standing::OTHER;
    moves.insert(moves.begin(), shapes.begin(), shapes.end());
    // Any move may cross from one file system (or mount) to another: the storage may be a mount
    // point or a link to another volume, and a folder below it may be a mount point of its own.
    // Every move copies where a rename cannot cross, and its journal says so.
    for (Move& move : moves)
        move.across = true;
    // Nothing is installed that its journal could not tell again.
    std::string damage;
    if (!checkMoves(moves, &damage)) {
        *failure = "the update cannot be installed: " + damage;
        return false;
    }
    if (inWorkFolder(manifestName)) {
        *failure = manifestName + " would be written into " + _places.work;
        return false;
    }
    // The folders where nothing is in their way are made first, outside the journal, as those
    // that stand: a rollback leaves them, empty.
    for (const std::string& folder : made) {
        if (!makeParentDirectories(_places.storage, _places.storage + folder + "/")) {
            *failure = "cannot make " + _places.storage + folder + "/";
            return false;
        }
    }
    const std::string staged = _places.staged;
    if (!installerWriteDurably(staged, manifestText)) {
        *failure = "cannot write " + staged;
        return false;
    }
    installerStep("wrote " + staged);
    if (!writeJournal("install", moves)) {
        ::unlink(staged.c_str());
        *failure = "cannot write " + _places.journal;
        return false;
    }
    installerStep("wrote the journal");

    // S stays the folder the install began in (a mount that goes away leaves another in its
    // place): nothing is moved into, or undone in, another one.
    const std::pair<dev_t, ino_t> folder = installerIdentity(_places.storage);
    bool installed = makeBackup();
    if (!installed)
        *failure = "cannot make " + _places.backup;
    for (const Move& move : moves) {
        if (installed && installerIdentity(_places.storage) != folder) {
            *failure = _places.storage + " is no longer the folder the install began in";
            installed = false;
        }
        if (!installed || !forward(move, failure)) {
            installed = false;
            break;
        }
    }
    // Whole at the end, every file where it moved (a storage whose mount went away holds none).
    if (installed && !allArrived(moves, failure))
        installed = false;
    if (installed) {
        finish(true);
        return true;
    }
    if (installerIdentity(_places.storage) != folder) {
        // Its journal stays as it is, for a start that finds the storage again to settle: no
        // settling of this process moves anything into another folder in its place.
        {
            LeftToALaterStart& left = installerLeftToALaterStart();
            std::lock_guard<std::mutex> lock(left.mutex);
            left.storages[_places.storage] = folder;
        }
        *failure += "; the install is left to the next start";
        if (unsettled)
            *unsettled = true;
        return false;
    }
    if (rollBack(moves)) {
        finish(false);
    } else {
        *failure += "; it could not be undone whole, which the next start goes on doing";
        if (unsettled)
            *unsettled = true;
    }
    return false;
}

bool UpdateInstaller::checkRoom(std::string* failure) const
{
    auto cannot = [failure](const std::string& what, int error) {
        *failure = "cannot make " + what + " (" + std::strerror(error) + ")";
        return false;
    };
    struct stat info;
    const std::string temp = installerWithoutSlash(_places.temp);
    // A link or a file in its place is not the update's folder: it goes, as itself.
    if (!installerClearFolderPlace(_places.temp))
        return cannot(_places.temp, errno);
    if (::lstat(temp.c_str(), &info) != 0 && ::mkdir(temp.c_str(), 0777) != 0)
        return cannot(_places.temp, errno);
    // An install cut short before is settled by the install first, which then makes the rest.
    if (::lstat(_places.journal.c_str(), &info) == 0)
        return true;
    // What the install makes beside S, made as it makes it, whatever stands there: what an
    // earlier install left goes (as a start's recovery removes it), then the journal is written
    // as a fresh entry and renamed, here to the staged manifest's place, never the journal's, so
    // that a process that dies in between leaves nothing a start takes for an install.
    const std::string written = _places.journal + ".new";
    auto removed = [](const std::string& path) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
        if (errno != EISDIR)
            return false;
        removeTree(path);
        errno = EEXIST;
        return !installerExists(path);
    };
    if (!removed(written))
        return cannot(_places.journal, errno);
    if (!removed(_places.staged))
        return cannot(_places.staged, errno);
    const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return cannot(_places.journal, errno);
    ::close(fd);
    if (::rename(written.c_str(), _places.staged.c_str()) != 0) {
        const int error = errno;
        ::unlink(written.c_str());
        return cannot(_places.journal, error);
    }
    if (::unlink(_places.staged.c_str()) != 0)
        return cannot(_places.staged, errno);
    return true;
}

std::string UpdateInstaller::sourceOf(const Move& move) const
{
    return move.staged ? _places.staged : _places.temp + move.from;
}

bool UpdateInstaller::arrived(const Move& move) const
{
    const std::string destination = _places.storage + move.to;
    return installerFileSize(destination) == move.size && md5OfFile(destination) == move.md5;
}

std::string UpdateInstaller::nameDamage(const std::string& relative) const
{
    if (const char* why = relativePathDamage(relative))
        return why;
    if (inWorkFolder(relative))
        return "lies in " + _places.work;
    // Bound by the longest place it takes: below S, T or B, or a copy beside it there.
    const size_t slash = relative.rfind('/');
    const size_t folder = slash == std::string::npos ? 0 : slash + 1;
    const size_t longest = std::max(relative.size(), folder + sizeof kCopyName - 1);
    for (const std::string* place : {&_places.storage, &_places.temp, &_places.backup}) {
        if (place->size() + longest >= PATH_MAX)
            return "is too long for a path below " + *place;
    }
    return std::string();
}

bool UpdateInstaller::inWorkFolder(const std::string& relative) const
{
    const std::string& storage = _places.storage;
    const std::string& work = _places.work;
    if (work.empty() || work.compare(0, storage.size(), storage) != 0)
        return false;
    // The folder's name below S, without its final "/".
    const std::string folder = work.substr(storage.size(), work.size() - storage.size() - 1);
    return relative.compare(0, folder.size(), folder) == 0
           && (relative.size() == folder.size() || relative[folder.size()] == '/');
}

void UpdateInstaller::removeCopies(const Move& move) const
{
    for (const std::string& path : {_places.storage + move.to, sourceOf(move), _places.backup + move.to}) {
        const std::string copy = installerCopyBeside(path);
        if (::unlink(copy.c_str()) == 0)
            installerStep("removed " + copy);
    }
}

bool UpdateInstaller::makeBackup() const
{
    // Its parent is S's (beside S) or the installer's folder, which stand.
    const std::string backup = installerWithoutSlash(_places.backup);
    if (installerIsDirectory(backup))
        return true;
    if (::mkdir(backup.c_str(), 0777) != 0)
        return false;
    installerSyncDirectory(installerParentOf(backup));
    installerStep("made " + _places.backup);
    return true;
}

bool UpdateInstaller::planShapes(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                                 std::vector<Move>* shapes, std::vector<std::string>* made, std::string* failure) const
{
    const std::string& storage = _places.storage;
    // By path: whether a folder (else a file) moves aside.
    std::map<std::string, bool> asides;
    std::set<std::string> shaped;
    // The first part of `path` that stands in S as no folder (the whole path too, when
    // `itself`); empty when none does.
    auto noFolderOnTheWay = [&storage](const std::string& path, bool itself) {
        for (size_t slash = path.find('/');; slash = path.find('/', slash + 1)) {
            if (slash == std::string::npos && !itself)
                return std::string();
            const std::string part = path.substr(0, slash);
            const Standing standing = installerStanding(storage + part);
            if (standing == Standing::OTHER)
                return part;
            if (standing == Standing::NOTHING || slash == std::string::npos)
                return std::string();
        }
    };
    for (const std::string& file : files) {
        const std::string way = noFolderOnTheWay(file, false);
        if (!way.empty()) {
            asides.emplace(way, false);
        } else if (installerStanding(storage + file) == Standing::FOLDER) {
            if (!installerHoldsFilesAndFolders(storage + file)) {
                *failure = storage + file + "/, where " + file + " goes, holds a link or what is neither file nor folder";
                return false;
            }
            asides.emplace(file, true);
        }
    }
    for (const std::string& folder : folders) {
        const std::string way = noFolderOnTheWay(folder, true);
        if (!way.empty()) {
            asides.emplace(way, false);
            shaped.insert(folder);
        } else if (installerStanding(storage + folder) == Standing::NOTHING) {
            made->push_back(folder);
        }
    }
    for (const auto& aside : asides) {
        Move move;
        move.aside = true;
        move.to = aside.first;
        move.tree = aside.second;
        shapes->push_back(move);
    }
    for (const std::string& folder : shaped) {
        Move move;
        move.folder = true;
        move.to = folder;
        shapes->push_back(move);
    }
    return true;
}

bool UpdateInstaller::forwardAside(const Move& move, std::string* failure) const
{
    const std::string here = _places.storage + move.to;
    const std::string aside = _places.backup + move.to;
    // Still of the shape the journal found it in: a folder, or a file.
    const Standing standing = installerStanding(here);
    const bool old = standing == (move.tree ? Standing::FOLDER : Standing::OTHER);
    if (installerExists(aside)) {
        // Moved aside before the process died: what is left of it where it stood goes too.
        // What stands there in the other shape is the update's.
        if (old && !(move.tree ? installerMoveTree(here, aside, move.across) : ::unlink(here.c_str()) == 0)) {
            *failure = "cannot move the rest of " + here + " aside";
            return false;
        }
        return true;
    }
    if (!old) {
        // Of the update's shape: moved aside before, the backup gone with the end of the install.
        if (standing != Standing::NOTHING)
            return true;
        *failure = here + " is not the " + (move.tree ? "folder" : "file") + " that was to move aside";
        return false;
    }
    if (!makeParentDirectories(_places.backup, aside)
        || !(move.tree ? installerMoveTree(here, aside, move.across) : installerTransfer(here, aside, move.across))) {
        *failure = "cannot move " + here + " aside";
        return false;
    }
    installerStep("moved aside " + here);
    return true;
}

bool UpdateInstaller::rollBackAside(const Move& move) const
{
    const std::string here = _places.storage + move.to;
    const std::string aside = _places.backup + move.to;
    bool restored = true;
    if (installerExists(aside)) {
        const Standing standing = installerStanding(here);
        if (move.tree) {
            // What is left of the folder where it stood is the rest of it, whole file by file.
            restored = standing != Standing::OTHER && installerMoveTree(aside, here, move.across);
        } else if (standing == Standing::OTHER) {
            // The file is back, or never went (a copy to another file system cut short).
            restored = ::unlink(aside.c_str()) == 0;
        } else {
            // The folders the update made in its place go, when nothing else is left in them.
            restored = (standing == Standing::NOTHING || installerRemoveFolders(here))
                       && installerTransfer(aside, here, move.across);
        }
        if (restored)
            installerStep("put back " + here);
    }
    if (move.across) {
        if (installerIsDirectory(here))
            installerRemoveCopiesBelow(here);
        const std::string copy = installerCopyBeside(here);
        if (::unlink(copy.c_str()) == 0)
            installerStep("removed " + copy);
    }
    return restored;
}

bool UpdateInstaller::forward(const Move& move, std::string* failure) const
{
    if (move.aside)
        return forwardAside(move, failure);
    if (move.folder) {
        const std::string folder = _places.storage + move.to + "/";
        if (installerIsDirectory(installerWithoutSlash(folder)))
            return true;
        if (!makeParentDirectories(_places.storage, folder)) {
            *failure = "cannot make " + folder;
            return false;
        }
        installerStep("made " + folder);
        return true;
    }
    const std::string source = sourceOf(move);
    const std::string destination = _places.storage + move.to;
    const std::string aside = _places.backup + move.to;
    if (!installerExists(source)) {
        // Moved before the process died, if the file in its place is the one that moved.
        if (arrived(move))
            return true;
        *failure = source + " is gone and " + destination + " is not the file that was to move there";
        return false;
    }
    if (installerFileSize(source) != move.size) {
        *failure = source + " is not the file that was to move";
        return false;
    }
    if (installerExists(destination)) {
        if (installerIsDirectory(destination)) {
            *failure = "a directory is in the way of " + destination;
            return false;
        }
        // A copy to another file system put in place before the process died, before its
        // source was removed: what stood there is aside (or nothing did).
        if (move.across && (!move.replaces || installerFileSize(aside) >= 0) && arrived(move)) {
            if (::unlink(source.c_str()) != 0) {
                *failure = "cannot remove " + source;
                return false;
            }
            installerSyncDirectory(installerParentOf(source));
            installerStep("moved " + source);
            return true;
        }
        // Nothing stood there when the journal was written: the destination is no longer what
        // it was (a mount that went away, another file system in its place).
        if (!move.replaces) {
            *failure = destination + " holds a file where the journal found none";
            return false;
        }
        if (installerFileSize(aside) < 0) {
            if (!makeParentDirectories(_places.backup, aside) || !installerTransfer(destination, aside, move.across)) {
                *failure = "cannot move " + destination + " aside";
                return false;
            }
            installerStep("moved aside " + destination);
        }
    }
    if (!installerExists(destination) && move.replaces && installerFileSize(aside) < 0) {
        // A file stood there when the journal was written, and it has not moved aside.
        *failure = destination + " no longer holds the file the journal found there";
        return false;
    }
    if (!makeParentDirectories(_places.storage, destination) || !installerTransfer(source, destination, move.across)) {
        *failure = "cannot move " + source + " to " + destination;
        return false;
    }
    installerStep("moved " + source);
    return true;
}

bool UpdateInstaller::allArrived(const std::vector<Move>& moves, std::string* failure) const
{
    for (const Move& move : moves) {
        if (move.aside || move.folder || installerFileSize(_places.storage + move.to) == move.size)
            continue;
        *failure = _places.storage + move.to + " is not the file that moved there";
        return false;
    }
    return true;
}

bool UpdateInstaller::rollBack(const std::vector<Move>& moves) const
{
    // Marked first: a process that dies now goes on rolling back at the next start.
    if (writeJournal("rollback", moves))
        installerStep("marked the journal as rolling back");
    bool restored = true;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        // Folders made stay, empty, unless what stood in their place comes back.
        if (move->folder)
            continue;
        if (move->aside) {
            restored = rollBackAside(*move) && restored;
            continue;
        }
        const std::string source = sourceOf(*move);
        const std::string destination = _places.storage + move->to;
        const std::string aside = _places.backup + move->to;
        if (!installerExists(source)) {
            if (arrived(*move)) {
                // The file that moved goes back (the staged manifest's folder stands).
                if ((move->staged || makeParentDirectories(_places.temp, source))
                    && installerTransfer(destination, source, move->across))
                    installerStep("moved back " + destination);
                else
                    restored = false;
            } else if (!move->replaces && installerExists(destination)
                       && !installerIsDirectory(destination)) {
                // Nothing stood there before the install: what stands there now came with it,
                // whatever the journal says of it.
                if (::unlink(destination.c_str()) == 0)
                    installerStep("removed " + destination);
                else
                    restored = false;
            }
        } else if (move->across && !move->replaces && installerFileSize(aside) < 0 && installerExists(destination)
                   && !installerIsDirectory(destination) && arrived(*move)) {
            // Copied to another file system, on its way in or back, before the process died:
            // the file is at its source, and nothing stood at its destination.
            if (::unlink(destination.c_str()) == 0)
                installerStep("removed " + destination);
            else
                restored = false;
        }
        // What it replaced is put back; a file that was never replaced stays. A folder aside in
        // its place is the change of shape's, which puts it back.
        if (installerFileSize(aside) >= 0) {
            if (makeParentDirectories(_places.storage, destination)
                && installerTransfer(aside, destination, move->across))
                installerStep("put back " + destination);
            else
                restored = false;
        }
        if (move->across)
            removeCopies(*move);
    }
    return restored;
}

std::string UpdateInstaller::journalBody(const std::string& state, const std::vector<Move>& moves)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto text = [&writer](const std::string& value) {
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    writer.Key("state");
    text(state);
    writer.Key("count");
    writer.Uint64(moves.size());
    writer.Key("moves");
    writer.StartArray();
    // Paths relative to T and S: the application's directories may move between two starts (a
    // new version of the application is given a new container).
    auto flag = [&writer](const char* key, bool value) {
        writer.Key(key);
        writer.Bool(value);
    };
    for (const Move& move : moves) {
        writer.StartObject();
        if (move.aside || move.folder) {
            flag(move.aside ? "aside" : "folder", true);
            writer.Key("to");
            text(move.to);
            if (move.aside)
                flag("tree", move.tree);
        } else {
            if (move.staged) {
                flag("staged", true);
            } else {
                writer.Key("from");
                text(move.from);
            }
            writer.Key("to");
            text(move.to);
            writer.Key("size");
            writer.Int64(move.size);
            writer.Key("md5");
            text(move.md5);
            flag("replaces", move.replaces);
        }
        // A folder that is made moves nothing.
        if (move.across && !move.folder)
            flag("across", true);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool UpdateInstaller::writeJournal(const char* state, const std::vector<Move>& moves) const
{
    const std::string body = journalBody(state, moves);
    // Whole or not at all: written beside, then renamed over.
    const std::string written = _places.journal + ".new";
    const std::string header = kJournalName + std::to_string(journalForm(moves)) + " ";
    if (!installerWriteDurably(written, header + md5OfText(body) + "\n" + body))
        return false;
    if (::rename(written.c_str(), _places.journal.c_str()) != 0) {
        ::unlink(written.c_str());
        return false;
    }
    installerSyncDirectory(installerParentOf(_places.journal));
    return true;
}

bool UpdateInstaller::checkMoves(const std::vector<Move>& moves, std::string* damage)
{
    std::set<std::string> destinations;
    std::set<std::string> sources;
    std::set<std::string> asides;
    std::set<std::string> folders;
    // Moves aside come first, then the folders made, then the files, the manifest last.
    int order = 0;
    for (const Move& move : moves) {
        // Nothing is taken from or put outside T, S and B, and every path is as the install
        // lists the files of T: each part a name, none "." or "..".
        const char* why = relativePathDamage(move.to);
        if (why) {
            *damage = std::string("a destination ") + why;
            return false;
        }
        const int kind = move.aside ? 0 : move.folder ? 1 : 2;
        if (kind < order) {
            *damage = "a change of shape follows a move of a file";
            return false;
        }
        order = kind;
        if (move.aside || move.folder) {
            if (!(move.aside ? asides : folders).insert(move.to).second) {
                *damage = "two changes of shape go to " + move.to;
                return false;
            }
            continue;
        }
        if (!move.staged && (why = relativePathDamage(move.from))) {
            *damage = std::string("a source ") + why;
            return false;
        }
        // What moves is a file, read whole before its move was written.
        if (move.size < 0) {
            *damage = "the move to " + move.to + " has a negative size";
            return false;
        }
        if (!isLowerCaseMd5(move.md5)) {
            *damage = "the move to " + move.to + " has no MD5 digest";
            return false;
        }
        // No install moves two files to one place, or one file twice.
        if (!destinations.insert(move.to).second) {
            *damage = "two moves go to " + move.to;
            return false;
        }
        if (!move.staged && !sources.insert(move.from).second) {
            *damage = "two moves take " + move.from;
            return false;
        }
        // The manifest's move is the last, and only the last: without it no install is whole.
        if (&move != &moves.back() && move.staged) {
            *damage = "a move follows the manifest's";
            return false;
        }
    }
    if (moves.empty() || !moves.back().staged) {
        *damage = "it has no move of the manifest";
        return false;
    }
    // Nor does a file move into the place of a directory that another one moves into or that
    // is made, nor does something move aside from within what moves aside.
    std::set<std::string> placed = destinations;
    placed.insert(folders.begin(), folders.end());
    const std::pair<const std::set<std::string>*, const std::set<std::string>*> nested[] = {
        {&destinations, &placed}, {&sources, &sources}, {&asides, &asides}};
    for (const auto& pair : nested) {
        for (const std::string& path : *pair.first) {
            const auto below = pair.second->lower_bound(path + "/");
            if (folders.count(path) != 0 && pair.first == &destinations) {
                *damage = "a move goes to " + path + " and a folder is made there";
                return false;
            }
            if (below != pair.second->end() && below->compare(0, path.size() + 1, path + "/") == 0) {
                *damage = "a move goes to " + path + " and another below it";
                return false;
            }
        }
    }
    return true;
}

bool UpdateInstaller::parseJournal(const std::string& bytes, Journal* journal, std::string* damage)
{
    journal->state.clear();
    journal->moves.clear();
    if (bytes.size() > kJournalSizeLimit) {
        *damage = "it is larger than any journal";
        return false;
    }
    // "rook-update-journal ", the form, " ", the digest.
    const size_t name = std::strlen(kJournalName);
    const size_t magic = name + 2;
    const size_t lineEnd = bytes.find('\n');
    const bool named = bytes.compare(0, name, kJournalName) == 0;
    const int form = named && bytes.size() > magic && bytes[magic - 1] == ' ' ? bytes[name] - '0' : -1;
    if ((form != 3 && form != 4) || lineEnd != magic + 32) {
        const bool older = (!bytes.empty() && bytes[0] == '{') || (named && form >= 0 && form < 3);
        *damage = older ? "it is of an older form" : named ? "it is of another form" : "no header";
        return false;
    }
    const std::string body = bytes.substr(lineEnd + 1);
    if (bytes.compare(magic, 32, md5OfText(body)) != 0) {
        *damage = "its digest does not match";
        return false;
    }
    rapidjson::Document document;
    // Iterative: no nesting, however deep, runs the stack out.
    document.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("state")
        || !document["state"].IsString() || !document.HasMember("count") || !document["count"].IsUint64()
        || !document.HasMember("moves") || !document["moves"].IsArray()) {
        *damage = "it is not a journal";
        return false;
    }
    journal->state.assign(document["state"].GetString(), document["state"].GetStringLength());
    if (journal->state != "install" && journal->state != "rollback") {
        *damage = "its state is not one an install writes";
        return false;
    }
    const auto& list = document["moves"].GetArray();
    if (document["count"].GetUint64() != list.Size()) {
        *damage = "it lists " + std::to_string(list.Size()) + " of " + std::to_string(document["count"].GetUint64())
                  + " moves";
        return false;
    }
    auto textOf = [](const rapidjson::Value& entry, const char* key, std::string* out) {
        if (!entry.HasMember(key) || !entry[key].IsString())
            return false;
        out->assign(entry[key].GetString(), entry[key].GetStringLength());
        return true;
    };
    auto flagOf = [](const rapidjson::Value& entry, const char* key) {
        return entry.HasMember(key) && entry[key].IsBool() && entry[key].GetBool();
    };
    for (const auto& entry : list) {
        Move move;
        if (entry.IsObject() && (entry.HasMember("aside") || entry.HasMember("folder"))) {
            // A change of shape: its kind, where, and for a move aside whether it is a folder.
            move.aside = flagOf(entry, "aside");
            move.folder = flagOf(entry, "folder");
            if ((!move.aside && !move.folder) || !textOf(entry, "to", &move.to)
                || (move.aside && (!entry.HasMember("tree") || !entry["tree"].IsBool()))) {
                *damage = "a change of shape is not whole";
                return false;
            }
            move.tree = move.aside && entry["tree"].GetBool();
            move.across = move.aside && flagOf(entry, "across");
            journal->moves.push_back(move);
            continue;
        }
        if (!entry.IsObject() || !textOf(entry, "to", &move.to) || !textOf(entry, "md5", &move.md5)
            || !entry.HasMember("size") || !entry["size"].IsInt64() || !entry.HasMember("replaces")
            || !entry["replaces"].IsBool()) {
            *damage = "a move is not whole";
            return false;
        }
        move.size = entry["size"].GetInt64();
        move.replaces = entry["replaces"].GetBool();
        move.staged = entry.HasMember("staged") && entry["staged"].IsBool() && entry["staged"].GetBool();
        move.across = entry.HasMember("across") && entry["across"].IsBool() && entry["across"].GetBool();
        if (!move.staged && !textOf(entry, "from", &move.from)) {
            *damage = "a move has no source";
            return false;
        }
        journal->moves.push_back(move);
    }
    if (!checkMoves(journal->moves, damage))
        return false;
    // Nor anything else an install does not write: other members, members twice or in
    // another order, other forms of the same numbers and texts.
    if (journalBody(journal->state, journal->moves) != body || journalForm(journal->moves) != form) {
        *damage = "it is not written as an install writes it";
        return false;
    }
    return true;
}

UpdateInstaller::Reading UpdateInstaller::readJournal(Journal* journal, std::string* problem) const
{
    std::string bytes;
    if (!installerReadJournalText(_places.journal, &bytes, problem))
        return Reading::UNREADABLE;
    try {
        if (!parseJournal(bytes, journal, problem))
            return Reading::DAMAGED;
    } catch (const std::bad_alloc&) {
        *problem = installerErrorText("it cannot be read: ", ENOMEM);
        return Reading::UNREADABLE;
    }
    for (const Move& move : journal->moves) {
        if (pathCrossesLink(_places.storage, move.to) || pathCrossesLink(_places.backup, move.to)) {
            *problem = move.to + " leads out of " + _places.storage;
            return Reading::DAMAGED;
        }
        if (!move.staged && !move.aside && !move.folder && pathCrossesLink(_places.temp, move.from)) {
            *problem = move.from + " leads out of " + _places.temp;
            return Reading::DAMAGED;
        }
        if (inWorkFolder(move.to)) {
            *problem = move.to + " leads into " + _places.work;
            return Reading::DAMAGED;
        }
    }
    return Reading::GOOD;
}

UpdateInstaller::Disposal UpdateInstaller::disposeOfJournal(const std::string& notJournal) const
{
    if (!installerExists(_places.journal))
        return Disposal::REMOVED;
    if (installerIsDirectory(_places.journal))
        removeTree(_places.journal);
    else
        ::unlink(_places.journal.c_str());
    const std::string parent = installerParentOf(_places.journal);
    if (!installerExists(_places.journal)) {
        installerSyncDirectory(parent);
        installerStep("removed the journal");
        if (!notJournal.empty())
            log("UpdateInstaller: %s %s: it is removed", _places.journal.c_str(), notJournal.c_str());
        return Disposal::REMOVED;
    }
    // What cannot be removed is set aside, out of the way of the next install.
    const std::string subject = notJournal.empty() ? _places.journal : _places.journal + " " + notJournal + ", and";
    const std::string aside = _places.journal + ".damaged";
    removeTree(aside);
    if (::rename(_places.journal.c_str(), aside.c_str()) == 0) {
        installerSyncDirectory(parent);
        log("UpdateInstaller: %s cannot be removed: set aside as %s", subject.c_str(), aside.c_str());
        installerStep("set the journal aside");
        return Disposal::SET_ASIDE;
    }
    log("UpdateInstaller: %s can be neither removed nor renamed: no update is installed while it stands",
        subject.c_str());
    return Disposal::STANDS;
}

UpdateInstaller::Recovery UpdateInstaller::finish(bool removeTemp, const std::string& notJournal) const
{
    // The journal goes last: until then a start settles the install again.
    const std::string staged = _places.staged;
    if (::unlink(staged.c_str()) == 0)
        installerStep("removed " + staged);
    if (installerExists(_places.backup)) {
        removeTree(_places.backup);
        installerStep("removed the backup");
    }
    if (removeTemp && installerExists(_places.temp)) {
        removeTree(_places.temp);
        installerStep("removed " + _places.temp);
    }
    if (disposeOfJournal(notJournal) == Disposal::STANDS)
        return Recovery::BLOCKED;
    // The installer's own folder goes once nothing of the install is left in it.
    if (!_places.work.empty() && ::rmdir(installerWithoutSlash(_places.work).c_str()) == 0)
        installerStep("removed " + _places.work);
    return Recovery::SETTLED;
}

UpdateInstaller::Recovery UpdateInstaller::removeStorage(const std::string& why, const std::string& notJournal,
                                                         bool* storageRemoved) const
{
    // What S holds goes; S itself too, unless it is the game's link or a mount point, which
    // stay, empty.
    const std::string bare = installerWithoutSlash(_places.storage);
    for (const std::string& name : installerEntryNames(_places.storage))
        removeTree(_places.storage + name);
    if (installerIsDirectory(bare))
        ::rmdir(bare.c_str());
    if (!installerEntryNames(_places.storage).empty()) {
        // What is left of it stays out of use; the next start tries again.
        log("UpdateInstaller: %s, but %s cannot be removed: it is not used until it is", why.c_str(),
            _places.storage.c_str());
        return Recovery::UNSETTLED;
    }
    if (storageRemoved)
        *storageRemoved = true;
    installerStep("removed " + _places.storage);
    log("UpdateInstaller: %s: %s is removed, the packaged files are used", why.c_str(), _places.storage.c_str());
    return finish(true, notJournal);
}

UpdateInstaller::Recovery UpdateInstaller::settleWithoutJournal(const std::string& notJournal,
                                                                bool* storageRemoved) const
{
    // The backup stands from before an install's first move until it is complete or undone:
    // without a journal beside it, nothing tells which files of S are of which version.
    if (installerExists(_places.backup))
        return removeStorage("an install into " + _places.storage + " was cut short and its journal is lost",
                             notJournal, storageRemoved);
    // Nothing was cut short; a finished or abandoned install may have left these.
    return finish(false, notJournal);
}

UpdateInstaller::Recovery UpdateInstaller::recover(const std::string& storagePath, bool* storageRemoved)
{
    return recover(Places::beside(storagePath), storageRemoved);
}

UpdateInstaller::Recovery UpdateInstaller::recover(const Places& places, bool* storageRemoved)
{
    if (storageRemoved)
        *storageRemoved = false;
    const std::string& storagePath = places.storage;
    if (storagePath.empty() || storagePath.back() != '/')
        return Recovery::SETTLED;
    {
        // An install this process left to a later start stays so while another folder stands
        // in the storage's place.
        LeftToALaterStart& left = installerLeftToALaterStart();
        std::lock_guard<std::mutex> lock(left.mutex);
        const auto found = left.storages.find(storagePath);
        if (found != left.storages.end()) {
            if (installerIdentity(storagePath) != found->second) {
                log("UpdateInstaller: %s is not the folder an install of this run began in, which is left to a "
                    "later start: it is not used and no update is installed into it",
                    storagePath.c_str());
                return Recovery::UNSETTLED;
            }
            left.storages.erase(found);
        }
    }
    UpdateInstaller installer(places);
    const std::string& journal = installer._places.journal;
    // What stands in the installer's folders' places that is not a folder is not its own: it
    // goes as itself before anything is looked up below those places (the installer's folder
    // first, below which the others may lie).
    for (const std::string* folder : {&places.work, &places.temp, &places.backup}) {
        if (!folder->empty() && !installerClearFolderPlace(*folder)) {
            log("UpdateInstaller: %s is not used and no update is installed until a later start can remove it",
                storagePath.c_str());
            return Recovery::UNSETTLED;
        }
    }
    removeTree(journal + ".new");
    struct stat info;
    if (::lstat(journal.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return installer.settleWithoutJournal("", storageRemoved);
        log("UpdateInstaller: the journal %s cannot be examined (%s): %s is not used and no update is "
            "installed until a later start settles it",
            journal.c_str(), std::strerror(errno), storagePath.c_str());
        return Recovery::UNSETTLED;
    }
    if (!S_ISREG(info.st_mode)) {
        // No install makes anything but a file there.
        const char* kind = S_ISDIR(info.st_mode) ? "a directory"
                           : S_ISLNK(info.st_mode) ? "a link"
                                                   : "no file";
        return installer.settleWithoutJournal(std::string("is ") + kind + ", not a journal", storageRemoved);
    }

    Journal read;
    std::string problem;
    switch (installer.readJournal(&read, &problem)) {
    case Reading::UNREADABLE:
        // Nothing is known to be wrong with it: all stays for a start that can read it.
        log("UpdateInstaller: the journal %s cannot be read for now (%s): %s is not used and no update is "
            "installed until a later start settles it",
            journal.c_str(), problem.c_str(), storagePath.c_str());
        return Recovery::UNSETTLED;
    case Reading::DAMAGED:
        return installer.removeStorage("the journal " + journal + " is damaged (" + problem + ")", "",
                                       storageRemoved);
    case Reading::GOOD:
        break;
    }

    if (read.state == "install") {
        std::string failure;
        bool completed = installer.makeBackup();
        if (!completed)
            failure = "cannot make " + installer._places.backup;
        for (const Move& move : read.moves) {
            if (!completed || !installer.forward(move, &failure)) {
                completed = false;
                break;
            }
        }
        completed = completed && installer.allArrived(read.moves, &failure);
        if (completed) {
            log("UpdateInstaller: completed the install into %s that was cut short", storagePath.c_str());
            return installer.finish(true);
        }
        log("UpdateInstaller: the install into %s that was cut short cannot be completed: %s", storagePath.c_str(),
            failure.c_str());
    }
    if (!installer.rollBack(read.moves)) {
        log("UpdateInstaller: the install into %s that was cut short could not be rolled back whole: it is "
            "not used, and a later start goes on rolling it back",
            storagePath.c_str());
        return Recovery::UNSETTLED;
    }
    log("UpdateInstaller: rolled back the install into %s that was cut short", storagePath.c_str());
    return installer.finish(false);
}

} // namespace extension
} // namespace rook

#include "rook/network/UpdateInstaller.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "rook/foundation/Log.h"
#include "rook/network/UpdateFiles.h"

namespace rook {
namespace extension {

namespace {

std::function<void(const std::string&)> s_stepObserver;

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

// Creates the directory that will hold `path`, with its missing parents.
bool installerMakeParents(const std::string& path)
{
    const std::string parent = installerParentOf(path);
    if (parent.empty() || installerIsDirectory(parent))
        return true;
    if (!installerMakeParents(parent))
        return false;
    return ::mkdir(parent.c_str(), 0777) == 0 || (errno == EEXIST && installerIsDirectory(parent));
}

int installerRemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void installerRemoveTree(const std::string& path)
{
    if (installerExists(path))
        ::nftw(installerWithoutSlash(path).c_str(), installerRemoveEntry, 64, FTW_DEPTH | FTW_PHYS);
}

// Every entry below root + relative that is not a directory, as paths relative to root.
void installerListFiles(const std::string& root, const std::string& relative, std::vector<std::string>* files)
{
    DIR* dir = ::opendir((root + relative).c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = relative + name;
        if (installerIsDirectory(root + path))
            installerListFiles(root, path + "/", files);
        else
            files->push_back(path);
    }
    ::closedir(dir);
}

// Writes the whole text and makes it durable; false (with nothing left behind) on any failure,
// a full disk among them.
bool installerWriteDurably(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !complete) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

void installerSyncDirectory(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The new manifest waits here until the journal is written.
std::string installerStagedManifest(const std::string& storage)
{
    return installerWithoutSlash(storage) + ".manifest.new";
}

} // namespace

UpdateInstaller::UpdateInstaller(const std::string& storagePath, const std::string& tempPath)
    : _storage(storagePath), _temp(tempPath), _backup(backupPath(storagePath)), _journal(journalPath(storagePath))
{
}

std::string UpdateInstaller::backupPath(const std::string& storagePath)
{
    return installerWithoutSlash(storagePath) + "_backup/";
}

std::string UpdateInstaller::journalPath(const std::string& storagePath)
{
    return installerWithoutSlash(storagePath) + ".journal";
}

void UpdateInstaller::setStepObserver(std::function<void(const std::string& step)> observer)
{
    s_stepObserver = std::move(observer);
}

bool UpdateInstaller::install(const std::string& manifestName, const std::string& manifestText,
                              const std::vector<std::string>& kept, std::string* failure)
{
    // An install cut short before is settled first.
    recover(_storage);
    installerRemoveTree(_backup);

    std::vector<std::string> files;
    installerListFiles(_temp, "", &files);
    std::sort(files.begin(), files.end());
    std::vector<Move> moves;
    for (const std::string& relative : files) {
        if (std::find(kept.begin(), kept.end(), relative) != kept.end())
            continue;
        if (!isContainedRelativePath(relative) || pathCrossesLink(_storage, relative)) {
            *failure = relative + " would be written outside " + _storage;
            return false;
        }
        moves.push_back({_temp + relative, relative});
    }

    const std::string staged = installerStagedManifest(_storage);
    if (!installerWriteDurably(staged, manifestText)) {
        *failure = "cannot write " + staged;
        return false;
    }
    installerStep("wrote " + staged);
    moves.push_back({staged, manifestName});
    if (!writeJournal("install", moves)) {
        ::unlink(staged.c_str());
        *failure = "cannot write " + _journal;
        return false;
    }
    installerStep("wrote the journal");

    for (const Move& move : moves) {
        if (!forward(move, failure)) {
            rollBack(moves);
            return false;
        }
    }
    finish(true);
    return true;
}

bool UpdateInstaller::forward(const Move& move, std::string* failure) const
{
    // Gone from its place: moved before the process died.
    if (!installerExists(move.from))
        return true;
    const std::string destination = _storage + move.relative;
    if (installerExists(destination)) {
        if (installerIsDirectory(destination)) {
            *failure = "a directory is in the way of " + destination;
            return false;
        }
        const std::string aside = _backup + move.relative;
        if (!installerExists(aside)) {
            if (!installerMakeParents(aside) || ::rename(destination.c_str(), aside.c_str()) != 0) {
                *failure = "cannot move " + destination + " aside";
                return false;
            }
            installerStep("moved aside " + destination);
        }
    }
    if (!installerMakeParents(destination) || ::rename(move.from.c_str(), destination.c_str()) != 0) {
        *failure = "cannot move " + move.from + " to " + destination;
        return false;
    }
    installerStep("moved " + move.from);
    return true;
}

void UpdateInstaller::rollBack(const std::vector<Move>& moves) const
{
    // Marked first: a process that dies now goes on rolling back at the next start.
    if (writeJournal("rollback", moves))
        installerStep("marked the journal as rolling back");
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        const std::string destination = _storage + move->relative;
        if (!installerExists(move->from) && installerExists(destination)) {
            installerMakeParents(move->from);
            if (::rename(destination.c_str(), move->from.c_str()) == 0)
                installerStep("moved back " + destination);
        }
        const std::string aside = _backup + move->relative;
        if (installerExists(aside) && ::rename(aside.c_str(), destination.c_str()) == 0)
            installerStep("put back " + destination);
    }
    finish(false);
}

bool UpdateInstaller::writeJournal(const char* state, const std::vector<Move>& moves) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("state");
    writer.String(state);
    writer.Key("moves");
    writer.StartArray();
    // The places beside S are recorded relative to S's directory: the application's directories
    // may move between two starts (a new version of the application is given a new container).
    const std::string around = installerParentOf(_journal) + "/";
    for (const Move& move : moves) {
        const std::string from =
            move.from.compare(0, around.size(), around) == 0 ? move.from.substr(around.size()) : move.from;
        writer.StartObject();
        writer.Key("from");
        writer.String(from.c_str(), static_cast<rapidjson::SizeType>(from.size()));
        writer.Key("to");
        writer.String(move.relative.c_str(), static_cast<rapidjson::SizeType>(move.relative.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // Whole or not at all: written beside, then renamed over.
    const std::string written = _journal + ".new";
    if (!installerWriteDurably(written, std::string(buffer.GetString(), buffer.GetSize())))
        return false;
    if (::rename(written.c_str(), _journal.c_str()) != 0) {
        ::unlink(written.c_str());
        return false;
    }
    installerSyncDirectory(installerParentOf(_journal));
    return true;
}

void UpdateInstaller::finish(bool removeTemp) const
{
    if (::unlink(_journal.c_str()) == 0) {
        installerSyncDirectory(installerParentOf(_journal));
        installerStep("removed the journal");
    }
    if (installerExists(_backup)) {
        installerRemoveTree(_backup);
        installerStep("removed the backup");
    }
    const std::string staged = installerStagedManifest(_storage);
    if (::unlink(staged.c_str()) == 0)
        installerStep("removed " + staged);
    if (removeTemp && installerExists(_temp)) {
        installerRemoveTree(_temp);
        installerStep("removed " + _temp);
    }
}

void UpdateInstaller::recover(const std::string& storagePath)
{
    if (storagePath.empty() || storagePath.back() != '/')
        return;
    std::string temp = storagePath;
    temp.insert(temp.size() - 1, "_temp");
    UpdateInstaller installer(storagePath, temp);
    const std::string& journal = installer._journal;
    ::unlink((journal + ".new").c_str());
    if (!installerExists(journal)) {
        // Nothing was cut short; a finished or abandoned install may have left these.
        installer.finish(false);
        return;
    }

    std::vector<Move> moves;
    std::string state;
    const std::string around = installerParentOf(journal) + "/";
    {
        FILE* file = std::fopen(journal.c_str(), "rb");
        std::string text;
        if (file) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                text.append(chunk, n);
            std::fclose(file);
        }
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        if (!document.HasParseError() && document.IsObject() && document.HasMember("state")
            && document["state"].IsString() && document.HasMember("moves") && document["moves"].IsArray()) {
            state = document["state"].GetString();
            for (const auto& entry : document["moves"].GetArray()) {
                if (!entry.IsObject() || !entry.HasMember("from") || !entry["from"].IsString() || !entry.HasMember("to")
                    || !entry["to"].IsString()) {
                    state.clear();
                    break;
                }
                const std::string from = entry["from"].GetString();
                moves.push_back({from.empty() || from[0] != '/' ? around + from : from, entry["to"].GetString()});
            }
        }
    }
    if (state != "install" && state != "rollback") {
        log("UpdateInstaller: the journal %s cannot be read: %s is removed, the packaged files are used",
            journal.c_str(), storagePath.c_str());
        installerRemoveTree(storagePath);
        installer.finish(true);
        return;
    }

    if (state == "install") {
        std::string failure;
        bool completed = true;
        for (const Move& move : moves) {
            if (!installer.forward(move, &failure)) {
                completed = false;
                break;
            }
        }
        if (completed) {
            installer.finish(true);
            log("UpdateInstaller: completed the install into %s that was cut short", storagePath.c_str());
            return;
        }
        log("UpdateInstaller: the install into %s that was cut short cannot be completed: %s", storagePath.c_str(),
            failure.c_str());
    }
    installer.rollBack(moves);
    log("UpdateInstaller: rolled back the install into %s that was cut short", storagePath.c_str());
}

} // namespace extension
} // namespace rook

#include "rook/network/UpgradeDirectory.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "rook/foundation/Log.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

namespace {

bool s_usable = true;

// The storages left out of the run, in their plain forms: no search path at or below one is
// taken, whoever adds it (a script, the start-up after the director's restart), until a
// recovery of this run settles it.
struct LeftOut {
    std::mutex mutex;
    std::set<std::string> storages;
};

LeftOut& upgradeLeftOut()
{
    // Never destroyed: the file utilities ask it from any thread while the process ends.
    static LeftOut* const left = new LeftOut;
    return *left;
}

bool upgradeIsLeftOut(const std::string& resolved)
{
    const std::string plain = plainDirectoryPath(resolved);
    LeftOut& left = upgradeLeftOut();
    std::lock_guard<std::mutex> lock(left.mutex);
    for (const std::string& storage : left.storages)
        if (plain.compare(0, storage.size(), storage) == 0)
            return true;
    return false;
}

} // namespace

std::string UpgradeDirectory::path() { return FileUtils::getInstance()->getWritablePath() + "upgrade/"; }

std::string UpgradeDirectory::brokenPath() { return FileUtils::getInstance()->getWritablePath() + "upgrade_broken/"; }

bool UpgradeDirectory::setAsideFor(const std::string& file)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string update = path();
    std::string full = file;
    if (!files->isAbsolutePath(full)) {
        // The name as the loader resolved it; names that are no file (a module of an archive)
        // resolve to nothing, quietly.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        full = files->fullPathForFilename(file);
        files->setPopupNotify(notify);
    }
    if (full.compare(0, update.size(), update) != 0)
        return false;
    return setAside(full + " does not load");
}

bool UpgradeDirectory::isInstalled()
{
    FileUtils* files = FileUtils::getInstance();
    const std::string update = path();
    if (!files->isDirectoryExist(update))
        return false;
    std::vector<std::string> found;
    files->listFilesRecursively(update, &found);
    // Directories are listed with their "/".
    for (const std::string& file : found)
        if (!file.empty() && file.back() != '/')
            return true;
    return false;
}

bool UpgradeDirectory::recover()
{
    s_usable = UpdateInstaller::recover(path()) != UpdateInstaller::Recovery::UNSETTLED;
    if (s_usable) {
        readmit(path());
    } else {
        LeftOut& left = upgradeLeftOut();
        std::lock_guard<std::mutex> lock(left.mutex);
        left.storages.insert(plainDirectoryPath(path()));
        FileUtils::setSearchPathRefusal(upgradeIsLeftOut);
    }
    return s_usable;
}

bool UpgradeDirectory::isUsable() { return s_usable; }

void UpgradeDirectory::leaveOut(const std::string& storage)
{
    if (storage.empty())
        return;
    // Compared in the plain form, however the game spelled a path ("w//upgrade/./res").
    const std::string plain = plainDirectoryPath(storage);
    if (plain == plainDirectoryPath(path()))
        s_usable = false;
    {
        LeftOut& left = upgradeLeftOut();
        std::lock_guard<std::mutex> lock(left.mutex);
        left.storages.insert(plain);
        FileUtils::setSearchPathRefusal(upgradeIsLeftOut);
    }
    // The search paths set again go through the refusal, which drops those at or below it, and
    // the resolved names are forgotten with them.
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(files->getSearchPaths());
    log("UpgradeDirectory: %s may hold files of two versions: it is off the search paths for the rest of this run",
        storage.c_str());
}

void UpgradeDirectory::readmit(const std::string& storage)
{
    LeftOut& left = upgradeLeftOut();
    std::lock_guard<std::mutex> lock(left.mutex);
    left.storages.erase(plainDirectoryPath(storage));
}

bool UpgradeDirectory::setAside(const std::string& reason)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string update = path();
    if (!s_usable || !files->isDirectoryExist(update))
        return false;
    // Out of the way first, in one step: a process that dies from here on starts next time
    // from the packaged files. The generation set aside before goes afterwards. All end in "/".
    const std::string broken = brokenPath();
    const std::string arriving = broken.substr(0, broken.size() - 1) + ".new/";
    auto bare = [](const std::string& directory) { return directory.substr(0, directory.size() - 1); };
    files->removeDirectory(arriving);  // left by a process that died here before
    const bool moved = std::rename(bare(update).c_str(), bare(arriving).c_str()) == 0;
    if (!moved)
        files->removeDirectory(update);
    files->purgeCachedEntries();
    removeWorkFiles();
    if (moved) {
        files->removeDirectory(broken);
        std::rename(bare(arriving).c_str(), bare(broken).c_str());
    }
    log("UpgradeDirectory: %s: the update is %s", reason.c_str(),
        moved ? ("moved aside to " + broken).c_str() : "removed");
    return true;
}

void UpgradeDirectory::removeWorkFiles()
{
    FileUtils* files = FileUtils::getInstance();
    std::string temp = path();
    temp.insert(temp.size() - 1, "_temp");
    // The journal first: one left behind would have the next start settle an install whose
    // files are gone, while a backup left without it only has the next start drop what is
    // left of the update, which is going anyway.
    files->removeFile(UpdateInstaller::journalPath(path()));
    files->removeFile(UpdateInstaller::damagedJournalPath(path()));
    files->removeDirectory(temp);
    files->removeDirectory(UpdateInstaller::backupPath(path()));
}

} // namespace extension
} // namespace rook

#include "rook/network/UpgradeDirectory.h"

#include <cstdio>
#include <vector>

#include "rook/foundation/Log.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace extension {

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

bool UpgradeDirectory::suppliesScripts()
{
    FileUtils* files = FileUtils::getInstance();
    const std::string update = path();
    if (!files->isDirectoryExist(update))
        return false;
    std::vector<std::string> found;
    files->listFilesRecursively(update, &found);
    for (const std::string& file : found) {
        const std::string extension = files->getFileExtension(file);
        if (extension == ".lua" || extension == ".luac")
            return true;
    }
    return false;
}

bool UpgradeDirectory::setAside(const std::string& reason)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string update = path();
    if (!files->isDirectoryExist(update))
        return false;
    const std::string broken = brokenPath();
    files->removeDirectory(broken);
    removeWorkFiles();
    // Both end in "/".
    const bool moved = std::rename(update.substr(0, update.size() - 1).c_str(),
                                   broken.substr(0, broken.size() - 1).c_str()) == 0;
    if (!moved)
        files->removeDirectory(update);
    files->purgeCachedEntries();
    log("UpgradeDirectory: %s: the update is %s", reason.c_str(),
        moved ? ("moved aside to " + broken).c_str() : "removed");
    return true;
}

void UpgradeDirectory::removeWorkFiles()
{
    FileUtils* files = FileUtils::getInstance();
    std::string temp = path();
    temp.insert(temp.size() - 1, "_temp");
    files->removeDirectory(temp);
    files->removeDirectory(UpdateInstaller::backupPath(path()));
    files->removeFile(UpdateInstaller::journalPath(path()));
    files->removeFile(UpdateInstaller::damagedJournalPath(path()));
}

} // namespace extension
} // namespace rook

// The manifest-based updates into every kind of storage path that games and devices give, each
// update in a process of its own that enters the storage first (a mount point is mounted in a
// mount namespace of that process's own), against the Python test server on loopback.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rook/network/AssetsManagerEx.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

class AssetsManagerExStorageTest : public AssetsManagerExTest {
protected:
    // An update of the storage in a child that enters it first. With `installs`, 0 when it ends
    // UPDATE_DONE with `release` the local manifest, found first through the search paths from
    // the storage's plain path; else 0 when it is refused before anything is fetched, with
    // MANIFEST_DOWNLOAD_FAILED naming `unmakeable`, version 1.0 still the local one. Otherwise
    // the number of what is wrong (each on stderr), or 7 when the storage cannot be entered.
    int updateInChild(const TestStorage& store, const Release& release, bool installs,
                      const std::string& unmakeable = "")
    {
        const size_t logged = readWholeFile(serverLog).size();
        const int status = inChild([&] {
            if (!store.enter())
                return 7;
            setUpEngine();
            RecordedManager recorded("project.manifest", store.path());
            AssetsManagerEx* manager = recorded.manager;
            if (!recorded.update())
                return 9;
            int wrong = 0;
            auto expect = [&wrong](bool holds, const std::string& what) {
                if (!holds) {
                    std::fprintf(stderr, "%s\n", what.c_str());
                    ++wrong;
                }
            };
            const Seen& last = recorded.events.back();
            expect(manager->getStoragePath() == store.plainPath(), "the storage path is " + manager->getStoragePath());
            if (!installs) {
                const std::string message = "Unable to update: cannot make " + unmakeable;
                expect(last.code == Code::MANIFEST_DOWNLOAD_FAILED
                           && last.message.compare(0, message.size(), message) == 0,
                       "not refused naming " + unmakeable + ":\n" + describe(recorded.events));
                expect(manager->getLocalManifest()->getVersion() == "1.0", "version 1.0 is not the local one");
                return wrong;
            }
            expect(last.code == Code::UPDATE_DONE, "the update did not end done:\n" + describe(recorded.events));
            expect(manager->getLocalManifest()->getVersion() == release.version,
                   "the local manifest is " + manager->getLocalManifest()->getVersion());
            FileUtils* files = FileUtils::getInstance();
            const std::vector<std::string> paths = files->getSearchPaths();
            expect(!paths.empty() && paths[0] == store.plainPath() + "res/"
                       && std::find(paths.begin(), paths.end(), store.plainPath()) != paths.end(),
                   "the search paths do not start with " + store.plainPath());
            for (const auto& asset : release.assets) {
                if (!asset.second.compressed) {
                    expect(files->getStringFromFile(asset.first) == asset.second.content,
                           asset.first + " does not resolve to its bytes");
                }
            }
            return wrong;
        });
        if (!installs) {
            EXPECT_EQ(assetRequestsSince(logged), std::vector<std::string>()) << "fetched before the refusal";
        }
        return status;
    }
};

} // namespace

// Every kind of storage path installs version 2 and then version 3 over it (moving the files it
// replaces aside) as a plain folder does: nothing is left beside it, its temporary folder is
// gone, a link stays the link it was; a storage whose parent takes no new entry is refused at
// the start, before anything is fetched, naming what cannot be made, and version 1 stays.
// Before: a link to a folder ended UPDATE_INCOMPLETE ("cannot move ..._temp/a.txt to .../a.txt",
// the linked storage taken for no folder), a linked parent "cannot make ...upgrade_backup/", a
// mount point and a link to another file system failed every move out of "<storage>_temp"
// with EXDEV; in a parent that takes no entry the update ended MANIFEST_DOWNLOAD_FAILED with
// "No such file or directory", or with "_temp" there it downloaded everything and failed with
// "cannot write ....manifest.new"; doubled slashes at the end put the temporary folder inside
// the storage; a folder inside the storage that is a mount point of another file system failed
// the first move into it ("cannot move ..._temp/res/e.txt to .../res/e.txt"); a final "/." or
// "." parts were kept in the storage path, and put the temporary folder, the journal and the
// backup inside the storage ("upgrade/._temp/"); and with an earlier install's staged manifest
// and new journal left in a parent that takes no entry, the check passed and the update fetched
// everything before it failed. The parent that takes no entry is an immutable folder (chattr +i), which root
// cannot write either.
TEST_F(AssetsManagerExStorageTest, EveryKindOfStorageInstallsAsAPlainFolderDoesOrIsRefusedAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v1 = version1();
    const Release v2 = version2(5000);
    const Release v3 = version3(v2);
    package(v1);
    std::set<std::string> v3Installed = version2Installed();
    v3Installed.insert("f.txt");
    std::vector<std::string> notMade;
    for (TestStorage::Kind kind : TestStorage::kinds()) {
        SCOPED_TRACE(TestStorage::name(kind));
        TestStorage store(kind, dir.path() + "kinds/" + std::to_string(kind) + "/", "upgrade");
        if (!store.skipped().empty()) {
            notMade.push_back(std::string(TestStorage::name(kind)) + ": " + store.skipped());
            continue;
        }
        const std::set<std::string> beside = store.besideStorage();
        const std::string plain = store.plainPath();
        const std::string temp = plain.substr(0, plain.size() - 1) + "_temp/";
        if (store.parentTakesNoEntry()) {
            publishRelease(v2, serverRoot, base);
            const bool tempThere = kind != TestStorage::PARENT_TAKES_NO_ENTRY;
            EXPECT_EQ(updateInChild(store, v2, false, tempThere ? plain.substr(0, plain.size() - 1) + ".journal" : temp),
                      0);
            EXPECT_EQ(store.fileNames(), std::set<std::string>());
            EXPECT_EQ(store.besideStorage(), beside);
            continue;
        }
        publishRelease(v2, serverRoot, base);
        EXPECT_EQ(updateInChild(store, v2, true), 0);
        EXPECT_EQ(store.fileNames(), version2Installed());
        EXPECT_EQ(readWholeFile(store.located("res/sub/d.txt")), "d from the archive");
        publishRelease(v3, serverRoot, base);
        EXPECT_EQ(updateInChild(store, v3, true), 0);
        EXPECT_EQ(store.fileNames(), v3Installed);
        EXPECT_EQ(readWholeFile(store.located("a.txt")), "a of version 3");
        EXPECT_EQ(readWholeFile(store.located("res/sub/d.txt")), "d of version 3");
        EXPECT_EQ(installLeftovers(plain), std::vector<std::string>());
        EXPECT_FALSE(std::filesystem::exists(temp));
        EXPECT_EQ(store.besideStorage(), beside);
        EXPECT_TRUE(store.unchangedInKind());
    }
    if (!notMade.empty())
        GTEST_SKIP() << "storages that cannot be made here:" << indentedLines(notMade);
}

// A storage that is a mount point whose mount goes away while the install moves files (lazily
// unmounted after its first move, in the updating process's own mount namespace): the install
// fails, nothing is moved into or undone in the folder left in its place, also by a manager
// made later in the run and its update (which ends UPDATE_INCOMPLETE, the install not settled),
// and a start that finds the storage mounted again settles the install into one whole version
// (version 3, completed). Before, the update ended UPDATE_DONE with a.txt missing from the
// storage; and the later manager of the same run rolled the install back into the folder left
// in its place (version 2's a.txt put there) and its update installed version 3 there
// (UPDATE_DONE), so that the start that found the storage again had no journal to settle, and
// ran a.txt of version 3 beside the other files and the manifest of version 2.
TEST_F(AssetsManagerExStorageTest, AStorageWhoseMountGoesAwayMidInstallFailsTheInstall)
{
    TestStorage store(TestStorage::MOUNT_POINT, dir.path() + "mount/", "upgrade");
    if (!store.skipped().empty())
        GTEST_SKIP() << store.skipped();
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v2 = version2(5000);
    const Release v3 = version3(v2);
    package(version1());
    publishRelease(v2, serverRoot, base);
    ASSERT_EQ(updateInChild(store, v2, true), 0);
    publishRelease(v3, serverRoot, base);

    const std::string plain = store.plainPath();
    const std::string temp = plain.substr(0, plain.size() - 1) + "_temp/";
    const int status = inChild([&] {
        if (!store.enter())
            return 7;
        setUpEngine();
        bool unmounted = false;
        UpdateInstaller::setStepObserver([&](const std::string& step) {
            if (!unmounted && step.rfind("moved " + temp, 0) == 0)
                unmounted = ::umount2(plain.c_str(), MNT_DETACH) == 0;
        });
        RecordedManager recorded("project.manifest", store.path());
        if (!recorded.update() || !unmounted)
            return 9;
        std::fprintf(stderr, "%s", describe(recorded.events).c_str());
        if (recorded.has(Code::UPDATE_DONE))
            return 1;
        if (recorded.events.back().code != Code::UPDATE_INCOMPLETE)
            return 2;
        // Another manager of the same run, and its update.
        RecordedManager later("project.manifest", store.path());
        if (!listFilesBelow(plain).empty())
            return 3;
        if (!later.update())
            return 9;
        std::fprintf(stderr, "later:\n%s", describe(later.events).c_str());
        if (later.has(Code::UPDATE_DONE))
            return 4;
        return later.events.back().code == Code::UPDATE_INCOMPLETE ? 0 : 5;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the update's end: " << status;
    EXPECT_EQ(listFilesBelow(plain), std::set<std::string>()) << "written into the folder left in its place";

    // The next start, the storage mounted again.
    const int next = inChild([&] {
        if (!store.enter())
            return 7;
        setUpEngine();
        RecordedManager recorded("project.manifest", store.path());
        return recorded.manager->getLocalManifest()->getVersion() == v3.version ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0);
    std::set<std::string> v3Installed = version2Installed();
    v3Installed.insert("f.txt");
    EXPECT_EQ(store.fileNames(), v3Installed);
    EXPECT_EQ(readWholeFile(store.located("a.txt")), "a of version 3");
    EXPECT_EQ(installLeftovers(plain), std::vector<std::string>());
}

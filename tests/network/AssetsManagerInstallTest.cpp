// The single-package updater's install into its storage, all or nothing: a move that fails
// half-way, and the update killed (SIGKILL) at each step of its install in turn, each followed
// by the next start in a process of its own, against the Python test server on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "ios/FileManager.h"
#include "ios/UserDefaults.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/UserDefault.h"
#include "rook/network/AssetsManager.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/EngineReset.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

struct Ended : AssetsManagerDelegateProtocol {
    void notifyError(int code) override { errors.push_back(code); }
    void notifyProgress(int) override {}
    void notifySuccess() override { ++successes; }
    bool ended() const { return !errors.empty() || successes > 0; }
    std::vector<int> errors;
    int successes = 0;
};

// Two versions of one package; version 2 replaces, adds and nests files, has an empty
// directory, and changes shapes: a file of version 1 becomes a folder (with an empty folder in
// it) and a folder of version 1 a file.
const std::vector<ZipEntry> kPackage1 = {{"scripts/main.lua", "print('v1')"},
                                         {"common.txt", "the same in both"},
                                         {"old/only-v1.txt", "v1"},
                                         {"locked/x.txt", "x"},
                                         {"shape", "a file in v1"},
                                         {"tree/leaf.txt", "a file of a folder in v1"}};
const std::vector<ZipEntry> kPackage2 = {{"scripts/main.lua", "print('v2')"},
                                         {"common.txt", "the same in both"},
                                         {"new/only-v2.txt", "v2"},
                                         {"deep/er/file.txt", "nested"},
                                         {"empty/", ""},
                                         {"locked/y.txt", "y"},
                                         {"shape/inner.txt", "a file of a folder in v2"},
                                         {"shape/empty/", ""},
                                         {"tree", "a file in v2"}};

// The storage and the user defaults live below one directory, the package server's files
// below another. The engine runs only in children (and in the test that makes none), so that
// every start is a process of its own.
class AssetsManagerInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetEngine();
        port = startHttpServer(server, {"--root", dir.path() + "server"});
        ASSERT_GT(port, 0);
        base = "http://127.0.0.1:" + std::to_string(port);
        std::filesystem::create_directories(storage);
    }
    void TearDown() override
    {
        resetEngine();
        // The user defaults of this test go with its directory.
        ios::UserDefaults::resetStandardUserDefaults();
    }

    void serve(const std::string& version, const std::vector<ZipEntry>& package)
    {
        dir.write("server/version.txt", version);
        dir.write("server/package.zip", makeZip(package));
    }

    // The engine of a new process, with the user defaults of this test.
    void setUpEngine()
    {
        ios::setDocumentsDirectory(dir.path() + "w/Documents");
        ios::UserDefaults::resetStandardUserDefaults();
        Director::getInstance();
        FileUtils::getInstance()->setSearchPaths({});
    }

    // An update, until its end: 0 when it installed, 2 when the installed version was
    // current, 3 when unpacking failed, 5 for anything else.
    int update() { return update(storage); }
    int update(const std::string& storagePath)
    {
        Ended ended;
        AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storagePath.c_str());
        manager.setDelegate(&ended);
        if (!manager.checkUpdate() || !pumpEngineUntil([&] { return ended.ended(); }))
            return 5;
        pumpEngineFor(20);
        manager.setDelegate(nullptr);
        if (ended.successes == 1 && ended.errors.empty())
            return 0;
        return ended.errors == std::vector<int>{AssetsManager::ALREADY_CURRENT}   ? 2
               : ended.errors == std::vector<int>{AssetsManager::UNZIP_FAILED} ? 3
                                                                               : 5;
    }

    // An update in a child that kills itself after install step `killAt` (never when
    // negative), the steps' names going to `steps`.
    int updateInChild(int killAt)
    {
        std::remove(steps.c_str());
        return inChild([&] {
            setUpEngine();
            recordInstallSteps(steps, killAt);
            return update();
        });
    }

    // The next start in a child: the version a manager made then records, in `startVersion`.
    int startInChild()
    {
        std::remove(startVersion.c_str());
        return inChild([&] {
            setUpEngine();
            AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
            FILE* file = std::fopen(startVersion.c_str(), "wb");
            const std::string version = manager.getVersion();
            std::fwrite(version.data(), 1, version.size(), file);
            std::fclose(file);
            return 0;
        });
    }

    // An update into the storage in a child of its own that enters it first: 0 when the update
    // installed and `version` is then the version recorded, the one whose scripts the search
    // paths find first (from the storage's plain path), else the update's end (above) or 6
    // to 8. With `fresh`, no version is recorded before.
    int updateInChild(const TestStorage& store, const std::string& version, bool fresh)
    {
        return inChild([&] {
            if (!store.enter())
                return 7;
            setUpEngine();
            const std::string package = base + "/package.zip";
            const std::string versionFile = base + "/version.txt";
            if (fresh)
                AssetsManager(package.c_str(), versionFile.c_str(), store.path().c_str()).deleteVersion();
            const int ended = update(store.path());
            if (ended != 0)
                return ended;
            AssetsManager manager(package.c_str(), versionFile.c_str(), store.path().c_str());
            if (manager.getVersion() != version) {
                std::fprintf(stderr, "recorded \"%s\", not \"%s\"\n", manager.getVersion().c_str(), version.c_str());
                return 6;
            }
            const std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
            if (paths.empty() || paths[0] != store.plainPath()) {
                std::fprintf(stderr, "the search paths do not start with %s\n", store.plainPath().c_str());
                return 8;
            }
            if (FileUtils::getInstance()->getStringFromFile("scripts/main.lua") != "print('" + version + "')") {
                std::fprintf(stderr, "scripts/main.lua is not of %s\n", version.c_str());
                return 8;
            }
            return 0;
        });
    }

    // What the storage holds of the package: every file but what stands in the places of the
    // downloaded package and of its partial download.
    Tree packageFiles() const
    {
        Tree tree = treeOf(storage);
        const std::string package = AssetsManager::TEMP_PACKAGE_FILE_NAME;
        for (auto file = tree.begin(); file != tree.end();)
            file = file->first.compare(0, package.size(), package) == 0 ? tree.erase(file) : std::next(file);
        return tree;
    }

    // No journal, backup, staged version or unpacked package is left, beside the storage or
    // in it.
    void expectNothingBesideLeft() const
    {
        EXPECT_EQ(installLeftovers(storage), std::vector<std::string>());
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "w/store_temp"));
        EXPECT_FALSE(std::filesystem::exists(UpdateInstaller::Places::inside(storage).work));
    }

    TempDir dir;
    TempDir saved;
    ServerProcess server;
    int port = -1;
    std::string base;
    const std::string storage = dir.path() + "w/store/";
    const std::string steps = saved.path() + "steps.txt";
    const std::string startVersion = saved.path() + "version.txt";
};

} // namespace

// A move into the storage that fails half-way is undone whole: the installed version, its
// files and its record stay, and the update installs once nothing is in the way. Before, the
// files moved until then stayed over version 1, which stayed recorded. In the way: a directory
// where a file goes that appears once the first file moved, and a directory that takes no new
// entry (immutable, where the file system and the rights allow it).
TEST_F(AssetsManagerInstallTest, AMoveThatFailsHalfWayLeavesTheInstalledVersionWhole)
{
    setUpEngine();
    const std::string locked = storage + "locked";
    auto lock = [&](bool on) { return std::system(("chattr " + std::string(on ? "+i " : "-i ") + locked + " 2>/dev/null").c_str()) == 0; };
    bool blocked = false;
    const struct {
        const char* what;
        std::function<bool()> block;  // false when it cannot be made
        std::function<void()> unblock;
    } cases[] = {
        {"a directory in the way that appears late",
         [&] {
             UpdateInstaller::setStepObserver([&](const std::string& step) {
                 if (!blocked && step.rfind("moved " + UpdateInstaller::Places::inside(storage).temp, 0) == 0) {
                     blocked = true;
                     std::filesystem::create_directories(storage + "new/only-v2.txt");
                 }
             });
             return true;
         },
         [&] {
             UpdateInstaller::setStepObserver(nullptr);
             EXPECT_TRUE(blocked) << "the install moved a file";
             std::filesystem::remove(storage + "new/only-v2.txt");
         }},
        {"a directory that takes no new entry", [&] { return lock(true); }, [&] { lock(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
        manager.deleteVersion();
        serve("v1", kPackage1);
        ASSERT_EQ(update(), 0);
        const Tree installed = packageFiles();
        ASSERT_EQ(installed.at("scripts/main.lua"), "print('v1')");

        // With files enough beside the directory that some come before it in any order.
        std::vector<ZipEntry> package2 = kPackage2;
        for (int i = 0; i < 20; ++i)
            package2.push_back({"more-" + std::to_string(i) + ".txt", "more"});
        serve("v2", package2);
        if (!c.block()) {
            std::fprintf(stderr, "%s: cannot be made here, left out\n", c.what);
            continue;
        }
        const int blockedUpdate = update();
        c.unblock();
        EXPECT_EQ(blockedUpdate, 3);
        EXPECT_EQ(packageFiles(), installed) << describeTree(packageFiles());
        EXPECT_EQ(manager.getVersion(), "v1");
        expectNothingBesideLeft();

        EXPECT_EQ(update(), 0);
        EXPECT_EQ(manager.getVersion(), "v2");
        const Tree now = packageFiles();
        EXPECT_EQ(now.at("scripts/main.lua"), "print('v2')");
        EXPECT_EQ(now.at("deep/er/file.txt"), "nested");
        EXPECT_EQ(now.at("locked/y.txt"), "y");
        EXPECT_EQ(now.count("old/only-v1.txt"), 1u) << "a file of no package stays";
        EXPECT_TRUE(std::filesystem::is_directory(storage + "empty"));
        EXPECT_EQ(now.at("shape/inner.txt"), "a file of a folder in v2");
        EXPECT_TRUE(std::filesystem::is_directory(storage + "shape/empty"));
        EXPECT_EQ(now.at("tree"), "a file in v2");
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("scripts/main.lua"), "print('v2')");
    }
}

// Every kind of storage path that games and devices give installs version 1 and then version 2
// over it as a plain folder does, with everything the install keeps inside the storage: nothing
// is made beside it, its folder of the install is gone after, and a link stays the link it was.
// Before, a storage that is a link to a folder ended every update with UNZIP_FAILED ("cannot
// move ....manifest.new to .../rook-update-package.version": a linked storage was taken for no
// folder), a link to another file system failed its moves out of "<storage>_temp" (EXDEV), and
// in a parent that takes no new entry "<storage>_temp/" could not be made; a mount point failed
// as a link to another file system does, and so did a folder inside the storage that is a mount
// point of another file system ("cannot move .../unpacked/scripts/main.lua to .../scripts/..."). The parent that takes no entry is an immutable folder
// (chattr +i), which root cannot write either; the mount point is a bind mount in a mount
// namespace of the updating process's own.
TEST_F(AssetsManagerInstallTest, EveryKindOfStorageInstallsAsAPlainFolderDoes)
{
    std::vector<std::string> notMade;
    Tree plain;
    for (TestStorage::Kind kind : TestStorage::kinds()) {
        SCOPED_TRACE(TestStorage::name(kind));
        TestStorage store(kind, dir.path() + "kinds/" + std::to_string(kind) + "/", "store", "scripts");
        if (!store.skipped().empty()) {
            notMade.push_back(std::string(TestStorage::name(kind)) + ": " + store.skipped());
            continue;
        }
        const std::set<std::string> beside = store.besideStorage();
        serve("v1", kPackage1);
        EXPECT_EQ(updateInChild(store, "v1", true), 0);
        serve("v2", kPackage2);
        EXPECT_EQ(updateInChild(store, "v2", false), 0);
        Tree files = store.tree();
        files.erase(AssetsManager::TEMP_PACKAGE_FILE_NAME);
        if (kind == TestStorage::PLAIN) {
            plain = files;
            EXPECT_EQ(files.at("scripts/main.lua"), "print('v2')");
            EXPECT_EQ(files.at("deep/er/file.txt"), "nested");
            EXPECT_EQ(files.at("old/only-v1.txt"), "v1");
            EXPECT_EQ(files.at(AssetsManager::INSTALLED_VERSION_FILE_NAME), "v2");
        }
        EXPECT_EQ(files, plain) << describeTree(files);
        EXPECT_TRUE(std::filesystem::is_directory(store.files() + "empty"));
        EXPECT_TRUE(std::filesystem::is_directory(store.files() + "shape/empty"));
        EXPECT_EQ(files.at("tree"), "a file in v2");
        EXPECT_FALSE(std::filesystem::exists(store.files() + UpdateInstaller::kWorkFolderName));
        EXPECT_EQ(store.besideStorage(), beside);
        EXPECT_TRUE(store.unchangedInKind());
    }
    if (!notMade.empty())
        GTEST_SKIP() << "storages that cannot be made here:" << indentedLines(notMade);
}

// The update of version 1 to version 2 killed after each step of its install in turn: the next
// start records exactly the version whose files the storage holds, version 1 until the journal
// is written and version 2 from then on (also when the process died after the install, before
// it recorded the version), and the update after it leaves version 2 installed.
TEST_F(AssetsManagerInstallTest, AnInstallKilledAtAnyStepLeavesTheOldOrTheNewVersionForTheNextStart)
{
    serve("v1", kPackage1);
    ASSERT_EQ(updateInChild(-1), 0);
    const Tree v1 = packageFiles();
    const std::string before = saved.path() + "before/";
    copyTree(dir.path() + "w", before);

    serve("v2", kPackage2);
    ASSERT_EQ(updateInChild(-1), 0);
    const Tree v2 = packageFiles();
    ASSERT_NE(v1, v2);
    const std::vector<std::string> names = linesOf(steps);
    const long journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
    ASSERT_LT(journalStep + 4, static_cast<long>(names.size())) << "steps after the journal";

    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE("killed after step " + std::to_string(k) + ": " + names[k]);
        copyTree(before, dir.path() + "w");
        ASSERT_EQ(updateInChild(static_cast<int>(k)), SIGKILL);
        const bool isNew = static_cast<long>(k) >= journalStep;
        ASSERT_EQ(startInChild(), 0);
        EXPECT_EQ(readWholeFile(startVersion), isNew ? "v2" : "v1");
        EXPECT_EQ(packageFiles(), isNew ? v2 : v1) << describeTree(packageFiles());
        EXPECT_EQ(std::filesystem::is_directory(storage + "shape/empty"), isNew);
        expectNothingBesideLeft();
        EXPECT_EQ(updateInChild(-1), isNew ? 2 << 8 : 0) << "already current, or installed";
        EXPECT_EQ(packageFiles(), v2);
    }

    // A journal spoilt after a kill half-way cannot be trusted: the storage goes, made again
    // empty, no version is recorded, and the next update installs version 2.
    copyTree(before, dir.path() + "w");
    ASSERT_EQ(updateInChild(static_cast<int>(journalStep) + 3), SIGKILL);
    const std::string journal = UpdateInstaller::Places::inside(storage).journal;
    std::filesystem::resize_file(journal, std::filesystem::file_size(journal) / 2);
    ASSERT_EQ(startInChild(), 0);
    EXPECT_EQ(readWholeFile(startVersion), "");
    EXPECT_TRUE(std::filesystem::is_directory(storage));
    EXPECT_EQ(packageFiles(), Tree());
    EXPECT_EQ(updateInChild(-1), 0);
    Tree fresh = v2;
    fresh.erase("old/only-v1.txt");
    fresh.erase("locked/x.txt");
    EXPECT_EQ(packageFiles(), fresh);
}

// One install into a storage at a time: a manager made for the same storage while another one's
// install is under way settles nothing, so the install goes on whole and the new manager then
// sees its version. Settling there would have taken the journal of the install under way for
// one cut short and finished or undone it under the install's feet.
TEST_F(AssetsManagerInstallTest, AManagerMadeWhileAnotherInstallsLeavesTheInstallAlone)
{
    setUpEngine();
    serve("v1", kPackage1);
    ASSERT_EQ(update(), 0);
    serve("v2", kPackage2);
    const std::string journal = UpdateInstaller::Places::inside(storage).journal;
    // 1: the install wrote its journal and waits; 2: the second manager was made.
    std::atomic<int> phase{0};
    UpdateInstaller::setStepObserver([&](const std::string& step) {
        if (step != "wrote the journal" || phase != 0)
            return;
        phase = 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (phase != 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    Ended ended;
    {
        AssetsManager installing((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
        installing.setDelegate(&ended);
        ASSERT_TRUE(installing.checkUpdate());
        ASSERT_TRUE(pumpEngineUntil([&] { return phase == 1; }));
        {
            AssetsManager second((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
            EXPECT_TRUE(std::filesystem::exists(journal)) << "the second manager settled the install under way";
            EXPECT_EQ(second.getVersion(), "v1");
            phase = 2;
            ASSERT_TRUE(pumpEngineUntil([&] { return ended.ended(); }));
            EXPECT_EQ(second.getVersion(), "v2");
        }
        installing.setDelegate(nullptr);
    }
    UpdateInstaller::setStepObserver(nullptr);
    EXPECT_EQ(ended.successes, 1);
    EXPECT_TRUE(ended.errors.empty());
    const Tree files = packageFiles();
    EXPECT_EQ(files.at("scripts/main.lua"), "print('v2')");
    EXPECT_EQ(files.at("deep/er/file.txt"), "nested");
    expectNothingBesideLeft();
}

// An install by the updater of earlier versions, which kept its journal, backup and unpacked
// package beside the storage, cut short half-way: a manager made then completes it, records
// the version its files are of, and nothing is left beside the storage.
TEST_F(AssetsManagerInstallTest, AnInstallCutShortBesideTheStorageIsSettled)
{
    setUpEngine();
    dir.write("w/store/scripts/main.lua", "print('v1')");
    dir.write("w/store/common.txt", "the same in both");
    dir.write(std::string("w/store/") + AssetsManager::INSTALLED_VERSION_FILE_NAME, "v1");
    dir.write("w/store_temp/scripts/main.lua", "print('v2')");
    dir.write("w/store_temp/new/only-v2.txt", "v2");
    int steps = 0;
    UpdateInstaller::setStepObserver([&](const std::string& step) {
        if (step.rfind("moved " + dir.path() + "w/store_temp/", 0) == 0 && ++steps == 1)
            throw std::runtime_error("cut short after: " + step);
    });
    std::string failure;
    EXPECT_THROW(UpdateInstaller(storage, dir.path() + "w/store_temp/")
                     .install(AssetsManager::INSTALLED_VERSION_FILE_NAME, "v2", [](const std::string&) { return true; },
                              &failure),
                 std::runtime_error);
    UpdateInstaller::setStepObserver(nullptr);
    ASSERT_TRUE(std::filesystem::exists(dir.path() + "w/store.journal"));

    AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
    EXPECT_EQ(manager.getVersion(), "v2");
    EXPECT_EQ(packageFiles(), (Tree{{"scripts/main.lua", "print('v2')"},
                                    {"common.txt", "the same in both"},
                                    {"new/only-v2.txt", "v2"},
                                    {AssetsManager::INSTALLED_VERSION_FILE_NAME, "v2"}}));
    expectNothingBesideLeft();
}

// A package entry named as one of the updater's own files is refused, and version 1 stays whole:
// the downloaded package, the installed version's file and the names the updaters give their own
// files (".rook-update-..."). Before, the entry named as the package was installed and then
// removed with it, and the one named as the version's file was replaced by the version, each
// with success; the one named as the package's partial download was installed, and the next
// download of a package took it for its own partial download, wrote over it and moved it away.
TEST_F(AssetsManagerInstallTest, PackageEntriesNamedAsTheUpdatersOwnFilesAreRefused)
{
    setUpEngine();
    const std::vector<ZipEntry> named[] = {
        {{AssetsManager::TEMP_PACKAGE_FILE_NAME, "a file of the package"}},
        {{AssetsManager::TEMP_PACKAGE_FILE_NAME + std::string(".tmp"), "a file of the package"}},
        {{AssetsManager::INSTALLED_VERSION_FILE_NAME, "a file of the package"}},
        {{"data/.rook-update-copy", "a file of the package"}},
        {{".rook-update-install/x.txt", "a file of the package"}},
    };
    for (const std::vector<ZipEntry>& entries : named) {
        SCOPED_TRACE(entries[0].name);
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        AssetsManager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str()).deleteVersion();
        serve("v1", kPackage1);
        ASSERT_EQ(update(), 0);
        const Tree installed = packageFiles();
        std::vector<ZipEntry> package2 = kPackage2;
        package2.insert(package2.end(), entries.begin(), entries.end());
        serve("v2", package2);
        EXPECT_EQ(update(), 3);
        EXPECT_EQ(packageFiles(), installed) << describeTree(packageFiles());
        expectNothingBesideLeft();
    }
}

// What stands in the installer's folder's place inside the storage that is no folder of its own
// (a link, a file) is removed as itself, never followed, and a folder of the game's named as the
// backup of the updater of earlier versions beside the storage, without that updater's journal,
// is left alone: the storage keeps version 1, the folder each names keeps what it holds, and the
// next update installs version 2. Before, the link had every manager made (and every check)
// remove the staged version and journal in the folder it names, and the storage with that
// folder's backup; the file left the storage unused and every update failing, for good; and the
// folder beside had the storage and itself removed when a manager was made. The same holds for
// the places of the downloaded package and its partial download: before, the package was
// written into the file a link in the place of its partial download names, and a folder in the
// place of the package failed every update (FILE_FAILED).
TEST_F(AssetsManagerInstallTest, WhatStandsInTheUpdatersPlacesIsRemovedAsItselfOrLeftToTheGame)
{
    setUpEngine();
    const std::string elsewhere = dir.path() + "elsewhere/";
    const std::string work = storage + UpdateInstaller::kWorkFolderName;
    const std::string besideBackup = dir.path() + "w/store_backup";
    const std::string package = storage + AssetsManager::TEMP_PACKAGE_FILE_NAME;
    const struct {
        const char* what;
        std::function<void()> make;
        std::string left;  // what stays of it
        bool versionFileGoes = false;  // it stood in the installed version's file's place
    } cases[] = {
        {"the installer's folder a link", [&] { ASSERT_EQ(::symlink(elsewhere.c_str(), work.c_str()), 0); }, ""},
        {"the installer's folder a file", [&] { dir.write(work.substr(dir.path().size()), "a file"); }, ""},
        {"a folder of the game's named as the backup beside",
         [&] { dir.write("w/store_backup/game.txt", "the game's"); }, besideBackup},
        {"the package's download a link",
         [&] { ASSERT_EQ(::symlink((elsewhere + "staged").c_str(), (package + ".tmp").c_str()), 0); }, ""},
        {"the package's place a folder", [&] { dir.write(package.substr(dir.path().size()) + "/x", "x"); }, ""},
        {"the installed version's file a link",
         [&] {
             const std::string version = storage + AssetsManager::INSTALLED_VERSION_FILE_NAME;
             ASSERT_EQ(std::remove(version.c_str()), 0);
             ASSERT_EQ(::symlink((elsewhere + "staged").c_str(), version.c_str()), 0);
         },
         "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(storage);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::remove_all(besideBackup);
        std::filesystem::create_directories(storage);
        dir.write("elsewhere/staged", "the game's");
        dir.write("elsewhere/journal.new", "the game's");
        dir.write("elsewhere/backup/x.txt", "the game's");
        AssetsManager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str()).deleteVersion();
        serve("v1", kPackage1);
        ASSERT_EQ(update(), 0);
        Tree installed = packageFiles();
        c.make();
        {
            AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
            EXPECT_EQ(manager.getVersion(), "v1");
        }
        if (c.versionFileGoes)
            installed.erase(AssetsManager::INSTALLED_VERSION_FILE_NAME);
        EXPECT_EQ(packageFiles(), installed) << describeTree(packageFiles());
        EXPECT_EQ(listFilesBelow(elsewhere), (std::set<std::string>{"staged", "journal.new", "backup/x.txt"}));
        serve("v2", kPackage2);
        EXPECT_EQ(update(), 0);
        EXPECT_EQ(packageFiles().at("scripts/main.lua"), "print('v2')");
        EXPECT_EQ(listFilesBelow(elsewhere), (std::set<std::string>{"staged", "journal.new", "backup/x.txt"}));
        EXPECT_EQ(readWholeFile(elsewhere + "staged"), "the game's");
        struct stat info;
        EXPECT_NE(::lstat(work.c_str(), &info), 0);
        if (!c.left.empty()) {
            EXPECT_EQ(readWholeFile(c.left + "/game.txt"), "the game's");
        }
    }
}

// An install whose rollback cannot finish (the storage takes no new entry and gives none up once
// the first file moved in: chattr +i, which root obeys too) ends UNZIP_FAILED, and for the rest
// of the run the storage is off the search paths, as a start that finds such an install
// unsettled leaves it; the next start rolls it back (version 1 again) and the update then
// installs. Before, the storage stayed first on the search paths: a.txt read version 2's,
// b.txt version 1's.
TEST_F(AssetsManagerInstallTest, AnInstallThatCannotBeUndoneWholeLeavesTheStorageOutOfTheRun)
{
    setUpEngine();
    AssetsManager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str()).deleteVersion();
    serve("v1", {{"a.txt", "a1"}, {"b.txt", "b1"}});
    ASSERT_EQ(update(), 0);
    ASSERT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a1");
    serve("v2", {{"a.txt", "a2"}, {"b.txt", "b2"}});
    const std::string bare = storage.substr(0, storage.size() - 1);
    auto lock = [&](bool on) {
        return std::system(("chattr " + std::string(on ? "+i '" : "-i '") + bare + "' 2>/dev/null").c_str()) == 0;
    };
    std::atomic<bool> locked{false};
    const std::string unpacked = UpdateInstaller::Places::inside(storage).temp;
    UpdateInstaller::setStepObserver([&](const std::string& step) {
        if (!locked && step.rfind("moved " + unpacked, 0) == 0)
            locked = lock(true);
    });
    const int ended = update();
    UpdateInstaller::setStepObserver(nullptr);
    const Tree onDisk = packageFiles();
    lock(false);
    ASSERT_TRUE(locked) << "the storage cannot be made immutable here";
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(onDisk.at("a.txt"), "a2") << "the storage holds two versions until the next start";
    EXPECT_EQ(onDisk.at("b.txt"), "b1");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("b.txt"), "");
    for (const std::string& path : FileUtils::getInstance()->getSearchPaths())
        EXPECT_NE(path.rfind(storage, 0), 0u) << path;

    // The next start.
    {
        AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
        EXPECT_EQ(manager.getVersion(), "v1");
    }
    EXPECT_EQ(packageFiles().at("a.txt"), "a1");
    EXPECT_EQ(packageFiles().at("b.txt"), "b1");
    expectNothingBesideLeft();
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a2");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("b.txt"), "b2");
}

// The single-package updater against the Python test server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "ios/FileManager.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/UserDefault.h"
#include "rook/network/AssetsManager.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/ZipBuilder.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

// Records the delegate's notifications.
struct Notifications : AssetsManagerDelegateProtocol {
    void notifyError(int code) override { errors.push_back(code); }
    void notifyProgress(int percent) override { progress.push_back(percent); }
    void notifySuccess() override { ++successes; }
    bool ended() const { return !errors.empty() || successes > 0; }
    std::vector<int> errors;
    std::vector<int> progress;
    int successes = 0;
};

class AssetsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ios::setDocumentsDirectory(dir.path() + "Documents");
        Director::getInstance();
        FileUtils::getInstance()->setSearchPaths({});
        port = startHttpServer(server, {"--root", dir.path() + "server"});
        ASSERT_GT(port, 0);
        base = "http://127.0.0.1:" + std::to_string(port);
        dir.write("server/version.txt", "v2");
        dir.write("server/package.zip",
                  makeZip({{"scripts/main.lua", "print('v2')", false}, {"deep/er/still/file.txt", "nested", false},
                           {"empty/", "", false}}));
    }

    // Checks and waits for the end; the manager is kept for more.
    void run(AssetsManager* manager, Notifications& notifications)
    {
        EXPECT_TRUE(manager->checkUpdate());
        EXPECT_FALSE(manager->checkUpdate());  // one update at a time
        ASSERT_TRUE(pumpEngineUntil([&] { return notifications.ended(); }));
        pumpEngineFor(50);
    }

    TempDir dir;
    ServerProcess server;
    int port = -1;
    std::string base;
    const std::string storage = dir.path() + "store/";
};

} // namespace

TEST_F(AssetsManagerTest, ANewVersionIsDownloadedUnpackedAndRecorded)
{
    Notifications notifications;
    AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), (dir.path() + "store").c_str());
    EXPECT_STREQ(manager.getStoragePath(), storage.c_str());
    FileUtils::getInstance()->createDirectory(storage);
    manager.setDelegate(&notifications);
    manager.deleteVersion();
    run(&manager, notifications);

    EXPECT_EQ(notifications.successes, 1);
    EXPECT_TRUE(notifications.errors.empty());
    ASSERT_FALSE(notifications.progress.empty());
    EXPECT_EQ(notifications.progress.back(), 100);
    for (int percent : notifications.progress) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    EXPECT_EQ(manager.getVersion(), "v2");
    EXPECT_EQ(readWholeFile(storage + "scripts/main.lua"), "print('v2')");
    EXPECT_EQ(readWholeFile(storage + "deep/er/still/file.txt"), "nested");
    EXPECT_TRUE(FileUtils::getInstance()->isDirectoryExist(storage + "empty"));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(storage + AssetsManager::TEMP_PACKAGE_FILE_NAME));
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), storage);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("scripts/main.lua"), "print('v2')");

    // The same version again: already current, nothing fetched, the storage first again.
    Notifications again;
    manager.setDelegate(&again);
    FileUtils::getInstance()->setSearchPaths({});
    run(&manager, again);
    EXPECT_EQ(again.errors, std::vector<int>{AssetsManager::ALREADY_CURRENT});
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), storage);
    manager.setDelegate(nullptr);
}

// The end of the unpacking waits for the engine thread: a manager destroyed meanwhile is not
// called (its delegate hears nothing, the version is not recorded), and one that lives through
// the director's restart meanwhile reports its success once and records the version.
TEST_F(AssetsManagerTest, TheEndOfTheUnpackingWaitsForTheEngineThread)
{
    // Enough files that the unpacking is seen under way, before its end is handed over.
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 1500; ++i)
        entries.push_back({"many/" + std::to_string(i) + ".txt", std::string(200, 'a' + i % 26), false});
    dir.write("server/package.zip", makeZip(entries));
    Director* director = Director::getInstance();
    FileUtils::getInstance()->createDirectory(storage);
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "the director restarted" : "the manager destroyed");
        Notifications notifications;
        auto* manager = new AssetsManager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(),
                                          storage.c_str());
        manager->setDelegate(&notifications);
        manager->deleteVersion();
        FileUtils::getInstance()->removeDirectory(storage + "many/");
        ASSERT_TRUE(manager->checkUpdate());
        // Frames until the unpacking has begun; none after it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetworkWaitMs);
        while (!FileUtils::getInstance()->isFileExist(storage + "many/0.txt") &&
               std::chrono::steady_clock::now() < deadline) {
            director->getScheduler()->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(FileUtils::getInstance()->isFileExist(storage + "many/0.txt"));
        ASSERT_FALSE(notifications.ended()) << "the end came before the unpacking was seen";
        if (restart) {
            director->restart();
            director->mainLoop();
            FileUtils::getInstance()->setSearchPaths({});
        } else {
            manager->setDelegate(nullptr);
            manager->release();
            manager = nullptr;
        }
        // The unpacking ends and hands its end over meanwhile.
        pumpEngineUntil([&] { return readWholeFile(storage + "many/1499.txt").size() == 200 && notifications.ended(); },
                        restart ? kNetworkWaitMs : 2000);
        pumpEngineFor(50);
        EXPECT_EQ(readWholeFile(storage + "many/1499.txt"), std::string(200, 'a' + 1499 % 26));
        const std::string recorded = UserDefault::getInstance()->getStringForKey(
            (std::string(AssetsManager::KEY_OF_VERSION) + std::to_string(AssetsManager::packageUrlHash(base + "/package.zip")))
                .c_str());
        if (restart) {
            EXPECT_EQ(notifications.successes, 1);
            EXPECT_TRUE(notifications.errors.empty());
            EXPECT_EQ(recorded, "v2");
            EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), storage);
            manager->setDelegate(nullptr);
            manager->release();
        } else {
            EXPECT_FALSE(notifications.ended());
            EXPECT_EQ(recorded, "");
        }
    }
}

TEST_F(AssetsManagerTest, FailuresAreReportedWithTheirCodes)
{
    struct Case {
        std::string name;
        std::string package;
        std::string storage;
        int error;
    };
    dir.write("server/corrupt.zip", "not an archive");
    const Case cases[] = {
        {"missing package", "/missing.zip", storage, AssetsManager::NETWORK_FAILED},
        {"corrupt package", "/corrupt.zip", storage, AssetsManager::UNZIP_FAILED},
        {"no storage directory", "/package.zip", dir.path() + "absent/dir/", AssetsManager::FILE_FAILED},
    };
    FileUtils::getInstance()->createDirectory(storage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notifications notifications;
        AssetsManager manager((base + c.package).c_str(), (base + "/version.txt").c_str(), c.storage.c_str());
        manager.setDelegate(&notifications);
        manager.deleteVersion();
        run(&manager, notifications);
        EXPECT_EQ(notifications.errors, std::vector<int>{c.error});
        EXPECT_EQ(notifications.successes, 0);
        EXPECT_EQ(manager.getVersion(), "");
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey(
                      (std::string(AssetsManager::KEY_OF_DOWNLOADED_VERSION)
                       + std::to_string(AssetsManager::packageUrlHash(base + c.package)))
                          .c_str()),
                  "");
        manager.setDelegate(nullptr);
    }
    Notifications unreachable;
    AssetsManager manager((base + "/package.zip").c_str(), "http://127.0.0.1:1/version.txt", storage.c_str());
    manager.setDelegate(&unreachable);
    run(&manager, unreachable);
    EXPECT_EQ(unreachable.errors, std::vector<int>{AssetsManager::NETWORK_FAILED});
    manager.setDelegate(nullptr);
}

TEST_F(AssetsManagerTest, OnlyZipPackagesAreFetched)
{
    FileUtils::getInstance()->createDirectory(storage);
    dir.write("server/PACKAGE.ZIP", readWholeFile(dir.path() + "server/package.zip"));
    {
        // The extension is compared in lower case.
        Notifications notifications;
        AssetsManager* manager = AssetsManager::create(
            (base + "/PACKAGE.ZIP").c_str(), (base + "/version.txt").c_str(), storage.c_str(),
            [&](int code) { notifications.notifyError(code); }, [&](int percent) { notifications.notifyProgress(percent); },
            [&] { notifications.notifySuccess(); });
        manager->retain();
        manager->deleteVersion();
        run(manager, notifications);
        EXPECT_EQ(notifications.successes, 1);
        manager->release();
    }
    // A query after ".zip" is not a zip package: the update ends with no notification.
    Notifications notifications;
    AssetsManager manager((base + "/package.zip?x=1").c_str(), (base + "/version.txt").c_str(), storage.c_str());
    manager.setDelegate(&notifications);
    manager.deleteVersion();
    EXPECT_TRUE(manager.checkUpdate());
    ASSERT_TRUE(pumpEngineUntil([&] { return manager.checkUpdate(); }));  // the first one has ended
    pumpEngineFor(300);
    EXPECT_FALSE(notifications.ended());
    manager.setDelegate(nullptr);

    AssetsManager noVersionFile((base + "/package.zip").c_str(), "", storage.c_str());
    EXPECT_FALSE(noVersionFile.checkUpdate());
    AssetsManager empty;
    EXPECT_STREQ(empty.getStoragePath(), "");
    empty.setStoragePath("x");
    EXPECT_STREQ(empty.getStoragePath(), "x/");
}

// The keys of a package URL carry the 64-bit CityHash variant of the device's standard library
// in signed decimal, so that a version recorded there names the same key here. The expected
// values cover every length branch of the hash (0-16, 17-32, 33-64 and longer, with one and
// several 64-byte blocks) and bytes above 127.
TEST_F(AssetsManagerTest, VersionKeysAreNamedByThePackageUrlHash)
{
    std::string letters;
    for (int i = 0; i < 300; ++i)
        letters.push_back(static_cast<char>('a' + (i * 7) % 26));
    struct Case {
        std::string url;
        int64_t hash;
    };
    const Case cases[] = {
        {"", -7286425919675154353LL},
        {"a", 2603192927274642682LL},
        {"abc", 4220206313085259313LL},
        {"abcd", 8979402121050354847LL},
        {"abcdefgh", -8663077843961664642LL},
        {"abcdefghi", 7406163328168016081LL},
        {"http://127.0.0.1/p.zip", 3374252674696125356LL},
        {"https://cdn.example.com/game/package.zip", 321988628432243676LL},
        {"https://cdn.example.com/game/releases/2024/package-full.zip", 1755109404536201241LL},
        {letters.substr(0, 16), -6162908110171648498LL},
        {letters.substr(0, 17), 8099677216467987132LL},
        {letters.substr(0, 32), 8743296266067237776LL},
        {letters.substr(0, 33), 7289545149782771560LL},
        {letters.substr(0, 64), 3862229488185532660LL},
        {letters.substr(0, 65), 4541235043224186942LL},
        {letters.substr(0, 127), 3667676687049985438LL},
        {letters.substr(0, 128), -6015574140491706789LL},
        {letters.substr(0, 129), -1014836081960722359LL},
        {letters.substr(0, 200), 610233324051304182LL},
        {letters.substr(0, 300), 6775110218736001855LL},
        {"\xff\xfe\x80x", -9035291417607640962LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AssetsManager::packageUrlHash(c.url), c.hash);
    }

    // A version recorded under the key of the package URL is the installed version, and
    // deleteVersion empties that same key.
    const std::string url = "https://cdn.example.com/game/package.zip";
    const std::string key = "current-version-code321988628432243676";
    UserDefault::getInstance()->setStringForKey(key.c_str(), "v7");
    AssetsManager manager(url.c_str(), (base + "/version.txt").c_str(), storage.c_str());
    EXPECT_EQ(manager.getVersion(), "v7");
    manager.deleteVersion();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(key.c_str()), "");
}

// A package that claims, or would unpack to, far more than it holds fails as a corrupt one
// does, and leaves the installed version and its files as they were: also when an entry that
// unpacked fine came before the one that failed.
TEST_F(AssetsManagerTest, APackageThatUnpacksToFarMoreThanItHoldsLeavesTheInstalledVersion)
{
    FileUtils::getInstance()->createDirectory(storage);
    std::vector<HostileZip> packages = hostileZips();
    {
        ZipBuilder zip;
        zip.add({"scripts/main.lua", "print('v3')"});
        ZipBuilder::Entry lying{"scripts/more.lua", std::string(1000, '-')};
        lying.uncompressedSize = 100000;
        zip.add(lying);
        packages.push_back({"a genuine entry, then one larger than its data", zip.bytes(), "", false, "scripts/main.lua"});
    }
    for (const HostileZip& package : packages) {
        SCOPED_TRACE(package.what);
        // Version 2 installed from the genuine package of the fixture.
        Notifications installing;
        AssetsManager manager((base + "/package.zip").c_str(), (base + "/version.txt").c_str(), storage.c_str());
        manager.setDelegate(&installing);
        manager.deleteVersion();
        dir.write("server/version.txt", "v2");
        run(&manager, installing);
        ASSERT_EQ(installing.successes, 1);
        const std::set<std::string> installed = listFilesBelow(storage);

        Notifications notifications;
        manager.setDelegate(&notifications);
        dir.write("server/version.txt", "v3");
        const std::string genuine = readWholeFile(dir.path() + "server/package.zip");
        dir.write("server/package.zip", package.bytes);
        run(&manager, notifications);
        dir.write("server/package.zip", genuine);
        EXPECT_EQ(notifications.errors, std::vector<int>{AssetsManager::UNZIP_FAILED});
        EXPECT_EQ(notifications.successes, 0);
        EXPECT_EQ(manager.getVersion(), "v2");
        // Nothing of the package reached the storage; the package itself stays for another try.
        std::set<std::string> expected = installed;
        expected.insert(AssetsManager::TEMP_PACKAGE_FILE_NAME);
        EXPECT_EQ(listFilesBelow(storage), expected);
        EXPECT_EQ(readWholeFile(storage + "scripts/main.lua"), "print('v2')");
        EXPECT_EQ(readWholeFile(storage + AssetsManager::TEMP_PACKAGE_FILE_NAME), package.bytes);
        manager.setDelegate(nullptr);
        FileUtils::getInstance()->removeFile(storage + AssetsManager::TEMP_PACKAGE_FILE_NAME);
    }
}

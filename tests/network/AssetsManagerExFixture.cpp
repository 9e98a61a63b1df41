/*
 * Drives real updates against a local HTTP server and records what the manager reports. A test
 * starts the server, points the engine's singletons at its own directories, packages one release
 * as the bundle and publishes another, then lets RecordedManager pump the engine until a final
 * event arrives. The server has to start first, because its port becomes part of the base address
 * written into the manifests. The expectations then compare the recorded events, the files in
 * storage and the server's log with the release. The failure fixture adds an installed version
 * 1.5, which a failed update must leave as it was.
 */
#include "tests/network/AssetsManagerExFixture.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <sstream>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/network/EventListenerAssetsManagerEx.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/support/EngineReset.h"

using namespace rook;
using namespace rook::extension;

namespace rooktest {

// The enum's value is the index into the table, so the names must stand in the enum's order, and a
// code added to the enum needs its name here at the same place.
std::string codeName(Code code)
{
    static const char* const names[] = {"LOCAL_MANIFEST_MISSING", "MANIFEST_DOWNLOAD_FAILED", "MANIFEST_PARSE_FAILED",
                                        "NEW_VERSION_AVAILABLE", "ALREADY_LATEST", "PROGRESS", "ASSET_DONE",
                                        "ASSET_FAILED", "UPDATE_DONE", "UPDATE_INCOMPLETE", "EXTRACT_FAILED"};
    return names[static_cast<int>(code)];
}

// Builds one line per event for failure messages. The text is a snapshot: events that arrive after
// the call are not in it.
std::string describe(const std::vector<Seen>& events)
{
    std::ostringstream out;
    for (const Seen& e : events)
        out << codeName(e.code) << " '" << e.assetId << "' '" << e.message << "' " << e.firstCode << " "
            << e.percent << "/" << e.percentByFile << "\n";
    return out.str();
}

// Tells whether a code ends a run. NEW_VERSION_AVAILABLE is left out because it ends only a check,
// which runUntilFinal() handles; ASSET_FAILED and EXTRACT_FAILED are followed by more events.
bool isFinal(Code code)
{
    return code == Code::UPDATE_DONE || code == Code::UPDATE_INCOMPLETE || code == Code::ALREADY_LATEST
           || code == Code::MANIFEST_PARSE_FAILED || code == Code::MANIFEST_DOWNLOAD_FAILED
           || code == Code::LOCAL_MANIFEST_MISSING;
}

// Gives the same bytes for the same size and seed, so a test can rebuild the expected content
// instead of storing it. The product alone repeats every 256 bytes; the shifted index alters it
// from one KiB to the next. With seed 7, byte 0 is 7 and byte 1024 is 6, so blocks swapped within
// a small file are noticed.
std::string patterned(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) ^ (i >> 10));
    return bytes;
}

// ---------------------------------------------------------------------------------------
// RecordedManager

RecordedManager::RecordedManager(const std::string& manifest, const std::string& storage, const std::string& publicKey)
{
    manager = new AssetsManagerEx(manifest, storage);
    manager->setManifestPublicKey(publicKey);
    // The callback holds this object's address, so a RecordedManager must stay where it was built
    // for as long as the listener is registered.
    listener = EventListenerAssetsManagerEx::create(manager, [this](EventAssetsManagerEx* event) {
        events.push_back({event->getEventCode(), event->getAssetId(), event->getMessage(), event->getCURLECode(),
                          event->getCURLMCode(), event->getPercent(), event->getPercentByFile()});
        EXPECT_EQ(event->getAssetsManagerEx(), manager);
    });
    // Paired with the release in the destructor: our own reference keeps the listener alive while
    // it is out of the dispatcher, so that listenAgain() can add it back.
    listener->retain();
    listenAgain();
}

RecordedManager::~RecordedManager()
{
    // Comes before the releases, so that no later event reaches a callback whose events vector is
    // gone.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
    manager->release();
}

void RecordedManager::listenAgain()
{
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
}

// Waits for the next event that ends a run, or with checking also for the news of a new version.
// checkedUpTo remembers where the last wait stopped, so one final event never satisfies two waits.
// With PROGRESS, NEW_VERSION_AVAILABLE, PROGRESS, UPDATE_DONE, a checking wait stops with
// checkedUpTo at 2 and the next wait ends at 4.
bool RecordedManager::runUntilFinal(bool checking)
{
    return pumpEngineUntil([&] {
        for (size_t i = checkedUpTo; i < events.size(); ++i) {
            if (isFinal(events[i].code) || (checking && events[i].code == Code::NEW_VERSION_AVAILABLE)) {
                checkedUpTo = i + 1;
                return true;
            }
        }
        return false;
    }, 60000);
}

// True means only that the run ended, perhaps in failure, so callers look at the last event's
// code. A final event sent during manager->update() itself is found too, since the wait starts
// from checkedUpTo and not from the current end.
bool RecordedManager::update()
{
    manager->update();
    return runUntilFinal();
}

// Searches the whole record, including events of earlier runs of the same manager.
bool RecordedManager::has(Code code) const
{
    for (const Seen& e : events)
        if (e.code == code)
            return true;
    return false;
}

// Drops the progress events that name an asset and keeps the overall ones, whose asset id is
// empty, along with every other code.
std::vector<Seen> RecordedManager::milestones() const
{
    std::vector<Seen> kept;
    for (const Seen& e : events)
        if (!(e.code == Code::PROGRESS && !e.assetId.empty()))
            kept.push_back(e);
    return kept;
}

// Gives one "id: message" string per failure event, in order of arrival; an asset that fails twice
// is listed twice.
std::vector<std::string> RecordedManager::failedAssets() const
{
    std::vector<std::string> failed;
    for (const Seen& e : events)
        if (e.code == Code::ASSET_FAILED)
            failed.push_back(e.assetId + ": " + e.message);
    return failed;
}

// ---------------------------------------------------------------------------------------
// AssetsManagerExTest

void AssetsManagerExTest::SetUp()
{
    ::mkdir(work.c_str(), 0755);
    ::mkdir(serverRoot.c_str(), 0755);
    ::mkdir(writable.c_str(), 0755);
}

void AssetsManagerExTest::TearDown()
{
    // The engine's singletons outlive a test, so their state has to be cleared for the next one.
    rooktest::resetEngine();
}

// Sets port, base and serverLog, which the later helpers rely on. pythonArguments have no effect
// with Nginx. The assertion at the end leaves only this function, so a caller has to wrap the call
// in ASSERT_NO_FATAL_FAILURE to stop as well.
void AssetsManagerExTest::startServer(ServerKind kind, int bytesPerSecond, const std::vector<std::string>& pythonArguments)
{
    kindOfServer = kind;
    if (kind == ServerKind::Nginx) {
        port = startNginx(server, serverRoot, work, bytesPerSecond);
        serverLog = work + "access.log";
    } else {
        serverLog = work + "python.log";
        std::vector<std::string> arguments = {"--root", serverRoot, "--log", serverLog};
        if (bytesPerSecond > 0) {
            arguments.push_back("--rate");
            arguments.push_back(std::to_string(bytesPerSecond));
        }
        arguments.insert(arguments.end(), pythonArguments.begin(), pythonArguments.end());
        port = startHttpServer(server, arguments);
    }
    ASSERT_GT(port, 0);
    base = "http://127.0.0.1:" + std::to_string(port);
}

void AssetsManagerExTest::setUpEngine()
{
    // The recorded events come through this dispatcher; while it is disabled, the listeners would
    // hear nothing and each wait would run to its limit.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    FileUtils* fileUtils = FileUtils::getInstance();
    fileUtils->setDefaultResourceRootPath(bundle);
    fileUtils->setSearchPaths({});
    fileUtils->setWritablePath(writable);
}

// Writes the release as the version shipped with the app. The manifest contains base, so
// startServer() must have run.
void AssetsManagerExTest::package(const Release& release)
{
    for (const auto& asset : release.assets)
        dir.write("bundle/" + asset.first, asset.second.content);
    dir.write("bundle/project.manifest", releaseManifest(release, base));
}

Release AssetsManagerExTest::version1()
{
    Release release;
    release.version = "1.0";
    release.searchPaths = {"res"};
    release.assets["a.txt"].content = "a of version 1";
    release.assets["res/b.txt"].content = "b, the same in both";
    release.assets["old.txt"].content = "removed in version 2";
    return release;
}

// Against version1() this covers each kind of change: a.txt differs, res/b.txt is the same,
// old.txt is gone and the others are new, among them an archive and a file without a declared
// size.
Release AssetsManagerExTest::version2(size_t bigSize)
{
    Release release;
    release.version = "2.0";
    release.searchPaths = {"res"};
    release.assets["a.txt"].content = "a of version 2";
    release.assets["res/b.txt"].content = "b, the same in both";
    release.assets["c.txt"].content = "c, new in version 2";
    release.assets["res/pack.zip"].content =
        makeZip({{"sub/", "", false}, {"sub/d.txt", "d from the archive", false}, {"e.txt", "e", false}});
    release.assets["res/pack.zip"].compressed = true;
    release.assets["big.bin"].content = patterned(bigSize, 7);
    release.assets["nosize.txt"].content = "its size is not declared";
    release.assets["nosize.txt"].declareSize = false;
    return release;
}

// Starts from a copy, so what is not assigned here stays equal to v2, including the compressed
// mark of the archive. Within the archive only sub/d.txt has new content.
Release AssetsManagerExTest::version3(const Release& v2)
{
    Release v3 = v2;
    v3.version = "3.0";
    v3.assets["a.txt"].content = "a of version 3";
    v3.assets["big.bin"].content = patterned(7000, 3);
    v3.assets["f.txt"].content = "f, new in version 3";
    v3.assets["res/pack.zip"].content = makeZip({{"sub/d.txt", "d of version 3", false}, {"e.txt", "e", false}});
    return v3;
}

// res/b.txt is missing because it did not change and is still read from the bundle. The archive is
// missing too: its entries stand in its place, so sub/d.txt in res/pack.zip becomes res/sub/d.txt.
std::set<std::string> AssetsManagerExTest::version2Installed() const
{
    return {"a.txt", "c.txt", "res/sub/d.txt", "res/e.txt", "big.bin", "nosize.txt", "project.manifest"};
}

void AssetsManagerExTest::expectVersion2Installed(const Release& v2)
{
    EXPECT_EQ(listFilesBelow(storage), version2Installed());
    FileUtils* fileUtils = FileUtils::getInstance();
    for (const auto& asset : v2.assets) {
        if (asset.second.compressed)
            continue;
        SCOPED_TRACE(asset.first);
        // Compared with == inside EXPECT_TRUE, so that a mismatch in big.bin does not print the
        // whole content.
        EXPECT_TRUE(fileUtils->getStringFromFile(asset.first) == asset.second.content);
    }
    EXPECT_EQ(fileUtils->getStringFromFile("sub/d.txt"), "d from the archive");  // under S/res/
    EXPECT_FALSE(fileUtils->isFileExist(storage + "old.txt"));
    const std::vector<std::string> paths = fileUtils->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], storage + "res/");
    EXPECT_EQ(paths[1], storage);
    rapidjson::Document cached;
    cached.Parse(readWholeFile(storage + "project.manifest").c_str());
    // Fatal, because looking up a member in something that is not an object would trip RapidJSON's
    // own assertion.
    ASSERT_TRUE(cached.IsObject());
    EXPECT_STREQ(cached["version"].GetString(), "2.0");
    EXPECT_FALSE(fileUtils->isDirectoryExist(temp));
}

// offset is the length the log had at an earlier moment; one beyond the log's end makes substr
// throw. Each result starts at "/files/" and keeps the rest of its log line, so a test can also
// see what the server logged after the path.
std::vector<std::string> AssetsManagerExTest::assetRequestsSince(size_t offset)
{
    std::vector<std::string> requests;
    std::istringstream lines(readWholeFile(serverLog).substr(offset));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t files = line.find(" /files/");
        if (files != std::string::npos)
            requests.push_back(line.substr(files + 1));
    }
    return requests;
}

// ---------------------------------------------------------------------------------------
// AssetsManagerExFailureTest

void AssetsManagerExFailureTest::SetUp()
{
    AssetsManagerExTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    setUpEngine();
    package(version1());
    // The bundle holds 1.0 and the storage 1.5. Only a.txt differs between them, so it is the only
    // asset written to the storage.
    installed = version1();
    installed.version = "1.5";
    installed.assets["a.txt"].content = "a of version 1.5";
    dir.write("writable/upgrade/a.txt", installed.assets["a.txt"].content);
    dir.write("writable/upgrade/project.manifest", releaseManifest(installed, base));
    // Taken after the files above are written, since expectVersion15StillInstalled() compares
    // against these snapshots.
    installedManifest = readWholeFile(storage + "project.manifest");
    installedFiles = listFilesBelow(storage);
}

// Returns the release unpublished, so that a test can first spoil or replace one asset and then
// publish it.
Release AssetsManagerExFailureTest::nextRelease()
{
    Release release = installed;
    release.version = "2.0";
    release.assets["a.txt"].content = "a of version 2";
    release.assets["c.txt"].content = "c, new";
    release.assets["res/pack.zip"].content = makeZip({{"sub/d.txt", "d", false}});
    release.assets["res/pack.zip"].compressed = true;
    return release;
}

// Checks the manager's view, the bytes on disk and what the engine reads, since a half-finished
// install could change one without the others. Files left in the temporary directory are allowed:
// they are added to the expected list under upgrade_temp/.
void AssetsManagerExFailureTest::expectVersion15StillInstalled(AssetsManagerEx* manager)
{
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.5");
    EXPECT_EQ(readWholeFile(storage + "project.manifest"), installedManifest);
    EXPECT_EQ(listFilesBelow(storage), installedFiles);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 1.5");
    // Nothing was written beside the storage directory.
    EXPECT_EQ(listFilesBelow(dir.path() + "writable"), [&] {
        std::set<std::string> expected;
        for (const std::string& file : installedFiles)
            expected.insert("upgrade/" + file);
        for (const std::string& file : listFilesBelow(temp))
            expected.insert("upgrade_temp/" + file);
        return expected;
    }());
}

void AssetsManagerExFailureTest::reinstallVersion15()
{
    FileUtils::getInstance()->removeDirectory(storage);
    FileUtils::getInstance()->removeDirectory(temp);
    dir.write("writable/upgrade/project.manifest", installedManifest);
    dir.write("writable/upgrade/a.txt", installed.assets["a.txt"].content);
    // FileUtils may still remember where files were found before the directories were removed.
    FileUtils::getInstance()->purgeCachedEntries();
}

// Leaves behind the temporary files of an update that ended incomplete and whose downloads were
// accepted only because the callback returned true. The genuine release is then back on the
// server, ready for the test's own run. As it uses fatal assertions, callers need
// ASSERT_NO_FATAL_FAILURE.
void AssetsManagerExFailureTest::runIncompleteOnAVerifyCallbacksWord(const Release& release, const std::string& key,
                                                                     const std::function<void()>& forge)
{
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(signRelease(key, serverRoot));
    forge();
    // With c.txt missing from the server its download fails, which keeps the run from finishing
    // and installing.
    std::remove((serverRoot + "files/c.txt").c_str());
    {
        RecordedManager earlier("project.manifest", storage);
        earlier.manager->setVerifyCallback([](const std::string&, AssetEntry) { return true; });
        ASSERT_TRUE(earlier.update());
        ASSERT_EQ(earlier.events.back().code, Code::UPDATE_INCOMPLETE) << describe(earlier.events);
    }
    // Puts back c.txt and whatever forge() changed. The manifest is written anew, so it has to be
    // signed again.
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(signRelease(key, serverRoot));
}

} // namespace rooktest

// The assets manager end to end against a content server on loopback: full updates from
// nginx and Python's server, a killed update resumed, failures and their events, retries,
// requests, listeners, the URL prefix, corrupt records and the removal of the update.
//
// Sections:
//   full updates and resuming (both servers)
//   failures and their events
//   retries, resumed updates and what an install takes
//   verify callback, requests, URL prefix, listeners
//   corrupt records and removing the update
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "rook/network/AssetsManagerEx.h"
#include "rook/network/Downloader.h"
#include "rook/network/HttpClient.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/network/UpgradeDirectory.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

class AssetsManagerExServerTest : public AssetsManagerExTest, public ::testing::WithParamInterface<ServerKind> {};

std::string serverName(const ::testing::TestParamInfo<ServerKind>& info)
{
    return info.param == ServerKind::Nginx ? "Nginx" : "Python";
}

} // namespace

// ---------------------------------------------------------------------------------------
// Full updates and resuming, from both servers.

TEST_P(AssetsManagerExServerTest, AFullUpdateInstallsVersionTwo)
{
    ASSERT_NO_FATAL_FAILURE(startServer(GetParam()));
    setUpEngine();
    const Release v2 = version2();
    package(version1());
    publishRelease(v2, serverRoot, base);

    RecordedManager recorded("project.manifest", writable + "upgrade");
    AssetsManagerEx* manager = recorded.manager;
    EXPECT_EQ(manager->getStoragePath(), storage);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.0");
    EXPECT_EQ(manager->getState(), static_cast<int>(UpdateState::IDLE));
    manager->update();
    EXPECT_EQ(manager->getState(), static_cast<int>(UpdateState::VERSION_FETCHING));
    ASSERT_TRUE(recorded.runUntilFinal());
    const std::vector<Seen> milestones = recorded.milestones();
    SCOPED_TRACE(describe(recorded.events));

    // New version (from the version file, then from the manifest), the start, one file
    // percentage and one "done" per asset, then the end.
    constexpr int kJobs = 5;  // a, c, pack, big, nosize: b is unchanged and old removed
    ASSERT_EQ(milestones.size(), 3u + 2 * kJobs + 1);
    EXPECT_EQ(milestones[0].code, Code::NEW_VERSION_AVAILABLE);
    EXPECT_EQ(milestones[1].code, Code::NEW_VERSION_AVAILABLE);
    EXPECT_EQ(milestones[2].code, Code::PROGRESS);
    EXPECT_EQ(milestones[2].message, "Start to update 5 files from remote package.");
    std::set<std::string> done;
    for (int k = 1; k <= kJobs; ++k) {
        const Seen& progress = milestones[1 + 2 * k];
        const Seen& assetDone = milestones[2 + 2 * k];
        EXPECT_EQ(progress.code, Code::PROGRESS);
        EXPECT_EQ(progress.assetId, "");
        EXPECT_FLOAT_EQ(progress.percentByFile, k * 100.f / kJobs);
        EXPECT_FLOAT_EQ(progress.percent, k * 100.f / kJobs);
        EXPECT_EQ(assetDone.code, Code::ASSET_DONE);
        done.insert(assetDone.assetId);
    }
    EXPECT_EQ(done, (std::set<std::string>{"a.txt", "c.txt", "res/pack.zip", "big.bin", "nosize.txt"}));
    EXPECT_EQ(milestones.back().code, Code::UPDATE_DONE);
    EXPECT_FLOAT_EQ(milestones.back().percentByFile, 100.f);
    // Byte progress of the manifests and the assets stays within 0 to 100.
    for (const Seen& e : recorded.events) {
        if (e.code == Code::PROGRESS) {
            EXPECT_GE(e.percent, 0.f);
            EXPECT_LE(e.percent, 100.f);
        }
    }

    EXPECT_EQ(manager->getState(), static_cast<int>(UpdateState::LATEST));
    EXPECT_EQ(manager->getRemoteManifest(), nullptr);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2.0");
    expectVersion2Installed(v2);

    // The next start finds version 2 cached and current.
    RecordedManager next("project.manifest", storage);
    EXPECT_EQ(next.manager->getLocalManifest()->getVersion(), "2.0");
    next.manager->checkUpdate();
    ASSERT_TRUE(next.runUntilFinal());
    EXPECT_EQ(next.events.back().code, Code::ALREADY_LATEST);
    next.manager->checkUpdate();  // state 10: reported again at once
    EXPECT_EQ(next.events.back().code, Code::ALREADY_LATEST);
}

// The HTTP client's transfers under way all wait on a server that never answers, with more
// requests queued behind them: an update, whose downloads are the downloader's own, still runs
// to its end.
TEST_P(AssetsManagerExServerTest, AnUpdateRunsWhileEveryHttpTransferWaits)
{
    ASSERT_NO_FATAL_FAILURE(startServer(GetParam()));
    setUpEngine();
    SilentServer silent;
    auto ended = std::make_shared<int>(0);
    ASSERT_TRUE(occupyHttpTransfers(silent, 20, ended));
    const Release v2 = version2();
    package(version1());
    publishRelease(v2, serverRoot, base);
    RecordedManager recorded("project.manifest", writable + "upgrade");
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    expectVersion2Installed(v2);
    EXPECT_EQ(*ended, 0) << "the HTTP requests still wait";
    silent.close();
    const int requests = network::HttpClient::getInstance()->getMaxThreads() + 20;
    ASSERT_TRUE(pumpEngineUntil([&] { return *ended == requests; }));
}

TEST_P(AssetsManagerExServerTest, AKilledUpdateResumesWhereItStopped)
{
    constexpr size_t kBig = 6 << 20;
    constexpr int kRate = 2 << 20;
    ASSERT_NO_FATAL_FAILURE(startServer(GetParam(), kRate));
    const Release v2 = version2(kBig);
    publishRelease(v2, serverRoot, base);
    dir.write("bundle/project.manifest", releaseManifest(version1(), base));
    for (const auto& asset : version1().assets)
        dir.write("bundle/" + asset.first, asset.second.content);

    // The update runs in a child process, which is killed half-way through the big asset.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setUpEngine();
        auto* manager = new AssetsManagerEx("project.manifest", storage);
        manager->update();
        pumpEngineUntil([] { return false; }, 120000);
        ::_exit(0);
    }
    const std::string partial = temp + "big.bin.tmp";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fileSize(partial) < static_cast<off_t>(kBig / 3) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const off_t partialSize = fileSize(partial);
    ASSERT_GE(partialSize, static_cast<off_t>(kBig / 3));
    ASSERT_LT(partialSize, static_cast<off_t>(kBig));

    // The record on disk: every small asset done, the big one under way.
    rapidjson::Document record;
    record.Parse(readWholeFile(temp + "project.manifest.temp").c_str());
    ASSERT_TRUE(record.IsObject());
    int unfinished = 0;
    for (const auto& asset : record["assets"].GetObject()) {
        const bool finished = asset.value.HasMember("downloadState") && asset.value["downloadState"].GetInt() == 2;
        if (asset.value.HasMember("downloadState") && !finished)
            ++unfinished;
    }
    EXPECT_EQ(unfinished, 1);

    // The server logs the cut request when it notices the closed connection.
    ASSERT_TRUE(pumpEngineUntil([&] { return assetRequestsSince(0).size() == 5; }, 10000)) << readWholeFile(serverLog);

    // Started again: resumes from the record and the partial file.
    const size_t logOffset = readWholeFile(serverLog).size();
    setUpEngine();
    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    bool resumed = false;
    for (const Seen& e : recorded.events)
        resumed |= e.message == "Resuming from previous unfinished update, 1 files remains to be finished.";
    EXPECT_TRUE(resumed);
    expectVersion2Installed(v2);

    // Only the big asset was fetched again, with a range request for the part still missing.
    const std::vector<std::string> requests = assetRequestsSince(logOffset);
    ASSERT_EQ(requests.size(), 1u) << readWholeFile(serverLog);
    EXPECT_EQ(requests[0].rfind("/files/big.bin bytes=" + std::to_string(partialSize) + "-", 0), 0u) << requests[0];
    // nginx sends the rest (206); Python's server sends the whole file (200), which replaces
    // the partial file instead of being appended to it.
    if (kindOfServer == ServerKind::Nginx) {
        EXPECT_NE(requests[0].find(" 206 " + std::to_string(kBig - partialSize)), std::string::npos) << requests[0];
    } else {
        EXPECT_NE(requests[0].find(" 200"), std::string::npos) << requests[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, AssetsManagerExServerTest, ::testing::Values(ServerKind::Nginx, ServerKind::Python),
                         serverName);

// ---------------------------------------------------------------------------------------
// Failures and their events.

TEST_F(AssetsManagerExFailureTest, FailuresReportTheirEventAndKeepTheInstalledVersion)
{
    struct Case {
        std::string name;
        std::function<void(Release&)> change;       // the release as published
        std::function<void()> afterPublishing;      // changes to the server or the device
        Code last;                                  // the event that ends the update
        Code failure;                               // the event of the failure
        std::string failedAsset;
        std::string messageStart;
        int firstCode;
    };
    const std::string unzipMessage = "Unable to decompress file " + temp + "res/pack.zip";
    const Case cases[] = {
        {"corrupt archive", [](Release& r) { r.assets["res/pack.zip"].content = "not a zip archive"; }, nullptr,
         Code::UPDATE_INCOMPLETE, Code::EXTRACT_FAILED, "", unzipMessage, 0},
        {"missing asset", nullptr, [&] { std::remove((serverRoot + "files/c.txt").c_str()); },
         Code::UPDATE_INCOMPLETE, Code::ASSET_FAILED, "c.txt",
         "Downloader: Failed to download " + base + "/files/c.txt with status code (404)", -3},
        {"manifest not json", nullptr, [&] { dir.write("server/project.manifest", "<html>not json</html>"); },
         Code::MANIFEST_PARSE_FAILED, Code::MANIFEST_PARSE_FAILED, "", "", 0},
        {"lower version", [](Release& r) { r.version = "1.2"; }, nullptr, Code::ALREADY_LATEST, Code::ALREADY_LATEST,
         "", "", 0},
        {"digest mismatch", [](Release& r) { r.assets["c.txt"].md5 = "0123456789ABCDEF0123456789abcdef"; }, nullptr,
         Code::UPDATE_INCOMPLETE, Code::ASSET_FAILED, "c.txt", "Asset file verification failed after downloaded", 0},
        {"path outside the storage", [](Release& r) { r.assets["evil"] = {"escaped", false, true, "", "../../escaped.txt"}; },
         nullptr, Code::UPDATE_INCOMPLETE, Code::ASSET_FAILED, "evil", "Asset path is outside the storage directory", 0},
        {"archive entry outside the storage",
         [](Release& r) { r.assets["res/pack.zip"].content = makeZip({{"ok.txt", "ok", false}, {"../../climbed.txt", "x", false}}); },
         nullptr, Code::UPDATE_INCOMPLETE, Code::EXTRACT_FAILED, "", unzipMessage, 0},
        {"archive entry that is a link",
         [](Release& r) { r.assets["res/pack.zip"].content = makeZip({{"link", "/etc", true}, {"link/passwd", "x", false}}); },
         nullptr, Code::UPDATE_INCOMPLETE, Code::EXTRACT_FAILED, "", unzipMessage, 0},
        // A folder where a file goes moves aside, unless it holds a link.
        {"install blocked",
         nullptr,
         [&] {
             dir.write("writable/upgrade/c.txt/in-the-way", "x");
             ::symlink("in-the-way", (storage + "c.txt/link").c_str());
         },
         Code::UPDATE_INCOMPLETE, Code::UPDATE_INCOMPLETE, "", "Unable to install the update: ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from version 1.5 alone.
        FileUtils::getInstance()->removeDirectory(temp);
        FileUtils::getInstance()->removeDirectory(serverRoot + "files");
        Release release = nextRelease();
        if (c.change)
            c.change(release);
        publishRelease(release, serverRoot, base);
        if (c.afterPublishing)
            c.afterPublishing();
        if (c.name == "install blocked")
            installedFiles = listFilesBelow(storage);

        RecordedManager recorded("project.manifest", storage);
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.5");
        ASSERT_TRUE(recorded.update());
        pumpEngineFor(50);
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, c.last);
        bool found = false;
        for (size_t i = 0; i < recorded.events.size(); ++i) {
            const Seen& e = recorded.events[i];
            if (e.code != c.failure || e.assetId != c.failedAsset || e.message.rfind(c.messageStart, 0) != 0)
                continue;
            found = true;
            EXPECT_EQ(e.firstCode, c.firstCode);
            // An extraction failure is followed by the failure of its asset.
            if (c.failure == Code::EXTRACT_FAILED) {
                ASSERT_LT(i + 1, recorded.events.size());
                EXPECT_EQ(recorded.events[i + 1].code, Code::ASSET_FAILED);
                EXPECT_EQ(recorded.events[i + 1].assetId, "res/pack.zip");
                EXPECT_EQ(recorded.events[i + 1].message, unzipMessage);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
        expectVersion15StillInstalled(recorded.manager);
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.path() + "escaped.txt"));
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.path() + "climbed.txt"));
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writable + "climbed.txt"));
        FileUtils::getInstance()->removeDirectory(storage + "c.txt/");
        installedFiles = listFilesBelow(storage);
    }
}

// A version file or manifest beyond the manager's limit ends the check: nothing of it is kept.
TEST_F(AssetsManagerExFailureTest, AVersionFileOrManifestBeyondTheLimitEndsTheCheck)
{
    const Release release = nextRelease();
    const std::string manifest = releaseManifest(release, base);
    struct Case {
        const char* what;
        std::string versionFile;
        std::string manifest;
        int64_t limit;                 // 0: the default
        std::string failedDownload;
        UpdateState state;
    } cases[] = {
        {"version file beyond the default limit", std::string(9 << 20, ' ') + releaseManifest(release, base, false),
         manifest, 0, "@version", UpdateState::IDLE},
        {"manifest beyond a limit set", releaseManifest(release, base, false), manifest + std::string(5000, ' '), 4000,
         "@manifest", UpdateState::FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        publishRelease(release, serverRoot, base);
        dir.write("server/version.manifest", c.versionFile);
        dir.write("server/project.manifest", c.manifest);
        RecordedManager recorded("project.manifest", storage);
        EXPECT_EQ(recorded.manager->getManifestSizeLimit(), 8 << 20);
        if (c.limit > 0)
            recorded.manager->setManifestSizeLimit(c.limit);
        const int64_t limit = recorded.manager->getManifestSizeLimit();
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        const Seen& last = recorded.events.back();
        EXPECT_EQ(last.code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(last.assetId, c.failedDownload);
        EXPECT_EQ(last.message, "The response body exceeds the limit of " + std::to_string(limit) + " bytes.");
        EXPECT_EQ(last.firstCode, network::DownloadTask::ERROR_TRANSFER);
        EXPECT_EQ(recorded.manager->getState(), static_cast<int>(c.state));
        EXPECT_EQ(listFilesBelow(temp).count(c.failedDownload == "@version" ? "version.manifest.tmp"
                                                                             : "project.manifest.temp.tmp"),
                  0u);
        expectVersion15StillInstalled(recorded.manager);
        FileUtils::getInstance()->removeDirectory(temp);
    }
}

// ---------------------------------------------------------------------------------------
// Retries, resumed updates and what an install takes.

TEST_F(AssetsManagerExFailureTest, FailedAssetsAndABlockedInstallSucceedWhenTriedAgain)
{
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "files/c.txt").c_str());
    // A folder where a file goes, holding a link, which no install moves aside.
    std::remove((storage + "a.txt").c_str());
    dir.write("writable/upgrade/a.txt/in-the-way", "x");
    ASSERT_EQ(::symlink("in-the-way", (storage + "a.txt/link").c_str()), 0);
    installedFiles = listFilesBelow(storage);

    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
    EXPECT_EQ(recorded.manager->getState(), static_cast<int>(UpdateState::FAILED));

    // The missing asset is published: only it is fetched again; the install is still blocked.
    publishRelease(release, serverRoot, base);
    const size_t logOffset = readWholeFile(serverLog).size();
    recorded.manager->downloadFailedAssets();
    ASSERT_TRUE(recorded.runUntilFinal());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(assetRequestsSince(logOffset), std::vector<std::string>{"/files/c.txt - 200"});
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
    EXPECT_EQ(recorded.events.back().message,
              "Unable to install the update: " + storage + "a.txt/, where a.txt goes, holds a link or what is neither "
              "file nor folder");
    EXPECT_EQ(readWholeFile(storage + "project.manifest"), installedManifest);
    EXPECT_EQ(listFilesBelow(storage), installedFiles);

    // Nothing is in the way any more: the same call installs the update.
    FileUtils::getInstance()->removeDirectory(storage + "a.txt/");
    recorded.manager->downloadFailedAssets();
    ASSERT_TRUE(recorded.runUntilFinal());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "2.0");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 2");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("c.txt"), "c, new");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("sub/d.txt"), "d");
}

// An install whose rollback cannot finish (the storage takes no new entry and gives none up once
// the first file moved in: chattr +i, which root obeys too) ends UPDATE_INCOMPLETE, and for the
// rest of the run nothing of the storage is read: no search path lies below it and the packaged
// manifest and files are used, as a start that finds such an install unsettled does. The next
// start rolls the install back (version 1.5 again) and the update then installs. The search
// paths the game gives in other spellings of the storage's (runs of "/", "." parts) go too.
// Before, the local manifest stayed at 1.5 while a.txt read in the same run was version 2's; and
// once that was mended, a search path of the game's spelled "writable//upgrade/" stayed, through
// which a.txt read version 2's.
TEST_F(AssetsManagerExFailureTest, AnInstallThatCannotBeUndoneWholeLeavesTheStorageOutOfTheRun)
{
    publishRelease(nextRelease(), serverRoot, base);
    // As a script joins the writable path and the folder's name.
    FileUtils::getInstance()->addSearchPath(writable + "/upgrade/./res", true);
    FileUtils::getInstance()->addSearchPath(writable + "/upgrade", true);
    const std::string bare = storage.substr(0, storage.size() - 1);
    auto lock = [&](bool on) {
        return std::system(("chattr " + std::string(on ? "+i '" : "-i '") + bare + "' 2>/dev/null").c_str()) == 0;
    };
    bool locked = false;
    UpdateInstaller::setStepObserver([&](const std::string& step) {
        if (!locked && step.rfind("moved " + temp, 0) == 0)
            locked = lock(true);
    });
    {
        RecordedManager recorded("project.manifest", storage);
        ASSERT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 1.5");
        const bool ended = recorded.update();
        UpdateInstaller::setStepObserver(nullptr);
        const std::string onDisk = readWholeFile(storage + "a.txt");
        lock(false);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(locked) << "the storage cannot be made immutable here";
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
        EXPECT_NE(recorded.events.back().message.find("it could not be undone whole"), std::string::npos);
        EXPECT_EQ(onDisk, "a of version 2") << "the storage holds two versions until the next start";
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.0");
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 1");
        for (const std::string& path : FileUtils::getInstance()->getSearchPaths())
            EXPECT_NE(plainDirectoryPath(path).rfind(storage, 0), 0u) << path;

        // Nor is it taken again in this run, whoever adds it: a script, or the start-up a script
        // runs again after the director's restart (which puts the file utilities back as first
        // made).
        FileUtils::destroyInstance();
        setUpEngine();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths({writable + "upgrade/res", writable + "/upgrade/./src", "res"});
        files->addSearchPath(writable + "upgrade", true);
        files->addSearchPath(storage + "res/", true);
        for (const std::string& path : files->getSearchPaths())
            EXPECT_NE(plainDirectoryPath(path).rfind(storage, 0), 0u) << path;
        EXPECT_NE(files->getStringFromFile("a.txt"), "a of version 2");
    }
    {
        // A start that finds it unsettled leaves it out alike (a new process knows nothing of
        // what this one left out): the entry script's own search paths are not taken.
        ASSERT_TRUE(lock(true));
        UpgradeDirectory::readmit(storage);
        const bool usable = UpgradeDirectory::recover();
        FileUtils::getInstance()->addSearchPath(writable + "upgrade", true);
        const std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
        lock(false);
        EXPECT_FALSE(usable);
        for (const std::string& path : paths)
            EXPECT_NE(plainDirectoryPath(path).rfind(storage, 0), 0u) << path;
    }
    {
        // Until a manager of the same run settles it: then it is whole, and taken again.
        RecordedManager settling("project.manifest", storage);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 1.5");
        FileUtils::getInstance()->addSearchPath(writable + "upgrade", true);
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), storage);
    }

    // The next start.
    EXPECT_TRUE(UpgradeDirectory::recover());
    setUpEngine();
    RecordedManager next("project.manifest", storage);
    EXPECT_EQ(next.manager->getLocalManifest()->getVersion(), "1.5");
    EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 1.5");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 1.5");
    ASSERT_TRUE(next.update());
    EXPECT_TRUE(next.has(Code::UPDATE_DONE)) << describe(next.events);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 2");
}

// An update left incomplete (one asset missing on the server) resumes at the next start: a file
// that its record has as downloaded is fetched again when it is no plain file any more, or
// when the server's manifest of the same version now gives it another digest.
TEST_F(AssetsManagerExFailureTest, AResumedUpdateFetchesAgainWhatIsNotAsDownloaded)
{
    struct Case {
        const char* what;
        std::function<void(Release&)> change;  // after the first attempt
        std::string a;                        // a.txt once installed
    } cases[] = {
        {"links in the place of a downloaded file and of a partial download",
         [&](Release&) {
             std::remove((temp + "a.txt").c_str());
             ::symlink((dir.path() + "outside.txt").c_str(), (temp + "a.txt").c_str());
             ::symlink((dir.path() + "outside.txt").c_str(), (temp + "c.txt.tmp").c_str());
         },
         "a of version 2"},
        {"a file changed on the server", [](Release& r) { r.assets["a.txt"].content = "a of version 2, again"; },
         "a of version 2, again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        dir.write("writable/upgrade/a.txt", "a of version 1.5");
        FileUtils::getInstance()->removeDirectory(temp);
        dir.write("outside.txt", "not part of any update");
        Release release = nextRelease();
        publishRelease(release, serverRoot, base);
        std::remove((serverRoot + "files/c.txt").c_str());
        {
            RecordedManager first("project.manifest", storage);
            ASSERT_TRUE(first.update());
            ASSERT_EQ(first.events.back().code, Code::UPDATE_INCOMPLETE) << describe(first.events);
        }
        ASSERT_EQ(readWholeFile(temp + "a.txt"), "a of version 2");
        c.change(release);
        publishRelease(release, serverRoot, base);

        RecordedManager next("project.manifest", storage);
        ASSERT_TRUE(next.update());
        SCOPED_TRACE(describe(next.events));
        EXPECT_EQ(next.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), c.a);
        EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
        EXPECT_EQ(readWholeFile(dir.path() + "outside.txt"), "not part of any update");
        FileUtils::getInstance()->purgeCachedEntries();
    }
}

// A check between two runs of an update that fetches the manifest (no version file is served),
// whose download takes the place of the record of the run, keeps what the first run
// downloaded: the next start fetches only what is missing.
TEST_F(AssetsManagerExFailureTest, ACheckBetweenTwoRunsKeepsWhatTheFirstDownloaded)
{
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "files/c.txt").c_str());
    {
        RecordedManager first("project.manifest", storage);
        ASSERT_TRUE(first.update());
        ASSERT_EQ(first.events.back().code, Code::UPDATE_INCOMPLETE) << describe(first.events);
    }
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "version.manifest").c_str());
    {
        RecordedManager check("project.manifest", storage);
        check.manager->checkUpdate();
        ASSERT_TRUE(check.runUntilFinal(true));
        ASSERT_EQ(check.events.back().code, Code::NEW_VERSION_AVAILABLE) << describe(check.events);
        ASSERT_TRUE(check.manager->getRemoteManifest()->isLoaded());
    }
    const size_t logOffset = readWholeFile(serverLog).size();
    RecordedManager next("project.manifest", storage);
    ASSERT_TRUE(next.update());
    SCOPED_TRACE(describe(next.events));
    EXPECT_EQ(next.events.back().code, Code::UPDATE_DONE);
    EXPECT_EQ(assetRequestsSince(logOffset), std::vector<std::string>{"/files/c.txt - 200"});
    EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
    EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
}

// The install takes only the files the manifest lists: its plain assets and what its archives
// unpacked, wherever an archive lies (at the top too), never anything else left in the
// temporary directory. A resumed update knows what an earlier run unpacked from its record; a
// record without it (as clients wrote it before) fetches the archive again.
TEST_F(AssetsManagerExFailureTest, TheInstallTakesOnlyWhatTheManifestListsAndItsArchivesUnpacked)
{
    auto dropUnpackedLists = [&] {
        rapidjson::Document record;
        record.Parse(readWholeFile(temp + "project.manifest.temp").c_str());
        ASSERT_TRUE(record.IsObject());
        for (auto& asset : record["assets"].GetObject())
            ASSERT_EQ(asset.value.RemoveMember("unpacked"), asset.name == "pack.zip");
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        record.Accept(writer);
        dir.write("writable/upgrade_temp/project.manifest.temp", buffer.GetString());
    };
    struct Case {
        const char* what;
        std::string archive;
        std::function<void()> between;  // after the first run
        std::set<std::string> fetched;  // by the resumed run
    } cases[] = {
        {"an archive at the top", "pack.zip", [] {}, {"/files/c.txt - 200"}},
        {"an archive in a folder", "res/pack.zip", [] {}, {"/files/c.txt - 200"}},
        {"a record without what the archive unpacked", "pack.zip", dropUnpackedLists,
         {"/files/c.txt - 200", "/files/pack.zip - 200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        Release release = nextRelease();
        release.assets.erase("res/pack.zip");
        release.assets[c.archive].content = makeZip({{"sub/d.txt", "d", false}, {"top.txt", "t", false}});
        release.assets[c.archive].compressed = true;
        publishRelease(release, serverRoot, base);
        std::remove((serverRoot + "files/c.txt").c_str());
        {
            RecordedManager first("project.manifest", storage);
            ASSERT_TRUE(first.update());
            ASSERT_EQ(first.events.back().code, Code::UPDATE_INCOMPLETE) << describe(first.events);
        }
        const std::string folder = c.archive == "pack.zip" ? "" : "res/";
        for (const std::string& stray : {std::string("stray.txt"), folder + "stray.txt", folder + "sub/stray.txt"})
            dir.write("writable/upgrade_temp/" + stray, "in no release");
        ASSERT_NO_FATAL_FAILURE(c.between());

        publishRelease(release, serverRoot, base);
        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager next("project.manifest", storage);
        ASSERT_TRUE(next.update());
        SCOPED_TRACE(describe(next.events));
        EXPECT_EQ(next.events.back().code, Code::UPDATE_DONE);
        const std::vector<std::string> requests = assetRequestsSince(logOffset);
        EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), c.fetched);
        EXPECT_EQ(listFilesBelow(storage), (std::set<std::string>{"a.txt", "c.txt", folder + "sub/d.txt",
                                                                  folder + "top.txt", "project.manifest"}));
        EXPECT_EQ(readWholeFile(storage + folder + "sub/d.txt"), "d");
    }
}

// ---------------------------------------------------------------------------------------
// Verify callback, requests, URL prefix, listeners.

TEST_F(AssetsManagerExFailureTest, AVerifyCallbackDecidesAlone)
{
    Release release = nextRelease();
    release.assets["c.txt"].md5 = "0123456789abcdef0123456789abcdef";  // wrong
    publishRelease(release, serverRoot, base);
    {
        RecordedManager recorded("project.manifest", storage);
        std::vector<std::string> verified;
        recorded.manager->setVerifyCallback([&](const std::string& path, AssetEntry asset) {
            verified.push_back(asset.path);
            return asset.path != "a.txt";
        });
        ASSERT_TRUE(recorded.update());
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
        std::sort(verified.begin(), verified.end());
        EXPECT_EQ(verified, (std::vector<std::string>{"a.txt", "c.txt", "res/pack.zip"}));
        bool aFailed = false;
        for (const Seen& e : recorded.events) {
            if (e.code == Code::ASSET_FAILED) {
                EXPECT_EQ(e.assetId, "a.txt");
                EXPECT_EQ(e.message, "Asset file verification failed after downloaded");
                aFailed = true;
            }
        }
        EXPECT_TRUE(aFailed);
    }
    FileUtils::getInstance()->removeDirectory(temp);
    RecordedManager recorded("project.manifest", storage);
    recorded.manager->setVerifyCallback([](const std::string&, AssetEntry) { return true; });
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
}

TEST_F(AssetsManagerExFailureTest, RequestsWaitForTheOneUnderWay)
{
    publishRelease(nextRelease(), serverRoot, base);
    RecordedManager recorded("project.manifest", storage);
    recorded.manager->checkUpdate();
    recorded.manager->checkUpdate();
    recorded.manager->update();
    ASSERT_TRUE(pumpEngineUntil([&] { return recorded.has(Code::NEW_VERSION_AVAILABLE); }));
    pumpEngineFor(200);
    EXPECT_EQ(recorded.milestones().size(), 1u) << describe(recorded.events);
    EXPECT_EQ(recorded.manager->getState(), static_cast<int>(UpdateState::UPDATE_AVAILABLE));
    // Known to be newer: reported again at once.
    recorded.manager->checkUpdate();
    EXPECT_EQ(recorded.events.back().code, Code::NEW_VERSION_AVAILABLE);
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    recorded.manager->update();  // state 10: nothing more
    pumpEngineFor(50);
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
}

TEST_F(AssetsManagerExFailureTest, TheUrlPrefixReplacesSchemeHostAndPort)
{
    const Release release = nextRelease();
    publishRelease(release, serverRoot, "http://unreachable.invalid:1");
    dir.write("writable/upgrade/project.manifest", releaseManifest(installed, "http://unreachable.invalid:1"));
    {
        RecordedManager recorded("project.manifest", storage);
        recorded.manager->setUrlPrefix("abcde");  // 5 characters: URLs stay as they are
        ASSERT_TRUE(recorded.update());
        EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(recorded.events.back().assetId, "@manifest");
        EXPECT_EQ(recorded.events.back().firstCode, -3);
    }
    RecordedManager recorded("project.manifest", storage);
    recorded.manager->setUrlPrefix(base);
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
}

TEST_F(AssetsManagerExFailureTest, EachListenerHearsOnlyItsManager)
{
    publishRelease(nextRelease(), serverRoot, base);
    RecordedManager first("project.manifest", storage);
    RecordedManager second("project.manifest", writable + "other");
    first.manager->checkUpdate();
    ASSERT_TRUE(first.runUntilFinal(true));
    pumpEngineFor(50);
    EXPECT_TRUE(second.events.empty());
    second.manager->checkUpdate();
    ASSERT_TRUE(second.runUntilFinal(true));
    EXPECT_EQ(second.events.back().code, Code::NEW_VERSION_AVAILABLE);
    EXPECT_EQ(first.events.size(), 2u);  // the version file's progress and its answer
}

// ---------------------------------------------------------------------------------------
// Corrupt records and removing the update.

// The record of an update that does not parse: the update starts afresh, and its downloads
// find the temporary directory there.
TEST_F(AssetsManagerExFailureTest, ACorruptRecordOfAnUpdateStartsItAfresh)
{
    publishRelease(nextRelease(), serverRoot, base);
    dir.write("writable/upgrade_temp/project.manifest.temp", "{broken");
    dir.write("writable/upgrade_temp/a.txt", "a download of another update");
    RecordedManager recorded("project.manifest", storage);
    EXPECT_EQ(listFilesBelow(temp), std::set<std::string>{});
    EXPECT_TRUE(FileUtils::getInstance()->isDirectoryExist(temp));
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 2");
}

TEST_F(AssetsManagerExFailureTest, AMissingOrCorruptManifestIsReported)
{
    // A cached manifest that does not parse is deleted; the packaged one is used.
    dir.write("writable/upgrade/project.manifest", "{broken");
    {
        RecordedManager recorded("project.manifest", storage);
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.0");
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(storage + "project.manifest"));
    }
    // No manifest at all: every request says so, and nothing is fetched.
    RecordedManager recorded("missing.manifest", storage);
    recorded.manager->checkUpdate();
    recorded.manager->update();
    recorded.manager->downloadFailedAssets();
    ASSERT_EQ(recorded.events.size(), 2u);
    EXPECT_EQ(recorded.events[0].code, Code::LOCAL_MANIFEST_MISSING);
    EXPECT_EQ(recorded.events[1].code, Code::LOCAL_MANIFEST_MISSING);
    AssetsManagerEx::removeUpgradeDir();
}

// Removing the update also drops the record of an update under way: the next update starts
// from the packaged files, instead of resuming a run that was planned against the removed one.
TEST_F(AssetsManagerExFailureTest, RemovingTheUpdateDropsTheUpdateUnderWay)
{
    installed.assets["res/b.txt"].content = "b of version 1.5";
    dir.write("writable/upgrade/res/b.txt", installed.assets["res/b.txt"].content);
    dir.write("writable/upgrade/project.manifest", releaseManifest(installed, base));
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "files/c.txt").c_str());
    {
        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        ASSERT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
    }
    AssetsManagerEx::removeUpgradeDir();
    EXPECT_FALSE(FileUtils::getInstance()->isDirectoryExist(storage));
    EXPECT_FALSE(FileUtils::getInstance()->isDirectoryExist(temp));

    publishRelease(release, serverRoot, base);
    RecordedManager recorded("project.manifest", storage);
    EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.0");
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    for (const char* file : {"a.txt", "res/b.txt", "c.txt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readWholeFile(storage + file), release.assets.at(file).content);
    }
}

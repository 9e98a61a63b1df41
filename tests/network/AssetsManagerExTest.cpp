// The assets manager end to end: a content server on loopback (nginx, which honours range
// requests, and Python's http.server, which answers them with the whole file) serves the
// version file, the project manifest and the assets of a release made by the test.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/network/AssetsManagerEx.h"
#include "rook/network/Downloader.h"
#include "rook/network/EventListenerAssetsManagerEx.h"
#include "rook/network/HttpClient.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/EngineReset.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManifestSigner.h"
#include "tests/support/ServerProcess.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

using Code = UpdateEventCode;

enum class ServerKind { Python, Nginx };

struct Seen {
    Code code;
    std::string assetId;
    std::string message;
    int firstCode;
    int secondCode;
    float percent;
    float percentByFile;
};

std::string codeName(Code code)
{
    static const char* const names[] = {"LOCAL_MANIFEST_MISSING", "MANIFEST_DOWNLOAD_FAILED", "MANIFEST_PARSE_FAILED",
                                        "NEW_VERSION_AVAILABLE", "ALREADY_LATEST", "PROGRESS", "ASSET_DONE",
                                        "ASSET_FAILED", "UPDATE_DONE", "UPDATE_INCOMPLETE", "EXTRACT_FAILED"};
    return names[static_cast<int>(code)];
}

std::string describe(const std::vector<Seen>& events)
{
    std::ostringstream out;
    for (const Seen& e : events)
        out << codeName(e.code) << " '" << e.assetId << "' '" << e.message << "' " << e.firstCode << " "
            << e.percent << "/" << e.percentByFile << "\n";
    return out.str();
}

bool isFinal(Code code)
{
    return code == Code::UPDATE_DONE || code == Code::UPDATE_INCOMPLETE || code == Code::ALREADY_LATEST
           || code == Code::MANIFEST_PARSE_FAILED || code == Code::MANIFEST_DOWNLOAD_FAILED
           || code == Code::LOCAL_MANIFEST_MISSING;
}

std::string patterned(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) ^ (i >> 10));
    return bytes;
}

off_t fileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// A manager with a listener that records its events.
class RecordedManager {
public:
    // With a public key, the manifest must come signed by it.
    RecordedManager(const std::string& manifest, const std::string& storage, const std::string& publicKey = "")
    {
        manager = new AssetsManagerEx(manifest, storage);
        manager->setManifestPublicKey(publicKey);
        listener = EventListenerAssetsManagerEx::create(manager, [this](EventAssetsManagerEx* event) {
            events.push_back({event->getEventCode(), event->getAssetId(), event->getMessage(), event->getCURLECode(),
                              event->getCURLMCode(), event->getPercent(), event->getPercentByFile()});
            EXPECT_EQ(event->getAssetsManagerEx(), manager);
        });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    ~RecordedManager()
    {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        manager->release();
    }

    // Pumps the engine thread until an event that ends the request arrives (a check also ends
    // with NEW_VERSION_AVAILABLE).
    // Events posted by the request itself before it returned count too.
    bool runUntilFinal(bool checking = false)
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
    // An update, until its end.
    bool update()
    {
        manager->update();
        return runUntilFinal();
    }
    bool has(Code code) const
    {
        for (const Seen& e : events)
            if (e.code == code)
                return true;
        return false;
    }
    // The events without the byte progress of single downloads.
    std::vector<Seen> milestones() const
    {
        std::vector<Seen> kept;
        for (const Seen& e : events)
            if (!(e.code == Code::PROGRESS && !e.assetId.empty()))
                kept.push_back(e);
        return kept;
    }

    AssetsManagerEx* manager = nullptr;
    EventListenerAssetsManagerEx* listener = nullptr;
    std::vector<Seen> events;
    size_t checkedUpTo = 0;
};

class AssetsManagerExTest : public ::testing::Test {
protected:
    // Nothing of the engine is made here: the kill test forks before it.
    void startServer(ServerKind kind, int bytesPerSecond = 0, const std::vector<std::string>& pythonArguments = {})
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

    void setUpEngine()
    {
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        FileUtils* fileUtils = FileUtils::getInstance();
        fileUtils->setDefaultResourceRootPath(bundle);
        fileUtils->setSearchPaths({});
        fileUtils->setWritablePath(writable);
    }

    // What the application package holds: the release's files and its manifest.
    void package(const Release& release)
    {
        for (const auto& asset : release.assets)
            dir.write("bundle/" + asset.first, asset.second.content);
        dir.write("bundle/project.manifest", releaseManifest(release, base));
    }

    Release version1()
    {
        Release release;
        release.version = "1.0";
        release.searchPaths = {"res"};
        release.assets["a.txt"].content = "a of version 1";
        release.assets["res/b.txt"].content = "b, the same in both";
        release.assets["old.txt"].content = "removed in version 2";
        return release;
    }

    Release version2(size_t bigSize = 300000)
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

    // The files the storage directory holds once version 2 is installed over version 1: what
    // its manifest lists, never the version file or the record of the run.
    std::set<std::string> version2Installed() const
    {
        return {"a.txt", "c.txt", "res/sub/d.txt", "res/e.txt", "big.bin", "nosize.txt", "project.manifest"};
    }

    // Version 2 is what the search paths resolve, and the cached manifest names it.
    void expectVersion2Installed(const Release& v2)
    {
        EXPECT_EQ(listFilesBelow(storage), version2Installed());
        FileUtils* fileUtils = FileUtils::getInstance();
        for (const auto& asset : v2.assets) {
            if (asset.second.compressed)
                continue;
            SCOPED_TRACE(asset.first);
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
        ASSERT_TRUE(cached.IsObject());
        EXPECT_STREQ(cached["version"].GetString(), "2.0");
        EXPECT_FALSE(fileUtils->isDirectoryExist(temp));
    }

    // The asset requests the server logged after `offset` bytes of its log.
    std::vector<std::string> assetRequestsSince(size_t offset)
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

    TempDir dir;
    const std::string bundle = dir.path() + "bundle/";
    const std::string serverRoot = dir.path() + "server/";
    const std::string writable = dir.path() + "writable/";
    const std::string work = dir.path() + "work/";
    // Other storage directories than "upgrade" work alike (the kill test uses one).
    std::string storage = writable + "upgrade/";
    std::string temp = writable + "upgrade_temp/";
    ServerProcess server;
    ServerKind kindOfServer = ServerKind::Python;
    int port = -1;
    std::string base;
    std::string serverLog;

public:
    void SetUp() override
    {
        ::mkdir(work.c_str(), 0755);
        ::mkdir(serverRoot.c_str(), 0755);
        ::mkdir(writable.c_str(), 0755);
    }
    // The next test starts from the engine a new process has: the kill tests fork children
    // that would otherwise inherit a task pool whose worker threads did not cross the fork.
    void TearDown() override { rooktest::resetEngine(); }
};

class AssetsManagerExServerTest : public AssetsManagerExTest, public ::testing::WithParamInterface<ServerKind> {};

std::string serverName(const ::testing::TestParamInfo<ServerKind>& info)
{
    return info.param == ServerKind::Nginx ? "Nginx" : "Python";
}

} // namespace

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

// Every request thread of the HTTP client waits on a server that never answers, with more
// requests queued behind them: an update, whose downloads are the downloader's own, still runs
// to its end.
TEST_P(AssetsManagerExServerTest, AnUpdateRunsWhileEveryHttpRequestThreadWaits)
{
    ASSERT_NO_FATAL_FAILURE(startServer(GetParam()));
    setUpEngine();
    SilentServer silent;
    auto ended = std::make_shared<int>(0);
    ASSERT_TRUE(occupyHttpRequestThreads(silent, 20, ended));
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

namespace {

// Version 1.5 installed in the storage directory over the packaged version 1.
class AssetsManagerExFailureTest : public AssetsManagerExTest {
protected:
    void SetUp() override
    {
        AssetsManagerExTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
        setUpEngine();
        package(version1());
        installed = version1();
        installed.version = "1.5";
        installed.assets["a.txt"].content = "a of version 1.5";
        dir.write("writable/upgrade/a.txt", installed.assets["a.txt"].content);
        dir.write("writable/upgrade/project.manifest", releaseManifest(installed, base));
        installedManifest = readWholeFile(storage + "project.manifest");
        installedFiles = listFilesBelow(storage);
    }

    // A release 2.0 made from the installed one.
    Release nextRelease()
    {
        Release release = installed;
        release.version = "2.0";
        release.assets["a.txt"].content = "a of version 2";
        release.assets["c.txt"].content = "c, new";
        release.assets["res/pack.zip"].content = makeZip({{"sub/d.txt", "d", false}});
        release.assets["res/pack.zip"].compressed = true;
        return release;
    }

    // The installed version is untouched and still the one in use.
    void expectVersion15StillInstalled(AssetsManagerEx* manager)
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

    Release installed;
    std::string installedManifest;
    std::set<std::string> installedFiles;
};

} // namespace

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
        {"install blocked", nullptr, [&] { dir.write("writable/upgrade/c.txt/in-the-way", "x"); },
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

TEST_F(AssetsManagerExFailureTest, FailedAssetsAndABlockedInstallSucceedWhenTriedAgain)
{
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "files/c.txt").c_str());
    std::remove((storage + "a.txt").c_str());
    dir.write("writable/upgrade/a.txt/in-the-way", "x");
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
    EXPECT_EQ(recorded.events.back().message.rfind("Unable to install the update: a directory is in the way", 0), 0u);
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


// With a public key set, the manifest must come with its signature by that key over its exact
// bytes; anything else fails the check, and nothing is fetched or written to the storage.
TEST_F(AssetsManagerExFailureTest, WithAPublicKeyOnlyAManifestSignedByThatKeyIsInstalled)
{
    const std::string key = work + "key.pem", otherKey = work + "other.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    ASSERT_NE(publicKey.find("-----BEGIN PUBLIC KEY-----"), std::string::npos);
    ASSERT_TRUE(ManifestSigner::run("new-key " + otherKey));
    Release release = nextRelease();
    release.assets["src/game.lua"].content = "return 'the game of version 2'";
    Release another = release;
    another.version = "2.1";
    const std::string manifest = serverRoot + "project.manifest", signature = manifest + ".sig";
    publishRelease(another, serverRoot, base);
    ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + manifest + " " + work + "another.sig"));

    struct Case {
        const char* what;
        std::function<void()> spoil;  // after the release was published and signed by the key
    } cases[] = {
        {"a changed byte",
         [&] {
             std::string text = readWholeFile(manifest);
             text.replace(text.find("\"2.0\""), 5, "\"2.5\"");
             dir.write("server/project.manifest", text);
         }},
        {"a wrong key", [&] { ASSERT_TRUE(ManifestSigner::run("sign " + otherKey + " " + manifest)); }},
        {"bytes after the signed ones", [&] { dir.write("server/project.manifest", readWholeFile(manifest) + "\n"); }},
        {"a missing signature", [&] { std::remove(signature.c_str()); }},
        {"the signature of another manifest",
         [&] { dir.write("server/project.manifest.sig", readWholeFile(work + "another.sig")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        publishRelease(release, serverRoot, base);
        ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + manifest));
        c.spoil();
        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager recorded("project.manifest", storage, publicKey);
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(recorded.events.back().assetId, "@manifest");
        EXPECT_EQ(recorded.manager->getState(), static_cast<int>(UpdateState::FAILED));
        EXPECT_TRUE(assetRequestsSince(logOffset).empty());
        expectVersion15StillInstalled(recorded.manager);
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(temp + "project.manifest.temp"));
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(temp + "project.manifest.temp.sig"));
    }

    // Signed as served: installed, and no warning about an unprotected update.
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + manifest));
    LogCapture log;
    RecordedManager recorded("project.manifest", storage, publicKey);
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("src/game.lua"), "return 'the game of version 2'");
    EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
    EXPECT_FALSE(log.contains("plain HTTP"));
}

// A key set after the manifest arrived (a check, or an update that ended incomplete, made
// without it) still needs the manifest's signature: an update fetches it again, with its
// signature, and failed assets are not fetched again on it.
TEST_F(AssetsManagerExFailureTest, AKeySetAfterTheManifestArrivedStillNeedsItsSignature)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    struct Case {
        const char* what;
        std::function<void(RecordedManager&)> before;  // without a key
        std::function<void(RecordedManager&)> after;   // with the key, no signature served
    } cases[] = {
        {"a check",
         [&](RecordedManager& recorded) {
             std::remove((serverRoot + "version.manifest").c_str());  // the check fetches the manifest
             recorded.manager->checkUpdate();
             ASSERT_TRUE(recorded.runUntilFinal(true));
             ASSERT_EQ(recorded.events.back().code, Code::NEW_VERSION_AVAILABLE);
             ASSERT_TRUE(recorded.manager->getRemoteManifest()->isLoaded());
         },
         [](RecordedManager& recorded) { recorded.manager->update(); }},
        {"an update left incomplete",
         [&](RecordedManager& recorded) {
             std::remove((serverRoot + "files/c.txt").c_str());
             ASSERT_TRUE(recorded.update());
             ASSERT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
         },
         [](RecordedManager& recorded) { recorded.manager->downloadFailedAssets(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Version 1.5 alone installed, nothing signed.
        FileUtils::getInstance()->removeDirectory(storage);
        FileUtils::getInstance()->removeDirectory(temp);
        dir.write("writable/upgrade/a.txt", installed.assets["a.txt"].content);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        FileUtils::getInstance()->purgeCachedEntries();
        std::remove((serverRoot + "project.manifest.sig").c_str());
        const Release release = nextRelease();
        publishRelease(release, serverRoot, base);
        RecordedManager recorded("project.manifest", storage);
        ASSERT_NO_FATAL_FAILURE(c.before(recorded));
        publishRelease(release, serverRoot, base);
        recorded.manager->setManifestPublicKey(publicKey);
        c.after(recorded);
        ASSERT_TRUE(recorded.runUntilFinal());
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(recorded.events.back().assetId, "@manifest");
        expectVersion15StillInstalled(recorded.manager);

        // Signed: the update goes through.
        ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + serverRoot + "project.manifest"));
        ASSERT_TRUE(recorded.update());
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
    }
}

TEST(AssetsManagerExSignatureUrl, TheSignatureLiesBesideTheManifest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/p/project.manifest", "http://h/p/project.manifest.sig"},
        {"http://h/p/project.manifest?v=2&x=/y", "http://h/p/project.manifest.sig?v=2&x=/y"},
        {"https://h:8443/project.manifest#top", "https://h:8443/project.manifest.sig#top"},
        {"http://h/dir/", "http://h/dir/.sig"},
        {"http://h", "http://h/.sig"},
        {"http://h?v=/2", "http://h/.sig?v=/2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetsManagerEx::signatureUrlFor(c.first), c.second) << c.first;
}

// Under a signed manifest every asset needs its digest, whatever a verify callback says.
TEST_F(AssetsManagerExFailureTest, UnderASignedManifestAnAssetWithoutItsDigestFails)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    Release release = nextRelease();
    release.assets["c.txt"].md5 = "c-of-version-2";  // a version tag, no digest
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + serverRoot + "project.manifest"));
    RecordedManager recorded("project.manifest", storage, publicKey);
    recorded.manager->setVerifyCallback([](const std::string&, AssetEntry) { return true; });
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
    std::vector<std::string> failed;
    for (const Seen& e : recorded.events)
        if (e.code == Code::ASSET_FAILED)
            failed.push_back(e.assetId + ": " + e.message);
    EXPECT_EQ(failed, std::vector<std::string>{"c.txt: Asset file verification failed after downloaded"});
    expectVersion15StillInstalled(recorded.manager);
}

// Without a key an update goes on as before; one that brings scripts over plain HTTP says so
// once in the log.
TEST_F(AssetsManagerExFailureTest, WithoutAKeyScriptsOverPlainHttpAreLoggedOnce)
{
    struct Case {
        const char* what;
        const char* asset;
        bool archive;  // an archive may hold scripts too
        bool warned;
    } cases[] = {
        {"a script", "src/game.lua", false, true},
        {"a compiled script", "src/game.luac", false, true},
        {"an archive", "res/more.txt", true, true},
        {"neither", "res/more.txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        FileUtils::getInstance()->removeDirectory(temp);
        Release release = nextRelease();
        if (!c.archive)
            release.assets.erase("res/pack.zip");
        release.assets[c.asset].content = "return 2";
        publishRelease(release, serverRoot, base);
        LogCapture log;
        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
        size_t warnings = 0;
        for (const std::string& line : log.lines())
            warnings += line.find("over plain HTTP and its manifest is not signed") != std::string::npos;
        EXPECT_EQ(warnings, c.warned ? 1u : 0u);
    }
}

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

namespace {

using Tree = std::map<std::string, std::string>;

// Every file below dir with its bytes.
Tree treeOf(const std::string& dir)
{
    Tree tree;
    for (const std::string& file : listFilesBelow(dir))
        tree[file] = readWholeFile(dir + file);
    return tree;
}

std::string describeTree(const Tree& tree)
{
    std::string text;
    for (const auto& entry : tree)
        text += entry.first + " (" + std::to_string(entry.second.size()) + " bytes)\n";
    return text;
}

// Every file below dir with the digest of its bytes, a line each.
std::string digestsOf(const std::string& dir)
{
    std::string text;
    for (const auto& entry : treeOf(dir))
        text += entry.first + " " + md5Hex(entry.second) + "\n";
    return text;
}

void copyTree(const std::string& from, const std::string& to)
{
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// The install is killed (SIGKILL) at each of its steps in turn, each time from the same
// downloaded update, and the next start is checked. Nothing of the engine runs in this
// process: every update and every start runs in a child of its own.
class AssetsManagerExKillTest : public AssetsManagerExTest {
protected:
    // Runs `body` in a child process; its wait status.
    static int inChild(const std::function<int()>& body)
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(body());
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // In a child: the install's and the settling's steps go to `steps`, and the process kills
    // itself at step `killAt` (never when negative).
    void recordSteps(int killAt)
    {
        UpdateInstaller::setStepObserver([this, killAt, taken = 0](const std::string& step) mutable {
            FILE* file = std::fopen(steps.c_str(), "a");
            std::fprintf(file, "%s\n", step.c_str());
            std::fclose(file);
            if (taken++ == killAt)
                ::kill(::getpid(), SIGKILL);
        });
    }

    // An update run in a child that kills itself at install step `killAt` (never when
    // negative), recording the steps' names in `steps`. 0 for UPDATE_DONE, 4 for
    // UPDATE_INCOMPLETE, 5 for any other end.
    int updateInChild(int killAt)
    {
        std::remove(steps.c_str());
        return inChild([&] {
            setUpEngine();
            recordSteps(killAt);
            RecordedManager recorded("project.manifest", storage);
            recorded.manager->update();
            if (!recorded.runUntilFinal())
                return 5;
            const Code last = recorded.events.back().code;
            return last == Code::UPDATE_DONE ? 0 : last == Code::UPDATE_INCOMPLETE ? 4 : 5;
        });
    }

    // The next start in a child: the manager's local manifest has `version` and every asset
    // of `expected` resolves to its bytes there; with `checkAfterStart`, a check then reaches
    // the server (whatever the start settled, the manager's directories are there). 0 when all
    // holds.
    int startInChild(const std::string& version, const std::map<std::string, std::string>& expected)
    {
        return inChild([&] {
            setUpEngine();
            RecordedManager recorded("project.manifest", storage);
            AssetsManagerEx* manager = recorded.manager;
            if (!manager->getLocalManifest()->isLoaded() || manager->getLocalManifest()->getVersion() != version) {
                std::fprintf(stderr, "start at %s: the local manifest is not\n", version.c_str());
                return 1;
            }
            int wrong = 0;
            for (const auto& asset : expected) {
                if (FileUtils::getInstance()->getStringFromFile(asset.first) != asset.second) {
                    std::fprintf(stderr, "start at %s: %s does not resolve to its bytes\n", version.c_str(),
                                 asset.first.c_str());
                    ++wrong;
                }
            }
            if (!checkAfterStart)
                return wrong;
            manager->checkUpdate();
            if (!recorded.runUntilFinal(true)
                || (recorded.events.back().code != Code::NEW_VERSION_AVAILABLE
                    && recorded.events.back().code != Code::ALREADY_LATEST)) {
                std::fprintf(stderr, "start at %s: the check fails: %s\n", version.c_str(),
                             describe(recorded.events).c_str());
                ++wrong;
            }
            return wrong;
        });
    }

    // What the scripts of a release read: its plain assets and what its archive holds.
    static std::map<std::string, std::string> readable(const Release& release,
                                                       const std::map<std::string, std::string>& unpacked)
    {
        std::map<std::string, std::string> files = unpacked;
        for (const auto& asset : release.assets)
            if (!asset.second.compressed)
                files[asset.first] = asset.second.content;
        return files;
    }

    // Publishes `next` over the installed `current` and kills the install at every step.
    // With `completes`, a start after a kill before the journal finds `current`, after it
    // `next`; otherwise (an install that cannot be completed) always `current`.
    void killAtEveryStep(const Release& current, const std::map<std::string, std::string>& currentFiles,
                         const Release& next, const std::map<std::string, std::string>& nextFiles, bool completes)
    {
        publishRelease(next, serverRoot, base);
        const Tree before = treeOf(storage);

        // The downloaded update, as the install finds it.
        ASSERT_EQ(updateInChild(0), SIGKILL) << "killed at its first step";
        TempDir staged;
        copyTree(writable, staged.path() + "w");

        // The whole install, for its steps and its outcome.
        ASSERT_EQ(updateInChild(-1), completes ? 0 : 4 << 8);
        const std::vector<std::string> names = stepNames();
        const Tree after = treeOf(storage);
        if (!completes) {
            EXPECT_EQ(after, before) << describeTree(after);
        }
        const auto journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
        ASSERT_LT(journalStep, static_cast<long>(names.size()));
        ASSERT_GE(names.size(), 6u);

        for (size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE("killed after step " + std::to_string(k) + ": " + names[k]);
            copyTree(staged.path() + "w", writable);
            ASSERT_EQ(updateInChild(static_cast<int>(k)), SIGKILL);
            const bool isNew = completes && static_cast<long>(k) >= journalStep;
            EXPECT_EQ(startInChild(isNew ? next.version : current.version, isNew ? nextFiles : currentFiles),
                      0);
            EXPECT_EQ(treeOf(storage), isNew ? after : before) << describeTree(treeOf(storage));
            expectNothingBesideLeft();
        }
        // Every case ended in the same state, which the next update starts from.
        copyTree(staged.path() + "w", writable);
        ASSERT_EQ(updateInChild(-1), completes ? 0 : 4 << 8);
    }

    // No journal, backup or staged manifest is left beside the storage directory.
    void expectNothingBesideLeft()
    {
        const std::string bare = storage.substr(0, storage.size() - 1);
        for (const std::string& path : {bare + ".journal", bare + "_backup", bare + ".manifest.new"})
            EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }

    // The names of the install's steps that the last update in a child went through.
    std::vector<std::string> stepNames() const
    {
        std::vector<std::string> names;
        std::istringstream lines(readWholeFile(steps));
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        return names;
    }

    // Version 3 replaces files of version 2, adds one and changes the archive.
    static Release version3(const Release& v2)
    {
        Release v3 = v2;
        v3.version = "3.0";
        v3.assets["a.txt"].content = "a of version 3";
        v3.assets["big.bin"].content = patterned(7000, 3);
        v3.assets["f.txt"].content = "f, new in version 3";
        v3.assets["res/pack.zip"].content = makeZip({{"sub/d.txt", "d of version 3", false}, {"e.txt", "e", false}});
        return v3;
    }
    const std::map<std::string, std::string> v2Unpacked = {{"sub/d.txt", "d from the archive"}, {"e.txt", "e"}};
    const std::map<std::string, std::string> v3Unpacked = {{"sub/d.txt", "d of version 3"}, {"e.txt", "e"}};

    const std::string steps = work + "steps.txt";
    bool checkAfterStart = false;
};

} // namespace

TEST_F(AssetsManagerExKillTest, AnInstallKilledAtAnyStepLeavesTheOldOrTheNewVersionForTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v1 = version1();
    package(v1);

    // The first update: nothing installed yet, the packaged files in use.
    const Release v2 = version2(5000);
    {
        SCOPED_TRACE("first update");
        ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v1, readable(v1, {}), v2, readable(v2, v2Unpacked), true));
    }

    // The second update replaces installed files.
    const Release v3 = version3(v2);
    {
        SCOPED_TRACE("second update");
        ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v2, readable(v2, v2Unpacked), v3, readable(v3, v3Unpacked), true));
    }

    // An update whose install fails half-way (a directory is in the way) rolls back, however
    // often it is killed while doing so.
    Release v4 = v3;
    v4.version = "4.0";
    v4.assets["a.txt"].content = "a of version 4";
    v4.assets["nosize.txt"].content = "nosize of version 4";
    v4.assets["big.bin"].content = patterned(6000, 4);
    std::filesystem::remove(storage + "nosize.txt");
    dir.write("writable/upgrade/nosize.txt/in-the-way", "x");
    std::map<std::string, std::string> v3Readable = readable(v3, v3Unpacked);
    v3Readable.erase("nosize.txt");
    {
        SCOPED_TRACE("blocked update");
        ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v3, v3Readable, v4, {}, false));
    }
}

// The same with a storage directory of another name: the manager settles its journal before it
// makes its directories, and the next update of the same run works.
TEST_F(AssetsManagerExKillTest, AnInstallIntoAnotherStorageDirectoryKilledAtAnyStepIsSettledByTheManager)
{
    storage = writable + "patches/";
    temp = writable + "patches_temp/";
    checkAfterStart = true;
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v1 = version1();
    package(v1);
    const Release v2 = version2(5000);
    ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v1, readable(v1, {}), v2, readable(v2, v2Unpacked), true));
}

namespace {

// The journal's body as JSON, and the journal written back with `body` (its digest made again
// when `redigest`, else the old one kept).
rapidjson::Document journalBody(const std::string& journal)
{
    const std::string text = readWholeFile(journal);
    rapidjson::Document body;
    body.Parse(text.substr(text.find('\n') + 1).c_str());
    return body;
}

void rewriteJournal(const std::string& journal, const rapidjson::Document& body, bool redigest)
{
    const std::string text = readWholeFile(journal);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    body.Accept(writer);
    const std::string json(buffer.GetString(), buffer.GetSize());
    const std::string header = redigest ? "rook-update-journal 2 " + md5Hex(json) : text.substr(0, text.find('\n'));
    FILE* file = std::fopen(journal.c_str(), "wb");
    std::fprintf(file, "%s\n%s", header.c_str(), json.c_str());
    std::fclose(file);
}

// Version 2 installed and version 3 published; its install killed (SIGKILL) before its journal
// and half-way through its moves.
class AssetsManagerExJournalTest : public AssetsManagerExKillTest {
protected:
    void prepare()
    {
        ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
        checkAfterStart = true;
        package(v1);
        publishRelease(v2, serverRoot, base);
        ASSERT_EQ(updateInChild(-1), 0);
        publishRelease(v3, serverRoot, base);
        ASSERT_EQ(updateInChild(0), SIGKILL);
        copyTree(writable, beforeJournal);
        ASSERT_EQ(updateInChild(-1), 0);
        const std::vector<std::string> names = stepNames();
        const long journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
        ASSERT_LT(journalStep + 6, static_cast<long>(names.size()));
        copyTree(beforeJournal, writable);
        ASSERT_EQ(updateInChild(static_cast<int>(journalStep) + 3), SIGKILL);
        copyTree(writable, cut);
    }

    // The destination of a move of the journal that is done (its source gone) or still to do.
    std::string journalMoveTo(bool done)
    {
        const rapidjson::Document body = journalBody(journal);
        for (const auto& move : body["moves"].GetArray())
            if (move.HasMember("from") && std::filesystem::exists(temp + move["from"].GetString()) != done)
                return move["to"].GetString();
        ADD_FAILURE() << "no move " << (done ? "done" : "to do");
        return "";
    }

    // A start in a child that only settles the journal, killed at its step `killAt` (never when
    // negative); the steps' names go to `steps`.
    int settleInChild(int killAt)
    {
        std::remove(steps.c_str());
        return inChild([&] {
            recordSteps(killAt);
            UpdateInstaller::recover(storage);
            return 0;
        });
    }

    const Release v1 = version1();
    const Release v2 = version2(5000);
    const Release v3 = version3(v2);
    const std::map<std::string, std::map<std::string, std::string>> files = {
        {"1.0", readable(v1, {})}, {"2.0", readable(v2, v2Unpacked)}, {"3.0", readable(v3, v3Unpacked)}};
    TempDir saved;
    const std::string beforeJournal = saved.path() + "before/";
    const std::string cut = saved.path() + "cut/";
    const std::string journal = writable + "upgrade.journal";
};

} // namespace

// Whatever the spoiling of the files or of the journal, the next start runs exactly one
// version: version 2 when the install can be rolled back, the packaged version 1 when the
// journal cannot be trusted; and the next update installs version 3.
TEST_F(AssetsManagerExJournalTest, SpoiltJournalsLeaveOneVersionAndTheNextUpdateRepairs)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    const std::string outside = dir.path() + "outside.txt";
    const std::string escaped = dir.path() + "escaped.txt";
    // The move to `to` changed by `edit`, the journal's digest made again.
    auto editMoveTo = [&](const std::string& to,
                          const std::function<void(rapidjson::Value&, rapidjson::Document&)>& edit) {
        rapidjson::Document body = journalBody(journal);
        for (auto& move : body["moves"].GetArray())
            if (move["to"].GetString() == to)
                edit(move, body);
        rewriteJournal(journal, body, true);
    };
    // A text of the first move (or of the move to `to`) replaced.
    auto changeMove = [&](const char* key, const std::string& value, std::string to = "") {
        if (to.empty())
            to = journalBody(journal)["moves"][0]["to"].GetString();
        editMoveTo(to, [&](rapidjson::Value& move, rapidjson::Document& body) {
            move[key].SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), body.GetAllocator());
        });
    };
    auto replaceByLink = [&](const std::string& path) {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(outside, path);
    };
    auto halveMoves = [&](bool redigest) {
        rapidjson::Document body = journalBody(journal);
        rapidjson::Value& moves = body["moves"];
        const rapidjson::SizeType half = moves.Size() / 2;
        while (moves.Size() > half)
            moves.PopBack();
        rewriteJournal(journal, body, redigest);
    };
    struct Case {
        const char* what;
        const std::string* from;  // the state spoilt
        std::function<void()> spoil;
        int version;  // what the next start runs
    } cases[] = {
        {"cut", &cut, [&] { std::filesystem::resize_file(journal, std::filesystem::file_size(journal) / 2); }, 1},
        {"garbled", &cut,
         [&] {
             std::string text = readWholeFile(journal);
             text[text.size() / 2] ^= 0x20;
             dir.write("writable/upgrade.journal", text);
         },
         1},
        {"a directory where the journal goes", &beforeJournal,
         [&] { dir.write("writable/upgrade.journal/inside", "not a journal"); }, 2},
        {"a destination escaping", &cut, [&] { changeMove("to", "../../escaped.txt"); }, 1},
        {"an absolute source", &cut, [&] { changeMove("from", outside); }, 1},
        {"a lost source", &cut, [&] { std::filesystem::remove(temp + journalMoveTo(false)); }, 2},
        {"a lost destination", &cut, [&] { std::filesystem::remove(storage + journalMoveTo(true)); }, 2},
        {"a lost staged manifest", &cut, [&] { std::filesystem::remove(writable + "upgrade.manifest.new"); }, 2},
        {"half the moves", &cut, [&] { halveMoves(false); }, 1},
        {"half the moves, digest made again", &cut, [&] { halveMoves(true); }, 1},
        {"the same destination twice", &cut, [&] { changeMove("to", journalMoveTo(true), journalMoveTo(false)); }, 1},
        {"a digest that matches with a wrong size", &cut,
         [&] {
             editMoveTo(journalMoveTo(true), [](rapidjson::Value& move, rapidjson::Document&) {
                 move["size"].SetInt64(move["size"].GetInt64() + 1);
             });
         },
         2},
        {"a link in the storage directory where a move went", &cut,
         [&] { replaceByLink(storage + journalMoveTo(true)); }, 1},
        {"a link in the temporary directory for a move to do", &cut,
         [&] { replaceByLink(temp + journalMoveTo(false)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyTree(*c.from, writable);
        dir.write("outside.txt", "not part of any update");
        c.spoil();
        const std::string version = c.version == 1 ? "1.0" : "2.0";
        EXPECT_EQ(startInChild(version, files.at(version)), 0);
        EXPECT_EQ(digestsOf(storage), c.version == 1 ? std::string() : digestsOf(beforeJournal + "upgrade/"));
        expectNothingBesideLeft();
        EXPECT_EQ(readWholeFile(outside), "not part of any update");
        EXPECT_FALSE(std::filesystem::exists(escaped));
        // The next update installs version 3 whole.
        EXPECT_EQ(updateInChild(-1), 0);
        EXPECT_EQ(startInChild("3.0", files.at("3.0")), 0);
        expectNothingBesideLeft();
    }
}

// A start that settles a journal is killed at each of its steps in turn; the start after it
// settles it the same way, and the next update goes through.
TEST_F(AssetsManagerExJournalTest, SettlingKilledAtAnyStepEndsTheSameAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string version;
    } cases[] = {
        {"completed", [] {}, "3.0"},
        {"rolled back for a lost source", [&] { std::filesystem::remove(temp + journalMoveTo(false)); }, "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyTree(cut, writable);
        c.spoil();
        const std::string spoilt = saved.path() + "spoilt/";
        copyTree(writable, spoilt);
        ASSERT_EQ(settleInChild(-1), 0);
        const std::vector<std::string> names = stepNames();
        ASSERT_GE(names.size(), 3u);
        for (size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE("killed after step " + std::to_string(k) + ": " + names[k]);
            copyTree(spoilt, writable);
            ASSERT_EQ(settleInChild(static_cast<int>(k)), SIGKILL);
            EXPECT_EQ(startInChild(c.version, files.at(c.version)), 0);
            expectNothingBesideLeft();
        }
        EXPECT_EQ(updateInChild(-1), c.version == "3.0" ? 5 << 8 : 0) << "already the latest, or installed";
        EXPECT_EQ(startInChild("3.0", files.at("3.0")), 0);
    }
}

// The manifest has arrived and its signature is being fetched when the update is killed
// (SIGKILL): the record of the run on disk is then the downloaded manifest itself, without any
// download state. The next start fetches and installs the whole update.
TEST_F(AssetsManagerExKillTest, AnUpdateKilledWhileItsSignatureIsFetchedInstallsWholeAtTheNextStart)
{
    const std::string hold = work + "hold";
    dir.write("work/hold", "the signature waits while this is here");
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python, 0, {"--hold", ".sig:" + hold}));
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + work + "key.pem", &publicKey));
    package(version1());
    const Release v2 = version2(5000);
    publishRelease(v2, serverRoot, base);
    ASSERT_TRUE(ManifestSigner::run("sign " + work + "key.pem " + serverRoot + "project.manifest"));

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setUpEngine();
        auto* manager = new AssetsManagerEx("project.manifest", storage);
        manager->setManifestPublicKey(publicKey);
        manager->update();
        pumpEngineUntil([] { return false; }, 60000);
        ::_exit(0);
    }
    const std::string record = temp + "project.manifest.temp";
    ASSERT_TRUE(pumpEngineUntil([&] { return readWholeFile(record) == readWholeFile(serverRoot + "project.manifest"); },
                                30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed while the signature waits";
    ASSERT_EQ(readWholeFile(record), readWholeFile(serverRoot + "project.manifest"));
    std::remove(hold.c_str());

    setUpEngine();
    RecordedManager recorded("project.manifest", storage, publicKey);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    expectVersion2Installed(v2);
}

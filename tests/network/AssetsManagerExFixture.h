// What the assets manager's tests share: a manager whose listener records its events, and the
// fixtures with a content server on loopback (nginx, which honours range requests, or
// Python's http.server, which answers them with the whole file) serving the version file, the
// project manifest and the assets of a release made by the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "rook/network/AssetsManagerEx.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace rook {
namespace extension {
class EventListenerAssetsManagerEx;
} // namespace extension
} // namespace rook

namespace rooktest {

using Code = rook::extension::UpdateEventCode;

enum class ServerKind { Python, Nginx };

// One event as a listener saw it.
struct Seen {
    Code code;
    std::string assetId;
    std::string message;
    int firstCode;
    int secondCode;
    float percent;
    float percentByFile;
};

std::string codeName(Code code);
// The events, a line each.
std::string describe(const std::vector<Seen>& events);
// An event that ends a request.
bool isFinal(Code code);
// `size` bytes of a pattern that `seed` varies.
std::string patterned(size_t size, int seed);

// A manager with a listener that records its events.
class RecordedManager {
public:
    // With a public key, the manifest must come signed by it.
    RecordedManager(const std::string& manifest, const std::string& storage, const std::string& publicKey = "");
    ~RecordedManager();

    // Pumps the engine thread until an event that ends the request arrives (a check also ends
    // with NEW_VERSION_AVAILABLE). Events posted by the request itself before it returned
    // count too.
    bool runUntilFinal(bool checking = false);
    // An update, until its end.
    bool update();
    bool has(Code code) const;
    // The events without the byte progress of single downloads.
    std::vector<Seen> milestones() const;
    // "asset: message" of every ASSET_FAILED.
    std::vector<std::string> failedAssets() const;
    // The listener again, after the director's reset removed every listener.
    void listenAgain();

    rook::extension::AssetsManagerEx* manager = nullptr;
    // Held here too: the director's reset drops the dispatcher's reference.
    rook::extension::EventListenerAssetsManagerEx* listener = nullptr;
    std::vector<Seen> events;
    size_t checkedUpTo = 0;
};

class AssetsManagerExTest : public ::testing::Test {
protected:
    // Nothing of the engine is made here: the kill tests fork before it.
    void startServer(ServerKind kind, int bytesPerSecond = 0, const std::vector<std::string>& pythonArguments = {});
    void setUpEngine();
    // What the application package holds: the release's files and its manifest.
    void package(const Release& release);
    Release version1();
    Release version2(size_t bigSize = 300000);
    // Version 3 replaces files of version 2 (so that its install moves them aside), adds one
    // and changes the archive.
    static Release version3(const Release& v2);
    // The files the storage directory holds once version 2 is installed over version 1: what
    // its manifest lists, never the version file or the record of the run.
    std::set<std::string> version2Installed() const;
    // Version 2 is what the search paths resolve, and the cached manifest names it.
    void expectVersion2Installed(const Release& v2);
    // The asset requests the server logged after `offset` bytes of its log.
    std::vector<std::string> assetRequestsSince(size_t offset);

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
    void SetUp() override;
    // The next test starts from the engine a new process has: the kill tests fork children
    // that would otherwise inherit a task pool whose worker threads did not cross the fork.
    void TearDown() override;
};

// Version 1.5 installed in the storage directory over the packaged version 1, a Python server
// running.
class AssetsManagerExFailureTest : public AssetsManagerExTest {
protected:
    void SetUp() override;
    // A release 2.0 made from the installed one.
    Release nextRelease();
    // The installed version is untouched and still the one in use.
    void expectVersion15StillInstalled(rook::extension::AssetsManagerEx* manager);
    // Version 1.5 alone installed again, nothing in the temporary directory.
    void reinstallVersion15();
    // An update to `release` (published and signed by the key at `key`, then changed by
    // `forge`) run without a key, taking every file on its verify callback's word, and left
    // incomplete (c.txt is not served); then the release is served as published and signed.
    void runIncompleteOnAVerifyCallbacksWord(const Release& release, const std::string& key,
                                             const std::function<void()>& forge);

    Release installed;
    std::string installedManifest;
    std::set<std::string> installedFiles;
};

} // namespace rooktest

// The assets manager across the director's restart, which a script may ask for while an update
// runs: the reset destroys the file utilities, the task pool and the listeners, and the update
// goes on with those the engine makes anew, from a restart during the version check, during the
// downloads or while the archives are checked on the task pool, or from all three.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/network/AssetsManagerEx.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

enum RestartPoint : unsigned {
    kVersionCheck = 1,  // the version file asked for and not yet read
    kDownloads = 2,     // an asset done, the big one still coming
    kArchiveCheck = 4,  // the archive downloaded, its check not yet reported
};

std::string pointNames(unsigned points)
{
    std::string names;
    for (const auto& point : {std::make_pair(kVersionCheck, "version check"), std::make_pair(kDownloads, "downloads"),
                              std::make_pair(kArchiveCheck, "archive check")}) {
        if (points & point.first)
            names += std::string(names.empty() ? "" : ", ") + point.second;
    }
    return names;
}

} // namespace

TEST_F(AssetsManagerExTest, AnUpdateEndsOnceAndInstallsAcrossTheDirectorsRestart)
{
    // The big asset takes about a second: the small ones are done well before it.
    constexpr size_t kBig = 300000;
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python, static_cast<int>(kBig)));
    setUpEngine();
    const Release v2 = version2(kBig);
    package(version1());
    publishRelease(v2, serverRoot, base);
    Director* director = Director::getInstance();

    const unsigned cases[] = {kVersionCheck, kDownloads, kArchiveCheck, kVersionCheck | kDownloads | kArchiveCheck};
    for (const unsigned points : cases) {
        SCOPED_TRACE("restarted during: " + pointNames(points));
        setUpEngine();
        FileUtils::getInstance()->removeDirectory(storage);
        FileUtils::getInstance()->removeDirectory(temp);
        RecordedManager recorded("project.manifest", storage);
        // Asked on the engine thread just before an archive's check goes to the task pool.
        std::set<std::string> verified;
        recorded.manager->setVerifyCallback([&verified](const std::string& path, AssetEntry) {
            verified.insert(path);
            return true;
        });
        unsigned restarted = 0;
        // As a game does after it restarted the director: the file utilities set up again, the
        // listener added again.
        auto restart = [&](RestartPoint point) {
            restarted |= point;
            director->restart();
            director->mainLoop();
            setUpEngine();
            recorded.listenAgain();
        };

        recorded.manager->update();
        if (points & kVersionCheck)
            restart(kVersionCheck);
        ASSERT_TRUE(pumpEngineUntil([&] {
            const bool bigDone = fileSize(temp + "big.bin") >= 0;
            if ((points & kDownloads) && !(restarted & kDownloads) && recorded.has(Code::ASSET_DONE) && !bigDone)
                restart(kDownloads);
            if ((points & kArchiveCheck) && !(restarted & kArchiveCheck) && verified.count(temp + "res/pack.zip") != 0)
                restart(kArchiveCheck);
            for (const Seen& e : recorded.events)
                if (isFinal(e.code))
                    return true;
            return false;
        }, 60000));
        // A second end would come within these passes.
        pumpEngineFor(200);
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(restarted, points);

        std::vector<Code> ends;
        std::multiset<std::string> done;
        for (const Seen& e : recorded.events) {
            if (isFinal(e.code))
                ends.push_back(e.code);
            if (e.code == Code::ASSET_DONE)
                done.insert(e.assetId);
        }
        EXPECT_EQ(ends, std::vector<Code>{Code::UPDATE_DONE});
        EXPECT_EQ(done, (std::multiset<std::string>{"a.txt", "c.txt", "res/pack.zip", "big.bin", "nosize.txt"}));
        EXPECT_TRUE(recorded.failedAssets().empty());
        EXPECT_EQ(recorded.manager->getState(), static_cast<int>(UpdateState::LATEST));
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "2.0");
        expectVersion2Installed(v2);
    }
}

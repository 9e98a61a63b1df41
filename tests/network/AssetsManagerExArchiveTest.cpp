// Update archives from the content server that claim, or would unpack to, far more than they
// hold: each fails as a bad archive does, nothing of it reaches the storage, and the installed
// version stays; a genuine archive near the bounds installs.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rook/network/AssetsManagerEx.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/ZipBuilder.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

TEST_F(AssetsManagerExFailureTest, ArchivesThatUnpackToFarMoreThanTheyHoldFailAndKeepTheInstalledVersion)
{
    const std::string unzipMessage = "Unable to decompress file " + temp + "res/pack.zip";
    for (const HostileZip& zip : hostileZips()) {
        SCOPED_TRACE(zip.what);
        FileUtils::getInstance()->removeDirectory(temp);
        FileUtils::getInstance()->removeDirectory(serverRoot + "files");
        Release release = nextRelease();
        release.assets["res/pack.zip"].content = zip.bytes;
        publishRelease(release, serverRoot, base);

        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        pumpEngineFor(50);
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
        EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
        // The archive's failure, then its asset's; the other assets arrived.
        bool reported = false;
        for (size_t i = 0; i + 1 < recorded.events.size(); ++i) {
            const Seen& e = recorded.events[i];
            if (e.code != Code::EXTRACT_FAILED)
                continue;
            reported = true;
            EXPECT_EQ(e.message, unzipMessage);
            EXPECT_EQ(recorded.events[i + 1].code, Code::ASSET_FAILED);
            EXPECT_EQ(recorded.events[i + 1].assetId, "res/pack.zip");
            EXPECT_EQ(recorded.events[i + 1].message, unzipMessage);
        }
        EXPECT_TRUE(reported);
        EXPECT_EQ(recorded.failedAssets(), std::vector<std::string>{"res/pack.zip: " + unzipMessage});
        expectVersion15StillInstalled(recorded.manager);
        // The archive is gone; of what it holds, at most the entry that failed as it unpacked
        // was written, in the temporary directory, and never past its declared size.
        EXPECT_EQ(fileSize(temp + "res/pack.zip"), -1);
        std::set<std::string> unpacked = listFilesBelow(temp + "res/");
        if (zip.refusedUpFront)
            EXPECT_TRUE(unpacked.empty());
        else
            EXPECT_EQ(unpacked, std::set<std::string>{zip.firstEntry});
        for (const std::string& file : unpacked)
            EXPECT_LE(fileSize(temp + "res/" + file), 100000);
    }
}

TEST_F(AssetsManagerExFailureTest, AGenuineArchiveNearTheBoundsInstalls)
{
    // 2 MiB from some 10 KiB: about 200 to one.
    ZipBuilder zip;
    zip.add({"zeros.bin", std::string(2 << 20, '\0')});
    zip.add({"pattern.bin", patterned(8192, 3), false});
    Release release = nextRelease();
    release.assets["res/pack.zip"].content = zip.bytes();
    publishRelease(release, serverRoot, base);

    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "2.0");
    EXPECT_EQ(readWholeFile(storage + "res/zeros.bin"), std::string(2 << 20, '\0'));
    EXPECT_EQ(readWholeFile(storage + "res/pattern.bin"), patterned(8192, 3));
}

// An archive of 65,536 entries, which minizip's writer counts as 65,535 in its end record:
// its last entry is installed with the rest (the update ended done without it before).
TEST_F(AssetsManagerExFailureTest, AnArchiveOfMoreEntriesThanItsEndRecordCountsInstallsItsLastEntry)
{
    // Directories, so that the archive is quick to unpack and to install.
    std::vector<ZipEntry> entries(65535, ZipEntry{"sub/", ""});
    entries.push_back({"sub/last.txt", "the 65,536th entry"});
    const std::string archive = makeZip(entries);
    ASSERT_EQ(endRecordEntryCount(archive), 65535);
    Release release = nextRelease();
    release.assets["res/pack.zip"].content = archive;
    publishRelease(release, serverRoot, base);

    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    EXPECT_EQ(readWholeFile(storage + "res/sub/last.txt"), "the 65,536th entry");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("sub/last.txt"), "the 65,536th entry");
}

// Archive entries whose names are legal but not in plain form, or longer than 511 bytes, and a
// plain asset whose path has an empty part: each file is installed under the plain name. Before,
// the update ended UPDATE_DONE without them: the archive reported the raw names ("./x.txt"),
// which the install's selection never matched to the files it found, the manifest's path was
// compared as it stands, and names past 511 bytes were cut, two alike in their first 511 bytes
// landing on one file.
TEST_F(AssetsManagerExFailureTest, EveryFileIsInstalledUnderItsPlainName)
{
    const std::string alike = std::string(200, 'p') + "/" + std::string(200, 'p') + "/" + std::string(150, 'p');
    Release release = nextRelease();
    release.assets["res/pack.zip"].content = makeZip({{"./x.txt", "x from the archive"},
                                                      {"a//b.txt", "b from the archive"},
                                                      {alike + "-1.txt", "the first long one"},
                                                      {alike + "-2.txt", "the second long one"}});
    release.assets["plain"].content = "a plain asset";
    release.assets["plain"].path = "res//plain.txt";
    publishRelease(release, serverRoot, base);

    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    const std::map<std::string, std::string> expected = {{"res/x.txt", "x from the archive"},
                                                         {"res/a/b.txt", "b from the archive"},
                                                         {"res/" + alike + "-1.txt", "the first long one"},
                                                         {"res/" + alike + "-2.txt", "the second long one"},
                                                         {"res/plain.txt", "a plain asset"}};
    for (const auto& file : expected) {
        SCOPED_TRACE(file.first.substr(0, 40));
        EXPECT_EQ(readWholeFile(storage + file.first), file.second);
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(file.first), file.second);
    }
    EXPECT_FALSE(FileUtils::getInstance()->isDirectoryExist(temp));
}

// The manifest-based updater's own names against the names of an update: assets and archive
// entries named as the updater's files are refused before they cost a file, and what stands in
// the updater's places beside the storage that is not its own (a link, a file) is removed as
// itself, never followed. Against the Python test server on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rook/network/AssetsManagerEx.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

// Each asset or archive entry of an update named as one of the updater's own files is refused,
// and version 1.5 stays whole: a plain asset at the check, before anything is fetched, an
// archive entry as the archive unpacks. Before, an archive entry named as its archive, as the
// record of the run or as the version file was dropped (UPDATE_DONE without it), a plain asset
// named as the record could never be verified (UPDATE_INCOMPLETE at every attempt), one named
// as the installed manifest was replaced by the manifest, and a name the updaters give their
// own files (".rook-update-...") installed as any. The partial downloads of the version file,
// the manifest and its signature are the updater's files too: before, each such asset or entry
// installed (UPDATE_DONE), and once a run was cut short the next fetch of the version file or
// the manifest took it as its own partial download (the entry was gone from the install that
// resumed, and a folder of an asset below the manifest's download failed every later update,
// MANIFEST_DOWNLOAD_FAILED "Is a directory").
TEST_F(AssetsManagerExFailureTest, AssetsAndEntriesNamedAsTheUpdatersOwnFilesAreRefused)
{
    const std::string unzipMessage = "Unable to decompress file " + temp;
    // An archive at the top of the storage that holds the one entry `entry`.
    auto topArchiveOf = [](const std::string& entry) {
        return [entry](Release& r) {
            r.assets["top.zip"].content = makeZip({{entry, "an entry"}});
            r.assets["top.zip"].compressed = true;
        };
    };
    struct Case {
        const char* what;
        std::function<void(Release&)> change;
        bool atTheCheck;        // refused when the manifest arrives, else as its archive unpacks
        std::string archive;    // the archive that fails (below T)
    } cases[] = {
        {"an entry named as its archive",
         [](Release& r) { r.assets["res/pack.zip"].content = makeZip({{"pack.zip", "inside"}, {"x.txt", "x"}}); },
         false, "res/pack.zip"},
        {"an entry named as the record of the run", topArchiveOf("project.manifest.temp"), false, "top.zip"},
        {"an entry named as the version file", topArchiveOf("version.manifest"), false, "top.zip"},
        {"an entry named as the installed manifest", topArchiveOf("project.manifest"), false, "top.zip"},
        {"an entry named as a copy across file systems",
         [](Release& r) { r.assets["res/pack.zip"].content = makeZip({{"sub/.rook-update-copy", "an entry"}}); },
         false, "res/pack.zip"},
        {"an entry named as the version file's download", topArchiveOf("version.manifest.tmp"), false, "top.zip"},
        {"an entry named as the manifest's download", topArchiveOf("project.manifest.temp.tmp"), false, "top.zip"},
        {"an entry below the signature's download",
         topArchiveOf("project.manifest.temp.sig.tmp/x.txt"), false, "top.zip"},
        {"a plain asset below the manifest's download",
         [](Release& r) { r.assets["project.manifest.temp.tmp/x.txt"].content = "a plain asset"; }, true, ""},
        {"a plain asset named as the version file's download",
         [](Release& r) { r.assets["version.manifest.tmp"].content = "a plain asset"; }, true, ""},
        {"a plain asset named as the record of the run",
         [](Release& r) { r.assets["project.manifest.temp"].content = "a plain asset"; }, true, ""},
        {"a plain asset named as the installed manifest",
         [](Release& r) { r.assets["project.manifest"].content = "a plain asset"; }, true, ""},
        {"a plain asset named as the updaters' folder",
         [](Release& r) { r.assets[".rook-update-install/x.txt"].content = "a plain asset"; }, true, ""},
        {"a plain asset named as a copy across file systems",
         [](Release& r) { r.assets["res/.rook-update-copy"].content = "a plain asset"; }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        FileUtils::getInstance()->removeDirectory(serverRoot + "files");
        Release release = nextRelease();
        c.change(release);
        publishRelease(release, serverRoot, base);
        const size_t logged = readWholeFile(serverLog).size();

        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        pumpEngineFor(50);
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
        const Seen& last = recorded.events.back();
        if (c.atTheCheck) {
            EXPECT_EQ(last.code, Code::MANIFEST_DOWNLOAD_FAILED);
            EXPECT_EQ(last.message.rfind("The manifest's asset ", 0), 0u) << last.message;
            EXPECT_EQ(assetRequestsSince(logged), std::vector<std::string>()) << "fetched before the refusal";
        } else {
            EXPECT_EQ(last.code, Code::UPDATE_INCOMPLETE);
            EXPECT_EQ(recorded.failedAssets(), std::vector<std::string>{c.archive + ": " + unzipMessage + c.archive});
        }
        expectVersion15StillInstalled(recorded.manager);
    }
}

// Links and files in the places the updater keeps beside the storage are not its own: each is
// removed as itself when a manager is made, nothing it names is read or written, version 1.5
// stays, and the update then installs version 2. Before, a temporary folder that is a link had
// the update downloaded into the folder it names, and a link or a file in the backup's place,
// taken for an install whose journal is lost, had the storage removed.
TEST_F(AssetsManagerExFailureTest, LinksAndFilesInTheUpdatersPlacesAreRemovedAsThemselves)
{
    const std::string elsewhere = dir.path() + "elsewhere/";
    const struct {
        const char* what;
        std::string place;
        bool link;
    } cases[] = {
        {"the temporary folder a link", temp, true},
        {"the temporary folder a file", temp, false},
        {"the backup a link", writable + "upgrade_backup/", true},
        {"the backup a file", writable + "upgrade_backup/", false},
    };
    const Release release = nextRelease();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        std::filesystem::remove_all(elsewhere);
        dir.write("elsewhere/kept.txt", "the game's");
        const std::string place = c.place.substr(0, c.place.size() - 1);
        if (c.link)
            ASSERT_EQ(::symlink(elsewhere.c_str(), place.c_str()), 0);
        else
            dir.write(place.substr(dir.path().size()), "a file");
        publishRelease(release, serverRoot, base);

        RecordedManager recorded("project.manifest", storage);
        struct stat info;
        EXPECT_TRUE(::lstat(place.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) << "still there";
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.5");
        EXPECT_EQ(listFilesBelow(storage), installedFiles);
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
        EXPECT_EQ(readWholeFile(storage + "res/sub/d.txt"), "d");
        EXPECT_EQ(listFilesBelow(elsewhere), std::set<std::string>{"kept.txt"});
        EXPECT_EQ(installLeftovers(storage), std::vector<std::string>());
        std::filesystem::remove(place);
    }
}

// A file of the game named as the installer's copy of its earlier versions (".rook-update-copy"),
// in a folder of a storage on another file system into which an install copies: it stays. Before,
// the copy of a file into that folder was written over it and renamed away, and the install
// ended UPDATE_DONE without it.
TEST_F(AssetsManagerExTest, AFileNamedAsTheCopyOfEarlierVersionsStaysThroughAnInstallAcross)
{
    TestStorage store(TestStorage::LINK_TO_ANOTHER_FILE_SYSTEM, dir.path() + "across/", "upgrade");
    if (!store.skipped().empty())
        GTEST_SKIP() << store.skipped();
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    setUpEngine();
    package(version1());
    const Release v2 = version2(5000);
    publishRelease(v2, serverRoot, base);
    // Where the archive's e.txt is copied to.
    const std::string kept = store.files() + "res/.rook-update-copy";
    std::filesystem::create_directories(store.files() + "res");
    FILE* file = std::fopen(kept.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("the game's", file);
    std::fclose(file);

    RecordedManager recorded("project.manifest", store.path());
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    EXPECT_EQ(readWholeFile(store.files() + "res/sub/d.txt"), "d from the archive");
    EXPECT_EQ(readWholeFile(kept), "the game's");
}

// Two assets of one update that write one path: the update is refused before anything of it is
// installed, whichever asset arrives or unpacks last, and version 1.5 stays. A plain asset and
// an entry of an archive beside it fail the archive as it unpacks (the entry is never written
// over the plain file); two archives that unpack one file fail the install. Before, the check
// that ended last decided: the plain asset and the archive ended UPDATE_INCOMPLETE when the
// archive wrote over the plain file before its digest was checked and UPDATE_DONE otherwise,
// at times with the archive's bytes where the manifest's digest names the plain file's; the two
// archives ended UPDATE_DONE with the bytes of whichever unpacked last.
TEST_F(AssetsManagerExFailureTest, TwoAssetsThatWriteOnePathAreRefusedBeforeAnythingIsInstalled)
{
    const struct {
        const char* what;
        std::function<void(Release&)> change;
        std::string failed;   // the asset that fails, or "" for the install
        std::string message;  // of the event that ends the update, after its start
    } cases[] = {
        {"a plain asset and an entry of an archive beside it",
         [](Release& r) {
             r.assets["res/plain.txt"].content = "the plain asset";
             r.assets["res/pack.zip"].content = makeZip({{"plain.txt", "the archive's"}, {"sub/d.txt", "d"}});
         },
         "res/pack.zip", ""},
        {"two archives that unpack one file",
         [](Release& r) {
             r.assets["res/pack.zip"].content = makeZip({{"x.txt", "from pack.zip"}, {"sub/d.txt", "d"}});
             r.assets["res/other.zip"].content = makeZip({{"x.txt", "from other.zip"}});
             r.assets["res/other.zip"].compressed = true;
         },
         "", "Unable to install the update: res/x.txt is written by both res/other.zip and res/pack.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whichever asset ends first: each update runs a few times.
        for (int run = 0; run < 6; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            reinstallVersion15();
            FileUtils::getInstance()->removeDirectory(serverRoot + "files");
            Release release = nextRelease();
            c.change(release);
            publishRelease(release, serverRoot, base);

            RecordedManager recorded("project.manifest", storage);
            ASSERT_TRUE(recorded.update());
            pumpEngineFor(20);
            SCOPED_TRACE(describe(recorded.events));
            EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
            EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
            if (c.failed.empty()) {
                EXPECT_EQ(recorded.events.back().message, c.message);
                EXPECT_EQ(recorded.failedAssets(), std::vector<std::string>());
            } else {
                EXPECT_EQ(recorded.failedAssets(),
                          std::vector<std::string>{c.failed + ": Unable to decompress file " + temp + c.failed});
            }
            expectVersion15StillInstalled(recorded.manager);
            // The plain file, when it arrived, is the one its digest names.
            if (FileUtils::getInstance()->isFileExist(temp + "res/plain.txt")) {
                EXPECT_EQ(readWholeFile(temp + "res/plain.txt"), "the plain asset");
            }
        }
    }
}

// A name is bound by the longest place it takes: an archive entry whose path in the temporary
// folder is PATH_MAX - 2 or PATH_MAX - 1 bytes would be PATH_MAX or more in the backup, which is
// two bytes longer, so it is refused as the archive unpacks; one of PATH_MAX - 3 bytes installs
// and is replaced by the next update. Before, the two longer ones installed, and every update
// that replaced them failed ("cannot move ... aside").
TEST_F(AssetsManagerExFailureTest, ANameIsBoundByTheLongestPlaceItTakes)
{
    // An entry whose path below T is `length` bytes, of parts no longer than a name may be.
    auto entryOf = [&](size_t length) {
        std::string entry;
        const size_t wanted = length - temp.size() - std::string("res/").size();
        while (wanted - entry.size() > 240)
            entry += std::string(199, 'p') + "/";
        return entry + std::string(wanted - entry.size(), 'q');
    };
    for (size_t length : {size_t(PATH_MAX - 1), size_t(PATH_MAX - 2), size_t(PATH_MAX - 3)}) {
        SCOPED_TRACE(PATH_MAX - static_cast<long>(length));
        const std::string entry = entryOf(length);
        ASSERT_EQ(temp.size() + 4 + entry.size(), length);
        const bool fits = length <= PATH_MAX - 3;
        reinstallVersion15();
        FileUtils::getInstance()->removeDirectory(serverRoot + "files");
        for (const char* version : {"2.0", "3.0"}) {
            SCOPED_TRACE(version);
            Release release = nextRelease();
            release.version = version;
            release.assets["res/pack.zip"].content = makeZip({{entry, std::string("of version ") + version}});
            publishRelease(release, serverRoot, base);
            RecordedManager recorded("project.manifest", storage);
            ASSERT_TRUE(recorded.update());
            pumpEngineFor(20);
            SCOPED_TRACE(describe(recorded.events));
            if (!fits) {
                EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
                EXPECT_EQ(recorded.failedAssets(), std::vector<std::string>{"res/pack.zip: Unable to decompress file "
                                                                            + temp + "res/pack.zip"});
                expectVersion15StillInstalled(recorded.manager);
                break;
            }
            EXPECT_TRUE(recorded.has(Code::UPDATE_DONE));
            EXPECT_EQ(readWholeFile(storage + "res/" + entry), std::string("of version ") + version);
        }
    }
}

// A plain asset is bound by its download too: one whose partial download in the temporary
// folder (its path there with ".tmp" after it) would be PATH_MAX bytes is refused when the
// manifest arrives, before anything is fetched, naming the bound; one a byte shorter downloads
// and installs. Without the bound the longer one was fetched, its download could not be opened,
// and the update ended UPDATE_INCOMPLETE at every attempt.
TEST_F(AssetsManagerExFailureTest, APlainAssetIsBoundByItsDownload)
{
    for (size_t download : {size_t(PATH_MAX - 1), size_t(PATH_MAX)}) {
        SCOPED_TRACE(PATH_MAX - static_cast<long>(download));
        // Parts no longer than a name may be, the last one longer than a copy's name.
        const size_t wanted = download - temp.size() - std::string("res/").size() - std::string(".tmp").size();
        std::string name;
        while (wanted - name.size() > 240)
            name += std::string(199, 'p') + "/";
        const std::string path = "res/" + name + std::string(wanted - name.size(), 'q');
        ASSERT_EQ(temp.size() + path.size() + 4, download);
        reinstallVersion15();
        FileUtils::getInstance()->removeDirectory(serverRoot + "files");
        Release release = nextRelease();
        release.assets[path].content = "the long one";
        publishRelease(release, serverRoot, base);
        const size_t logged = readWholeFile(serverLog).size();

        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        pumpEngineFor(20);
        SCOPED_TRACE(describe(recorded.events));
        if (download < PATH_MAX) {
            EXPECT_TRUE(recorded.has(Code::UPDATE_DONE));
            EXPECT_EQ(readWholeFile(storage + path), "the long one");
            continue;
        }
        EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(recorded.events.back().message, "The manifest's asset " + path + " cannot be installed: its path "
                                                      + path + " is too long for its download below " + temp);
        EXPECT_EQ(assetRequestsSince(logged), std::vector<std::string>()) << "fetched before the refusal";
        expectVersion15StillInstalled(recorded.manager);
    }
}

// Links and folders where the updater keeps its own files in the temporary folder (the partial
// downloads of the version file and of the manifest) are not its own: each goes as itself,
// nothing it names is written, and the update installs version 2. Before, the version file and
// the manifest were written into the file a link in the place of their partial downloads
// names, and a folder in the place of the manifest's partial download failed every update
// (MANIFEST_DOWNLOAD_FAILED "Is a directory").
TEST_F(AssetsManagerExFailureTest, LinksAndFoldersWhereTheUpdaterKeepsItsFilesAreRemovedAsThemselves)
{
    const std::string elsewhere = dir.path() + "elsewhere/";
    const Release release = nextRelease();
    Release later = release;
    later.version = "9.0";
    const struct {
        const char* what;
        std::string place;
        bool link;          // else a folder holding a file
        std::string kept;   // what the link names holds
    } cases[] = {
        {"the version file's download a link", temp + "version.manifest.tmp", true, "the game's"},
        {"the manifest's download a link", temp + "project.manifest.temp.tmp", true, "the game's"},
        {"the manifest's download a folder", temp + "project.manifest.temp.tmp", false, "the game's"},
        {"the installed manifest a link to a manifest", storage + "project.manifest", true,
         releaseManifest(later, base)},
    };
    publishRelease(release, serverRoot, base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        std::filesystem::remove_all(elsewhere);
        dir.write("elsewhere/kept.txt", c.kept);
        std::filesystem::create_directories(temp);
        const std::string& place = c.place;
        std::remove(place.c_str());
        if (c.link)
            ASSERT_EQ(::symlink((elsewhere + "kept.txt").c_str(), place.c_str()), 0);
        else
            dir.write(place.substr(dir.path().size()) + "/inside.txt", "a folder");

        RecordedManager recorded("project.manifest", storage);
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
        EXPECT_EQ(readWholeFile(elsewhere + "kept.txt"), c.kept);
        EXPECT_EQ(listFilesBelow(elsewhere), std::set<std::string>{"kept.txt"});
        EXPECT_EQ(installLeftovers(storage), std::vector<std::string>());
    }
}

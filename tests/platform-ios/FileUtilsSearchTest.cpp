/*
 * Checks how a requested name becomes a full path: the lookup dictionary may rename it, then
 * search paths are tried in order, each with the resolution directories, and a hit is cached under
 * the requested name. Most tests configure the shared instance, place files in the bundle or
 * writable tree and compare the resolved path, using the captured log to tell silent misses from
 * reported ones. Because hits stay cached, the order of configuring, resolving and purging decides
 * what a later lookup returns. The last tests cover the writable path, the reset by
 * destroyInstance and use by threads while the process exits.
 */
#include "tests/platform-ios/FileUtilsFixture.h"

#include "ios/PropertyList.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ThreadThroughTheEnd.h"

using rooktest::FileUtilsTest;
using rooktest::capturedLog;
using Strings = std::vector<std::string>;

TEST_F(FileUtilsTest, StartsWithBundleTopLevelAndEmptyResolution)
{
    // The single empty entry stands for the top of the bundle. The original list holds just what
    // callers have set or added, so it starts empty.
    EXPECT_EQ(fu->getSearchPaths(), Strings{""});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), Strings{""});
    EXPECT_TRUE(fu->getOriginalSearchPaths().empty());
    std::string top = bundle.write("top.txt", "t");
    EXPECT_EQ(fu->fullPathForFilename("top.txt"), top);
}

TEST_F(FileUtilsTest, StartUpSearchOrderPrefersHotUpdateTree)
{
    // The order the client builds at start-up: upgrade trees in front (last added first),
    // then the bundle's res and script trees.
    std::string upgrade = writable.path() + "upgrade";
    bundle.write("res/ui/bg.png", "bundle-res");
    bundle.write("src_64bit/main.lua", "bundle-src");
    bundle.write("only-top.txt", "top");
    std::string updatedBg = writable.write("upgrade/res/ui/bg.png", "updated");
    std::string updatedMain = writable.write("upgrade/src_64bit/main.lua", "updated");

    // The true argument puts a path at the front, so src_64bit, added last of the three, is
    // searched first. The two calls without it append after the "" entry.
    fu->addSearchPath(upgrade, true);
    fu->addSearchPath(upgrade + "/res", true);
    fu->addSearchPath(upgrade + "/src_64bit", true);
    fu->addSearchPath("res");
    fu->addSearchPath("src_64bit");

    EXPECT_EQ(fu->getSearchPaths(),
        (Strings{upgrade + "/src_64bit/", upgrade + "/res/", upgrade + "/", "", "res/", "src_64bit/"}));
    // The first search path has no ui/bg.png, so the lookup moves on to upgrade/res/ and stops
    // there, before it reaches the bundle's copy.
    EXPECT_EQ(fu->fullPathForFilename("ui/bg.png"), updatedBg);
    EXPECT_EQ(fu->fullPathForFilename("main.lua"), updatedMain);
    EXPECT_EQ(fu->fullPathForFilename("only-top.txt"), bundle.path() + "only-top.txt");
    EXPECT_EQ(fu->getStringFromFile("ui/bg.png"), "updated");

    // Without the update the bundle copy is found (relative search path, bundle lookup).
    fu->setSearchPaths({"res", "src_64bit"});
    // The updated path for this name was cached above, so this also shows that setSearchPaths
    // discards cached results.
    EXPECT_EQ(fu->fullPathForFilename("ui/bg.png"), bundle.path() + "res/ui/bg.png");
    EXPECT_EQ(fu->getStringFromFile("main.lua"), "bundle-src");
}

TEST_F(FileUtilsTest, SearchPathListEditing)
{
    // An empty list still leaves the "" entry, so the top of the bundle stays searchable. When
    // other paths are given without it, it is added last.
    fu->setSearchPaths({});
    EXPECT_EQ(fu->getSearchPaths(), Strings{""});
    fu->setSearchPaths({"res"});
    EXPECT_EQ(fu->getSearchPaths(), (Strings{"res/", ""}));
    EXPECT_EQ(fu->getOriginalSearchPaths(), Strings{"res"});

    // Adding a path that is already listed moves it instead of duplicating it: "res/" goes from
    // before "" to after it, and the original list keeps one "res".
    fu->addSearchPath("res");
    EXPECT_EQ(fu->getSearchPaths(), (Strings{"", "res/"}));
    EXPECT_EQ(fu->getOriginalSearchPaths(), Strings{"res"});

    fu->addSearchPath("A", true);
    fu->addSearchPath("B", true);
    fu->addSearchPath("C/", true);
    EXPECT_EQ(fu->getSearchPaths(), (Strings{"C/", "B/", "A/", "", "res/"}));
    // The originals keep the caller's spelling, so "C/" has its slash and "B" has none; the
    // working list has a slash on every non-empty entry.
    EXPECT_EQ(fu->getOriginalSearchPaths(), (Strings{"C/", "B", "A", "res"}));

    // A default root prefixes relative entries and is always searched.
    fu->setDefaultResourceRootPath("/root");
    EXPECT_EQ(fu->getDefaultResourceRootPath(), "/root/");
    // The working list is rebuilt from the originals, each placed under the root, and the root
    // itself comes last. The "" entry that stood between A and res is therefore replaced by
    // "/root/" at the end.
    EXPECT_EQ(fu->getSearchPaths(), (Strings{"/root/C/", "/root/B/", "/root/A/", "/root/res/", "/root/"}));
}

TEST_F(FileUtilsTest, ResolutionOrderTable)
{
    struct Case {
        Strings given;
        Strings expected;
    } cases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{}, {""}},
        {{"sd/", "hd"}, {"sd/", "hd/", ""}},
    };
    // Each call replaces the whole order. Names gain a final "/", and "" is appended unless the
    // caller already placed it, in which case it keeps its position.
    for (const auto& c : cases) {
        fu->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(fu->getSearchResolutionsOrder(), c.expected);
    }
    // Continues from the table's last case, "sd/", "hd/", "". Unlike search paths, resolution
    // entries may repeat: the second "ipad" is appended while the first stays in front.
    fu->addSearchResolutionsOrder("ipad", true);
    fu->addSearchResolutionsOrder("ipad");
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (Strings{"ipad/", "sd/", "hd/", "", "ipad/"}));
}

TEST_F(FileUtilsTest, SearchPathsOuterResolutionDirectoriesInner)
{
    std::string a = writable.path() + "a/";
    std::string b = writable.path() + "b/";
    fu->setSearchPaths({a, b});
    fu->setSearchResolutionsOrder({"hd"});

    // The resolution directory goes between the folder and the file name, so "x/y.png" is looked
    // up as x/hd/y.png, not hd/x/y.png.
    writable.write("b/x/hd/y.png", "b-hd");
    writable.write("a/x/y.png", "a-plain");
    // /a/x/hd/ is tried first, then /a/x/, so the plain file of the first search path wins
    // over the resolution directory of the second.
    EXPECT_EQ(fu->fullPathForFilename("x/y.png"), a + "x/y.png");
    writable.write("a/x/hd/y.png", "a-hd");
    // The plain file's path is cached by the lookup above; without the purge the new hd file would
    // not be noticed.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("x/y.png"), a + "x/hd/y.png");
    EXPECT_EQ(fu->getStringFromFile("x/y.png"), "a-hd");
}

TEST_F(FileUtilsTest, CacheSurvivesAddSearchPathUntilPurged)
{
    std::string b = writable.path() + "b/";
    std::string c = writable.path() + "c/";
    writable.write("b/a.png", "b");
    writable.write("c/a.png", "c");
    fu->setSearchPaths({b});
    EXPECT_EQ(fu->fullPathForFilename("a.png"), b + "a.png");

    // The new path is in front, but the cached answer still points into b. Code that adds a path
    // at run time has to purge before names already resolved can change.
    fu->addSearchPath(c, true);
    EXPECT_EQ(fu->fullPathForFilename("a.png"), b + "a.png");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("a.png"), c + "a.png");

    // A cached path is returned even after the file went away.
    writable.write("b/z.png", "z");
    fu->setSearchPaths({b});
    EXPECT_EQ(fu->fullPathForFilename("z.png"), b + "z.png");
    // From here a full path for z.png can only come from the cache, which makes it a probe for
    // whether a call clears the cache.
    std::remove((b + "z.png").c_str());
    EXPECT_EQ(fu->fullPathForFilename("z.png"), b + "z.png");

    // Setting the same resolution order keeps the cache; a different one clears it.
    fu->setSearchResolutionsOrder({""});
    EXPECT_EQ(fu->fullPathForFilename("z.png"), b + "z.png");
    // {"hd"} becomes "hd/", "", which differs from the current order, so the cache is dropped and
    // the search finds the file gone.
    fu->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu->fullPathForFilename("z.png"), "");
}

TEST_F(FileUtilsTest, EmptyAbsoluteAndMissingNames)
{
    // An empty name is answered with "" and is not reported as a missing file.
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    EXPECT_TRUE(capturedLog().empty());

    // An absolute path is returned unchanged even if nothing is there, so a non-empty result does
    // not prove that the file exists.
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(fu->isFileExist("/no/such/file"));
    EXPECT_TRUE(capturedLog().empty());

    EXPECT_FALSE(fu->isFileExist("missing.png"));
    EXPECT_TRUE(logged("rook: fullPathForFilename: No file found at missing.png. Possible missing file."));
    // Misses are not cached: the next one searches and logs again.
    capturedLog().clear();
    EXPECT_EQ(fu->fullPathForFilename("missing.png"), "");
    EXPECT_EQ(capturedLog().size(), 1u);

    capturedLog().clear();
    // Turning notices off silences the log line and leaves the result as it was.
    fu->setPopupNotify(false);
    EXPECT_EQ(fu->fullPathForFilename("missing.png"), "");
    EXPECT_FALSE(fu->isPopupNotify());
    EXPECT_TRUE(capturedLog().empty());

    EXPECT_FALSE(fu->isDirectoryExist("missing"));
    EXPECT_TRUE(capturedLog().empty());
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesRequests)
{
    std::string b = bundle.write("b.png", "b");
    rook::ValueMap dict;
    dict["a.png"] = rook::Value("b.png");
    fu->setFilenameLookupDictionary(dict);
    EXPECT_EQ(fu->fullPathForFilename("a.png"), b);
    EXPECT_EQ(fu->getNewFilename("a.png"), "b.png");
    EXPECT_EQ(fu->getNewFilename("other.png"), "other.png");
    // The folder part of the second argument is put before the renamed file: "dir/" and "b.png".
    // Nothing is looked up on disk, as dir/b.png does not exist here. A list name without a folder
    // adds no prefix.
    EXPECT_EQ(fu->fullPathFromRelativeFile("a.png", "dir/list.plist"), "dir/b.png");
    EXPECT_EQ(fu->fullPathFromRelativeFile("a.png", "list.plist"), "b.png");

    // Cached under the requested name: a new dictionary clears the cache.
    rook::ValueMap none;
    // No file called a.png was ever written, so an empty result shows that both the renaming and
    // the cached path are gone.
    fu->setFilenameLookupDictionary(none);
    fu->setPopupNotify(false);
    EXPECT_EQ(fu->fullPathForFilename("a.png"), "");
}

namespace {

// Builds a property list with a version under "metadata" and the renames under "filenames". One
// rename has an integer as its target, to exercise a value that is not a string.
std::string lookupFile(int version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>metadata</key><dict><key>version</key><integer>"
        + std::to_string(version)
        + "</integer></dict>"
          "<key>filenames</key><dict><key>old.png</key><string>new.png</string>"
          "<key>num.png</key><integer>7</integer></dict>"
          "</dict></plist>";
}

} // namespace

TEST_F(FileUtilsTest, LookupDictionaryFromVersionOneFileOnly)
{
    std::string fresh = bundle.write("new.png", "n");
    bundle.write("old.png", "o");
    bundle.write("lookup-v2.plist", lookupFile(2));
    bundle.write("lookup-v1.plist", lookupFile(1));

    // Puts the unrenamed path into the cache before either dictionary is loaded.
    std::string old = fu->fullPathForFilename("old.png");
    EXPECT_EQ(old, bundle.path() + "old.png");
    fu->loadFilenameLookupDictionaryFromFile("lookup-v2.plist");
    EXPECT_EQ(fu->fullPathForFilename("old.png"), old); // nothing changed, cache kept
    // The cached path alone could hide a rename that had been accepted, so the name is resolved
    // afresh to show that version 2 was ignored.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("old.png"), old);

    fu->loadFilenameLookupDictionaryFromFile("lookup-v1.plist");
    // No purge comes before this: loading the version 1 file clears the cache itself.
    EXPECT_EQ(fu->fullPathForFilename("old.png"), fresh);
    // The integer 7 is turned into the text "7".
    EXPECT_EQ(fu->getNewFilename("num.png"), "7");

    // A dictionary file that cannot be found leaves the current renames in force.
    fu->loadFilenameLookupDictionaryFromFile("no-such-lookup.plist");
    EXPECT_EQ(fu->fullPathForFilename("old.png"), fresh);
}

TEST_F(FileUtilsTest, FileExtensions)
{
    struct {
        const char* path;
        const char* extension;
    } cases[] = {{"a.PNG", ".png"}, {"Dir.old/README", ".old/readme"}, {"noext", ""}, {"x.tar.GZ", ".gz"}};
    // The extension runs from the last dot to the end, in lower case. A "/" does not stop it, so a
    // dot in a folder name gives ".old/readme" for a file without an extension.
    for (const auto& c : cases)
        EXPECT_EQ(fu->getFileExtension(c.path), c.extension) << c.path;
    EXPECT_TRUE(fu->isAbsolutePath("/x"));
    EXPECT_FALSE(fu->isAbsolutePath(""));
    EXPECT_FALSE(fu->isAbsolutePath("x/y"));
}

TEST_F(FileUtilsTest, DirectoriesResolveInBundleAndOnDisk)
{
    bundle.write("res/ui/panel/p.png", "p");
    writable.write("up/ui/x.txt", "x");
    fu->setSearchPaths({writable.path() + "up", "res"});

    // "ui" exists under both search paths, but "ui/panel" only under the bundle's res, so the
    // second check has to go past the first search path.
    EXPECT_TRUE(fu->isDirectoryExist("ui"));
    EXPECT_TRUE(fu->isDirectoryExist("ui/panel"));
    EXPECT_FALSE(fu->isDirectoryExist("nothing"));
    EXPECT_TRUE(fu->isDirectoryExist(writable.path() + "up"));
    // A path that exists but names a plain file is not a directory.
    EXPECT_FALSE(fu->isDirectoryExist(writable.path() + "up/ui/x.txt"));

    // Listing follows the resolved directory: the bundle's res/ui/panel.
    auto files = fu->listFiles("ui/panel");
    EXPECT_NE(std::find(files.begin(), files.end(), bundle.path() + "res/ui/panel/p.png"), files.end());
}

TEST_F(FileUtilsTest, WritablePathDefaultsToDocuments)
{
    EXPECT_EQ(fu->getWritablePath(), writable.path() + "Documents/");
    EXPECT_TRUE(fu->isDirectoryExist(writable.path() + "Documents"));
    fu->setWritablePath("/tmp/w");
    // The path comes back exactly as given, with no "/" added, unlike search paths. Setting ""
    // returns to the default.
    EXPECT_EQ(fu->getWritablePath(), "/tmp/w");
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), writable.path() + "Documents/");
}

// In place: the instance stays (other threads may be inside it) and is as first made.
TEST_F(FileUtilsTest, DestroyInstanceRestoresInitialConfiguration)
{
    bundle.write("a.txt", "a");
    // Moves the settings away from their defaults, so that each comparison after destroyInstance
    // has something to detect.
    fu->setDefaultResourceRootPath(bundle.path());
    fu->addSearchPath("res");
    fu->setSearchResolutionsOrder({"hd"});
    fu->setWritablePath("/tmp/w");
    ASSERT_EQ(fu->fullPathForFilename("a.txt"), bundle.path() + "a.txt");
    ASSERT_FALSE(fu->getFullPathCache().empty());
    rook::ValueMap lookup;
    lookup["x.png"] = rook::Value("y.png");
    fu->setFilenameLookupDictionary(lookup);
    rook::FileUtils* before = fu;
    rook::FileUtils::destroyInstance();
    fu = rook::FileUtils::getInstance();
    // The same address means that pointers obtained before the reset stay valid.
    EXPECT_EQ(fu, before);
    EXPECT_EQ(rook::FileUtils::peekInstance(), before);
    EXPECT_EQ(fu->getSearchPaths(), Strings{""});
    EXPECT_EQ(fu->getOriginalSearchPaths(), Strings{});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), Strings{""});
    EXPECT_EQ(fu->getDefaultResourceRootPath(), "");
    EXPECT_EQ(fu->getWritablePath(), writable.path() + "Documents/");
    EXPECT_EQ(fu->getNewFilename("x.png"), "x.png");
    EXPECT_TRUE(fu->getFullPathCache().empty());
}

// A thread of the game's asks the file utilities for the writable path and reads a file of the
// bundle while the process exits: the utilities and the folders they read through stay until
// the process is gone. In children of a process of its own (which has no GL driver whose exit
// handlers would run first).
TEST_F(FileUtilsTest, ThreadsUsingTheFileUtilitiesCarryOnThroughTheEndOfTheProcess)
{
    bundle.write("probe.txt", "probe");
    const std::string writablePath = writable.path() + "Documents/";
    const std::string bundlePath = bundle.path();
    rooktest::inFreshProcess([&] {
        // With notices off, a failed lookup adds nothing to capturedLog(), a static vector that is
        // itself destroyed at exit.
        fu->setPopupNotify(false);
        // Heap strings that are never deleted: a static std::string would be destroyed during exit
        // while the thread may still be comparing against it. Being static also lets the lambda
        // below use them without a capture.
        static std::string* expectedWritable = new std::string(writablePath);
        static std::string* expectedBundle = new std::string(bundlePath);
        const std::vector<rooktest::ChildEnd> ends = rooktest::runChildrenEndingUnderAThread(
            8, [](int) {},
            [] {
                // All three must hold: the writable path, the content of the probe file and the
                // bundle path, which is reported without its final "/".
                rook::FileUtils* files = rook::FileUtils::getInstance();
                return files->getWritablePath() == *expectedWritable &&
                       files->getStringFromFile(*expectedBundle + "probe.txt") == "probe" &&
                       ios::Bundle::mainBundlePath() + "/" == *expectedBundle;
            });
        // Every child has to exit by itself with status 0; on failure the message describes all
        // the children's ends.
        for (const rooktest::ChildEnd& end : ends)
            EXPECT_TRUE(end.exited && end.status == 0) << rooktest::describeChildEnds(ends);
    });
}

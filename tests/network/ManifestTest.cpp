// Hot-update manifests read from files the test writes, compared, edited and written back.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "rook/network/Manifest.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/NetworkTestSupport.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "bundle/");
        FileUtils::getInstance()->setSearchPaths({});
    }

    // A manifest read from the text; `version` reads the version keys only.
    Manifest* load(const std::string& text, bool version = false, const std::string& name = "m/project.manifest")
    {
        const std::string path = dir.write(name, text);
        auto* manifest = new Manifest();
        if (version)
            manifest->loadVersionFile(path);
        else
            manifest->loadFromFile(path);
        held.push_back(manifest);
        return manifest;
    }

    void TearDown() override
    {
        for (Manifest* manifest : held)
            manifest->release();
    }

    TempDir dir;
    std::vector<Manifest*> held;
};

} // namespace

TEST_F(ManifestTest, ReadsEveryKeyWithItsDefaults)
{
    Manifest* manifest = load(R"({
        "packageUrl": "http://cdn/pkg",
        "remoteManifestUrl": "http://cdn/project.manifest",
        "remoteVersionUrl": "http://cdn/version.manifest",
        "version": "1.2.3",
        "engineVersion": "rook-3.17.2",
        "groupVersions": {"a": "2", "b": 3, "a": "9"},
        "assets": {
            "only-md5.txt": {"md5": "abc"},
            "full": {"md5": "d", "sha256": "e", "path": "res/full.png", "compressed": true, "size": 12,
                     "downloadState": 1},
            "bad-types": {"md5": 5, "sha256": 6, "path": 7, "compressed": 1, "size": "12", "downloadState": "2"},
            "fraction": {"size": 1.5},
            "only-md5.txt": {"md5": "second"}
        },
        "searchPaths": ["res", 4, "src/"],
        "unknown": {"kept": true}
    })");
    ASSERT_TRUE(manifest->isLoaded());
    EXPECT_TRUE(manifest->isVersionLoaded());
    EXPECT_EQ(manifest->getPackageUrl(), "http://cdn/pkg/");
    EXPECT_EQ(manifest->getManifestFileUrl(), "http://cdn/project.manifest");
    EXPECT_EQ(manifest->getVersionFileUrl(), "http://cdn/version.manifest");
    EXPECT_EQ(manifest->getVersion(), "1.2.3");
    EXPECT_EQ(manifest->getEngineVersion(), "rook-3.17.2");
    EXPECT_EQ(manifest->getRootDirectory(), dir.path() + "m/");
    // Groups in document order, duplicates included; the first value of a name wins.
    EXPECT_EQ(manifest->getGroups(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(manifest->getGroupVersions().at("a"), "2");
    EXPECT_EQ(manifest->getGroupVersions().at("b"), "0");

    const auto& assets = manifest->getAssetTable();
    ASSERT_EQ(assets.size(), 4u);
    const AssetEntry& onlyMd5 = assets.at("only-md5.txt");
    EXPECT_EQ(onlyMd5.md5, "abc");
    EXPECT_EQ(onlyMd5.sha256, "");
    EXPECT_EQ(onlyMd5.path, "only-md5.txt");
    EXPECT_FALSE(onlyMd5.compressed);
    EXPECT_EQ(onlyMd5.size, 0.f);
    EXPECT_EQ(onlyMd5.downloadState, Manifest::UNRECORDED);
    const AssetEntry& full = assets.at("full");
    EXPECT_EQ(full.sha256, "e");
    EXPECT_EQ(full.path, "res/full.png");
    EXPECT_TRUE(full.compressed);
    EXPECT_EQ(full.size, 12.f);
    EXPECT_EQ(full.downloadState, Manifest::IN_PROGRESS);
    // Only exact JSON types count.
    const AssetEntry& badTypes = assets.at("bad-types");
    EXPECT_EQ(badTypes.md5, "");
    EXPECT_EQ(badTypes.sha256, "");
    EXPECT_EQ(badTypes.path, "bad-types");
    EXPECT_FALSE(badTypes.compressed);
    EXPECT_EQ(badTypes.size, 0.f);
    EXPECT_EQ(badTypes.downloadState, Manifest::UNRECORDED);
    EXPECT_EQ(assets.at("fraction").size, 0.f);

    // The root directory, then the search paths from the last to the first.
    EXPECT_EQ(manifest->getSearchPaths(),
              (std::vector<std::string>{dir.path() + "m/", dir.path() + "m/src/", dir.path() + "m/res/"}));
}

TEST_F(ManifestTest, ThePackageUrlSurvivesAReadingWithoutOne)
{
    Manifest* manifest = load(R"({"packageUrl": "base/pkg", "version": "1"})");
    EXPECT_EQ(manifest->getPackageUrl(), "base/pkg/");
    manifest->loadFromFile(dir.write("other/project.manifest", R"({"version": "2"})"));
    EXPECT_TRUE(manifest->isLoaded());
    EXPECT_EQ(manifest->getPackageUrl(), "base/pkg/");
    EXPECT_EQ(manifest->getVersion(), "2");
    EXPECT_EQ(manifest->getRootDirectory(), dir.path() + "other/");
    EXPECT_EQ(load(R"({"packageUrl": ""})")->getPackageUrl(), "");
}

TEST_F(ManifestTest, UnreadableFilesLoadNothing)
{
    const std::string cases[] = {"", "not json", "[1, 2]", "\"text\"", "{\"version\": "};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Manifest* manifest = load(R"({"version": "1", "assets": {"a": {}}})");
        ASSERT_TRUE(manifest->isLoaded());
        manifest->loadFromFile(dir.write("bad/project.manifest", text));
        EXPECT_FALSE(manifest->isLoaded());
        EXPECT_FALSE(manifest->isVersionLoaded());
        EXPECT_TRUE(manifest->getAssetTable().empty());
        manifest->loadVersionFile(dir.write("bad/version.manifest", text));
        EXPECT_FALSE(manifest->isVersionLoaded());
        EXPECT_EQ(manifest->getVersion(), "");
    }
    Manifest* manifest = load(R"({"version": "1"})");
    manifest->loadFromFile(dir.path() + "missing/project.manifest");
    EXPECT_FALSE(manifest->isLoaded());
    EXPECT_EQ(manifest->getVersion(), "");
}

// Nesting is limited (no manifest comes near the limit): a deeper document is unreadable, however
// deep, and never overflows the stack. A byte-order mark in front of the text is no hindrance.
TEST_F(ManifestTest, DeepNestingIsRefusedAndAByteOrderMarkIsSkipped)
{
    struct Case {
        size_t arrays;  // nested under the root object
        bool loads;
    } cases[] = {{255, true}, {256, false}, {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrays);
        const std::string text =
            "{\"version\": \"2\", \"extra\": " + std::string(c.arrays, '[') + std::string(c.arrays, ']') + "}";
        Manifest* manifest = load(text);
        EXPECT_EQ(manifest->isLoaded(), c.loads);
        EXPECT_EQ(manifest->getVersion(), c.loads ? "2" : "");
        if (!c.loads)
            continue;
        // Kept and written back whole.
        const std::string written = dir.path() + "written.manifest";
        ASSERT_TRUE(manifest->storeDocument(written));
        rapidjson::Document reread;
        reread.Parse(readWholeFile(written).c_str());
        ASSERT_TRUE(reread.IsObject());
        const rapidjson::Value* value = &reread["extra"];
        size_t depth = 0;
        while (value->IsArray() && !value->Empty()) {
            value = &(*value)[0];
            ++depth;
        }
        EXPECT_EQ(depth + 1, c.arrays);
    }

    Manifest* marked = load("\xEF\xBB\xBF{\"version\": \"3\", \"assets\": {\"a\": {\"md5\": \"1\"}}}");
    EXPECT_TRUE(marked->isLoaded());
    EXPECT_EQ(marked->getVersion(), "3");
    EXPECT_EQ(marked->getAssetTable().size(), 1u);
}

TEST_F(ManifestTest, VersionComparison)
{
    struct Case {
        std::string a;
        std::string b;
        bool atLeast;
    };
    const Case cases[] = {
        {"1.2", "1.2.0.0", true},  {"1.2.0.0", "1.2", true}, {"1.10", "1.9", true},  {"1.9", "1.10", false},
        {"", "0", true},           {"0", "", true},          {"abc", "abd", false},  {"abd", "abc", true},
        {"2", "10", false},        {"1.0-beta", "1.0", true}, {"1.2.3.4.9", "1.2.3.4", true},
        {"1.2.3.3", "1.2.3.4", false}, {"v2", "1", true},   // a text without a number compares as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " against " + c.b);
        Manifest* a = load("{\"version\": \"" + c.a + "\"}", true, "a.manifest");
        Manifest* b = load("{\"version\": \"" + c.b + "\"}", true, "b.manifest");
        EXPECT_EQ(a->isAtLeastVersionOf(b, nullptr), c.atLeast);
        EXPECT_FALSE(a->isAtLeastVersionOf(b, [](const std::string&, const std::string&) { return -1; }));
        EXPECT_TRUE(a->isAtLeastVersionOf(b, [](const std::string&, const std::string&) { return 0; }));
    }
}

TEST_F(ManifestTest, SameVersionComparesGroupsInOrder)
{
    Manifest* base = load(R"({"version": "1", "groupVersions": {"a": "1", "b": "2"}})", true, "0.manifest");
    struct Case {
        std::string text;
        bool same;
    };
    const Case cases[] = {
        {R"({"version": "1", "groupVersions": {"a": "1", "b": "2"}})", true},
        {R"({"version": "2", "groupVersions": {"a": "1", "b": "2"}})", false},
        {R"({"version": "1", "groupVersions": {"b": "2", "a": "1"}})", false},
        {R"({"version": "1", "groupVersions": {"a": "1", "b": "3"}})", false},
        {R"({"version": "1", "groupVersions": {"a": "1"}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base->sameVersionAs(load(c.text, true, "1.manifest")), c.same);
    }
}

TEST_F(ManifestTest, DiffComparesDigestsOnly)
{
    Manifest* older = load(R"({"assets": {
        "same": {"md5": "1", "size": 5}, "resized": {"md5": "2", "size": 1},
        "changed": {"md5": "3"}, "removed": {"md5": "4"}, "both-empty": {}}})", false, "old/project.manifest");
    Manifest* newer = load(R"({"assets": {
        "same": {"md5": "1", "size": 5}, "resized": {"md5": "2", "size": 99, "path": "elsewhere"},
        "changed": {"md5": "3b", "path": "new/changed"}, "added": {"md5": "5"}, "both-empty": {}}})",
                           false, "new/project.manifest");
    const auto changes = older->diffAgainst(newer);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.at("changed").kind, Manifest::ChangeKind::CHANGE);
    EXPECT_EQ(changes.at("changed").asset.path, "new/changed");  // the newer entry
    EXPECT_EQ(changes.at("removed").kind, Manifest::ChangeKind::REMOVAL);
    EXPECT_EQ(changes.at("removed").asset.md5, "4");
    EXPECT_EQ(changes.at("added").kind, Manifest::ChangeKind::ADDITION);
}

TEST_F(ManifestTest, DownloadStatesAreRecordedWrittenAndCollected)
{
    Manifest* manifest = load(R"({
    "packageUrl": "http://cdn/",
    "assets": {
        "a": {"md5": "1", "path": "dir/a", "size": 3},
        "b": {"md5": "2", "downloadState": 2},
        "c": {"md5": "3"},
        "d": {"md5": "4", "downloadState": "odd"}
    },
    "extra": [1, 2]
})");
    manifest->markAsset("a", Manifest::IN_PROGRESS);
    manifest->markAsset("b", Manifest::NOT_STARTED);
    manifest->markAsset("d", Manifest::NOT_STARTED);
    manifest->markAsset("missing", Manifest::DOWNLOADED);
    const std::string written = dir.path() + "written/project.manifest";
    FileUtils::getInstance()->createDirectory(dir.path() + "written");
    ASSERT_TRUE(manifest->storeDocument(written));

    // Written with four-space indentation, unknown keys kept, added states at the end.
    const std::string text = readWholeFile(written);
    EXPECT_NE(text.find("\n    \"packageUrl\": \"http://cdn/\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"extra\""), std::string::npos);
    rapidjson::Document json;
    json.Parse(text.c_str());
    ASSERT_TRUE(json.IsObject());
    const auto& a = json["assets"]["a"];
    EXPECT_STREQ((a.MemberEnd() - 1)->name.GetString(), "downloadState");
    EXPECT_EQ(a["downloadState"].GetInt(), 1);

    Manifest* reread = load(text, false, "reread/project.manifest");
    DownloadJobs jobs;
    reread->collectUnfinishedJobs(&jobs);
    // c has no state (3) and stays out; a is under way, b and d not started.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs.at("a").sourceUrl, "http://cdn/dir/a");
    EXPECT_EQ(jobs.at("a").storagePath, dir.path() + "reread/dir/a");
    EXPECT_EQ(jobs.at("a").assetId, "a");
    EXPECT_EQ(jobs.at("a").size, 3.f);
    EXPECT_EQ(jobs.count("b"), 1u);
    // A state of another type was replaced, not shadowed.
    EXPECT_EQ(jobs.count("d"), 1u);
    EXPECT_EQ(reread->getAssetTable().at("d").downloadState, Manifest::NOT_STARTED);
}

// What an archive unpacked is recorded in its entry, written back and read again; an entry
// without such a record, or with one of another form, has none.
TEST_F(ManifestTest, UnpackedFilesAreRecordedWrittenAndReadBack)
{
    Manifest* manifest = load(R"({
    "assets": {
        "pack": {"md5": "1", "compressed": true},
        "again": {"md5": "2", "compressed": true, "unpacked": ["old"]},
        "odd": {"md5": "3", "unpacked": ["a", 4]},
        "text": {"md5": "4", "unpacked": "a"},
        "none": {"md5": "5"}
    }
})");
    manifest->setUnpackedFiles("pack", {"res/a.txt", "res/sub/b.txt"});
    manifest->setUnpackedFiles("again", {});
    manifest->setUnpackedFiles("missing", {"x"});
    const std::string written = dir.path() + "written/project.manifest";
    FileUtils::getInstance()->createDirectory(dir.path() + "written");
    ASSERT_TRUE(manifest->storeDocument(written));
    Manifest* reread = load(readWholeFile(written), false, "reread/project.manifest");
    const struct {
        const char* asset;
        bool recorded;
        std::vector<std::string> files;
    } cases[] = {
        {"pack", true, {"res/a.txt", "res/sub/b.txt"}},
        {"again", true, {}},  // replaced, not shadowed
        {"odd", false, {}},
        {"text", false, {}},
        {"none", false, {}},
        {"missing", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        std::vector<std::string> files = {"left"};
        EXPECT_EQ(reread->getUnpackedFiles(c.asset, &files), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(files, c.files);
        }
    }
    EXPECT_EQ(readWholeFile(written).find("missing"), std::string::npos);
}

TEST_F(ManifestTest, SearchPathsGoInFrontOfTheFileUtilities)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    FileUtils::getInstance()->setDefaultResourceRootPath("/r/");
    fileUtils->setSearchPaths({});
    ASSERT_EQ(fileUtils->getSearchPaths(), std::vector<std::string>{"/r/"});
    Manifest* manifest = load(R"({"searchPaths": ["a", "b/"]})");
    manifest->setRootDirectory("/w/u/");
    manifest->applySearchPaths();
    EXPECT_EQ(fileUtils->getSearchPaths(), (std::vector<std::string>{"/w/u/a/", "/w/u/b/", "/w/u/", "/r/"}));
    // The manifest's own paths are not compared with those present: applied twice, twice there.
    manifest->applySearchPaths();
    EXPECT_EQ(fileUtils->getSearchPaths(),
              (std::vector<std::string>{"/w/u/a/", "/w/u/b/", "/w/u/a/", "/w/u/b/", "/w/u/", "/r/"}));
}

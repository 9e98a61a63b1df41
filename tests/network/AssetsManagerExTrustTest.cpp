// The trust of hot updates: with a public key set, only a project manifest signed by that key
// is installed, whatever arrives beside it or after it; without one, updates go on as before.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>

#include "rook/network/AssetsManagerEx.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManifestSigner.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

namespace {

std::string jsonText(const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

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
        ASSERT_TRUE(signRelease(key, serverRoot));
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
        // Nor the version file that came with it.
        EXPECT_EQ(listFilesBelow(temp), std::set<std::string>{});
    }

    // Signed as served: installed, and no warning about an unprotected update.
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(signRelease(key, serverRoot));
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
        reinstallVersion15();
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
        ASSERT_TRUE(signRelease(key, serverRoot));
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

// Under a signed manifest every asset needs its MD5 and its SHA-256 digest, and its file must
// have both, whatever a verify callback says; without a key the SHA-256 digest is not looked at.
// A signed manifest that lacks a digest is refused before anything is fetched, by a check as by
// an update (every asset was fetched before the update failed on the one without).
TEST_F(AssetsManagerExFailureTest, UnderASignedManifestAnAssetNeedsBothDigests)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    enum Ending { DONE, ASSET_FAILS, REFUSED };
    struct Case {
        const char* what;
        bool keyed;
        std::function<void(rapidjson::Value& c, rapidjson::Document& manifest)> edit;  // the asset's entry
        Ending ending;
        const char* asset = "c.txt";
    } cases[] = {
        {"no MD5 digest", true, [](rapidjson::Value& c, rapidjson::Document&) { c["md5"].SetString("c-of-version-2"); },
         REFUSED},
        {"no SHA-256 digest", true, [](rapidjson::Value& c, rapidjson::Document&) { c.RemoveMember("sha256"); },
         REFUSED},
        {"a SHA-256 digest that is no digest", true,
         [](rapidjson::Value& c, rapidjson::Document&) { c["sha256"].SetString("c-of-version-2"); }, REFUSED},
        // The MD5 digest holds, as it would for a file made to collide with the genuine one.
        {"the SHA-256 digest of other bytes", true,
         [&](rapidjson::Value& c, rapidjson::Document& manifest) {
             c["sha256"].SetString(sha256Hex("c, benign").c_str(), manifest.GetAllocator());
         },
         ASSET_FAILS},
        {"digests in capitals", true,
         [&](rapidjson::Value& c, rapidjson::Document& manifest) {
             for (const char* name : {"md5", "sha256"}) {
                 std::string digest = c[name].GetString();
                 std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
                 c[name].SetString(digest.c_str(), manifest.GetAllocator());
             }
         },
         DONE},
        {"the SHA-256 digest of other bytes, without a key", false,
         [&](rapidjson::Value& c, rapidjson::Document& manifest) {
             c["sha256"].SetString(sha256Hex("c, benign").c_str(), manifest.GetAllocator());
         },
         DONE},
        {"no SHA-256 digest, without a key", false,
         [](rapidjson::Value& c, rapidjson::Document&) { c.RemoveMember("sha256"); }, DONE},
        // The installed version has it as it is: the update fetches nothing of it.
        {"no digests of an asset the update does not fetch", true,
         [](rapidjson::Value& b, rapidjson::Document&) { b.RemoveMember("sha256"); }, DONE, "res/b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        FileUtils::getInstance()->removeDirectory(temp);
        publishRelease(nextRelease(), serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        rapidjson::Document manifest;
        manifest.Parse(readWholeFile(serverRoot + "project.manifest").c_str());
        ASSERT_TRUE(manifest.IsObject());
        c.edit(manifest["assets"][c.asset], manifest);
        dir.write("server/project.manifest", jsonText(manifest));
        ASSERT_TRUE(ManifestSigner::run("sign " + key + " " + serverRoot + "project.manifest"));

        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager recorded("project.manifest", storage, c.keyed ? publicKey : "");
        recorded.manager->setVerifyCallback([](const std::string&, AssetEntry) { return true; });
        if (c.ending == REFUSED) {
            recorded.manager->checkUpdate();
            ASSERT_TRUE(recorded.runUntilFinal(true));
            EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED) << describe(recorded.events);
            EXPECT_FALSE(recorded.has(Code::NEW_VERSION_AVAILABLE));
        }
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        switch (c.ending) {
        case DONE:
            EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
            EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
            break;
        case ASSET_FAILS:
            EXPECT_EQ(recorded.failedAssets(),
                      std::vector<std::string>{"c.txt: Asset file verification failed after downloaded"});
            EXPECT_EQ(recorded.events.back().code, Code::UPDATE_INCOMPLETE);
            expectVersion15StillInstalled(recorded.manager);
            break;
        case REFUSED:
            EXPECT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
            EXPECT_EQ(recorded.events.back().assetId, "@manifest");
            EXPECT_EQ(recorded.events.back().message, "The signed manifest gives c.txt no MD5 and SHA-256 digests");
            EXPECT_TRUE(recorded.failedAssets().empty());
            EXPECT_TRUE(assetRequestsSince(logOffset).empty());
            expectVersion15StillInstalled(recorded.manager);
            EXPECT_EQ(listFilesBelow(temp), std::set<std::string>{});
            break;
        }
    }
}

// The signing command adds the SHA-256 digest of every asset from the files as served, beside
// its MD5 digest, and refuses a manifest that no game with a key would install.
TEST_F(AssetsManagerExFailureTest, TheSigningCommandAddsTheDigestsOfTheServedAssets)
{
    const std::string key = work + "key.pem";
    ASSERT_TRUE(ManifestSigner::run("new-key " + key));
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    ASSERT_TRUE(signRelease(key, serverRoot));
    rapidjson::Document manifest;
    manifest.Parse(readWholeFile(serverRoot + "project.manifest").c_str());
    ASSERT_TRUE(manifest.IsObject());
    for (const auto& asset : release.assets) {
        SCOPED_TRACE(asset.first);
        const rapidjson::Value& entry = manifest["assets"][asset.first.c_str()];
        EXPECT_EQ(std::string(entry["md5"].GetString()), md5Hex(asset.second.content));
        ASSERT_TRUE(entry.HasMember("sha256"));
        EXPECT_EQ(std::string(entry["sha256"].GetString()), sha256Hex(asset.second.content));
    }

    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"an asset not served", [&] { std::remove((serverRoot + "files/c.txt").c_str()); }},
        {"an asset that does not have its MD5 digest", [&] { dir.write("server/files/c.txt", "c, changed"); }},
        {"an asset outside the package",
         [&] {
             Release outside = release;
             outside.assets["evil"] = {"x", false, true, "", "../escaped.txt"};
             publishRelease(outside, serverRoot, base);
             dir.write("server/escaped.txt", "x");  // where the path leads from files/
         }},
        {"an asset given twice",
         [&] {
             std::string text = readWholeFile(serverRoot + "project.manifest");
             const std::string entry = "\"a.txt\": {";
             text.insert(text.find(entry), entry + "\"md5\": \"" + md5Hex("other") + "\"},\n        ");
             dir.write("server/project.manifest", text);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        publishRelease(release, serverRoot, base);
        c.spoil();
        std::remove((serverRoot + "project.manifest.sig").c_str());
        EXPECT_FALSE(signRelease(key, serverRoot));
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(serverRoot + "project.manifest.sig"));
    }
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

// The version file is not signed: with a key, where the manifest comes from is what the
// installed manifest says, and a version file that is not newer or does not arrive whole ends
// nothing; the signed manifest decides. Without a key the version file decides as before.
TEST_F(AssetsManagerExFailureTest, WithAKeyTheVersionFileDecidesNothing)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    const Release release = nextRelease();
    // Another channel's release, signed by the same key, at its own URL.
    Release other = release;
    other.assets["a.txt"].content = "a of another channel";
    const std::string otherBase = base + "/other";
    auto versionFile = [&](const std::string& version, const std::string& manifestUrl) {
        dir.write("server/version.manifest",
                  "{\"version\": \"" + version + "\", \"remoteManifestUrl\": \"" + manifestUrl + "\"}");
    };
    struct Case {
        const char* what;
        bool keyed;
        std::function<void()> serve;  // after the release was published and signed
        Code last;
        std::string a;  // a.txt as the search paths resolve it afterwards
    } cases[] = {
        {"a version file naming another channel's manifest", true,
         [&] { versionFile("2.0", otherBase + "/project.manifest"); }, Code::UPDATE_DONE, "a of version 2"},
        {"a version file that is not newer", true, [&] { versionFile("1.0", base + "/project.manifest"); },
         Code::UPDATE_DONE, "a of version 2"},
        {"a version file beyond the limit", true,
         [&] { dir.write("server/version.manifest", std::string(9 << 20, ' ') + "{\"version\": \"1.0\"}"); },
         Code::UPDATE_DONE, "a of version 2"},
        {"without a key, a version file naming another channel's manifest", false,
         [&] { versionFile("2.0", otherBase + "/project.manifest"); }, Code::UPDATE_DONE, "a of another channel"},
        {"without a key, a version file that is not newer", false,
         [&] { versionFile("1.0", base + "/project.manifest"); }, Code::ALREADY_LATEST, "a of version 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        dir.write("writable/upgrade/a.txt", "a of version 1.5");
        FileUtils::getInstance()->removeDirectory(temp);
        FileUtils::getInstance()->purgeCachedEntries();
        publishRelease(other, serverRoot + "other/", otherBase);
        ASSERT_TRUE(signRelease(key, serverRoot + "other/"));
        publishRelease(release, serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        c.serve();
        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager recorded("project.manifest", storage, c.keyed ? publicKey : "");
        ASSERT_TRUE(recorded.update());
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.events.back().code, c.last);
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), c.a);
        if (c.keyed) {
            EXPECT_EQ(readWholeFile(serverLog).find("/other/", logOffset), std::string::npos) << readWholeFile(serverLog);
        }
    }
}

// Under a key only the signed manifest answers a check, and a later check says the same: a
// version file that claims a newer version is not taken for one (the check ended with
// NEW_VERSION_AVAILABLE on it, and a later check said it again, without fetching the manifest),
// nor is what a check without the key found by a version file alone.
TEST_F(AssetsManagerExFailureTest, UnderAKeyOnlyTheSignedManifestAnswersACheck)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    auto versionFile = [&](const std::string& version) {
        Release claimed = installed;
        claimed.version = version;
        dir.write("server/version.manifest", releaseManifest(claimed, base, false));
    };
    struct Case {
        const char* what;
        const Release* signedRelease;
        bool signatureServed;
        std::function<void()> version;  // the version file served
        bool checkedBeforeTheKey;       // a check without the key first
        Code answer;                    // to the checks under the key
    } cases[] = {
        {"a version file claiming a newer version over the installed release", &installed, true,
         [&] { versionFile("2.0"); }, false, Code::ALREADY_LATEST},
        {"a version file claiming a newer version, no signature served", &installed, false,
         [&] { versionFile("2.0"); }, false, Code::MANIFEST_DOWNLOAD_FAILED},
        {"a newer version found by a version file alone, before the key", &installed, true,
         [&] { versionFile("2.0"); }, true, Code::ALREADY_LATEST},
        {"the game found current by a version file alone, before the key", nullptr, true,
         [&] { versionFile("1.5"); }, true, Code::NEW_VERSION_AVAILABLE},
    };
    const Release next = nextRelease();
    auto signaturesSince = [&](size_t offset) {
        const std::string log = readWholeFile(serverLog).substr(offset);
        size_t count = 0;
        for (size_t at = log.find("/project.manifest.sig"); at != std::string::npos;
             at = log.find("/project.manifest.sig", at + 1))
            ++count;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        FileUtils::getInstance()->removeDirectory(temp);
        publishRelease(c.signedRelease ? *c.signedRelease : next, serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        if (!c.signatureServed)
            std::remove((serverRoot + "project.manifest.sig").c_str());
        c.version();

        RecordedManager recorded("project.manifest", storage);
        if (c.checkedBeforeTheKey) {
            recorded.manager->checkUpdate();
            ASSERT_TRUE(recorded.runUntilFinal(true));
            ASSERT_NE(recorded.events.back().code, c.answer) << describe(recorded.events);
        }
        recorded.manager->setManifestPublicKey(publicKey);
        for (int check = 0; check < 2; ++check) {
            SCOPED_TRACE(check == 0 ? "the check" : "a later check");
            const size_t logOffset = readWholeFile(serverLog).size();
            const size_t before = recorded.events.size();
            recorded.manager->checkUpdate();
            ASSERT_TRUE(recorded.runUntilFinal(true));
            SCOPED_TRACE(describe(recorded.events));
            EXPECT_EQ(recorded.events.back().code, c.answer);
            EXPECT_EQ(std::count_if(recorded.events.begin() + before, recorded.events.end(),
                                    [](const Seen& e) { return e.code != Code::PROGRESS; }),
                      1);
            // The signed manifest answered the first check, and answers a later one as it stands
            // (its refusal by fetching it again).
            EXPECT_EQ(signaturesSince(logOffset), check == 0 || c.answer == Code::MANIFEST_DOWNLOAD_FAILED ? 1u : 0u);
            EXPECT_TRUE(assetRequestsSince(logOffset).empty());
        }
        expectVersion15StillInstalled(recorded.manager);
        if (c.answer == Code::NEW_VERSION_AVAILABLE) {
            ASSERT_TRUE(recorded.update());
            EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
            EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
        }
    }

    // An update installed without the key: a check under the key set since asks the signed
    // manifest once (it answered ALREADY_LATEST on the update's word).
    reinstallVersion15();
    publishRelease(next, serverRoot, base);
    ASSERT_TRUE(signRelease(key, serverRoot));
    RecordedManager recorded("project.manifest", storage);
    ASSERT_TRUE(recorded.update());
    ASSERT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    recorded.manager->setManifestPublicKey(publicKey);
    for (int check = 0; check < 2; ++check) {
        SCOPED_TRACE(check == 0 ? "the check after the update" : "a later check");
        const size_t logOffset = readWholeFile(serverLog).size();
        recorded.manager->checkUpdate();
        ASSERT_TRUE(recorded.runUntilFinal(true));
        EXPECT_EQ(recorded.events.back().code, Code::ALREADY_LATEST) << describe(recorded.events);
        EXPECT_EQ(signaturesSince(logOffset), check == 0 ? 1u : 0u);
    }
    EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "2.0");
    EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
}

// An update left incomplete under a key keeps what it downloaded through whatever unsigned
// arrives before it is tried again: a version file that is not newer (to a check and to an
// update), a manifest whose signature does not hold or cannot be fetched. The genuine update
// then fetches only what is missing, and the archive, whose unpacked files no digest vouches
// for.
TEST_F(AssetsManagerExFailureTest, UnderAKeyNothingUnsignedCostsTheDownloadedUpdate)
{
    const std::string key = work + "key.pem", otherKey = work + "other.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    ASSERT_TRUE(ManifestSigner::run("new-key " + otherKey));
    struct Case {
        const char* what;
        std::function<void()> serve;  // after the release was published and signed
        bool check;                   // a check first, else an update
        Code last;                    // the end of that check or update
    } cases[] = {
        {"a version file that is not newer, to a check",
         [&] { dir.write("server/version.manifest", "{\"version\": \"1.0\"}"); }, true, Code::NEW_VERSION_AVAILABLE},
        {"a version file that is not newer, to an update",
         [&] { dir.write("server/version.manifest", "{\"version\": \"1.0\"}"); }, false, Code::UPDATE_DONE},
        {"a manifest signed by another key",
         [&] { ASSERT_TRUE(ManifestSigner::run("sign " + otherKey + " " + serverRoot + "project.manifest")); }, false,
         Code::MANIFEST_DOWNLOAD_FAILED},
        {"a missing signature", [&] { std::remove((serverRoot + "project.manifest.sig").c_str()); }, false,
         Code::MANIFEST_DOWNLOAD_FAILED},
    };
    const std::set<std::string> missing = {"/files/c.txt - 200", "/files/res/pack.zip - 200"};
    auto requestsSince = [&](size_t offset) {
        const std::vector<std::string> requests = assetRequestsSince(offset);
        return std::set<std::string>(requests.begin(), requests.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("writable/upgrade/project.manifest", installedManifest);
        FileUtils::getInstance()->removeDirectory(temp);
        const Release release = nextRelease();
        publishRelease(release, serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        std::remove((serverRoot + "files/c.txt").c_str());
        {
            RecordedManager first("project.manifest", storage, publicKey);
            ASSERT_TRUE(first.update());
            ASSERT_EQ(first.events.back().code, Code::UPDATE_INCOMPLETE) << describe(first.events);
        }
        std::set<std::string> downloaded = listFilesBelow(temp);
        downloaded.erase("version.manifest");
        ASSERT_EQ(downloaded, (std::set<std::string>{"a.txt", "res/sub/d.txt", "project.manifest.temp"}));

        publishRelease(release, serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        c.serve();
        size_t logOffset = readWholeFile(serverLog).size();
        {
            RecordedManager between("project.manifest", storage, publicKey);
            if (c.check)
                between.manager->checkUpdate();
            else
                between.manager->update();
            ASSERT_TRUE(between.runUntilFinal(c.check));
            SCOPED_TRACE(describe(between.events));
            EXPECT_EQ(between.events.back().code, c.last);
            EXPECT_FALSE(between.has(Code::ALREADY_LATEST));
            if (c.last == Code::UPDATE_DONE) {
                // The update resumed at once.
                EXPECT_EQ(requestsSince(logOffset), missing);
                EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
                continue;
            }
            for (const std::string& file : downloaded)
                EXPECT_TRUE(FileUtils::getInstance()->isFileExist(temp + file)) << file;
        }

        // Served as published: only what is missing is fetched.
        publishRelease(release, serverRoot, base);
        ASSERT_TRUE(signRelease(key, serverRoot));
        logOffset = readWholeFile(serverLog).size();
        RecordedManager next("project.manifest", storage, publicKey);
        ASSERT_TRUE(next.update());
        SCOPED_TRACE(describe(next.events));
        EXPECT_EQ(next.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(requestsSince(logOffset), missing);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
        EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
        EXPECT_EQ(readWholeFile(storage + "res/sub/d.txt"), "d");
    }
}

// Under a key a resumed update counts nothing an earlier run downloaded before its digests hold
// again: that run, made without the key, may have taken a file on a verify callback's word.
// Plain files are hashed again (and fetched when they do not match), archives fetched again.
TEST_F(AssetsManagerExFailureTest, UnderAKeyAResumedUpdateHashesAgainWhatAnEarlierRunDownloaded)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    struct Case {
        const char* what;
        std::function<void()> forge;  // what the earlier run was served
        std::set<std::string> fetched;  // by the resumed run
    } cases[] = {
        {"a file taken on a verify callback's word", [&] { dir.write("server/files/a.txt", "a, forged"); },
         {"/files/a.txt - 200", "/files/c.txt - 200", "/files/res/pack.zip - 200"}},
        {"an archive taken on a verify callback's word",
         [&] {
             dir.write("server/files/res/pack.zip",
                       makeZip({{"sub/d.txt", "d, forged", false}, {"sub/extra.txt", "in no release", false}}));
         },
         {"/files/c.txt - 200", "/files/res/pack.zip - 200"}},
        {"files as the manifest lists them", [] {}, {"/files/c.txt - 200", "/files/res/pack.zip - 200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        ASSERT_NO_FATAL_FAILURE(runIncompleteOnAVerifyCallbacksWord(nextRelease(), key, c.forge));

        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager resumed("project.manifest", storage, publicKey);
        ASSERT_TRUE(resumed.update());
        SCOPED_TRACE(describe(resumed.events));
        EXPECT_EQ(resumed.events.back().code, Code::UPDATE_DONE);
        const std::vector<std::string> requests = assetRequestsSince(logOffset);
        EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), c.fetched);
        EXPECT_EQ(listFilesBelow(storage),
                  (std::set<std::string>{"a.txt", "c.txt", "res/sub/d.txt", "project.manifest"}));
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 2");
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("sub/d.txt"), "d");
    }
}

// Under a key only what the run fetched or checked against the signed manifest is installed,
// with what those archives unpacked: a file that an earlier run without the key left in the
// temporary directory (taken on a verify callback's word), for an asset that the installed
// version came to have at the signed digest meanwhile (a game that cleared its storage on an
// application update, but not the temporary directory), stays out of the storage, as do the
// files an archive unpacked then. Before, the keyed run ended UPDATE_DONE with them installed
// over the good files.
TEST_F(AssetsManagerExFailureTest, UnderAKeyOnlyWhatTheRunFetchedOrCheckedIsInstalled)
{
    const std::string key = work + "key.pem";
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
    const Release release = nextRelease();
    struct Case {
        const char* what;
        std::function<void()> forge;  // what the earlier run was served
    } cases[] = {
        {"a plain file", [&] { dir.write("server/files/a.txt", "a, forged"); }},
        {"an archive's files", [&] { dir.write("server/files/res/pack.zip", makeZip({{"sub/d.txt", "d, forged", false}})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reinstallVersion15();
        ASSERT_NO_FATAL_FAILURE(runIncompleteOnAVerifyCallbacksWord(release, key, c.forge));

        // Meanwhile version 1.6 is installed, with a.txt and the archive as version 2.0 has them.
        Release installedNow = installed;
        installedNow.version = "1.6";
        installedNow.assets["a.txt"] = release.assets.at("a.txt");
        installedNow.assets["res/pack.zip"] = release.assets.at("res/pack.zip");
        dir.write("writable/upgrade/project.manifest", releaseManifest(installedNow, base));
        dir.write("writable/upgrade/a.txt", "a of version 2");
        dir.write("writable/upgrade/res/sub/d.txt", "d");
        FileUtils::getInstance()->purgeCachedEntries();

        const size_t logOffset = readWholeFile(serverLog).size();
        RecordedManager keyed("project.manifest", storage, publicKey);
        ASSERT_TRUE(keyed.update());
        SCOPED_TRACE(describe(keyed.events));
        EXPECT_EQ(keyed.events.back().code, Code::UPDATE_DONE);
        EXPECT_EQ(assetRequestsSince(logOffset), std::vector<std::string>{"/files/c.txt - 200"});
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
        EXPECT_EQ(readWholeFile(storage + "res/sub/d.txt"), "d");
        EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 2");
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("sub/d.txt"), "d");
    }
}

// Without a run on the remote manifest held there is nothing to retry: failed assets asked for
// right after a check fetch nothing and install nothing. Before, the retry went straight to the
// install, which adopted the remote manifest without any of its assets.
TEST_F(AssetsManagerExFailureTest, FailedAssetsAskedForWithoutARunInstallNothing)
{
    const Release release = nextRelease();
    publishRelease(release, serverRoot, base);
    std::remove((serverRoot + "version.manifest").c_str());  // the check fetches the manifest
    RecordedManager recorded("project.manifest", storage);
    recorded.manager->checkUpdate();
    ASSERT_TRUE(recorded.runUntilFinal(true));
    ASSERT_EQ(recorded.events.back().code, Code::NEW_VERSION_AVAILABLE) << describe(recorded.events);
    ASSERT_TRUE(recorded.manager->getRemoteManifest()->isLoaded());

    const size_t events = recorded.events.size();
    recorded.manager->downloadFailedAssets();
    pumpEngineFor(200);
    EXPECT_EQ(recorded.events.size(), events) << describe(recorded.events);
    expectVersion15StillInstalled(recorded.manager);

    // The update itself still runs.
    ASSERT_TRUE(recorded.update());
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE) << describe(recorded.events);
    EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "2.0");
    EXPECT_EQ(readWholeFile(storage + "c.txt"), "c, new");
}

// An update of version 1 to version 2 begun without a key, the key set while the server holds
// big.bin, the last asset to come, and then let go.
class AssetsManagerExKeySetMidRunTest : public AssetsManagerExTest {
protected:
    void SetUp() override
    {
        AssetsManagerExTest::SetUp();
        dir.write("work/hold", "big.bin waits while this is here");
        ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python, 0, {"--hold", ".bin:" + hold}));
        setUpEngine();
        ASSERT_TRUE(ManifestSigner::run("new-key " + key, &publicKey));
        package(version1());
    }

    // The update, until its end, with the key set once every asset is done but big.bin.
    void updateSettingTheKeyBeforeBigBin(RecordedManager& recorded)
    {
        recorded.manager->update();
        ASSERT_TRUE(pumpEngineUntil([&] {
            return std::count_if(recorded.events.begin(), recorded.events.end(),
                                 [](const Seen& e) { return e.code == Code::ASSET_DONE; })
                   == 4;
        }));
        recorded.manager->setManifestPublicKey(publicKey);
        std::remove(hold.c_str());
        ASSERT_TRUE(recorded.runUntilFinal());
    }

    const std::string hold = work + "hold";
    const std::string key = work + "key.pem";
    std::string publicKey;
    const Release v2 = version2(5000);
};

// A key set while an update runs without one: nothing is installed until the manifest comes
// with its signature by that key, though every asset has its digests. Fetched again with its
// signature, what the run downloaded is hashed again instead of fetched again (but for the
// archive).
TEST_F(AssetsManagerExKeySetMidRunTest, NothingIsInstalledUntilTheManifestComesSigned)
{
    publishRelease(v2, serverRoot, base);
    // With its digests and signature on the server, which an update without a key does not
    // fetch.
    ASSERT_TRUE(signRelease(key, serverRoot));

    RecordedManager recorded("project.manifest", storage);
    ASSERT_NO_FATAL_FAILURE(updateSettingTheKeyBeforeBigBin(recorded));
    {
        SCOPED_TRACE(describe(recorded.events));
        ASSERT_EQ(recorded.events.back().code, Code::MANIFEST_DOWNLOAD_FAILED);
        EXPECT_EQ(recorded.events.back().assetId, "@manifest");
        EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.0");
        EXPECT_EQ(listFilesBelow(storage), std::set<std::string>{});
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a of version 1");
    }

    const size_t logOffset = readWholeFile(serverLog).size();
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    expectVersion2Installed(v2);
    EXPECT_EQ(assetRequestsSince(logOffset), std::vector<std::string>{"/files/res/pack.zip - 200"});
}

// The same on a manifest without SHA-256 digests: a file that arrives after the key was set is
// not taken on its MD5 digest alone, but failed, and fetched again once the manifest comes
// signed with its digests. Before, it was done on its MD5 digest.
TEST_F(AssetsManagerExKeySetMidRunTest, AFileThatArrivesThenNeedsBothDigests)
{
    publishRelease(v2, serverRoot, base);  // MD5 digests alone, no signature

    RecordedManager recorded("project.manifest", storage);
    ASSERT_NO_FATAL_FAILURE(updateSettingTheKeyBeforeBigBin(recorded));
    {
        SCOPED_TRACE(describe(recorded.events));
        EXPECT_EQ(recorded.failedAssets(),
                  std::vector<std::string>{"big.bin: Asset file verification failed after downloaded"});
        EXPECT_FALSE(recorded.has(Code::UPDATE_DONE));
        EXPECT_EQ(recorded.manager->getLocalManifest()->getVersion(), "1.0");
    }

    ASSERT_TRUE(signRelease(key, serverRoot));
    const size_t logOffset = readWholeFile(serverLog).size();
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    expectVersion2Installed(v2);
    const std::vector<std::string> fetched = assetRequestsSince(logOffset);
    EXPECT_NE(std::find(fetched.begin(), fetched.end(), "/files/big.bin - 200"), fetched.end())
        << "big.bin fetched again";
}

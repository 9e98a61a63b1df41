// The trust of hot updates: with a public key set, only a project manifest signed by that key
// is installed, whatever arrives beside it or after it; without one, updates go on as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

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

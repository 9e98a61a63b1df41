// The game's start-up in-process: the application delegate on a headless director, over a
// temporary bundle and writable tree, and the controller's forwarding of application events.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "ios/Application.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/XXTEA.h"
#include "rook/network/AssetsManagerEx.h"
#include "rook/network/Manifest.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The install of what upgrade_temp holds as version 2, cut short after its step `step` by an
// exception from its step observer, which leaves the files as a killed process would.
void installCutShortAfter(int step, const std::string& writable)
{
    using rook::extension::UpdateInstaller;
    int steps = 0;
    UpdateInstaller::setStepObserver([&](const std::string& name) {
        if (++steps == step)
            throw std::runtime_error("cut short after: " + name);
    });
    UpdateInstaller installer(writable + "upgrade/", writable + "upgrade_temp/");
    std::string failure;
    EXPECT_THROW(installer.install("project.manifest", "{\"version\": \"2\"}",
                                   [](const std::string&) { return true; }, &failure),
                 std::runtime_error);
    UpdateInstaller::setStepObserver(nullptr);
}

class StartupTest : public rooktest::AppFixture {
protected:
    void SetUp() override
    {
        setUpApp(bundle.path(), writable.path() + "Documents");
        rook::FileUtils::getInstance()->setWritablePath(writable.path());
    }

    rooktest::TempDir bundle;
    rooktest::TempDir writable;
    AppDelegate app;
};

TEST_F(StartupTest, ChoosesTheScriptTreeAndBuildsTheSearchPaths)
{
    struct Case {
        const char* file;
        const char* entry;
        const char* tree;
    };
    const Case cases[] = {
        {"src/main.lua", "main.lua", "src"},
        {"src_64bit/main_64bit.lua", "main_64bit.lua", "src_64bit"},
        {"src_64bit/main_64bit.luac", "main_64bit.lua", "src_64bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        rooktest::TempDir tree;
        ios::Bundle::setMainBundlePath(tree.path());
        rook::FileUtils::destroyInstance();
        rook::FileUtils::getInstance()->setWritablePath(writable.path());
        tree.write(c.file, std::string("entry = '") + c.file + "'");
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(app.entryScript(), c.entry);
        EXPECT_EQ(global("entry"), c.file);
        EXPECT_TRUE(log->contains(std::string("executeScriptFile ") + c.entry));

        const std::vector<std::string> paths = rook::FileUtils::getInstance()->getSearchPaths();
        ASSERT_GE(paths.size(), 5u);
        EXPECT_EQ(paths[0], writable.path() + "upgrade/" + c.tree + "/");
        EXPECT_EQ(paths[1], writable.path() + "upgrade/res/");
        EXPECT_EQ(paths[2], writable.path() + "upgrade/");
        EXPECT_EQ(paths[paths.size() - 2], "res/");
        EXPECT_EQ(paths.back(), std::string(c.tree) + "/");
    }
}

// The client's check before start-up finds the file that the start-up then runs.
TEST_F(StartupTest, FindEntryScriptFindsWhatTheStartUpRuns)
{
    struct Case {
        std::vector<const char*> files;  // "u:" below the writable path, else below the bundle
        const char* found;               // "" when there is no entry script
    };
    const Case cases[] = {
        {{"src/main.lua"}, "src/main.lua"},
        {{"src/main.lua", "src_64bit/main_64bit.lua"}, "src_64bit/main_64bit.lua"},
        {{"src/main.lua", "src/main.luac"}, "src/main.luac"},
        {{"res/main.lua"}, "res/main.lua"},
        {{"src/main.lua", "u:upgrade/src/main.lua"}, "u:upgrade/src/main.lua"},
        {{"u:upgrade/main.lua"}, "u:upgrade/main.lua"},
        {{"src_64bit/main_64bit.lua", "u:upgrade/src/main.lua"}, "src_64bit/main_64bit.lua"},
        {{"src/other.lua", "main.txt", "u:upgrade/src_64bit/main_64bit.lua"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        rooktest::TempDir tree, data;
        ios::Bundle::setMainBundlePath(tree.path());
        rook::FileUtils::destroyInstance();
        rook::FileUtils::getInstance()->setWritablePath(data.path());
        rook::LuaEngine::getInstance()->executeString("ran = nil");
        for (const char* file : c.files) {
            const bool inUpdate = std::strncmp(file, "u:", 2) == 0;
            (inUpdate ? data : tree).write(inUpdate ? file + 2 : file, std::string("ran = '") + file + "'");
        }
        const std::string found = AppDelegate::findEntryScript(tree.path(), data.path());
        if (!*c.found) {
            EXPECT_EQ(found, "");
            EXPECT_FALSE(app.applicationDidFinishLaunching());
            continue;
        }
        const bool inUpdate = std::strncmp(c.found, "u:", 2) == 0;
        EXPECT_EQ(found, (inUpdate ? data.path() + (c.found + 2) : tree.path() + c.found));
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(global("ran"), c.found);
    }
}

TEST_F(StartupTest, UpdatedFilesWinOverTheBundle)
{
    bundle.write("src/main.lua", "source = 'bundle'");
    bundle.write("res/data.txt", "bundle");
    writable.write("upgrade/src/main.lua", "source = 'update'");
    writable.write("upgrade/res/data.txt", "update");
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("source"), "update");
    EXPECT_EQ(rook::FileUtils::getInstance()->getStringFromFile("data.txt"), "update");
}

// An update whose entry script does not load fails that start and is set aside: the next start
// runs the packaged scripts.
TEST_F(StartupTest, AnUpdateWhoseScriptsDoNotLoadIsSetAsideForTheNextStart)
{
    bundle.write("src/main.lua", "source = 'bundle'");
    writable.write("upgrade/src/main.lua", "source = 'update' this is not lua");
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("source"), "");
    EXPECT_TRUE(ios::FileManager::fileExistsAtPath(writable.path() + "upgrade_broken/src/main.lua"));

    rook::FileUtils::destroyInstance();
    rook::FileUtils::getInstance()->setWritablePath(writable.path());
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("source"), "bundle");
}

// An install of an update cut short half-way (here by an exception from its step observer,
// which leaves the files as a killed process would) is completed before the scripts run.
TEST_F(StartupTest, AnInstallCutShortIsCompletedBeforeTheScriptsRun)
{
    bundle.write("src/main.lua", "source = 'bundle'");
    writable.write("upgrade/src/main.lua", "source = 'version 1'; other = require('other')");
    writable.write("upgrade/src/other.lua", "return 'other 1'");
    writable.write("upgrade/project.manifest", "{\"version\": \"1\"}");
    writable.write("upgrade_temp/src/main.lua", "source = 'version 2'; other = require('other')");
    writable.write("upgrade_temp/src/other.lua", "return 'other 2'");
    installCutShortAfter(5, writable.path());
    ASSERT_EQ(fileText(writable.path() + "upgrade/src/main.lua").substr(0, 20), "source = 'version 2'");
    ASSERT_EQ(fileText(writable.path() + "upgrade/src/other.lua"), "return 'other 1'");

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("source"), "version 2");
    EXPECT_EQ(global("other"), "other 2");
    EXPECT_EQ(fileText(writable.path() + "upgrade/project.manifest"), "{\"version\": \"2\"}");
    EXPECT_TRUE(log->contains("completed the install into " + writable.path() + "upgrade/"));
}

// The same install cut short, its journal not readable for now (as when the data protection of
// a locked device refuses it): that start runs the packaged scripts, and the update's manager
// the packaged manifest, since the update may hold files of two versions; nothing is removed,
// and the start after it completes the install and runs version 2.
TEST_F(StartupTest, AnInstallWhoseJournalCannotBeReadForNowIsLeftOutOfThatStart)
{
    using rook::extension::UpdateInstaller;
    bundle.write("src/main.lua", "source = 'bundle'");
    bundle.write("res/project.manifest", "{\"version\": \"0.9\"}");
    writable.write("upgrade/src/main.lua", "source = 'version 1'");
    writable.write("upgrade/project.manifest", "{\"version\": \"1\"}");
    writable.write("upgrade_temp/src/main.lua", "source = 'version 2'");
    writable.write("upgrade_temp/res/data.txt", "data of version 2");
    installCutShortAfter(4, writable.path());
    ASSERT_EQ(fileText(writable.path() + "upgrade/res/data.txt"), "data of version 2") << "half-way";
    ASSERT_EQ(fileText(writable.path() + "upgrade/src/main.lua"), "source = 'version 1'") << "half-way";
    const std::string journal = writable.path() + "upgrade.journal";
    const std::string cutShort = fileText(journal);

    UpdateInstaller::setJournalOpener([](const std::string&) {
        errno = EACCES;
        return -1;
    });
    const bool ran = app.applicationDidFinishLaunching();
    auto localVersion = [&] {
        return rook::extension::AssetsManagerEx::create("project.manifest", writable.path() + "upgrade")
            ->getLocalManifest()
            ->getVersion();
    };
    // A manager made in that run: while the journal still cannot be read, and once it can.
    const std::string unreadable = localVersion();
    const std::string untouched = fileText(journal);
    UpdateInstaller::setJournalOpener(nullptr);
    const std::string readable = localVersion();
    ASSERT_TRUE(ran);
    EXPECT_EQ(global("source"), "bundle");
    EXPECT_EQ(rook::FileUtils::getInstance()->getStringFromFile("data.txt"), "");
    EXPECT_EQ(untouched, cutShort);
    EXPECT_EQ(unreadable, "0.9");
    EXPECT_EQ(readable, "0.9");
    EXPECT_TRUE(log->contains("cannot be read for now (it cannot be opened: Permission denied)"));

    rook::FileUtils::destroyInstance();
    rook::FileUtils::getInstance()->setWritablePath(writable.path());
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("source"), "version 2");
    EXPECT_EQ(rook::FileUtils::getInstance()->getStringFromFile("data.txt"), "data of version 2");
    EXPECT_FALSE(ios::FileManager::fileExistsAtPath(journal));
}

TEST_F(StartupTest, TheEntryScriptReachesTheGameModules)
{
    bundle.write("src/main.lua", "sock = type(ex_socket.connect); pb = type(_G['protobuf.c'].decode); "
                                 "required = tostring(require('protobuf.c') == _G['protobuf.c'])");
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("sock"), "function");
    EXPECT_EQ(global("pb"), "function");
    EXPECT_EQ(global("required"), "true");
}

TEST_F(StartupTest, AFailingEntryScriptFailsTheStartUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"src/main.lua", "error('broken on purpose')"},
        {"src/main.lua", "this is not lua"},
        {"src/other.lua", "-- no entry script at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        rooktest::TempDir tree;
        ios::Bundle::setMainBundlePath(tree.path());
        rook::FileUtils::destroyInstance();
        rook::FileUtils::getInstance()->setWritablePath(writable.path());
        tree.write(c.first, c.second);
        EXPECT_FALSE(app.applicationDidFinishLaunching());
    }
}

TEST_F(StartupTest, SignedScriptsUseTheKeyAndSignFromTheSettings)
{
    const std::string key = "settings-key-9", sign = "MYSIGN";
    rook::Configuration::getInstance()->setValue(rook::LuaStack::kScriptKeySetting, rook::Value(key));
    rook::Configuration::getInstance()->setValue(rook::LuaStack::kScriptSignSetting, rook::Value(sign));
    const std::string chunk = "signed = 'yes'";
    uint32_t length = 0;
    unsigned char* cipher =
        xxtea_encrypt(reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<uint32_t>(chunk.size()),
                      reinterpret_cast<const unsigned char*>(key.data()), static_cast<uint32_t>(key.size()), &length);
    bundle.write("src/main.lua", sign + std::string(reinterpret_cast<char*>(cipher), length));
    std::free(cipher);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(global("signed"), "yes");
}

TEST_F(StartupTest, ApplicationEventsReachTheEngine)
{
    bundle.write("src/main.lua", "started = true");
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    AppController controller;
    controller.observeApplication();

    ios::Application::shared().setState(ios::ApplicationState::Background);
    EXPECT_FALSE(director->isValid()) << "the background stops the animation";
    ios::Application::shared().setState(ios::ApplicationState::Active);
    EXPECT_TRUE(director->isValid()) << "the foreground starts it again";

    // A memory warning drops cached textures that nothing uses.
    const rooktest::Bytes pixels(4 * 4 * 4, 200);
    const rooktest::Bytes png = rooktest::encodePng(pixels, 4, 4, 4);
    bundle.write("res/unused.png", std::string(png.begin(), png.end()));
    ASSERT_NE(director->getTextureCache()->addImage("unused.png"), nullptr);
    ios::Application::shared().simulateMemoryWarning();
    EXPECT_EQ(director->getTextureCache()->getTextureForKey(
                  rook::FileUtils::getInstance()->fullPathForFilename("unused.png")),
              nullptr);
}

TEST_F(StartupTest, TheContextAsksForEightBitColourDepth24AndStencil8WithoutMultisampling)
{
    rook::GLContextAttrs before = rook::GLView::getGLContextAttrs();
    app.initGLContextAttrs();
    const rook::GLContextAttrs attrs = rook::GLView::getGLContextAttrs();
    rook::GLView::setGLContextAttrs(before);
    const std::pair<const char*, std::pair<int, int>> bits[] = {
        {"red", {attrs.redBits, 8}},     {"green", {attrs.greenBits, 8}},     {"blue", {attrs.blueBits, 8}},
        {"alpha", {attrs.alphaBits, 8}}, {"depth", {attrs.depthBits, 24}},    {"stencil", {attrs.stencilBits, 8}},
        {"samples", {attrs.multisamplingCount, 0}},
    };
    for (const auto& b : bits)
        EXPECT_EQ(b.second.first, b.second.second) << b.first;
}

TEST_F(StartupTest, UnscramblingIsAnExclusiveOrOfTheFirstBytes)
{
    struct Case {
        const char* name;
        const char* input;
        size_t length;
        unsigned char value;
        const char* expected;
    };
    const Case cases[] = {
        {"whole text", "ABC", 3, 0x20, "abc"},
        {"only the first bytes", "ABCD", 2, 0x20, "abCD"},
        {"nothing", "ABC", 0, 0x20, "ABC"},
        {"value zero", "key", 3, 0x00, "key"},
        {"high bit", "\x01\x80", 2, 0x81, "\x80\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer = c.input;
        app.unscrambleBytes(reinterpret_cast<unsigned char*>(&buffer[0]), c.length, c.value);
        EXPECT_EQ(buffer, c.expected);
        // Applying it again gives the stored form back.
        app.unscrambleBytes(reinterpret_cast<unsigned char*>(&buffer[0]), c.length, c.value);
        EXPECT_EQ(buffer, c.input);
    }
    app.unscrambleBytes(nullptr, 16, 0x5a); // a null buffer is left alone
}

TEST_F(StartupTest, InTheBackgroundNoFrameIsDrawnAndTheFirstFrameBackHasNoTime)
{
    // The entry script shows a red screen and records the time of every frame its timer sees.
    bundle.write("src/main.lua", R"(
        local director = rk.Director:getInstance()
        local scene = rk.Scene:create()
        layer = rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255})
        scene:addChild(layer)
        director:runWithScene(scene)
        times = {}
        director:getScheduler():scheduleScriptFunc(function(dt) times[#times + 1] = dt end, 0, false)
        function frames() return #times end
        function lastTime() return times[#times] end
    )");
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    lua_State* L = rook::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    auto run = [&](const char* code) {
        ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
    };
    auto number = [&](const char* function) {
        lua_getglobal(L, function);
        lua_call(L, 0, 1);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };
    for (int i = 0; i < 3; ++i)
        frame();
    const rooktest::RGBA red = pixel(kViewWidth / 2, kViewHeight / 2);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 15);
    const double seen = number("frames");
    ASSERT_GT(seen, 0);
    EXPECT_NEAR(number("lastTime"), 1.0 / 60, 1e-3);

    app.applicationDidEnterBackground();
    run("layer:setColor({r = 0, g = 255, b = 0})");
    for (int i = 0; i < 5; ++i)
        frame(0.5);
    EXPECT_EQ(number("frames"), seen) << "no timer runs in the background";
    const rooktest::RGBA still = pixel(kViewWidth / 2, kViewHeight / 2);
    EXPECT_EQ(still.g, red.g) << "nothing is drawn in the background";

    app.applicationWillEnterForeground();
    frame(0.5);
    EXPECT_EQ(number("frames"), seen + 1);
    EXPECT_EQ(number("lastTime"), 0.0) << "time spent in the background reaches no timer";
    const rooktest::RGBA green = pixel(kViewWidth / 2, kViewHeight / 2);
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 15);
    frame();
    EXPECT_NEAR(number("lastTime"), 1.0 / 60, 1e-3);
}

} // namespace

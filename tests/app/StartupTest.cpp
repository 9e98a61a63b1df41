// The game's start-up in-process: the application delegate on a headless director, over a
// temporary bundle and writable tree, and the controller's forwarding of application events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "ios/Application.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/XXTEA.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

extern "C" {
#include "lua.h"
}

namespace {

class StartupTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        ios::Bundle::setMainBundlePath(bundle.path());
        ios::setDocumentsDirectory(writable.path() + "Documents");
        DirectorFixture::SetUp();
        log = std::make_unique<rooktest::LogCapture>();
        rook::FileUtils::getInstance()->setWritablePath(writable.path());
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : log->lines())
                printf("log: %s\n", line.c_str());
        log.reset();
        rook::ScriptEngineManager::destroyInstance();
        ios::Bundle::setMainBundlePath("");
        ios::setDocumentsDirectory("");
    }

    // A global of the script state as text ("" when it is not a string or number).
    std::string global(const char* name)
    {
        lua_State* L = rook::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "";
        lua_pop(L, 1);
        return out;
    }

    rooktest::TempDir bundle;
    rooktest::TempDir writable;
    std::unique_ptr<rooktest::LogCapture> log;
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

} // namespace

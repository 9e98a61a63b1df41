// The game's own script modules from scripts: rk.Crypto checked against the openssl and
// md5sum tools, the "pack" module, the "unqlite" store, "lsqlite3", "ex_helper". Scripts add to the global table "test":
//   test.tmp(name)                        an absolute path in the writable tree
//   test.openssl_aes(data, keyHex[, decrypt])   `openssl enc -aes-256-ecb` of the bytes, or nil
//   test.md5sum(path)                     the digest that `md5sum` prints for the file
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rook/foundation/ScriptSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/foundation/Director.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "rook/scripting/lua-bindings/manual/game/TopLevelLayer.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
}

namespace rooktest {
namespace {

class GameModulesScriptTest;
GameModulesScriptTest* s_gameFixture = nullptr;

std::string gameReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class GameModulesScriptTest : public ScriptFixture {
public:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_gameFixture = this;
        addHelpers();
    }

    // A new script engine (and state) in place of the running one, as at the next start.
    void restartScripts()
    {
        rook::ScriptEngineManager::destroyInstance();
        engine = rook::LuaEngine::getInstance();
        rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        stack = engine->getLuaStack();
        lua_module_register(stack->getLuaState());
        stack->addSearchPath((scriptTestPath("") + "lib").c_str());
        addHelpers();
    }

    void TearDown() override
    {
        rook::TopLevelLayer::destroyInstance();
        ScriptFixture::TearDown();
        s_gameFixture = nullptr;
    }

private:
    void addHelpers()
    {
        static const luaL_Reg helpers[] = {
            {"tmp", scriptTmp}, {"openssl_aes", scriptOpensslAes}, {"md5sum", scriptMd5sum}, {nullptr, nullptr}};
        luaL_register(L(), "test", helpers);
        lua_pop(L(), 1);
    }

    static std::string tmp(const std::string& name) { return s_gameFixture->writable.path() + name; }

    static int scriptTmp(lua_State* L)
    {
        lua_pushstring(L, tmp(luaL_checkstring(L, 1)).c_str());
        return 1;
    }

    static int scriptOpensslAes(lua_State* L)
    {
        size_t size = 0;
        const char* data = luaL_checklstring(L, 1, &size);
        const std::string key = luaL_checkstring(L, 2);
        const bool decrypt = lua_toboolean(L, 3) != 0;
        const std::string in = s_gameFixture->writable.write("openssl.in", std::string(data, size));
        const std::string out = tmp("openssl.out");
        std::remove(out.c_str());
        const std::string command = "openssl enc -aes-256-ecb" + std::string(decrypt ? " -d" : "") + " -K " + key
            + " -in '" + in + "' -out '" + out + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            lua_pushnil(L);
            return 1;
        }
        const std::string result = gameReadFile(out);
        lua_pushlstring(L, result.data(), result.size());
        return 1;
    }

    static int scriptMd5sum(lua_State* L)
    {
        const std::string command = "md5sum '" + std::string(luaL_checkstring(L, 1)) + "'";
        FILE* pipe = popen(command.c_str(), "r");
        char digest[33] = {};
        const bool ok = pipe && std::fread(digest, 1, 32, pipe) == 32;
        if (pipe)
            pclose(pipe);
        if (!ok)
            return luaL_error(L, "md5sum failed for %s", lua_tostring(L, 1));
        lua_pushstring(L, digest);
        return 1;
    }
};

TEST_F(GameModulesScriptTest, CryptoAesMatchesOpenssl)
{
    EXPECT_SCRIPT_OK(runScript("game/crypto_aes.lua"));
}

TEST_F(GameModulesScriptTest, CryptoEncodingsDigestsAndLengthChecks)
{
    EXPECT_SCRIPT_OK(runScript("game/crypto_codes.lua"));
}

TEST_F(GameModulesScriptTest, PackWritesTheFormats)
{
    EXPECT_SCRIPT_OK(runScript("game/pack.lua"));
}

TEST_F(GameModulesScriptTest, UnpackReadsWithinTheData)
{
    EXPECT_SCRIPT_OK(runScript("game/unpack.lua"));
}

TEST_F(GameModulesScriptTest, KeyValueStore)
{
    EXPECT_SCRIPT_OK(runScript("game/unqlite.lua"));
}

// The stores written by one script engine are read by the next one in the same writable tree.
TEST_F(GameModulesScriptTest, KeyValueStoreSurvivesARestart)
{
    EXPECT_SCRIPT_OK(runScript("game/unqlite_before_restart.lua"));
    restartScripts();
    EXPECT_SCRIPT_OK(runScript("game/unqlite_after_restart.lua"));
}

TEST_F(GameModulesScriptTest, Sqlite)
{
    EXPECT_SCRIPT_OK(runScript("game/lsqlite3.lua"));
}

TEST_F(GameModulesScriptTest, HeapSnapshot)
{
    EXPECT_SCRIPT_OK(runScript("game/snapshot.lua"));
}

// The module records the main thread, so it opens only there.
TEST_F(GameModulesScriptTest, HeapSnapshotOpensOnTheMainThreadOnly)
{
    lua_State* thread = lua_newthread(L());
    lua_pushcfunction(thread, lua_rook_openSnapshot);
    ASSERT_NE(lua_pcall(thread, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(thread, -1), "Must require in main thread");
    lua_settop(L(), 0);
}

TEST_F(GameModulesScriptTest, TopLevelLayerDrawsAboveEveryScene)
{
    EXPECT_SCRIPT_OK(runScript("game/top_level_layer.lua"));
}

// The node as the director holds it: a running scene at z order 10000 (local and global),
// anchored at its corner; a new instance's node replaces it.
TEST_F(GameModulesScriptTest, TopLevelNodeIsTheNotificationNode)
{
    rook::TopLevelLayer* layer = rook::TopLevelLayer::getInstance();
    rook::Node* node = layer->getTopLevelNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(director->getNotificationNode(), node);
    EXPECT_EQ(node->getLocalZOrder(), 10000);
    EXPECT_EQ(node->getGlobalZOrder(), 10000.0f);
    EXPECT_EQ(node->getAnchorPoint(), rook::Vec2(0, 0));
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(node->isRunning());
    EXPECT_NE(dynamic_cast<rook::Scene*>(node), nullptr);
    node->retain();
    rook::TopLevelLayer::destroyInstance();
    EXPECT_EQ(director->getNotificationNode(), node);
    rook::Node* next = rook::TopLevelLayer::getInstance()->getTopLevelNode();
    EXPECT_NE(next, node);
    EXPECT_EQ(director->getNotificationNode(), next);
    EXPECT_FALSE(node->isRunning());
    node->release();
    rook::TopLevelLayer::destroyInstance();
}

TEST_F(GameModulesScriptTest, HelperClock)
{
    EXPECT_SCRIPT_OK(runScript("game/ex_helper.lua"));
}

} // namespace
} // namespace rooktest

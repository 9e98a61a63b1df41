// Chunk forms, module search and loader failures, through the real engine.
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/scripting/ScriptFixture.h"

#include <pthread.h>

#include <cstring>
#include <string>

#include "ios/FileManager.h"
#include "rook/platform-ios/FileUtils.h"

extern "C" {
#include "lua.h"
}

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, ChunkFormsAndSearchOrder) { EXPECT_SCRIPT_OK(runScript("runtime/chunk_forms.lua")); }

TEST_F(ScriptFixture, PrintAndSearchPaths) { EXPECT_SCRIPT_OK(runScript("runtime/print_and_paths.lua")); }

// executeScriptFile: the file-name rules, and failures reported with a code and the log.
TEST_F(ScriptFixture, ExecuteScriptFileNamesAndFailures)
{
    bundle.write("src/entry.lua", "marker = 'lua'; return 0");
    bundle.write("src/entry.luac", "marker = 'luac'; return 0");
    bundle.write("src/bak/a.luac", "marker = 'a.luac'");
    bundle.write("src/bak/b.lua.bak", "marker = 'b.lua.bak'");
    bundle.write("src/returns.lua", "return 7");
    bundle.write("src/corrupt.lua", "this is not lua");
    bundle.write("src/short.lua", std::string("\x65\x43\x21\x01", 4));
    bundle.write("src/raises.lua", "error('boom')");
    bundle.write("src/signed.lua", std::string(rook::LuaStack::kDefaultScriptSign) + "garbage");

    struct Case {
        const char* file;
        int result;            // 0 success; -1 any failure code
        const char* marker;    // global "marker" afterwards (null: not checked)
        const char* logged;    // a line expected in the log (null: none)
    } cases[] = {
        {"entry.lua", 0, "luac", nullptr},
        {"entry", 0, "luac", nullptr},
        {"bak/a.luac.bak", 0, "a.luac", nullptr},
        {"bak/b.lua.bak", 0, "b.lua.bak", nullptr},
        {"returns.lua", 7, nullptr, nullptr},
        {"missing.lua", -1, nullptr, nullptr},
        {"corrupt.lua", -1, nullptr, "error: syntax error during pre-compilation."},
        {"short.lua", -1, nullptr, "error: syntax error during pre-compilation."},
        {"raises.lua", -1, nullptr, "boom"},
        {"signed.lua", -1, nullptr, "error: unknown."},
    };
    lua_State* state = L();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const_cast<std::vector<std::string>&>(log->lines()).clear();
        lua_pushnil(state);
        lua_setglobal(state, "marker");
        const int result = engine->executeScriptFile(c.file);
        if (c.result >= 0)
            EXPECT_EQ(result, c.result);
        else
            EXPECT_NE(result, 0);
        if (c.marker) {
            lua_getglobal(state, "marker");
            EXPECT_STREQ(lua_tostring(state, -1), c.marker);
            lua_pop(state, 1);
        }
        if (c.logged) {
            EXPECT_TRUE(log->contains(c.logged)) << "log lacks: " << c.logged;
        }
        EXPECT_EQ(lua_gettop(state), 0);
    }
    // A packaged script that does not load leaves the update tree alone.
    writable.write("upgrade/src/keep.lua", "x");
    engine->executeScriptFile("corrupt.lua");
    EXPECT_TRUE(log->contains("corrupt.lua"));
    EXPECT_TRUE(ios::FileManager::fileExistsAtPath(writable.path() + "upgrade/src/keep.lua"));
    EXPECT_FALSE(ios::FileManager::fileExistsAtPath(writable.path() + "upgrade_broken"));
}

// An updated script that does not load, by file and by module: the update is moved aside (one
// generation kept, its temporary files gone), and the packaged scripts are used from then on.
TEST_F(ScriptFixture, AnUpdatedScriptThatDoesNotLoadSetsTheUpdateAside)
{
    bundle.write("src/good.lua", "marker = 'bundle'");
    bundle.write("src/broken.lua", "marker = 'packaged broken'");
    const std::string w = writable.path();
    lua_State* state = L();
    for (const std::string load : {"file", "module"}) {
        SCOPED_TRACE(load);
        writable.write("upgrade/src/broken.lua", "this is not lua");
        writable.write("upgrade/src/good.lua", "marker = 'update'");
        writable.write("upgrade/project.manifest", "{}");
        writable.write("upgrade_temp/project.manifest.temp", "{}");
        writable.write("upgrade_broken/earlier.txt", "an earlier broken update");
        rook::FileUtils::getInstance()->purgeCachedEntries();
        ASSERT_EQ(engine->executeScriptFile("good.lua"), 0);
        lua_getglobal(state, "marker");
        EXPECT_STREQ(lua_tostring(state, -1), "update");
        lua_pop(state, 1);
        const_cast<std::vector<std::string>&>(log->lines()).clear();

        if (load == "file") {
            EXPECT_NE(engine->executeScriptFile("broken.lua"), 0);
        } else {
            EXPECT_SCRIPT_OK(runString("assert(not pcall(require, 'broken'))"));
        }
        EXPECT_TRUE(log->contains(w + "upgrade/src/broken.lua does not load: the update is moved aside to " + w +
                                  "upgrade_broken/"));
        EXPECT_FALSE(ios::FileManager::fileExistsAtPath(w + "upgrade"));
        EXPECT_FALSE(ios::FileManager::fileExistsAtPath(w + "upgrade_temp"));
        EXPECT_TRUE(ios::FileManager::fileExistsAtPath(w + "upgrade_broken/src/broken.lua"));
        EXPECT_TRUE(ios::FileManager::fileExistsAtPath(w + "upgrade_broken/project.manifest"));
        EXPECT_FALSE(ios::FileManager::fileExistsAtPath(w + "upgrade_broken/earlier.txt"));
        ASSERT_EQ(engine->executeScriptFile("good.lua"), 0);
        lua_getglobal(state, "marker");
        EXPECT_STREQ(lua_tostring(state, -1), "bundle");
        lua_pop(state, 1);
        lua_settop(state, 0);
    }
}

// Signed chunks need the key and sign; without protection they load as plain data.
TEST_F(ScriptFixture, SignedChunkNeedsProtection)
{
    EXPECT_SCRIPT_OK(runString(R"(
        test.write("bundle", "s.lua", test.sign("signed_ran = true"))
    )"));
    EXPECT_EQ(engine->executeScriptFile("s.lua"), 0);
    stack->setXXTEAKeyAndSign("k", 1, "", 0);
    EXPECT_FALSE(stack->isProtectionEnabled());
    EXPECT_NE(engine->executeScriptFile("s.lua"), 0);
    EXPECT_TRUE(log->contains("[LUA ERROR] load \""));
    // A different key deciphers to garbage, which does not load.
    stack->setXXTEAKeyAndSign("other key", 9, rook::LuaStack::kDefaultScriptSign,
                              static_cast<int>(std::strlen(rook::LuaStack::kDefaultScriptSign)));
    EXPECT_NE(engine->executeScriptFile("s.lua"), 0);
}

// A chunk that does not compile: the compiler's message, with the file and the line, is logged
// before the loader's fixed text; a module's message reaches require's error on a line of its
// own, in the order of the searchers.
TEST_F(ScriptFixture, LoadFailuresLogTheCompilersMessageFirst)
{
    bundle.write("src/broken.lua", "local x = 1\nlocal y = = 2\n");
    bundle.write("src/demo/scene.lua", "local M = {}\n\n\n\n\n\nM.x = = 3\nreturn M\n");
    bundle.write("src/demo/hidden.lua", rook::LuaStack::scrambleChunk("return {\n  [1] = ,\n}", 0x5a));

    struct Case {
        const char* run;    // script text, or an entry file for executeScriptFile
        bool entry;
        const char* cause;  // the compiler's message
    } cases[] = {
        {"broken.lua", true, "broken.lua\"]:2: unexpected symbol near '='"},
        {"require 'demo.scene'", false, "[string \"demo/scene.lua\"]:7: unexpected symbol near '='"},
        {"require 'demo.hidden'", false, "[string \"demo/hidden.lua\"]:2: unexpected symbol near ','"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const_cast<std::vector<std::string>&>(log->lines()).clear();
        if (c.entry) {
            EXPECT_NE(engine->executeScriptFile(c.run), 0);
        } else {
            const std::string error = runString(c.run);
            EXPECT_NE(error.find("no field package.preload['demo."), std::string::npos) << error;
            EXPECT_NE(error.find("']\n\t" + std::string(c.cause) + "\n\tno file"), std::string::npos) << error;
        }
        const auto& lines = log->lines();
        size_t cause = lines.size(), fixed = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (cause == lines.size() && lines[i].rfind("[LUA ERROR] ", 0) == 0 &&
                lines[i].find(c.cause) != std::string::npos)
                cause = i;
            if (lines[i].find("error: syntax error during pre-compilation.") != std::string::npos)
                fixed = i;
        }
        ASSERT_LT(cause, lines.size()) << "the compiler's message is logged";
        ASSERT_LT(fixed, lines.size()) << "the fixed text is logged";
        EXPECT_EQ(fixed, cause + 1) << "the message comes right before the fixed text";
    }
}

namespace {

// The chunk scrambled `depth` times over as scrambleChunk wraps it, layer 0 outermost with the
// key byte 7 * L + 1 for layer L, written in one pass: under the layers above it, which XOR it
// with their keys and the mask, layer L's header is stored XORed with all of them.
std::string deeplyScrambled(const std::string& chunk, int depth)
{
    std::string out;
    out.reserve(4 * static_cast<size_t>(depth) + chunk.size());
    unsigned char above = 0;
    for (int layer = 0; layer < depth; ++layer) {
        for (unsigned char c : rook::LuaStack::kScrambleSignature)
            out += static_cast<char>(c ^ above);
        const auto key = static_cast<unsigned char>(7 * layer + 1);
        out += static_cast<char>(key ^ above);
        above ^= key ^ rook::LuaStack::kScrambleMask;
    }
    for (char c : chunk)
        out += static_cast<char>(static_cast<unsigned char>(c) ^ above);
    return out;
}

struct DeepLoad {
    rook::LuaStack* stack;
    lua_State* state;
    const std::string* chunk;
    int status;
};

} // namespace

// Scrambled layers can wrap each other to any depth: a chunk 50,000 layers deep (200 KB) loads
// on a thread with the 1 MB stack of the phone's main thread, each layer undone once, where a
// loader that undid one layer per nested call ran out of stack (and copied the rest of the
// chunk once per layer).
TEST_F(ScriptFixture, ScrambledLayersManyDeepLoad)
{
    const std::string source = "return 41 + 1";
    std::string wrapped = source;
    for (int layer = 2; layer >= 0; --layer)
        wrapped = rook::LuaStack::scrambleChunk(wrapped, static_cast<unsigned char>(7 * layer + 1));
    ASSERT_EQ(deeplyScrambled(source, 3), wrapped);

    const std::string deep = deeplyScrambled(source, 50000);
    DeepLoad load{stack, L(), &deep, -1};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes,
                                [](void* argument) -> void* {
                                    auto* job = static_cast<DeepLoad*>(argument);
                                    job->status = job->stack->luaLoadBuffer(job->state, job->chunk->data(),
                                                                            static_cast<int>(job->chunk->size()), "deep.lua");
                                    return nullptr;
                                },
                                &load));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(0, load.status);
    ASSERT_EQ(0, lua_pcall(L(), 0, 1, 0));
    EXPECT_EQ(42, lua_tointeger(L(), -1));
    lua_pop(L(), 1);
}

// Script observers of the notification centre, called through the engine's notification event.
TEST_F(ScriptFixture, NotificationObserversByTargetAndName) { EXPECT_SCRIPT_OK(runScript("runtime/notifications.lua")); }

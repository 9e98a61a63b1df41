// Script touch dispatch of touchable nodes with their event records, chunks preloaded from
// zip archives, the legacy classes and labels, and tolua.cast, driven by scripts through the
// real engine, view and dispatcher.
//
// Beyond the helpers of ScriptFixture, scripts here get:
//   test.zip_bytes({name, bytes, name, bytes, ...} [, stored])  a zip archive built in memory
//   test.global_z(node, z)        sets a node's global Z order
//   test.touchable_count()        records in the touch dispatch, nil when it has no manager
//   test.record_count()           touch records kept, nil when there is no record manager
#include <zip.h>

#include <fstream>
#include <iterator>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/ZipUtils.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchEventManager.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/LaterListeners.h"
#include "tests/support/ZipBuilder.h"
#include "tolua++.h"

namespace {

const rooktest::TempDir* s_touchFixtureScratch = nullptr;

int touchFixtureZipBytes(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const bool stored = lua_toboolean(L, 2) != 0;
    const std::string path = s_touchFixtureScratch->path() + "archive.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf)
        return luaL_error(L, "cannot create %s", path.c_str());
    const int n = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i + 1 <= n; i += 2) {
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, i + 1);
        size_t size = 0;
        const char* name = luaL_checkstring(L, -2);
        const char* bytes = luaL_checklstring(L, -1, &size);
        zipOpenNewFileInZip(zf, name, nullptr, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                            stored ? 0 : Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, bytes, static_cast<unsigned>(size));
        zipCloseFileInZip(zf);
        lua_pop(L, 2);
    }
    zipClose(zf, nullptr);
    std::ifstream in(path, std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    lua_pushlstring(L, archive.data(), archive.size());
    return 1;
}

int touchFixtureGlobalZ(lua_State* L)
{
    auto* node = static_cast<rook::Node*>(static_cast<rook::Ref*>(tolua_tousertype(L, 1, nullptr)));
    if (!node)
        return luaL_error(L, "test.global_z: no node");
    node->setGlobalZOrder(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int touchFixtureTouchableCount(lua_State* L)
{
    if (rook::LuaTouchEventManager* manager = rook::LuaTouchEventManager::peekInstance())
        lua_pushinteger(L, manager->getTouchableNodes().size());
    else
        lua_pushnil(L);
    return 1;
}

int touchFixtureRecordCount(lua_State* L)
{
    rook::LuaNodeManager* manager = rook::LuaNodeManager::peekInstance();
    if (!manager) {
        lua_pushnil(L);
        return 1;
    }
    // Counted through the public look-up: the records of the nodes given, or of none.
    int count = 0;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        auto* node = static_cast<rook::Node*>(static_cast<rook::Ref*>(tolua_tousertype(L, i, nullptr)));
        if (node && manager->findEventNode(node, false))
            ++count;
    }
    lua_pushinteger(L, count);
    return 1;
}

class ScriptTouchFixture : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_touchFixtureScratch = &scratch;
        static const luaL_Reg helpers[] = {
            {"zip_bytes", touchFixtureZipBytes},
            {"global_z", touchFixtureGlobalZ},
            {"touchable_count", touchFixtureTouchableCount},
            {"record_count", touchFixtureRecordCount},
            {nullptr, nullptr},
        };
        luaL_register(L(), "test", helpers);
        lua_pop(L(), 1);
    }

    void TearDown() override
    {
        ScriptFixture::TearDown();
        s_touchFixtureScratch = nullptr;
    }

    rooktest::TempDir scratch;
};

} // namespace

// The director's restart (a script may ask for it) drops the touch dispatch's listener with every
// other: the dispatch, going after it as its last touchable node leaves, leaves alone the
// listeners made since, which the allocator may well have put where the dropped one was.
TEST_F(ScriptTouchFixture, TheTouchDispatchAfterTheDirectorsRestartLeavesLaterListenersAlone)
{
    rook::Node* node = rook::Node::create();
    node->retain();
    rook::LuaEventNode* record = rook::LuaEventNode::create(node);
    record->retain();
    record->setTouchEnabled(true);
    ASSERT_NE(rook::LuaTouchEventManager::peekInstance(), nullptr);
    director->restart();
    frame();
    rooktest::LaterListeners later(64, [](int& heard) {
        auto* listener = rook::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [&heard](const std::vector<rook::Touch*>&, rook::Event*) { ++heard; };
        return listener;
    });
    record->setTouchEnabled(false);
    EXPECT_EQ(rook::LuaTouchEventManager::peekInstance(), nullptr) << "the dispatch went with its last node";
    rook::Touch finger;
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::BEGAN, 10, 10, static_cast<float>(kViewHeight));
    rooktest::injectTouch(finger, rook::EventTouch::EventCode::CANCELLED, 10, 10, static_cast<float>(kViewHeight));
    EXPECT_EQ(later.heard, 64);
    record->release();
    node->release();
}

TEST_F(ScriptTouchFixture, TouchOrderPhasesAndSwallowing) { EXPECT_SCRIPT_OK(runScript("touch/touch_order.lua")); }

TEST_F(ScriptTouchFixture, TouchCaptureRefusalsAndAncestors) { EXPECT_SCRIPT_OK(runScript("touch/touch_capture.lua")); }

TEST_F(ScriptTouchFixture, MultiTouchTargetsAddedAndRemoved) { EXPECT_SCRIPT_OK(runScript("touch/touch_multi.lua")); }

TEST_F(ScriptTouchFixture, TouchChangesInsideHandlers) { EXPECT_SCRIPT_OK(runScript("touch/touch_changes.lua")); }

TEST_F(ScriptTouchFixture, NodeTouchRowsAndEventTables) { EXPECT_SCRIPT_OK(runScript("touch/touch_rows.lua")); }

TEST_F(ScriptTouchFixture, ChunksPreloadedFromZipArchives) { EXPECT_SCRIPT_OK(runScript("touch/zip_chunks.lua")); }

// The entries of an archive together may not inflate beyond the zip utilities' limit.
TEST_F(ScriptTouchFixture, ZipChunksStopAtTheInflatedSizeLimit)
{
    const size_t saved = rook::ZipUtils::getMaxInflatedSize();
    rook::ZipUtils::setMaxInflatedSize(100);
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local filler = "return '" .. string.rep("x", 30) .. "'"
        test.write("bundle", "big.zip", test.zip_bytes({"a.lua", filler, "b.lua", filler, "c.lua", filler}))
        expect.eq(rk.LuaLoadChunksFromZIP("big.zip"), true, "the archive opens")
        expect.truthy(package.preload.a and package.preload.b, "what fits is loaded")
        expect.eq(package.preload.c, nil, "the entry past the limit is not")
        expect.truthy(test.log_contains("inflates beyond 100 bytes"), "and the stop is logged")
    )"));
    rook::ZipUtils::setMaxInflatedSize(saved);
}

// An archive of chunks whose entries share one compressed stream is refused whole.
TEST_F(ScriptTouchFixture, ZipChunksOfAnArchiveWhoseEntriesShareDataAreRefused)
{
    rooktest::ZipBuilder zip;
    const size_t chunk = zip.add({"shared/a.lua", "return 'shared'"});
    zip.listAgain(chunk, "shared/b.lua");
    bundle.write("shared.zip", zip.bytes());
    rook::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        expect.eq(rk.LuaLoadChunksFromZIP("shared.zip"), false, "the archive is refused")
        expect.eq(package.preload["shared.a"], nil, "nothing of it is loaded")
        expect.truthy(test.log_contains("overlap"), "and the refusal is logged")
    )"));
}

TEST_F(ScriptTouchFixture, LegacyValueClassesArraysAndStrings) { EXPECT_SCRIPT_OK(runScript("touch/legacy_values.lua")); }

TEST_F(ScriptTouchFixture, LegacyLabelsAndCast) { EXPECT_SCRIPT_OK(runScript("touch/legacy_labels.lua")); }

// The kmGL functions act on the top of the director's model-view stack.
TEST_F(ScriptTouchFixture, KmGLFunctionsOnTheModelViewStack)
{
    rook::Director* d = rook::Director::getInstance();
    const auto top = [d] { return d->getMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW); };
    const rook::Mat4 before = top();

    EXPECT_SCRIPT_OK(runString("kmGLPushMatrix() kmGLLoadMatrix({}) kmGLTranslatef(3, 4, 5)"));
    rook::Mat4 translated;
    translated.m[12] = 3;
    translated.m[13] = 4;
    translated.m[14] = 5;
    EXPECT_EQ(top(), translated);
    EXPECT_SCRIPT_OK(runString("kmGLPopMatrix()"));
    EXPECT_EQ(top(), before);

    EXPECT_SCRIPT_OK(runString("kmGLPushMatrix() kmGLLoadMatrix({2, 0, 0, 0, 0, 3})"));
    rook::Mat4 loaded;
    loaded.m[0] = 2;
    loaded.m[5] = 3;
    EXPECT_EQ(top(), loaded) << "fewer than 16 values replace the first elements of the identity";
    EXPECT_SCRIPT_OK(runString("kmGLLoadMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})"));
    EXPECT_EQ(top(), rook::Mat4::IDENTITY);

    // Refused calls raise the row's error and load nothing.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"kmGLLoadMatrix({5, 'abc'})", "error in function 'kmGLLoadMatrix'."},
        {"kmGLLoadMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 9})", "error in function 'kmGLLoadMatrix'."},
        {"kmGLLoadMatrix(5)", "argument #1 is 'number'; 'table' expected."},
        {"kmGLTranslatef(1, 2)", "error in function 'kmGLTranslatef'."},
        {"kmGLPushMatrix(1)", "error in function 'kmGLPushMatrix'."},
        {"kmGLPopMatrix(nil, 2)", "error in function 'kmGLPopMatrix'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string error = runString(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(top(), rook::Mat4::IDENTITY);
    }
    EXPECT_SCRIPT_OK(runString("kmGLPopMatrix()"));
    EXPECT_EQ(top(), before);
}

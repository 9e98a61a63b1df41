// One script twin per engine object, emptied when the object dies; function references.
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "rook/scene/menu/MenuItem.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "luajit.h"
#include "lualib.h"
}

using rooktest::ScriptFixture;

namespace {
int registryCount(lua_State* L, const char* table)
{
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        ++n;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return n;
}
} // namespace

TEST_F(ScriptFixture, OneTwinPerObjectTypedByItsClass)
{
    lua_State* state = L();
    auto* item = rook::MenuItem::create();
    item->retain();
    EXPECT_EQ(item->_luaID, 0);
    stack->pushObject(item, "rk.Node");
    lua_setglobal(state, "first");
    EXPECT_EQ(item->_luaID, static_cast<int>(item->_ID));
    const int mapped = registryCount(state, "toluafix_refid_ptr_mapping");
    stack->pushObject(item, "rk.Ref");
    lua_setglobal(state, "second");
    EXPECT_EQ(registryCount(state, "toluafix_refid_ptr_mapping"), mapped);

    lua_getfield(state, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
    lua_rawgeti(state, -1, item->_luaID);
    EXPECT_STREQ(lua_tostring(state, -1), "rk.MenuItem");
    lua_settop(state, 0);

    EXPECT_SCRIPT_OK(runString(R"(
        assert(rawequal(first, second), "one twin")
        assert(tolua.type(first) == "rk.MenuItem", tolua.type(first))
        assert(not tolua.isnull(first))
        first.score = 10            -- scripts keep their own fields on the twin
        assert(second.score == 10)
        keep = first
    )"));
    // Scripts dropping every reference do not end the twin: it lives as long as the object.
    EXPECT_SCRIPT_OK(runString("first, second, keep = nil, nil, nil collectgarbage() collectgarbage()"));
    stack->pushObject(item, "rk.Node");
    lua_setglobal(state, "again");
    EXPECT_SCRIPT_OK(runString("assert(again.score == 10, 'fields survive a collection')"));

    // The object dies (its reference, then the pool's): the twin holds a null object and its
    // fields are gone.
    item->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_SCRIPT_OK(runString(R"(
        assert(tolua.isnull(again), "twin emptied")
        assert(again.score == nil, "fields dropped")
    )"));
    EXPECT_EQ(registryCount(state, "toluafix_refid_ptr_mapping"), mapped - 1);
    EXPECT_EQ(registryCount(state, "toluafix_refid_type_mapping"), mapped - 1);
    EXPECT_EQ(lua_gettop(state), 0);

    // An object never pushed does not involve the script side at all.
    auto* quiet = rook::Node::create();
    quiet->retain();
    EXPECT_EQ(quiet->_luaID, 0);
    quiet->release();
    EXPECT_EQ(toluafix_remove_ref_object(state, 0), -1);
    EXPECT_EQ(toluafix_remove_ref_object(state, 987654), -2);
    stack->pushObject(nullptr, "rk.Node");
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_settop(state, 0);
}

TEST_F(ScriptFixture, FunctionReferencesAndObjectHandlers)
{
    lua_State* state = L();
    luaL_loadstring(state, "return function() return 1 end");
    lua_call(state, 0, 1);
    const int a = toluafix_store_function(state, -1);
    const int b = toluafix_store_function(state, -1);
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    toluafix_release_function(state, a);
    toluafix_release_function(state, a);
    EXPECT_EQ(toluafix_store_function(state, -1), b + 1);
    lua_newtable(state);
    EXPECT_EQ(toluafix_store_function(state, -1), 0);
    lua_settop(state, 0);
    EXPECT_EQ(stack->executeFunctionByHandler(a, 0), 0); // released: no function any more

    // A destroyed object releases all of its handlers, in registration order.
    auto* node = rook::Node::create();
    node->retain();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(state, "node");
    EXPECT_SCRIPT_OK(runString(R"(
        local mgr = ScriptHandlerMgr:getInstance()
        assert(rawequal(mgr, ScriptHandlerMgr:getInstance()), "one registry twin")
        for kind = 0, 2 do mgr:registerScriptHandler(node, function() return kind end, kind) end
    )"));
    auto* mgr = rook::ScriptHandlerMgr::getInstance();
    const int handlers[] = {mgr->getScriptHandler(node, rook::ScriptHandlerMgr::HandlerType::NODE),
                            mgr->getScriptHandler(node, rook::ScriptHandlerMgr::HandlerType::MENU_CLICKED),
                            mgr->getScriptHandler(node, rook::ScriptHandlerMgr::HandlerType::CALLFUNC)};
    for (int h : handlers) {
        toluafix_push_function(state, h);
        EXPECT_TRUE(lua_isfunction(state, -1));
        lua_pop(state, 1);
    }
    node->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    for (int h : handlers) {
        toluafix_push_function(state, h);
        EXPECT_TRUE(lua_isnil(state, -1)) << h;
        lua_pop(state, 1);
    }
    EXPECT_EQ(mgr->getScriptHandler(node, rook::ScriptHandlerMgr::HandlerType::NODE), 0);
}

// An object that outlives the script state it was pushed into is new to the next state: that
// state gives it a twin of its own, and empties that twin when the object dies.
TEST_F(ScriptFixture, AnObjectOutlivingItsScriptStateIsNewToTheNextOne)
{
    auto* node = rook::Node::create();
    node->retain();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(L(), "node");
    ASSERT_NE(node->_luaID, 0);

    rook::ScriptEngineManager::destroyInstance();
    EXPECT_EQ(node->_luaID, 0);
    engine = rook::LuaEngine::getInstance();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    stack = engine->getLuaStack();
    lua_module_register(L());
    const int mapped = registryCount(L(), "toluafix_refid_ptr_mapping");
    stack->pushObject(node, "rk.Node");
    lua_setglobal(L(), "node");
    EXPECT_EQ(registryCount(L(), "toluafix_refid_ptr_mapping"), mapped + 1);
    node->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_SCRIPT_OK(runString("assert(tolua.isnull(node), 'the twin of the dead object is emptied')"));
}

TEST_F(ScriptFixture, NamesReadFromObjects) { EXPECT_SCRIPT_OK(runScript("runtime/object_lookup.lua")); }

TEST_F(ScriptFixture, TheBindingRuntimesOwnFunctionsCheckTheirArguments)
{
    EXPECT_SCRIPT_OK(runScript("runtime/tolua_functions.lua"));
}

// Where the trace compiler is off from the start (as on devices that forbid it), names read from
// objects keep the runtime's lookup and rows stay the rows: both cost less interpreted.
TEST(ObjectLookupWithoutCompiler, TheRuntimesLookupAndTheRowsStay)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    luaJIT_setmode(state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    toluafix_init_registry(state);
    ++luaconv_state_generation;
    lua_rook_register_module(state);
    toluafix_open_extras(state);
    const char* script = R"lua(
        local node = rk.Node:create()
        assert(debug.getinfo(getmetatable(node).__index, "S").what == "C", "the runtime's lookup")
        assert(debug.getinfo(rk.Node.setPosition, "S").what == "C", "the row itself")
        assert(rawequal(node:setPosition(3, 4), node))
        local x, y = node:getPositionX(), node:getPositionY()
        assert(x == 3 and y == 4, "the row called")
        node.note = "kept"
        assert(node.note == "kept", "a field of the object")
        tolua.setpeer(node, {other = 1})
        assert(node.other == 1 and node.note == nil, "a given field table")
    )lua";
    const bool ok = luaL_dostring(state, script) == 0;
    EXPECT_TRUE(ok) << (ok ? "" : lua_tostring(state, -1));
    lua_close(state);
}

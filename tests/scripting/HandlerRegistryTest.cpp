// The handler registry: replacement, removal (also while a handler runs), custom kinds, the
// script class, and call-func actions whose callback is a script handler.
#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using rooktest::ScriptFixture;
using HT = rook::ScriptHandlerMgr::HandlerType;

namespace {
// Looks the id up in the script state: an id whose function has been released does not push a
// function, so the type test tells live from dead. The pop takes off whatever was pushed, so the
// helper leaves the stack as it found it and can be called between any two steps.
bool handlerAlive(lua_State* L, int handler)
{
    toluafix_push_function(L, handler);
    const bool alive = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return alive;
}
} // namespace

// Handlers are kept per object and kind. The ids a, b and c are read back after each script step,
// so that a later step can be checked twice: the registry no longer answers the id, and the
// function behind it is gone from the script state.
TEST_F(ScriptFixture, RegistryReplacesRemovesAndCountsCustomKinds)
{
    lua_State* state = L();
    auto* mgr = rook::ScriptHandlerMgr::getInstance();
    auto* node = rook::Node::create();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(state, "node");
    EXPECT_SCRIPT_OK(runString(R"(
        local mgr = ScriptHandlerMgr:getInstance()
        mgr:registerScriptHandler(node, function() return 1 end, 0)
        first = true
    )"));
    // The script passed the plain number 0 as the kind; reading it back as HT::NODE also pins that
    // number, which scripts rely on.
    const int a = mgr->getScriptHandler(node, HT::NODE);
    EXPECT_SCRIPT_OK(runString(
        "ScriptHandlerMgr:getInstance():registerScriptHandler(node, function() return 2 end, 0)"));
    const int b = mgr->getScriptHandler(node, HT::NODE);
    EXPECT_NE(a, b);
    EXPECT_FALSE(handlerAlive(state, a)) << "a replaced handler's function is released";
    // The return value shows which function the id reaches: 2 comes from the second registration,
    // not the first.
    EXPECT_EQ(stack->executeFunctionByHandler(b, 0), 2);

    // A second kind on the same node gets an entry of its own. Removing kind 0 below must leave
    // this one with its id unchanged, while removeObjectAllHandlers takes what is left.
    EXPECT_SCRIPT_OK(runString(
        "ScriptHandlerMgr:getInstance():registerScriptHandler(node, function() return 3 end, 1)"));
    const int c = mgr->getScriptHandler(node, HT::MENU_CLICKED);
    EXPECT_SCRIPT_OK(runString("ScriptHandlerMgr:getInstance():unregisterScriptHandler(node, 0)"));
    EXPECT_EQ(mgr->getScriptHandler(node, HT::NODE), 0);
    EXPECT_EQ(mgr->getScriptHandler(node, HT::MENU_CLICKED), c);
    EXPECT_FALSE(handlerAlive(state, b));
    EXPECT_SCRIPT_OK(runString("ScriptHandlerMgr:getInstance():removeObjectAllHandlers(node)"));
    EXPECT_EQ(mgr->getScriptHandler(node, HT::MENU_CLICKED), 0);
    EXPECT_FALSE(handlerAlive(state, c));
    mgr->unregisterScriptHandler(node, HT::NODE); // nothing left: no effect
    // A null object is accepted by all three calls: nothing is stored for it, so the lookup
    // answers 0, the same value as for an object without a handler.
    mgr->unregisterScriptHandler(nullptr, HT::NODE);
    mgr->registerScriptHandler(nullptr, 5, HT::NODE);
    EXPECT_EQ(mgr->getScriptHandler(nullptr, HT::NODE), 0);

    auto* other = rook::Node::create();
    // The ids 101 to 105 belong to no stored function; only the kinds handed back matter here. An
    // object without handlers starts at EVENT_CUSTOM_BEGAN (10000), and each further registration
    // takes the next number, so earlier ones are not replaced.
    EXPECT_EQ(mgr->registerCustomScriptHandler(other, 101), HT::EVENT_CUSTOM_BEGAN);
    EXPECT_EQ(static_cast<int>(mgr->registerCustomScriptHandler(other, 102)), 10001);
    EXPECT_EQ(static_cast<int>(mgr->registerCustomScriptHandler(other, 103)), 10002);
    // The first custom kind depends on what the object already has: beside an ARMATURE_EVENT entry
    // it is 36, not 10000. Callers must therefore use the returned kind rather than assume a
    // number.
    auto* armatureOwner = rook::Node::create();
    mgr->registerScriptHandler(armatureOwner, 104, HT::ARMATURE_EVENT);
    EXPECT_EQ(static_cast<int>(mgr->registerCustomScriptHandler(armatureOwner, 105)), 36);
}

// Script rows report wrong arguments through the binding runtime's error.
TEST_F(ScriptFixture, RegistryScriptRowsCheckTheirArguments)
{
    auto* node = rook::Node::create();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(L(), "node");
    // The cases cover a number for the function, a number for the object, a missing kind, a table
    // for the object and an extra argument to getInstance. The searches pass true as their last
    // argument, which makes them plain text searches. "#f" is the marker tolua++ puts before a
    // message and must not reach the script.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local mgr = ScriptHandlerMgr:getInstance()
        local cases = {
            {function() mgr:registerScriptHandler(node, 5, 0) end, "error in function 'registerScriptHandler'."},
            {function() mgr:registerScriptHandler(42, print, 0) end, "error in function 'registerScriptHandler'."},
            {function() mgr:registerScriptHandler(node, print) end, "error in function 'registerScriptHandler'."},
            {function() mgr:unregisterScriptHandler(node) end, "error in function 'unregisterScriptHandler'."},
            {function() mgr:removeObjectAllHandlers({}) end, "error in function 'removeObjectAllHandlers'."},
            {function() ScriptHandlerMgr.getInstance(5) end, "error in function 'getInstance'."},
        }
        for i, c in ipairs(cases) do
            local message = expect.fails(c[1], c[2], "case " .. i)
            expect.truthy(not message:find("#f", 1, true), "case " .. i .. " drops the marker")
            expect.truthy(message:find("argument #", 1, true), "case " .. i .. " names the argument")
        end
    )"));
}

// Handlers registered, replaced and removed while a dispatch runs.
TEST_F(ScriptFixture, HandlersChangedDuringADispatch)
{
    auto* mgr = rook::ScriptHandlerMgr::getInstance();
    auto* control = rook::Node::create();
    stack->pushObject(control, "rk.Node");
    lua_setglobal(L(), "control");
    // The kind of a control handler is its event bit plus 7: bit 0 is kind 7, bit 2 is kind 9 and
    // bit 5 is kind 12. The first function still runs to its end after removing itself, because
    // Lua keeps a running function alive on its stack.
    EXPECT_SCRIPT_OK(runString(R"(
        calls = {}
        local mgr = ScriptHandlerMgr:getInstance()
        -- bit 0: removes itself and the handler of bit 5, and replaces the one of bit 2
        mgr:registerScriptHandler(control, function()
            calls[#calls + 1] = "bit0"
            mgr:unregisterScriptHandler(control, 7)
            mgr:unregisterScriptHandler(control, 12)
            mgr:registerScriptHandler(control, function() calls[#calls + 1] = "bit2 new" end, 9)
        end, 7)
        mgr:registerScriptHandler(control, function() calls[#calls + 1] = "bit2 old" end, 9)
        mgr:registerScriptHandler(control, function() calls[#calls + 1] = "bit5" end, 12)
    )"));
    // The event data holds only the address of this mask, so the mask has to live until the second
    // send.
    int mask = (1 << 0) | (1 << 2) | (1 << 5);
    rook::ObjectScriptData data{control, &mask};
    rook::ScriptEvent event(rook::kControlEvent, &data);
    engine->sendEvent(&event);
    // Each bit's handler is looked up when its turn comes, not collected beforehand: bit 2 runs
    // the replacement made moments earlier, and bit 5 finds nothing.
    EXPECT_SCRIPT_OK(runString("require('expect').eq(calls, {'bit0', 'bit2 new'})"));
    EXPECT_EQ(mgr->getScriptHandler(control, HT::CONTROL_TOUCH_DOWN), 0);
    // The same mask again: bits 0 and 5 have no handler now, so just one call is added.
    engine->sendEvent(&event);
    EXPECT_SCRIPT_OK(runString("require('expect').eq(calls, {'bit0', 'bit2 new', 'bit2 new'})"));
}

TEST_F(ScriptFixture, CallFuncClonesGetTheirOwnHandler)
{
    lua_State* state = L();
    auto* mgr = rook::ScriptHandlerMgr::getInstance();
    // Without a callback there is nothing to copy, and clone answers null; callers have to check
    // for it.
    auto* bare = rook::LuaCallFunc::create(nullptr);
    EXPECT_EQ(bare->clone(), nullptr);

    // The event carries the action that is executing, and the handler is found by that object. A
    // clone passes itself, so it would find nothing if it had no entry of its own.
    auto* action = rook::LuaCallFunc::create([](rook::Ref* self, rook::Node*) {
        rook::ScriptEngineProtocol* e = rook::ScriptEngineManager::getInstance()->getScriptEngine();
        rook::ObjectScriptData data{self, nullptr};
        rook::ScriptEvent event(rook::kCallFuncEvent, &data);
        static_cast<rook::LuaEngine*>(e)->sendEvent(&event);
    });
    // The chunk returns the counting function, so the call leaves it on top of the stack for
    // toluafix_store_function to turn into an id. Clearing the stack afterwards is fine, as the
    // stored reference keeps the function alive.
    luaL_loadstring(state, "return function() hits = (hits or 0) + 1 end");
    lua_call(state, 0, 1);
    const int handler = toluafix_store_function(state, -1);
    lua_settop(state, 0);
    mgr->registerScriptHandler(action, handler, HT::CALLFUNC);

    auto* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    const int copyHandler = mgr->getScriptHandler(copy, HT::CALLFUNC);
    EXPECT_NE(copyHandler, 0);
    EXPECT_NE(copyHandler, handler);
    copy->execute();
    mgr->unregisterScriptHandler(action, HT::CALLFUNC);
    copy->execute(); // the copy's handler outlives the original's
    EXPECT_SCRIPT_OK(runString("assert(hits == 2, tostring(hits))"));

    // A clone that dies drops its entry with it.
    copy->retain();
    // The retain and release cancel out, leaving the autorelease pool with the last reference.
    // Clearing the pool destroys the copy, so only the id saved earlier may be used after it.
    copy->release();
    rook::AutoreleasePool* pool = rook::AutoreleasePoolManager::getInstance()->getCurrentPool();
    pool->clear();
    EXPECT_FALSE(handlerAlive(state, copyHandler));
}

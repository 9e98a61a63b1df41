// The stack's operations called from engine code: search path, searchers, reload, calls,
// results and value pushers.
#include <cstring>

#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/Bool.h"
#include "rook/foundation/legacy/Double.h"
#include "rook/foundation/legacy/String.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using rooktest::ScriptFixture;

namespace {
// Finds no module: a nil result makes require go on to the next searcher, so the loader can stay
// installed while later requires run.
int stackTestLoader(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

// The text is copied before the pop, since Lua keeps the pointer valid just while the value is on
// the stack. A number reads as its text (2 gives "2"), and a value that is neither string nor
// number gives "<nil>".
std::string globalString(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
    lua_pop(L, 1);
    return s;
}
} // namespace

TEST_F(ScriptFixture, SearchPathLoadersAndReload)
{
    lua_State* state = L();
    EXPECT_SCRIPT_OK(runString("package.path = 'A'"));
    stack->addSearchPath("src");
    EXPECT_SCRIPT_OK(runString("assert(package.path == 'A;src/?.lua', package.path)"));

    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    // The length and the identity of the second searcher are kept so that the insertion can be
    // told from a replacement: the old second must turn up at index 3, with the list one longer.
    const size_t before = lua_objlen(state, -1);
    lua_rawgeti(state, -1, 2);
    const void* second = lua_topointer(state, -1);
    lua_pop(state, 3);
    stack->addLuaLoader(stackTestLoader);
    // A null loader adds nothing, so the two calls together lengthen the list by one.
    stack->addLuaLoader(nullptr);
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    EXPECT_EQ(lua_objlen(state, -1), before + 1);
    lua_rawgeti(state, -1, 2);
    EXPECT_EQ(lua_tocfunction(state, -1), stackTestLoader);
    // Index -2 because the searcher fetched before still lies above the loaders table.
    lua_rawgeti(state, -2, 3);
    EXPECT_EQ(lua_topointer(state, -1), second);
    lua_settop(state, 0);

    EXPECT_SCRIPT_OK(runString("package.path = './?.lua'"));
    // The chunk counts its own runs in a global. A second require would return the cached result
    // and leave it at 1, so 2 shows that reload ran the file again.
    bundle.write("src/counter.lua", "loads = (loads or 0) + 1; return loads");
    EXPECT_SCRIPT_OK(runString("assert(require('counter') == 1)"));
    EXPECT_EQ(stack->reload("counter"), 0);
    EXPECT_EQ(globalString(state, "loads"), "2");
    // An empty or null module name is refused with 1, where a successful reload gives 0.
    EXPECT_EQ(stack->reload(""), 1);
    EXPECT_EQ(stack->reload(nullptr), 1);
}

// What a handler's result becomes, and what its failure does.
TEST_F(ScriptFixture, HandlerResultsAndFailures)
{
    lua_State* state = L();
    // Numbers lose their fraction toward zero (42.9 gives 42, -1.5 gives -1), numeric strings
    // convert, NaN gives 0 and values beyond int stop at its ends. A raised error gives 0 as well,
    // just like false.
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"return true", 1}, {"return false", 0}, {"return 42.9", 42}, {"return -1.5", -1},
        {"return '7'", 7},  {"return {}", 0},    {"return", 0},       {"error('x')", 0},
        {"return 0 / 0", 0}, {"return 1e30", 2147483647}, {"return -1e30", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_EQ(luaL_loadstring(state, c.body), 0);
        const int handler = toluafix_store_function(state, -1);
        // Emptied before the call so that the depth check after it measures what the call itself
        // leaves behind.
        lua_settop(state, 0);
        EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), c.result);
        EXPECT_EQ(lua_gettop(state), 0);
    }

    // Without a trace handler an error is logged; with one, the handler hears it instead.
    lua_pushnil(state);
    lua_setglobal(state, "__G__TRACKBACK__");
    const_cast<std::vector<std::string>&>(log->lines()).clear();
    EXPECT_EQ(engine->executeString("error('plain failure')"), 0);
    EXPECT_TRUE(log->contains("[LUA ERROR] "));
    EXPECT_TRUE(log->contains("plain failure"));
    // The failure logged just above has to go, or the check that no "[LUA ERROR]" appears would
    // find it.
    const_cast<std::vector<std::string>&>(log->lines()).clear();
    engine->executeString("function __G__TRACKBACK__(m) heard = m end");
    EXPECT_EQ(engine->executeString("error('traced')"), 0);
    EXPECT_FALSE(log->contains("[LUA ERROR]"));
    // Searched for, not compared whole, because error() puts the chunk name and line in front of
    // the message.
    EXPECT_NE(globalString(state, "heard").find("traced"), std::string::npos);

    // Handler id 0 names no function.
    const_cast<std::vector<std::string>&>(log->lines()).clear();
    // The trace handler defined above is still in place, yet this failure and the missing global
    // names below are expected in the log.
    EXPECT_EQ(stack->executeFunctionByHandler(0, 0), 0);
    EXPECT_TRUE(log->contains("[LUA ERROR] function refid '0' does not reference a Lua function"));
    EXPECT_EQ(lua_gettop(state), 0);

    EXPECT_EQ(engine->executeGlobalFunction("no_such_function"), 0);
    EXPECT_TRUE(log->contains("[LUA ERROR] name 'no_such_function' does not represent a Lua function"));
    EXPECT_EQ(engine->executeString("function answer() return 5 end"), 0);
    EXPECT_EQ(engine->executeGlobalFunction("answer"), 5);
    // A chunk that fails to compile gives 0, the same as one that runs without returning a value.
    EXPECT_EQ(engine->executeString("this does not compile"), 0);
    EXPECT_EQ(lua_gettop(state), 0);

    // parseConfig goes to __onParseConfig.
    EXPECT_FALSE(engine->parseConfig(rook::ScriptEngineProtocol::ConfigType::EDITOR, "x"));
    EXPECT_TRUE(log->contains("[LUA ERROR] name '__onParseConfig' does not represent a Lua function"));
    engine->executeString("function __onParseConfig(t, text) seen = t .. ':' .. text return true end");
    EXPECT_TRUE(engine->parseConfig(rook::ScriptEngineProtocol::ConfigType::EDITOR, "cfg"));
    // The configuration type reaches the script as a number, EDITOR being 1.
    EXPECT_EQ(globalString(state, "seen"), "1:cfg");
}

// Results taken back as an engine array (last first) and through a reader.
TEST_F(ScriptFixture, ResultsAsArrayAndReader)
{
    lua_State* state = L();
    auto* node = rook::Node::create();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(state, "the_node");
    // The chunk returns the function to be tested, so it is run once here and its result is stored
    // as the handler.
    ASSERT_EQ(luaL_loadstring(state, "return function(a) return true, 2.5, 'c', the_node, nil, a end"), 0);
    lua_call(state, 0, 1);
    const int handler = toluafix_store_function(state, -1);
    lua_settop(state, 0);

    auto* array = rook::__Array::create();
    stack->pushInt(9);
    // One argument, six results: true, 2.5, 'c', the node, nil and the 9 passed in. Read from the
    // last, they fill the array as 9, node, "c", 2.5, true.
    EXPECT_EQ(stack->executeFunctionReturnArray(handler, 1, 6, *array), 1);
    ASSERT_EQ(array->count(), 5); // the nil adds nothing
    // The 9 was pushed as an int but comes back as a double, as Lua numbers do.
    EXPECT_DOUBLE_EQ(static_cast<rook::__Double*>(array->getObjectAtIndex(0))->getValue(), 9);
    EXPECT_EQ(array->getObjectAtIndex(1), node);
    EXPECT_EQ(static_cast<rook::__String*>(array->getObjectAtIndex(2))->getCString(), std::string("c"));
    EXPECT_DOUBLE_EQ(static_cast<rook::__Double*>(array->getObjectAtIndex(3))->getValue(), 2.5);
    EXPECT_TRUE(static_cast<rook::__Bool*>(array->getObjectAtIndex(4))->getValue());
    EXPECT_EQ(lua_gettop(state), 0);

    std::vector<double> read;
    // Asking for two results makes Lua drop the other four, so the reader finds true at -2 and 2.5
    // at -1. It pops both itself, which the depth check below relies on.
    EXPECT_EQ(stack->executeFunction(handler, 0, 2,
                                     [&](lua_State* s, int n) {
                                         EXPECT_EQ(n, 2);
                                         read.push_back(lua_toboolean(s, -2));
                                         read.push_back(lua_tonumber(s, -1));
                                         lua_pop(s, 2);
                                     }),
              1);
    EXPECT_EQ(read, (std::vector<double>{1, 2.5}));
    EXPECT_EQ(lua_gettop(state), 0);
    // The result is 1 here too, as after a call that ran, so it does not tell whether a function
    // was found.
    EXPECT_EQ(stack->executeFunction(0, 0, 1, nullptr), 1);
}

// Values pushed for handlers.
TEST_F(ScriptFixture, PushersAndVariants)
{
    lua_State* state = L();
    // The explicit length carries the text past its embedded zero; measured as a C string it would
    // be 1 long.
    stack->pushString("a\0b", 3);
    size_t length = 0;
    lua_tolstring(state, -1, &length);
    EXPECT_EQ(length, 3u);
    stack->pushString(nullptr);
    EXPECT_TRUE(lua_isnil(state, -1));
    stack->clean();

    auto* node = rook::Node::create();
    // A null string in a variant arrives in the script as "", unlike pushString(nullptr), which
    // pushes nil.
    rook::LuaVariantDict inner{{"b", rook::LuaVariant::intValue(2)}, {"a", rook::LuaVariant::stringValue(nullptr)}};
    rook::LuaVariantArray list{rook::LuaVariant::floatValue(1.5f), rook::LuaVariant::booleanValue(true),
                               rook::LuaVariant::dictValue(inner), rook::LuaVariant::objectValue(node, "rk.Node")};
    // One reference from create and one held by the variant in the list; the temporaries that
    // built the list have already given theirs back.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    {
        // Copying an object variant takes a reference of its own, which the end of the block
        // returns: 2, 3, then 2 again.
        rook::LuaVariant copy = list[3];
        EXPECT_EQ(node->getReferenceCount(), 3u);
    }
    EXPECT_EQ(node->getReferenceCount(), 2u);
    stack->pushLuaVariantArray(list);
    lua_setglobal(state, "pushed");
    lua_pushlightuserdata(state, node);
    lua_setglobal(state, "node_address");
    // Lua counts from 1, so list[3], the node, is pushed[4], and it carries the type name given to
    // objectValue.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        expect.eq(pushed[1], 1.5)
        expect.eq(pushed[2], true)
        expect.eq(pushed[3], {a = "", b = 2})
        expect.eq(tolua.type(pushed[4]), "rk.Node")
    )"));
}

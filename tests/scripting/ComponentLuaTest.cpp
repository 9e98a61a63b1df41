// Script components: a node component whose behaviour is a script file's table, called with
// the component's twin. Script files are written into the bundle; the engine drives the
// component through a node of the running scene.
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/ComponentLua.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "tests/scripting/ScriptFixture.h"

namespace rooktest {
namespace {

using rook::ComponentLua;

class ComponentLuaTest : public ScriptFixture {
protected:
    void writeScript(const std::string& name, const std::string& text)
    {
        bundle.write("src/" + name, text);
        rook::FileUtils::getInstance()->purgeCachedEntries();
    }

    // The field `name` of the component's script table, or "" when it has none.
    std::string tableName(ComponentLua* component)
    {
        const int top = lua_gettop(L());
        component->getScriptObject();
        std::string name;
        if (lua_istable(L(), -1)) {
            lua_getfield(L(), -1, "name");
            name = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "";
        }
        lua_settop(L(), top);
        return name;
    }

    void setGlobalTwin(const char* global, ComponentLua* component)
    {
        luaconv_push_object(L(), "rk.ComponentLua", component);
        lua_setglobal(L(), global);
    }
};

TEST_F(ComponentLuaTest, FileNamesFallBetweenSourceAndCompiledForms)
{
    writeScript("plain.lua", "return {name = 'plain.lua'}");
    writeScript("compiled.luac", "return {name = 'compiled.luac'}");
    writeScript("source.lua", "return {name = 'source.lua'}");
    // {requested name, the file that loads ("" for none)}
    const std::pair<const char*, const char*> cases[] = {
        {"plain.lua", "plain.lua"},
        {"compiled.lua", "compiled.luac"},
        {"source.luac", "source.lua"},
        {"missing.lua", ""},
        {"abc", ""},     // too short for the ending rule
        {"", ""},
    };
    for (const auto& c : cases) {
        const int top = lua_gettop(L());
        ComponentLua* component = ComponentLua::create(c.first);
        ASSERT_NE(component, nullptr) << c.first;
        EXPECT_EQ(component->isLoaded(), *c.second != 0) << c.first;
        EXPECT_EQ(tableName(component), c.second) << c.first;
        EXPECT_EQ(lua_gettop(L()), top) << c.first;
    }
}

TEST_F(ComponentLuaTest, ScriptsThatGiveNoTableLeaveTheComponentInert)
{
    // {file, text}
    const std::pair<const char*, const char*> cases[] = {
        {"number.lua", "return 42"},
        {"nothing.lua", "local x = 1"},
        {"broken.lua", "return {"},
        {"raises.lua", "error('no component today')"},
        {"empty.lua", ""},
    };
    writeScript("probe.lua", "return {name = 'probe', update = function() probed = true end}");
    for (const auto& c : cases) {
        writeScript(c.first, c.second);
        const int top = lua_gettop(L());
        ComponentLua* component = ComponentLua::create(c.first);
        EXPECT_FALSE(component->isLoaded()) << c.first;
        EXPECT_EQ(component->getIndex(), "") << c.first;
        component->update(0.5f);
        component->onEnter();
        component->onExit();
        EXPECT_EQ(lua_gettop(L()), top) << c.first;
    }
}

TEST_F(ComponentLuaTest, EachLoadedComponentHasItsOwnEntry)
{
    writeScript("entry.lua", "return {name = 'entry'}");
    ComponentLua* first = ComponentLua::create("entry.lua");
    ComponentLua* second = ComponentLua::create("entry.lua");
    first->retain();
    second->retain();
    // The counter is process-wide: in a process of its own the first component gets "1".
    EXPECT_FALSE(first->getIndex().empty());
    EXPECT_EQ(second->getIndex(), std::to_string(std::stoi(first->getIndex()) + 1));
    lua_pushstring(L(), first->getIndex().c_str());
    lua_setglobal(L(), "firstIndex");
    lua_pushstring(L(), second->getIndex().c_str());
    lua_setglobal(L(), "secondIndex");
    first->release();
    frame(); // the autorelease pool drops the last reference
    EXPECT_SCRIPT_OK(runString(R"(
        local registry = debug.getregistry()
        assert(registry.component[firstIndex] == nil, "the first entry is gone")
        assert(registry.component[secondIndex].name == "entry", "the second stays")
    )"));
    second->release();
    frame();
    EXPECT_SCRIPT_OK(runString("assert(next(debug.getregistry().component) == nil)"));
}

// onEnter, update (with the elapsed time) and onExit from the engine, each with the twin; a
// function of the table calls another through the twin.
TEST_F(ComponentLuaTest, TheEngineCallsTheTableWithTheTwin)
{
    writeScript("mover.lua", R"(
        local Mover = {name = "mover"}
        calls = {}
        function Mover:onEnter() calls[#calls + 1] = "enter " .. tolua.type(self) end
        function Mover:update(dt) self:step(dt) end
        function Mover:step(dt) calls[#calls + 1] = string.format("update %.4f %s", dt, tostring(rawequal(self, mover))) end
        function Mover:onExit() calls[#calls + 1] = "exit" end
        return Mover
    )");
    writeScript("still.lua", "return {name = 'still'}");
    rook::Scene* scene = rook::Scene::create();
    director->runWithScene(scene);
    frame();
    rook::Node* node = rook::Node::create();
    ComponentLua* mover = ComponentLua::create("mover.lua");
    ComponentLua* still = ComponentLua::create("still.lua");
    setGlobalTwin("mover", mover);
    ASSERT_TRUE(node->addComponent(mover));
    still->setName("still");
    ASSERT_TRUE(node->addComponent(still));
    scene->addChild(node);
    frame(0.25);
    const int top = lua_gettop(L());
    node->removeFromParent();
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_SCRIPT_OK(runString(R"(
        assert(calls[1] == "enter rk.ComponentLua", tostring(calls[1]))
        assert(calls[2] == "update 0.2500 true", tostring(calls[2]))
        assert(calls[#calls] == "exit", tostring(calls[#calls]))
    )"));
}

// Two components' tables with functions of the same name: each twin calls its own.
TEST_F(ComponentLuaTest, EachTwinCallsItsOwnTable)
{
    writeScript("red.lua", "return {who = function(self) return 'red' end, red = true}");
    writeScript("blue.lua", "return {who = function(self) return 'blue' end}");
    ComponentLua* red = ComponentLua::create("red.lua");
    ComponentLua* blue = ComponentLua::create("blue.lua");
    red->retain();
    blue->retain();
    setGlobalTwin("red", red);
    setGlobalTwin("blue", blue);
    EXPECT_SCRIPT_OK(runString(R"(
        assert(red:who() == "red", "red's own function")
        assert(blue:who() == "blue", "blue's own function")
        assert(blue.red == nil, "red's entries stay with red")
        assert(tolua.type(red) == "rk.ComponentLua" and tolua.type(blue) == "rk.ComponentLua", "type")
        assert(red:getReferenceCount() == 2, "rows of the base classes")
        assert(rawequal(getmetatable(red).who, red.who), "the table's function on the twin")
    )"));
    red->release(); // the autorelease pool drops the last reference at the frame's end
    frame();
    EXPECT_SCRIPT_OK(runString(R"(
        assert(tolua.isnull(red), "red is gone")
        assert(tolua.type(red) == "rk.ComponentLua", "its twin keeps the class type")
        assert(blue:who() == "blue", "blue still answers")
    )"));
    blue->release();
}

} // namespace
} // namespace rooktest

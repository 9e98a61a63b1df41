// A second binding module generated from a table of its own: a script table apart from "rk",
// classes of a nested namespace whose base is a core class, and the rows of both reached from
// scripts.
#include <typeinfo>

#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/scripting/TestGauge.h"

extern "C" {
#include "lua.h"
}

namespace rooktest::ui {

Gauge* Gauge::create()
{
    auto* gauge = new Gauge();
    gauge->init();
    gauge->autorelease();
    return gauge;
}

Dial* Dial::create()
{
    auto* dial = new Dial();
    dial->init();
    dial->autorelease();
    return dial;
}

} // namespace rooktest::ui

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, SecondModuleFromItsOwnTable)
{
    lua_rooktest_openWidgets(L());
    EXPECT_EQ(luaconv_native_type_map[typeid(rooktest::ui::Gauge).name()], "rktest.Gauge");
    EXPECT_EQ(luaconv_native_type_map[typeid(rooktest::ui::Dial).name()], "rktest.Dial");
    EXPECT_EQ(luaconv_short_name_map["Dial"], "rktest.Dial");
    EXPECT_FALSE(log->contains("binding tables:"));

    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local gauge = rktest.Gauge:create()
        expect.eq(tolua.type(gauge), "rktest.Gauge", "created type")
        expect.eq(gauge:setLevel(3):getLevel(), 3, "own rows")
        expect.eq(gauge:setTag(5):getTag(), 5, "rows of the core base")
        local holder = rk.Node:create()
        expect.truthy(rawequal(gauge:setHolder(holder):getHolder(), holder), "core objects in and out")
        local dial = rktest.Dial:create()
        holder:addChild(dial, 0, 9)
        expect.eq(tolua.type(holder:getChildByTag(9)), "rktest.Dial", "a core row gives the most derived class")
        expect.eq(dial:setLevel(2):getLevel(), 2, "rows of the module's base")
        expect.eq(tolua.type(rktest.Gauge:new()), "rktest.Gauge", "constructor")
        local ok, message = pcall(function() gauge:setLevel("high") end)
        expect.truthy(not ok and message:find("invalid arguments in function 'lua_rook_test_Gauge_setLevel'", 1, true),
                      "binding names carry the module part")
        ok, message = pcall(function() rktest.Dial:create(1) end)
        expect.truthy(not ok and message:find("rktest.Dial:create has wrong number of arguments: 1, was expecting 0\n ", 1, true),
                      "messages carry the script table")
        ok, message = pcall(function() holder:addChild(rktest.Gauge, 1) end)
        expect.truthy(not ok, "a class table is no object")
    )"));
}

// A second binding module generated from a table of its own: a script table apart from "rk",
// classes of a nested namespace whose base is a core class, and the rows of both reached from
// scripts.
#include <typeinfo>

#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/scripting/TestGauge.h"
#include "tolua++.h"

extern "C" {
#include "lua.h"
}

namespace rooktest::ui {

// Native classes and value converters for a small widget module, followed by tests that open the
// module in the fixture's script state and drive it. Each test calls lua_rooktest_openWidgets
// before its script, because the rktest table comes from that call. Scripts reach the factories,
// the Span reader and the pushers below through the module's rows, then compare what comes back;
// some tests also look at native state afterwards. The token counter is static and shared by the
// tests, so those that count set it to zero first.
Gauge* Gauge::create()
{
    // The new object starts with one reference, which autorelease hands to the pool. Unless
    // someone retains it, the object dies when the pool is drained.
    auto* gauge = new Gauge();
    gauge->init();
    gauge->autorelease();
    return gauge;
}

// Raised by the Token constructor and lowered by its destructor, so it tells how many tokens exist
// at the moment, not how many were made.
int Gauge::liveTokens = 0;

namespace {
// Being local to this source, the class is entered in no type map. A row that returns one falls
// back to its declared class, so the script sees "rk.Node", and a name-keyed result leaves it out.
class Token : public rook::Node {
public:
    Token() { ++Gauge::liveTokens; }
    ~Token() override { --Gauge::liveTokens; }
};
} // namespace

// Unlike the create functions, this returns the object without autorelease, so the caller owns its
// single reference. The binding row is what puts it into the pool; an autorelease here as well
// would release that one reference twice.
rook::Node* Gauge::newToken() const
{
    auto* token = new Token();
    token->init();
    return token;
}

Dial* Dial::create()
{
    auto* dial = new Dial();
    dial->init();
    dial->autorelease();
    return dial;
}

// No init call here, unlike the other factories, but the object still goes to the pool. Scripts
// see no retain row on this class, so they cannot prolong its life themselves.
Loose* Loose::create()
{
    auto* loose = new Loose();
    loose->autorelease();
    return loose;
}

} // namespace rooktest::ui

// Reads a span from the table at index and returns false for anything else, leaving out untouched;
// the row then refuses the argument. Index must count from the bottom of the stack: the first
// field is still on the stack when the second is fetched, so a negative index would by then name
// another slot.
bool rooktest_read_span(lua_State* L, int index, rooktest::ui::Span* out)
{
    if (!lua_istable(L, index))
        return false;
    // A missing or non-numeric field reads as 0, because lua_tonumber gives 0 for what it cannot
    // convert. So {high = 4} becomes low 0, high 4 and is not refused.
    lua_getfield(L, index, "low");
    out->low = static_cast<float>(lua_tonumber(L, -1));
    lua_getfield(L, index, "high");
    out->high = static_cast<float>(lua_tonumber(L, -1));
    // Takes off both field values together, so the stack is as high as on entry.
    lua_pop(L, 2);
    return true;
}

// Leaves exactly one new table on the stack. Each lua_setfield pops the number it stores, so the
// table is at -2 for both fields.
void rooktest_push_span(lua_State* L, const rooktest::ui::Span& span)
{
    lua_newtable(L);
    lua_pushnumber(L, span.low);
    lua_setfield(L, -2, "low");
    lua_pushnumber(L, span.high);
    lua_setfield(L, -2, "high");
}

// Pushes one value in either case, so a row can count on one result; a null span becomes nil.
void rooktest_push_span_or_nil(lua_State* L, const rooktest::ui::Span* span)
{
    if (span)
        rooktest_push_span(L, *span);
    else
        lua_pushnil(L);
}

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, SecondModuleFromItsOwnTable)
{
    lua_rooktest_openWidgets(L());
    // The native map is keyed by the C++ type name and the short map by the last part of the
    // script name. Both must lead to the name with the module's own table in front.
    EXPECT_EQ(luaconv_native_type_map[typeid(rooktest::ui::Gauge).name()], "rktest.Gauge");
    EXPECT_EQ(luaconv_native_type_map[typeid(rooktest::ui::Dial).name()], "rktest.Dial");
    EXPECT_EQ(luaconv_short_name_map["Dial"], "rktest.Dial");
    EXPECT_FALSE(log->contains("binding tables:"));

    // The setters answer the object, which is what lets a getter be chained to them. Map keys come
    // back as text, so 5 goes in and "5" comes out. The child with tag 9 is fetched through a row
    // of rk.Node, yet is typed rktest.Dial, because the object's real class is looked up first.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local gauge = rktest.Gauge:create()
        expect.eq(tolua.type(gauge), "rktest.Gauge", "created type")
        expect.eq(gauge:setLevel(3):getLevel(), 3, "own rows")
        expect.eq(gauge:setTag(5):getTag(), 5, "rows of the core base")
        local holder = rk.Node:create()
        expect.truthy(rawequal(gauge:setHolder(holder):getHolder(), holder), "core objects in and out")
        expect.eq(gauge:getNote(), nil, "an empty value reads nil")
        local notes = {7, "text", true, {1, "two"}, {key = {nested = 3}}}
        for i, note in ipairs(notes) do
            expect.eq(gauge:setNote(note):getNote(), note, "value " .. i .. " in and out")
        end
        expect.eq(gauge:setMarks({[5] = "five", ["7"] = {x = 1}}):getMarks(), {["5"] = "five", ["7"] = {x = 1}},
                  "integer-keyed maps come back keyed by decimal texts")
        local ok = pcall(function() gauge:setMarks(5) end)
        expect.truthy(not ok, "a map from no table")
        expect.eq(gauge:getSpan(), {low = 0, high = 0}, "a value kind of the table's own")
        expect.eq(gauge:getWideSpan(), nil, "a result-only kind: nil")
        expect.eq(gauge:setSpan({low = 1, high = 4}):getSpan(), {low = 1, high = 4}, "read and pushed by its functions")
        expect.eq(gauge:getWideSpan(), {low = 1, high = 4}, "a result-only kind: the record")
        ok = pcall(function() gauge:setSpan(2) end)
        expect.truthy(not ok, "the kind's reader refuses what it cannot read")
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

// A constructor row whose forms give the expression that makes the object: each form reaches
// the constructor it names, with what the table fills in.
TEST_F(ScriptFixture, ConstructorFormsWithExpressions)
{
    lua_rooktest_openWidgets(L());
    // The form is chosen by count and then by whether the arguments convert. A holder alone gives
    // level 7, a holder and 3 give level 3, and a table goes to the span form. Three arguments fit
    // no form, and a holder with "x" fits by count but does not convert; both end in the error.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local holder = rk.Node:create()
        local plain = rktest.Gauge:new()
        expect.eq({tolua.type(plain), plain:getLevel(), plain:getHolder()}, {"rktest.Gauge", 0, nil}, "no arguments")
        local held = rktest.Gauge:new(holder)
        expect.truthy(rawequal(held:getHolder(), holder), "the holder form")
        expect.eq(held:getLevel(), 7, "the level the table fills in")
        expect.eq(rktest.Gauge:new(holder, 3):getLevel(), 3, "the level given")
        expect.eq(rktest.Gauge:new(nil, 2):getHolder(), nil, "nil for the holder")
        expect.eq(rktest.Gauge:new({low = 2, high = 5}):getSpan(), {low = 2, high = 5}, "the span form")
        expect.eq(held:getReferenceCount(), 1, "autoreleased, not retained")
        local ok, message = pcall(function() rktest.Gauge:new(holder, 1, 2) end)
        expect.truthy(not ok and message:find("rktest.Gauge:Gauge has wrong number of arguments: 3, was expecting 1 \n", 1, true),
                      "a count no form takes: " .. tostring(message))
        ok, message = pcall(function() rktest.Gauge:new(holder, "x") end)
        expect.truthy(not ok and message:find("was expecting 1", 1, true), "a form that does not convert")
    )"));
}

// Rows whose operation's result has no script form call the operation and answer the value on
// top of their arguments: the last one given, or the object when none is.
TEST_F(ScriptFixture, ResultsWithoutScriptFormAnswerTheLastArgument)
{
    lua_rooktest_openWidgets(L());
    // Here gauge is a global on purpose: the native code below fetches it by that name once the
    // script has ended.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        gauge = rktest.Gauge:create()
        gauge:setMarks({[3] = "three"})
        expect.eq(gauge:findMark(3), 3, "the argument, not the engine's record")
        expect.eq(gauge:findMark("4"), "4", "the argument as given")
        expect.truthy(rawequal(gauge:markHandle(), gauge), "no argument: the object")
        expect.eq(gauge:spanFrom(2), 2, "a defaulted argument left out: the last one given")
        expect.eq(gauge:getSpan(), {low = 2, high = 10}, "the operation ran with its default")
        expect.eq(gauge:spanFrom(1, 5), 5, "all given: the last")
        expect.eq(gauge:getSpan(), {low = 1, high = 5}, "the operation ran")
        local ok, message = pcall(gauge.findMark, gauge, {})
        expect.truthy(not ok and message:find("invalid arguments in function 'lua_rook_test_Gauge_findMark'", 1, true),
                      "arguments are still converted")
    )"));
    lua_getglobal(L(), "gauge");
    auto* gauge = static_cast<rooktest::ui::Gauge*>(tolua_tousertype(L(), -1, nullptr));
    // Popping the script value does not endanger the pointer: the global still refers to it, and
    // no frame has run that could drain the pool holding the object.
    lua_pop(L(), 1);
    ASSERT_NE(gauge, nullptr);
    // The five are findMark(3), findMark("4"), markHandle(), spanFrom(2) and spanFrom(1, 5).
    // findMark({}) fails while its argument is converted, so it never reaches the operation.
    EXPECT_EQ(gauge->opaqueCalls, 5) << "every call that converted ran the operation";
}

// A row whose operation hands over the one reference of a new object puts it into the
// autorelease pool: the script may keep it, and it is freed with the pool otherwise.
TEST_F(ScriptFixture, HandedOverObjectsGoToTheAutoreleasePool)
{
    lua_rooktest_openWidgets(L());
    rooktest::ui::Gauge::liveTokens = 0;
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local token = rktest.Gauge:create():newToken()
        expect.eq({tolua.type(token), token:getReferenceCount()}, {"rk.Node", 1}, "pushed once, not retained")
        kept = rktest.Gauge:create():newToken():retain()
    )"));
    // Both tokens are still alive because the pool has not been drained yet: the first has only
    // the pool's reference, the second also the script's.
    EXPECT_EQ(rooktest::ui::Gauge::liveTokens, 2);
    // The frame drains the pool and takes one reference from each token: the first falls from 1 to
    // 0 and is destroyed, the second from 2 to 1.
    frame();
    EXPECT_EQ(rooktest::ui::Gauge::liveTokens, 1) << "the one the script retained lives on";
    // This gives back the last reference, so the token is destroyed at once, without another
    // frame.
    EXPECT_SCRIPT_OK(runString("kept:release()"));
    EXPECT_EQ(rooktest::ui::Gauge::liveTokens, 0);
}

// A name-keyed result: a table of the objects by their names, leaving out objects of classes
// without a script type; and a class whose base no module registers inherits no rows.
TEST_F(ScriptFixture, NameKeyedObjectsAndAnUnregisteredBase)
{
    lua_rooktest_openWidgets(L());
    EXPECT_EQ(luaconv_native_type_map[typeid(rooktest::ui::Loose).name()], "rktest.Loose");
    rooktest::ui::Gauge::liveTokens = 0;
    // Four names are kept, but the token has no script type, so the table has three fields. The
    // sprite counts twice, under "sprite" and under "a\0b"; a key cut at its zero byte would
    // arrive as "a" and the lookup would fail.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local gauge = rktest.Gauge:create()
        expect.eq(gauge:getKept(), {}, "nothing kept: an empty table")
        local sprite, dial = rk.Sprite:create(), rktest.Dial:create()
        gauge:keep("sprite", sprite):keep("dial", dial):keep("token", gauge:newToken()):keep("a\0b", sprite)
        local kept = gauge:getKept()
        expect.eq({tolua.type(kept.sprite), tolua.type(kept.dial)}, {"rk.Sprite", "rktest.Dial"}, "typed by their classes")
        expect.truthy(rawequal(kept.sprite, sprite) and rawequal(kept["a\0b"], sprite), "the live objects, keyed whole")
        expect.eq(kept.token, nil, "an object of a class without a script type is left out")
        local keys = 0
        for _ in pairs(kept) do keys = keys + 1 end
        expect.eq(keys, 3, "one field per object with a script type")
        expect.fails(function() gauge:keep("none", nil) end, "invalid arguments", "a kept node is not nil")

        -- A result of a class that an unbound line also names is still pushed as an object.
        gauge:setHolder(sprite)
        expect.truthy(rawequal(gauge:holderAsDial(), sprite), "the one script value of the object")
        expect.eq(tolua.type(gauge:holderAsDial()), "rk.Sprite", "typed by its class")

        local loose = rktest.Loose:create()
        expect.eq({tolua.type(loose), loose:answer()}, {"rktest.Loose", 42}, "its own rows")
        expect.eq(loose.retain, nil, "no rows of rk.Ref")
        expect.eq(getmetatable(rktest.Loose), nil, "the class table has no base table")
    )"));
    // Draining the pool frees the gauge, which no script retained, and with it the reference it
    // held on the token. The token's own pool reference goes in the same frame.
    frame();
    EXPECT_EQ(rooktest::ui::Gauge::liveTokens, 0) << "the token went with the gauge that kept it";
}

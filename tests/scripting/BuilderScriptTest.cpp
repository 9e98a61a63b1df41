// Scripts reading builder files and playing their timelines through "rk.RKBReader",
// "rk.RKBAnimationManager" and "rk.RKBProxy": the documents come from the scripts' own writer.
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/scene/Node.h"
#include "tests/scripting/ScriptFixture.h"
#include "tolua++.h"

extern "C" {
#include "lua.h"
}

using rook::ScriptHandlerMgr;
using rooktest::ScriptFixture;

TEST_F(ScriptFixture, BuilderFilesReadFromScripts) { EXPECT_SCRIPT_OK(runScript("builder/reader.lua")); }

TEST_F(ScriptFixture, BuilderTimelinesPlayWithScriptCallbacks)
{
    EXPECT_SCRIPT_OK(runScript("builder/timeline.lua"));
    auto object = [this](const char* name) {
        lua_getglobal(L(), name);
        void* node = tolua_tousertype(L(), -1, nullptr);
        lua_pop(L(), 1);
        return node;
    };
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    using Kind = ScriptHandlerMgr::HandlerType;
    void* item = object("item");
    void* button = object("button");
    void* sprite = object("sprite");
    ASSERT_TRUE(item && button && sprite);
    EXPECT_NE(0, handlers->getScriptHandler(item, Kind::MENU_CLICKED));
    // The mask 3: touch down and drag inside, each with its own handler id.
    const int down = handlers->getScriptHandler(button, Kind::CONTROL_TOUCH_DOWN);
    const int drag = handlers->getScriptHandler(button, Kind::CONTROL_TOUCH_DRAG_INSIDE);
    EXPECT_NE(0, down);
    EXPECT_NE(0, drag);
    EXPECT_NE(down, drag);
    EXPECT_EQ(0, handlers->getScriptHandler(button, Kind::CONTROL_TOUCH_DRAG_OUTSIDE));
    for (int kind = 0; kind <= static_cast<int>(Kind::CONTROL_VALUE_CHANGED); ++kind)
        EXPECT_EQ(0, handlers->getScriptHandler(sprite, static_cast<Kind>(kind))) << kind;
}

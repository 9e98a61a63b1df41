// Every kind of engine event reaches its script handler with the documented arguments.
#include <cstdio>
#include <functional>

#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Layer.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "rook/foundation/Director.h"
#include "rook/scene/menu/MenuItem.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lua.h"
}

using rook::LuaEngine;
using HT = rook::ScriptHandlerMgr::HandlerType;

namespace {

// Objects shared by the rows; pushed to scripts as globals of the same names.
struct EventObjects {
    // The object that handlers are registered on. It is a MenuItem with tag 5, and the menu click
    // row expects that tag as an argument.
    rook::Node* owner = nullptr;
    // A second node for events that carry another object, such as a call-func target, a table cell
    // or an armature.
    rook::Node* other = nullptr;
    // The touches and the event are made with new in SetUp, so the fixture holds a reference to
    // each until TearDown.
    rook::Touch* touch1 = nullptr;
    rook::Touch* touch2 = nullptr;
    rook::EventCustom* event = nullptr;
};

// Writes a double so that Lua parses back the very same value: 17 significant digits are enough
// for that. For example, 0.1 becomes 0.10000000000000001. The text is pasted into Lua source in
// the expected results.
std::string exact(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

class EngineEventsTest : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        objects.owner = rook::MenuItem::create();
        objects.owner->setTag(5);
        objects.other = rook::Node::create();
        objects.touch1 = new rook::Touch;
        // The id 3 and, for the second touch, 4 come back in the "touches moved" row, so they
        // differ from each other and from the coordinates.
        objects.touch1->setTouchInfo(3, 10, 20);
        objects.touch2 = new rook::Touch;
        objects.touch2->setTouchInfo(4, 100, 40);
        objects.event = new rook::EventCustom("custom");
        // The global names must match the words in the expected results: "{n = 2, 5, owner}" is
        // run as Lua code and looks up owner here.
        pushGlobal(objects.owner, "owner");
        pushGlobal(objects.other, "other");
        pushGlobal(objects.touch1, "touch1");
        pushGlobal(objects.touch2, "touch2");
        pushGlobal(objects.event, "event");
    }
    void TearDown() override
    {
        // Gives back the references that came from new. The objects made with create() are not
        // released here, as this class took no reference of its own to them.
        objects.touch1->release();
        objects.touch2->release();
        objects.event->release();
        ScriptFixture::TearDown();
    }
    void pushGlobal(rook::Ref* object, const char* name)
    {
        // Each object goes in under the base type "rk.Ref". Setting the global pops it, which
        // leaves the stack as it was.
        stack->pushObject(object, "rk.Ref");
        lua_setglobal(L(), name);
    }
    // Stores a recording function; the handler id.
    int recorder(const char* into = "received")
    {
        // The count is kept in n because the length of a Lua table is unreliable once an argument
        // is nil. The recorder returns 1, which sets a handled event apart from the 0 expected
        // when no handler runs.
        const std::string code = std::string("return function(...) ") + into +
                                 " = {n = select('#', ...), ...} return 1 end";
        // The loaded chunk only returns the recording function, so it is called once to leave that
        // function on top of the stack.
        luaL_loadstring(L(), code.c_str());
        lua_call(L(), 0, 1);
        const int handler = toluafix_store_function(L(), -1);
        // Clears the whole stack, not just the function, so recorder() must not be called while a
        // caller keeps values there.
        lua_settop(L(), 0);
        return handler;
    }

    EventObjects objects;
};

// Runs one table of events through sendEvent and handleEvent. Each row sends an event to a fresh
// recorder and compares the recorded arguments with a table written as Lua source.
TEST_F(EngineEventsTest, EveryEventKindReachesItsHandler)
{
    LuaEngine* e = engine;
    auto& o = objects;
    // The record carries the address of the code, so the variable lives outside the lambda and is
    // overwritten for each send.
    int nodeCode = 0;
    auto sendNode = [&](int code) {
        nodeCode = code;
        rook::ObjectScriptData data{o.owner, &nodeCode};
        rook::ScriptEvent event(rook::kNodeEvent, &data);
        return e->sendEvent(&event);
    };
    rook::Acceleration acc;
    // 0.1 and 1/3 have no exact binary form, so their float and double versions differ, while
    // -0.25 is the same in both. This lets the rows tell which precision reached the script.
    acc.x = 0.1;
    acc.y = -0.25;
    acc.z = 1.0 / 3.0;
    acc.timestamp = 12.5;
    // The accelerometer event is expected to deliver the axes rounded to float, so 0.1 arrives as
    // about 0.10000000149. The timestamp 12.5 is exact either way.
    const std::string accFloat = "{n = 4, " + exact(static_cast<float>(acc.x)) + ", " +
                                 exact(static_cast<float>(acc.y)) + ", " + exact(static_cast<float>(acc.z)) +
                                 ", 12.5}";
    // The acceleration listener is expected to pass the event first and keep the axes at full
    // double precision.
    const std::string accDouble =
        "{n = 5, event, " + exact(acc.x) + ", " + exact(acc.y) + ", " + exact(acc.z) + ", 12.5}";
    // Passed by address in the "touches moved" row, so it must outlive the loop below.
    std::vector<rook::Touch*> touches{o.touch1, o.touch2};
    // Takes the expected position from the director's own conversion, so the rows do not depend on
    // the size of the view.
    auto gl = [&](rook::Touch* t) {
        const rook::Vec2 p = director->convertToGL(t->getLocationInView());
        return exact(static_cast<float>(p.x)) + ", " + exact(static_cast<float>(p.y));
    };
    const std::string glTouch = "{n = 3, 'began', " + gl(o.touch1) + "}";
    // All touches share one flat list of x, y and id, giving six numbers for two touches. The
    // single-touch event above carries no id.
    const std::string glTouches = "{n = 2, 'moved', {" + gl(o.touch1) + ", 3, " + gl(o.touch2) + ", 4}}";

    // The lambdas capture the locals above by reference, so the table can be used only inside this
    // test.
    struct Row {
        const char* name;
        int kind;                     // kind registered on the owner; -1: the row's id is in its record
        // Receives the recorder's id. Rows with kind -1 must put it into their record, as nothing
        // is registered for them; the others ignore it.
        std::function<int(int handler)> send;
        std::string expected;         // "nil": the handler is not called
    } rows[] = {
        {"node enter", 0, [&](int) { return sendNode(rook::kNodeOnEnter); }, "{n = 1, 'enter'}"},
        {"node exit", 0, [&](int) { return sendNode(rook::kNodeOnExit); }, "{n = 1, 'exit'}"},
        {"node transition finished", 0, [&](int) { return sendNode(2); }, "{n = 1, 'enterTransitionFinish'}"},
        {"node transition starts", 0, [&](int) { return sendNode(3); }, "{n = 1, 'exitTransitionStart'}"},
        {"node cleanup", 0, [&](int) { return sendNode(4); }, "{n = 1, 'cleanup'}"},
        {"node unknown code", 0, [&](int) { return sendNode(9); }, "nil"},
        {"menu click", 1,
         [&](int) {
             // The record holds only the owner, yet two arguments are expected: the owner's tag,
             // 5, and the owner itself.
             rook::ObjectScriptData data{o.owner, nullptr};
             rook::ScriptEvent event(rook::kMenuClickedEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 2, 5, owner}"},
        {"call-func with target", 2,
         [&](int) {
             rook::ObjectScriptData data{o.owner, o.other};
             rook::ScriptEvent event(rook::kCallFuncEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 1, other}"},
        {"call-func without target", 2,
         [&](int) {
             // Without a target the handler is called with no argument at all, which n = 0 tells
             // apart from a single nil.
             rook::ObjectScriptData data{o.owner, nullptr};
             rook::ScriptEvent event(rook::kCallFuncEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 0}"},
        {"schedule tick", -1,
         [&](int handler) {
             // Timer events find their handler through the id in the record, not through an owner.
             // The delta 0.5 is exact as a float, so the expected text needs no exact().
             rook::TimerScriptData data;
             data.handler = handler;
             data.delta = 0.5f;
             rook::ScriptEvent event(rook::kScheduleEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 1, 0.5}"},
        {"touch began", 4,
         [&](int) {
             rook::TouchScriptData data{rook::kScriptTouchBegan, o.owner, o.touch1, nullptr};
             rook::ScriptEvent event(rook::kTouchEvent, &data);
             return e->sendEvent(&event);
         },
         glTouch},
        {"touch unknown phase", 4,
         [&](int) {
             // A phase with no name is dropped: the handler must not run and the result must be 0.
             rook::TouchScriptData data{7, o.owner, o.touch1, nullptr};
             rook::ScriptEvent event(rook::kTouchEvent, &data);
             return e->sendEvent(&event);
         },
         "nil"},
        {"touches moved", 4,
         [&](int) {
             rook::TouchesScriptData data{rook::kScriptTouchMoved, o.owner, &touches, nullptr};
             rook::ScriptEvent event(rook::kTouchesEvent, &data);
             return e->sendEvent(&event);
         },
         glTouches},
        {"keypad back", 5,
         [&](int) {
             rook::KeypadScriptData data{6, o.owner};
             rook::ScriptEvent event(rook::kKeypadEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 1, 'backClicked'}"},
        {"keypad menu", 5,
         [&](int) {
             rook::KeypadScriptData data{18, o.owner};
             rook::ScriptEvent event(rook::kKeypadEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 1, 'menuClicked'}"},
        {"keypad other key", 5,
         [&](int) {
             // Only keys 6 and 18 have names in these rows. Another key must not reach the
             // handler.
             rook::KeypadScriptData data{3, o.owner};
             rook::ScriptEvent event(rook::kKeypadEvent, &data);
             return e->sendEvent(&event);
         },
         "nil"},
        {"accelerometer", 6,
         [&](int) {
             rook::ObjectScriptData data{o.owner, &acc};
             rook::ScriptEvent event(rook::kAccelerometerEvent, &data);
             return e->sendEvent(&event);
         },
         accFloat},
        {"common event with source", -1,
         [&](int handler) {
             // With a source object the handler gets the event name and the object. The next row
             // leaves the source out and expects the name alone.
             rook::CommonScriptData data(handler, "evt", o.other, "");
             rook::ScriptEvent event(rook::kCommonEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 2, 'evt', other}"},
        {"common event without source", -1,
         [&](int handler) {
             rook::CommonScriptData data(handler, "evt");
             rook::ScriptEvent event(rook::kCommonEvent, &data);
             return e->sendEvent(&event);
         },
         "{n = 1, 'evt'}"},
        {"scroll view scroll", 21,
         [&](int) {
             // From here on the rows call handleEvent with a handler type instead of wrapping the
             // record in a ScriptEvent. The number in the row must be the value of that type, as
             // the handler is registered under it.
             int unused = 0;
             rook::ObjectScriptData data{o.owner, &unused};
             return e->handleEvent(HT::SCROLLVIEW_SCROLL, &data);
         },
         "{n = 1, owner}"},
        {"table cell touched", 23,
         [&](int) {
             // The record takes the address of a pointer. The copy is typed as Ref* so that its
             // address is a Ref**, which the address of o.other, a Node*, would not be.
             rook::Ref* cell = o.other;
             rook::ObjectScriptData data{o.owner, &cell};
             return e->handleEvent(HT::TABLECELL_TOUCHED, &data);
         },
         "{n = 2, owner, other}"},
        {"assets manager progress", 31,
         [&](int) {
             // Passed by address and expected as a plain number, without the owner.
             int percent = 42;
             rook::ObjectScriptData data{o.owner, &percent};
             return e->handleEvent(HT::ASSETSMANAGER_PROGRESS, &data);
         },
         "{n = 1, 42}"},
        {"assets manager success", 32,
         [&](int) {
             int unused = 0;
             rook::ObjectScriptData data{o.owner, &unused};
             return e->handleEvent(HT::ASSETSMANAGER_SUCCESS, &data);
         },
         "{n = 0}"},
        {"armature movement", 35,
         [&](int) {
             // Three nested records: the movement, a wrapper whose tag says which kind it holds,
             // and the usual owner and value pair. They point to one another's addresses, so they
             // must all live until handleEvent returns.
             rook::LuaArmatureMovementEventData movement{o.other, 1, "walk"};
             rook::LuaArmatureWrapperEventData wrapper{rook::LuaArmatureWrapperEventData::MOVEMENT_EVENT, &movement};
             rook::ObjectScriptData data{o.owner, &wrapper};
             return e->handleEvent(HT::ARMATURE_EVENT, &data);
         },
         "{n = 3, other, 1, 'walk'}"},
        {"armature frame event", 35,
         [&](int) {
             // Uses the same handler type as the movement row. The wrapper's tag alone makes the
             // handler get the four frame arguments.
             rook::LuaArmatureFrameEventData frame{o.other, "hit", 3, 4};
             rook::LuaArmatureWrapperEventData wrapper{rook::LuaArmatureWrapperEventData::FRAME_EVENT, &frame};
             rook::ObjectScriptData data{o.owner, &wrapper};
             return e->handleEvent(HT::ARMATURE_EVENT, &data);
         },
         "{n = 4, other, 'hit', 3, 4}"},
        {"acceleration listener", 36,
         [&](int) {
             rook::LuaEventAccelerationData accData{&acc, o.event};
             rook::ObjectScriptData data{o.owner, &accData};
             return e->handleEvent(HT::EVENT_ACC, &data);
         },
         accDouble},
        {"custom listener", 37,
         [&](int) {
             // The event object itself is the value here, without a record around it as in the
             // keyboard, touch and mouse rows.
             rook::ObjectScriptData data{o.owner, o.event};
             return e->handleEvent(HT::EVENT_CUSTOM, &data);
         },
         "{n = 1, event}"},
        {"key released", 39,
         [&](int) {
             rook::LuaEventKeyboarData key{124, o.event};
             rook::ObjectScriptData data{o.owner, &key};
             return e->handleEvent(HT::EVENT_KEYBOARD_RELEASED, &data);
         },
         "{n = 2, 124, event}"},
        {"one touch began", 40,
         [&](int) {
             rook::LuaEventTouchData touch{o.touch1, o.event};
             rook::ObjectScriptData data{o.owner, &touch};
             return e->handleEvent(HT::EVENT_TOUCH_BEGAN, &data);
         },
         "{n = 2, touch1, event}"},
        {"all touches ended", 46,
         [&](int) {
             // Listeners get the touch objects in a table, in the order of the vector, where the
             // older touches event gives coordinates.
             rook::LuaEventTouchesData all{touches, o.event};
             rook::ObjectScriptData data{o.owner, &all};
             return e->handleEvent(HT::EVENT_TOUCHES_ENDED, &data);
         },
         "{n = 2, {touch1, touch2}, event}"},
        {"all touches, none", 44,
         [&](int) {
             // With an empty touch list there is nothing to report, so the handler is expected not
             // to run.
             rook::LuaEventTouchesData all{{}, o.event};
             rook::ObjectScriptData data{o.owner, &all};
             return e->handleEvent(HT::EVENT_TOUCHES_BEGAN, &data);
         },
         "nil"},
        {"mouse scroll", 51,
         [&](int) {
             rook::LuaEventMouseData mouse{o.event};
             rook::ObjectScriptData data{o.owner, &mouse};
             return e->handleEvent(HT::EVENT_MOUSE_SCROLL, &data);
         },
         "{n = 1, event}"},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's record, which could otherwise pass for this row's. ASSERT ends
        // the test if even this fails.
        ASSERT_EQ(runString("received = nil"), "");
        const int handler = recorder();
        // Rows with kind 0 or above are found through the owner and the handler type, so the
        // recorder has to be registered before the event is sent.
        if (row.kind >= 0)
            rook::ScriptHandlerMgr::getInstance()->registerScriptHandler(o.owner, handler, static_cast<HT>(row.kind));
        const int result = row.send(handler);
        // Sending must leave the Lua stack empty, whether or not a handler ran.
        EXPECT_EQ(lua_gettop(L()), 0);
        if (row.expected == "nil") {
            // The recorder would have returned 1, so 0 confirms together with the nil below that
            // no handler was called.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(runString("assert(received == nil, 'handler called')"), "");
        } else {
            EXPECT_EQ(runString("require('expect').eq(received, " + row.expected + ")"), "");
        }
        // Several rows use the same kind, such as 0 for all node events, so each takes its handler
        // away before the next one registers its own.
        if (row.kind >= 0)
            rook::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(o.owner, static_cast<HT>(row.kind));
    }
}

// A control event carries a bit mask, and bit n goes to handler type 7 + n: bit 0 to 7 and bit 5
// to 12. Type 9 would need bit 2, which is not set, so it must stay silent.
TEST_F(EngineEventsTest, ControlEventCallsOneHandlerPerSetBit)
{
    auto* mgr = rook::ScriptHandlerMgr::getInstance();
    ASSERT_EQ(runString("calls = {}"), "");
    for (int kind : {7, 12, 9}) {
        // Each handler adds its own number to calls and returns that number, so both the order of
        // the calls and the source of the result can be checked.
        const std::string code = "return function(control, mask) calls[#calls + 1] = {" + std::to_string(kind) +
                                 ", control, mask} return " + std::to_string(kind) + " end";
        luaL_loadstring(L(), code.c_str());
        lua_call(L(), 0, 1);
        mgr->registerScriptHandler(objects.owner, toluafix_store_function(L(), -1), static_cast<HT>(kind));
        // Cleared only after registering, because toluafix_store_function reads the function from
        // the top of the stack.
        lua_settop(L(), 0);
    }
    int mask = (1 << 0) | (1 << 5);
    rook::ObjectScriptData data{objects.owner, &mask};
    rook::ScriptEvent event(rook::kControlEvent, &data);
    // The mask is 1 + 32 = 33 and each called handler gets it whole. The result is 12, the return
    // value of the handler called last.
    EXPECT_EQ(engine->sendEvent(&event), 12);
    EXPECT_EQ(runString("require('expect').eq(calls, {{7, owner, 33}, {12, owner, 33}})"), "");
}

// Covers handlers whose return values the engine needs, here the two numbers of a cell size.
TEST_F(EngineEventsTest, TableViewDataSourceHandsResultsToTheReader)
{
    luaL_loadstring(L(), "return function(view, index) asked = {view, index} return 30.5, 40 end");
    lua_call(L(), 0, 1);
    rook::ScriptHandlerMgr::getInstance()->registerScriptHandler(objects.owner, toluafix_store_function(L(), -1),
                                                                 HT::TABLECELL_SIZE_FOR_INDEX);
    lua_settop(L(), 0);
    long long index = 6;
    // The record takes the address of a pointer to the index, one step more than the percent in
    // the progress row. The script still gets the plain number 6.
    long long* indexAddress = &index;
    rook::ObjectScriptData data{objects.owner, &indexAddress};
    std::vector<double> size;
    // Asks for two results and expects the reader to run while they are on the stack: the first at
    // -2, the second at -1. The reader pops them itself, using the count it is given.
    EXPECT_EQ(engine->handleEventWithResults(HT::TABLECELL_SIZE_FOR_INDEX, &data, 2,
                                             [&](lua_State* s, int n) {
                                                 size = {lua_tonumber(s, -2), lua_tonumber(s, -1)};
                                                 lua_pop(s, n);
                                             }),
              1);
    EXPECT_EQ(size, (std::vector<double>{30.5, 40}));
    EXPECT_EQ(runString("require('expect').eq(asked, {owner, 6})"), "");
    // Asking for no results gives 0, and so does a type with no handler registered on the owner in
    // this test. The null reader must not be called in either case.
    EXPECT_EQ(engine->handleEventWithResults(HT::TABLECELL_SIZE_FOR_INDEX, &data, 0, nullptr), 0);
    EXPECT_EQ(engine->handleEventWithResults(HT::NODE, &data, 1, nullptr), 0);
}

// The engine's own senders reach the scripts: a node entering and leaving a running scene.
TEST_F(EngineEventsTest, RunningSceneSendsNodeEvents)
{
    auto* scene = rook::Scene::create();
    auto* child = rook::Node::create();
    scene->addChild(child);
    // The script below registers a handler on the child by this name, so the global has to exist
    // first.
    pushGlobal(child, "child");
    // Registers through the script-side manager this time. The last argument, 0, is the type used
    // for the node events in the rows above.
    EXPECT_SCRIPT_OK(runString(R"(
        heard = {}
        ScriptHandlerMgr:getInstance():registerScriptHandler(child, function(name) heard[#heard + 1] = name end, 0)
    )"));
    // The handler is already in place when the scene starts to run, otherwise "enter" would be
    // missed.
    director->runWithScene(scene);
    frame();
    frame();
    // Removed while the scene is running, so that the child goes through leaving and cleanup as
    // well. The check below then compares the whole sequence, order included.
    child->removeFromParent();
    EXPECT_SCRIPT_OK(runString("require('expect').eq(heard, {'enter', 'enterTransitionFinish', "
                               "'exitTransitionStart', 'exit', 'cleanup'})"));
}

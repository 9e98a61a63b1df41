// Script timers on the scheduler, script call-func actions, and the action creators that take
// action lists or point lists: sequences, spawns, splines and Bezier paths; reversal of camera
// and grid actions and the orbit camera's spherical coordinates.
#include <memory>

#include "rook/foundation/Scheduler.h"
#include "rook/scene/Node.h"
#include "rook/scene/PointArray.h"
#include "rook/scene/actions/ActionCamera.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/actions/SplineActions.h"
#include "rook/scene/actions/grid/GridAction.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

using rook::ScriptHandlerMgr;

// ---- Scheduler -------------------------------------------------------------------------------

int tolua_rook_Scheduler_scheduleScriptFunc(lua_State* L)
{
    // The count leaves out the receiver at index 1, so the three script arguments sit at indexes
    // 2, 3 and 4.
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Scheduler:scheduleScriptFunc", argc, 3);
    auto* scheduler = luaconv_receiver<rook::Scheduler>(L, "rk.Scheduler", "lua_rook_Scheduler_scheduleScriptFunc");
    // The receiver is resolved before the function is stored, so a call that fails on its receiver
    // has not yet taken a handler.
    const int handler = manual_store_function(L, 2);
    const float interval = static_cast<float>(manual_number(L, 3, 0));
    const bool paused = manual_truth(L, 4, false);
    lua_pushinteger(L, scheduler->scheduleScriptFunc(handler, interval, paused));
    return 1;
}

// Takes the entry number that scheduleScriptFunc returned to the script. That number comes from
// the scheduler and is not the id of the stored function.
int tolua_rook_Scheduler_unscheduleScriptEntry(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Scheduler:unscheduleScriptEntry", argc, 1);
    auto* scheduler = luaconv_receiver<rook::Scheduler>(L, "rk.Scheduler", "lua_rook_Scheduler_unscheduleScriptEntry");
    scheduler->unscheduleScriptEntry(
        luaconv_check_int(L, manual_number(L, 2, 0), "rk.Scheduler:unscheduleScriptEntry: the entry"));
    return 0;
}

// ---- Call-func actions ---------------------------------------------------------------------------

namespace {
// What a script call-func action runs: the action's own handler with its target and, on the
// first execution of the action or any clone of it, the extra value when that is a table.
struct ActionManualCallFunc {
    lua_State* state = nullptr;
    bool hasExtra = false;
    int extraRef = LUA_NOREF;
    // Copies of this functor share the one flag, so whichever copy runs first gives the registry
    // reference back and the others see that it is gone.
    std::shared_ptr<bool> extraReleased;

    // Finds the handler through the action passed in and not through a captured id, so each action
    // runs what is registered under itself. The functor is const; the one thing it changes is the
    // flag behind the shared pointer.
    void operator()(rook::Ref* action, rook::Node* target) const
    {
        const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(action, ScriptHandlerMgr::HandlerType::CALLFUNC);
        rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
        // With no handler or no engine nothing is pushed and the flag stays as it is, so the extra
        // value is still pending for a later execution.
        if (!handler || !engine)
            return;
        rook::LuaStack* stack = engine->getLuaStack();
        // The call runs on the engine's state, while the reference was taken in the state that
        // called create. A coroutine and its main state share one registry, so the reference
        // resolves here in both cases.
        lua_State* L = stack->getLuaState();
        // The target goes first and the extra value above it, which makes them the first and
        // second argument. numArgs has to match what was pushed.
        luaconv_push_object(L, "rk.Node", target);
        int numArgs = 1;
        const bool extraPending = hasExtra && !*extraReleased;
        // The reference may be read only while it is unreleased; afterwards luaL_ref can hand the
        // same slot to an unrelated value.
        if (extraPending) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, extraRef);
            // An extra value that is no table is popped again so that the stack agrees with
            // numArgs. Created with (f, {1}) the action calls f(target, {1}); created with (f, 5)
            // it calls f(target).
            if (lua_istable(L, -1))
                numArgs = 2;
            else
                lua_pop(L, 1);
        }
        stack->executeFunctionByHandler(handler, numArgs);
        // The flag is tested again because the script function may itself have run another copy of
        // this action, which then released the reference. A second luaL_unref would put the slot
        // on the free list twice, and two later references could share it. A value that was no
        // table is released here as well.
        if (extraPending && !*extraReleased) {
            luaL_unref(L, LUA_REGISTRYINDEX, extraRef);
            *extraReleased = true;
        }
        stack->clean();
    }
};
} // namespace

int tolua_rook_CallFunc_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.CallFunc:create", argc, 1);
    const int handler = manual_store_function(L, 2);
    ActionManualCallFunc function;
    function.state = L;
    // The flag must exist before the functor is handed to the action, since copies share only what
    // is already in it.
    function.extraReleased = std::make_shared<bool>(false);
    if (argc == 2) {
        // luaL_ref pops the value it stores, so it is given a copy and the argument stays in
        // place. A nil extra yields LUA_REFNIL, which reads back as nil and which luaL_unref
        // ignores.
        lua_pushvalue(L, 3);
        function.extraRef = luaL_ref(L, LUA_REGISTRYINDEX);
        function.hasExtra = true;
    }
    rook::LuaCallFunc* action = rook::LuaCallFunc::create(function);
    if (!action) {
        // Without an action nothing would ever use the stored function or the extra reference, so
        // both are given back here.
        manual_release_handler(handler);
        if (function.hasExtra)
            luaL_unref(L, LUA_REGISTRYINDEX, function.extraRef);
        return 0;
    }
    // Registered under the same CALLFUNC kind that ActionManualCallFunc looks up. Without this
    // step the action would run and find no handler.
    manual_register_handler(action, handler, ScriptHandlerMgr::HandlerType::CALLFUNC);
    luaconv_push_object(L, "rk.CallFunc", action);
    return 1;
}

// ---- Sequences and spawns ----------------------------------------------------------------------

namespace {
// The actions of a creator call: one array argument, or the arguments themselves; values that
// carry no action are skipped.
void actionManualCollect(lua_State* L, int argc, rook::Vector<rook::FiniteTimeAction*>* actions)
{
    // Only a lone table counts as a list, so create({a, b}) and create(a, b) collect the same two
    // actions in the same order.
    if (argc == 1 && lua_istable(L, 2)) {
        const int n = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            if (auto* action = manual_object_as<rook::FiniteTimeAction>(L, -1))
                actions->pushBack(action);
            // Pops the element whether or not it was an action, so the stack does not grow with
            // the length of the list.
            lua_pop(L, 1);
        }
        return;
    }
    // The bounds are stack indexes: with the receiver at 1 and argc 3, the actions are looked for
    // at 2, 3 and 4.
    for (int i = 2; i <= argc + 1; ++i)
        if (auto* action = manual_object_as<rook::FiniteTimeAction>(L, i))
            actions->pushBack(action);
}
} // namespace

int tolua_rook_Sequence_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Sequence:create", argc, 1);
    rook::Vector<rook::FiniteTimeAction*> actions;
    actionManualCollect(L, argc, &actions);
    // An empty list, for example when no argument carried an action, never reaches
    // Sequence::create; the script gets nil.
    luaconv_push_object(L, "rk.Sequence", actions.empty() ? nullptr : rook::Sequence::create(actions));
    return 1;
}

int tolua_rook_Spawn_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Spawn:create", argc, 1);
    rook::Vector<rook::FiniteTimeAction*> actions;
    actionManualCollect(L, argc, &actions);
    // Same rule as for sequences: nothing collected means nil and no call to Spawn::create.
    luaconv_push_object(L, "rk.Spawn", actions.empty() ? nullptr : rook::Spawn::create(actions));
    return 1;
}

// ---- Splines and Bezier paths ------------------------------------------------------------------

namespace {
// The point list of argument 3 as an autoreleased point array; null when it does not read or
// is empty.
rook::PointArray* actionManualPoints(lua_State* L, int index)
{
    // These starting values matter: for an empty table the reader succeeds without touching
    // either, which leaves count 0 and a null pointer.
    rook::Vec2* points = nullptr;
    int count = 0;
    // A failed read hands over no buffer, so there is nothing to free on this path.
    if (!luaconv_read_vec2_array(L, index, &points, &count))
        return nullptr;
    rook::PointArray* array = count >= 1 ? rook::PointArray::create(count) : nullptr;
    if (array)
        for (int i = 0; i < count; ++i)
            array->addControlPoint(points[i]);
    // The reader allocates with new[] and leaves ownership to its caller. Deleting the null
    // pointer of an empty list does nothing.
    delete[] points;
    return array;
}

// Shared body of the spline creators. withTension sets the expected count (3 or 2) and whether
// argument 4 is read, while T decides at compile time which create overload is called; the two
// must agree, so true goes with CardinalSplineBy alone.
template <class T>
int actionManualSpline(lua_State* L, const char* message, const char* type, bool withTension)
{
    const int argc = manual_argc(L);
    const int expected = withTension ? 3 : 2;
    if (argc != expected)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, expected);
    double duration = 0, tension = 0;
    // An argument of the wrong kind ends the call with no results, which a script sees as nil. The
    // count message is kept for a wrong count and for an action that could not be made.
    if (!luaconv_read_number(L, 2, &duration))
        return 0;
    if (!lua_istable(L, 3))
        return 0;
    if (withTension && !luaconv_read_number(L, 4, &tension))
        return 0;
    rook::PointArray* points = actionManualPoints(L, 3);
    rook::ActionInterval* action = nullptr;
    // An empty list, or one with an element that is no table, gives no point array; action then
    // stays null and the call ends in the message below.
    if (points) {
        if constexpr (std::is_same_v<T, rook::CardinalSplineBy>)
            action = T::create(static_cast<float>(duration), points, static_cast<float>(tension));
        else
            action = T::create(static_cast<float>(duration), points);
    }
    if (!action)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, expected);
    luaconv_push_object(L, type, action);
    return 1;
}

// Shared body of the two Bezier creators. The list holds the first control point, the second
// control point and the end position, in that order; points after the third are ignored.
template <class T>
int actionManualBezier(lua_State* L, const char* message, const char* type)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, 2);
    double duration = 0;
    rook::Vec2* points = nullptr;
    int count = 0;
    // The list is read last, so a failure in an earlier test leaves no buffer to free.
    if (!luaconv_read_number(L, 2, &duration) || !lua_istable(L, 3) ||
        !luaconv_read_vec2_array(L, 3, &points, &count))
        return 0;
    // An empty list also arrives here, with count 0 and a null pointer, and ends without results
    // like any list of one or two points.
    if (count < 3) {
        delete[] points;
        return 0;
    }
    rook::BezierConfig config;
    config.controlPoint_1 = points[0];
    config.controlPoint_2 = points[1];
    config.endPosition = points[2];
    // The three points have been copied into config, so the buffer is no longer needed when the
    // action is made.
    delete[] points;
    T* action = T::create(static_cast<float>(duration), config);
    if (!action)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, message, argc, 2);
    luaconv_push_object(L, type, action);
    return 1;
}
} // namespace

int tolua_rook_CardinalSplineBy_create(lua_State* L)
{
    return actionManualSpline<rook::CardinalSplineBy>(L, "rk.CardinalSplineBy:create", "rk.CardinalSplineBy", true);
}

int tolua_rook_CatmullRomBy_create(lua_State* L)
{
    return actionManualSpline<rook::CatmullRomBy>(L, "rk.CatmullRomBy:create", "rk.CatmullRomBy", false);
}

int tolua_rook_CatmullRomTo_create(lua_State* L)
{
    return actionManualSpline<rook::CatmullRomTo>(L, "rk.CatmullRomTo:create", "rk.CatmullRomTo", false);
}

int tolua_rook_BezierBy_create(lua_State* L)
{
    return actionManualBezier<rook::BezierBy>(L, "rk.BezierBy:create", "rk.BezierBy");
}

int tolua_rook_BezierTo_create(lua_State* L)
{
    return actionManualBezier<rook::BezierTo>(L, "rk.BezierTo:create", "rk.BezierTo");
}

// ---- Camera and grid actions ---------------------------------------------------------------

namespace {
template <class T>
int actionManualReverse(lua_State* L, const char* message, const char* type, const char* binding)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, 0);
    // Should reverse() give null, the cast below is null too and luaconv_push_object pushes nil.
    rook::ActionInterval* reversed = luaconv_receiver<T>(L, type, binding)->reverse();
    // The engine reverses these actions by wrapping them in a time reversal, which is no camera
    // or grid action: typed as one, the class's rows would work on an object of another class.
    // The class name is the fallback only for a result of that class.
    luaconv_push_object(L, dynamic_cast<T*>(reversed) ? type : "rk.ActionInterval", reversed);
    return 1;
}
} // namespace

int tolua_rook_ActionCamera_reverse(lua_State* L)
{
    return actionManualReverse<rook::ActionCamera>(L, "rk.ActionCamera:reverse", "rk.ActionCamera",
                                                   "lua_rook_ActionCamera_reverse");
}

int tolua_rook_GridAction_reverse(lua_State* L)
{
    return actionManualReverse<rook::GridAction>(L, "rk.GridAction:reverse", "rk.GridAction",
                                                 "lua_rook_GridAction_reverse");
}

int tolua_rook_OrbitCamera_sphericalRadius(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.OrbitCamera:sphericalRadius", argc, 3);
    auto* orbit = luaconv_receiver<rook::OrbitCamera>(L, "rk.OrbitCamera", "lua_rook_OrbitCamera_sphericalRadius");
    float radius = static_cast<float>(manual_number(L, 2, 0));
    float zenith = static_cast<float>(manual_number(L, 3, 0));
    float azimuth = static_cast<float>(manual_number(L, 4, 0));
    // The three variables are passed by address and serve as both input and output, so a value the
    // call does not write comes back as the script gave it, rounded to float: 0.1 would return as
    // about 0.100000001.
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    // Three separate results in the order of the arguments: radius, zenith, azimuth.
    return 3;
}

// Script handlers of the animation state's reports: registerSpineEventHandler(function, kind)
// installs, for kind 0 start, 1 interrupt, 2 end, 3 complete, 4 dispose or 5 event, a listener
// that calls the function with one table {type, trackIndex, animation, loopCount[, eventData]},
// and enters the function in the handler registry under the kind's handler type, so that it is
// released with the node.
#include "rook/scripting/lua-bindings/manual/spine/LuaSpineManual.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "rook/foundation/Truncate.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/spine/LuaSkeletonAnimation.h"
#include "third_party/spine/AnimationState.h"

using rook::ScriptHandlerMgr;
using spine::SkeletonAnimation;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// The kind number indexes both arrays below and selects the setter in installSpineListener, so all
// three must keep the same order. Nothing checks the index at the point of use; the two script
// functions limit it to 0..5 first.
constexpr int kSpineKinds = 6;
const char* const kKindTexts[kSpineKinds] = {"start", "interrupt", "end", "complete", "dispose", "event"};
const HandlerType kKindHandlers[kSpineKinds] = {
    HandlerType::EVENT_SPINE_ANIMATION_START,    HandlerType::EVENT_SPINE_ANIMATION_INTERRUPT,
    HandlerType::EVENT_SPINE_ANIMATION_END,      HandlerType::EVENT_SPINE_ANIMATION_COMPLETE,
    HandlerType::EVENT_SPINE_ANIMATION_DISPOSE,  HandlerType::EVENT_SPINE_ANIMATION_EVENT,
};

// Whole loops played: the track time over the animation's end, rounded down (0 for an animation
// without length).
int spineLoopCount(const spine::TrackEntry* entry)
{
    const float end = entry->getAnimationEnd();
    // Written as a negated comparison so that a NaN end also returns 0 rather than reaching the
    // division.
    if (!(end > 0))
        return 0;
    // A track time of 2.5 over an end of 1.0 gives floor(2.5) = 2 loops. A time of -0.5 gives -1,
    // which the max below raises to 0.
    const double loops = std::floor(static_cast<double>(entry->getTrackTime()) / end);
    return std::max(0, rook::truncateToInt(loops));
}

void callSpineHandler(SkeletonAnimation* node, int handler, int kind, spine::TrackEntry* entry, const spine::Event* event)
{
    // Handler 0 is what toluafix_store_function returns for a value that is not a function, so it
    // never names a stored one.
    if (!node || handler == 0 || !entry)
        return;
    // A report that arrives when there is no engine, stack or Lua state is dropped silently.
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    rook::LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    if (!stack || !stack->getLuaState())
        return;
    rook::LuaVariantDict table;
    table["type"] = rook::LuaVariant::stringValue(kKindTexts[kind]);
    table["trackIndex"] = rook::LuaVariant::intValue(entry->getTrackIndex());
    table["animation"] = rook::LuaVariant::stringValue(entry->getAnimation() ? entry->getAnimation()->getName() : "");
    table["loopCount"] = rook::LuaVariant::intValue(spineLoopCount(entry));
    // Only the event listener passes an event; the other five pass null, so their tables have no
    // eventData field.
    if (kind == 5 && event) {
        rook::LuaVariantDict data;
        data["name"] = rook::LuaVariant::stringValue(event->data ? event->data->name : "");
        data["intValue"] = rook::LuaVariant::intValue(event->intValue);
        data["floatValue"] = rook::LuaVariant::floatValue(event->floatValue);
        data["stringValue"] = rook::LuaVariant::stringValue(event->stringValue);
        table["eventData"] = rook::LuaVariant::dictValue(data);
    }
    stack->pushLuaVariantDict(table);
    // The 1 is the number of arguments already on the stack, here the single table pushed just
    // above.
    stack->executeFunctionByHandler(handler, 1);
}

// Installs the listener of that kind (an empty one for handler -1).
void installSpineListener(SkeletonAnimation* node, int kind, int handler)
{
    // Events need their own branch because their listener takes the event as a second parameter,
    // while the other kinds share one signature.
    if (kind == 5) {
        SkeletonAnimation::EventListener listener;
        // With handler -1 the listener stays empty, and setting it replaces the one in place. A
        // filled one captures the node as a plain pointer and the function as its id, so it keeps
        // neither alive itself.
        if (handler >= 0)
            listener = [node, handler](spine::TrackEntry* entry, spine::Event* event) { callSpineHandler(node, handler, 5, entry, event); };
        node->setEventListener(listener);
        return;
    }
    SkeletonAnimation::EntryListener listener;
    if (handler >= 0)
        listener = [node, handler, kind](spine::TrackEntry* entry) { callSpineHandler(node, handler, kind, entry, nullptr); };
    // Kind 5 has already returned and both callers limit the range, so the default branch is not
    // reached from here.
    switch (kind) {
    case 0:
        node->setStartListener(listener);
        break;
    case 1:
        node->setInterruptListener(listener);
        break;
    case 2:
        node->setEndListener(listener);
        break;
    case 3:
        node->setCompleteListener(listener);
        break;
    case 4:
        node->setDisposeListener(listener);
        break;
    default:
        break;
    }
}

// sp.SkeletonAnimation:registerSpineEventHandler(function, kind)
int spineRegisterEventHandler(lua_State* L)
{
    tolua_Error err;
    // Index 1 is the node, 2 the function and 3 the kind; index 4 must be empty, so extra
    // arguments are an error too.
    if (!tolua_isusertype(L, 1, "sp.SkeletonAnimation", 0, &err) || !toluafix_check_function(L, 2, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return manual_argument_error(L, "registerSpineEventHandler", &err);
    auto* node = luaconv_receiver<SkeletonAnimation>(L, "sp.SkeletonAnimation",
                                                     "lua_rook_spine_SkeletonAnimation_registerSpineEventHandler");
    // Stores the function in the registry under a new id, even if the same function was stored
    // before. From here on every path must either hand the id to the handler registry or release
    // it.
    const int handler = toluafix_store_function(L, 2);
    const int kind = rook::truncateToInt(tolua_tonumber(L, 3, 0));
    if (kind < 0 || kind >= kSpineKinds) {
        // No listener of that kind: nothing would ever call or release the function.
        manual_release_handler(handler);
        return 0;
    }
    installSpineListener(node, kind, handler);
    // The listener alone does not own the function. This entry is what lets
    // unregisterSpineEventHandler, or the destructor of LuaSkeletonAnimation, find it by node and
    // release it.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler, kKindHandlers[kind]);
    return 0;
}

// sp.SkeletonAnimation:unregisterSpineEventHandler(kind): removes the kind's listener and its
// function; a number that is no kind removes those of the start kind.
int spineUnregisterEventHandler(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "sp.SkeletonAnimation", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return manual_argument_error(L, "unregisterScriptHandler", &err);
    auto* node = luaconv_receiver<SkeletonAnimation>(L, "sp.SkeletonAnimation",
                                                     "lua_rook_spine_SkeletonAnimation_unregisterSpineEventHandler");
    const int number = rook::truncateToInt(tolua_tonumber(L, 2, 0));
    // For example 5 stays 5, while 6 and -1 both become 0. This differs from registering, where
    // such numbers are ignored.
    const int kind = number >= 0 && number < kSpineKinds ? number : 0;
    // The listener goes first, so that no report can call the handler id once its function has
    // been removed.
    installSpineListener(node, kind, -1);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, kKindHandlers[kind]);
    return 0;
}

// A file name: a string or a number as its text.
const char* spineFileName(lua_State* L, int index)
{
    // Booleans, nil and tables raise a Lua error, which does not return. For a number lua_tostring
    // converts the stack slot itself to a string, so the returned pointer holds as long as that
    // argument stays on the stack.
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        luaL_error(L, "'createWithFile' function of SkeletonAnimation takes file names as strings, not %s",
                   lua_typename(L, type));
    return lua_tostring(L, index);
}

// sp.SkeletonAnimation:create(dataFile, atlasFile[, scale])
int spineCreate(lua_State* L)
{
    // The count leaves out the receiver: two arguments lie at indexes 2 and 3, and the optional
    // scale at 4.
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, "'%s' function of SkeletonAnimation has wrong number of arguments: %d, was expecting %d\n",
                                  "createWithFile", argc, 2);
    const char* dataFile = spineFileName(L, 2);
    const char* atlasFile = spineFileName(L, 3);
    // A third argument that is not a number is no error but gives scale 1. Lua also accepts
    // numeric text here, so "0.5" scales by 0.5.
    const float scale = argc == 3 && lua_isnumber(L, 4) ? static_cast<float>(lua_tonumber(L, 4)) : 1.0f;
    luaconv_push_object(L, "sp.SkeletonAnimation", LuaSkeletonAnimation::createWithFile(dataFile, atlasFile, scale));
    return 1;
}

// sp.SkeletonAnimation:setBlendFunc(source, destination); other counts go to the renderer's
// generated row (upvalue 1).
int spineSetBlendFunc(lua_State* L)
{
    if (manual_argc(L) != 2) {
        // Puts the renderer's function below all arguments, receiver included. With a receiver and
        // one argument the stack grows from 2 to 3 values and the call takes 2. The call consumes
        // them all, so whatever is left on the stack is the results, and its height is their
        // count.
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    static LuaSelfCache self;
    auto* node = luaconv_self<SkeletonAnimation>(L, "sp.SkeletonAnimation", self, "lua_rook_spine_SkeletonAnimation_setBlendFunc");
    int source = 0, destination = 0;
    if (!luaconv_read_int32(L, 2, &source) || !luaconv_read_int32(L, 3, &destination))
        return 0;
    // The numbers are read as signed and reinterpreted as unsigned, so -1 would become 4294967295.
    node->setBlendFunc(rook::BlendFunc{static_cast<uint32_t>(source), static_cast<uint32_t>(destination)});
    return 0;
}

// sp.SkeletonAnimation:addAnimation(track, name, loop[, delay]) and setAnimation(track, name,
// loop): the node; nothing when an argument does not convert.
int spineTrackRow(lua_State* L, bool add)
{
    const int argc = manual_argc(L);
    // Only addAnimation may have a fourth argument, the delay; setAnimation with four is a count
    // error. The message names 3 as the expected count for both.
    if (argc != 3 && !(add && argc == 4))
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, add ? "addAnimation" : "setAnimation", argc, 3);
    static LuaSelfCache self;
    auto* node = luaconv_self<SkeletonAnimation>(L, "sp.SkeletonAnimation", self,
                                                  add ? "lua_rook_spine_SkeletonAnimation_addAnimation"
                                                      : "lua_rook_spine_SkeletonAnimation_setAnimation");
    int track = 0;
    std::string name;
    bool loop = false;
    double delay = 0;
    // The reads stop at the first failure, before the node is touched, so a bad argument leaves
    // its tracks unchanged. The delay is read only when given and is otherwise 0.
    if (!luaconv_read_int32(L, 2, &track) || !luaconv_read_string(L, 3, &name) || !luaconv_read_bool(L, 4, &loop) ||
        (argc == 4 && !luaconv_read_number(L, 5, &delay)))
        return 0;
    if (add)
        node->addAnimation(track, name, loop, static_cast<float>(delay));
    else
        node->setAnimation(track, name, loop);
    // Returning the receiver lets scripts chain further calls on the node.
    return manual_self(L);
}

int spineAddAnimation(lua_State* L) { return spineTrackRow(L, true); }

int spineSetAnimation(lua_State* L) { return spineTrackRow(L, false); }

} // namespace

int lua_rook_spine_register_manual(lua_State* L)
{
    if (!L)
        return 0;
    luaL_getmetatable(L, "sp.SkeletonAnimation");
    // If the class is not registered there is no table to fill, so the rows are skipped; the pop
    // and the type mapping at the end still run.
    if (lua_istable(L, -1)) {
        static const luaL_Reg rows[] = {
            {"create", spineCreate},
            {"registerSpineEventHandler", spineRegisterEventHandler},
            {"unregisterSpineEventHandler", spineUnregisterEventHandler},
            {"addAnimation", spineAddAnimation},
            {"setAnimation", spineSetAnimation},
        };
        for (const luaL_Reg& row : rows) {
            lua_pushstring(L, row.name);
            lua_pushcfunction(L, row.func);
            // Key and function lie above the class table, hence -3. The raw set bypasses the
            // table's own __newindex handler and replaces a generated row of the same name.
            lua_rawset(L, -3);
        }
        // setBlendFunc on the class itself, handing other counts to the renderer's row.
        lua_pushstring(L, "setBlendFunc");
        // The key pushed above waits below while the renderer's row is fetched. Removing the
        // renderer's table leaves class table, key and row; if that class is not registered, the
        // nil takes the row's place, so the stack has the same shape either way.
        luaL_getmetatable(L, "sp.SkeletonRenderer");
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "setBlendFunc");
            lua_rawget(L, -2);
            lua_remove(L, -2);
        }
        // Takes the fetched value off the stack as upvalue 1, which spineSetBlendFunc calls for
        // other argument counts.
        lua_pushcclosure(L, spineSetBlendFunc, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    // The C++ subclass has no script class of its own, so its runtime type name is mapped to the
    // class that holds these rows.
    luaconv_native_type_map[typeid(LuaSkeletonAnimation).name()] = "sp.SkeletonAnimation";
    return 0;
}

int lua_rook_openSkeletonModule(lua_State* L)
{
    // The generated registration is passed first because the manual one looks up the metatable it
    // creates and would otherwise add no rows.
    return manual_register_module(L, lua_rook_spine_register_module, lua_rook_spine_register_manual);
}

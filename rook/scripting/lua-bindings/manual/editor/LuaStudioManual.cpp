#include "rook/scripting/lua-bindings/manual/editor/LuaStudioManual.h"

#include <memory>
#include <string>

#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/foundation/Vector.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/editor/CustomGUIReader.h"
#include "rook/scripting/lua-bindings/manual/editor/LuaArmatureWrapper.h"

using rook::RSLoader;
using rookstudio::Armature;
using rookstudio::ArmatureAnimation;
using rookstudio::ArmatureDataManager;
using rookstudio::Bone;
using rookstudio::timeline::ActionTimeline;
using rookstudio::timeline::ActionTimelineCache;
using rookstudio::timeline::Frame;

namespace {

// A script function kept by a callback of the engine: released when the last copy of the
// callback goes.
struct KeptFunction {
    explicit KeptFunction(int id) : handler(id) {}
    ~KeptFunction()
    {
        if (handler != 0)
            manual_release_handler(handler);
    }
    KeptFunction(const KeptFunction&) = delete;
    KeptFunction& operator=(const KeptFunction&) = delete;

    int handler;
};

// Calls the script function `handler` with the object, typed by its registered class (or
// `type` when it has none), keeping the caller's stack.
void callWithObject(int handler, rook::Ref* object, const char* type)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (engine == nullptr)
        return;
    rook::LuaStack* stack = engine->getLuaStack();
    stack->pushObject(object, type);
    stack->executeFunctionByHandler(handler, 1);
}

// ---- rks.ActionTimeline --------------------------------------------------------------------

// rks.ActionTimeline:setFrameEventCallFunc(function): the function receives each event frame
// the timeline reports. Returns nothing.
int timelineSetFrameEventCallFunc(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "'%s' function of ActionTimeline has wrong number of arguments: %d, was expecting %d\n",
                                  "setFrameEventCallFunc", argc, 1);
    static LuaSelfCache self;
    auto* timeline = luaconv_self<ActionTimeline>(L, "rks.ActionTimeline", self,
                                                  "lua_rook_ActionTimeline_setFrameEventCallFunc");
    auto kept = std::make_shared<KeptFunction>(toluafix_store_function(L, 2));
    timeline->setFrameEventCallFunc([kept](Frame* frame) {
        if (frame != nullptr)
            callWithObject(kept->handler, frame, "rks.Frame");
    });
    return 0;
}

// ---- rks.ArmatureAnimation, rks.ArmatureDataManager, rks.Bone --------------------------------

// The wrapper of the script function at `index` (handler 0 when it is no function), held by a
// retaining vector that the engine's listener keeps: replacing the listener or destroying the
// animation releases the wrapper, and with it the function.
rook::Vector<LuaArmatureWrapper*> keptWrapper(lua_State* L, int index)
{
    rook::Vector<LuaArmatureWrapper*> kept;
    if (LuaArmatureWrapper* wrapper = LuaArmatureWrapper::create(toluafix_store_function(L, index)))
        kept.pushBack(wrapper);
    return kept;
}

// rks.ArmatureAnimation:setMovementEventCallFunc(function): the function receives (armature,
// movement event type, movement id) for each movement event. Returns nothing.
int animationSetMovementEventCallFunc(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "'%s' function of ArmatureAnimation has wrong number of arguments: %d, was expecting %d\n",
                                  "setMovementEventCallFunc", argc, 1);
    static LuaSelfCache self;
    auto* animation = luaconv_self<ArmatureAnimation>(L, "rks.ArmatureAnimation", self,
                                                      "lua_rook_ArmatureAnimation_setMovementEventCallFunc");
    const rook::Vector<LuaArmatureWrapper*> kept = keptWrapper(L, 2);
    animation->setMovementEventCallFunc(
        [kept](Armature* armature, rookstudio::MovementEventType type, const std::string& movementId) {
            if (!kept.empty())
                kept.front()->movementEvent(armature, static_cast<int>(type), movementId);
        });
    return 0;
}

// rks.ArmatureAnimation:setFrameEventCallFunc(function): the function receives (bone, event
// name, key frame index, played frame index) for each frame event. Returns nothing.
int animationSetFrameEventCallFunc(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "'%s' function of ArmatureAnimation has wrong number of arguments: %d, was expecting %d\n",
                                  "setFrameEventCallFunc", argc, 1);
    static LuaSelfCache self;
    auto* animation = luaconv_self<ArmatureAnimation>(L, "rks.ArmatureAnimation", self,
                                                      "lua_rook_ArmatureAnimation_setFrameEventCallFunc");
    const rook::Vector<LuaArmatureWrapper*> kept = keptWrapper(L, 2);
    animation->setFrameEventCallFunc([kept](Bone* bone, const std::string& name, int keyFrame, int playedFrame) {
        if (!kept.empty())
            kept.front()->frameEvent(bone, name, keyFrame, playedFrame);
    });
    return 0;
}

// rks.ArmatureDataManager:addArmatureFileInfoAsync(configFile, function) or (image, sheet,
// configFile, function): loads the file on the loading thread; the function receives the share
// of pending loads completed when the file is delivered. Paths are strings or numbers; any other
// call is refused with the count message. Returns nothing.
int managerAddArmatureFileInfoAsync(lua_State* L)
{
    const int argc = manual_argc(L);
    bool paths = argc == 2 || argc == 4;
    for (int i = 2; paths && i <= argc; ++i)
        paths = lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER;
    if (!paths)
        return manual_wrong_count(L,
                                  "'%s' function of ArmatureDataManager has wrong number of arguments: %d, was expecting %d\n",
                                  "addArmatureFileInfoAsync", argc, 2);
    static LuaSelfCache self;
    auto* manager = luaconv_self<ArmatureDataManager>(L, "rks.ArmatureDataManager", self,
                                                      "lua_rook_ArmatureDataManager_addArmatureFileInfoAsync");
    LuaArmatureWrapper* wrapper = LuaArmatureWrapper::create(toluafix_store_function(L, argc + 1));
    const auto progress = static_cast<rook::SEL_SCHEDULE>(&LuaArmatureWrapper::onAsyncLoadProgress);
    if (argc == 2)
        manager->addArmatureFileInfoAsync(lua_tostring(L, 2), wrapper, progress);
    else
        manager->addArmatureFileInfoAsync(lua_tostring(L, 2), lua_tostring(L, 3), lua_tostring(L, 4), wrapper,
                                          progress);
    return 0;
}

// rks.Bone:setIgnoreMovementBoneData(flag): the flag is the argument's truth value.
int boneSetIgnoreMovementBoneData(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "'%s' function of Bone  has wrong number of arguments: %d, was expecting %d\n",
                                  "setIgnoreMovementBoneData", argc, 1);
    static LuaSelfCache self;
    auto* bone = luaconv_self<Bone>(L, "rks.Bone", self, "lua_rook_Bone_setIgnoreMovementBoneData");
    bone->setIgnoreMovementBoneData(lua_toboolean(L, 2) != 0);
    return 0;
}

// rks.Bone:getIgnoreMovementBoneData(): the flag.
int boneGetIgnoreMovementBoneData(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, "'%s' function of Bone  has wrong number of arguments: %d, was expecting %d\n",
                                  "getIgnoreMovementBoneData", argc, 0);
    static LuaSelfCache self;
    auto* bone = luaconv_self<Bone>(L, "rks.Bone", self, "lua_rook_Bone_getIgnoreMovementBoneData");
    lua_pushboolean(L, bone->getIgnoreMovementBoneData());
    return 1;
}

// ---- rks.ActionTimelineCache ---------------------------------------------------------------

// rks.ActionTimelineCache:getInstance(): the cache, as a plain value of its class.
int timelineCacheGetInstance(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return luab_wrong_count(L, LUAB_STATIC, "rks.ActionTimelineCache:getInstance", argc, 0);
    luab_push(L, "rks.ActionTimelineCache", ActionTimelineCache::getInstance());
    return 1;
}

// ---- rk.RSLoader -----------------------------------------------------------------------------

// rk.RSLoader:createTimeline(file): the layout's animation; nothing for a name that is no
// string.
int loaderCreateTimeline(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return luab_wrong_count(L, LUAB_STATIC, "rk.RSLoader:createTimeline", argc, 1);
    std::string file;
    if (!luaconv_read_string(L, 2, &file))
        return 0;
    luaconv_push_object(L, "rks.ActionTimeline", RSLoader::createTimeline(file));
    return 1;
}

// rk.RSLoader:createNode(file[, function]): the layout's root node. With a function (binary
// layouts only), the function is called with every node created below the root, after that
// node's own children, while the layout loads; then it is kept as a script handler of the root,
// released with it.
int loaderCreateNode(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string file;
    if ((argc != 1 && argc != 2) || !luaconv_read_string(L, 2, &file))
        return luab_wrong_count(L, LUAB_STATIC_OVERLOADED, "rk.RSLoader:createNode", argc, 1);
    if (argc == 1) {
        luaconv_push_object(L, "rk.Node", RSLoader::createNode(file));
        return 1;
    }
    const int handler = toluafix_store_function(L, 3);
    rook::Node* root = RSLoader::createNode(file, [handler](rook::Ref* object) {
        if (object != nullptr)
            callWithObject(handler, object, "rk.Ref");
    });
    if (handler != 0) {
        if (root != nullptr)
            rook::ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(root, handler);
        else
            manual_release_handler(handler);
    }
    luaconv_push_object(L, "rk.Node", root);
    return 1;
}

} // namespace

int lua_register_studio_manual(lua_State* L)
{
    manual_set_row(L, "rks.ActionTimeline", "setFrameEventCallFunc", timelineSetFrameEventCallFunc);
    manual_set_row(L, "rks.ActionTimelineCache", "getInstance", timelineCacheGetInstance);
    manual_set_row(L, "rks.ArmatureAnimation", "setMovementEventCallFunc", animationSetMovementEventCallFunc);
    manual_set_row(L, "rks.ArmatureAnimation", "setFrameEventCallFunc", animationSetFrameEventCallFunc);
    manual_set_row(L, "rks.ArmatureDataManager", "addArmatureFileInfoAsync", managerAddArmatureFileInfoAsync);
    manual_set_row(L, "rks.Bone", "setIgnoreMovementBoneData", boneSetIgnoreMovementBoneData);
    manual_set_row(L, "rks.Bone", "getIgnoreMovementBoneData", boneGetIgnoreMovementBoneData);
    return 1;
}

int lua_register_rsloader_manual(lua_State* L)
{
    manual_set_row(L, "rk.RSLoader", "createTimeline", loaderCreateTimeline);
    manual_set_row(L, "rk.RSLoader", "createNode", loaderCreateNode);
    return 1;
}

int lua_register_studio_module(lua_State* L)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_register_studio_classes(L);
        lua_rook_rsloader_register(L);
        lua_register_studio_manual(L);
        lua_register_rsloader_manual(L);
        lua_register_custom_gui_reader(L);
    }
    lua_settop(L, top);
    return 1;
}

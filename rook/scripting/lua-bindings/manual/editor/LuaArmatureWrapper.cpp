#include "rook/scripting/lua-bindings/manual/editor/LuaArmatureWrapper.h"

#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"

using rook::ScriptHandlerMgr;

LuaArmatureWrapper* LuaArmatureWrapper::create(int handler)
{
    auto* wrapper = new (std::nothrow) LuaArmatureWrapper();
    if (wrapper == nullptr)
        return nullptr;
    wrapper->autorelease();
    if (handler != 0)
        ScriptHandlerMgr::getInstance()->registerScriptHandler(wrapper, handler,
                                                               ScriptHandlerMgr::HandlerType::ARMATURE_EVENT);
    return wrapper;
}

LuaArmatureWrapper::~LuaArmatureWrapper() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaArmatureWrapper::send(int kind, void* payload)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (engine == nullptr)
        return;
    rook::LuaArmatureWrapperEventData event;
    event.eventType = kind;
    event.eventData = payload;
    rook::ObjectScriptData data;
    data.object = this;
    data.value = &event;
    engine->handleEvent(ScriptHandlerMgr::HandlerType::ARMATURE_EVENT, &data);
}

void LuaArmatureWrapper::onAsyncLoadProgress(float percent)
{
    send(rook::LuaArmatureWrapperEventData::FILE_ASYNC, &percent);
}

void LuaArmatureWrapper::movementEvent(rookstudio::Armature* armature, int movementType, const std::string& movementId)
{
    rook::LuaArmatureMovementEventData payload;
    payload.objTarget = armature;
    payload.movementType = movementType;
    payload.movementID = movementId;
    send(rook::LuaArmatureWrapperEventData::MOVEMENT_EVENT, &payload);
}

void LuaArmatureWrapper::frameEvent(rookstudio::Bone* bone, const std::string& eventName, int keyFrameIndex,
                                    int playedFrameIndex)
{
    rook::LuaArmatureFrameEventData payload;
    payload.objTarget = bone;
    payload.frameEventName = eventName;
    payload.originFrameIndex = keyFrameIndex;
    payload.currentFrameIndex = playedFrameIndex;
    send(rook::LuaArmatureWrapperEventData::FRAME_EVENT, &payload);
}

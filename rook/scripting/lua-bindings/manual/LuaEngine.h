// The Lua script engine: the engine's script engine, which forwards the engine's requests to
// the script stack and turns engine events into calls of the script handlers registered
// for them. One per process. Engine thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/ScriptSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"

namespace rook {

class Acceleration;

// Records handed to LuaEngine::handleEvent through ObjectScriptData::value.
struct LuaEventAccelerationData {
    Acceleration* acc = nullptr;
    Event* event = nullptr;
};
struct LuaEventKeyboarData {
    int keyCode = 0;
    Event* event = nullptr;
};
struct LuaEventTouchData {
    Touch* touch = nullptr;
    Event* event = nullptr;
};
struct LuaEventTouchesData {
    std::vector<Touch*> touches;
    Event* event = nullptr;
};
struct LuaEventMouseData {
    Event* event = nullptr;
};
// Armature events: a kind (0 movement, 1 frame event, 2 loading progress) and its payload
// (LuaArmatureMovementEventData, LuaArmatureFrameEventData, or a float).
struct LuaArmatureWrapperEventData {
    enum { MOVEMENT_EVENT = 0, FRAME_EVENT = 1, FILE_ASYNC = 2 };
    int eventType = 0;
    void* eventData = nullptr;
};
struct LuaArmatureMovementEventData {
    Ref* objTarget = nullptr;
    int movementType = 0;
    std::string movementID;
};
struct LuaArmatureFrameEventData {
    Ref* objTarget = nullptr;
    std::string frameEventName;
    int originFrameIndex = 0;
    int currentFrameIndex = 0;
};

class LuaEngine : public ScriptEngineProtocol {
public:
    // The engine, created (with its stack) on first use.
    static LuaEngine* getInstance();
    // The engine when it exists, else null.
    static LuaEngine* peekInstance();
    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    ScriptKind getScriptKind() override { return kScriptKindLua; }

    // Forwarding to the stack (names of the script runtime).
    void removeScriptObjectByObject(Ref* object);
    void removeScriptHandler(int handler);
    int reallocateScriptHandler(int handler);
    void addSearchPath(const char* path);
    void addLuaLoader(lua_CFunction func);
    int reload(const char* moduleName);

    // The engine's script engine protocol.
    void forgetObject(Ref* object) override { removeScriptObjectByObject(object); }
    void releaseHandler(LuaHandlerId handler) override { removeScriptHandler(handler); }
    LuaHandlerId reassignHandler(LuaHandlerId handler) override { return reallocateScriptHandler(handler); }
    int executeString(const char* code) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendScriptEvent(ScriptEvent* event) override { return sendEvent(event); }
    bool handleAssertion(const char* message) override { return handleAssert(message); }
    bool parseConfig(ConfigType type, const std::string& text) override;

    int sendEvent(ScriptEvent* event);
    bool handleAssert(const char* message);
    // Events for listeners, delegates and other handler kinds; `data` is an ObjectScriptData.
    int handleEvent(ScriptHandlerMgr::HandlerType kind, void* data);
    // The table-view data-source kinds (27 to 29): the reader takes the handler's results.
    int handleEventWithResults(ScriptHandlerMgr::HandlerType kind, void* data, int numResults,
                               const std::function<void(lua_State*, int)>& reader);

private:
    LuaEngine() = default;

    int handleNodeEvent(void* data);
    int handleMenuClickedEvent(void* data);
    int handleCallFuncActionEvent(void* data);
    int handleScheduler(void* data);
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);
    int handleControlEvent(void* data);
    int handleCommonEvent(void* data);
    int handleNotificationEvent(void* data);
    int handleArmatureWrapper(int handler, void* value);
    // Calls the handler with the numArgs values on the stack; the stack goes back to where it
    // was before them (empty when the engine calls).
    int callAndClean(int handler, int numArgs);

    LuaStack* _stack = nullptr;
};

} // namespace rook

// The engine's side of the script runtime: the protocol a script engine implements, the
// holder of the active engine, the event records the engine hands over, and the handler
// entries that keep script handler ids alive.
//
// The core never calls the script runtime directly; everything goes through the engine
// installed in ScriptEngineManager. Engine thread only.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"

namespace rook {

class Node;
class Touch;
class Event;
class Action;
class TimerScriptHandler;

// Names a script function kept alive by the script runtime; 0 means "no handler".
using LuaHandlerId = int;

// What getScriptKind answers.
enum ScriptKind {
    kScriptKindNone = 0,
    kScriptKindLua = 1,
};

// The type of a ScriptEvent; it decides which record the event's data points at.
enum ScriptEventType {
    kNodeEvent = 0,          // ObjectScriptData {node, int* NodeEventAction}
    kMenuClickedEvent = 1,   // ObjectScriptData {menu item, nullptr}
    kCallFuncEvent = 2,      // ObjectScriptData {action, target node or nullptr}
    kScheduleEvent = 3,      // TimerScriptData
    kTouchEvent = 4,         // TouchScriptData
    kTouchesEvent = 5,       // TouchesScriptData
    kKeypadEvent = 6,        // KeypadScriptData
    kAccelerometerEvent = 7, // ObjectScriptData {layer, Acceleration*}
    kControlEvent = 8,       // ObjectScriptData {control, int* event mask}
    kCommonEvent = 9,        // CommonScriptData
    kNotificationEvent = 10, // the notification name (const char*)
    kRestartGame = 11,       // no record
    kScriptActionEvent = 12, // ActionScriptData
};

// The action carried by a node event.
enum NodeEventAction {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// Phase carried by touch events.
enum ScriptTouchPhase {
    kScriptTouchBegan = 0,
    kScriptTouchMoved = 1,
    kScriptTouchEnded = 2,
    kScriptTouchCancelled = 3,
};

// The records below are built by the sender on its own stack for the duration of one
// sendScriptEvent call; an engine must not keep pointers to them.

struct ObjectScriptData {
    void* object = nullptr;
    void* value = nullptr;
};

struct TimerScriptData {
    LuaHandlerId handler = 0;
    float delta = 0.f;
};

struct TouchScriptData {
    int phase = kScriptTouchBegan;
    void* object = nullptr;
    Touch* touch = nullptr;
    Event* event = nullptr;
};

struct TouchesScriptData {
    int phase = kScriptTouchBegan;
    void* object = nullptr;
    const std::vector<Touch*>* touches = nullptr;
    Event* event = nullptr;
};

struct KeypadScriptData {
    int keyCode = 0;
    void* object = nullptr;
};

struct CommonScriptData {
    static constexpr size_t kTextCapacity = 64; // at most 63 characters and the terminator

    // Names and class names longer than 63 bytes are cut to 63.
    CommonScriptData(LuaHandlerId handler, const char* eventName, Ref* source = nullptr,
                     const char* sourceClassName = nullptr);

    LuaHandlerId handler = 0;
    char eventName[kTextCapacity] = {};
    Ref* eventSource = nullptr;
    char eventSourceClassName[kTextCapacity] = {}; // empty means the base object class
};

struct ActionScriptData {
    void* action = nullptr;
    int* eventType = nullptr;
    void* param = nullptr;
};

struct ScriptEvent {
    ScriptEvent(int type, void* data) : type(type), data(data) {}
    int type;
    void* data;
};

// What the core expects of a script engine. The optional hooks have empty defaults.
class ScriptEngineProtocol {
public:
    enum class ConfigType { NONE, EDITOR };

    virtual ~ScriptEngineProtocol() = default;

    virtual ScriptKind getScriptKind() { return kScriptKindNone; }

    // Hooks for sharing object ownership with the script side.
    virtual void retainScriptObject(Ref* owner, Ref* target) {}
    virtual void rootScriptObject(Ref* target) {}
    virtual void unrootScriptObject(Ref* target) {}
    virtual void releaseScriptObject(Ref* owner, Ref* target) {}
    virtual void releaseAllChildrenRecursive(Node* node) {}
    virtual void releaseAllNativeRefs(Ref* owner) {}

    // The object is being destroyed: drop its script twin and every handler registered
    // for it. Called by Ref's destructor for objects with a non-zero script id.
    virtual void forgetObject(Ref* object) = 0;
    // The script function behind the id is no longer needed.
    virtual void releaseHandler(LuaHandlerId handler) = 0;
    // A new handler id for the same script function.
    virtual LuaHandlerId reassignHandler(LuaHandlerId handler) { return 0; }
    // Runs script source text; 0 on success.
    virtual int executeString(const char* code) = 0;
    // Loads and runs a script file through the script search paths; 0 on success.
    virtual int executeScriptFile(const char* path) = 0;
    // Calls a global script function without arguments; its integer result.
    virtual int executeGlobalFunction(const char* name) = 0;
    // Delivers an event; the handler's result, or 0 when none took it (or event is null).
    virtual int sendScriptEvent(ScriptEvent* event) = 0;
    // Lets the script side report a failed engine assertion; whether it did.
    virtual bool handleAssertion(const char* message) { return false; }

    virtual void setCalledFromScript(bool calledFromScript) {}
    virtual bool isCalledFromScript() { return false; }

    // Lets the script side parse editor configuration text; whether it succeeded.
    virtual bool parseConfig(ConfigType type, const std::string& text) { return false; }

    // Further hooks for engines with a garbage-collected object model.
    virtual void rootObject(Ref* object) {}
    virtual void unrootObject(Ref* object) {}
    virtual void removeObjectProxy(Ref* object) {}
    virtual void collectGarbage() {}
};

// Holds (and owns) the active script engine.
class ScriptEngineManager {
public:
    // Creates the holder on first use, with no engine. While a holder exists, Ref's
    // destructor reaches the engine's forgetObject.
    static ScriptEngineManager* getInstance();
    // Deletes the active engine, then the holder.
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _engine; }
    // Installs an engine; a different engine replaces (and deletes) the active one.
    void setScriptEngine(ScriptEngineProtocol* engine);
    // Deletes the active engine, if any.
    void removeScriptEngine();

    // Delivers an event for a handler of object's own (a node's update or event handler, a menu
    // item's tap, a layer's input, a control's or an edit box's events), which may take the object
    // away with its last reference: the object is kept alive across the handler, and to the end of
    // the frame when the handler let go of it (CallbackGuard). The handler's result; 0 without an
    // engine. Every node event below goes this way.
    static int sendScriptEventFor(Ref* object, ScriptEvent* event);
    // Delivers a node event (kNodeEvent); the result is not used.
    static void sendNodeEventToLua(Node* node, int action);
    // When the engine reports it is being called from script, only clears that flag and
    // returns false; otherwise delivers a node event and says whether it was handled.
    static bool sendNodeEventToScript(Node* node, int action);
    // False when called from script; otherwise as sendNodeEventToScript.
    static bool sendNodeEventToScriptExtended(Node* node, int action);
    // Delivers an action event (kScriptActionEvent); whether it was handled.
    static bool sendActionEventToScript(Action* action, int eventType, void* param);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    RK_DISALLOW_COPY_AND_ASSIGN(ScriptEngineManager);

    ScriptEngineProtocol* _engine = nullptr;
};

// Keeps a script handler id alive; its death gives the id back to the script runtime.
class ScriptHandlerEntry : public Ref {
public:
    static ScriptHandlerEntry* create(LuaHandlerId handler);
    ~ScriptHandlerEntry() override;

    LuaHandlerId getHandler() const { return _handler; }
    int getEntryId() const { return _entryId; }

protected:
    explicit ScriptHandlerEntry(LuaHandlerId handler);

    LuaHandlerId _handler;
    int _entryId;
};

// A script timer: a handler called by the scheduler at an interval.
class SchedulerScriptHandlerEntry : public ScriptHandlerEntry {
public:
    // Autoreleased; the scheduler retains it while it is scheduled.
    static SchedulerScriptHandlerEntry* create(LuaHandlerId handler, float interval, bool paused);
    ~SchedulerScriptHandlerEntry() override;

    TimerScriptHandler* getTimer() const { return _timer; }
    bool isPaused() const { return _paused; }
    void setPaused(bool paused) { _paused = paused; }
    bool isMarkedForDeletion() const { return _markedForDeletion; }
    void markForDeletion() { _markedForDeletion = true; }

private:
    SchedulerScriptHandlerEntry(LuaHandlerId handler, float interval, bool paused);

    TimerScriptHandler* _timer = nullptr;
    bool _paused;
    bool _markedForDeletion = false;
};

} // namespace rook

/*
 * Carries events from engine objects to the one active script engine and gives script handlers
 * back to it. A lazily created manager owns that engine; senders pack their arguments into stack
 * records and pass them on synchronously, reporting 0 or false when no engine is set. While the
 * manager exists, a hook in Ref also tells the engine of dying objects. Handler entries release
 * their handler when destroyed, so their lifetime decides how long it stays registered.
 */
#include "rook/foundation/ScriptSupport.h"

#include <cstring>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/CallbackGuard.h"
#include "rook/foundation/Scheduler.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

ScriptEngineManager* s_manager = nullptr;
// Incremented before use, so the first entry gets id 1; plain and scheduler entries draw from the
// same sequence.
int s_lastEntryId = 0;

// Installed in Ref while a manager exists: objects known to the script side (non-zero
// script id) are forgotten by the active engine when they die.
void forgetObjectInScriptEngine(Ref* object)
{
    // Reads the pointer directly because getInstance() would create a manager just for a dying
    // object.
    if (s_manager && s_manager->getScriptEngine())
        s_manager->getScriptEngine()->forgetObject(object);
}

void copyBoundedText(char (&out)[CommonScriptData::kTextCapacity], const char* text)
{
    if (!text) {
        out[0] = '\0';
        return;
    }
    size_t length = std::strlen(text);
    // Keeps room for the terminator: with a capacity of 8, a text of 10 characters would keep its
    // first 7.
    if (length >= CommonScriptData::kTextCapacity)
        length = CommonScriptData::kTextCapacity - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

int sendNodeEvent(Node* node, int action)
{
    ObjectScriptData data;
    // The record points at this call's own parameter and locals, so it is valid only until the
    // send returns.
    data.object = node;
    data.value = &action;
    ScriptEvent event(kNodeEvent, &data);
    return ScriptEngineManager::sendScriptEventFor(node, &event);
}

} // namespace

CommonScriptData::CommonScriptData(LuaHandlerId handler, const char* name, Ref* source, const char* sourceClassName)
    : handler(handler), eventSource(source)
{
    copyBoundedText(eventName, name);
    copyBoundedText(eventSourceClassName, sourceClassName);
}

// ---------------------------------------------------------------------------------------
// ScriptEngineManager

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (!s_manager) {
        s_manager = new ScriptEngineManager;
        setRefForgetHook(&forgetObjectInScriptEngine);
    }
    return s_manager;
}

void ScriptEngineManager::destroyInstance()
{
    if (!s_manager)
        return;
    // The pointer is cleared only after the delete: code running inside the destructor that calls
    // getInstance() still gets this manager, whose engine is already null, instead of creating a
    // second one.
    delete s_manager;
    s_manager = nullptr;
    setRefForgetHook(nullptr);
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine)
{
    // Without this check, setting the current engine again would delete it and then store the
    // dangling pointer.
    if (engine == _engine)
        return;
    removeScriptEngine();
    _engine = engine;
}

void ScriptEngineManager::removeScriptEngine()
{
    ScriptEngineProtocol* engine = _engine;
    _engine = nullptr; // objects dying inside the engine's destructor no longer reach it
    delete engine;
}

int ScriptEngineManager::sendScriptEventFor(Ref* object, ScriptEvent* event)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine)
        return 0;
    CallbackGuard keep(object);
    return engine->sendScriptEvent(event);
}

void ScriptEngineManager::sendNodeEventToLua(Node* node, int action) { sendNodeEvent(node, action); }

bool ScriptEngineManager::sendNodeEventToScript(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine)
        return false;
    if (engine->isCalledFromScript()) {
        // The flag suppresses one event and is used up here, so the next node event reaches the
        // script.
        engine->setCalledFromScript(false);
        return false;
    }
    return sendNodeEvent(node, action) != 0;
}

bool ScriptEngineManager::sendNodeEventToScriptExtended(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    // Unlike sendNodeEventToScript, leaves the flag set: a plain send that follows is still
    // suppressed, and clears it.
    if (!engine || engine->isCalledFromScript())
        return false;
    return sendNodeEvent(node, action) != 0;
}

bool ScriptEngineManager::sendActionEventToScript(Action* action, int eventType, void* param)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine)
        return false;
    ActionScriptData data;
    data.action = action;
    data.eventType = &eventType;
    data.param = param;
    ScriptEvent event(kScriptActionEvent, &data);
    return engine->sendScriptEvent(&event) != 0;
}

// ---------------------------------------------------------------------------------------
// Handler entries

ScriptHandlerEntry::ScriptHandlerEntry(LuaHandlerId handler) : _handler(handler), _entryId(++s_lastEntryId) {}

ScriptHandlerEntry* ScriptHandlerEntry::create(LuaHandlerId handler)
{
    auto* entry = new ScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

ScriptHandlerEntry::~ScriptHandlerEntry()
{
    // Handler 0 means there is nothing to give back.
    if (_handler != 0) {
        if (s_manager && s_manager->getScriptEngine())
            s_manager->getScriptEngine()->releaseHandler(_handler);
        _handler = 0;
    }
}

SchedulerScriptHandlerEntry::SchedulerScriptHandlerEntry(LuaHandlerId handler, float interval, bool paused)
    : ScriptHandlerEntry(handler), _paused(paused)
{
    _timer = new TimerScriptHandler;
    _timer->initWithScriptHandler(handler, interval);
}

SchedulerScriptHandlerEntry* SchedulerScriptHandlerEntry::create(LuaHandlerId handler, float interval, bool paused)
{
    auto* entry = new SchedulerScriptHandlerEntry(handler, interval, paused);
    entry->autorelease();
    return entry;
}

// Drops the reference held since construction; the base destructor then releases the handler whose
// id the timer also carried.
SchedulerScriptHandlerEntry::~SchedulerScriptHandlerEntry() { RK_SAFE_RELEASE(_timer); }

} // namespace rook

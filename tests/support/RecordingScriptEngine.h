// A script engine for tests: records every call the engine core makes into it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rook/foundation/ScriptSupport.h"

namespace rook::test {

class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    struct TimerTick {
        LuaHandlerId handler;
        float delta;
    };

    // `deaths`, when given, counts the engine's own destruction.
    explicit RecordingScriptEngine(int* deaths = nullptr) : _deaths(deaths) {}
    ~RecordingScriptEngine() override;

    ScriptKind getScriptKind() override { return kScriptKindLua; }
    void forgetObject(Ref* object) override { forgotten.push_back(object); }
    void releaseHandler(LuaHandlerId handler) override { releasedHandlers.push_back(handler); }
    int executeString(const char* code) override;
    int executeScriptFile(const char* path) override;
    int executeGlobalFunction(const char* name) override;
    // Records the type; script timer ticks are also recorded in `ticks`. Answers
    // `eventResult` (0 by default) for known types and 0 for unknown ones.
    int sendScriptEvent(ScriptEvent* event) override;
    void setCalledFromScript(bool value) override { calledFromScript = value; }
    // Records the kind and text; answers true.
    bool parseConfig(ConfigType type, const std::string& text) override
    {
        configs.push_back({static_cast<int>(type), text});
        return true;
    }
    bool isCalledFromScript() override { return calledFromScript; }

    std::vector<Ref*> forgotten;
    std::vector<LuaHandlerId> releasedHandlers;
    std::vector<std::string> executed;
    std::vector<int> eventTypes;
    std::vector<TimerTick> ticks;
    std::vector<std::pair<int, std::string>> configs;
    // Called for every script timer tick, after it is recorded.
    std::function<void(const TimerTick&)> onTick;
    int eventResult = 0;
    bool calledFromScript = false;

private:
    int* _deaths;
};

} // namespace rook::test

/*
 * Stores the engine's calls in public lists for tests to inspect. Script strings, files and global
 * functions share `executed`, where the prefixes "file:" and "call:" tell them apart.
 */
#include "tests/support/RecordingScriptEngine.h"

namespace rook::test {

RecordingScriptEngine::~RecordingScriptEngine()
{
    if (_deaths)
        ++*_deaths;
}

int RecordingScriptEngine::executeString(const char* code)
{
    executed.push_back(code ? code : "");
    return 0;
}

int RecordingScriptEngine::executeScriptFile(const char* path)
{
    executed.push_back(std::string("file:") + (path ? path : ""));
    return 0;
}

int RecordingScriptEngine::executeGlobalFunction(const char* name)
{
    executed.push_back(std::string("call:") + (name ? name : ""));
    return 0;
}

int RecordingScriptEngine::sendScriptEvent(ScriptEvent* event)
{
    if (!event)
        return 0;
    eventTypes.push_back(event->type);
    if (event->type == kScheduleEvent) {
        // The payload has this type only for schedule events, so the cast stays behind the type
        // check.
        auto* data = static_cast<TimerScriptData*>(event->data);
        ticks.push_back({data->handler, data->delta});
        if (onTick)
            onTick(ticks.back());
    }
    // Relies on the numeric order of the event constants.
    if ((event->type >= kNodeEvent && event->type <= kCommonEvent) || event->type == kScriptActionEvent)
        return eventResult;
    return 0;
}

} // namespace rook::test

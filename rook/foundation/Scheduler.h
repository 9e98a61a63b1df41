// The engine's clock-driven dispatcher and its timers.
//
// Once per frame the director calls Scheduler::update with the frame's delta time. Within a
// pass the work always runs in this order: first, in the director's scheduler, what the engine
// handed over to the engine thread (EngineQueue: the results other threads finished before the
// pass, and the passes of the sources that keep their own queue, as the game socket's delivery),
// so that the rest of the pass sees them; then per-frame update callbacks by priority (negative,
// zero, positive), timers attached to targets, script timers, and last the functions that other
// threads queued for the engine thread. A script timer that sends a request whose answer comes
// within the frame thus has the answer in the next frame's pass, before it runs again. Targets are
// identified by pointer and are never retained; the director's scheduler keeps itself alive
// until its pass ends, whatever the work does with it. Everything except the queue of functions
// belongs to the engine thread.
//
// The queue of functions is the one scripts may empty (removeAllFunctionsToBePerformedInRookThread):
// the engine's own results never go through it but through the engine's queue, which nothing a
// script does can empty.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"

namespace rook {

class Scheduler;
class SchedulerScriptHandlerEntry;

using LuaHandlerId = int;
// A per-frame or timer callback; receives the (time-scaled) delta time in seconds.
using SchedulerFunc = std::function<void(float)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned int RK_REPEAT_FOREVER = 0xFFFFFFFEu;

// A repeating or one-shot call driven by the scheduler: interval, repeat count, initial delay.
class Timer : public Ref {
public:
    // elapsed = -1 (started by the next update), use delay when delay > 0, runs forever
    // when repeat is RK_REPEAT_FOREVER.
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    // Advances the timer by dt and fires it as often as the elapsed time allows.
    void update(float dt);

    // Runs the timer's work once, with the time it covers.
    virtual void trigger(float dt) = 0;
    // Called when the timer has fired as often as its repeat count allows.
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    // Not running forever and fired more than `repeat` times.
    bool isExhausted() const { return !_runForever && _timesExecuted > _repeat; }
    bool isAborted() const { return _aborted; }
    void setAborted() { _aborted = true; }

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.f;
    float _interval = 0.f;
    bool _aborted = false;
};

// Calls a member function of its target.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          unsigned int repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }
    Ref* getTarget() const { return _target; }

    void trigger(float dt) override;
    void cancel() override;

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a function object, identified on its target by a key.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    bool initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, unsigned int repeat, float delay);

    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }
    void* getTarget() const { return _target; }

    void trigger(float dt) override;
    void cancel() override;

private:
    void* _target = nullptr;
    SchedulerFunc _callback;
    std::string _key;
};

// Sends a script timer tick (a kScheduleEvent carrying the handler id and dt) to the active
// script engine. Fires at most once per frame and is never cancelled by the scheduler: it
// runs until its SchedulerScriptHandlerEntry is unscheduled.
class TimerScriptHandler : public Timer {
public:
    TimerScriptHandler() = default;
    bool initWithScriptHandler(LuaHandlerId handler, float seconds);
    LuaHandlerId getScriptHandler() const { return _scriptHandler; }

    void trigger(float dt) override;
    void cancel() override {}

private:
    LuaHandlerId _scriptHandler = 0;
};

class Scheduler : public Ref {
public:
    // The smallest priority: the director schedules the action manager with it so that
    // actions are stepped before every other update callback.
    static constexpr int PRIORITY_SYSTEM = -2147483647 - 1;
    // The smallest priority open to everything else.
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    // Every delta time handed to callbacks is multiplied by this (1 by default).
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // The per-frame pass; dt in seconds.
    void update(float dt);

    // ---- per-frame updates ----

    // Registers the target's per-frame callback. The same priority again changes nothing;
    // another priority replaces the old entry. Equal priorities run in registration order.
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    // For targets with an `update(float)` operation.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // Removes the target's per-frame callback. During a pass the entry is only unlinked and
    // destroyed at the end of the pass.
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // ---- member-function timers ----

    // Fires the target's selector every `interval` seconds (0: every frame), repeat + 1
    // times in all, after an initial delay. Scheduling a live timer of the same selector
    // again only changes its interval, repeat and delay. `paused` applies only when the
    // target has no timers yet.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    void scheduleSelectorForever(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // ---- function-object timers, identified by key on their target ----

    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // ---- removal of several at once ----

    // Every timer of the target, then its per-frame callback.
    void unscheduleAllForTarget(void* target);
    // Every timer of every target, the per-frame callbacks with priority >= minPriority,
    // and every script timer.
    void unscheduleAllWithMinPriority(int minPriority);
    // Everything.
    void unscheduleAll();

    // ---- script timers ----

    // Creates a script timer entry for the handler; returns its entry id.
    int scheduleScriptFunc(LuaHandlerId handler, float interval, bool paused);
    // Marks the entry for deletion; it is released during the next update. Unknown ids
    // are ignored.
    void unscheduleScriptEntry(int entryId);

    // ---- pause and resume ----

    // Pauses/resumes the target's timers and per-frame callback, where they exist. Paused
    // targets keep them; time does not accumulate while paused.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Pauses every target; returns the set of targets it paused.
    std::set<void*> pauseAllTargets();
    // Pauses every target with timers and every per-frame callback with priority >=
    // minPriority; returns the set of targets it paused.
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targets);

    // ---- functions handed over from other threads ----

    // Callable from any thread: runs the function on the engine thread during the next
    // update (functions queued while the queue is being run wait for the following one).
    void performFunctionInRookThread(const std::function<void()>& function);
    // Callable from any thread: drops every queued function.
    void removeAllFunctionsToBePerformedInRookThread();
    // Callable from any thread: whether functions wait for the next update.
    bool hasFunctionsToPerform() const { return _hasFunctionsToPerform.load(std::memory_order_acquire); }

private:
    struct UpdateEntry;
    struct TimerElement;
    struct UpdateList {
        UpdateEntry* head = nullptr;
        UpdateEntry* tail = nullptr;
    };

    void insertUpdateEntry(UpdateList& list, UpdateEntry* entry, bool sorted);
    static void unlinkUpdateEntry(UpdateList& list, UpdateEntry* entry);
    UpdateList& listForPriority(int priority);
    void runUpdateList(const UpdateList& list, float dt);

    TimerElement* findTimerElement(void* target) const;
    TimerElement* timerElementFor(void* target, bool paused);
    void removeTimerElement(TimerElement* element);
    // Removes one timer from its element, keeping a timer that is being fired alive until
    // its firing returns.
    void removeTimerAt(TimerElement* element, size_t index);
    // Removes every timer of the element and the element itself (the element being fired
    // is only marked salvaged and removed when the pass leaves it).
    void removeAllTimers(TimerElement* element);
    // Index of the target's first timer that matches (and, with liveOnly, is not
    // exhausted), or -1.
    int indexOfTimer(void* target, const std::function<bool(Timer*)>& matches, bool liveOnly) const;
    // Sets up the matching live timer again; false when there is none.
    bool rescheduleLiveTimer(void* target, const std::function<bool(Timer*)>& matches, float interval,
                             unsigned int repeat, float delay);
    void unscheduleTimer(void* target, const std::function<bool(Timer*)>& matches);

    float _timeScale = 1.0f;

    UpdateList _updatesNegList;
    UpdateList _updates0List;
    UpdateList _updatesPosList;
    std::unordered_map<void*, UpdateEntry*> _hashForUpdates;

    // Timer elements in the order their targets were first added.
    TimerElement* _timersHead = nullptr;
    TimerElement* _timersTail = nullptr;
    std::unordered_map<void*, TimerElement*> _hashForTimers;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;

    bool _updateHashLocked = false;
    std::vector<UpdateEntry*> _updateDeleteVector;

    std::vector<SchedulerScriptHandlerEntry*> _scriptHandlerEntries;

    std::vector<std::function<void()>> _functionsToPerform;
    std::atomic<bool> _hasFunctionsToPerform{false};
    std::mutex _performMutex;

    RK_DISALLOW_COPY_AND_ASSIGN(Scheduler);
};

} // namespace rook

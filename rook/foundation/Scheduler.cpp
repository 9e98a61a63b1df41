/*
 * Drives timed callbacks from update(): per-frame callbacks by priority, then interval timers
 * grouped by target, then script timers, then functions queued by other threads. Per-frame entries
 * live in three linked lists split by the sign of their priority, with a map from target to entry,
 * while timers hang off one element per target. Callbacks may schedule and unschedule in mid-pass,
 * so removal takes effect at once, but whatever the pass still stands on is freed later by the
 * pass itself. A selector or callback timer that runs out removes itself through its scheduler.
 */
#include "rook/foundation/Scheduler.h"

#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/ScriptSupport.h"

namespace rook {

// ---------------------------------------------------------------------------------------
// Timer

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    // -1 marks a clock that has not started: the next update() only moves it to 0, so the frame in
    // which a timer is set up or rescheduled does not count towards its delay or interval.
    _elapsed = -1.f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.f;
    _repeat = repeat;
    _runForever = repeat == RK_REPEAT_FOREVER;
    _timesExecuted = 0;
}

// Adds the frame time and fires once for each full period it covers. With an interval of 0.5 and
// 1.25 seconds on the clock, the callback runs twice and 0.25 is carried over to the next frame.
void Timer::update(float dt)
{
    if (_elapsed == -1.f) {
        // Just set up: this frame only starts the clock.
        _elapsed = 0.f;
        _timesExecuted = 0;
        return;
    }

    _elapsed += dt;

    if (_useDelay) {
        if (_elapsed < _delay)
            return;
        // The end of the delay is itself a firing: it counts as an execution and hands the
        // callback the delay, not the frame time.
        ++_timesExecuted;
        trigger(_delay);
        // Unscheduled by its own callback: it is already out of the scheduler, and a
        // cancel now could only remove a timer the callback scheduled in its place.
        if (_aborted)
            return;
        // The overshoot counts towards the first interval: a delay of 1 reached at 1.25 leaves
        // 0.25 on the clock for the loop below.
        _elapsed -= _delay;
        _useDelay = false;
        if (isExhausted()) {
            cancel();
            return;
        }
    }

    // Without an interval the period is all the time on the clock, so the timer fires once per
    // frame and receives that whole time.
    const float period = _interval > 0.f ? _interval : _elapsed;
    while (_elapsed >= period) {
        // Counted before the callback runs, so during its last firing the timer is already
        // exhausted, and a callback that schedules itself again gets a new timer instead of
        // reviving this one.
        ++_timesExecuted;
        trigger(period);
        if (_aborted)
            return;
        _elapsed -= period;
        if (isExhausted()) {
            cancel();
            return;
        }
        // With no interval and a frame time of 0, the period is 0 as well, and without this exit
        // the loop condition would stay true forever.
        if (_elapsed <= 0.f)
            break;
    }
}

// The target is stored without taking a reference, so its timers must be unscheduled before it is
// destroyed.
bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt)
{
    if (_target && _selector)
        (_target->*_selector)(dt);
}

// Called from update() while this timer is firing. removeTimerAt() then keeps the object alive
// until the pass releases it, so update() can still return through it.
void TimerTargetSelector::cancel() { _scheduler->unscheduleSelector(_selector, _target); }

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback,
                                           void* target, const std::string& key, float seconds,
                                           unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt)
{
    if (_callback)
        _callback(dt);
}

// Passes its own key by reference. That works because the lookup is finished before the removal
// begins.
void TimerTargetCallback::cancel() { _scheduler->unschedule(_key, _target); }

bool TimerScriptHandler::initWithScriptHandler(LuaHandlerId handler, float seconds)
{
    _scriptHandler = handler;
    setupTimerWithInterval(seconds, 0, 0.f);
    return true;
}

void TimerScriptHandler::trigger(float dt)
{
    if (_scriptHandler == 0)
        return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return;
    // The event and its data live on the stack, so they are valid only while sendScriptEvent()
    // runs.
    TimerScriptData data;
    data.handler = _scriptHandler;
    data.delta = dt;
    ScriptEvent event(kScheduleEvent, &data);
    engine->sendScriptEvent(&event);
}

// ---------------------------------------------------------------------------------------
// Scheduler data

struct Scheduler::UpdateEntry {
    UpdateEntry* prev = nullptr;
    // Left as it was when the entry is unlinked, so a pass standing on the entry can go on.
    UpdateEntry* next = nullptr;
    SchedulerFunc callback;
    // Key of the entry in _hashForUpdates; a target has at most one entry there.
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    // Set when the entry is unscheduled during a pass: it is out of its list and the map, and
    // waits in _updateDeleteVector to be deleted.
    bool markedForDeletion = false;
};

// All timers of one target, linked in the order in which the targets were first added. Outside a
// pass an element has at least one timer, because the removal of the last one removes the element
// too.
struct Scheduler::TimerElement {
    TimerElement* prev = nullptr;
    TimerElement* next = nullptr;
    void* target = nullptr;
    std::vector<Timer*> timers; // each retained
    // Position of the firing loop. Signed, because removing timer 0 while it fires moves it to -1,
    // and the loop's increment then brings it back to 0.
    int timerIndex = 0;
    // The timer whose update() is running, otherwise null.
    Timer* currentTimer = nullptr;
    // Shared by the timers of the target; the pass reads it once, before the first of them.
    bool paused = false;
};

Scheduler::Scheduler()
{
    _scriptHandlerEntries.reserve(20);
    _functionsToPerform.reserve(30);
}

Scheduler::~Scheduler()
{
    // No pass of a scheduler that is gone runs what the engine hands over.
    if (EngineQueue::isRunBy(this))
        EngineQueue::setScheduler(nullptr);
    unscheduleAll();
    // unscheduleAll() deletes entries itself unless a pass holds the lock; those it could only
    // queue are deleted here.
    for (UpdateEntry* entry : _updateDeleteVector)
        delete entry;
    _updateDeleteVector.clear();
}

// ---------------------------------------------------------------------------------------
// Per-frame updates

Scheduler::UpdateList& Scheduler::listForPriority(int priority)
{
    // The sign of the priority alone picks the list. unscheduleUpdate() finds the list again the
    // same way, so the priority of a linked entry must not change.
    if (priority < 0)
        return _updatesNegList;
    if (priority > 0)
        return _updatesPosList;
    return _updates0List;
}

// Keeps a sorted list in ascending priority. The strict comparison puts a newcomer behind its
// equals: into 1, 3, 3 a new 3 goes to the tail and a new 2 before the first 3. The zero list
// needs no sorting and appends.
void Scheduler::insertUpdateEntry(UpdateList& list, UpdateEntry* entry, bool sorted)
{
    UpdateEntry* before = nullptr;
    if (sorted) {
        for (UpdateEntry* e = list.head; e; e = e->next) {
            if (entry->priority < e->priority) {
                before = e;
                break;
            }
        }
    }
    if (!before) {
        entry->prev = list.tail;
        entry->next = nullptr;
        if (list.tail)
            list.tail->next = entry;
        else
            list.head = entry;
        list.tail = entry;
        return;
    }
    entry->next = before;
    entry->prev = before->prev;
    if (before->prev)
        before->prev->next = entry;
    else
        list.head = entry;
    before->prev = entry;
}

void Scheduler::unlinkUpdateEntry(UpdateList& list, UpdateEntry* entry)
{
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list.head = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        list.tail = entry->prev;
    entry->prev = nullptr;
}

// A target that is already scheduled at the same priority keeps its old callback and paused state,
// and the new ones are ignored. At another priority the old entry is removed and a new one made,
// since the entry may belong in another list.
void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused)
{
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) {
        if (found->second->priority == priority)
            return;
        unscheduleUpdate(target);
    }

    auto* entry = new UpdateEntry;
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    insertUpdateEntry(listForPriority(priority), entry, priority != 0);
    _hashForUpdates[target] = entry;
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target)
        return;
    auto found = _hashForUpdates.find(target);
    if (found == _hashForUpdates.end())
        return;
    UpdateEntry* entry = found->second;
    // Leaves the map at once, even during a pass, so the target can be scheduled again from the
    // same callback.
    _hashForUpdates.erase(found);
    unlinkUpdateEntry(listForPriority(entry->priority), entry);
    // During a pass this entry may be the one whose callback is running, or the successor that
    // runUpdateList() has already read. Deleting it now would destroy a running function or leave
    // a dangling pointer.
    if (_updateHashLocked) {
        entry->markedForDeletion = true;
        _updateDeleteVector.push_back(entry);
    } else {
        delete entry;
    }
}

bool Scheduler::isUpdateScheduled(void* target) const { return _hashForUpdates.count(target) != 0; }

void Scheduler::runUpdateList(const UpdateList& list, float dt)
{
    for (UpdateEntry* entry = list.head; entry;) {
        // Read before the callback, so an entry that the last callback of the list appends to it
        // first runs in the next frame.
        UpdateEntry* next = entry->next;
        // Tested just before each call, so a callback can still pause or unschedule a later entry
        // for this same frame.
        if (!entry->paused && !entry->markedForDeletion) {
            // An entry unscheduled by this callback is only unlinked and marked (it keeps
            // its successor), so `next` stays valid.
            entry->callback(dt);
        }
        entry = next;
    }
}

// ---------------------------------------------------------------------------------------
// Timers

Scheduler::TimerElement* Scheduler::findTimerElement(void* target) const
{
    auto found = _hashForTimers.find(target);
    return found == _hashForTimers.end() ? nullptr : found->second;
}

// The paused flag only applies to a new element; a target that already has timers keeps its
// current state, whatever the caller passes.
Scheduler::TimerElement* Scheduler::timerElementFor(void* target, bool paused)
{
    if (TimerElement* element = findTimerElement(target))
        return element;
    auto* element = new TimerElement;
    element->target = target;
    element->paused = paused;
    element->timers.reserve(10);
    element->prev = _timersTail;
    if (_timersTail)
        _timersTail->next = element;
    else
        _timersHead = element;
    _timersTail = element;
    _hashForTimers[target] = element;
    return element;
}

// Must not be called for the element that the pass stands on, because the pass still reads its
// timers and successor. Callers set _currentTargetSalvaged for that one instead.
void Scheduler::removeTimerElement(TimerElement* element)
{
    for (Timer* timer : element->timers)
        timer->release();
    element->timers.clear();
    if (element->prev)
        element->prev->next = element->next;
    else
        _timersHead = element->next;
    if (element->next)
        element->next->prev = element->prev;
    else
        _timersTail = element->prev;
    _hashForTimers.erase(element->target);
    delete element;
}

// The shift of timerIndex in numbers: if timer 2 is firing and timer 0 is removed, the index drops
// to 1, and the loop's increment leads to 2, where the former timer 3 now sits. For an element
// that is not firing the shift has no effect, since the loop starts again from 0.
void Scheduler::removeTimerAt(TimerElement* element, size_t index)
{
    Timer* timer = element->timers[index];
    if (timer == element->currentTimer && !timer->isAborted()) {
        // Being fired: keep it alive until its firing returns (the pass releases it).
        timer->retain();
        timer->setAborted();
    }
    element->timers.erase(element->timers.begin() + static_cast<std::ptrdiff_t>(index));
    timer->release();

    // Keep the firing loop from skipping the timer that moved into the freed slot.
    if (static_cast<int>(index) <= element->timerIndex)
        --element->timerIndex;

    if (element->timers.empty()) {
        if (element == _currentTarget)
            _currentTargetSalvaged = true;
        else
            removeTimerElement(element);
    }
}

// The firing index needs no shift here: with the vector empty, the firing loop ends at its next
// size check.
void Scheduler::removeAllTimers(TimerElement* element)
{
    // The firing timer may already have been removed and marked by removeTimerAt(). A second
    // retain would never be matched, because the pass releases an aborted timer once.
    Timer* current = element->currentTimer;
    if (current && !current->isAborted()) {
        current->retain();
        current->setAborted();
    }
    for (Timer* timer : element->timers)
        timer->release();
    element->timers.clear();
    if (element == _currentTarget)
        _currentTargetSalvaged = true;
    else
        removeTimerElement(element);
}

namespace {

// One target can hold selector and callback timers side by side, so the cast filters out the other
// kind before comparing.
std::function<bool(Timer*)> matchSelector(SEL_SCHEDULE selector)
{
    return [selector](Timer* timer) {
        auto* selectorTimer = dynamic_cast<TimerTargetSelector*>(timer);
        return selectorTimer && selectorTimer->getSelector() == selector;
    };
}

// Captures the key by reference, so the matcher must not outlive the caller's string. The callers
// here use it up within one call.
std::function<bool(Timer*)> matchKey(const std::string& key)
{
    return [&key](Timer* timer) {
        auto* callbackTimer = dynamic_cast<TimerTargetCallback*>(timer);
        return callbackTimer && callbackTimer->getKey() == key;
    };
}

} // namespace

// Returns the first match, or -1. With liveOnly it passes over a timer in its last firing, which
// is still listed but finished. Removal searches without it, so the finished timer is found before
// a replacement that its callback appended.
int Scheduler::indexOfTimer(void* target, const std::function<bool(Timer*)>& matches, bool liveOnly) const
{
    TimerElement* element = findTimerElement(target);
    if (!element)
        return -1;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        Timer* timer = element->timers[i];
        if (matches(timer) && !(liveOnly && timer->isExhausted()))
            return static_cast<int>(i);
    }
    return -1;
}

// Restarts the clock with the new interval, repeat count and delay, but keeps the stored callback:
// scheduling a live key again with another function leaves the old function in place.
bool Scheduler::rescheduleLiveTimer(void* target, const std::function<bool(Timer*)>& matches, float interval,
                                    unsigned int repeat, float delay)
{
    const int index = indexOfTimer(target, matches, true);
    if (index < 0)
        return false;
    findTimerElement(target)->timers[static_cast<size_t>(index)]->setupTimerWithInterval(interval, repeat, delay);
    return true;
}

void Scheduler::unscheduleTimer(void* target, const std::function<bool(Timer*)>& matches)
{
    const int index = indexOfTimer(target, matches, false);
    if (index >= 0)
        removeTimerAt(findTimerElement(target), static_cast<size_t>(index));
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                                 float delay, bool paused)
{
    if (!selector || !target)
        return;
    // A new element is still empty here, so the live lookup fails and a timer is added below; no
    // empty element is left behind.
    TimerElement* element = timerElementFor(target, paused);
    if (rescheduleLiveTimer(target, matchSelector(selector), interval, repeat, delay))
        return;
    auto* timer = new TimerTargetSelector;
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    element->timers.push_back(timer); // takes over the creation reference
}

void Scheduler::scheduleSelectorForever(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, RK_REPEAT_FOREVER, 0.f, paused);
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target)
{
    if (selector && target)
        unscheduleTimer(target, matchSelector(selector));
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const
{
    // False for a timer that is in its last firing, since that one will not fire again.
    return selector && indexOfTimer(target, matchSelector(selector), true) >= 0;
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    // An empty key is refused because the key is what unschedule() and isScheduled() use to tell
    // the callback timers of one target apart.
    if (!callback || !target || key.empty())
        return;
    TimerElement* element = timerElementFor(target, paused);
    if (rescheduleLiveTimer(target, matchKey(key), interval, repeat, delay))
        return;
    auto* timer = new TimerTargetCallback;
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    element->timers.push_back(timer); // takes over the creation reference
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, RK_REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (target && !key.empty())
        unscheduleTimer(target, matchKey(key));
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    return !key.empty() && indexOfTimer(target, matchKey(key), true) >= 0;
}

// ---------------------------------------------------------------------------------------
// Removal of several at once

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target)
        return;
    // Script timers belong to no target and are left running.
    if (TimerElement* element = findTimerElement(target))
        removeAllTimers(element);
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Every timer of every target, whatever the priority of its per-frame callback.
    for (TimerElement* element = _timersHead; element;) {
        // Read first, because removeAllTimers() deletes the element unless the pass stands on it.
        TimerElement* next = element->next;
        removeAllTimers(element);
        element = next;
    }

    // Per-frame callbacks with priority >= minPriority (the zero list counts as 0).
    auto unscheduleFrom = [this, minPriority](UpdateList& list) {
        for (UpdateEntry* entry = list.head; entry;) {
            UpdateEntry* next = entry->next;
            if (entry->priority >= minPriority)
                unscheduleUpdate(entry->target);
            entry = next;
        }
    };
    // The test inside matters for the lists that mix priorities: with a minimum of -5, an entry at
    // -10 stays and one at -3 goes. With a minimum of 1, the zero list is skipped as a whole.
    unscheduleFrom(_updatesNegList);
    if (minPriority <= 0)
        unscheduleFrom(_updates0List);
    unscheduleFrom(_updatesPosList);

    // Script timers.
    std::vector<SchedulerScriptHandlerEntry*> entries;
    // Emptied before the first release, so the script loop in update() sees a size of 0 and stops
    // touching entries.
    entries.swap(_scriptHandlerEntries);
    for (SchedulerScriptHandlerEntry* entry : entries)
        entry->release();
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

// ---------------------------------------------------------------------------------------
// Script timers

int Scheduler::scheduleScriptFunc(LuaHandlerId handler, float interval, bool paused)
{
    SchedulerScriptHandlerEntry* entry = SchedulerScriptHandlerEntry::create(handler, interval, paused);
    // The reference held by the list, dropped when update() erases the entry or when everything is
    // unscheduled.
    entry->retain();
    _scriptHandlerEntries.push_back(entry);
    return entry->getEntryId();
}

void Scheduler::unscheduleScriptEntry(int entryId)
{
    // Searches from the newest entry and only marks it. The erasing is left to update(), so that
    // no entry shifts while its loop is walking the vector.
    for (auto it = _scriptHandlerEntries.rbegin(); it != _scriptHandlerEntries.rend(); ++it) {
        if ((*it)->getEntryId() == entryId) {
            (*it)->markForDeletion();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Pause and resume

void Scheduler::pauseTarget(void* target)
{
    // A target that pauses itself from one of its timers still gets its remaining timers this
    // frame, because the pass has already tested the flag.
    if (TimerElement* element = findTimerElement(target))
        element->paused = true;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target))
        element->paused = false;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    // The timers' flag decides when the target also has a per-frame callback. A target with
    // neither counts as not paused.
    if (TimerElement* element = findTimerElement(target))
        return element->paused;
    auto found = _hashForUpdates.find(target);
    return found != _hashForUpdates.end() && found->second->paused;
}

std::set<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM); }

// Timers have no priority, so all of them are paused whatever the minimum is, while script timers
// are not touched. The returned set is meant for resumeTargets() and also holds targets that were
// already paused, which would then be resumed too.
std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    std::set<void*> paused;
    for (TimerElement* element = _timersHead; element; element = element->next) {
        element->paused = true;
        paused.insert(element->target);
    }
    auto pauseIn = [&paused, minPriority](const UpdateList& list) {
        for (UpdateEntry* entry = list.head; entry; entry = entry->next) {
            if (entry->priority >= minPriority) {
                entry->paused = true;
                paused.insert(entry->target);
            }
        }
    };
    pauseIn(_updatesNegList);
    if (minPriority <= 0)
        pauseIn(_updates0List);
    pauseIn(_updatesPosList);
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets)
{
    // Targets that have been unscheduled since the pause are simply not found, and nothing happens
    // for them.
    for (void* target : targets)
        resumeTarget(target);
}

// ---------------------------------------------------------------------------------------
// Functions from other threads

void Scheduler::performFunctionInRookThread(const std::function<void()>& function)
{
    // This queue is what the mutex guards. The lists and maps of the scheduler have no lock, so
    // the other methods belong on the thread that runs update().
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
    // Set under the lock, so the flag and the content of the queue change together.
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::removeAllFunctionsToBePerformedInRookThread()
{
    std::lock_guard<std::mutex> lock(_performMutex);
    // Functions that update() has already swapped out are no longer in this queue and still run.
    _functionsToPerform.clear();
    _hasFunctionsToPerform.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// The pass

void Scheduler::update(float dt)
{
    // The scaled time reaches the engine queue, per-frame callbacks, timers and script timers
    // alike: at a scale of 0.5, a frame of 0.02 seconds counts as 0.01.
    if (_timeScale != 1.0f)
        dt *= _timeScale;

    // What the engine handed over, when this is the scheduler that runs it (the director's):
    // first, so that what other threads finished before the frame reaches this frame's updates,
    // timers and script timers (a script's request and its answer, one frame apart). Its work may
    // put another scheduler in the director's place, which lets go of this one: held until the
    // pass ends.
    const bool runsEngineQueue = EngineQueue::isRunBy(this);
    if (runsEngineQueue) {
        retain();
        EngineQueue::run(dt);
    }

    // Held through the timers as well, so entries that a timer callback unschedules are also
    // queued rather than deleted. After the pass unscheduleUpdate() deletes directly.
    _updateHashLocked = true;

    // 1. Per-frame updates: negative, zero, then positive priorities.
    runUpdateList(_updatesNegList, dt);
    runUpdateList(_updates0List, dt);
    runUpdateList(_updatesPosList, dt);

    // 2. Timers, target by target in the order the targets were first added. Callbacks may
    //    add or remove timers of any target, so indexes and counts are re-read every time.
    for (TimerElement* element = _timersHead; element;) {
        _currentTarget = element;
        _currentTargetSalvaged = false;

        if (!element->paused) {
            for (element->timerIndex = 0; element->timerIndex < static_cast<int>(element->timers.size());
                 ++element->timerIndex) {
                Timer* timer = element->timers[static_cast<size_t>(element->timerIndex)];
                element->currentTimer = timer;
                timer->update(dt);
                if (timer->isAborted())
                    timer->release(); // the reference taken when it was removed mid-firing
                element->currentTimer = nullptr;
            }
        }

        // Read only after the timers have run, since callbacks may have removed the neighbour. The
        // element itself is still linked, even if it has lost its timers.
        element = element->next;
        // The flag alone is not enough: a callback may remove all timers of its target and then
        // schedule a new one, which lands in this same element and must survive.
        if (_currentTargetSalvaged && _currentTarget->timers.empty())
            removeTimerElement(_currentTarget);
    }

    // Entries removed during the pass die now.
    for (UpdateEntry* entry : _updateDeleteVector)
        delete entry;
    _updateDeleteVector.clear();
    _updateHashLocked = false;
    _currentTarget = nullptr;

    // 3. Script timers, last to first. A tick may unschedule everything, so the index is
    //    checked against the current size and the entry kept alive while it runs.
    for (int i = static_cast<int>(_scriptHandlerEntries.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(_scriptHandlerEntries.size()))
            continue;
        SchedulerScriptHandlerEntry* entry = _scriptHandlerEntries[static_cast<size_t>(i)];
        if (entry->isMarkedForDeletion()) {
            // Walking downwards, the erase only shifts entries above i, so none of those still to
            // come is skipped.
            _scriptHandlerEntries.erase(_scriptHandlerEntries.begin() + i);
            entry->release();
        } else if (!entry->isPaused()) {
            entry->retain();
            entry->getTimer()->update(dt);
            entry->release();
        }
    }

    // 4. Functions handed over from other threads. The mutex is only taken when something
    //    is queued; the functions run outside it, so they may queue more (for next frame).
    if (_hasFunctionsToPerform.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> functions;
        {
            std::lock_guard<std::mutex> lock(_performMutex);
            functions.swap(_functionsToPerform);
            _functionsToPerform.reserve(30);
            // Cleared in the same locked section as the swap; a function queued right afterwards
            // sets it again and is not lost.
            _hasFunctionsToPerform.store(false, std::memory_order_release);
        }
        // std::mutex is not recursive, so a function that queues another one would block forever
        // if the lock were still held here.
        for (const auto& function : functions)
            function();
    }

    // May drop the last reference and delete this scheduler, so no member may be touched after it.
    if (runsEngineQueue)
        release();
}

} // namespace rook

/*
 * Drives a scheduler by hand with chosen frame times and checks what fires, in which order and
 * with which delta. Timers, per-frame updates, script timers and functions posted from other
 * threads all advance through the same update call, and the targets or a recording script engine
 * keep what they received. A timer spends its first running frame starting its clock, so most
 * timer tests step once before they expect a firing, while per-frame updates run from the first
 * frame on. Many tests change the schedule from inside a callback, because removal during a pass
 * must neither skip nor revive other entries.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;

namespace {

// A target whose member functions record the delta they receive.
struct Target : Ref {
    std::vector<float> a, b, c;
    // Runs after the delta is stored, so a firing is counted even when the hook unschedules the
    // timer that caused it.
    std::function<void()> onA;
    void tickA(float dt)
    {
        a.push_back(dt);
        if (onA)
            onA();
    }
    void tickB(float dt) { b.push_back(dt); }
    void tickC(float dt) { c.push_back(dt); }
    std::vector<float> updates;
    void update(float dt) { updates.push_back(dt); }
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The scheduler goes first, because its destruction can release script entries and those
        // report to the script engine. The pool is cleared next for the same reason, and the
        // engine's manager goes last. In the test that has already destroyed the scheduler the
        // pointer is null and the delete does nothing.
        delete scheduler;
        scheduler = nullptr;
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::destroyInstance();
    }
    // Drives the scheduler on a fixed-step clock.
    void step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            scheduler->update(dt);
    }
    Scheduler* scheduler = new Scheduler;
    Target t1, t2;
};

void expectDeltas(const std::vector<float>& got, const std::vector<float>& want)
{
    // A failed ASSERT returns from this helper only, not from the calling test; here it keeps the
    // loop from indexing past the end of the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << "firing " << i;
}

} // namespace

TEST_F(SchedulerTest, IntervalTimerCatchesUpWithinOneUpdate)
{
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.03f, false);
    step(0.1f);
    EXPECT_TRUE(t1.a.empty()) << "the first frame only starts the clock";
    step(0.1f);
    // elapsed 0.1 -> 0.07 -> 0.04 -> 0.01: three firings, each receiving the interval.
    expectDeltas(t1.a, {0.03f, 0.03f, 0.03f});
    step(0.1f); // 0.11 -> 0.08 -> 0.05 -> 0.02: the remainder carries over
    EXPECT_EQ(t1.a.size(), 6u);
}

TEST_F(SchedulerTest, ZeroIntervalFiresOncePerFrameWithWholeElapsedTime)
{
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    step(0.25f);
    step(0.25f);
    step(0.5f);
    // The 0.25 of the first frame is lost to starting the clock. With no interval to report, each
    // later firing gets the time of its own frame.
    expectDeltas(t1.a, {0.25f, 0.5f});
}

TEST_F(SchedulerTest, RepeatAndDelayCounts)
{
    struct Case {
        float interval;
        // Counts the firings after the first one, so a timer that runs to its end fires repeat + 1
        // times.
        unsigned int repeat;
        // Replaces the interval as the wait before the first firing, and is also the delta that
        // firing receives.
        float delay;
        std::vector<float> frames; // the first frame only starts the clock
        std::vector<float> firings;
    };
    const std::vector<Case> cases = {
        // repeat 2, delay 0.5: the delay first, then two intervals, then cancelled.
        {0.1f, 2, 0.5f, {0.f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f}, {0.5f, 0.1f, 0.1f}},
        // repeat 0 without delay: exactly one firing.
        {0.2f, 0, 0.f, {0.f, 0.3f, 0.3f, 0.3f}, {0.2f}},
        // repeat 3 catching up in a single long frame stops at four firings.
        {0.1f, 3, 0.f, {0.f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 0.1f}},
        // delay not served yet: nothing.
        {0.1f, 5, 1.0f, {0.f, 0.4f, 0.4f}, {}},
        // delay with repeat 0: only the delayed firing.
        {0.1f, 0, 0.3f, {0.f, 0.3f, 0.3f}, {0.3f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // A new target for each case starts with an empty record.
        Target target;
        const Case& c = cases[i];
        scheduler->scheduleSelector(RK_SCHEDULE_SELECTOR(Target::tickA), &target, c.interval, c.repeat, c.delay,
                                    false);
        for (float dt : c.frames)
            step(dt);
        expectDeltas(target.a, c.firings);
        // Only a timer that has used up its firings must be gone. The case with repeat 5 and delay
        // 1.0 has seen just 0.8 seconds and fired 0 times instead of 6, so its timer is still live
        // and is left out of this check.
        if (c.firings.size() == c.repeat + 1) {
            EXPECT_FALSE(scheduler->isScheduled(RK_SCHEDULE_SELECTOR(Target::tickA), &target));
        }
        // The target dies at the end of this iteration while the scheduler lives on, so a timer
        // that is still waiting must be removed first.
        scheduler->unscheduleAllForTarget(&target);
    }
}

TEST_F(SchedulerTest, SchedulingALiveTimerAgainOnlyChangesIt)
{
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 1.0f, false);
    step(0.5f);
    // Selector and target match the live timer, so its interval goes from 1.0 to 0.1. With the old
    // interval nothing could fire in the 0.1 seconds that follow.
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.1f, false);
    step(0.f); // restarted clock
    step(0.1f);
    expectDeltas(t1.a, {0.1f}); // one timer, not two
}

TEST_F(SchedulerTest, TimerUnschedulingItselfFinishesAndNextTimerStillFires)
{
    // The timer is removed while its own catch-up loop is running, so that loop has to notice the
    // cancellation before it fires again.
    t1.onA = [this] { scheduler->unscheduleSelector(RK_SCHEDULE_SELECTOR(Target::tickA), &t1); };
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.01f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickB), &t1, 0.f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickC), &t1, 0.f, false);
    step(0.f);
    step(0.05f); // A would catch up five times but stops after its first firing
    expectDeltas(t1.a, {0.01f});
    // B and C come after A in the list of the same target. Taking A out during the walk shifts
    // them forward, and neither may be skipped in this frame.
    expectDeltas(t1.b, {0.05f});
    expectDeltas(t1.c, {0.05f});
    EXPECT_FALSE(scheduler->isScheduled(RK_SCHEDULE_SELECTOR(Target::tickA), &t1));
    step(0.05f);
    EXPECT_EQ(t1.a.size(), 1u);
    EXPECT_EQ(t1.b.size(), 2u);
    EXPECT_EQ(t1.c.size(), 2u);
}

TEST_F(SchedulerTest, OneShotTimerReplacingItselfKeepsTheReplacement)
{
    // The callback removes its own timer and schedules a fresh one-shot of the same selector:
    // the finished timer must not take the new one with it when it runs out.
    int rearms = 0;
    t1.onA = [&] {
        // The third firing does not re-arm, so the one-shot runs out by itself and nothing is
        // scheduled at the end.
        if (++rearms > 2)
            return;
        // Removing the old timer first makes the next call create a new one; scheduling over a
        // live timer would only change it.
        scheduler->unscheduleSelector(RK_SCHEDULE_SELECTOR(Target::tickA), &t1);
        scheduler->scheduleSelector(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, 0, 0.2f, false);
    };
    scheduler->scheduleSelector(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, 0, 0.2f, false);
    // Frame 0 starts the clock and frame 1 fires. Each replacement then needs two frames of its
    // own: frame 2 starts and 3 fires, frame 4 starts and 5 fires, which makes three firings in
    // six frames.
    for (int frame = 0; frame < 6; ++frame)
        step(0.2f);
    // Fires, re-arms (start frame + delay frame), fires, re-arms, fires.
    expectDeltas(t1.a, {0.2f, 0.2f, 0.2f});
    EXPECT_FALSE(scheduler->isScheduled(RK_SCHEDULE_SELECTOR(Target::tickA), &t1));
}

TEST_F(SchedulerTest, TimerUnschedulingAllOfItsTargetKeepsTheElementUntilThePassEnds)
{
    t1.onA = [this] { scheduler->unscheduleAllForTarget(&t1); };
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickB), &t1, 0.f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t2, 0.f, false);
    step(0.f);
    step(0.1f);
    EXPECT_EQ(t1.a.size(), 1u);
    // B was due later in the same pass, but A's callback removed it before its turn.
    EXPECT_TRUE(t1.b.empty());
    EXPECT_EQ(t2.a.size(), 1u) << "targets after the emptied one still run";
    EXPECT_FALSE(scheduler->isScheduled(RK_SCHEDULE_SELECTOR(Target::tickB), &t1));
    // A target the scheduler no longer knows counts as not paused.
    EXPECT_FALSE(scheduler->isTargetPaused(&t1));

    // Scheduling anew from inside the callback keeps the element alive.
    t1.onA = [this] {
        scheduler->unscheduleAllForTarget(&t1);
        scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickC), &t1, 0.f, false);
    };
    // The target was emptied above, so this is a new timer, and it needs a starting frame of its
    // own before it calls the new hook.
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    step(0.f);
    step(0.1f);
    // One firing from the first half and one from here. A removed itself again in that firing, so
    // the count stays at 2 in the frames below.
    EXPECT_EQ(t1.a.size(), 2u);
    EXPECT_TRUE(scheduler->isScheduled(RK_SCHEDULE_SELECTOR(Target::tickC), &t1));
    step(0.1f); // starts the new timer's clock
    step(0.1f);
    EXPECT_EQ(t1.a.size(), 2u);
    expectDeltas(t1.c, {0.1f});
}

TEST_F(SchedulerTest, TimerUnschedulingAnotherTargetDuringThePass)
{
    // The target removed is the one the pass would visit next, so the walk must not continue from
    // an element that has gone, and must still reach the third target.
    t1.onA = [this] { scheduler->unscheduleAllForTarget(&t2); };
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t2, 0.f, false);
    Target t3;
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t3, 0.f, false);
    step(0.f);
    step(0.1f);
    EXPECT_EQ(t1.a.size(), 1u);
    EXPECT_TRUE(t2.a.empty());
    EXPECT_EQ(t3.a.size(), 1u);
    // This target is local and the scheduler is deleted only in TearDown, so its timer has to go
    // before the function returns.
    scheduler->unscheduleAllForTarget(&t3);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenRegistrationOrder)
{
    std::vector<std::string> order;
    // A target holds one per-frame entry, so seven entries need seven targets.
    std::vector<Target> targets(7);
    auto add = [&](int i, int priority, const char* name) {
        scheduler->schedulePerFrame([&order, name](float) { order.push_back(name); }, &targets[i], priority, false);
    };
    add(0, 5, "pos5");
    add(1, -3, "neg3a");
    add(2, 0, "zeroA");
    add(3, -3, "neg3b");
    add(4, 2, "pos2");
    add(5, 0, "zeroB");
    // Registered last yet expected first: priority decides before registration order does.
    add(6, Scheduler::PRIORITY_SYSTEM, "system");
    step(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"system", "neg3a", "neg3b", "zeroA", "zeroB", "pos2", "pos5"}));

    // The same priority again changes nothing; another priority moves the entry.
    order.clear();
    // The callback is not replaced either: the expected list below still has "pos5", not
    // "pos5-again".
    add(0, 5, "pos5-again");
    // Moving from 0 to 7 puts the entry behind priority 5, and here the new callback does take
    // over.
    add(2, 7, "zeroA-moved");
    step(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"system", "neg3a", "neg3b", "zeroB", "pos2", "pos5", "zeroA-moved"}));
}

TEST_F(SchedulerTest, TypedUpdateAndUnschedulingInsideCallbacks)
{
    scheduler->scheduleUpdate(&t1, 0, false);
    int selfCalls = 0, laterCalls = 0;
    Target self, later;
    scheduler->schedulePerFrame(
        [&](float) {
            ++selfCalls;
            scheduler->unscheduleUpdate(&self);
            // Both entries have priority 1 and this one was registered first, so the other is
            // removed in the same pass before its turn and never runs.
            scheduler->unscheduleUpdate(&later); // the entry after this one
        },
        &self, 1, false);
    scheduler->schedulePerFrame([&](float) { ++laterCalls; }, &later, 1, false);
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(scheduler->isUpdateScheduled(&self));
    // Runs at priority 0, ahead of the two entries that vanish, and is called in both frames.
    expectDeltas(t1.updates, {0.5f, 0.5f});
}

TEST_F(SchedulerTest, PausedTargetsAreSkippedAndDoNotAccumulateTime)
{
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.1f, false);
    scheduler->scheduleUpdate(&t1, 0, false);
    scheduler->scheduleUpdate(&t2, 0, true); // registered paused
    // Starts the timer's clock and gives the first target its one update before the pause.
    step(0.f);
    scheduler->pauseTarget(&t1);
    EXPECT_TRUE(scheduler->isTargetPaused(&t1));
    // Three seconds would hold thirty intervals of 0.1, so any time kept during the pause would
    // show as a burst of firings after resuming.
    step(1.0f, 3);
    EXPECT_TRUE(t1.a.empty());
    EXPECT_EQ(t1.updates.size(), 1u);
    EXPECT_TRUE(t2.updates.empty());
    scheduler->resumeTarget(&t1);
    step(0.1f);
    expectDeltas(t1.a, {0.1f}); // nothing built up while paused

    // A timer element created paused stays paused for later timers too.
    Target t3;
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t3, 0.f, true);
    // The pause flag belongs to the target's element, which already exists, so the false passed
    // here has no effect.
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickB), &t3, 0.f, false);
    // Two frames, because a running timer would fire in the second one.
    step(0.1f, 2);
    EXPECT_TRUE(t3.a.empty());
    EXPECT_TRUE(t3.b.empty());
    scheduler->unscheduleAllForTarget(&t3);
}

TEST_F(SchedulerTest, PauseAllTargetsAndResumeThem)
{
    Target sys, neg, pos;
    scheduler->scheduleUpdate(&sys, Scheduler::PRIORITY_SYSTEM, false);
    scheduler->scheduleUpdate(&neg, -1, false);
    scheduler->scheduleUpdate(&t1, 0, false);
    scheduler->scheduleUpdate(&pos, 1, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t2, 0.f, false);

    // The limit applies to per-frame entries, so 1 pauses only the last of them. A target with
    // timers has no priority to compare and is paused as well.
    std::set<void*> paused = scheduler->pauseAllTargetsWithMinPriority(1);
    EXPECT_EQ(paused, (std::set<void*>{&pos, &t2}));
    step(0.f);
    step(0.1f);
    EXPECT_EQ(sys.updates.size(), 2u);
    EXPECT_EQ(neg.updates.size(), 2u);
    EXPECT_EQ(t1.updates.size(), 2u);
    EXPECT_TRUE(pos.updates.empty());
    EXPECT_TRUE(t2.a.empty());
    // Handing back the returned set resumes exactly what this call paused.
    scheduler->resumeTargets(paused);

    // Without a limit, even the entry with system priority stops.
    std::set<void*> all = scheduler->pauseAllTargets();
    EXPECT_EQ(all, (std::set<void*>{&sys, &neg, &t1, &pos, &t2}));
    step(0.1f);
    EXPECT_EQ(sys.updates.size(), 2u);
    scheduler->resumeTargets(all);
    step(0.1f);
    EXPECT_EQ(sys.updates.size(), 3u);
    EXPECT_EQ(pos.updates.size(), 1u);
    EXPECT_TRUE(t2.a.empty()); // paused from the start: its first running frame only starts its clock
    // Most of these targets are locals, so nothing may stay registered when the function ends.
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, TimeScaleScalesUpdatesTimersAndScriptTimers)
{
    auto* engine = new test::RecordingScriptEngine;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    scheduler->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 0.5f);
    scheduler->scheduleUpdate(&t1, 0, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    scheduler->scheduleScriptFunc(9, 0.f, false);
    // Each 0.2 frame counts as 0.1 after scaling. The update receives both frames, while the two
    // timers use the first to start their clocks and fire once.
    step(0.2f);
    step(0.2f);
    expectDeltas(t1.updates, {0.1f, 0.1f});
    expectDeltas(t1.a, {0.1f});
    ASSERT_EQ(engine->ticks.size(), 1u);
    EXPECT_NEAR(engine->ticks[0].delta, 0.1f, 1e-6f);
}

TEST_F(SchedulerTest, KeyedCallbackTimers)
{
    int fired = 0;
    // The key and the target together identify the timer, as a selector and target do elsewhere.
    scheduler->schedule([&](float) { ++fired; }, &t1, 0.f, false, "tick");
    EXPECT_TRUE(scheduler->isScheduled("tick", &t1));
    EXPECT_FALSE(scheduler->isScheduled("other", &t1));
    step(0.1f, 3);
    // Three frames give two firings, since the first only starts the clock.
    EXPECT_EQ(fired, 2);
    scheduler->unschedule("tick", &t1);
    EXPECT_FALSE(scheduler->isScheduled("tick", &t1));
    step(0.1f);
    EXPECT_EQ(fired, 2);

    // repeat 1: two firings, then the timer cancels itself through its key.
    scheduler->schedule([&](float) { ++fired; }, &t1, 0.1f, 1, 0.f, false, "twice");
    // Start, fire, fire, then two silent frames: 2 earlier firings plus 2 make 4.
    step(0.1f, 5);
    EXPECT_EQ(fired, 4);
    EXPECT_FALSE(scheduler->isScheduled("twice", &t1));
}

TEST_F(SchedulerTest, ScriptTimersTickThroughTheEngineUntilUnscheduled)
{
    auto* engine = new test::RecordingScriptEngine;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    // The returned number identifies the entry and is what unscheduling takes; 41 is the handler
    // passed to the engine.
    const int first = scheduler->scheduleScriptFunc(41, 0.03f, false);
    const int second = scheduler->scheduleScriptFunc(42, 0.f, true); // paused
    EXPECT_EQ(second, first + 1);
    step(0.1f);
    EXPECT_TRUE(engine->ticks.empty());
    step(0.1f);
    // Fires at most once per frame, whatever the interval.
    ASSERT_EQ(engine->ticks.size(), 1u);
    EXPECT_EQ(engine->ticks[0].handler, 41);
    // The tick reports the interval, not the 0.1 that went by.
    EXPECT_NEAR(engine->ticks[0].delta, 0.03f, 1e-6f);
    step(0.1f);
    EXPECT_EQ(engine->ticks.size(), 2u);

    scheduler->unscheduleScriptEntry(first);
    scheduler->unscheduleScriptEntry(12345); // unknown: ignored
    // Drops whatever references the pool still holds, so a handler not yet released shows that the
    // scheduler itself is keeping the entry.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(engine->releasedHandlers.empty()) << "released only during the next update";
    step(0.1f);
    EXPECT_EQ(engine->ticks.size(), 2u);
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{41}));

    // Outside a pass entries are dropped at once, with no further update needed, and the paused
    // one goes too.
    scheduler->unscheduleAll();
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{41, 42}));
}

TEST_F(SchedulerTest, ScriptTickMayUnscheduleEverything)
{
    auto* engine = new test::RecordingScriptEngine;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    scheduler->scheduleScriptFunc(1, 0.f, false);
    scheduler->scheduleScriptFunc(2, 0.f, false);
    scheduler->scheduleScriptFunc(3, 0.f, false);
    // With the pool emptied, only the scheduler keeps the entries, so their release can be
    // observed below.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // Empties the list while the scheduler is walking it, including the entry whose tick is
    // running.
    engine->onTick = [this](const test::RecordingScriptEngine::TimerTick&) { scheduler->unscheduleAll(); };
    // Starts the three clocks; the next step delivers the first tick, and that tick removes all
    // three.
    step(0.1f);
    step(0.1f);
    ASSERT_EQ(engine->ticks.size(), 1u);
    EXPECT_EQ(engine->ticks[0].handler, 3); // last to first
    EXPECT_EQ(engine->releasedHandlers.size(), 3u);
    step(0.1f);
    EXPECT_EQ(engine->ticks.size(), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerUpdates)
{
    auto* engine = new test::RecordingScriptEngine;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Target neg, zero, pos;
    scheduler->scheduleUpdate(&neg, -5, false);
    scheduler->scheduleUpdate(&zero, 0, false);
    scheduler->scheduleUpdate(&pos, 5, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &neg, 0.f, false);
    scheduler->scheduleScriptFunc(7, 0.f, false);
    // Removes the per-frame entries at 0 and 5 and keeps the one at -5; timers and script entries
    // have no priority and go as well.
    scheduler->unscheduleAllWithMinPriority(0);
    step(0.f);
    // The second frame matters for the timers: one that had survived would fire now.
    step(0.1f);
    EXPECT_EQ(neg.updates.size(), 2u);
    EXPECT_TRUE(neg.a.empty()) << "timers go whatever the priority";
    EXPECT_TRUE(zero.updates.empty());
    EXPECT_TRUE(pos.updates.empty());
    EXPECT_TRUE(engine->ticks.empty());
    // Removes the remaining entry before its local target dies; the step after it shows that the
    // update count stays at 2.
    scheduler->unscheduleAll();
    step(0.1f);
    EXPECT_EQ(neg.updates.size(), 2u);
}

TEST_F(SchedulerTest, FunctionPostedFromAnotherThreadRunsOnTheNextUpdate)
{
    const std::thread::id engineThread = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::thread::id ranOn;
    std::thread poster([&] {
        scheduler->performFunctionInRookThread([&] {
            ran.push_back("first");
            ranOn = std::this_thread::get_id();
            // Queued while the queue runs: waits for the following update.
            scheduler->performFunctionInRookThread([&] { ran.push_back("nested"); });
        });
        scheduler->performFunctionInRookThread([&] { ran.push_back("second"); });
    });
    // After the join this thread can read the list without a race, and finding it empty shows that
    // posting only queues.
    poster.join();
    EXPECT_TRUE(ran.empty());
    step(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // The function was posted elsewhere but runs on the thread that calls update.
    EXPECT_EQ(ranOn, engineThread);
    step(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "nested"}));

    // Queued and then removed before any update, so the count stays at 3.
    scheduler->performFunctionInRookThread([&] { ran.push_back("dropped"); });
    scheduler->removeAllFunctionsToBePerformedInRookThread();
    step(0.016f);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(SchedulerTest, ManyThreadsPostingWhileTheEngineRunsLoseNothing)
{
    constexpr int kThreads = 4, kEach = 500;
    // A plain int is enough because only the thread running update ever increments it; the posters
    // just queue the function.
    int ran = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                scheduler->performFunctionInRookThread([&ran] { ++ran; });
            // Raised after the thread's last post, so once all four have counted, every function
            // is in the queue or has already run.
            ++finished;
        });
    // The engine thread keeps running passes while the others post.
    while (finished.load() < kThreads)
        step(0.f);
    for (auto& p : posters)
        p.join();
    // Posts that arrived after the loop's last pass are still queued and need this one to reach 4
    // * 500 = 2000.
    step(0.f);
    EXPECT_EQ(ran, kThreads * kEach);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerReleasesScriptEntries)
{
    auto* engine = new test::RecordingScriptEngine;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    scheduler->scheduleScriptFunc(5, 0.f, false);
    scheduler->scheduleSelectorForever(RK_SCHEDULE_SELECTOR(Target::tickA), &t1, 0.f, false);
    scheduler->scheduleUpdate(&t1, 0, false);
    // Leaves the scheduler as the last holder of the script entry, so deleting it must release
    // handler 5 straight away.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    delete scheduler;
    // TearDown deletes this pointer again, so it must be null.
    scheduler = nullptr;
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{5}));
}

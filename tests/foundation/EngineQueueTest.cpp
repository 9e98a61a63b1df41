// The engine's queue to the engine thread: what is posted runs once, in order, in the passes of
// the director's scheduler, whatever a script empties and however the director restarts or
// replaces its scheduler; an ended owner's work is dropped; polls run every pass and may be
// removed while one runs; what other threads finished comes first in the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/ActionManager.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/RecordingScriptEngine.h"

using rook::Director;
using rook::EngineQueue;
using rook::Scheduler;

namespace {

class EngineQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        ASSERT_TRUE(EngineQueue::isRunBy(director->getScheduler()));
        // Whatever an earlier test left waits no more.
        frame();
        ASSERT_EQ(EngineQueue::getPendingCount(), 0u);
    }

    void frame() { director->getScheduler()->update(1.f / 60); }

    // A record of the work that ran, with the thread each ran on.
    struct Ran {
        std::vector<std::string> names;
        bool offEngineThread = false;
        std::thread::id engine = std::this_thread::get_id();
        std::function<void()> add(const std::string& name)
        {
            return [this, name] {
                names.push_back(name);
                offEngineThread = offEngineThread || std::this_thread::get_id() != engine;
            };
        }
    };

    Director* director = nullptr;
};

// A value whose destruction is recorded with its thread.
struct Witness {
    explicit Witness(std::vector<std::thread::id>* destroyedOn) : destroyedOn(destroyedOn) {}
    ~Witness() { destroyedOn->push_back(std::this_thread::get_id()); }
    std::vector<std::thread::id>* destroyedOn;
};

} // namespace

// Whatever happens between the posts and the next frames (the scheduler's queue of functions
// emptied, as a script may, before every frame; the director restarted; another scheduler in the
// director's place, the one before run meanwhile), every work posted from other threads runs
// once, on the engine thread, in the order each thread posted it; work posted by a work waits
// for the next pass.
TEST_F(EngineQueueTest, PostedWorkRunsOnceInOrderWhateverBecomesOfTheScheduler)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;      // once the work waits
        std::function<void()> beforeEveryFrame;
        bool replace;
    };
    auto empty = [this] { director->getScheduler()->removeAllFunctionsToBePerformedInRookThread(); };
    auto restart = [this] {
        director->restart();
        director->mainLoop();
    };
    const Case cases[] = {
        {"the scheduler's queue emptied before every frame", empty, empty, false},
        {"the director restarted", restart, nullptr, false},
        {"the director restarted and the queue emptied", [&] { restart(); empty(); }, empty, false},
        {"another scheduler in the director's place", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ran ran;
        constexpr int kThreads = 3, kEach = 200;
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&ran, t] {
                for (int i = 0; i < kEach; ++i)
                    EngineQueue::post(ran.add(std::to_string(t) + ":" + std::to_string(i)));
            });
        for (auto& poster : posters)
            poster.join();
        EngineQueue::post([&ran] { EngineQueue::post(ran.add("posted by a work")); });
        EXPECT_TRUE(ran.names.empty());
        Scheduler* before = director->getScheduler();
        before->retain();
        auto* replacement = c.replace ? new Scheduler() : nullptr;
        if (replacement) {
            director->setScheduler(replacement);
            before->update(1.f / 60);
            EXPECT_TRUE(ran.names.empty()) << "run by the scheduler before";
        }
        if (c.meanwhile)
            c.meanwhile();
        EXPECT_TRUE(ran.names.empty());
        if (c.beforeEveryFrame)
            c.beforeEveryFrame();
        frame();
        EXPECT_EQ(ran.names.size(), static_cast<size_t>(kThreads * kEach));
        if (c.beforeEveryFrame)
            c.beforeEveryFrame();
        frame();
        frame();
        if (replacement) {
            director->setScheduler(before);
            replacement->release();
        }
        before->release();
        ASSERT_EQ(ran.names.size(), static_cast<size_t>(kThreads * kEach + 1));
        EXPECT_EQ(ran.names.back(), "posted by a work");
        for (int t = 0; t < kThreads; ++t) {
            int next = 0;
            for (const std::string& name : ran.names) {
                if (name.compare(0, 2, std::to_string(t) + ":") == 0) {
                    EXPECT_EQ(name, std::to_string(t) + ":" + std::to_string(next++));
                }
            }
            EXPECT_EQ(next, kEach);
        }
        EXPECT_FALSE(ran.offEngineThread);
    }
}

// While no scheduler runs the queue (none named, or the one named destroyed) the work waits; it
// runs once when the director's scheduler is named again.
TEST_F(EngineQueueTest, WorkWaitsWhileNoSchedulerRunsTheQueue)
{
    Ran ran;
    Scheduler* directors = director->getScheduler();
    auto* other = new Scheduler();
    EngineQueue::setScheduler(other);
    EngineQueue::post(ran.add("first"));
    other->release();
    EXPECT_FALSE(EngineQueue::hasScheduler()) << "a destroyed scheduler runs nothing";
    frame();
    EngineQueue::post(ran.add("second"));
    frame();
    EXPECT_TRUE(ran.names.empty());
    EXPECT_EQ(EngineQueue::getPendingCount(), 2u);
    EngineQueue::setScheduler(directors);
    frame();
    frame();
    EXPECT_EQ(ran.names, (std::vector<std::string>{"first", "second"}));
}

// An ended owner's work is dropped without a call, and destroyed on the engine thread with the
// rest; runPending runs one owner's waiting work at once, in order, and leaves the others' in
// the queue.
TEST_F(EngineQueueTest, AnEndedOwnersWorkIsDroppedAndAnOwnersWorkCanRunAtOnce)
{
    Ran ran;
    std::vector<std::thread::id> destroyedOn;
    EngineQueue::Owner dying, early, other;
    std::thread worker([&] {
        auto witness = std::make_shared<Witness>(&destroyedOn);
        auto posted = ran.add("dying");
        dying.post([witness, posted] { posted(); });
        early.post(ran.add("early 1"));
        other.post(ran.add("other"));
        early.post(ran.add("early 2"));
    });
    worker.join();
    ASSERT_TRUE(destroyedOn.empty());
    dying.end();
    EXPECT_TRUE(dying.hasEnded());
    dying.post(ran.add("dying after its end"));
    early.runPending();
    EXPECT_EQ(ran.names, (std::vector<std::string>{"early 1", "early 2"}));
    EXPECT_EQ(EngineQueue::getPendingCount(), 3u);
    frame();
    EXPECT_EQ(ran.names, (std::vector<std::string>{"early 1", "early 2", "other"}));
    EXPECT_EQ(destroyedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(EngineQueue::getPendingCount(), 0u);
}

// Polls run at every pass of the director's scheduler with its time-scaled delta, after the
// posted work. A poll may remove itself and others while the pass runs: none removed is called
// again, not even later in the same pass; one added during a pass (or added again under the same
// key) runs from the next pass.
TEST_F(EngineQueueTest, PollsRunEveryPassAndMayBeRemovedWhileOneRuns)
{
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, d = 0;
    director->getScheduler()->setTimeScale(2.f);
    EngineQueue::post([&] { calls.push_back("work"); });
    EngineQueue::addPoll(&a, [&](float dt) {
        calls.push_back("a " + std::to_string(static_cast<int>(dt * 60 + 0.5f)));
        // Removes itself and the poll after it, and adds one.
        EngineQueue::removePoll(&a);
        EngineQueue::removePoll(&b);
        EngineQueue::addPoll(&d, [&](float) { calls.push_back("d"); });
    });
    EngineQueue::addPoll(&b, [&](float) { calls.push_back("b"); });
    EngineQueue::addPoll(&c, [&](float) {
        calls.push_back("c");
        // Added again under its key: the new one from the next pass on.
        EngineQueue::addPoll(&c, [&](float) { calls.push_back("c again"); });
    });
    EXPECT_TRUE(EngineQueue::hasPoll(&a));
    frame();
    director->getScheduler()->setTimeScale(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"work", "a 2", "c"}));
    EXPECT_FALSE(EngineQueue::hasPoll(&a));
    EXPECT_FALSE(EngineQueue::hasPoll(&b));
    calls.clear();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "c again"})) << "in the order they were added";
    EngineQueue::removePoll(&c);
    EngineQueue::removePoll(&d);
    calls.clear();
    frame();
    EXPECT_TRUE(calls.empty());
}

// Polls and frame checks are added and removed from another thread while the engine thread runs
// the passes and the ends of frames: each one that thread removes is never called once its
// removal returned, so that what it uses may go then (here its own heap object, freed at once,
// which a late call would use after it was freed). Before, they were a deque without a lock:
// the engine thread's runs crashed on entries moved and freed under them.
TEST_F(EngineQueueTest, PollsAndFrameChecksAreAddedAndRemovedSafelyFromAnyThread)
{
    struct Probe {
        std::atomic<int> calls{0};
        std::atomic<bool> removed{false};
        void call() { calls += removed ? 1000000 : 1; }
    };
    std::atomic<bool> done{false};
    std::atomic<int> calledAfterRemoval{0};
    std::atomic<int> called{0};
    std::thread other([&] {
        for (int round = 0; round < 3000; ++round) {
            std::vector<Probe*> probes;
            for (int i = 0; i < 4; ++i) {
                auto* probe = new Probe;
                probes.push_back(probe);
                EngineQueue::addPoll(probe, [probe](float) { probe->call(); });
                EngineQueue::addFrameCheck(probe, [probe] { probe->call(); });
            }
            if (round % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            for (Probe* probe : probes) {
                EngineQueue::removePoll(probe);
                EngineQueue::removeFrameCheck(probe);
                probe->removed = true;
                if (probe->calls >= 1000000)
                    ++calledAfterRemoval;
                called += probe->calls > 0 ? 1 : 0;
                delete probe;
            }
        }
        done = true;
    });
    while (!done) {
        frame();
        EngineQueue::endFrame();
    }
    other.join();
    EXPECT_EQ(calledAfterRemoval.load(), 0);
    EXPECT_GT(called.load(), 0) << "the passes called some of them";
}

// The director's restart and a replaced scheduler keep the polls going; another scheduler's
// passes do not run them.
TEST_F(EngineQueueTest, PollsFollowTheDirectorsScheduler)
{
    int polled = 0;
    EngineQueue::addPoll(&polled, [&](float) { ++polled; });
    director->restart();
    director->mainLoop();
    frame();
    EXPECT_EQ(polled, 1);
    Scheduler* before = director->getScheduler();
    before->retain();
    auto* replacement = new Scheduler();
    director->setScheduler(replacement);
    before->update(1.f / 60);
    EXPECT_EQ(polled, 1);
    replacement->update(1.f / 60);
    EXPECT_EQ(polled, 2);
    director->setScheduler(before);
    before->release();
    replacement->release();
    frame();
    EXPECT_EQ(polled, 3);
    EngineQueue::removePoll(&polled);
}

// What other threads finished before a frame reaches that frame's work: the queue's pass (the
// posted work, then the polls, as the game socket's delivery) comes first in the director's
// scheduler, before the per-frame updates, the timers and the script timers, which keep their
// order; the scheduler's own queue of functions comes last. So a script timer that sends a
// request has the answer that came meanwhile when it runs in the next frame.
TEST_F(EngineQueueTest, WhatOtherThreadsFinishedComesFirstInTheFrame)
{
    auto* engine = new rook::test::RecordingScriptEngine;
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    std::vector<std::string> calls;
    engine->onTick = [&](const rook::test::RecordingScriptEngine::TimerTick&) { calls.push_back("script timer"); };
    Scheduler* scheduler = director->getScheduler();
    int target = 0;
    scheduler->schedulePerFrame([&](float) { calls.push_back("update"); }, &target, 0, false);
    scheduler->schedule([&](float) { calls.push_back("timer"); }, &target, 0, false, "timer");
    const int entry = scheduler->scheduleScriptFunc(1, 0, false);
    EngineQueue::addPoll(&target, [&](float) { calls.push_back("poll"); });
    frame(); // starts the timers
    calls.clear();
    std::thread([&] {
        scheduler->performFunctionInRookThread([&] { calls.push_back("function"); });
        EngineQueue::post([&] { calls.push_back("posted"); });
    }).join();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"posted", "poll", "update", "timer", "script timer", "function"}));
    EngineQueue::removePoll(&target);
    scheduler->unscheduleAllForTarget(&target);
    scheduler->unscheduleScriptEntry(entry);
    frame();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // the entry goes, with this engine
    rook::ScriptEngineManager::destroyInstance();
}

// Work run by the pass may put another scheduler in the director's place, which lets go of the
// one whose pass runs: that one finishes its pass (its timers still fire, its script timer is
// still there) and goes once the pass ends.
TEST_F(EngineQueueTest, WorkThatReplacesTheDirectorsSchedulerLetsItsPassEnd)
{
    auto* engine = new rook::test::RecordingScriptEngine;
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Scheduler* before = director->getScheduler(); // held by the director alone
    int target = 0;
    std::vector<size_t> releasedWhenFired;
    before->schedule([&](float) { releasedWhenFired.push_back(engine->releasedHandlers.size()); }, &target, 0, false,
                     "after the work");
    before->scheduleScriptFunc(9, 0, false);
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // the entry is the scheduler's alone
    frame(); // starts the timer
    auto* replacement = new Scheduler();
    replacement->scheduleUpdate(director->getActionManager(), Scheduler::PRIORITY_SYSTEM, false);
    EngineQueue::post([&] { director->setScheduler(replacement); });
    before->update(1.f / 60);
    EXPECT_EQ(releasedWhenFired, (std::vector<size_t>{0})) << "the timer fired before the scheduler went";
    EXPECT_EQ(engine->releasedHandlers, (std::vector<rook::LuaHandlerId>{9})) << "gone once its pass ended";
    EXPECT_EQ(director->getScheduler(), replacement);
    EXPECT_TRUE(EngineQueue::isRunBy(replacement));
    replacement->release();
    rook::ScriptEngineManager::destroyInstance();
}

// The director's end ends the process: work posted before and while it ends never runs, and a
// thread that keeps posting meanwhile does the process no harm (it ends with status 0).
TEST(EngineQueueEndTest, WorkPostedAsTheDirectorEndsNeverRuns)
{
    const std::string written = rooktest::standardErrorOfFreshProcess([] {
        Director* director = Director::getInstance();
        std::atomic<int> posted{0};
        std::thread([&posted] {
            for (;;) {
                EngineQueue::post([] { std::fprintf(stderr, "ran after the end\n"); });
                ++posted;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }).detach();
        while (posted.load() < 10)
            std::this_thread::yield();
        director->end();
        director->mainLoop();
        std::fprintf(stderr, "the director's end did not end the process\n");
    });
    EXPECT_EQ(written.find("ran after the end"), std::string::npos) << written;
    EXPECT_EQ(written.find("did not end the process"), std::string::npos) << written;
    EXPECT_EQ(written.find("Sanitizer"), std::string::npos) << written;
}

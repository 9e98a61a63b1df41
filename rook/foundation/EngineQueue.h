// The engine's one path to the engine thread for what the engine itself hands over: the results
// that other threads (the task pool, the network clients, the debug console, the audio loaders,
// the platform bridges) pass back, and the per-frame passes of sources that keep a queue of their
// own (the game socket's rings).
//
// Work posted here runs once on the engine thread, in the order it was posted, during a pass of
// the scheduler that runs the queue: the director's, which the director names as it makes or
// replaces its scheduler. The queue's pass comes first in the scheduler's (see Scheduler.h), so
// what other threads finished before a frame reaches the frame's updates, timers and script
// timers. Nothing a script does takes it away: emptying the scheduler's queue of functions
// (Scheduler::removeAllFunctionsToBePerformedInRookThread) leaves it alone, and the director's
// restart, which empties its scheduler, and a new scheduler in the director's place find it as it
// was. Work posted while a pass runs waits for the next pass. The queue lives as long as the
// process: what is posted after the director has ended waits and never runs.
//
// Frame checks are for the hand-offs whose wake-ups need a bounded fallback: the director runs
// them at the end of every tick of its frame loop, whether it drew, is paused (when its scheduler
// does not run, and with it neither the posted work nor the polls) or stopped.
//
// Work of an object that may die while its work waits is posted for the object's owner handle
// (EngineQueue::Owner): once the handle is ended, its work is dropped without being called. Work
// is destroyed on the engine thread whether it ran or not.
//
// Posting (and the owner handle's post), and adding, removing and asking after polls and frame
// checks, may be called from any thread; everything else belongs to the engine thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace rook {

class Scheduler;

class EngineQueue {
public:
    using Work = std::function<void()>;
    // A pass of a source that keeps its own queue; receives the (time-scaled) delta time.
    using Poll = std::function<void(float)>;
    // A check at the end of a tick of the director's frame loop.
    using FrameCheck = std::function<void()>;

    // The lifetime of an object whose work goes through the queue. Copies share it: a worker
    // thread keeps one to post with after the object is gone.
    class Owner {
    public:
        Owner();
        // Any thread: the work runs only while the owner has not ended.
        void post(Work work) const;
        // Engine thread: the work still waiting, and any posted later, is dropped.
        void end() const;
        bool hasEnded() const;
        // Engine thread: runs now, in order, the owner's work that waits (an object that reports
        // its own end in place of the queue hands over first what came before it).
        void runPending() const;

    private:
        friend class EngineQueue;
        std::shared_ptr<std::atomic<bool>> _ended;
    };

    // Any thread.
    static void post(Work work);

    // The scheduler whose passes run the queue (null: none runs it). The director names its own.
    static void setScheduler(Scheduler* scheduler);
    // Any thread.
    static Scheduler* getScheduler();
    static bool isRunBy(const Scheduler* scheduler);
    static bool hasScheduler();
    // Whether the caller is on the thread that named the scheduler (the engine thread).
    static bool isEngineThread();
    // Any thread: the thread that last named a scheduler (the engine thread); no thread (a
    // default id) until one has.
    static std::thread::id getEngineThread();

    // The scheduler's pass: runs the work posted before this call, then every poll. A call from
    // inside the work or a poll does nothing.
    static void run(float dt);

    // Any thread: the number of posted functions that wait for a pass.
    static size_t getPendingCount();

    // Has the poll run at every pass, after the posted work, until removed; one poll per key
    // (adding again replaces it). Any thread. Removing one during a pass, even from inside a
    // poll, is safe: a removed poll is not called again, and a removal from another thread while
    // that poll runs returns once it has returned. One added during a pass runs from the next.
    static void addPoll(const void* key, Poll poll);
    static void removePoll(const void* key);
    static bool hasPoll(const void* key);

    // Has the check run at the end of every tick of the director's frame loop (endFrame), paused
    // or not, until removed; one per key, added and removed as polls are.
    static void addFrameCheck(const void* key, FrameCheck check);
    static void removeFrameCheck(const void* key);
    static bool hasFrameCheck(const void* key);
    // The director's, at the end of each tick of its frame loop: runs every frame check. A call
    // from inside a check does nothing.
    static void endFrame();

private:
    static void post(const std::shared_ptr<std::atomic<bool>>& owner, Work work);
};

} // namespace rook

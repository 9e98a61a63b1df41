// Runs blocking work off the engine thread and hands each result back to it.
//
// One worker thread per task type runs the tasks of its type one after another, in the
// order they were queued; after each task its callback is handed to the engine thread through
// the engine's queue (EngineQueue), so callbacks always run on the engine thread during a pass
// of the director's scheduler, never on a worker, and each of them runs once, whatever a script
// empties and however the director restarts meanwhile. getInstance/destroyInstance belong to the
// engine thread; enqueue and stopTasks may be called from any thread. The end of the process
// (main returning, exit) drops the queued tasks, waits for those under way and ends the threads
// before the libraries their tasks run in clean up (ios::ProcessExit); their callbacks never
// run. That wait has the end's bound (ios::ProcessExit::kEndBoundMilliseconds, two seconds): a
// task still at work then (stalled in a write to a pipe that no one reads) is left to its thread
// and the process ends without it. A task may itself call exit: its own thread is not waited for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>

#include "ios/ProcessExit.h"
#include "rook/foundation/Macros.h"

namespace rook {

class AsyncTaskPool {
public:
    typedef std::function<void(void*)> TaskCallBack;

    // A pool of its own with its three threads, apart from the singleton; destroying it works
    // as destroyInstance does for the singleton.
    AsyncTaskPool() = default;
    ~AsyncTaskPool();

    enum class TaskType {
        TASK_IO = 0,    // file operations, screen-capture saving, model loading
        TASK_AUX = 1,   // free for scripts
        TASK_OTHER = 2, // decompressing downloaded update archives
        TASK_MAX_TYPE = 3,
    };

    // The singleton, created (with its three threads) on first call; null if it cannot be
    // allocated, in which case the next call tries again.
    static AsyncTaskPool* getInstance();
    // The singleton if there is one; makes none.
    static AsyncTaskPool* peekInstance();
    // Drops every queued task, waits for the running ones and ends the threads.
    static void destroyInstance();
    // The director's reset: runs every queued task to its end (their callbacks still reach the
    // engine thread), then ends the threads as destroyInstance does. It waits for that as long as
    // the end of the process would (ios::ProcessExit::kEndBoundMilliseconds in all): when tasks
    // are still at work then, the pool is left to its threads instead, which run what is queued
    // (posting the callbacks) and end, and are stopped by the end of the process like any; the
    // next getInstance makes a new pool.
    static void destroyInstanceAfterQueuedTasks();

    // Drops the pending tasks of that type (their callbacks never run). A running task
    // finishes and its callback is still posted; the thread keeps accepting tasks.
    void stopTasks(TaskType type);

    // Queues the task; when it has run, callback(callbackParam) runs on the engine thread.
    // The parameter stays the caller's. Types outside the three are logged and ignored.
    void enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task);
    // The same without a callback.
    void enqueue(TaskType type, std::function<void()> task);

private:
    class ThreadTasks {
    public:
        ThreadTasks();
        // Drops what is queued, then waits for the running task and ends the thread.
        ~ThreadTasks();
        // The same; also what the end of the process does.
        void stop();

        void enqueue(TaskCallBack callback, void* callbackParam, std::function<void()> task);
        void clear();
        // Takes no more tasks, runs those queued and ends the thread, if it has run them by
        // `deadline`; false when it is still at work then (it goes on, and ends once the queue
        // is empty).
        bool finishQueued(std::chrono::steady_clock::time_point deadline);

    private:
        struct AsyncTaskCallBack {
            TaskCallBack callback;
            void* callbackParam = nullptr;
        };
        void run();

        std::thread _thread;
        ios::ProcessExit::Registration _exitStop;
        std::queue<std::function<void()>> _tasks;
        std::queue<AsyncTaskCallBack> _taskCallBacks;
        std::mutex _queueMutex;
        std::condition_variable _condition;
        std::condition_variable _threadEnded;
        bool _stop = false;
        bool _threadRuns = false; // started and not returned yet
    };

    ThreadTasks* threadFor(TaskType type);

    ThreadTasks _threadTasks[static_cast<int>(TaskType::TASK_MAX_TYPE)];

    RK_DISALLOW_COPY_AND_ASSIGN(AsyncTaskPool);
};

} // namespace rook

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Scheduler.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

using namespace rook;
using TaskType = AsyncTaskPool::TaskType;

namespace {

// Generous bound for a worker thread to get its turn on a loaded machine.
constexpr auto kWorkerBound = std::chrono::seconds(20);

// A latch the engine thread opens for a worker.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _open = true;
        _condition.notify_all();
    }
    // Bounded: false when the gate stayed shut.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _condition.wait_for(lock, kWorkerBound, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _open = false;
};

class AsyncTaskPoolTest : public ::testing::Test {
protected:
    // The test thread plays the engine thread and runs the director's scheduler.
    void SetUp() override { scheduler = Director::getInstance()->getScheduler(); }
    void TearDown() override { AsyncTaskPool::destroyInstance(); }
    AsyncTaskPool* pool() { return AsyncTaskPool::getInstance(); }

    // Runs scheduler passes on the engine thread until the condition holds; bounded wait
    // for the workers.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWorkerBound;
        for (;;) {
            scheduler->update(0.f);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Scheduler* scheduler = nullptr;
    const std::thread::id engineThread = std::this_thread::get_id();
};

} // namespace

TEST_F(AsyncTaskPoolTest, TasksOfOneTypeRunInOrderOneAtATimeAndCallBackOnTheEngineThread)
{
    constexpr int kTasks = 10;
    std::mutex mutex;
    std::vector<int> taskOrder;
    std::atomic<int> running{0}, maxRunning{0};
    std::vector<int> callbackOrder;
    bool callbacksOnEngineThread = true;
    int params[kTasks];

    for (int i = 0; i < kTasks; ++i) {
        params[i] = i;
        pool()->enqueue(
            TaskType::TASK_IO,
            [&](void* param) {
                callbacksOnEngineThread = callbacksOnEngineThread && std::this_thread::get_id() == engineThread;
                callbackOrder.push_back(*static_cast<int*>(param));
            },
            &params[i],
            [&, i] {
                const int now = ++running;
                int seen = maxRunning.load();
                while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    taskOrder.push_back(i);
                }
                std::this_thread::yield();
                --running;
            });
    }

    ASSERT_TRUE(pumpUntil([&] { return callbackOrder.size() == kTasks; }));
    const std::vector<int> inOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(taskOrder, inOrder);
    }
    EXPECT_EQ(callbackOrder, inOrder);
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_TRUE(callbacksOnEngineThread);
}

TEST_F(AsyncTaskPoolTest, TasksOfDifferentTypesRunAtTheSameTime)
{
    // Each task waits for the other to have started: both finish only if they overlap.
    std::promise<void> ioStarted, otherStarted;
    std::shared_future<void> ioStartedFuture = ioStarted.get_future().share();
    std::shared_future<void> otherStartedFuture = otherStarted.get_future().share();
    std::atomic<bool> ioSawOther{false}, otherSawIo{false};
    int callbacks = 0;
    pool()->enqueue(
        TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            ioStarted.set_value();
            ioSawOther = otherStartedFuture.wait_for(kWorkerBound) == std::future_status::ready;
        });
    pool()->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            otherStarted.set_value();
            otherSawIo = ioStartedFuture.wait_for(kWorkerBound) == std::future_status::ready;
        });
    ASSERT_TRUE(pumpUntil([&] { return callbacks == 2; }));
    EXPECT_TRUE(ioSawOther);
    EXPECT_TRUE(otherSawIo);
}

TEST_F(AsyncTaskPoolTest, StopTasksDropsQueuedWorkButLetsTheRunningTaskFinish)
{
    Gate gate;
    std::promise<void> started;
    std::atomic<bool> firstDone{false}, gateOpened{true};
    std::atomic<int> droppedRan{0};
    std::vector<int> callbacks;

    pool()->enqueue(
        TaskType::TASK_AUX, [&](void*) { callbacks.push_back(1); }, nullptr,
        [&] {
            started.set_value();
            gateOpened = gate.wait();
            firstDone = true;
        });
    for (int i = 2; i <= 4; ++i)
        pool()->enqueue(
            TaskType::TASK_AUX, [&, i](void*) { callbacks.push_back(i); }, nullptr, [&] { ++droppedRan; });
    ASSERT_EQ(started.get_future().wait_for(kWorkerBound), std::future_status::ready);

    pool()->stopTasks(TaskType::TASK_AUX);
    gate.open();
    // The thread stays alive: a task queued now still runs, after the first.
    pool()->enqueue(TaskType::TASK_AUX, [&](void*) { callbacks.push_back(5); }, nullptr, [] {});
    ASSERT_TRUE(pumpUntil([&] { return callbacks.size() >= 2; }));
    EXPECT_TRUE(gateOpened);
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(droppedRan.load(), 0);
    EXPECT_EQ(callbacks, (std::vector<int>{1, 5}));
}

TEST_F(AsyncTaskPoolTest, DestroyInstanceWaitsForTheRunningTaskAndDropsTheQueue)
{
    Gate gate;
    std::promise<void> started;
    std::atomic<bool> firstDone{false};
    std::atomic<int> droppedRan{0};
    int callbacks = 0;
    // Every queued task holds a copy of the token: its use count falls back to one when
    // the queue is emptied, which happens only once shut-down has begun.
    auto token = std::make_shared<int>(0);

    pool()->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            started.set_value();
            gate.wait();
            firstDone = true;
        });
    for (int i = 0; i < 3; ++i)
        pool()->enqueue(
            TaskType::TASK_OTHER, [&, token](void*) { ++callbacks; }, nullptr, [&, token] { ++droppedRan; });
    ASSERT_EQ(started.get_future().wait_for(kWorkerBound), std::future_status::ready);
    ASSERT_EQ(token.use_count(), 7); // three tasks and three callbacks queued

    std::thread opener([&] {
        const auto deadline = std::chrono::steady_clock::now() + kWorkerBound;
        while (token.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        gate.open();
    });
    AsyncTaskPool::destroyInstance();
    opener.join();
    EXPECT_TRUE(firstDone) << "destroyInstance returned before the running task completed";
    EXPECT_EQ(droppedRan.load(), 0);
    EXPECT_EQ(token.use_count(), 1);

    // The running task's callback was still posted.
    scheduler->update(0.f);
    EXPECT_EQ(callbacks, 1);

    // A later getInstance builds a fresh pool with new threads.
    std::atomic<bool> ran{false};
    pool()->enqueue(TaskType::TASK_OTHER, [&] { ran = true; });
    ASSERT_TRUE(pumpUntil([&] { return ran.load(); }));
}

TEST_F(AsyncTaskPoolTest, TaskWithoutCallbackRunsAndUnknownTypesAreIgnored)
{
    std::atomic<bool> ran{false};
    int marker = 0;
    pool()->enqueue(TaskType::TASK_IO, [&] { ran = true; });
    pool()->enqueue(static_cast<TaskType>(7), [&](void*) { marker = 1; }, nullptr, [&] { marker = 2; });
    pool()->stopTasks(static_cast<TaskType>(-1));
    // A marker task behind the first: once its callback has run, the first one is done.
    pool()->enqueue(TaskType::TASK_IO, [&](void*) { marker = 3; }, nullptr, [] {});
    ASSERT_TRUE(pumpUntil([&] { return marker == 3; }));
    EXPECT_TRUE(ran);
}

// The callbacks reach the engine thread whatever a script does meanwhile (it may empty the
// scheduler's queue of functions before every frame), and the director's restart runs the tasks
// still queued before the pool goes: every task runs and its callback arrives once, in order, on
// the engine thread.
TEST_F(AsyncTaskPoolTest, CallbacksArriveOnceInOrderWhateverEmptiesTheQueueOrRestartsTheDirector)
{
    Director* director = Director::getInstance();
    struct Case {
        const char* name;
        bool emptyEveryFrame;
        bool restart; // while the first task runs and the rest wait
    };
    for (const Case c : {Case{"the queue emptied before every frame", true, false},
                         Case{"the director restarted", false, true}}) {
        SCOPED_TRACE(c.name);
        constexpr int kTasks = 20;
        Gate gate;
        std::atomic<int> tasksRan{0};
        std::vector<int> callbacks;
        bool offEngineThread = false;
        std::vector<int> params(kTasks);
        for (int i = 0; i < kTasks; ++i) {
            params[i] = i;
            pool()->enqueue(
                TaskType::TASK_IO,
                [&](void* param) {
                    callbacks.push_back(*static_cast<int*>(param));
                    offEngineThread = offEngineThread || std::this_thread::get_id() != engineThread;
                },
                &params[i],
                [&, i] {
                    if (i == 0)
                        gate.wait();
                    // Work that takes a while, as reading a file does: the callbacks come one
                    // after another while frames run.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    ++tasksRan;
                });
        }
        if (c.restart) {
            // The reset tells its listeners before the pool goes: the first task ends then.
            director->getEventDispatcher()->setEnabled(true);
            director->getEventDispatcher()->addCustomEventListener(Director::EVENT_RESET,
                                                                   [&](rook::EventCustom*) { gate.open(); });
            director->restart();
            director->mainLoop();
            EXPECT_EQ(tasksRan.load(), kTasks) << "the restart ran the queued tasks";
        } else {
            gate.open();
        }
        // Each frame as a script that empties the queue from a timer has it: emptied just before
        // the functions would run.
        const auto deadline = std::chrono::steady_clock::now() + kWorkerBound;
        while (callbacks.size() < kTasks && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (c.emptyEveryFrame)
                scheduler->removeAllFunctionsToBePerformedInRookThread();
            scheduler->update(0.f);
        }
        for (int frame = 0; frame < 5; ++frame) // a second call would show up here
            scheduler->update(0.f);
        std::vector<int> inOrder(kTasks);
        for (int i = 0; i < kTasks; ++i)
            inOrder[i] = i;
        EXPECT_EQ(callbacks, inOrder);
        EXPECT_FALSE(offEngineThread);
    }
}

// The director's reset waits for the queued tasks as long as the end of the process would, no
// longer: when a task is still at work then, it returns with the pool left to its threads, which
// run the task and the one queued behind it to their ends, their callbacks arriving after it in
// order; the next getInstance makes a new pool, which serves at once.
TEST_F(AsyncTaskPoolTest, TheResetsWaitForQueuedTasksHasTheEndsBoundAndLosesNoCallback)
{
    Gate gate;
    std::vector<int> callbacks;
    AsyncTaskPool* left = pool();
    left->enqueue(TaskType::TASK_IO, [&](void*) { callbacks.push_back(1); }, nullptr, [&] { gate.wait(); });
    left->enqueue(TaskType::TASK_IO, [&](void*) { callbacks.push_back(2); }, nullptr, [] {});
    AsyncTaskPool::destroyInstanceAfterQueuedTasks();
    EXPECT_EQ(AsyncTaskPool::peekInstance(), nullptr);
    std::atomic<bool> ran{false};
    ASSERT_NE(pool(), left);
    pool()->enqueue(TaskType::TASK_IO, [&] { ran = true; });
    ASSERT_TRUE(pumpUntil([&] { return ran.load(); })) << "the new pool serves while the old one's task runs";
    EXPECT_TRUE(callbacks.empty());
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return callbacks.size() == 2; }));
    EXPECT_EQ(callbacks, (std::vector<int>{1, 2}));
}

namespace {

// A forked child's statuses when something went wrong inside it (0 when all held).
constexpr int kNothingEndedTheProcess = 6;
constexpr int kNoNewPool = 7;

// What a task of the child does when the process ends.
enum class Task {
    CallsExit,       // exit(0) inside the task, as native code a task calls may do
    Stalls,          // blocked opening a FIFO that no one opens for reading
    EndsSoon,        // half the end's bound of work, then writes its file
};

// One task of the child: its type and what it does.
struct ChildTask {
    TaskType type;
    Task task;
};

// How the child ends once its tasks are under way.
enum class End {
    Exit,            // the engine thread calls exit
    DirectorsEnd,    // the director's end: the queued tasks' wait, then exit
    ByTheTask,       // a task calls exit
};

std::atomic<int> g_started{0};

void startTask(const ChildTask& t, const std::string& fifo, const std::string& file)
{
    AsyncTaskPool::getInstance()->enqueue(t.type, [t, fifo, file] {
        ++g_started;
        switch (t.task) {
        case Task::CallsExit:
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        case Task::Stalls: {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
            break;
        }
        case Task::EndsSoon: {
            std::this_thread::sleep_for(std::chrono::milliseconds(ios::ProcessExit::kEndBoundMilliseconds / 2));
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
                ::close(fd);
            break;
        }
        }
    });
}

} // namespace

// The end of the process with the task pool's tasks under way, in forked children: a task that
// calls exit ends the process with its status (each type's thread: the end does not join the
// thread it runs on); the end waits for a task that ends within its bound (its file is there
// after), and ends the process without tasks that never end, one or two of them, whether the
// engine thread calls exit or the director ends (whose wait for the queued tasks has the same
// bound, after which a new pool serves). Before, a task's exit aborted ("Resource deadlock
// avoided") and a stalled task kept the process from ending.
TEST_F(AsyncTaskPoolTest, TheEndOfTheProcessNeitherJoinsATasksThreadFromItselfNorWaitsForEver)
{
    struct Case {
        const char* name;
        std::vector<ChildTask> tasks;
        End end;
    };
    const Case cases[] = {
        {"an IO task calls exit", {{TaskType::TASK_IO, Task::CallsExit}}, End::ByTheTask},
        {"an AUX task calls exit while one stalls",
         {{TaskType::TASK_IO, Task::Stalls}, {TaskType::TASK_AUX, Task::CallsExit}}, End::ByTheTask},
        {"an OTHER task calls exit while one ends within the bound",
         {{TaskType::TASK_IO, Task::EndsSoon}, {TaskType::TASK_OTHER, Task::CallsExit}}, End::ByTheTask},
        {"a task ends within the bound", {{TaskType::TASK_IO, Task::EndsSoon}}, End::Exit},
        {"a task stalls", {{TaskType::TASK_IO, Task::Stalls}}, End::Exit},
        {"two tasks stall", {{TaskType::TASK_IO, Task::Stalls}, {TaskType::TASK_OTHER, Task::Stalls}}, End::Exit},
        {"the director's end while a task stalls and one ends within the bound",
         {{TaskType::TASK_IO, Task::Stalls}, {TaskType::TASK_AUX, Task::EndsSoon}}, End::DirectorsEnd},
    };
    rooktest::inFreshProcess([&] {
        AsyncTaskPool::destroyInstance();
        rooktest::TempDir dir;
        const std::string fifo = dir.path() + "nobody-reads";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        constexpr int kChildren = 8;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto fileOf = [&](int child) {
                return dir.path() + "ended-" + std::to_string(&c - cases) + "-" + std::to_string(child);
            };
            const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(kChildren, 8, 20000, [&](int child) {
                for (const ChildTask& t : c.tasks)
                    startTask(t, fifo, fileOf(child));
                while (g_started < static_cast<int>(c.tasks.size()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                switch (c.end) {
                case End::ByTheTask:
                    std::this_thread::sleep_for(std::chrono::seconds(30));
                    std::_Exit(kNothingEndedTheProcess);
                case End::Exit:
                    std::exit(0);
                case End::DirectorsEnd: {
                    AsyncTaskPool::destroyInstanceAfterQueuedTasks();
                    // A new pool serves.
                    std::atomic<bool> ran{false};
                    AsyncTaskPool::getInstance()->enqueue(TaskType::TASK_IO, [&] { ran = true; });
                    const auto until = std::chrono::steady_clock::now() + kWorkerBound;
                    while (!ran && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (!ran)
                        std::_Exit(kNoNewPool);
                    std::exit(0);
                }
                }
            });
            const auto exitedWithZero = [](const rooktest::ChildEnd& e) { return e.exited && e.status == 0; };
            EXPECT_EQ(std::count_if(ends.begin(), ends.end(), exitedWithZero), kChildren)
                << rooktest::describeChildEnds(ends);
            const bool waitedFor =
                std::any_of(c.tasks.begin(), c.tasks.end(), [](const ChildTask& t) { return t.task == Task::EndsSoon; });
            for (int child = 0; waitedFor && child < kChildren; ++child)
                EXPECT_EQ(::access(fileOf(child).c_str(), F_OK), 0) << "the task the end waited for, child " << child;
        }
    });
}

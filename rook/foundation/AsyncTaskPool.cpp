#include "rook/foundation/AsyncTaskPool.h"

#include <pthread.h>

#include <new>
#include <vector>

#include "ios/ProcessExit.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Log.h"

namespace rook {

namespace {

AsyncTaskPool* s_asyncTaskPool = nullptr;

// Pools that the director's reset left to their threads, kept to the end of the process.
std::vector<AsyncTaskPool*>& leftPools()
{
    static auto* pools = new std::vector<AsyncTaskPool*>;
    return *pools;
}

} // namespace

AsyncTaskPool* AsyncTaskPool::getInstance()
{
    if (!s_asyncTaskPool)
        s_asyncTaskPool = new (std::nothrow) AsyncTaskPool;
    return s_asyncTaskPool;
}

AsyncTaskPool* AsyncTaskPool::peekInstance() { return s_asyncTaskPool; }

void AsyncTaskPool::destroyInstance()
{
    delete s_asyncTaskPool;
    s_asyncTaskPool = nullptr;
}

void AsyncTaskPool::destroyInstanceAfterQueuedTasks()
{
    if (!s_asyncTaskPool)
        return;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ios::ProcessExit::kEndBoundMilliseconds);
    bool finished = true;
    for (ThreadTasks& tasks : s_asyncTaskPool->_threadTasks)
        finished = tasks.finishQueued(deadline) && finished;
    if (finished) {
        destroyInstance();
        return;
    }
    // Its threads still use it: kept for them (and for their stops at the end of the process).
    log("AsyncTaskPool: tasks still at work after %d ms are left to finish without the pool",
        ios::ProcessExit::kEndBoundMilliseconds);
    leftPools().push_back(s_asyncTaskPool);
    s_asyncTaskPool = nullptr;
}

// The records are array elements, so they are destroyed in the reverse of type order.
AsyncTaskPool::~AsyncTaskPool() = default;

AsyncTaskPool::ThreadTasks* AsyncTaskPool::threadFor(TaskType type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(TaskType::TASK_MAX_TYPE)) {
        log("AsyncTaskPool: unknown task type %d", index);
        return nullptr;
    }
    return &_threadTasks[index];
}

void AsyncTaskPool::stopTasks(TaskType type)
{
    if (ThreadTasks* tasks = threadFor(type))
        tasks->clear();
}

void AsyncTaskPool::enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task)
{
    if (ThreadTasks* tasks = threadFor(type))
        tasks->enqueue(std::move(callback), callbackParam, std::move(task));
}

void AsyncTaskPool::enqueue(TaskType type, std::function<void()> task)
{
    enqueue(type, [](void*) {}, nullptr, std::move(task));
}

// ---------------------------------------------------------------------------------------
// One worker thread and its queues

AsyncTaskPool::ThreadTasks::ThreadTasks()
{
    // Started only once the queues, mutex and condition exist. A task may run inside a library
    // that cleans up as the process exits (an update's digests, in OpenSSL): the end of the
    // process stops the thread first, as destroying the pool does. The stop takes the mutex
    // first, and so finds the thread made; once the end has begun no thread starts.
    std::lock_guard<std::mutex> lock(_queueMutex);
    _exitStop = ios::ProcessExit::add([this] { stop(); });
    if (_exitStop) {
        _thread = std::thread([this] { run(); });
        pthread_setname_np(_thread.native_handle(), "rook-tasks");
        _threadRuns = true;
    }
}

AsyncTaskPool::ThreadTasks::~ThreadTasks()
{
    // Waits for the end of the process if that is stopping the thread now.
    _exitStop.reset();
    stop();
}

void AsyncTaskPool::ThreadTasks::stop()
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stop = true;
        _tasks = {};
        _taskCallBacks = {};
    }
    _condition.notify_all();
    // Not the thread of a task that ends the process, nor one the end left running.
    ios::ProcessExit::join(_thread);
}

bool AsyncTaskPool::ThreadTasks::finishQueued(std::chrono::steady_clock::time_point deadline)
{
    {
        std::unique_lock<std::mutex> lock(_queueMutex);
        _stop = true;
        _condition.notify_all();
        // The thread ends once its queue is empty.
        if (!_threadEnded.wait_until(lock, deadline, [this] { return !_threadRuns; }))
            return false;
    }
    // Off the end's list (waiting for the end if that is stopping the thread now), then joined:
    // it has returned.
    _exitStop.reset();
    ios::ProcessExit::join(_thread);
    return true;
}

void AsyncTaskPool::ThreadTasks::clear()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _tasks = {};
    _taskCallBacks = {};
}

void AsyncTaskPool::ThreadTasks::enqueue(TaskCallBack callback, void* callbackParam, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_stop)
            return;
        _tasks.push(std::move(task));
        _taskCallBacks.push(AsyncTaskCallBack{std::move(callback), callbackParam});
    }
    _condition.notify_one();
}

void AsyncTaskPool::ThreadTasks::run()
{
    for (;;) {
        std::function<void()> task;
        AsyncTaskCallBack callback;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
            if (_stop && _tasks.empty()) {
                _threadRuns = false;
                _threadEnded.notify_all();
                return;
            }
            task = std::move(_tasks.front());
            _tasks.pop();
            callback = std::move(_taskCallBacks.front());
            _taskCallBacks.pop();
        }

        if (task)
            task();

        if (callback.callback)
            EngineQueue::post([callback] { callback.callback(callback.callbackParam); });
    }
}

} // namespace rook

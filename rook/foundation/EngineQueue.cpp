#include "rook/foundation/EngineQueue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace rook {

namespace {

struct EngineWork {
    uint64_t sequence = 0;
    std::shared_ptr<std::atomic<bool>> ended; // null: no owner
    EngineQueue::Work work;
};

// Calls kept by key and run in turn on the engine thread (the polls, the frame checks), added and
// removed from any thread. Adding or removing during a run moves none of those being called (a
// deque); a removed call is only marked while the run goes on, and goes when it ends. A call is
// made without the lock; a removal from another thread while that key's call runs waits for the
// call to return, so that what the call uses may go once the removal returns.
template <class Call>
class KeyedCalls {
public:
    void add(const void* key, Call call)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        removeLocked(key, lock);
        if (call)
            _entries.push_back(Entry{key, std::move(call), false});
    }

    void remove(const void* key)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        removeLocked(key, lock);
    }

    bool has(const void* key) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Entry& entry : _entries) {
            if (entry.key == key && !entry.removed)
                return true;
        }
        return false;
    }

    // Calls each entry there was when the run began and is not removed; a run from inside one,
    // or from another thread during one, does nothing.
    template <class... Args>
    void run(Args... args)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_running)
            return;
        _running = true;
        _runner = std::this_thread::get_id();
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Other threads only add at the end (references stay) or mark: the entry stays put.
            Entry& entry = _entries[i];
            if (entry.removed)
                continue;
            _calling = entry.key;
            lock.unlock();
            entry.call(args...);
            lock.lock();
            _calling = nullptr;
            _callEnded.notify_all();
        }
        if (_removed) {
            _removed = false;
            for (auto it = _entries.begin(); it != _entries.end();)
                it = it->removed ? _entries.erase(it) : it + 1;
        }
        _running = false;
    }

private:
    struct Entry {
        const void* key = nullptr;
        Call call;
        bool removed = false;
    };

    void removeLocked(const void* key, std::unique_lock<std::mutex>& lock)
    {
        if (_running && _runner != std::this_thread::get_id())
            _callEnded.wait(lock, [&] { return !_running || _calling != key; });
        for (auto it = _entries.begin(); it != _entries.end();) {
            if (it->key != key || it->removed) {
                ++it;
            } else if (_running) {
                // It may be the one being called (from inside it), or one the run has still to
                // reach.
                it->removed = true;
                _removed = true;
                ++it;
            } else {
                it = _entries.erase(it);
            }
        }
    }

    mutable std::mutex _mutex;
    std::condition_variable _callEnded;
    std::deque<Entry> _entries;
    bool _running = false;
    bool _removed = false;
    std::thread::id _runner;          // the thread of the run under way
    const void* _calling = nullptr;   // the key whose call runs now
};

struct EngineQueueState {
    std::mutex mutex;
    std::deque<EngineWork> waiting; // under the mutex, oldest first
    uint64_t nextSequence = 0;      // under the mutex
    std::atomic<size_t> waitingCount{0};
    std::atomic<Scheduler*> scheduler{nullptr};
    std::thread::id engineThread; // under the mutex

    // Engine thread only.
    bool running = false;
    // Any thread.
    KeyedCalls<EngineQueue::Poll> polls;
    KeyedCalls<EngineQueue::FrameCheck> frameChecks;
};

// Never destroyed: threads may still post while the process exits.
EngineQueueState& engineQueue()
{
    static EngineQueueState* state = new EngineQueueState;
    return *state;
}

bool runnable(const EngineWork& item) { return !item.ended || !item.ended->load(std::memory_order_acquire); }

} // namespace

// ---------------------------------------------------------------------------------------
// Owner handles

EngineQueue::Owner::Owner() : _ended(std::make_shared<std::atomic<bool>>(false)) {}

void EngineQueue::Owner::post(Work work) const { EngineQueue::post(_ended, std::move(work)); }

void EngineQueue::Owner::end() const { _ended->store(true, std::memory_order_release); }

bool EngineQueue::Owner::hasEnded() const { return _ended->load(std::memory_order_acquire); }

void EngineQueue::Owner::runPending() const
{
    EngineQueueState& state = engineQueue();
    std::deque<EngineWork> mine;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        std::deque<EngineWork> others;
        for (EngineWork& item : state.waiting)
            (item.ended == _ended ? mine : others).push_back(std::move(item));
        state.waiting.swap(others);
        state.waitingCount.store(state.waiting.size(), std::memory_order_release);
    }
    for (EngineWork& item : mine) {
        if (runnable(item))
            item.work();
    }
}

// ---------------------------------------------------------------------------------------
// Posting

void EngineQueue::post(Work work) { post(nullptr, std::move(work)); }

void EngineQueue::post(const std::shared_ptr<std::atomic<bool>>& owner, Work work)
{
    if (!work)
        return;
    EngineQueueState& state = engineQueue();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.waiting.push_back(EngineWork{state.nextSequence++, owner, std::move(work)});
    state.waitingCount.store(state.waiting.size(), std::memory_order_release);
}

size_t EngineQueue::getPendingCount() { return engineQueue().waitingCount.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------------------
// The scheduler that runs it

void EngineQueue::setScheduler(Scheduler* scheduler)
{
    EngineQueueState& state = engineQueue();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (scheduler)
            state.engineThread = std::this_thread::get_id();
    }
    state.scheduler.store(scheduler, std::memory_order_release);
}

Scheduler* EngineQueue::getScheduler() { return engineQueue().scheduler.load(std::memory_order_acquire); }

bool EngineQueue::isRunBy(const Scheduler* scheduler)
{
    return scheduler && engineQueue().scheduler.load(std::memory_order_acquire) == scheduler;
}

bool EngineQueue::hasScheduler() { return engineQueue().scheduler.load(std::memory_order_acquire) != nullptr; }

bool EngineQueue::isEngineThread() { return getEngineThread() == std::this_thread::get_id(); }

std::thread::id EngineQueue::getEngineThread()
{
    EngineQueueState& state = engineQueue();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.engineThread;
}

// ---------------------------------------------------------------------------------------
// The pass

void EngineQueue::run(float dt)
{
    EngineQueueState& state = engineQueue();
    if (state.running)
        return;
    state.running = true;

    // The work posted before the pass, one at a time: a work may take its owner's later work out
    // of the queue (Owner::runPending) or post more, which waits for the next pass.
    if (state.waitingCount.load(std::memory_order_acquire) > 0) {
        uint64_t end = 0;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            end = state.nextSequence;
        }
        for (;;) {
            EngineWork item;
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (state.waiting.empty() || state.waiting.front().sequence >= end)
                    break;
                item = std::move(state.waiting.front());
                state.waiting.pop_front();
                state.waitingCount.store(state.waiting.size(), std::memory_order_release);
            }
            if (runnable(item))
                item.work();
        }
    }

    // Polls added during the pass wait for the next one; removed ones are skipped.
    state.polls.run(dt);
    state.running = false;
}

// ---------------------------------------------------------------------------------------
// Polls and frame checks

void EngineQueue::addPoll(const void* key, Poll poll) { engineQueue().polls.add(key, std::move(poll)); }

void EngineQueue::removePoll(const void* key) { engineQueue().polls.remove(key); }

bool EngineQueue::hasPoll(const void* key) { return engineQueue().polls.has(key); }

void EngineQueue::addFrameCheck(const void* key, FrameCheck check)
{
    engineQueue().frameChecks.add(key, std::move(check));
}

void EngineQueue::removeFrameCheck(const void* key) { engineQueue().frameChecks.remove(key); }

bool EngineQueue::hasFrameCheck(const void* key) { return engineQueue().frameChecks.has(key); }

void EngineQueue::endFrame() { engineQueue().frameChecks.run(); }

} // namespace rook

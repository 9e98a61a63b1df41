#include "rook/foundation/EngineQueue.h"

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

struct EnginePoll {
    const void* key = nullptr;
    EngineQueue::Poll poll;
    bool removed = false;
};

struct EngineQueueState {
    std::mutex mutex;
    std::deque<EngineWork> waiting; // under the mutex, oldest first
    uint64_t nextSequence = 0;      // under the mutex
    std::atomic<size_t> waitingCount{0};
    std::atomic<Scheduler*> scheduler{nullptr};
    std::thread::id engineThread; // under the mutex

    // Engine thread only. A deque: adding a poll during a pass moves none of those being called.
    std::deque<EnginePoll> polls;
    bool running = false;
    bool pollRemoved = false;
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

bool EngineQueue::isEngineThread()
{
    EngineQueueState& state = engineQueue();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.engineThread == std::this_thread::get_id();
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
    const size_t count = state.polls.size();
    for (size_t i = 0; i < count; ++i) {
        EnginePoll& entry = state.polls[i];
        if (!entry.removed)
            entry.poll(dt);
    }
    if (state.pollRemoved) {
        state.pollRemoved = false;
        for (auto it = state.polls.begin(); it != state.polls.end();)
            it = it->removed ? state.polls.erase(it) : it + 1;
    }
    state.running = false;
}

// ---------------------------------------------------------------------------------------
// Polls

void EngineQueue::addPoll(const void* key, Poll poll)
{
    EngineQueueState& state = engineQueue();
    removePoll(key);
    if (poll)
        state.polls.push_back(EnginePoll{key, std::move(poll), false});
}

void EngineQueue::removePoll(const void* key)
{
    EngineQueueState& state = engineQueue();
    for (auto it = state.polls.begin(); it != state.polls.end();) {
        if (it->key != key || it->removed) {
            ++it;
        } else if (state.running) {
            // It may be the one being called: it goes when the pass ends.
            it->removed = true;
            state.pollRemoved = true;
            ++it;
        } else {
            it = state.polls.erase(it);
        }
    }
}

bool EngineQueue::hasPoll(const void* key)
{
    for (const EnginePoll& entry : engineQueue().polls) {
        if (entry.key == key && !entry.removed)
            return true;
    }
    return false;
}

} // namespace rook

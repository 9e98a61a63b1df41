#include "ios/ProcessExit.h"

#include <openssl/crypto.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace ios {

namespace {

struct ProcessExitState {
    std::mutex mutex;
    std::condition_variable stopEnded;
    std::map<uint64_t, ProcessExit::Stop> stops; // by registration order
    uint64_t nextId = 1;
    bool ending = false;
    bool handlerRegistered = false;
    // The stop that runs now, and on which thread (0: none).
    uint64_t running = 0;
    std::thread::id runningOn;
};

// Never destroyed: threads register and leave until the very end.
ProcessExitState& processExitState()
{
    static ProcessExitState* state = new ProcessExitState;
    return *state;
}

void runStops()
{
    ProcessExitState& state = processExitState();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.ending = true;
    while (!state.stops.empty()) {
        auto latest = std::prev(state.stops.end());
        ProcessExit::Stop stop = std::move(latest->second);
        state.running = latest->first;
        state.runningOn = std::this_thread::get_id();
        state.stops.erase(latest);
        lock.unlock();
        if (stop)
            stop();
        lock.lock();
        state.running = 0;
        state.stopEnded.notify_all();
    }
}

// A forked child: the mutex is held across the fork, so that the list is whole in both.
void lockBeforeFork() { processExitState().mutex.lock(); }
void unlockInParent() { processExitState().mutex.unlock(); }
void forgetParentsThreads()
{
    ProcessExitState& state = processExitState();
    state.stops.clear();
    state.running = 0;
    state.mutex.unlock();
}

// Under the mutex, once.
void registerHandlerLocked(ProcessExitState& state)
{
    state.handlerRegistered = true;
    pthread_atfork(&lockBeforeFork, &unlockInParent, &forgetParentsThreads);
    // OpenSSL registers its cleanup as an exit handler when it is first initialised, wherever
    // that happens later (curl_global_init, the WebSocket library, a digest on a task thread):
    // initialised now, its handler comes before this one, and so runs after it. (With no option
    // asked for, the call returns at once and initialises nothing; the digests' table is one
    // that every later user loads anyway.)
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    std::atexit(&runStops);
}

} // namespace

ProcessExit::Registration& ProcessExit::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        reset();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void ProcessExit::Registration::reset()
{
    if (_id == 0)
        return;
    const uint64_t id = _id;
    _id = 0;
    ProcessExitState& state = processExitState();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.stops.erase(id) > 0)
        return;
    if (state.running == id && state.runningOn == std::this_thread::get_id())
        return;
    state.stopEnded.wait(lock, [&] { return state.running != id; });
}

ProcessExit::Registration ProcessExit::add(Stop stop)
{
    ProcessExitState& state = processExitState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.ending)
        return Registration();
    if (!state.handlerRegistered)
        registerHandlerLocked(state);
    const uint64_t id = state.nextId++;
    state.stops.emplace(id, std::move(stop));
    return Registration(id);
}

bool ProcessExit::join(std::thread& thread)
{
    if (!thread.joinable())
        return true;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

bool ProcessExit::isEnding()
{
    ProcessExitState& state = processExitState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ending;
}

} // namespace ios

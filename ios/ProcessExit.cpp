#include "ios/ProcessExit.h"

#include <openssl/crypto.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "ios/UserDefaults.h"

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
    // When the end's waits for its threads end (set as the end begins).
    std::chrono::steady_clock::time_point deadline;
    // A stop left its thread running past the bound.
    bool leftRunning = false;
};

// Never destroyed: threads register and leave until the very end.
ProcessExitState& processExitState()
{
    static ProcessExitState* state = new ProcessExitState;
    return *state;
}

// Writes out what the stream holds, unless a thread left running holds it (blocked in a write).
void flushUnlessHeld(FILE* stream)
{
    if (ftrylockfile(stream) != 0)
        return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

// Registered with on_exit, which hands it the status the process ends with.
void runStops(int status, void*)
{
    ProcessExitState& state = processExitState();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.ending = true;
    state.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProcessExit::kEndBoundMilliseconds);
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
    if (state.leftRunning) {
        // A thread is still at work, maybe inside a library whose exit-time cleanup would pull
        // what it uses from under it: the process ends now, with its status, without the rest
        // of that cleanup (the exit handlers and destructors of statics still to come). The
        // settings are written first, as that cleanup would have written them.
        lock.unlock();
        UserDefaults::writeStandardAtEnd(true);
        flushUnlessHeld(stdout);
        flushUnlessHeld(stderr);
        _exit(status);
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
    on_exit(&runStops, nullptr);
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
    bool ending = false;
    std::chrono::steady_clock::time_point deadline;
    {
        ProcessExitState& state = processExitState();
        std::lock_guard<std::mutex> lock(state.mutex);
        ending = state.ending;
        deadline = state.deadline;
    }
    if (!ending) {
        thread.join();
        return true;
    }
    // The timed join takes a time of the system clock: what is left of the bound, from now.
    const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(0));
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    const long long nanoseconds = until.tv_nsec + std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    until.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
    until.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    if (pthread_timedjoin_np(thread.native_handle(), nullptr, &until) != 0) {
        // Still at work: the process ends without it.
        thread.detach();
        ProcessExitState& state = processExitState();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.leftRunning = true;
        return false;
    }
    // Joined through its handle: the object must forget the thread without joining it again.
    // It holds nothing but the handle, so an empty one takes its place (the old one's destructor
    // would end the program over a thread it still takes for joinable).
    new (&thread) std::thread();
    return true;
}

bool ProcessExit::isEnding()
{
    ProcessExitState& state = processExitState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ending;
}

} // namespace ios

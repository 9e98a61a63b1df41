// rook::LastingInstance: the holder of a process-wide instance that other threads may be inside
// at any moment (the file utilities, the settings). The instance is made once, by the first
// call of get, under a lock (threads that ask first at the same time get the one instance), and
// is never deleted while the process runs: what would reset it (the director's restart, a
// destroyInstance) puts it back to its first state in place, under the instance's own lock, so
// that a thread reading through it then carries on with a whole object. A holder is constant-
// initialised: it works from static initialisation to the process's last exit handler.
#pragma once

#include <atomic>
#include <mutex>

namespace rook {

template <class T>
class LastingInstance {
public:
    constexpr LastingInstance() = default;
    LastingInstance(const LastingInstance&) = delete;
    LastingInstance& operator=(const LastingInstance&) = delete;

    // Any thread: the instance, which `make` (called at most once at a time, under the lock)
    // makes on the first call. A null from `make` leaves none made: the next call tries again.
    template <class Make>
    T* get(Make make)
    {
        T* instance = _instance.load(std::memory_order_acquire);
        if (instance)
            return instance;
        std::lock_guard<std::mutex> lock(_making);
        instance = _instance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = make();
            _instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // Any thread: the instance if it has been made, without making it.
    T* peek() const { return _instance.load(std::memory_order_acquire); }

private:
    std::atomic<T*> _instance{nullptr};
    std::mutex _making;
};

} // namespace rook

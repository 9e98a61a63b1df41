// A bounded lock-free ring of values for exactly one producer thread and one consumer thread.
// push fails (and leaves the value alone) when the ring is full; pop fails when it is empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace net {

template <typename T>
class SpscQueue {
public:
    // Room for at least `capacity` values (rounded up to a power of two, at least 2).
    explicit SpscQueue(size_t capacity)
    {
        size_t size = 2;
        while (size < capacity)
            size <<= 1;
        _slots.resize(size);
        _mask = size - 1;
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    size_t capacity() const { return _slots.size(); }

    // Producer only.
    bool push(T& value)
    {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail - _head.load(std::memory_order_acquire) == _slots.size())
            return false;
        _slots[tail & _mask] = std::move(value);
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    bool pop(T& out)
    {
        const size_t head = _head.load(std::memory_order_relaxed);
        if (head == _tail.load(std::memory_order_acquire))
            return false;
        out = std::move(_slots[head & _mask]);
        _slots[head & _mask] = T();
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Either side; exact only when the other side is idle.
    bool empty() const { return _head.load(std::memory_order_acquire) == _tail.load(std::memory_order_acquire); }

private:
    std::vector<T> _slots;
    size_t _mask = 0;
    // Each index on its own cache line: the producer writes one, the consumer the other.
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

} // namespace net

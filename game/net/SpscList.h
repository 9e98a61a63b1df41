// An unbounded lock-free queue of values for exactly one producer thread and one consumer
// thread: a linked list whose first node is the last one taken. push never fails and never
// waits, so that a producer is never held up by a consumer that is busy; it allocates a node per
// value, for values that come now and then.
#pragma once

#include <atomic>
#include <utility>

namespace net {

template <typename T>
class SpscList {
public:
    SpscList() : _head(new Node()), _tail(_head) {}
    ~SpscList()
    {
        while (_head) {
            Node* next = _head->next.load(std::memory_order_relaxed);
            delete _head;
            _head = next;
        }
    }
    SpscList(const SpscList&) = delete;
    SpscList& operator=(const SpscList&) = delete;

    // Producer only.
    void push(T value)
    {
        Node* node = new Node();
        node->value = std::move(value);
        _tail->next.store(node, std::memory_order_release);
        _tail = node;
    }

    // Consumer only.
    bool pop(T& out)
    {
        Node* next = _head->next.load(std::memory_order_acquire);
        if (!next)
            return false;
        out = std::move(next->value);
        next->value = T();
        delete _head;
        _head = next;
        return true;
    }

    // Consumer only: whether a value waits.
    bool empty() const { return _head->next.load(std::memory_order_acquire) == nullptr; }

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        T value{};
    };
    Node* _head; // (consumer) the last node taken, or the first one made
    Node* _tail; // (producer) the last node given
};

} // namespace net

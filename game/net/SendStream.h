// The frames waiting to be sent on one connection, as one stream of bytes in blocks: the engine
// thread writes each frame at the end, the socket thread hands the bytes to the kernel from
// where they lie, many frames to a call, and gives the blocks it emptied back for the engine
// thread to fill again. Neither waits for the other: what they share is the two counts of bytes
// (given, and sent or dropped), each changed by one thread alone, and the ring of emptied
// blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "game/net/SpscQueue.h"

struct iovec;

namespace net {

// A block of a send stream.
struct SendBlock {
    static constexpr size_t kSize = 64 * 1024;
    // Set by the engine thread before any byte past this block is given.
    SendBlock* next = nullptr;
    char bytes[kSize];
};

// Emptied blocks on their way back from the socket thread to the engine thread, for all streams
// of one transport.
class SendBlockPool {
public:
    // Emptied blocks kept at most; more are freed.
    static constexpr size_t kKept = 32;

    SendBlockPool() = default;
    ~SendBlockPool();
    SendBlockPool(const SendBlockPool&) = delete;
    SendBlockPool& operator=(const SendBlockPool&) = delete;

    // Engine thread: an emptied block, or a new one.
    SendBlock* take();
    // Socket thread: keeps the block for the engine thread, or frees it when enough are kept.
    void give(SendBlock* block);

private:
    SpscQueue<SendBlock*> _spares{kKept};
};

class SendStream {
public:
    // Engine thread (it takes the first block).
    explicit SendStream(SendBlockPool& pool);
    // Frees the blocks; once neither thread uses the stream.
    ~SendStream();
    SendStream(const SendStream&) = delete;
    SendStream& operator=(const SendStream&) = delete;

    // Bytes of frames given, and of those the ones sent or dropped: the difference waits.
    uint64_t given() const { return _given.load(std::memory_order_acquire); }
    uint64_t done() const { return _done.load(std::memory_order_acquire); }

    // ---- engine thread ----
    // Writes the frame (a payload that fits a frame) at the end and counts it as given.
    void appendFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload, size_t size);
    // No frame is given after this one.
    void endGiving() { _givingEnded.store(true, std::memory_order_release); }

    // ---- socket thread ----
    bool givingEnded() const { return _givingEnded.load(std::memory_order_acquire); }
    // Bytes given and neither sent nor dropped.
    uint64_t waiting() const { return given() - _consumed; }
    // Up to `max` pieces of the first `bytes` waiting (at most what waits), in order; their
    // number.
    int gather(iovec* parts, int max, uint64_t bytes) const;
    // The first `bytes` of those waiting are sent or dropped: the blocks emptied go back to the
    // pool, then the bytes count as done.
    void consume(uint64_t bytes);
    // Drops every byte waiting; how many.
    uint64_t dropWaiting();

private:
    void append(const char* data, size_t size);

    SendBlockPool& _pool;
    // Engine thread.
    alignas(64) std::atomic<uint64_t> _given{0};
    SendBlock* _tail = nullptr;
    size_t _tailUsed = 0;
    std::atomic<bool> _givingEnded{false};
    // Socket thread.
    alignas(64) std::atomic<uint64_t> _done{0};
    SendBlock* _head = nullptr;
    size_t _headRead = 0;
    uint64_t _consumed = 0;
};

} // namespace net

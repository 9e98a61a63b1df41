// Blocks of one size cut out of larger slabs and kept on a free list of their size, so that a
// block costs its own size and nothing more, and blocks asked for one after another sit next to
// each other. Each allocator keeps its own slabs (one for nodes, one for 3D particle records...),
// kept for later blocks and given back only when the allocator goes (the allocators of the
// engine's objects never go). Safe to call from any thread. Blocks larger than the
// allocator's largest come from the general allocator.
#pragma once

#include <cstddef>
#include <memory>

// The address sanitizer's own allocator holds freed memory back for a while, so that a use after
// free is caught: users of slabs take the general allocator instead under it
// (ROOK_ADDRESS_SANITIZER).
#include "rook/foundation/Sanitizers.h"

namespace rook {

class SlabAllocator {
public:
    // Blocks are aligned on alignment (a power of two) and sized in steps of it, up to largest;
    // a slab holds about slabBytes (at least a few blocks).
    SlabAllocator(std::size_t alignment, std::size_t largest, std::size_t slabBytes);
    // Frees the slabs: no block may be in use any more.
    ~SlabAllocator();
    SlabAllocator(const SlabAllocator&) = delete;
    SlabAllocator& operator=(const SlabAllocator&) = delete;

    // A block of at least size bytes aligned on the alignment; null when memory is exhausted.
    void* allocate(std::size_t size) noexcept;
    // Gives back a block that allocate returned for the same size; null is ignored.
    void deallocate(void* block, std::size_t size) noexcept;
    // Bytes held in slabs (in use or free), for measurements.
    std::size_t slabBytes() const;

    std::size_t alignment() const { return _alignment; }
    std::size_t largest() const { return _largest; }

private:
    struct State;
    std::size_t roundedSize(std::size_t size) const;

    const std::size_t _alignment;
    const std::size_t _largest;
    const std::size_t _slabBytes;
    std::unique_ptr<State> _state;
};

} // namespace rook

// Memory for nodes. Nodes are aligned on cache lines (64 bytes); the general allocator pays for
// that alignment with padding and a header around every block (about 130 bytes per sprite). Here
// blocks of one size are cut out of larger slabs and kept on a free list of their size, so that
// a node costs its own size and nothing more. Slabs are kept for later nodes, never given back.
// Safe to call from any thread. Blocks larger than LARGEST come from the general allocator.
#pragma once

#include <cstddef>

namespace rook {

class NodeAllocator {
public:
    static constexpr std::size_t ALIGNMENT = 64;
    static constexpr std::size_t LARGEST = 4096;

    // A block of at least size bytes aligned on ALIGNMENT; null when memory is exhausted.
    static void* allocate(std::size_t size) noexcept;
    // Gives back a block that allocate returned for the same size.
    static void deallocate(void* block, std::size_t size) noexcept;
    // Bytes held in slabs (in use or free), for measurements.
    static std::size_t slabBytes();
};

} // namespace rook

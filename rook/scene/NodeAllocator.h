// Memory for nodes. Nodes are aligned on cache lines (64 bytes); the general allocator pays for
// that alignment with padding and a header around every block (about 130 bytes per sprite). Here
// blocks of one size are cut out of slabs of the nodes' own (SlabAllocator), so that a node costs
// its own size and nothing more. Safe to call from any thread. Blocks larger than LARGEST come
// from the general allocator.
#pragma once

#include <cstddef>

#include "rook/foundation/SlabAllocator.h"

namespace rook {

class NodeAllocator {
public:
    static constexpr std::size_t ALIGNMENT = 64;
    static constexpr std::size_t LARGEST = 4096;
#if defined(ROOK_ADDRESS_SANITIZER)
    // Nodes come from the general allocator under the address sanitizer (see Node.h).
    static constexpr bool SERVES_NODES = false;
#else
    static constexpr bool SERVES_NODES = true;
#endif

    // A block of at least size bytes aligned on ALIGNMENT; null when memory is exhausted.
    static void* allocate(std::size_t size) noexcept;
    // Gives back a block that allocate returned for the same size.
    static void deallocate(void* block, std::size_t size) noexcept;
    // Bytes held in slabs (in use or free), for measurements.
    static std::size_t slabBytes();
};

} // namespace rook

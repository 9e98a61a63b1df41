// Memory for nodes. Nodes are aligned on cache lines (64 bytes); the general allocator pays for
// that alignment with padding and a header around every block (about 130 bytes per sprite). Here
// blocks of one size are cut out of larger slabs and kept on a free list of their size, so that
// a node costs its own size and nothing more. Slabs are kept for later nodes, never given back.
// Safe to call from any thread. Blocks larger than LARGEST come from the general allocator.
#pragma once

#include <cstddef>

// The address sanitizer's own allocator holds freed memory back for a while, so that a use after
// free is caught; GCC says it is on with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ROOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROOK_ADDRESS_SANITIZER 1
#endif
#endif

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

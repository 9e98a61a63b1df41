// Cache hints for the passes of a frame over many objects spread across the heap (the scene
// walk, the render queue, the vertex fill): each asks for the memory of an object a few steps
// ahead, so that its loads find it in the cache instead of waiting for memory. A hint changes
// no result; where the compiler offers none, it does nothing.
#pragma once

#include <cstddef>

namespace rook {

// Starts loading the cache lines that hold [address, address + bytes).
inline void prefetchBytes(const void* address, size_t bytes)
{
#if defined(__GNUC__)
    const char* p = static_cast<const char*>(address);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
    __builtin_prefetch(p + bytes - 1);
#else
    (void)address;
    (void)bytes;
#endif
}

} // namespace rook

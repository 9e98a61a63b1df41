// Sums and products of counts and byte sizes that stop at the largest 64-bit value instead of
// wrapping, for the counts of what a technique would make, which scripts may make as large as
// they like.
#pragma once

#include <cstdint>

namespace rook {

inline uint64_t puSaturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

inline uint64_t puSaturatingProduct(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

} // namespace rook

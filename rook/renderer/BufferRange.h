// Clamping of partial buffer updates, shared by the vertex and index buffers.
#pragma once

namespace rook {

// Clamps a write of `count` elements at `begin` to a buffer of `total` elements; false when
// nothing is left to write.
inline bool clampBufferRange(int total, int& count, int& begin)
{
    if (begin < 0) begin = 0;
    if (begin >= total) return false;
    if (begin + count > total) count = total - begin;
    return count > 0;
}

} // namespace rook

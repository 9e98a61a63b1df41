// A cursor over the bytes of a binary 3D bundle: fixed-size elements, length-prefixed strings and
// 4x4 float matrices, with seeks. It reads a buffer that somebody else owns and never copies or
// frees it; errors show only as short counts and empty results. Values are copied byte for byte
// (the machine's byte order, little-endian on every target).
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Ref.h"

namespace rook {

class BundleReader : public Ref {
public:
    BundleReader() = default;
    ~BundleReader() override = default;

    // Points the reader at the buffer, position 0.
    void init(char* buffer, int64_t length);

    // Copies up to count whole elements of size bytes from the position and advances past them;
    // returns how many whole elements were copied. Bytes at the end that make no whole element
    // are neither copied nor consumed, so a value cut short by the end of the data is never
    // counted as read. 0 without a buffer or at the end.
    int64_t read(void* ptr, int64_t size, int64_t count);
    // A u32 byte count and that many bytes. Empty for a count of 0 or one larger than the bytes
    // left after it (the count stays consumed, the bytes are not skipped).
    std::string readString();
    // The same, telling a stored string (empty ones included) from a length or bytes cut short
    // by the end of the data: false then.
    bool readString(std::string& out);
    // 16 floats in Mat4 element order; false when fewer arrive.
    bool readMatrix(float* matrix);
    // Origin 0 from the start, 1 from the position, 2 from the end; false without a buffer, for
    // another origin or a position before the start (the position is then unchanged). A
    // position past the end is allowed; every read from there returns 0.
    bool seek(int64_t offset, int origin);

    int64_t tell() const { return _position; }
    // Bytes from the position to the end (0 past the end).
    int64_t remaining() const { return _position < _length ? _length - _position : 0; }
    // True when count elements of elementSize bytes could still follow: what a loader checks a
    // stored count against before it sizes a list by it.
    bool canHold(uint64_t count, uint64_t elementSize) const
    {
        return elementSize == 0 || count <= static_cast<uint64_t>(remaining()) / elementSize;
    }

private:
    int64_t _position = 0;
    int64_t _length = 0;
    char* _buffer = nullptr;
};

} // namespace rook

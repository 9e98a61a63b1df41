/*
 * Moves one position through a borrowed buffer. The string and matrix readers fetch their data
 * through read or check it against remaining, so the bounds rest on those two; seek only sets the
 * position and leaves the end to them.
 */
#include "rook/3d/BundleReader.h"

#include <cstring>

namespace rook {

void BundleReader::init(char* buffer, int64_t length)
{
    _position = 0;
    _length = length > 0 ? length : 0;
    _buffer = buffer;
}

int64_t BundleReader::read(void* ptr, int64_t size, int64_t count)
{
    if (!_buffer || size <= 0 || count <= 0 || _length - _position <= 0)
        return 0;
    const int64_t left = _length - _position;
    // Dividing instead of multiplying size by count avoids overflow. With 10 bytes left, size 4
    // and count 3, 10 / 4 = 2 elements are copied and 2 bytes stay unread.
    const int64_t whole = left / size < count ? left / size : count;
    if (whole > 0) {
        memcpy(ptr, _buffer + _position, static_cast<size_t>(whole * size));
        _position += whole * size;
    }
    return whole;
}

std::string BundleReader::readString()
{
    uint32_t length = 0;
    if (read(&length, 4, 1) != 1)
        return std::string();
    if (length == 0 || static_cast<int64_t>(length) > remaining())
        return std::string();
    std::string text(length, '\0');
    if (read(&text[0], 1, length) != static_cast<int64_t>(length))
        return std::string();
    return text;
}

bool BundleReader::readString(std::string& out)
{
    uint32_t length = 0;
    if (read(&length, 4, 1) != 1 || static_cast<int64_t>(length) > remaining())
        return false;
    out.assign(_buffer + _position, length);
    _position += length;
    return true;
}

// On false the floats that did fit have been written and consumed: 40 bytes left fill 10 of the
// 16.
bool BundleReader::readMatrix(float* matrix) { return read(matrix, 4, 16) == 16; }

bool BundleReader::seek(int64_t offset, int origin)
{
    if (!_buffer)
        return false;
    int64_t position = 0;
    switch (origin) {
    case 0:
        position = offset;
        break;
    case 1:
        position = _position + offset;
        break;
    case 2:
        position = _length + offset;
        break;
    default:
        return false;
    }
    if (position < 0)
        return false;
    _position = position;
    return true;
}

} // namespace rook

#include "rook/foundation/Data.h"

#include <cstdlib>
#include <cstring>

namespace rook {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept { move(other); }

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other)
{
    if (this != &other) {
        if (other.isNull())
            clear();
        else
            copy(other._bytes, other._size);
    }
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other)
        move(other);
    return *this;
}

void Data::move(Data& other)
{
    if (_bytes != other._bytes)
        clear();
    _bytes = other._bytes;
    _size = other._size;
    other._bytes = nullptr;
    other._size = 0;
}

int64_t Data::copy(const unsigned char* bytes, int64_t size)
{
    if (size <= 0)
        return 0;
    if (bytes != _bytes) {
        clear();
        _bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
        if (!_bytes)
            return 0;
        memcpy(_bytes, bytes, static_cast<size_t>(size));
    }
    _size = size;
    return size;
}

void Data::fastSet(unsigned char* bytes, int64_t size)
{
    _bytes = bytes;
    _size = size;
}

void Data::clear()
{
    free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

unsigned char* Data::takeBuffer(int64_t* size)
{
    unsigned char* buffer = _bytes;
    if (size)
        *size = _size;
    _bytes = nullptr;
    _size = 0;
    return buffer;
}

} // namespace rook

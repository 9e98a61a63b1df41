// An owned byte buffer (C allocator) and its length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rook {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    int64_t getSize() const { return _size; }
    // True when there is no buffer or it holds no bytes.
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Copies the bytes into a buffer of this Data's own; returns the new size. A size of 0
    // or less changes nothing and returns 0. On allocation failure the Data is left empty.
    int64_t copy(const unsigned char* bytes, int64_t size);
    // Installs the pointer and size as they are: no copy, and the buffer held before is
    // NOT freed (for lent memory and realloc-grown buffers).
    void fastSet(unsigned char* bytes, int64_t size);
    void clear();
    // Gives the buffer to the caller (who frees it) and leaves this Data empty.
    unsigned char* takeBuffer(int64_t* size = nullptr);

private:
    void move(Data& other);

    unsigned char* _bytes = nullptr;
    int64_t _size = 0;
};

} // namespace rook

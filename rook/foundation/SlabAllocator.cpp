/*
 * Rounds each request up to a multiple of the alignment and serves it from the size class of that
 * multiple: returned blocks first, then the uncut rest of the class's newest slab, then a new
 * slab. deallocate finds the same class again from the size the caller passes, so no header is
 * stored with a block. One mutex guards the classes, the slab list and the byte total, while
 * requests above the largest size go straight to the aligned operator new and delete.
 */
#include "rook/foundation/SlabAllocator.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace rook {

namespace {

// The fewest blocks a slab holds, however large they are.
constexpr std::size_t MIN_BLOCKS_PER_SLAB = 4;

// Written over the first bytes of a returned block, so the smallest block, one alignment step, has
// to hold a pointer.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    // The part of the newest slab never handed out yet: cut block by block, so that pages of a
    // slab are touched only as blocks come to use them.
    char* fresh = nullptr;
    char* freshEnd = nullptr;
};

} // namespace

struct SlabAllocator::State {
    mutable std::mutex mutex;
    std::vector<SizeClass> classes;
    std::vector<char*> slabs;
    std::size_t slabBytes = 0;
};

SlabAllocator::SlabAllocator(std::size_t alignment, std::size_t largest, std::size_t slabBytes)
    : _alignment(alignment), _largest(largest), _slabBytes(slabBytes), _state(new State)
{
    _state->classes.resize(largest / alignment);
}

SlabAllocator::~SlabAllocator()
{
    for (char* slab : _state->slabs)
        ::operator delete(slab, std::align_val_t(_alignment));
}

std::size_t SlabAllocator::roundedSize(std::size_t size) const
{
    return (std::max<std::size_t>(size, 1) + _alignment - 1) & ~(_alignment - 1);
}

void* SlabAllocator::allocate(std::size_t size) noexcept
{
    const std::size_t blockSize = roundedSize(size);
    if (blockSize > _largest)
        return ::operator new(blockSize, std::align_val_t(_alignment), std::nothrow);
    std::lock_guard<std::mutex> lock(_state->mutex);
    // With an alignment of 16, sizes 0 to 16 round to 16 and use index 0, and 20 rounds to 32 and
    // uses index 1.
    SizeClass& c = _state->classes[blockSize / _alignment - 1];
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    if (c.fresh == c.freshEnd) {
        // A whole number of blocks, so that fresh lands exactly on freshEnd: 1000 slab bytes and
        // blocks of 48 give 20 blocks, 960 bytes.
        const std::size_t bytes = std::max(MIN_BLOCKS_PER_SLAB, _slabBytes / blockSize) * blockSize;
        char* slab = static_cast<char*>(::operator new(bytes, std::align_val_t(_alignment), std::nothrow));
        if (!slab)
            return nullptr;
        // push_back may itself run out of memory, and an exception leaving this noexcept function
        // would end the program. The destructor frees only listed slabs, so an unlisted one is
        // given back here.
        try {
            _state->slabs.push_back(slab);
        } catch (const std::bad_alloc&) {
            ::operator delete(slab, std::align_val_t(_alignment));
            return nullptr;
        }
        _state->slabBytes += bytes;
        c.fresh = slab;
        c.freshEnd = slab + bytes;
    }
    void* block = c.fresh;
    c.fresh += blockSize;
    return block;
}

void SlabAllocator::deallocate(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t blockSize = roundedSize(size);
    if (blockSize > _largest) {
        ::operator delete(block, std::align_val_t(_alignment));
        return;
    }
    std::lock_guard<std::mutex> lock(_state->mutex);
    SizeClass& c = _state->classes[blockSize / _alignment - 1];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = c.free;
    c.free = freed;
}

std::size_t SlabAllocator::slabBytes() const
{
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->slabBytes;
}

} // namespace rook

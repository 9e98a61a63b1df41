#include "rook/scene/NodeAllocator.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace rook {

namespace nodeslabs {

constexpr std::size_t CLASSES = NodeAllocator::LARGEST / NodeAllocator::ALIGNMENT;
// A slab holds about this many bytes (at least a few blocks): big enough that the general
// allocator's own cost per slab does not count, small enough that a size few nodes have does
// not hold much unused memory.
constexpr std::size_t SLAB_BYTES = 16384;
constexpr std::size_t MIN_BLOCKS_PER_SLAB = 4;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    // The part of the newest slab never handed out yet: cut block by block, so that pages of a
    // slab are touched only as nodes come to use them.
    char* fresh = nullptr;
    char* freshEnd = nullptr;
};

struct Pool {
    std::mutex mutex;
    SizeClass classes[CLASSES];
    std::size_t slabBytes = 0;
};

// Never destroyed: nodes may be freed by destructors of other static objects at exit.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

std::size_t roundedSize(std::size_t size)
{
    return (std::max<std::size_t>(size, 1) + NodeAllocator::ALIGNMENT - 1) & ~(NodeAllocator::ALIGNMENT - 1);
}

} // namespace nodeslabs

void* NodeAllocator::allocate(std::size_t size) noexcept
{
    const std::size_t blockSize = nodeslabs::roundedSize(size);
    if (blockSize > LARGEST)
        return ::operator new(blockSize, std::align_val_t(ALIGNMENT), std::nothrow);
    nodeslabs::Pool& p = nodeslabs::pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    nodeslabs::SizeClass& c = p.classes[blockSize / ALIGNMENT - 1];
    if (nodeslabs::FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    if (c.fresh == c.freshEnd) {
        const std::size_t bytes =
            std::max(nodeslabs::MIN_BLOCKS_PER_SLAB, nodeslabs::SLAB_BYTES / blockSize) * blockSize;
        char* slab = static_cast<char*>(::operator new(bytes, std::align_val_t(ALIGNMENT), std::nothrow));
        if (!slab)
            return nullptr;
        p.slabBytes += bytes;
        c.fresh = slab;
        c.freshEnd = slab + bytes;
    }
    void* block = c.fresh;
    c.fresh += blockSize;
    return block;
}

void NodeAllocator::deallocate(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t blockSize = nodeslabs::roundedSize(size);
    if (blockSize > LARGEST) {
        ::operator delete(block, std::align_val_t(ALIGNMENT));
        return;
    }
    nodeslabs::Pool& p = nodeslabs::pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    nodeslabs::SizeClass& c = p.classes[blockSize / ALIGNMENT - 1];
    nodeslabs::FreeBlock* freed = static_cast<nodeslabs::FreeBlock*>(block);
    freed->next = c.free;
    c.free = freed;
}

std::size_t NodeAllocator::slabBytes()
{
    nodeslabs::Pool& p = nodeslabs::pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.slabBytes;
}

} // namespace rook

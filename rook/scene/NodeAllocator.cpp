#include "rook/scene/NodeAllocator.h"

namespace rook {

namespace {

// A slab holds about this many bytes (at least a few blocks): big enough that the general
// allocator's own cost per slab does not count, small enough that a size few nodes have does
// not hold much unused memory.
constexpr std::size_t SLAB_BYTES = 16384;

// Never destroyed: nodes may be freed by destructors of other static objects at exit.
SlabAllocator& slabs()
{
    static auto* allocator = new SlabAllocator(NodeAllocator::ALIGNMENT, NodeAllocator::LARGEST, SLAB_BYTES);
    return *allocator;
}

} // namespace

void* NodeAllocator::allocate(std::size_t size) noexcept
{
    return slabs().allocate(size);
}

void NodeAllocator::deallocate(void* block, std::size_t size) noexcept
{
    slabs().deallocate(block, size);
}

std::size_t NodeAllocator::slabBytes()
{
    return slabs().slabBytes();
}

} // namespace rook

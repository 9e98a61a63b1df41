// Slab allocators of their own: blocks asked for one after another lie side by side, a freed
// block is what the next request of its size gets, two allocators never hand out each other's
// blocks, and an allocator that goes frees its slabs (the sanitizer run reports a leak if not).
#include "rook/foundation/SlabAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

using rook::SlabAllocator;

TEST(SlabAllocator, BlocksLieSideBySideAndComeBackForTheirSize)
{
    SlabAllocator slabs(16, 1024, 4096);
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(static_cast<char*>(slabs.allocate(300)));
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 16, 0u);
        if (i > 0 && i % (4096 / 304) != 0) {   // a slab of 4096 bytes holds 13 blocks of 304
            EXPECT_EQ(blocks[i] - blocks[i - 1], 304);
        }
    }
    slabs.deallocate(blocks[3], 300);
    EXPECT_EQ(slabs.allocate(290), blocks[3]);   // the same rounded size
    EXPECT_NE(slabs.allocate(200), blocks[3]);
    EXPECT_GT(slabs.slabBytes(), 0u);
    void* large = slabs.allocate(5000);   // beyond the largest: the general allocator's
    ASSERT_NE(large, nullptr);
    slabs.deallocate(large, 5000);
    slabs.deallocate(nullptr, 300);
}

TEST(SlabAllocator, TwoAllocatorsKeepTheirOwnBlocks)
{
    SlabAllocator a(16, 1024, 4096), b(16, 1024, 4096);
    std::set<void*> fromA;
    for (int i = 0; i < 20; ++i)
        fromA.insert(a.allocate(64));
    void* freed = *fromA.begin();
    a.deallocate(freed, 64);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(fromA.count(b.allocate(64)), 0u);
    EXPECT_EQ(a.allocate(64), freed);
}

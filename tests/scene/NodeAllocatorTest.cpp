#include "rook/scene/NodeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "rook/scene/Sprite.h"

using rook::NodeAllocator;

namespace {

bool aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % NodeAllocator::ALIGNMENT == 0;
}

} // namespace

// Blocks of every size are aligned, hold their whole size without overlapping each other, and a
// freed block of a slab size is what the next request of that size gets.
TEST(NodeAllocator, BlocksAreAlignedDistinctAndReused)
{
    const std::size_t sizes[] = {
        1, 64, 65, 384, 832, 1000, NodeAllocator::LARGEST, NodeAllocator::LARGEST + 1, 10000};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        // More than one slab's worth, so that blocks of a second slab are checked too.
        const int count = int(3 * 16384 / size) + 8;
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < count; ++i) {
            auto* b = static_cast<unsigned char*>(NodeAllocator::allocate(size));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(aligned(b));
            std::memset(b, i & 0xff, size);
            blocks.push_back(b);
        }
        // Every block still holds its own pattern: none was handed out twice or overlaps another.
        for (int i = 0; i < count; ++i) {
            const unsigned char* b = blocks[size_t(i)];
            EXPECT_EQ(b[0], i & 0xff);
            EXPECT_EQ(b[size - 1], i & 0xff);
        }
        unsigned char* freed = blocks[size_t(count / 2)];
        NodeAllocator::deallocate(freed, size);
        void* again = NodeAllocator::allocate(size);
        if (size <= NodeAllocator::LARGEST) {
            EXPECT_EQ(again, freed);
        }
        blocks[size_t(count / 2)] = static_cast<unsigned char*>(again);
        for (unsigned char* b : blocks)
            NodeAllocator::deallocate(b, size);
    }
    NodeAllocator::deallocate(nullptr, 64);
}

// Threads making and freeing blocks at once never get the same block.
TEST(NodeAllocator, ThreadsNeverShareABlock)
{
    const std::size_t sizes[] = {64, 384, 832};
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &sizes, &faults] {
            std::mt19937 random(std::uint32_t(t + 1));
            std::vector<std::pair<std::uint32_t*, std::size_t>> held;
            const std::uint32_t mark = 0x5eed0000u + std::uint32_t(t);
            for (int step = 0; step < 20000; ++step) {
                if (!held.empty() && (held.size() > 200 || random() % 2)) {
                    const size_t i = random() % held.size();
                    auto [block, size] = held[i];
                    for (std::size_t w = 0; w < size / 4; ++w)
                        faults[size_t(t)] += block[w] != mark;
                    NodeAllocator::deallocate(block, size);
                    held[i] = held.back();
                    held.pop_back();
                } else {
                    const std::size_t size = sizes[random() % 3];
                    auto* block = static_cast<std::uint32_t*>(NodeAllocator::allocate(size));
                    for (std::size_t w = 0; w < size / 4; ++w)
                        block[w] = mark;
                    held.emplace_back(block, size);
                }
            }
            for (auto [block, size] : held)
                NodeAllocator::deallocate(block, size);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int f : faults)
        EXPECT_EQ(f, 0);
}

// Nodes of every size, made and let go through new and delete, sit on cache-line boundaries.
TEST(NodeAllocator, NodesAreAlignedOnCacheLines)
{
    std::vector<rook::Node*> nodes;
    for (int i = 0; i < 100; ++i) {
        nodes.push_back(new rook::Node());
        nodes.push_back(new rook::Sprite());
        nodes.push_back(new (std::nothrow) rook::Sprite());
    }
    for (rook::Node* n : nodes) {
        EXPECT_TRUE(aligned(n));
        n->release();
    }
}

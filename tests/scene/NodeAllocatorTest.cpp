#include "rook/scene/NodeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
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

// A second polymorphic base after Node, as the sprite's texture protocol or a class of the
// game's own: deleting through it starts from an address inside the node's block.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};

struct ListeningNode : public rook::Node, public Listener {
    char state[300] = {};
};

struct LargeNode : public rook::Node {
    char state[NodeAllocator::LARGEST] = {};
};

// Makes a node, lets it go as the case does, and returns the block it had.
template <class T>
void* madeAndReleased()
{
    T* node = new T();
    node->release();
    return node;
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

// A node deleted in any way hands its block back for its own size: the next node of that class
// gets it again (a size told wrong would put it among blocks of another size). Under the address
// sanitizer nodes come from the general allocator, which does not hand the memory out again soon.
TEST(NodeAllocator, DeletedNodesGiveTheirBlockBackForTheirOwnSize)
{
    struct Case {
        const char* name;
        std::function<void*()> makeAndDelete; // returns the block the node had
        bool inSlabs;
    };
    const std::vector<Case> cases = {
        {"node", madeAndReleased<rook::Node>, true},
        {"sprite", madeAndReleased<rook::Sprite>, true},
        {"sprite made with nothrow",
         [] {
             auto* sprite = new (std::nothrow) rook::Sprite();
             sprite->release();
             return static_cast<void*>(sprite);
         },
         true},
        {"sprite deleted through its texture protocol",
         [] {
             auto* sprite = new rook::Sprite();
             rook::TextureProtocol* protocol = sprite;
             delete protocol;
             return static_cast<void*>(sprite);
         },
         true},
        {"second base after Node", madeAndReleased<ListeningNode>, true},
        {"deleted through the second base",
         [] {
             auto* node = new ListeningNode();
             Listener* listener = node;
             EXPECT_NE(static_cast<void*>(listener), static_cast<void*>(node));
             delete listener;
             return static_cast<void*>(node);
         },
         true},
        {"larger than a slab's blocks", madeAndReleased<LargeNode>, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* first = c.makeAndDelete();
        void* second = c.makeAndDelete();
        if (!NodeAllocator::SERVES_NODES) {
            EXPECT_NE(first, second);
        } else if (c.inSlabs) {
            EXPECT_EQ(first, second);
        }
    }
}

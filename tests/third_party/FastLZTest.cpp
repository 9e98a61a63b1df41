// The FastLZ block format: round trips at both levels over a table of inputs, the level mark,
// literal-only small blocks, output room, and damaged blocks refused without reading or
// writing outside the buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "third_party/fastlz/FastLZ.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Seeding the engine makes the bytes repeatable: mt19937's output is fixed by the C++ standard, so
// equal n and seed give the same block in every run, and a failure can be replayed.
Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<unsigned char>(rng());
    return b;
}

// Level 0 leaves the choice of level to compress(), while 1 and 2 force it. The buffer has the
// worst-case size, so a negative result is a failure here and not a lack of room.
Bytes compressed(const Bytes& in, int level = 0)
{
    Bytes out(fastlz::maxCompressedSize(in.size()));
    const long n = level ? fastlz::compressLevel(level, in.data(), in.size(), out.data(), out.size())
                         : fastlz::compress(in.data(), in.size(), out.data(), out.size());
    EXPECT_GE(n, 0);
    // EXPECT_GE does not stop the function, so a negative n still gets here; cast to size_t it
    // would ask for a huge vector, hence the empty block instead.
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

struct Input {
    const char* name;
    Bytes bytes;
};

std::vector<Input> inputs()
{
    std::vector<Input> list;
    list.push_back({"empty", {}});
    list.push_back({"oneByte", {0x42}});
    list.push_back({"threeBytes", {1, 2, 3}});
    list.push_back({"fourBytes", {7, 7, 7, 7}});
    list.push_back({"incompressible", randomBytes(1000, 1)});
    list.push_back({"longRun", Bytes(70000, 0xAB)});
    list.push_back({"run65535", Bytes(65535, 0)});
    list.push_back({"run65536", Bytes(65536, 0)});
    Bytes pattern;
    // Period five within each stretch of 997 bytes, then every letter moves up by one: at i = 997
    // the index is 2, giving 'c' + 1 = 'd'. Matches therefore break off and have to be found anew.
    for (int i = 0; i < 5000; ++i)
        pattern.push_back(static_cast<unsigned char>("abcab"[i % 5] + (i / 997)));
    list.push_back({"pattern", pattern});
    // A random block repeated 9000 bytes later and 30000 bytes later: near and far references.
    Bytes far = randomBytes(9000, 2);
    // The copies start at 9000, 29000 and 49000, so each repeat lies 20000 bytes back, beyond the
    // 8192 a level 1 reference can reach. Filled up to 70000 bytes, the input also gets level 2
    // when the level is left open.
    const Bytes block = randomBytes(20000, 3);
    far.insert(far.end(), block.begin(), block.end());
    far.insert(far.end(), block.begin(), block.end());
    far.insert(far.end(), block.begin(), block.end());
    far.resize(70000, 1);
    list.push_back({"farRepeats", far});
    // Runs longer than one length byte, mixed with literals.
    Bytes mixed;
    for (int i = 0; i < 40; ++i) {
        mixed.insert(mixed.end(), static_cast<size_t>(300 + 37 * i), static_cast<unsigned char>(i));
        const Bytes noise = randomBytes(static_cast<size_t>(i), static_cast<unsigned>(i + 10));
        mixed.insert(mixed.end(), noise.begin(), noise.end());
    }
    // RandomDamageNeverReachesOutsideTheBuffers picks this entry by its index, 10; an input
    // inserted before it would silently change what that test damages.
    list.push_back({"runsAndLiterals", mixed});
    return list;
}

} // namespace

TEST(FastLZ, RoundTripsEveryInputAtBothLevels)
{
    for (const Input& input : inputs()) {
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE(std::string(input.name) + " level " + std::to_string(level));
            const Bytes packed = compressed(input.bytes, level);
            EXPECT_LE(packed.size(), fastlz::maxCompressedSize(input.bytes.size()));
            Bytes back(input.bytes.size() + 16, 0xEE);
            const long n = fastlz::decompress(packed.data(), packed.size(), back.data(), back.size());
            // Has to be an ASSERT: the resize below would turn a negative n into a huge size.
            ASSERT_EQ(n, static_cast<long>(input.bytes.size()));
            back.resize(static_cast<size_t>(n));
            EXPECT_EQ(back, input.bytes);
            // Exactly the room it needs is enough.
            if (!input.bytes.empty()) {
                Bytes exact(input.bytes.size());
                EXPECT_EQ(fastlz::decompress(packed.data(), packed.size(), exact.data(), exact.size()), n);
            }
        }
    }
}

TEST(FastLZ, LevelFollowsTheInputSizeAndSmallInputsAreOneLiteralRun)
{
    // The top three bits of the first byte hold the level minus one, the low five the length of
    // the first literal run minus one. The switch lies at 65536 bytes; three literals give {2, 9,
    // 9, 9}.
    EXPECT_EQ(compressed(Bytes(1000, 5))[0] >> 5, 0);
    EXPECT_EQ(compressed(Bytes(65535, 5))[0] >> 5, 0);
    EXPECT_EQ(compressed(Bytes(65536, 5))[0] >> 5, 1);
    EXPECT_EQ(compressed(Bytes(70000, 5))[0] >> 5, 1);
    EXPECT_TRUE(compressed(Bytes()).empty());
    EXPECT_EQ(compressed(Bytes{9}), (Bytes{0, 9}));
    EXPECT_EQ(compressed(Bytes{9, 9, 9}), (Bytes{2, 9, 9, 9}));
    // Long runs shrink to a few bytes per reference.
    EXPECT_LT(compressed(Bytes(70000, 0)).size(), 400u);
    // At level 1 a reference covers at most 264 bytes in three bytes, so 60000 bytes take about
    // 228 of them, some 684 bytes. Level 2 adds up to 255 to a length per extra byte, hence the
    // tighter limit for the longer run above.
    EXPECT_LT(compressed(Bytes(60000, 0)).size(), 800u);
}

TEST(FastLZ, CompressionRefusesTooLittleRoom)
{
    const Bytes in = randomBytes(100, 4);
    // Stored as literals, 100 bytes need a control byte for each run of up to 32, so 104 bytes in
    // all: room equal to the input is not enough.
    Bytes out(100);
    EXPECT_EQ(fastlz::compress(in.data(), in.size(), out.data(), out.size()), -1);
    EXPECT_EQ(fastlz::compressLevel(3, in.data(), in.size(), out.data(), out.size()), -1);
}

TEST(FastLZ, DamagedBlocksAreRefused)
{
    const Bytes text(200, 'x');
    const Bytes packed = compressed(text); // literal 'x', then references
    ASSERT_GT(packed.size(), 2u);
    struct Case {
        const char* name;
        Bytes block;
        size_t room;
    };
    Bytes truncated(packed.begin(), packed.end() - 1);
    Bytes levelThree = packed;
    // Only the level field changes, to 2, where 0 and 1 are the known marks; the run length in the
    // low five bits stays as it was.
    levelThree[0] = static_cast<unsigned char>((levelThree[0] & 31) | (2 << 5));
    // A first byte of 5 announces six literals. In "reference before the start", 0x20 0x05 asks
    // for three bytes from six back when only one has been written. In the level 2 case, 0x3F 0xFF
    // sets every bit of the short distance, which announces two more distance bytes, and only one
    // follows.
    const std::vector<Case> cases = {
        {"unknown level", levelThree, 200},
        {"literal run past the input", Bytes{5, 'a', 'b'}, 200},
        {"literal run past the output", Bytes{5, 'a', 'b', 'c', 'd', 'e', 'f'}, 3},
        {"reference before the start", Bytes{0, 'a', 0x20, 0x05}, 200},
        {"reference past the output", packed, 100},
        {"reference cut off", truncated, 200},
        {"level 2 far distance cut off", Bytes{0x20, 'a', 0x3F, 0xFF, 0x00}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.room);
        EXPECT_EQ(fastlz::decompress(c.block.data(), c.block.size(), out.data(), out.size()), -1);
    }
}

TEST(FastLZ, RandomDamageNeverReachesOutsideTheBuffers)
{
    // Under the sanitizers an access outside the buffers fails the run.
    const Bytes source = inputs()[10].bytes;
    const Bytes packed = compressed(source);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact block, so damage does not add up: at most four bytes
        // replaced and seven cut off.
        Bytes damaged = packed;
        for (int k = 0; k < 4; ++k)
            damaged[rng() % damaged.size()] = static_cast<unsigned char>(rng());
        damaged.resize(damaged.size() - rng() % 8);
        Bytes out(source.size());
        const long n = fastlz::decompress(damaged.data(), damaged.size(), out.data(), out.size());
        // Damage may still leave a decodable block, so -1 is not required; only a count above the
        // room would be wrong.
        EXPECT_LE(n, static_cast<long>(out.size()));
    }
}

// The class-wide quad index pattern: its growth, its cap, and the lifetime of arrays that a
// larger one replaced while commands still point into them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rook/renderer/QuadCommand.h"
#include "tests/support/FreshProcess.h"

using namespace rook;

namespace {

void expectPattern(const unsigned short* idx, int quads)
{
    for (int i = 0; i < quads; ++i) {
        const unsigned short b = static_cast<unsigned short>(4 * i);
        const unsigned short expected[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                            static_cast<unsigned short>(b + 3), static_cast<unsigned short>(b + 2),
                                            static_cast<unsigned short>(b + 1)};
        for (int k = 0; k < 6; ++k) ASSERT_EQ(expected[k], idx[6 * i + k]) << "quad " << i;
    }
}

} // namespace

TEST(QuadCommand, SharedIndicesGrowByAQuarterAndAreCapped)
{
    // The shared indices grow from nothing once in a process.
    rooktest::inFreshProcess([] {
        std::vector<SpriteQuad> quads(12000);
        QuadCommand a, b, c;
        a.init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 10, Mat4::IDENTITY, 0);
        EXPECT_EQ(2560, QuadCommand::getSharedIndexCapacity());
        b.init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 500, Mat4::IDENTITY, 0);
        EXPECT_EQ(3750, QuadCommand::getSharedIndexCapacity());
        c.init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 10000, Mat4::IDENTITY, 0);
        EXPECT_EQ(65536, QuadCommand::getSharedIndexCapacity());
        expectPattern(c.getIndices(), 10000);
        EXPECT_EQ(60000, c.getIndexCount());
    });
}

TEST(QuadCommand, MoreQuadsThanTheIndicesAddressAreCut)
{
    std::vector<SpriteQuad> quads(12000);
    QuadCommand c;
    c.init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 12000, Mat4::IDENTITY, 0);
    EXPECT_EQ(6 * QuadCommand::kMaxQuads, c.getIndexCount());
    EXPECT_EQ(4 * QuadCommand::kMaxQuads, c.getVertexCount());
    expectPattern(c.getIndices(), QuadCommand::kMaxQuads);
}

TEST(QuadCommand, ReplacedIndexArrayOutlivesTheCommandThatReplacedIt)
{
    // The shared indices must still be small enough to grow: in a process of its own.
    rooktest::inFreshProcess([] {
        std::vector<SpriteQuad> quads(600);
        QuadCommand early;
        early.init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 10, Mat4::IDENTITY, 0);
        const unsigned short* queued = early.getIndices();
        {
            // A later command grows the shared array, then dies before the frame is rendered.
            auto later = std::make_unique<QuadCommand>();
            later->init(0, 0u, nullptr, BlendFunc::DISABLE, quads.data(), 600, Mat4::IDENTITY, 0);
            EXPECT_NE(queued, later->getIndices());
        }
        // The early command still reads valid indices (a sanitizer run catches a freed array).
        EXPECT_EQ(queued, early.getIndices());
        expectPattern(queued, 10);
    });
}

// The tile cache's plug-ins: the linear scratch allocator, the FastLZ compressor as the tile
// cache calls it (room, damaged blocks), the mesh post-pass over areas, flags and off-mesh
// connections, and the geometry settings text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <DetourNavMeshBuilder.h>

#include "rook/physics/navmesh/NavMeshUtils.h"

using namespace rook;

// Checks three plug-ins through their public calls alone, with sizes small enough to work out by
// hand. The allocator and the compressor are tested at the exact byte where a request stops
// fitting. The mesh post-pass is fed by the same text parser that the last test covers, so a
// parser failure can show up in both. Each test builds its own objects, so the order of the tests
// does not matter.
TEST(NavMeshUtils, LinearAllocatorHandsOutOneBlockUntilReset)
{
    LinearAllocator allocator(32000);
    auto* start = static_cast<unsigned char*>(allocator.alloc(100));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start, allocator.getBuffer());
    EXPECT_EQ(allocator.alloc(50), start + 100);
    // 150 of the 32000 bytes are taken, so 31850 are left and 31851 is one too many. The refused
    // request must not move the top, or the next line would fail as well.
    EXPECT_EQ(allocator.alloc(31851), nullptr);
    EXPECT_NE(allocator.alloc(31850), nullptr); // exactly the rest
    allocator.free(start);                      // nothing until the reset
    EXPECT_EQ(allocator.getTop(), 32000);
    allocator.reset();
    EXPECT_EQ(allocator.getHigh(), 32000);
    // Only 10 bytes are used in this second round, yet the high mark stays at 32000: it keeps the
    // largest use over all rounds, not the last one.
    EXPECT_EQ(allocator.alloc(10), start);
    allocator.reset();
    EXPECT_EQ(allocator.getHigh(), 32000);

    LinearAllocator small(150);
    small.alloc(100);
    small.alloc(50);
    small.reset();
    EXPECT_EQ(small.getHigh(), 150);
}

TEST(NavMeshUtils, CompressorRoundTripsAndRefusesDamage)
{
    FastLZCompressor compressor;
    EXPECT_EQ(compressor.maxCompressedSize(1000), 1050);
    // The room is the size plus 5 percent, rounded down: 1000 gives 1050, but 10 gives 10.5 and so
    // 10, which leaves a tiny block no spare byte.
    EXPECT_EQ(compressor.maxCompressedSize(10), 10);

    std::vector<unsigned char> layer(4000);
    // Runs of 48 equal bytes, repeating every 336 bytes, so the layer is sure to shrink.
    for (size_t i = 0; i < layer.size(); ++i)
        layer[i] = static_cast<unsigned char>((i / 48) % 7);
    std::vector<unsigned char> packed(static_cast<size_t>(compressor.maxCompressedSize(4000)));
    int packedSize = 0;
    ASSERT_EQ(compressor.compress(layer.data(), 4000, packed.data(), static_cast<int>(packed.size()), &packedSize),
              DT_SUCCESS);
    EXPECT_GT(packedSize, 0);
    EXPECT_LT(packedSize, 4000);

    std::vector<unsigned char> back(4000);
    int backSize = 0;
    EXPECT_EQ(compressor.decompress(packed.data(), packedSize, back.data(), 4000, &backSize), DT_SUCCESS);
    EXPECT_EQ(backSize, 4000);
    EXPECT_EQ(back, layer);

    // A damaged block (a reference before the start of the output) is a failure, not an empty
    // layer.
    const unsigned char damaged[] = {0, 'a', 0x20, 0x40};
    // A value that no call here would produce, so the 0 expected below must have been written by
    // the failed call.
    backSize = 123;
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(damaged, 4, back.data(), 4000, &backSize)));
    EXPECT_EQ(backSize, 0);
    // So is a block larger than the room given.
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(packed.data(), packedSize, back.data(), 3999, &backSize)));

    // Ten bytes of noise need 11 bytes: the compressor says so instead of writing past the 10
    // it was given.
    const unsigned char noise[10] = {1, 200, 3, 90, 5, 17, 7, 250, 9, 33};
    // The buffer is larger than the 10 bytes the compressor is told of, so out[10] can be read
    // legally and shows a write past the limit.
    unsigned char out[16] = {};
    int outSize = -1;
    const dtStatus status = compressor.compress(noise, 10, out, compressor.maxCompressedSize(10), &outSize);
    EXPECT_TRUE(dtStatusFailed(status));
    EXPECT_TRUE(dtStatusDetail(status, DT_BUFFER_TOO_SMALL));
    EXPECT_EQ(out[10], 0);
}

TEST(NavMeshUtils, MeshProcessSetsAreasFlagsAndConnections)
{
    NavGeometryData geometry;
    const std::string text = "c 1 0 1  5 0 5 0.6 1 2 3\n";
    geometry.parse(text.data(), text.size());
    MeshProcess process(&geometry);

    dtNavMeshCreateParams params{};
    params.polyCount = 3;
    // The polygon with area 63 ends as area 0 with flag 1, and the one already at area 0 also gets
    // flag 1. The one with area 5 keeps both its area and its flags of 7.
    unsigned char areas[3] = {63, 0, 5};
    unsigned short flags[3] = {0, 0, 7};
    process.process(&params, areas, flags);
    EXPECT_EQ(areas[0], 0);
    EXPECT_EQ(areas[1], 0);
    EXPECT_EQ(areas[2], 5);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 7);
    EXPECT_EQ(params.offMeshConCount, 1);
    // These compare addresses, not contents: the params point into the geometry's own arrays, so
    // the geometry has to outlive any use of the params.
    EXPECT_EQ(params.offMeshConVerts, geometry.connectionVerts);
    EXPECT_EQ(params.offMeshConRad, geometry.connectionRadii);
    EXPECT_EQ(params.offMeshConFlags, geometry.connectionFlags);
    EXPECT_EQ(params.offMeshConAreas, geometry.connectionAreas);
    EXPECT_EQ(params.offMeshConDir, geometry.connectionDirs);
    EXPECT_EQ(params.offMeshConUserID, geometry.connectionIds);
}

TEST(NavMeshUtils, GeometryTextGivesOffMeshConnections)
{
    struct Case {
        const char* name;
        std::string text;
        int count;
    };
    // More rows than the 256 connections that are kept; the surplus is dropped without spoiling
    // the rest. The start x of each row is its index, which shows later which rows stayed.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "c " + std::to_string(i) + " 0 0 1 0 0 0.5 1 0 0\n";
    // The first row is 601 characters long. What is cut from it must not swallow the connection on
    // the following row.
    std::string longRow = "v" + std::string(600, ' ') + "\nc 1 1 1 2 2 2 1 0\n";
    const std::vector<Case> cases = {
        {"one row", "c 1 0 1  5 0 5 0.6 1 2 3\n", 1},
        {"other rows ignored, blanks and carriage returns", "v 1 2 3\r\nf 1 2 3\n\t  c 1 0 1 5 0 5 0.6 1 2 3\r\ns x\n", 1},
        {"area and flags absent", "c 1 0 1 5 0 5 0.6 0", 1},
        {"no connections", "v 0 0 0\n", 0},
        {"300 rows", many, 256},
        {"a long row is cut", longRow, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometryData g;
        g.parse(c.text.data(), c.text.size());
        EXPECT_EQ(g.connectionCount, c.count);
    }

    NavGeometryData g;
    g.parse(cases[1].text.data(), cases[1].text.size());
    // The row reads as start point, end point, radius, direction, area and flags. The id is not in
    // the text; the first connection gets 0.
    const float expected[6] = {1, 0, 1, 5, 0, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(g.connectionVerts[i], expected[i]);
    EXPECT_FLOAT_EQ(g.connectionRadii[0], 0.6f);
    EXPECT_EQ(g.connectionDirs[0], 1);
    EXPECT_EQ(g.connectionAreas[0], 2);
    EXPECT_EQ(g.connectionFlags[0], 3);
    EXPECT_EQ(g.connectionIds[0], 0u);

    NavGeometryData bare;
    bare.parse(cases[2].text.data(), cases[2].text.size());
    EXPECT_EQ(bare.connectionDirs[0], 0);
    EXPECT_EQ(bare.connectionAreas[0], 0);
    EXPECT_EQ(bare.connectionFlags[0], 0);

    NavGeometryData full;
    full.parse(many.data(), many.size());
    // Slot 255 is the last one kept, and its start x of 255 proves that the first 256 rows were
    // stored in order.
    EXPECT_FLOAT_EQ(full.connectionVerts[255 * 6], 255.0f);
}

/*
 * Builds a complete navigation mesh file in memory, so that tests need no stored binary. The level
 * becomes a triangle list, and each tile of a square grid is voxelised from that whole list with
 * Recast, split into layers and compressed. One byte vector carries the result: the header is
 * written first, the tiles then append their records to it, and the record count is patched in
 * last. Header and tiles share the constants below, so the grid they describe must stay the same.
 */
#include "tests/navmesh/NavMeshFiles.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "rook/physics/navmesh/NavMeshUtils.h"

namespace rooktest {

namespace {

// Cell and agent sizes are in world units, the tile size in cells: a tile is 48 * 0.3 = 14.4 units
// wide.
constexpr float kCellSize = 0.3f;
constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentRadius = 0.6f;
constexpr float kAgentClimb = 0.9f;
constexpr int kTileSize = 48;
constexpr int kLayersPerTile = 4;

// Triangle soup in the flat arrays Recast takes: three floats a vertex, three indices a triangle.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;

    // With `up` set, y1 is ignored and the face lies flat at y0. Otherwise the face stands on the
    // line from (x0, z0) to (x1, z1), so its normal has no y part and it is never marked walkable.
    void quad(float x0, float y0, float z0, float x1, float y1, float z1, bool up)
    {
        // Indices count from the vertices already stored, so quads can be appended in any order.
        const int base = static_cast<int>(verts.size() / 3);
        // Corners (x0, z0), (x1, z0), (x1, z1), (x0, z1) at y0 (horizontal) or a vertical face.
        if (up) {
            const float v[] = {x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1};
            verts.insert(verts.end(), v, v + 12);
            // Counter-clockwise seen from above: normal +y.
            const int t[] = {base, base + 2, base + 1, base, base + 3, base + 2};
            tris.insert(tris.end(), t, t + 6);
        } else {
            const float v[] = {x0, y0, z0, x1, y0, z1, x1, y1, z1, x0, y1, z0};
            verts.insert(verts.end(), v, v + 12);
            const int t[] = {base, base + 1, base + 2, base, base + 2, base + 3};
            tris.insert(tris.end(), t, t + 6);
        }
    }

    // A box from (x0, 0, z0) to (x1, h, z1): its top and four sides.
    void box(float x0, float z0, float x1, float z1, float h)
    {
        quad(x0, h, z0, x1, h, z1, true);
        quad(x0, 0, z0, x1, h, z0, false);
        quad(x1, 0, z0, x1, h, z1, false);
        quad(x1, 0, z1, x0, h, z1, false);
        quad(x0, 0, z1, x0, h, z0, false);
    }
};

// Copies the object's raw bytes in the machine's own byte order, so T must be trivially copyable
// and hold no pointers.
template <typename T>
void put(std::vector<unsigned char>& out, const T& value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// The compressed layers of one tile, appended as file records.
int buildTile(const Geometry& g, const float* bmin, const float* bmax, int tx, int ty, rcContext& ctx,
              std::vector<unsigned char>& out)
{
    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has: 10 cells high, 4 cells of climb, 2 cells of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / kCellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / kCellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / kCellSize));
    cfg.tileSize = kTileSize;
    // The border lets erosion and the filters see the geometry beyond the tile's edge; without it
    // each seam would be eroded like a ledge. Here it is 2 + 3 = 5 cells, making the grid 48 + 10
    // = 58 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tcs = kTileSize * kCellSize;
    // The bounds grow by the border on both sides. For tx = 1 they run in x from 14.4 - 1.5 = 12.9
    // to 28.8 + 1.5 = 30.3, which is 58 cells.
    cfg.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = bmin[1];
    cfg.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

    const int nverts = static_cast<int>(g.verts.size() / 3);
    const int ntris = static_cast<int>(g.tris.size() / 3);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
    // Zero is Recast's unwalkable area. Marking changes only triangles that are flat enough; the
    // others are still rasterised, as solid obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    int count = 0;
    if (rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(), ntris,
                                areas.data());
        rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                             cfg.walkableClimb);
        // This filter can make spans walkable again, so it runs before the ledge filter, whose
        // result it would otherwise undo.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        if (rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
            rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
            rook::FastLZCompressor compressor;
            // The cap keeps the records within the maxTiles that the header declares.
            for (int i = 0; i < lset->nlayers && i < kLayersPerTile; ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
                std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
                // Layer sizes exclude the border, so they are 48 here; the one-byte fields limit
                // kTileSize to 255.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int dataSize = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                         &data, &dataSize)))
                    continue;
                // The size is read before anything is appended, and the header already fills the
                // buffer, so it cannot be 0.
                put(out, static_cast<uint32_t>(out.size())); // any non-zero reference
                put(out, static_cast<int32_t>(dataSize));
                out.insert(out.end(), data, data + dataSize);
                // Detour allocated this buffer, so it goes back through Detour's own free
                // function.
                dtFree(data);
                ++count;
            }
        }
    }
    // Failed steps also end up here, returning 0 with nothing appended.
    rcFreeHeightfieldLayerSet(lset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(solid);
    return count;
}

} // namespace

std::string buildNavMeshFile(const NavLevel& level)
{
    Geometry g;
    g.quad(0, 0, 0, level.size, 0, level.size, true);
    // For size 28.8 the wall covers z 13.9 to 14.9 and x 0 to 24.8, leaving a gap of 4 units. The
    // size must exceed 4 for the wall to have any length.
    if (level.wall)
        g.box(0, level.size / 2 - 0.5f, level.size - 4.0f, level.size / 2 + 0.5f, 3.0f);

    // The height range has to enclose the floor at 0 and the wall's top at 3.
    const float bmin[3] = {0, -1, 0};
    const float bmax[3] = {level.size, 4, level.size};
    const float tcs = kTileSize * kCellSize;
    // A partly covered tile still counts: size 12 gives one tile a side, 28.8 gives two.
    const int tw = static_cast<int>(std::ceil(level.size / tcs));
    const int th = tw;

    dtNavMeshParams meshParams{};
    std::memcpy(meshParams.orig, bmin, sizeof(bmin));
    meshParams.tileWidth = tcs;
    meshParams.tileHeight = tcs;
    meshParams.maxTiles = tw * th * kLayersPerTile;
    // The limit is per tile and takes 14 bits of a polygon reference. With 32-bit references
    // Detour wants at least 10 bits left for the salt, so maxTiles can be at most 256.
    meshParams.maxPolys = 1 << 14;

    dtTileCacheParams cacheParams{};
    std::memcpy(cacheParams.orig, bmin, sizeof(bmin));
    cacheParams.cs = kCellSize;
    cacheParams.ch = kCellHeight;
    cacheParams.width = kTileSize;
    cacheParams.height = kTileSize;
    cacheParams.walkableHeight = kAgentHeight;
    cacheParams.walkableRadius = kAgentRadius;
    cacheParams.walkableClimb = kAgentClimb;
    cacheParams.maxSimplificationError = 1.3f;
    cacheParams.maxTiles = tw * th * kLayersPerTile;
    cacheParams.maxObstacles = level.maxObstacles;

    std::vector<unsigned char> out;
    // The tests patch this header by byte offset: mesh parameters start at 12, cache parameters at
    // 40 with the walkable radius at 72, and the first record at 92. Changing a field's order or
    // size breaks them.
    put(out, int32_t(0x54534554));
    put(out, int32_t(1));
    put(out, int32_t(0)); // tile count, filled below
    put(out, meshParams);
    put(out, cacheParams);

    rcContext ctx(false);
    int tiles = 0;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx)
            tiles += buildTile(g, bmin, bmax, tx, ty, ctx, out);
    const int32_t count = tiles;
    // The count sits behind two 4-byte fields. It is the number of records really written, as
    // empty tiles and failed layers add none.
    std::memcpy(out.data() + 8, &count, sizeof(count));
    return std::string(out.begin(), out.end());
}

} // namespace rooktest

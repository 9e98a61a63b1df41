// Navigation mesh files for the tests, built here with Recast from a small generated level: a
// flat square floor at height 0 (optionally with a wall across it), cut into tiles, each tile's
// heightfield layers built into tile-cache layers and compressed with the engine's own
// compressor, then written in the engine's navigation mesh file layout. Also the geometry
// settings text of off-mesh connections.
#pragma once

#include <string>

namespace rooktest {

struct NavLevel {
    float size = 28.8f;        // the floor spans (0, 0) to (size, size) in x and z: 2 × 2 tiles
    bool wall = false;         // a wall across x at z = size / 2 with a gap near x = size
    int maxObstacles = 128;
};

// The whole file's bytes: header, then one record per compressed layer.
std::string buildNavMeshFile(const NavLevel& level = NavLevel());

} // namespace rooktest

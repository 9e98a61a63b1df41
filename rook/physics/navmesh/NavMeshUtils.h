// What the tile cache of a navigation mesh leaves to its user: scratch memory for building a
// tile (one linear block, reset after each build), compression of the stored tile layers
// (FastLZ) and a last pass over each built tile (walkable areas and flags, the off-mesh
// connections of the level). Also the off-mesh connections read from a level's geometry
// settings text.
#pragma once

#include <cstdint>
#include <string>

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "rook/foundation/math/Vec3.h"

namespace rook {

class NavMesh;
class Node;

// The translation of the node's node-to-world transform (zero for no node).
Vec3 navWorldPosition(const Node* node);
// The navigation mesh of the node's scene, or null.
NavMesh* navMeshOfNode(const Node* node);

// The off-mesh connections of a level (at most kMaxConnections).
struct NavGeometryData {
    static constexpr int kMaxConnections = 256;

    float connectionVerts[kMaxConnections * 6]; // start x, y, z, end x, y, z
    float connectionRadii[kMaxConnections];
    uint8_t connectionDirs[kMaxConnections];    // bit 0: usable both ways
    uint8_t connectionAreas[kMaxConnections];
    uint16_t connectionFlags[kMaxConnections];
    uint32_t connectionIds[kMaxConnections];    // user ids (0)
    int32_t connectionCount = 0;

    // Reads the "c" rows of a geometry settings text ("c sx sy sz ex ey ez radius bidir area
    // flags"); other rows are ignored, rows past the 256th connection too.
    void parse(const char* text, size_t size);
};

class LinearAllocator : public dtTileCacheAlloc {
public:
    explicit LinearAllocator(int capacity);
    ~LinearAllocator() override;

    void resize(int capacity);
    void reset() override;
    void* alloc(size_t size) override;
    void free(void* ptr) override;

    unsigned char* getBuffer() const { return _buffer; }
    int getCapacity() const { return _capacity; }
    int getTop() const { return _top; }
    int getHigh() const { return _high; } // the largest use seen at a reset

private:
    unsigned char* _buffer = nullptr;
    int _capacity = 0;
    int _top = 0;
    int _high = 0;
};

class FastLZCompressor : public dtTileCacheCompressor {
public:
    // bufferSize × 1.05.
    int maxCompressedSize(int bufferSize) override;
    // Fails (with the buffer-too-small bit) instead of writing past maxCompressedSize.
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                      int maxCompressedSize, int* compressedSize) override;
    // Fails on a damaged block.
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                        int maxBufferSize, int* bufferSize) override;
};

class MeshProcess : public dtTileCacheMeshProcess {
public:
    explicit MeshProcess(NavGeometryData* geometry) : _geometry(geometry) {}
    // Walkable polygons become area 0 with flags 1; every tile gets the level's off-mesh
    // connections.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;

private:
    NavGeometryData* _geometry; // not owned
};

} // namespace rook

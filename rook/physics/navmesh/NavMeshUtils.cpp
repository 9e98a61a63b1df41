/*
 * Feeds Detour's tile cache while it builds tiles. NavGeometryData::parse turns a level's settings
 * text into connection arrays, and MeshProcess lends those same arrays to the build parameters of
 * each tile, so the geometry has to outlive the builds. LinearAllocator hands out scratch memory
 * that comes back only at a reset, and FastLZCompressor turns FastLZ's negative results into
 * Detour status codes.
 */
#include "rook/physics/navmesh/NavMeshUtils.h"

#include <cstdio>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "third_party/fastlz/FastLZ.h"

namespace rook {

namespace {

constexpr size_t kMaxRow = 511;

// Reads the ten values of a "c" row into connection `index`. A row that lacks its radius or
// bidirectional flag keeps zeros there.
void readConnection(NavGeometryData& g, int index, const char* row)
{
    // Six consecutive floats belong to each connection, so index 2 owns elements 12 to 17; the
    // caller keeps index below kMaxConnections.
    float* v = &g.connectionVerts[index * 6];
    float radius = 0;
    int bidir = 0;
    int area = 0;
    int flags = 0;
    // sscanf leaves the targets of unread fields untouched, so all start at zero: "c 1 2 3 4 5 6
    // 0.5" gives radius 0.5 and direction, area and flags 0.
    std::memset(v, 0, 6 * sizeof(float));
    std::sscanf(row + 1, "%f %f %f  %f %f %f %f %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &radius,
                &bidir, &area, &flags);
    g.connectionRadii[index] = radius;
    g.connectionDirs[index] = static_cast<uint8_t>(bidir);
    g.connectionAreas[index] = static_cast<uint8_t>(area);
    g.connectionFlags[index] = static_cast<uint16_t>(flags);
    g.connectionIds[index] = 0;
}

} // namespace

Vec3 navWorldPosition(const Node* node)
{
    if (!node)
        return Vec3::ZERO;
    const Mat4 m = node->getNodeToWorldTransform();
    // The matrix is stored by columns; elements 12 to 14 hold the translation.
    return Vec3(m.m[12], m.m[13], m.m[14]);
}

NavMesh* navMeshOfNode(const Node* node)
{
    Scene* scene = node ? node->getScene() : nullptr;
    return scene ? scene->getNavMesh() : nullptr;
}

// Adds to the connections already held, as connectionCount is not reset here.
void NavGeometryData::parse(const char* text, size_t size)
{
    char row[kMaxRow + 1];
    size_t pos = 0;
    while (pos < size) {
        // One row: blanks at its start and line feeds before any other character are skipped;
        // carriage returns are dropped; a row is cut at kMaxRow characters.
        size_t n = 0;
        bool started = false;
        while (pos < size) {
            const char c = text[pos];
            if (c == '\n') {
                ++pos;
                if (started)
                    break;
                continue;
            }
            if (c == '\r') {
                ++pos;
                continue;
            }
            if (!started && (c == ' ' || c == '\t')) {
                ++pos;
                continue;
            }
            started = true;
            // The character that does not fit stays unread, so the rest of an overlong line is
            // taken as the next row. The 511 characters already consumed keep the outer loop
            // advancing.
            if (n == kMaxRow)
                break;
            row[n++] = c;
            ++pos;
        }
        row[n] = '\0';
        if (n > 0 && row[0] == 'c' && connectionCount < kMaxConnections) {
            readConnection(*this, connectionCount, row);
            ++connectionCount;
        }
    }
}

LinearAllocator::LinearAllocator(int capacity) { resize(capacity); }

LinearAllocator::~LinearAllocator() { dtFree(_buffer); }

void LinearAllocator::resize(int capacity)
{
    if (_buffer)
        dtFree(_buffer);
    _buffer = static_cast<unsigned char*>(dtAlloc(capacity, DT_ALLOC_PERM));
    // The old contents are not carried over, so earlier pointers die here. If dtAlloc fails,
    // capacity becomes 0 and alloc returns null.
    _capacity = _buffer ? capacity : 0;
}

void LinearAllocator::reset()
{
    if (_top > _high)
        _high = _top;
    _top = 0;
}

void* LinearAllocator::alloc(size_t size)
{
    // Comparing with the space left avoids overflowing a sum. With capacity 100 and 60 used, a
    // request for 50 gets null and changes nothing, while one for 40 still fits.
    if (!_buffer || size > static_cast<size_t>(_capacity - _top))
        return nullptr;
    unsigned char* p = _buffer + _top;
    _top += static_cast<int>(size);
    return p;
}

// Single blocks are not given back; reset reclaims them all at once.
void LinearAllocator::free(void* /*ptr*/) {}

int FastLZCompressor::maxCompressedSize(int bufferSize) { return static_cast<int>(bufferSize * 1.05f); }

dtStatus FastLZCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                    int maxCompressedSize, int* compressedSize)
{
    // Empty input succeeds with size 0 without calling FastLZ. A negative limit becomes 0, since
    // cast to size_t it would turn into a huge one.
    const long size = bufferSize <= 0 ? 0
                                      : fastlz::compress(buffer, static_cast<size_t>(bufferSize), compressed,
                                                         maxCompressedSize < 0 ? 0 : size_t(maxCompressedSize));
    if (size < 0) {
        *compressedSize = 0;
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    }
    *compressedSize = static_cast<int>(size);
    return DT_SUCCESS;
}

dtStatus FastLZCompressor::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                      int maxBufferSize, int* bufferSize)
{
    const long size = compressedSize <= 0 ? 0
                                          : fastlz::decompress(compressed, static_cast<size_t>(compressedSize), buffer,
                                                               maxBufferSize < 0 ? 0 : size_t(maxBufferSize));
    *bufferSize = size < 0 ? 0 : static_cast<int>(size);
    return size < 0 ? DT_FAILURE : DT_SUCCESS;
}

void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags)
{
    for (int i = 0; i < params->polyCount; ++i) {
        // This must come before the test for 0, so that polygons remapped here also get flags 1.
        // Other areas keep the flags they came with.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA)
            polyAreas[i] = 0;
        if (polyAreas[i] == 0)
            polyFlags[i] = 1;
    }
    if (!_geometry)
        return;
    // Only pointers are handed over. Each tile can receive the whole list because Detour's tile
    // builder keeps just the connections that start inside the tile.
    params->offMeshConVerts = _geometry->connectionVerts;
    params->offMeshConRad = _geometry->connectionRadii;
    params->offMeshConFlags = _geometry->connectionFlags;
    params->offMeshConAreas = _geometry->connectionAreas;
    params->offMeshConDir = _geometry->connectionDirs;
    params->offMeshConUserID = _geometry->connectionIds;
    params->offMeshConCount = _geometry->connectionCount;
}

} // namespace rook

/*
 * Builds and draws a mesh in which no two tiles share a vertex. calculateVertexPoints lays out the
 * tiles and keeps a second copy of their positions; effects read the resting place with
 * baseTileAt, write the moved corners with setTileAt, and blit draws the result. All of them
 * address a tile by the same column-by-column index, with twelve position floats, eight texture
 * coordinates and six indices per tile.
 */
#include "rook/scene/grid/TiledGrid3D.h"

#include <cstdlib>
#include <cstring>


namespace rook {

static_assert(sizeof(TileQuad) == 12 * sizeof(GLfloat), "a tile is twelve packed floats");

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) { return createInitialized<TiledGrid3D>(gridSize); }
TiledGrid3D* TiledGrid3D::create(const Size& gridSize, const Rect& rect)
{
    return createInitialized<TiledGrid3D>(gridSize, rect);
}
TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createInitialized<TiledGrid3D>(gridSize, texture, flipped);
}
TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    return createInitialized<TiledGrid3D>(gridSize, texture, flipped, rect);
}

bool TiledGrid3D::fitsIndexRange(int cols, int rowCount) const
{
    // Four vertices per tile give 16384 * 4 = 65536 vertices, numbered 0 to 65535, the most that
    // 16-bit indices can reach.
    return cols >= 0 && rowCount >= 0 && static_cast<long>(cols) * rowCount <= 16384;
}

long TiledGrid3D::tileIndex(const Vec2& pos) const
{
    // The bounds come from the mesh as it was built, because the grid size can be changed
    // afterwards without the arrays being resized. Writing the range test as a negation also turns
    // away NaN coordinates, for which every comparison is false.
    const int w = _meshColumns, h = _meshRows;
    if (!_vertices || !(pos.x >= 0 && pos.y >= 0 && pos.x < w && pos.y < h))
        return -1;
    // For whole coordinates, tile (2, 3) in a mesh of 10 rows is 2 * 10 + 3 = 23, so its corners
    // start at float 276.
    return static_cast<long>(pos.x * static_cast<float>(h) + pos.y);
}

TileQuad TiledGrid3D::baseTileAt(const Vec2& pos) const
{
    TileQuad quad;
    const long i = tileIndex(pos);
    if (i >= 0)
        std::memcpy(static_cast<void*>(&quad), _originalVertices + i * 12, sizeof(quad));
    return quad;
}

TileQuad TiledGrid3D::tileAt(const Vec2& pos) const
{
    TileQuad quad;
    const long i = tileIndex(pos);
    if (i >= 0)
        std::memcpy(static_cast<void*>(&quad), _vertices + i * 12, sizeof(quad));
    return quad;
}

void TiledGrid3D::setTileAt(const Vec2& pos, const TileQuad& coords)
{
    const long i = tileIndex(pos);
    // Only the drawn positions change; the original ones stay as the base that effects start from.
    if (i >= 0)
        std::memcpy(_vertices + i * 12, &coords, sizeof(coords));
}

void TiledGrid3D::calculateVertexPoints()
{
    if (!canCalculateMesh())
        return;
    const int w = columns(), h = rows();
    const size_t tiles = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!allocateMesh(tiles * 4, tiles * 6))
        return;
    _meshColumns = w;
    _meshRows = h;

    // Tiles column by column, corners bottom-left, bottom-right, top-left, top-right.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // Must match tileIndex, or the tile accessors would reach a different tile from the
            // one laid out here.
            const size_t t = static_cast<size_t>(x) * static_cast<size_t>(h) + static_cast<size_t>(y);
            const float x1 = static_cast<float>(x) * _step.x + _gridRect.origin.x;
            const float x2 = x1 + _step.x;
            const float y1 = static_cast<float>(y) * _step.y + _gridRect.origin.y;
            const float y2 = y1 + _step.y;
            const float corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
            for (int k = 0; k < 4; ++k) {
                GLfloat* v = _vertices + t * 12 + static_cast<size_t>(k) * 3;
                v[0] = corners[k][0];
                v[1] = corners[k][1];
                v[2] = 0.0f;
                texCoordsAt(corners[k][0], corners[k][1], _texCoordinates + t * 8 + static_cast<size_t>(k) * 2);
            }
            // The narrowing loses nothing, since fitsIndexRange bounds the tile count: the last
            // possible tile, 16383, has base 65532 and top corner 65535.
            const GLushort base = static_cast<GLushort>(t * 4);
            // Two triangles that share the diagonal from bottom-right to top-left: corners 0, 1, 2
            // and 1, 2, 3.
            const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                      static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                      static_cast<GLushort>(base + 3)};
            std::memcpy(_indices + t * 6, quad, sizeof(quad));
        }
    }

    std::memcpy(_originalVertices, _vertices, tiles * 12 * sizeof(GLfloat));
}

void TiledGrid3D::blit()
{
    if (!_indices)
        return;
    drawMesh(_vertices, _texCoordinates, _indices, _meshColumns * _meshRows * 6);
}

} // namespace rook

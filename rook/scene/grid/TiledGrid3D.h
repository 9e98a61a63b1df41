// A grid of independent tiles: each tile has its own four corners and texture coordinates, so
// a tile carries its piece of the picture wherever it is moved (shaking, shattering,
// shuffling and fading tiles).
#pragma once

#include "rook/foundation/math/Vec3.h"
#include "rook/scene/grid/GridBase.h"

namespace rook {

// The corners of one tile: bottom-left, bottom-right, top-left, top-right.
struct TileQuad {
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, const Rect& rect);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    TiledGrid3D() = default;

    // Tile (pos.x, pos.y), 0 <= x < columns, 0 <= y < rows. Outside the grid a tile reads as
    // all zero and a write is ignored.
    TileQuad baseTileAt(const Vec2& pos) const;
    TileQuad tileAt(const Vec2& pos) const;
    void setTileAt(const Vec2& pos, const TileQuad& coords);

    void blit() override;
    void reuse() override { reuseMesh(); }
    void calculateVertexPoints() override;

protected:
    bool fitsIndexRange(int columns, int rows) const override;
    // Index of tile pos, or -1 outside the grid.
    long tileIndex(const Vec2& pos) const;
};

} // namespace rook

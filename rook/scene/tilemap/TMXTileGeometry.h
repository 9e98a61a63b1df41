// Where the cells of a TMX layer lie, by the map's orientation, and how a tile's flip bits turn
// the picture of a tile sprite. Shared by both tile layer implementations.
//
// Cell (x, y) counts columns from the left and rows from the top. Positions are the bottom-left
// corner of the cell's tile in the layer's space (y up): orthogonal cells form a grid;
// isometric cells a diamond whose first cell is at the top (rows run down to the left, columns
// down to the right); staggered and hexagonal cells shift
// every other row (stagger axis y) or column (stagger axis x) by half a tile, the odd or even
// ones by the stagger index, hexagonal ones with sides of the hex side length along that axis.
#pragma once

#include <cstdint>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class Sprite;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

struct TMXTileGeometry {
    int orientation = 0;
    Size layerSize;   // cells
    Size tileSize;    // pixels: the map's grid
    int staggerAxis = 1;
    int staggerIndex = 0;
    int hexSideLength = 0;

    static TMXTileGeometry of(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);

    // Bottom-left corner of cell's tile, in pixels.
    Vec2 positionAt(const Vec2& cell) const;
    // The layer's whole extent in pixels.
    Size layerSizeInPixels() const;
    // Whether the cell lies in the layer, and its index in the row-major tile array.
    bool contains(const Vec2& cell) const;
    size_t indexOf(const Vec2& cell) const;
};

// Places sprite (a tile of the tileset, of its own size) with its bottom-left corner at
// bottomLeft and turns it by the tile value's flip bits: the diagonal flip first, then the
// horizontal and the vertical one. Flipped tiles turn about their centre.
void placeTileSprite(Sprite* sprite, const Vec2& bottomLeft, uint32_t tileValue);

// Texture coordinates for the corners of a flipped tile of texture rectangle [left, right] x
// [top, bottom]: u[k], v[k] for the corners bottom-left, bottom-right, top-left, top-right.
void flippedTileTexCoords(uint32_t tileValue, float left, float top, float right, float bottom, float u[4],
                          float v[4]);

// The tileset a layer draws from: the one whose GIDs hold the layer's first tile (the first
// tileset for a layer without tiles); null when the map has none.
TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);

} // namespace rook

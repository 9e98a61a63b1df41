// What both tile layer implementations keep of a layer: its name, sizes, orientation and
// properties, its tileset, and its own copy of the tile values (one per cell, row by row from
// the top-left, C-allocated), with the questions both ask of them in points.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Value.h"
#include "rook/scene/tilemap/TMXTileGeometry.h"

namespace rook {

class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

struct TMXLayerState {
    TMXLayerState() = default;
    ~TMXLayerState();
    TMXLayerState(const TMXLayerState&) = delete;
    TMXLayerState& operator=(const TMXLayerState&) = delete;

    // Copies what the records say of the layer, the tile values included; false when they
    // cannot be copied.
    bool load(TMXTilesetInfo* tilesetInfo, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);
    void setTileset(TMXTilesetInfo* info);
    // Takes the array as the layer's own (freeing the old one).
    void adoptTiles(uint32_t* newTiles, size_t count);
    void releaseTiles();

    TMXTileGeometry geometry() const;
    // Whether the cell lies in the layer and its tile value may be read.
    bool usable(const Vec2& cell) const;
    size_t indexOf(const Vec2& cell) const { return geometry().indexOf(cell); }
    Vec2 cellOf(size_t index) const;
    size_t cellCount() const;
    // Bottom-left corner of the cell, in points.
    Vec2 positionAt(const Vec2& cell) const;
    // Where the cell's tile picture goes: its position shifted by the tileset's offset, points.
    Vec2 tilePosition(const Vec2& cell) const;
    // The tile's rectangle in the tileset texture, in points.
    Rect tileRectInPoints(uint32_t tileValue) const;
    Size contentSizeInPoints() const;
    // The layer's offset as a node position, in points.
    static Vec2 offsetInPoints(const TMXLayerInfo* layerInfo);
    Value property(const std::string& propertyName) const;
    // Whether gid (without flips) may be set: 0, or one of the tileset's.
    bool acceptsGID(uint32_t gid) const;

    std::string name;
    Size layerSize;
    Size mapTileSize;
    uint32_t* tiles = nullptr;
    size_t tilesCount = 0;
    TMXTilesetInfo* tileset = nullptr; // retained
    int orientation = 0;
    int staggerAxis = 1;
    int staggerIndex = 0;
    int hexSideLength = 0;
    ValueMap properties;
    unsigned char opacity = 255;
};

} // namespace rook

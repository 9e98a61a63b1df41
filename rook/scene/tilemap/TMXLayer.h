// One tile layer of a TMX map, drawn as a sprite batch node: every non-empty cell is a quad of the
// tileset's texture in the batch node's atlas, in row-major order of the cells (so later rows
// draw over earlier ones). A cell becomes a real sprite only when getTileAt asks for it; the
// sprite is then a child of the layer that keeps the cell's quad up to date.
//
// The layer owns its tile array (C-allocated, one 32-bit tile value per cell, row by row from the
// top-left). Cells outside the layer, and cells after releaseMap, read as empty and ignore
// changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/tilemap/TMXMapInfo.h"
#include "rook/scene/tilemap/TMXLayerState.h"

namespace rook {

class TMXLayer : public SpriteBatchNode {
public:
    // Null when the tileset is null or its image does not load.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // (Re)builds the quads of every non-empty cell.
    void setupTiles();
    // Frees the tile array; the quads stay as they are.
    void releaseMap();

    // The cell's sprite, made on the first request; null for an empty cell.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    // The cell's GID without its flip bits; the flip bits go to flags when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    // Sets the cell's tile (GID 0 removes it); GIDs below the tileset's first are refused.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Bottom-left corner of the cell's tile in the layer, in points.
    Vec2 getPositionAt(const Vec2& tileCoordinate);

    // The property of that name, or a null value.
    Value getProperty(const std::string& propertyName) const { return _state.property(propertyName); }
    ValueMap& getProperties() { return _state.properties; }
    const ValueMap& getProperties() const { return _state.properties; }
    void setProperties(const ValueMap& properties) { _state.properties = properties; }

    const std::string& getLayerName() const { return _state.name; }
    void setLayerName(const std::string& layerName) { _state.name = layerName; }
    // In cells.
    const Size& getLayerSize() const { return _state.layerSize; }
    void setLayerSize(const Size& size) { _state.layerSize = size; }
    // In pixels.
    const Size& getMapTileSize() const { return _state.mapTileSize; }
    void setMapTileSize(const Size& size) { _state.mapTileSize = size; }
    int getLayerOrientation() const { return _state.orientation; }
    void setLayerOrientation(int orientation) { _state.orientation = orientation; }

    uint32_t* getTiles() const { return _state.tiles; }
    // Takes the C-allocated array of count tile values as the layer's own and rebuilds the
    // quads. False, leaving the array with the caller, when it holds fewer values than cells.
    bool setTiles(uint32_t* tiles, size_t count);
    TMXTilesetInfo* getTileSet() const { return _state.tileset; }
    // Retains the new tileset and releases the old one.
    void setTileSet(TMXTilesetInfo* info) { _state.setTileset(info); }

    // Nodes are not added to a layer: its children are its tile sprites.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Removing a tile sprite removes its tile.
    void removeChild(Node* child, bool cleanup = true) override;
    // Tile sprites keep the atlas places of their cells.
    void sortAllChildren() override;
    std::string getDescription() const override;

    TMXLayer();
    ~TMXLayer() override;

protected:
    Sprite* reusedTile(const Rect& rect);
    void placeQuad(uint32_t tileValue, const Vec2& cell, int64_t atlasIndex, bool insert);
    // Index of the cell's quad in the atlas, or -1.
    int64_t atlasIndexForZ(size_t z) const;
    Sprite* tileSpriteAt(size_t z) const;
    void shiftTileSprites(int64_t fromIndex, int64_t by);

    TMXLayerState _state;
    std::vector<size_t> _atlasIndexArray; // cell index of each quad, ascending
    Sprite* _reusedTile = nullptr;        // retained
};

} // namespace rook

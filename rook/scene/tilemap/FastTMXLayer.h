// The second tile layer implementation (rook::experimental::TMXLayer): a plain node that keeps the
// quads of its non-empty cells in a vertex buffer and an index buffer of its own and draws them
// with one call per 16,384 quads, rebuilding them only after a change. A cell becomes a sprite
// (a child of the layer) when getTileAt asks for it; from then on the sprite draws the cell
// and the buffers leave it out. A layer made without a tileset has no texture and draws
// nothing.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderTypes.h"
#include "rook/scene/Node.h"
#include "rook/scene/tilemap/TMXLayerState.h"
#include "rook/scene/tilemap/TMXMapInfo.h"

namespace rook {

class Sprite;
class Texture2D;

namespace experimental {

class TMXLayer : public Node {
public:
    // Null only for a null layer or map record.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // Rebuilds the buffers at the next draw.
    void setupTiles();

    // The cell's GID without flip bits (for a sprite cell, the one recorded with the sprite);
    // the flip bits always go to flags when given. Cells outside the layer read as empty.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    // The cell's sprite, made on the first request; null for an empty cell.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    // Sets the cell's tile (GID 0 removes it); GIDs below the tileset's first are refused.
    void setTileGID(int gid, const Vec2& tileCoordinate);
    void setTileGID(int gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Bottom-left corner of the cell's tile in the layer, in points.
    Vec2 getPositionAt(const Vec2& tileCoordinate);
    // Places, orders and flips sprite as the tile value says for the cell.
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t tileValue);

    Value getProperty(const std::string& propertyName) const { return _state.property(propertyName); }
    ValueMap& getProperties() { return _state.properties; }
    const ValueMap& getProperties() const { return _state.properties; }
    void setProperties(const ValueMap& properties) { _state.properties = properties; }
    const std::string& getLayerName() const { return _state.name; }
    void setLayerName(const std::string& layerName) { _state.name = layerName; }
    const Size& getLayerSize() const { return _state.layerSize; }
    void setLayerSize(const Size& size);
    const Size& getMapTileSize() const { return _state.mapTileSize; }
    void setMapTileSize(const Size& size);
    int getLayerOrientation() const { return _state.orientation; }
    void setLayerOrientation(int orientation);
    uint32_t* getTiles() const { return _state.tiles; }
    TMXTilesetInfo* getTileSet() const { return _state.tileset; }
    // Retains the new tileset and releases the old one.
    void setTileSet(TMXTilesetInfo* info);
    Texture2D* getTexture() const { return _texture; }

    // Removing a tile sprite removes its tile.
    void removeChild(Node* child, bool cleanup = true) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    // The number of quads in the buffers (cells drawn by the layer itself).
    int getQuadCount();

    TMXLayer();
    ~TMXLayer() override;

protected:
    struct TileSprite {
        Sprite* sprite;      // a child of the layer
        uint32_t tileValue;  // recorded when made or changed
    };

    // The displayed opacity tints the quads.
    void updateColor() override;
    void rebuildQuads();
    void uploadBuffers();
    void onDraw(const Mat4& transform, uint32_t flags);
    void forgetTileSprite(size_t z);

    TMXLayerState _state;
    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::unordered_map<size_t, TileSprite> _tileSprites;
    std::vector<VertexPosColorUV> _vertices; // four per quad: bl, br, tl, tr
    std::vector<GLushort> _indices;          // the quad pattern for one call's quads
    bool _quadsDirty = true;
    bool _buffersDirty = true;
    GLuint _buffers[2] = {0, 0};             // vertices, indices
    CustomCommand _customCommand;
    Renderer* _renderer = nullptr;
};

} // namespace experimental
} // namespace rook

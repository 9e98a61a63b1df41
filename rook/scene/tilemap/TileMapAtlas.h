// A tile map drawn from a TGA "map" image and a tile image: every map pixel is a cell of the map
// (x to the right, y up from the bottom row), and a pixel whose red component is not 0 shows
// tile number red of the tile image (counted row by row from its top-left). The cells are quads
// of an atlas node, drawn in one call.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/scene/AtlasNode.h"

namespace rook {

struct TgaImage;

class TileMapAtlas : public AtlasNode {
public:
    // Null when the tile image or the map does not load (the map must be a 24- or 32-bit TGA).
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);
    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    // The colour of the map cell; black outside the map or after releaseMap.
    Color3B getTileAt(const Vec2& position) const;
    // Gives a cell that shows a tile (red not 0) a new colour and tile; other cells, and cells
    // outside the map, stay as they are.
    void setTile(const Color3B& tile, const Vec2& position);
    // Frees the map image; the quads stay as they are.
    void releaseMap();

    TgaImage* getTGAInfo() const { return _TGAInfo; }
    void updateAtlasValues() override;
    std::string getDescription() const override;

    TileMapAtlas();
    ~TileMapAtlas() override;

protected:
    // Whether position is a cell of the loaded map; its index in the map's pixels.
    bool cellIndex(const Vec2& position, size_t* index) const;
    Color3B cellColour(size_t index) const;
    void updateAtlasValueAt(const Vec2& position, const Color3B& value, int64_t quadIndex);

    TgaImage* _TGAInfo = nullptr;
    int _itemsToRender = 0;
    std::unordered_map<size_t, int64_t> _posToAtlasIndex; // cell index -> quad
};

} // namespace rook

/*
 * Holds a layer's data and answers questions about cells by building a TMXTileGeometry from the
 * current fields, then dividing its pixel results by the content scale factor to get points. load
 * fills everything from the map records; the tile array is owned here and freed with std::free,
 * and the tileset is held by a retain. Callers test a cell with usable before they index into
 * tiles.
 */
#include "rook/scene/tilemap/TMXLayerState.h"

#include <cstdlib>
#include <cstring>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/tilemap/TMXMapInfo.h"

namespace rook {

namespace {

float tmxContentScale() { return Director::getInstance()->getContentScaleFactor(); }

} // namespace

TMXLayerState::~TMXLayerState()
{
    std::free(tiles);
    RK_SAFE_RELEASE(tileset);
}

// The size must be set before cellCount is asked. The record's array has to hold at least that
// many values, as its length is not checked here. If the allocation fails, the other fields are
// already overwritten and the layer has no tiles.
bool TMXLayerState::load(TMXTilesetInfo* tilesetInfo, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo)
{
    name = layerInfo->_name;
    layerSize = layerInfo->_layerSize;
    opacity = layerInfo->_opacity;
    properties = layerInfo->getProperties();
    mapTileSize = mapInfo->getTileSize();
    orientation = mapInfo->getOrientation();
    staggerAxis = mapInfo->getStaggerAxis();
    staggerIndex = mapInfo->getStaggerIndex();
    hexSideLength = mapInfo->getHexSideLength();
    setTileset(tilesetInfo);
    // A copy: the record may build other layers or be read again.
    releaseTiles();
    const size_t cells = cellCount();
    if (layerInfo->_tiles && cells > 0) {
        auto* copy = static_cast<uint32_t*>(std::malloc(cells * sizeof(uint32_t)));
        if (!copy)
            return false;
        std::memcpy(copy, layerInfo->_tiles, cells * sizeof(uint32_t));
        adoptTiles(copy, cells);
    }
    return true;
}

void TMXLayerState::setTileset(TMXTilesetInfo* info)
{
    if (info == tileset)
        return;
    // Retaining before releasing keeps the new tileset alive even if the old one held the last
    // other reference to it.
    RK_SAFE_RETAIN(info);
    RK_SAFE_RELEASE(tileset);
    tileset = info;
}

void TMXLayerState::adoptTiles(uint32_t* newTiles, size_t count)
{
    // Handing back the array already held only updates the count; freeing it would leave tiles
    // pointing at released memory.
    if (newTiles != tiles)
        std::free(tiles);
    tiles = newTiles;
    tilesCount = newTiles ? count : 0;
}

void TMXLayerState::releaseTiles()
{
    std::free(tiles);
    tiles = nullptr;
    tilesCount = 0;
}

TMXTileGeometry TMXLayerState::geometry() const
{
    TMXTileGeometry g;
    g.orientation = orientation;
    g.layerSize = layerSize;
    g.tileSize = mapTileSize;
    g.staggerAxis = staggerAxis;
    g.staggerIndex = staggerIndex;
    g.hexSideLength = hexSideLength;
    return g;
}

// The count test matters when layerSize has grown since the array was taken: with 100 values and a
// size now 10 by 20, cell (0, 15) lies in the layer, but its index 150 is refused.
bool TMXLayerState::usable(const Vec2& cell) const
{
    const TMXTileGeometry g = geometry();
    return tiles && g.contains(cell) && g.indexOf(cell) < tilesCount;
}

size_t TMXLayerState::cellCount() const
{
    // Written as negated comparisons so that a NaN size also counts as no cells.
    if (!(layerSize.width > 0) || !(layerSize.height > 0))
        return 0;
    return static_cast<size_t>(layerSize.width) * static_cast<size_t>(layerSize.height);
}

Vec2 TMXLayerState::cellOf(size_t index) const
{
    // A width of 1 stands in for an empty layer to avoid dividing by zero. With width 10, index 23
    // becomes cell (3, 2).
    const size_t width = layerSize.width > 0 ? static_cast<size_t>(layerSize.width) : 1;
    return Vec2(static_cast<float>(index % width), static_cast<float>(index / width));
}

Vec2 TMXLayerState::positionAt(const Vec2& cell) const
{
    const Vec2 pixels = geometry().positionAt(cell);
    return Vec2(pixels.x / tmxContentScale(), pixels.y / tmxContentScale());
}

Vec2 TMXLayerState::tilePosition(const Vec2& cell) const
{
    const Vec2 pixels = geometry().positionAt(cell);
    const Vec2 offset = tileset ? tileset->_tileOffset : Vec2::ZERO;
    // The tileset offset is subtracted in y because it is measured downwards. A cell at (64, 96)
    // pixels with offset (0, 8) and scale 2 gives (32, 44).
    return Vec2((pixels.x + offset.x) / tmxContentScale(), (pixels.y - offset.y) / tmxContentScale());
}

Rect TMXLayerState::tileRectInPoints(uint32_t tileValue) const
{
    const float scale = tmxContentScale();
    const Rect pixels = tileset ? tileset->getRectForGID(tileValue) : Rect::ZERO;
    return Rect(pixels.origin.x / scale, pixels.origin.y / scale, pixels.size.width / scale,
                pixels.size.height / scale);
}

Size TMXLayerState::contentSizeInPoints() const
{
    const Size pixels = geometry().layerSizeInPixels();
    return Size(pixels.width / tmxContentScale(), pixels.height / tmxContentScale());
}

Vec2 TMXLayerState::offsetInPoints(const TMXLayerInfo* layerInfo)
{
    // Files measure the offset down; nodes measure up.
    return Vec2(layerInfo->_offset.x / tmxContentScale(), -layerInfo->_offset.y / tmxContentScale());
}

Value TMXLayerState::property(const std::string& propertyName) const
{
    // Uses find because operator[] would add an empty entry for an unknown name, and this method
    // is const.
    auto it = properties.find(propertyName);
    return it == properties.end() ? Value() : it->second;
}

bool TMXLayerState::acceptsGID(uint32_t gid) const
{
    // Only the lower bound is tested: with a first GID of 100, 99 is refused and 100 passes.
    // Without a tileset only 0, the removal, is accepted.
    return gid == 0 || (tileset && gid >= tileset->_firstGid);
}

} // namespace rook

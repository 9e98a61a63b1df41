/*
 * Turns layer cells into pixel positions and tile flip bits into sprite transforms or texture
 * coordinates. A TMXTileGeometry is a small snapshot of the layer's and map's measures; positionAt
 * works from it and, for staggered and hexagonal maps, takes the total height from
 * layerSizeInPixels, so the two formulas must change together. The free functions hold no state:
 * one poses a sprite, one computes corner coordinates, and one picks a layer's tileset from its
 * first tile.
 */
#include "rook/scene/tilemap/TMXTileGeometry.h"

#include <cmath>
#include <utility>

#include "rook/scene/Sprite.h"
#include "rook/scene/tilemap/TMXMapInfo.h"

namespace rook {

TMXTileGeometry TMXTileGeometry::of(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo)
{
    // Everything is copied by value, so the result does not depend on layerInfo or mapInfo
    // afterwards. Both pointers must be non-null.
    TMXTileGeometry g;
    g.orientation = mapInfo->getOrientation();
    g.layerSize = layerInfo->_layerSize;
    g.tileSize = mapInfo->getTileSize();
    g.staggerAxis = mapInfo->getStaggerAxis();
    g.staggerIndex = mapInfo->getStaggerIndex();
    g.hexSideLength = mapInfo->getHexSideLength();
    return g;
}

bool TMXTileGeometry::contains(const Vec2& cell) const
{
    // Negated comparisons also refuse NaN.
    return !(cell.x < 0) && !(cell.y < 0) && cell.x < layerSize.width && cell.y < layerSize.height;
}

size_t TMXTileGeometry::indexOf(const Vec2& cell) const
{
    // Fractions are cut off, so with a width of 10 the cell (3.5, 2) gives 3 + 2 * 10 = 23. The
    // cell must have passed contains, as nothing is checked here.
    return static_cast<size_t>(cell.x) + static_cast<size_t>(cell.y) * static_cast<size_t>(layerSize.width);
}

namespace {

bool tmxStaggered(int index, int staggerIndex)
{
    return staggerIndex == TMXStaggerIndex_Odd ? (index % 2) == 1 : (index % 2) == 0;
}

} // namespace

Vec2 TMXTileGeometry::positionAt(const Vec2& cell) const
{
    // Any point within a cell stands for the whole cell. Bounds are not checked.
    const float x = std::floor(cell.x), y = std::floor(cell.y);
    const float tw = tileSize.width, th = tileSize.height;
    const float w = layerSize.width, h = layerSize.height;
    switch (orientation) {
    case TMXOrientationIso:
        // In a 4 x 4 layer of 64 x 32 tiles, cell (0, 0) lands at (96, 96): its top edge is at
        // 128, the full height of the layer.
        return Vec2(tw / 2 * (h + x - y - 1), th / 2 * (w + h - x - y - 2));
    case TMXOrientationHex:
    case TMXOrientationStaggered: {
        // A staggered map is laid out as a hexagonal one whose side length is 0.
        const float side = orientation == TMXOrientationHex ? static_cast<float>(hexSideLength) : 0.0f;
        const float height = layerSizeInPixels().height;
        if (staggerAxis == TMXStaggerAxis_X) {
            const float columnWidth = (tw + side) / 2;
            // Distance from the top edge down to the tile's top; shifted columns sit half a tile
            // lower.
            const float down = y * th + (tmxStaggered(static_cast<int>(x), staggerIndex) ? th / 2 : 0);
            return Vec2(x * columnWidth, height - down - th);
        }
        const float rowHeight = (th + side) / 2;
        const float right = x * tw + (tmxStaggered(static_cast<int>(y), staggerIndex) ? tw / 2 : 0);
        // With 32 pixel high tiles and a side of 16, rows are 24 apart. Three rows make a height
        // of 80, so row 0 lies at y 48 and row 2 at y 0.
        return Vec2(right, height - y * rowHeight - th);
    }
    default:
        return Vec2(x * tw, (h - y - 1) * th);
    }
}

Size TMXTileGeometry::layerSizeInPixels() const
{
    const float tw = tileSize.width, th = tileSize.height;
    const float w = layerSize.width, h = layerSize.height;
    // Without this an empty layer would get a size from the half-tile and (w - 1) terms below.
    if (w <= 0 || h <= 0)
        return Size::ZERO;
    switch (orientation) {
    case TMXOrientationIso:
        return Size((w + h) * tw / 2, (w + h) * th / 2);
    case TMXOrientationHex:
    case TMXOrientationStaggered: {
        const float side = orientation == TMXOrientationHex ? static_cast<float>(hexSideLength) : 0.0f;
        // Columns overlap, so each adds only (tw + side) / 2 and the last one its full width. The
        // extra half tile of height makes room for shifted columns.
        if (staggerAxis == TMXStaggerAxis_X)
            return Size((w - 1) * (tw + side) / 2 + tw, h * th + (w > 1 ? th / 2 : 0));
        return Size(w * tw + (h > 1 ? tw / 2 : 0), (h - 1) * (th + side) / 2 + th);
    }
    default:
        return Size(w * tw, h * th);
    }
}

void placeTileSprite(Sprite* sprite, const Vec2& bottomLeft, uint32_t tileValue)
{
    const uint32_t flags = tileValue & kTMXFlippedAll;
    // Earlier flips and turns are cleared first, so a sprite that is placed again takes its pose
    // from the new tile value alone.
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0);
    if (flags == 0) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(bottomLeft);
        return;
    }
    const Size& size = sprite->getContentSize();
    // Rotation turns about the anchor, so it moves to the centre, and the position moves by half
    // the size to match.
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(bottomLeft.x + size.width / 2, bottomLeft.y + size.height / 2));
    const bool h = (flags & kTMXTileHorizontalFlag) != 0;
    const bool v = (flags & kTMXTileVerticalFlag) != 0;
    if (flags & kTMXTileDiagonalFlag) {
        // A diagonal flip is a quarter turn of the vertically flipped picture; with the other
        // flips on top of it, the four combinations come down to these turns and flips.
        if (h && v) {
            sprite->setRotation(90);
            sprite->setFlippedX(true);
        } else if (h) {
            sprite->setRotation(90);
        } else if (v) {
            sprite->setRotation(270);
        } else {
            sprite->setRotation(90);
            sprite->setFlippedY(true);
        }
    } else {
        sprite->setFlippedX(h);
        sprite->setFlippedY(v);
    }
}

void flippedTileTexCoords(uint32_t tileValue, float left, float top, float right, float bottom, float u[4],
                          float v[4])
{
    // Corners in the cell, 0..1 from the left and from the top: bl, br, tl, tr. The picture at a
    // corner comes from undoing the flips: the vertical, then the horizontal, then the diagonal.
    const float corners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // With only the horizontal flag, the bottom-left corner (0, 1) becomes (1, 1) and reads the
    // picture at right, bottom. The swap must come last, because it exchanges the axes that the
    // other two flips work on.
    for (int k = 0; k < 4; ++k) {
        float cu = corners[k][0], cv = corners[k][1];
        if (tileValue & kTMXTileVerticalFlag)
            cv = 1 - cv;
        if (tileValue & kTMXTileHorizontalFlag)
            cu = 1 - cu;
        if (tileValue & kTMXTileDiagonalFlag)
            std::swap(cu, cv);
        u[k] = left + cu * (right - left);
        v[k] = top + cv * (bottom - top);
    }
}

TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo)
{
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    if (tilesets.empty())
        return nullptr;
    const size_t cells = static_cast<size_t>(layerInfo->_layerSize.width) *
                         static_cast<size_t>(layerInfo->_layerSize.height);
    // GID 0 marks an empty cell, so the scan stops at the first other value, compared without its
    // flip bits.
    uint32_t first = 0;
    for (size_t i = 0; layerInfo->_tiles && i < cells && first == 0; ++i)
        first = layerInfo->_tiles[i] & kTMXFlippedMask;
    if (first == 0)
        return tilesets.front();
    // The tileset with the greatest first GID not above the tile's.
    TMXTilesetInfo* best = nullptr;
    // With first GIDs 1 and 101, a tile of 105 picks the second tileset and a tile of 50 the
    // first. The result stays null if each first GID is above the tile's.
    for (TMXTilesetInfo* tileset : tilesets) {
        if (tileset->_firstGid <= first && (!best || tileset->_firstGid >= best->_firstGid))
            best = tileset;
    }
    return best;
}

} // namespace rook

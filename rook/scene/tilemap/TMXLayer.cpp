/*
 * Draws a tile layer from one atlas in which quad k belongs to the cell whose index is
 * _atlasIndexArray[k]. That array stays ascending, so a binary search turns a cell into its quad,
 * and each insertion or removal must change the array, the atlas and the indices held by tile
 * sprites together. Initialising only loads the state; setupTiles then makes the quads, and
 * getTileAt and setTileGID work on what it built. Plain quads are written through one shared
 * scratch sprite, while a cell requested through getTileAt gets a child sprite tagged with its
 * cell index, which takes over the quad already there.
 */
#include "rook/scene/tilemap/TMXLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"

namespace rook {

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    return makeAutoreleased(new (std::nothrow) TMXLayer(), [&](TMXLayer* layer) {
        return layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo);
    });
}

TMXLayer::TMXLayer() = default;

TMXLayer::~TMXLayer()
{
    RK_SAFE_RELEASE(_reusedTile);
}

// Builds no quads: until setupTiles or setTiles runs, _atlasIndexArray is empty and getTileAt
// returns null even for filled cells.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!tilesetInfo || !layerInfo || !mapInfo)
        return false;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = nullptr;
    if (cache && !tilesetInfo->_sourceImage.empty())
        texture = cache->addImage(tilesetInfo->_sourceImage);
    if (!texture) {
        RKLOGWARN("TMXLayer: the tileset image \"%s\" does not load", tilesetInfo->_sourceImage.c_str());
        return false;
    }
    const size_t cells = static_cast<size_t>(layerInfo->_layerSize.width) * static_cast<size_t>(layerInfo->_layerSize.height);
    // The starting capacity assumes about a third of the cells are filled; the added 1 keeps it
    // above zero for an empty layer. A layer of 5 by 2 cells asks for 10 * 0.35 + 1 = 4.5, cut to
    // 4.
    if (!SpriteBatchNode::initWithTexture(texture, static_cast<int64_t>(static_cast<double>(cells) * 0.35 + 1)))
        return false;
    if (!_state.load(tilesetInfo, layerInfo, mapInfo))
        return false;
    // The image as loaded decides how the tileset is cut.
    tilesetInfo->_imageSize = texture->getContentSizeInPixels();
    setPosition(TMXLayerState::offsetInPoints(layerInfo));
    setContentSize(_state.contentSizeInPoints());
    return true;
}

std::string TMXLayer::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<TMXLayer | tag = %d, size = %d,%d>", _tag, static_cast<int>(_state.layerSize.width),
                  static_cast<int>(_state.layerSize.height));
    return text;
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) { return _state.positionAt(tileCoordinate); }

// ---------------------------------------------------------------------------
// Quads

Sprite* TMXLayer::reusedTile(const Rect& rect)
{
    if (!_reusedTile) {
        _reusedTile = Sprite::createWithTexture(getTexture(), rect);
        if (!_reusedTile)
            return nullptr;
        _reusedTile->retain();
        _reusedTile->setBatchNode(this);
        // Set once: a batched sprite writes its colour into the atlas at once.
        _reusedTile->setOpacity(_state.opacity);
    } else {
        _reusedTile->setTextureRect(rect, false, rect.size);
    }
    return _reusedTile;
}

// Writes one cell's quad through the scratch sprite. With insert the quad is added at atlasIndex
// and those after it move up; without it the quad already at atlasIndex is overwritten. The caller
// keeps _atlasIndexArray and the tile sprites in step.
void TMXLayer::placeQuad(uint32_t tileValue, const Vec2& cell, int64_t atlasIndex, bool insert)
{
    Sprite* tile = reusedTile(_state.tileRectInPoints(tileValue));
    if (!tile)
        return;
    placeTileSprite(tile, _state.tilePosition(cell), tileValue);
    if (insert) {
        insertQuadFromSprite(tile, atlasIndex);
    } else {
        // The scratch sprite still holds the index of an earlier cell, so it is pointed at this
        // quad first; marking it dirty makes updateTransform write the quad now, before the sprite
        // is used for another cell.
        tile->setAtlasIndex(atlasIndex);
        tile->setDirty(true);
        tile->updateTransform();
    }
}

// Relies on the ascending order. With quads for cells 2, 5 and 9, cell 5 gives 1, while cell 7
// lands on the entry for 9, fails the equality test and gives -1.
int64_t TMXLayer::atlasIndexForZ(size_t z) const
{
    auto it = std::lower_bound(_atlasIndexArray.begin(), _atlasIndexArray.end(), z);
    if (it == _atlasIndexArray.end() || *it != z)
        return -1;
    return it - _atlasIndexArray.begin();
}

// Tile sprites carry their cell index as tag, so changing the tag of a sprite got from getTileAt
// breaks this lookup.
Sprite* TMXLayer::tileSpriteAt(size_t z) const
{
    return static_cast<Sprite*>(getChildByTag(static_cast<int>(z)));
}

// Corrects only the indices remembered by tile sprites; the quads themselves are moved by the
// atlas. Cells without a sprite need nothing, since their index is looked up when wanted.
void TMXLayer::shiftTileSprites(int64_t fromIndex, int64_t by)
{
    for (Sprite* sprite : getDescendants()) {
        if (sprite->getAtlasIndex() >= fromIndex)
            sprite->setAtlasIndex(sprite->getAtlasIndex() + by);
    }
}

void TMXLayer::setupTiles()
{
    // Starting over: tile sprites go, every non-empty cell gets a quad in cell order.
    SpriteBatchNode::removeAllChildrenWithCleanup(true);
    _atlasIndexArray.clear();
    if (Texture2D* texture = getTexture())
        texture->setAliasTexParameters(); // no bleeding between neighbouring tiles
    if (!_state.tiles || !_state.tileset)
        return;
    // The layer size can be changed without replacing the array, so the smaller of the two counts
    // keeps the loop inside both.
    const size_t cells = std::min(_state.tilesCount, _state.cellCount());
    for (size_t z = 0; z < cells; ++z) {
        const uint32_t value = _state.tiles[z];
        if ((value & kTMXFlippedMask) == 0)
            continue;
        // Going through cells in rising order makes the array's current size the next free quad.
        // Tile values 0, 7, 0, 3 leave the array as 1, 3, with quads 0 and 1.
        placeQuad(value, _state.cellOf(z), static_cast<int64_t>(_atlasIndexArray.size()), true);
        _atlasIndexArray.push_back(z);
    }
}

// Once the values are gone no cell is usable, so the lookup array has no further use and its
// memory is given back too.
void TMXLayer::releaseMap()
{
    _state.releaseTiles();
    _atlasIndexArray.clear();
    _atlasIndexArray.shrink_to_fit();
}

// On success the layer will release the array with std::free, so it must come from malloc or its
// kin. The rebuild discards existing tile sprites, and pointers to them should not be kept across
// this call.
bool TMXLayer::setTiles(uint32_t* tiles, size_t count)
{
    const size_t cells = _state.cellCount();
    if (!tiles || count < cells) {
        RKLOGWARN("TMXLayer::setTiles: %zu tile values for a layer of %zu cells", count, cells);
        return false;
    }
    _state.adoptTiles(tiles, count);
    setupTiles();
    return true;
}

// ---------------------------------------------------------------------------
// Cells

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags)
{
    uint32_t value = 0;
    if (_state.usable(tileCoordinate))
        value = _state.tiles[_state.indexOf(tileCoordinate)];
    if (flags)
        *flags = static_cast<TMXTileFlags>(value & kTMXFlippedAll);
    return value & kTMXFlippedMask;
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate)
{
    if (!_state.usable(tileCoordinate))
        return nullptr;
    const size_t z = _state.indexOf(tileCoordinate);
    const uint32_t value = _state.tiles[z];
    if ((value & kTMXFlippedMask) == 0)
        return nullptr;
    if (Sprite* existing = tileSpriteAt(z))
        return existing;
    // The sprite draws through the quad the cell already has, so the atlas does not grow and no
    // other index moves. A filled cell without a quad yields null.
    const int64_t index = atlasIndexForZ(z);
    if (index < 0)
        return nullptr;
    Sprite* tile = Sprite::createWithTexture(getTexture(), _state.tileRectInPoints(value));
    if (!tile)
        return nullptr;
    tile->setBatchNode(this);
    tile->setOpacity(_state.opacity);
    placeTileSprite(tile, _state.tilePosition(tileCoordinate), value);
    addSpriteWithoutQuad(tile, static_cast<int>(index), static_cast<int>(z));
    tile->setDirty(true);
    tile->updateTransform();
    return tile;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate)
{
    setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags>(0));
}

// Handles four cases: no change, removal, a newly filled cell, and a new picture for a filled one.
// Flip bits inside gid are dropped; only those in flags count, and a change of flips alone still
// redraws the cell.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags)
{
    if (!_state.usable(tileCoordinate))
        return;
    gid &= kTMXFlippedMask;
    if (!_state.acceptsGID(gid)) {
        RKLOGWARN("TMXLayer::setTileGID: GID %u is not in the layer's tileset", gid);
        return;
    }
    const size_t z = _state.indexOf(tileCoordinate);
    const uint32_t current = _state.tiles[z];
    const uint32_t value = gid | (static_cast<uint32_t>(flags) & kTMXFlippedAll);
    if (current == value)
        return;
    if (gid == 0) {
        removeTileAt(tileCoordinate);
        return;
    }
    if ((current & kTMXFlippedMask) == 0) {
        // A new quad at its place in cell order; later tile sprites move one place on.
        const int64_t index = std::lower_bound(_atlasIndexArray.begin(), _atlasIndexArray.end(), z) - _atlasIndexArray.begin();
        // The shift uses the indices from before the insertion. With quads for cells 2, 5 and 9,
        // filling cell 7 gives index 2: a sprite on cell 9 goes from 2 to 3, and the array becomes
        // 2, 5, 7, 9.
        shiftTileSprites(index, 1);
        placeQuad(value, tileCoordinate, index, true);
        _atlasIndexArray.insert(_atlasIndexArray.begin() + index, z);
    } else if (Sprite* sprite = tileSpriteAt(z)) {
        const Rect rect = _state.tileRectInPoints(value);
        sprite->setTextureRect(rect, false, rect.size);
        placeTileSprite(sprite, _state.tilePosition(tileCoordinate), value);
        sprite->setDirty(true);
    } else {
        placeQuad(value, tileCoordinate, atlasIndexForZ(z), false);
    }
    // Reached only when a tile was placed or changed; the removal path returns earlier and has
    // already stored 0 itself.
    _state.tiles[z] = value;
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate)
{
    if (!_state.usable(tileCoordinate))
        return;
    const size_t z = _state.indexOf(tileCoordinate);
    if ((_state.tiles[z] & kTMXFlippedMask) == 0)
        return;
    const int64_t index = atlasIndexForZ(z);
    _state.tiles[z] = 0;
    if (index < 0)
        return;
    _atlasIndexArray.erase(_atlasIndexArray.begin() + index);
    // The base class removeChild is named on purpose: this class's own would call back into
    // removeTileAt, find the cell already empty and leave the sprite in place.
    if (Sprite* sprite = tileSpriteAt(z)) {
        // Takes the sprite's quad with it and moves later tile sprites one place back.
        SpriteBatchNode::removeChild(sprite, true);
    } else {
        getTextureAtlas()->removeQuadAtIndex(index);
        // Indices are still the old ones here, so the sprites to move start at index + 1. Removing
        // cell 5 from 2, 5, 9 takes out quad 1 and moves a sprite on cell 9 from 2 to 1.
        shiftTileSprites(index + 1, -1);
    }
}

// ---------------------------------------------------------------------------
// Children

void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/)
{
    RKLOGWARN("TMXLayer: nodes cannot be added to a tile layer; use getTileAt or setTileGID");
}

void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/)
{
    RKLOGWARN("TMXLayer: nodes cannot be added to a tile layer; use getTileAt or setTileGID");
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    const int tag = child->getTag();
    // The tag alone proves nothing, so the child must also be the very sprite found under it. For
    // a tile sprite the cleanup argument is ignored, because removeTileAt passes true.
    if (tag >= 0 && tileSpriteAt(static_cast<size_t>(tag)) == child) {
        removeTileAt(_state.cellOf(static_cast<size_t>(tag)));
        return;
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

void TMXLayer::sortAllChildren()
{
    // Tile sprites draw through their cells' quads: the atlas order stays the cell order.
    Node::sortAllChildren();
}

} // namespace rook

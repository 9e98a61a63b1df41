/*
 * Draws a tile map stored as a TGA picture, one pixel per cell, where red is the tile number and
 * red 0 means no tile. Init decodes the picture, counts the tiles, sets up the atlas for that many
 * quads and has updateAtlasValues fill them. The decoded picture stays in memory as the map's
 * data: getTileAt reads it, and setTile changes a pixel and then rewrites its quad.
 * _posToAtlasIndex links the two, from cell index to quad index.
 */
#include "rook/scene/tilemap/TileMapAtlas.h"

#include <cinttypes>
#include <cmath>
#include <new>

#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/TgaImage.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/tilemap/TMXMapInfo.h"

namespace rook {

namespace {

// Whether the map file's declared size fits a map (no more cells than TMX maps may have) and
// its data can fill it: a run-length stream holds at most 128 cells a packet of one byte and a
// pixel. Checked on the header, before the picture is decoded.
bool declaredSizeFits(const Data& data, const std::string& mapFile)
{
    const unsigned char* bytes = data.getBytes();
    if (data.getSize() < 18)
        return true;   // the decoder tells what is wrong
    // Sizes are stored low byte first: bytes 44 and 1 mean 44 + 256 = 300. The product is taken in
    // 64 bits, since 65535 * 65535 would overflow a signed 32-bit int.
    const uint64_t width = bytes[12] | (bytes[13] << 8), height = bytes[14] | (bytes[15] << 8);
    const uint64_t cells = width * height;
    if (cells > TMXMapInfo::getMaxMapCells()) {
        RKLOGWARN("TileMapAtlas: \"%s\" declares %" PRIu64 " cells, more than a map may have", mapFile.c_str(), cells);
        return false;
    }
    const uint64_t pixelBytes = bytes[16] / 8 > 0 ? bytes[16] / 8 : 1;
    // For 300 cells of 24 bits, at least 3 packets of 4 bytes are needed, so with the 18 byte
    // header the file must have 30 bytes or more.
    if (bytes[2] == 10 && static_cast<uint64_t>(data.getSize()) < 18 + (cells + 127) / 128 * (1 + pixelBytes)) {
        RKLOGWARN("TileMapAtlas: \"%s\" is too short for the %" PRIu64 " cells it declares", mapFile.c_str(), cells);
        return false;
    }
    return true;
}

} // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight)
{
    return makeAutoreleased(new (std::nothrow) TileMapAtlas(), [&](TileMapAtlas* atlas) {
        return atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight);
    });
}

TileMapAtlas::TileMapAtlas() = default;

TileMapAtlas::~TileMapAtlas() { releaseMap(); }

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight)
{
    // Frees the picture of an earlier init before a new one takes its place.
    releaseMap();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(mapFile);
    const Data data = path.empty() ? Data() : FileUtils::getInstance()->getDataFromFile(path);
    if (!data.isNull() && !declaredSizeFits(data, mapFile))
        return false;
    _TGAInfo = data.isNull() ? nullptr : tgaLoadBuffer(data.getBytes(), static_cast<ssize_t>(data.getSize()));
    // Cells are read as red, green and blue bytes.
    if (!_TGAInfo || _TGAInfo->status != TGA_OK || !_TGAInfo->imageData || _TGAInfo->pixelDepth / 8 < 3) {
        RKLOGWARN("TileMapAtlas: \"%s\" is not a 24- or 32-bit TGA map", mapFile.c_str());
        releaseMap();
        return false;
    }
    // Tiles are counted before the base class init, because the count is passed to it as the
    // number of items. A map without tiles still asks for 1.
    _itemsToRender = 0;
    const size_t cells = static_cast<size_t>(_TGAInfo->width) * _TGAInfo->height;
    for (size_t i = 0; i < cells; ++i) {
        if (cellColour(i).r != 0)
            ++_itemsToRender;
    }
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, _itemsToRender > 0 ? _itemsToRender : 1)) {
        releaseMap();
        return false;
    }
    // Has to follow the base class init: without a texture atlas it returns without writing a
    // quad.
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(_TGAInfo->width * tileWidth), static_cast<float>(_TGAInfo->height * tileHeight)));
    return true;
}

std::string TileMapAtlas::getDescription() const
{
    return "<TileMapAtlas | Tag = " + std::to_string(_tag) + ", Tiles = " + std::to_string(_itemsToRender) + ">";
}

void TileMapAtlas::releaseMap()
{
    if (_TGAInfo)
        tgaDestroy(_TGAInfo);
    _TGAInfo = nullptr;
    // The entries are cell indices of the released map and would mean other cells in the next one.
    _posToAtlasIndex.clear();
}

bool TileMapAtlas::cellIndex(const Vec2& position, size_t* index) const
{
    if (!_TGAInfo || !_TGAInfo->imageData)
        return false;
    // Written as negated comparisons so that NaN is refused too. After this check both casts below
    // get values within the map: (2.7, 1.2) in a map 10 wide gives 2 + 1 * 10 = 12.
    if (!(position.x >= 0) || !(position.y >= 0) || position.x >= _TGAInfo->width || position.y >= _TGAInfo->height)
        return false;
    *index = static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * _TGAInfo->width;
    return true;
}

Color3B TileMapAtlas::cellColour(size_t index) const
{
    // A pixel takes 3 or 4 bytes, as init refuses smaller depths. The index is not checked, so it
    // must come from cellIndex or a loop over the map.
    const unsigned char* pixel = _TGAInfo->imageData + index * static_cast<size_t>(_TGAInfo->pixelDepth / 8);
    return Color3B(pixel[0], pixel[1], pixel[2]);
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const
{
    size_t index = 0;
    // A position outside the map reads as black, which has red 0 just like a cell without a tile.
    return cellIndex(position, &index) ? cellColour(index) : Color3B(0, 0, 0);
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position)
{
    size_t index = 0;
    if (!cellIndex(position, &index))
        return;
    // Quads exist only for cells that had a tile when the atlas was filled, so an empty cell has
    // none to show a new tile with.
    if (cellColour(index).r == 0) {
        RKLOGWARN("TileMapAtlas::setTile: the cell %d,%d shows no tile", static_cast<int>(position.x),
                  static_cast<int>(position.y));
        return;
    }
    unsigned char* pixel = _TGAInfo->imageData + index * static_cast<size_t>(_TGAInfo->pixelDepth / 8);
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;
    auto quad = _posToAtlasIndex.find(index);
    // The floor matches the truncation in cellIndex, so the quad is drawn at the whole cell whose
    // pixel was changed.
    if (quad != _posToAtlasIndex.end())
        updateAtlasValueAt(Vec2(std::floor(position.x), std::floor(position.y)), tile, quad->second);
}

void TileMapAtlas::updateAtlasValueAt(const Vec2& position, const Color3B& value, int64_t quadIndex)
{
    SpriteQuad quad{};
    // Red 0 has no tile: an empty quad keeps the cell's place.
    if (value.r == 0)
        quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices =
            Vec3(position.x * _itemWidth, position.y * _itemHeight, 0);
    else
        fillItemQuad(value.r, Vec2(position.x * _itemWidth, position.y * _itemHeight), &quad);
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    _textureAtlas->updateQuad(&quad, quadIndex);
}

void TileMapAtlas::updateAtlasValues()
{
    if (!_TGAInfo || !_textureAtlas)
        return;
    _posToAtlasIndex.clear();
    int64_t total = 0;
    // Quads are numbered column by column, while cell indices run row by row. In a 2 x 2 map with
    // tiles at (0, 0), (1, 0) and (1, 1), the cells 0, 1 and 3 get quads 0, 1 and 2. The limit on
    // total keeps writes within the number of tiles counted at init.
    for (int x = 0; x < _TGAInfo->width; ++x) {
        for (int y = 0; y < _TGAInfo->height && total < _itemsToRender; ++y) {
            const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * _TGAInfo->width;
            const Color3B value = cellColour(index);
            if (value.r == 0)
                continue;
            updateAtlasValueAt(Vec2(static_cast<float>(x), static_cast<float>(y)), value, total);
            _posToAtlasIndex[index] = total;
            ++total;
        }
    }
    _quadsToDraw = total;
}

} // namespace rook

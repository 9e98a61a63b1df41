/*
 * Draws a tile layer from one vertex buffer that is rebuilt when something changes, and turns
 * single cells into sprites on request. Setters and cell edits mark _quadsDirty; draw then calls
 * rebuildQuads and queues a custom command, whose onDraw uploads the data if needed and issues the
 * GL calls. A cell whose sprite was handed out by getTileAt lives in _tileSprites and is left out
 * of the buffer, so each cell is drawn by one or the other. Edits must therefore keep
 * _state.tiles, _tileSprites and the dirty flag in step.
 */
#include "rook/scene/tilemap/FastTMXLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"

namespace rook {
namespace experimental {

namespace {

// 16-bit indices reach 65,536 vertices: this many quads per draw call.
constexpr size_t kFastTMXQuadsPerCall = 65536 / 4;

} // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    return makeAutoreleased(new (std::nothrow) TMXLayer(), [&](TMXLayer* layer) {
        return layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo);
    });
}

TMXLayer::TMXLayer() = default;

// The release matches the retain in setTileSet. glDeleteBuffers ignores names that are zero, and a
// layer that was never drawn skips the call altogether.
TMXLayer::~TMXLayer()
{
    RK_SAFE_RELEASE(_texture);
    if (_buffers[0] || _buffers[1])
        glDeleteBuffers(2, _buffers);
}

// The state is loaded without a tileset, which setTileSet then supplies together with the texture.
// The program state comes last because it is looked up with _texture.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo)
        return false;
    if (!_state.load(nullptr, layerInfo, mapInfo))
        return false;
    setTileSet(tilesetInfo);
    setPosition(TMXLayerState::offsetInPoints(layerInfo));
    setContentSize(_state.contentSizeInPoints());
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, _texture));
    return true;
}

// A missing tileset or an image that does not load leaves _texture null; the layer then stays
// valid but draws nothing.
void TMXLayer::setTileSet(TMXTilesetInfo* info)
{
    _state.setTileset(info);
    Texture2D* texture = nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (info && cache && !info->_sourceImage.empty())
        texture = cache->addImage(info->_sourceImage);
    if (info && !texture)
        RKLOGWARN("experimental::TMXLayer: the tileset image \"%s\" does not load", info->_sourceImage.c_str());
    if (texture) {
        texture->setAliasTexParameters(); // no bleeding between neighbouring tiles
        info->_imageSize = texture->getContentSizeInPixels();
    }
    // The new texture is retained before the old one is released, and setting the same texture
    // again leaves its reference count alone.
    if (texture != _texture) {
        RK_SAFE_RETAIN(texture);
        RK_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // The blend function has to match the vertex colours from rebuildQuads, which are
    // premultiplied under the same condition on the texture.
    _blendFunc = _texture && !_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                : BlendFunc::ALPHA_PREMULTIPLIED;
    _quadsDirty = true;
}

// Changes only the dimensions, not the tile array; rebuildQuads limits itself to the cells that
// both cover.
void TMXLayer::setLayerSize(const Size& size)
{
    _state.layerSize = size;
    _quadsDirty = true;
}

void TMXLayer::setMapTileSize(const Size& size)
{
    _state.mapTileSize = size;
    _quadsDirty = true;
}

void TMXLayer::setLayerOrientation(int orientation)
{
    _state.orientation = orientation;
    _quadsDirty = true;
}

std::string TMXLayer::getDescription() const
{
    char text[80];
    std::snprintf(text, sizeof(text), "<experimental::TMXLayer | tag = %d, size = %d,%d>", _tag,
                  static_cast<int>(_state.layerSize.width), static_cast<int>(_state.layerSize.height));
    return text;
}

void TMXLayer::setupTiles() { _quadsDirty = true; }

// Opacity is baked into the vertex colours, so a change of it needs new vertices.
void TMXLayer::updateColor() { _quadsDirty = true; }

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) { return _state.positionAt(tileCoordinate); }

// ---------------------------------------------------------------------------
// Cells

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags)
{
    uint32_t value = 0;
    if (_state.usable(tileCoordinate)) {
        const size_t z = _state.indexOf(tileCoordinate);
        // For a cell with a sprite, the value recorded beside the sprite is the one reported.
        auto sprite = _tileSprites.find(z);
        value = sprite != _tileSprites.end() ? sprite->second.tileValue : _state.tiles[z];
    }
    // One cell value holds both GID and flip flags, and the two masks separate them. An unusable
    // coordinate reports GID 0 and no flags.
    if (flags)
        *flags = static_cast<TMXTileFlags>(value & kTMXFlippedAll);
    return value & kTMXFlippedMask;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t tileValue)
{
    if (!sprite)
        return;
    placeTileSprite(sprite, _state.tilePosition(tileCoordinate), tileValue);
    // Later rows draw over earlier ones, as the layer's own quads do.
    if (_state.geometry().contains(tileCoordinate))
        sprite->setLocalZOrder(static_cast<int>(_state.indexOf(tileCoordinate)));
}

// Creates the cell's sprite on first request and returns the same one afterwards. Empty cells,
// unusable coordinates and a layer without texture give null.
Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate)
{
    if (!_state.usable(tileCoordinate) || !_texture)
        return nullptr;
    const size_t z = _state.indexOf(tileCoordinate);
    auto known = _tileSprites.find(z);
    if (known != _tileSprites.end())
        return known->second.sprite;
    const uint32_t value = _state.tiles[z];
    if ((value & kTMXFlippedMask) == 0)
        return nullptr;
    Sprite* sprite = Sprite::createWithTexture(_texture, _state.tileRectInPoints(value));
    if (!sprite)
        return nullptr;
    sprite->setOpacity(_state.opacity);
    setupTileSprite(sprite, tileCoordinate, value);
    // The cell index serves as both z-order and tag.
    Node::addChild(sprite, static_cast<int>(z), static_cast<int>(z));
    _tileSprites[z] = TileSprite{sprite, value};
    // The cell's quad is still in the buffer; without a rebuild the tile would be drawn twice.
    _quadsDirty = true;
    return sprite;
}

// Passes no flags, so any flip the cell had is cleared.
void TMXLayer::setTileGID(int gid, const Vec2& tileCoordinate)
{
    setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags>(0));
}

void TMXLayer::setTileGID(int gid, const Vec2& tileCoordinate, TMXTileFlags flags)
{
    if (!_state.usable(tileCoordinate))
        return;
    // Flip bits inside gid are dropped here; only the flags argument can set them.
    const uint32_t id = static_cast<uint32_t>(gid) & kTMXFlippedMask;
    if (!_state.acceptsGID(id)) {
        RKLOGWARN("experimental::TMXLayer::setTileGID: GID %u is not in the layer's tileset", id);
        return;
    }
    if (id == 0) {
        removeTileAt(tileCoordinate);
        return;
    }
    const size_t z = _state.indexOf(tileCoordinate);
    const uint32_t value = id | (static_cast<uint32_t>(flags) & kTMXFlippedAll);
    _state.tiles[z] = value;
    auto known = _tileSprites.find(z);
    // A sprite cell has no quad in the buffer, so updating the sprite and its recorded value is
    // enough. Other cells need a rebuild.
    if (known != _tileSprites.end()) {
        const Rect rect = _state.tileRectInPoints(value);
        known->second.sprite->setTextureRect(rect, false, rect.size);
        setupTileSprite(known->second.sprite, tileCoordinate, value);
        known->second.tileValue = value;
    } else {
        _quadsDirty = true;
    }
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate)
{
    if (!_state.usable(tileCoordinate))
        return;
    const size_t z = _state.indexOf(tileCoordinate);
    _state.tiles[z] = 0;
    auto known = _tileSprites.find(z);
    if (known != _tileSprites.end()) {
        Sprite* sprite = known->second.sprite;
        // The entry goes before the child does, so the map never refers to a sprite that has been
        // removed. Calling Node::removeChild directly skips the search in this class's override.
        _tileSprites.erase(known);
        Node::removeChild(sprite, true);
    }
    _quadsDirty = true;
}

// z is taken by value on purpose: removeChild passes the key of the very entry that is erased
// here.
void TMXLayer::forgetTileSprite(size_t z)
{
    _tileSprites.erase(z);
    if (z < _state.tilesCount)
        _state.tiles[z] = 0;
    _quadsDirty = true;
}

// Removing a tile sprite from outside also empties its cell; otherwise the tile would come back as
// a quad at the next rebuild.
void TMXLayer::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    for (auto& entry : _tileSprites) {
        if (entry.second.sprite == child) {
            forgetTileSprite(entry.first);
            // The loop has to stop here, as the erase invalidated its iterator.
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

// ---------------------------------------------------------------------------
// Buffers and drawing

int TMXLayer::getQuadCount()
{
    if (_quadsDirty)
        rebuildQuads();
    return static_cast<int>(_vertices.size() / 4);
}

// Works purely in client memory; uploading waits for onDraw. The flags are set before the early
// return, so a layer without texture or tiles ends up with an empty vertex list and is not rebuilt
// every frame.
void TMXLayer::rebuildQuads()
{
    _quadsDirty = false;
    _buffersDirty = true;
    _vertices.clear();
    if (!_texture || !_state.tiles)
        return;
    const float wide = static_cast<float>(_texture->getPixelsWide());
    const float high = static_cast<float>(_texture->getPixelsHigh());
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Layer and node opacity multiply: 128 and 128 give 128 * 128 / 255 = 64.25, stored as 64.
    const float alpha = static_cast<float>(_state.opacity) * static_cast<float>(_displayedOpacity) / 255.0f;
    const uint8_t a = static_cast<uint8_t>(alpha + 0.5f);
    const uint8_t shade = _texture->hasPremultipliedAlpha() ? a : 255;
    const Color4B color(shade, shade, shade, a);

    // The layer size can be changed without the array, so the smaller count wins: 100 tiles in a
    // layer set to 20 by 20 visit 100 cells, not 400.
    const size_t cells = std::min(_state.tilesCount, _state.cellCount());
    for (size_t z = 0; z < cells; ++z) {
        const uint32_t value = _state.tiles[z];
        if ((value & kTMXFlippedMask) == 0 || _tileSprites.count(z))
            continue;
        const Vec2 cell = _state.cellOf(z);
        const Vec2 origin = _state.tilePosition(cell);
        const Rect pixels = _state.tileset->getRectForGID(value);
        const float w = pixels.size.width / scale, h = pixels.size.height / scale;
        float u[4], v[4];
        flippedTileTexCoords(value, pixels.origin.x / wide, pixels.origin.y / high,
                             (pixels.origin.x + pixels.size.width) / wide,
                             (pixels.origin.y + pixels.size.height) / high, u, v);
        // A diagonal flip turns the tile about its centre, swapping its sides (as tile sprites do).
        const bool turned = (value & kTMXTileDiagonalFlag) != 0;
        // For a tile 32 wide and 16 high at the origin, the turned quad is 16 by 32 and starts at
        // (8, -8), which keeps the centre at (16, 8).
        const float qw = turned ? h : w, qh = turned ? w : h;
        const float left = origin.x + (w - qw) / 2, bottom = origin.y + (h - qh) / 2;
        const Vec3 corners[4] = {Vec3(left, bottom, 0), Vec3(left + qw, bottom, 0), Vec3(left, bottom + qh, 0),
                                 Vec3(left + qw, bottom + qh, 0)};
        for (int k = 0; k < 4; ++k)
            _vertices.push_back(VertexPosColorUV{corners[k], color, Tex2F(u[k], v[k])});
    }

    // Indices for one draw call are enough, because onDraw moves the vertex base for each call and
    // reuses them. The highest index is 16383 * 4 + 3 = 65535, which just fits in GLushort.
    const size_t quads = std::min(_vertices.size() / 4, kFastTMXQuadsPerCall);
    // The pattern does not depend on the tiles, so the array only grows and a smaller layer uses
    // its front part.
    if (_indices.size() < quads * 6) {
        _indices.resize(quads * 6);
        for (size_t q = 0; q < quads; ++q) {
            const GLushort base = static_cast<GLushort>(q * 4);
            // Corners are stored bl, br, tl, tr; the two triangles bl-br-tl and tr-tl-br share a
            // diagonal and wind the same way.
            const GLushort pattern[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                         static_cast<GLushort>(base + 3), static_cast<GLushort>(base + 2),
                                         static_cast<GLushort>(base + 1)};
            std::copy(pattern, pattern + 6, &_indices[q * 6]);
        }
    }
}

// Needs a current GL context, so it is called from onDraw, where the buffers are also created on
// first use.
void TMXLayer::uploadBuffers()
{
    if (!_buffers[0])
        glGenBuffers(2, _buffers);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(VertexPosColorUV)),
                 _vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(GLushort)),
                 _indices.data(), GL_STATIC_DRAW);
    _buffersDirty = false;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_quadsDirty)
        rebuildQuads();
    if (!_texture || _vertices.empty())
        return;
    _renderer = renderer;
    _customCommand.init(_globalZOrder, transform, flags);
    // The lambda captures this and runs when the renderer executes the command, so the layer must
    // still exist by then.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void TMXLayer::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    if (!state || !_texture)
        return;
    state->apply(transform);
    GL::bindTexture2D(_texture->getName());
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // The element buffer binding belongs to the bound vertex array object, so that is unbound
    // before any buffer is touched.
    GL::bindVAO(0);
    if (_buffersDirty || !_buffers[0])
        uploadBuffers();
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    const size_t quads = _vertices.size() / 4;
    size_t calls = 0;
    for (size_t first = 0; first < quads; first += kFastTMXQuadsPerCall) {
        const size_t count = std::min(kFastTMXQuadsPerCall, quads - first);
        // With a buffer bound, the attribute pointers are byte offsets into it. For 20,000 quads
        // the first call draws 16,384 and the second starts at vertex 65,536 and draws the other
        // 3,616, again with indices from 0.
        const uintptr_t base = first * 4 * sizeof(VertexPosColorUV);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(VertexPosColorUV),
                              reinterpret_cast<const void*>(base + offsetof(VertexPosColorUV, vertices)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(VertexPosColorUV),
                              reinterpret_cast<const void*>(base + offsetof(VertexPosColorUV, colors)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(VertexPosColorUV),
                              reinterpret_cast<const void*>(base + offsetof(VertexPosColorUV, texCoords)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++calls;
    }
    // Unbinding matters to later drawing code that passes client memory pointers, which GL would
    // otherwise read as buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (_renderer) {
        _renderer->addDrawnBatches(calls);
        _renderer->addDrawnVertices(quads * 6);
    }
}

} // namespace experimental
} // namespace rook

/*
 * Sets up a texture atlas for a grid of tiles and hands its quads to the renderer as one command.
 * Initialisation creates the atlas, then derives the blend function, the colour mode and the grid
 * from its texture, so the atlas has to be in place first. fillItemQuad maps a tile number to
 * corners and texture coordinates, while updateColor writes the colours separately. With a
 * premultiplied texture the colour passed to Node is scaled by the opacity and the unscaled one is
 * kept beside it.
 */
#include "rook/scene/AtlasNode.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"

namespace rook {

AtlasNode::AtlasNode() = default;

AtlasNode::~AtlasNode() { RK_SAFE_RELEASE(_textureAtlas); }

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    auto* node = new (std::nothrow) AtlasNode();
    if (!node)
        return nullptr;
    if (!node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(tile) : nullptr;
    // A tile image that does not load leaves nothing to draw from.
    if (!texture)
        return false;
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    if (!texture)
        return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B(255, 255, 255);
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas)
        return false;
    if (!atlas->initWithTexture(texture, itemsToRender > 0 ? itemsToRender : 0)) {
        atlas->release();
        return false;
    }
    // The old atlas goes only once the new one is ready, so a failed second init leaves the node
    // with the atlas it had. The new atlas is not retained, because the node keeps the reference
    // it was created with.
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;

    // This and calculateMaxItems reach the texture through _textureAtlas, so they must follow the
    // assignment above.
    updateBlendFunc();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    // Item sizes are in points unless the scale factor is ignored, so the texture is measured in
    // the same unit. The division rounds down: a width of 100 with items of 32 gives 3 per row,
    // and the 4 left over belong to no item.
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    _itemsPerRow = _itemWidth > 0 ? static_cast<int>(size.width / static_cast<float>(_itemWidth)) : 0;
    _itemsPerColumn = _itemHeight > 0 ? static_cast<int>(size.height / static_cast<float>(_itemHeight)) : 0;
}

float AtlasNode::itemWidthInPixels() const
{
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    return static_cast<float>(_itemWidth) * scale;
}

float AtlasNode::itemHeightInPixels() const
{
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    return static_cast<float>(_itemHeight) * scale;
}

bool AtlasNode::fillItemQuad(int index, const Vec2& origin, SpriteQuad* quad) const
{
    Texture2D* texture = getTexture();
    // Also covers an empty grid: with no items per row the product is 0 and every index is
    // refused, so the divisions by _itemsPerRow below cannot divide by zero.
    if (!texture || index < 0 || index >= _itemsPerRow * _itemsPerColumn)
        return false;
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    if (textureWide <= 0 || textureHigh <= 0)
        return false;
    const float cellWidth = itemWidthInPixels();
    const float cellHeight = itemHeightInPixels();
    // Column and row come from the remainder and quotient of the index. With 4 items per row,
    // cells of 64 pixels and a texture of 256 by 256, item 5 is column 1, row 1: left and top are
    // 0.25, right and bottom 0.5.
    const float left = static_cast<float>(index % _itemsPerRow) * cellWidth / textureWide;
    const float right = left + cellWidth / textureWide;
    const float top = static_cast<float>(index / _itemsPerRow) * cellHeight / textureHigh;
    const float bottom = top + cellHeight / textureHigh;
    const float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
    quad->tl.texCoords = Tex2F(left, top);
    quad->tr.texCoords = Tex2F(right, top);
    quad->bl.texCoords = Tex2F(left, bottom);
    quad->br.texCoords = Tex2F(right, bottom);
    // Texture coordinates grow downwards and node coordinates upwards, so the tl and tr corners
    // take the smaller texture coordinate but the larger y. Corners are in item units, without the
    // content scale.
    quad->bl.vertices = Vec3(origin.x, origin.y, 0);
    quad->br.vertices = Vec3(origin.x + w, origin.y, 0);
    quad->tl.vertices = Vec3(origin.x, origin.y + h, 0);
    quad->tr.vertices = Vec3(origin.x + w, origin.y + h, 0);
    return true;
}

void AtlasNode::updateColor()
{
    if (!_textureAtlas)
        return;
    // _displayedColor is what Node works out from the colour setColor passed it, so the opacity
    // scaling is not repeated here.
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    SpriteQuad* quads = _textureAtlas->getQuads();
    const int64_t count = _textureAtlas->getTotalQuads();
    for (int64_t i = 0; i < count; ++i)
        quads[i].tl.colors = quads[i].tr.colors = quads[i].bl.colors = quads[i].br.colors = color;
}

void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Goes through the virtual setter so that the current colour is applied again under the new
    // mode; the assignment after it fixes the flag whatever an override does.
    setOpacityModifyRGB(premultiplied);
    _isOpacityModifyRGB = premultiplied;
}

Texture2D* AtlasNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // Retain before release, so that passing the atlas already held does not destroy it.
    RK_SAFE_RETAIN(textureAtlas);
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas || _quadsToDraw <= 0)
        return;
    // Never more quads than the atlas holds.
    int64_t count = _quadsToDraw < _textureAtlas->getCapacity() ? _quadsToDraw : _textureAtlas->getCapacity();
    // One command covers at most this many quads.
    if (count > QuadCommand::kMaxQuads)
        count = QuadCommand::kMaxQuads;
    if (count <= 0)
        return;
    // The command is a member and the renderer is given its address, so the node has to stay alive
    // until the renderer is done with it.
    _quadCommand.init(_globalZOrder, _textureAtlas->getTexture(), getGLProgramState(), _blendFunc,
                      _textureAtlas->getQuads(), static_cast<ssize_t>(count), transform, flags);
    renderer->addCommand(&_quadCommand);
}

// Premultiplied textures need their colour scaled by the opacity.
void AtlasNode::setColor(const Color3B& color)
{
    // The unscaled colour is kept so that later opacity changes start from it rather than from an
    // already darkened one. At opacity 128 a component of 200 is shown as 200 * 128 / 255 = 100,
    // rounded down.
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        const unsigned opacity = _displayedOpacity;
        shown.r = static_cast<uint8_t>(color.r * opacity / 255);
        shown.g = static_cast<uint8_t>(color.g * opacity / 255);
        shown.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    Node::setColor(shown);
}

const Color3B& AtlasNode::getColor() const { return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor(); }

void AtlasNode::setOpacity(uint8_t opacity)
{
    // The base class goes first because setColor scales by _displayedOpacity.
    Node::setOpacity(opacity);
    if (_isOpacityModifyRGB)
        setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value)
{
    // Read under the old mode, as getColor chooses its source by the flag; the setColor below then
    // scales the colour or leaves it alone under the new one.
    const Color3B oldColor = getColor();
    _isOpacityModifyRGB = value;
    setColor(oldColor);
}

} // namespace rook

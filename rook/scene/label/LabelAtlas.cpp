#include "rook/scene/label/LabelAtlas.h"

#include <climits>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/label/FontCharMap.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

LabelAtlas* LabelAtlas::create()
{
    return createInitialised<LabelAtlas>([](LabelAtlas*) { return true; });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap)
{
    return createInitialised<LabelAtlas>([&](LabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile)
{
    return createInitialised<LabelAtlas>([&](LabelAtlas* label) { return label->initWithString(string, fntFile); });
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(charMapFile) : nullptr;
    if (!texture) {
        log("LabelAtlas: character map '%s' did not load", charMapFile.c_str());
        return false;
    }
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return false;
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(string.size())))
        return false;
    _mapStartChar = startCharMap;
    _string.clear();
    setString(string);
    return true;
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile)
{
    std::string texturePath;
    int width = 0, height = 0, startChar = 0;
    if (!FontCharMap::readDescription(fntFile, &texturePath, &width, &height, &startChar))
        return false;
    return initWithString(string, texturePath, width, height, startChar);
}

void LabelAtlas::setString(const std::string& label)
{
    const int64_t length = static_cast<int64_t>(label.size());
    if (_textureAtlas && length > _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(length)) {
        log("LabelAtlas: no room for %lld characters", static_cast<long long>(length));
        return;
    }
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues()
{
    if (!_textureAtlas)
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    const int64_t length = static_cast<int64_t>(_string.size());
    if (!texture || length > _textureAtlas->getCapacity())
        return;

    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    _textureAtlas->removeAllQuads();
    for (int64_t i = 0; i < length; ++i) {
        SpriteQuad quad{};
        // In 64 bits: a map starting near either end of int puts the difference beyond it.
        const int64_t code = static_cast<int64_t>(static_cast<unsigned char>(_string[static_cast<size_t>(i)])) - _mapStartChar;
        const int index = code >= 0 && code <= INT_MAX ? static_cast<int>(code) : -1;
        const float x = static_cast<float>(i * _itemWidth);
        // A character outside the map keeps an empty (zero-area) quad in its place.
        if (!fillItemQuad(index, Vec2(x, 0), &quad))
            quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices = Vec3(x, 0, 0);
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
        _textureAtlas->updateQuad(&quad, i);
    }
}

std::string LabelAtlas::getDescription() const
{
    return "<LabelAtlas | Tag = " + std::to_string(_tag) + ", Label = '" + _string + "'>";
}

} // namespace rook

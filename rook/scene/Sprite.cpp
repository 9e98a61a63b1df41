#include "rook/scene/Sprite.h"

#include <cstdio>
#include <new>

#include "rook/foundation/Macros.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite::~Sprite() { RK_SAFE_RELEASE(_texture); }

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture || !Node::init())
        return false;
    texture->retain();
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
    setContentSize(texture->getContentSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

std::string Sprite::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Sprite | Tag = %d, TextureID = %u>", _tag,
                  _texture ? static_cast<unsigned>(_texture->getName()) : 0u);
    return text;
}

} // namespace rook

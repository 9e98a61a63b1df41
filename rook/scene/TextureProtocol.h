// The interface of nodes that draw with a texture: sprites, batch nodes, atlas nodes, streaks.
#pragma once

#include "rook/scene/BlendProtocol.h"

namespace rook {

class Texture2D;

class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;

    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace rook

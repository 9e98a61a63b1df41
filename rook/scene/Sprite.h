// A node that shows a texture.
//
// First version: a sprite made from a whole texture, which it keeps, with the texture's size
// as its content size. Drawing, texture rectangles, sprite frames, flipping, blending and
// batching join it later.
#pragma once

#include "rook/scene/Node.h"

namespace rook {

class Texture2D;

class Sprite : public Node {
public:
    // A new autoreleased sprite showing the whole texture (retained), or null when the
    // texture is null.
    static Sprite* createWithTexture(Texture2D* texture);

    virtual Texture2D* getTexture() const { return _texture; }

    std::string getDescription() const override;

protected:
    Sprite() = default;
    ~Sprite() override;
    virtual bool initWithTexture(Texture2D* texture);

    Texture2D* _texture = nullptr; // retained
};

} // namespace rook

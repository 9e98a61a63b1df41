// A sprite drawn with the lighten program: the textured, tinted colour plus a colour offset
// scaled by the colour's alpha, so it brightens (or, with negative components, darkens) the
// picture without touching its transparency.
//
// Each lighten sprite has a program state of its own, so its colour offset ("u_colorOffset")
// shows on it alone; setting that uniform through the sprite's program state works the same way
// (the last value written wins). It queues a callback command in front of its triangles, which
// makes every lighten sprite start a triangle batch of its own.
#pragma once

#include <string>

#include "rook/foundation/Types.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Sprite.h"

namespace rook {

class GLProgramState;

class SpriteLighten : public Sprite {
public:
    static SpriteLighten* create();
    static SpriteLighten* create(const std::string& filename);
    static SpriteLighten* create(const std::string& filename, const Rect& rect);
    // Null for a null frame.
    static SpriteLighten* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // Null (with a log line) when the sprite-frame cache has no frame of that name.
    static SpriteLighten* createWithSpriteFrameName(const std::string& spriteFrameName);

    // Stored and written to this sprite's own program state; read back unchanged.
    void setColorOffset(const Color4F& colorOffset);
    const Color4F& getColorOffset() const { return _colorOffset; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Only constructs; create or an init makes the sprite usable.
    SpriteLighten() = default;

protected:
    ~SpriteLighten() override;

    using Sprite::initWithTexture;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) override;

    Color4F _colorOffset = Color4F(0, 0, 0, 0);
    CustomCommand _lightenCommand;
    GLProgramState* _ownProgramState = nullptr; // retained; the one the colour offset goes to
};

} // namespace rook

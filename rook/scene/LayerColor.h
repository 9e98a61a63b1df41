// A layer that fills its content rectangle with one colour, drawn as a single quad through a
// custom command.
#pragma once

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Layer.h"

namespace rook {

class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    std::string getDescription() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool init() override;

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    // The colours of the four corners, in vertex order: bottom-left, bottom-right, top-left,
    // top-right.
    const Color4F* getSquareColors() const { return _squareColors; }

    // Only constructs; create or an init makes the object usable.
    LayerColor();

protected:
    void updateColor() override;
    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

} // namespace rook

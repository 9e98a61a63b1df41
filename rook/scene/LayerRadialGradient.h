// A layer drawn with a radial gradient shader: the start colour inside `expand` (a fraction of
// the radius) around the centre, blending to the end colour at the radius. It ignores the
// node's colour and opacity.
#pragma once

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Layer.h"

namespace rook {

// Keeps the gradient's values between frames and lets them change at no cost beyond the
// assignment, because the shader receives them anew at each draw. Each colour exists twice, in
// bytes and in floats, so code that changes one copy must change the other.
class LayerRadialGradient : public Layer {
public:
    static LayerRadialGradient* create();
    static LayerRadialGradient* create(const Color4B& startColor, const Color4B& endColor, float radius,
                                       const Vec2& center, float expand);

    // Moves the quad's corners along with the node's size; a size that bypassed it would leave the
    // drawn area unchanged.
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    bool initWithColor(const Color4B& startColor, const Color4B& endColor, float radius, const Vec2& center,
                       float expand);

    void setStartColor(const Color4B& color);
    void setStartColor(const Color3B& color);
    // Reads the byte copy, which holds exactly what the setters were given.
    const Color4B& getStartColor() const { return _startColor; }
    Color3B getStartColor3B() const { return Color3B(_startColor.r, _startColor.g, _startColor.b); }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startColor.a; }

    void setEndColor(const Color4B& color);
    void setEndColor(const Color3B& color);
    const Color4B& getEndColor() const { return _endColor; }
    Color3B getEndColor3B() const { return Color3B(_endColor.r, _endColor.g, _endColor.b); }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endColor.a; }

    void setCenter(const Vec2& center) { _center = center; }
    const Vec2& getCenter() const { return _center; }
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    void setExpand(float expand) { _expand = expand; }
    float getExpand() const { return _expand; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Only constructs; create or an init makes the object usable.
    LayerRadialGradient();

protected:
    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    Color4B _startColor = Color4B(0, 0, 0, 255);
    // Same colour as _startColor divided by 255; this is the copy onDraw uploads.
    Color4F _startColorRend = Color4F(0, 0, 0, 1);
    Color4B _endColor = Color4B(0, 0, 0, 255);
    Color4F _endColorRend = Color4F(0, 0, 0, 1);
    Vec2 _center;
    float _radius = 0;
    float _expand = 0;
    // Read by OpenGL directly at draw time, so the array must live as long as a queued draw.
    Vec2 _vertices[4];
    CustomCommand _customCommand;
    // OpenGL uses -1 for a uniform that was not found; initWithColor replaces these five values.
    int _startColorLocation = -1;
    int _endColorLocation = -1;
    int _centerLocation = -1;
    int _radiusLocation = -1;
    int _expandLocation = -1;
    BlendFunc _blendFunc;
};

} // namespace rook

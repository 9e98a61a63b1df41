// A fading ribbon behind a moving point. Every frame the streak records where its head is,
// ages the recorded points, drops those that have faded out and draws the rest as a textured
// triangle strip whose alpha falls with age. The node itself stays put: its position
// operations move the head of the ribbon.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class Texture2D;

class MotionStreak : public Node, public TextureProtocol {
public:
    // fade: seconds a point takes to vanish; minSeg: the shortest segment recorded, in points
    // (-1: a fifth of the stroke); stroke: the ribbon's width in points.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    // False only when the point storage cannot be allocated.
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    // The node's colour, and the colour of every recorded point (their alpha stays).
    void tintWithColor(const Color3B& colors);
    // Drops every point at once.
    void reset();

    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }

    // Recorded points (for inspection): positions, fade states and the strip's colours.
    unsigned int getPointCount() const { return _nuPoints; }
    unsigned int getMaxPoints() const { return _maxPoints; }
    float getMinSegmentSquared() const { return _minSeg; }
    const Vec2* getPointPositions() const { return _pointVertexes; }
    const float* getPointStates() const { return _pointState; }
    // Two RGBA colours per point.
    const GLubyte* getStripColors() const { return _colorPointer; }

    // TextureProtocol
    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The head of the ribbon.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionX(float x) override;
    void setPositionY(float y) override;
    const Vec2& getPosition() const override { return _positionR; }
    void getPosition(float* x, float* y) const override;
    float getPositionX() const override { return _positionR.x; }
    float getPositionY() const override { return _positionR.y; }
    Vec3 getPosition3D() const override;

    // The ribbon's opacity comes from its points alone.
    void setOpacity(uint8_t /*opacity*/) override {}
    uint8_t getOpacity() const override { return 0; }
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }

    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    MotionStreak() = default;
    ~MotionStreak() override;

protected:
    void onDraw(const Mat4& transform, uint32_t flags);

    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vec2 _positionR;
    float _stroke = 0.0f;
    float _fadeDelta = 0.0f;
    float _minSeg = 0.0f; // squared
    unsigned int _maxPoints = 0;
    unsigned int _nuPoints = 0;
    unsigned int _previousNuPoints = 0;
    Vec2* _pointVertexes = nullptr;
    float* _pointState = nullptr;
    Vec2* _vertices = nullptr;          // two per point
    GLubyte* _colorPointer = nullptr;   // two RGBA colours per point
    Tex2F* _texCoords = nullptr;        // two per point
    CustomCommand _customCommand;
};

} // namespace rook

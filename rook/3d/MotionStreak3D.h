// A fading ribbon behind a point moving in 3D: every frame, once its position is set, it may
// append the position as a new point, ages every point, drops those that faded out, and draws
// the ribbon as one textured triangle strip whose width lies along a fixed sweep axis. Its
// position is a point of its own that the owner moves; the node's transform stays put.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class Texture2D;

class MotionStreak3D : public Node, public TextureProtocol {
public:
    // fade: seconds a point lives; minSeg: distance between points (-1: a fifth of the stroke);
    // stroke: the ribbon's width.
    static MotionStreak3D* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    static MotionStreak3D* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    // Empties the ribbon (the capacity stays).
    void reset();
    // The colour of every point in use (their fading kept).
    void tintWithColor(const Color3B& colors);

    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // Stored normalised.
    void setSweepAxis(const Vec3& sweepAxis);
    const Vec3& getSweepAxis() const { return _sweepAxis; }
    // The width of points appended from now on.
    void setStroke(float stroke) { _stroke = stroke; }
    float getStroke() const { return _stroke; }
    void setStartingPositionInitialized(bool value) { _startingPositionInitialized = value; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }

    // The streak's head: setting it starts the ribbon.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionX(float x) override;
    void setPositionY(float y) override;
    void setPosition3D(const Vec3& position) override;
    const Vec2& getPosition() const override;
    void getPosition(float* x, float* y) const override;
    float getPositionX() const override { return _positionR.x; }
    float getPositionY() const override { return _positionR.y; }
    Vec3 getPosition3D() const override { return Vec3(_positionR.x, _positionR.y, getPositionZ()); }
    // A streak has no rotation and no opacity of its own.
    void setRotation3D(const Vec3&) override {}
    void setRotationQuat(const Quaternion&) override {}
    void setOpacity(uint8_t) override {}
    uint8_t getOpacity() const override { return 0; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    unsigned int getPointCount() const { return _nuPoints; }
    unsigned int getMaxPoints() const { return _maxPoints; }
    float getMinSegmentSquared() const { return _minSeg; }
    // The two ribbon vertices of point k, and their colours (RGBA, 8 bytes).
    const Vec3* getVertex(unsigned int k) const { return &_vertices[2 * k]; }
    const unsigned char* getVertexColors(unsigned int k) const { return &_colorPointer[8 * k]; }

    MotionStreak3D();

protected:
    ~MotionStreak3D() override;

    void onDraw(const Mat4& transform, uint32_t flags);

    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vec3 _positionR;
    mutable Vec2 _positionR2D;
    Vec3 _sweepAxis = Vec3(0, 1, 0);
    float _stroke = 0.0f;
    float _fadeDelta = 0.0f;
    float _minSeg = 0.0f;
    unsigned int _maxPoints = 0;
    unsigned int _nuPoints = 0;
    unsigned int _previousNuPoints = 0;
    std::vector<Vec3> _pointVertexes;
    std::vector<float> _pointState;
    std::vector<Vec3> _vertices;
    std::vector<unsigned char> _colorPointer;
    std::vector<Vec2> _texCoords;
    CustomCommand _customCommand;
};

} // namespace rook

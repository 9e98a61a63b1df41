// Shows part of a sprite according to a percentage: a pie slice swept clockwise from 12 o'clock
// around a pivot (radial), or a rectangle that grows out of a pivot (bar). The sprite is held,
// not added as a child: the timer draws the sprite's texture itself with one custom command,
// using the sprite's quad (geometry, texture coordinates and colour) and blend function.
//
// The geometry is rebuilt when the percentage changes; type, direction and sprite changes drop
// it, and midpoint or bar-rate changes take effect at the next percentage change.
#pragma once

#include "rook/foundation/math/Vec2.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderTypes.h"
#include "rook/scene/Node.h"

namespace rook {

class Sprite;

class ProgressTimer : public Node {
public:
    // An empty node; create() gives a ready one.
    ProgressTimer();

    enum class Type : int {
        RADIAL = 0,
        BAR = 1,
    };

    // Null when the timer cannot be made.
    static ProgressTimer* create(Sprite* sprite);

    bool initWithSprite(Sprite* sprite);

    // Clamped to [0, 100]; a change rebuilds the geometry.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }

    // Each component clamped to [0, 1]: the pivot of the sweep, or where the bar grows from.
    void setMidpoint(const Vec2& point);
    Vec2 getMidpoint() const { return _midpoint; }

    // How much each axis takes part in the bar's growth: 1 grows with the percentage, 0 stays
    // full.
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }

    void setType(Type type);
    Type getType() const { return _type; }

    // Radial: the slice grows counter-clockwise. Bar: the bar empties outward from the midpoint.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }
    // Alias kept for scripts that use the older name.
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    // What the last rebuild produced (for inspection).
    int getVertexCount() const { return _vertexDataCount; }
    const Vertex2DColorUV* getVertexData() const { return _vertexData; }

    void setAnchorPoint(const Vec2& anchorPoint) override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Colour and opacity are the sprite's.
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;

protected:
    ~ProgressTimer() override;

    void updateColor() override;

    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void updateProgress();
    void updateRadial();
    void updateBar();
    // Drops the geometry; the next rebuild allocates it again.
    void freeVertexData();
    bool allocateVertexData(int count);

    // The corner i (0..3) of the unit square, clockwise from the top-right (counter-clockwise
    // from the top-left in reverse direction).
    Vec2 boundaryTexCoord(char index) const;
    // Where an alpha point of the unit square lands in the sprite's texture and quad.
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(Vec2 alpha) const;
    void setVertex(int index, const Vec2& alpha);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr; // retained
    int _vertexDataCount = 0;
    Vertex2DColorUV* _vertexData = nullptr; // malloc'd
    CustomCommand _customCommand;
    bool _reverseDirection = false;
};

} // namespace rook

// The keyframe kinds of editor timelines, one per animated property: visibility, texture,
// rotation, skew, rotation skew, position, scale, anchor point, inner action, colour, alpha,
// event, z order, blend function and playable. Each puts its value on its node when entered;
// the tweening kinds interpolate towards the next keyframe's value while progress is applied
// (the differences they keep are working state, set on entering and not cloned). Every kind
// does nothing without a node. Kept in one file: each is a few lines over the Frame base.
#pragma once

#include <string>

#include "rook/editor-support/timeline/Frame.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {
class Sprite;
}

namespace rookstudio {
namespace timeline {

class ActionTimeline;

// The animation name of an inner action frame that means the whole inner action.
extern const char* const kAnimationAll;
// The acts of a playable frame, and the name of the component it looks for.
extern const char* const kPlayableStart;
extern const char* const kPlayableStop;
extern const char* const kPlayableExtension;

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    bool _visible = true;
};

class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    void setNode(rook::Node* node) override;
    void setTextureName(const std::string& name) { _textureName = name; }
    const std::string& getTextureName() const { return _textureName; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    rook::Sprite* _sprite = nullptr; // the node when it is a sprite
    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    float _rotation = 0;
    float _betweenRotation = 0;
};

class SkewFrame : public Frame {
public:
    static SkewFrame* create();
    void setSkewX(float skewX) { _skewX = skewX; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skewY) { _skewY = skewY; }
    float getSkewY() const { return _skewY; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;
    // The node's two angles; rotation-skew frames set the rotation skews instead.
    virtual void setAngles(float x, float y);

    float _skewX = 0;
    float _skewY = 0;
    float _betweenSkewX = 0;
    float _betweenSkewY = 0;
};

class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();
    Frame* clone() override;

protected:
    void setAngles(float x, float y) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    void setPosition(const rook::Vec2& position) { _position = position; }
    const rook::Vec2& getPosition() const { return _position; }
    void setX(float x) { _position.x = x; }
    void setY(float y) { _position.y = y; }
    float getX() const { return _position.x; }
    float getY() const { return _position.y; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    rook::Vec2 _position;
    float _betweenX = 0;
    float _betweenY = 0;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    float _scaleX = 1;
    float _scaleY = 1;
    float _betweenScaleX = 0;
    float _betweenScaleY = 0;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    void setAnchorPoint(const rook::Vec2& point) { _anchorPoint = point; }
    const rook::Vec2& getAnchorPoint() const { return _anchorPoint; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    rook::Vec2 _anchorPoint{0.5f, 0.5f};
    rook::Vec2 _betweenAnchorPoint;
};

class InnerActionFrame : public Frame {
public:
    // 0 plays the inner action in a loop, 1 once, 2 shows a single frame.
    enum InnerActionType { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };

    static InnerActionFrame* create();
    void setInnerActionType(int type) { _innerActionType = type; }
    int getInnerActionType() const { return _innerActionType; }
    // The start and end frames change only while the frame does not enter by name.
    void setStartFrameIndex(int index);
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int index);
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setSingleFrameIndex(int index) { _singleFrameIndex = index; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    // The name changes only while the frame enters by name.
    void setAnimationName(const std::string& name);
    void setEnterWithName(bool enterWithName) { _enterWithName = enterWithName; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    int _innerActionType = SingleFrame;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    void setColor(const rook::Color3B& color) { _color = color; }
    const rook::Color3B& getColor() const { return _color; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    rook::Color3B _color{255, 255, 255};
    int _betweenRed = 0;
    int _betweenGreen = 0;
    int _betweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void applyProgress(float percent) override;

    uint8_t _alpha = 255;
    int _betweenAlpha = 0;
};

// Reports itself to the action timeline's frame-event callback when playback reaches or passes
// it (within the action timeline's range); it does not touch the node.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    // Entered also when a step jumps over it.
    void init();
    void setNode(rook::Node* node) override;
    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    std::string _event;
    ActionTimeline* _action = nullptr; // of the frame's timeline, taken when the node is set
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    void setZOrder(int zOrder) { _zOrder = zOrder; }
    int getZOrder() const { return _zOrder; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    int _zOrder = 0;
};

class BlendFuncFrame : public Frame {
public:
    static BlendFuncFrame* create();
    void setBlendFunc(const rook::BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const rook::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    rook::BlendFunc _blendFunc{1, 771};
};

// Starts or stops the node's playable (the node itself, or its "playable_extension" component).
class PlayableFrame : public Frame {
public:
    static PlayableFrame* create();
    void setPlayableAct(const std::string& act) { _playableAct = act; }
    const std::string& getPlayableAct() const { return _playableAct; }
    void enterFrame(Frame* next, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    std::string _playableAct;
};

} // namespace timeline
} // namespace rookstudio

// rookstudio::ActionFrame: one keyframe of the editor's older widget animations: one property of
// one widget at a frame number, with an easing type. The five kinds (position, scale, rotation,
// colour, opacity) each make the engine action that takes a widget from wherever it is to the
// frame's value in a given time, wrapped in the frame's ease.
#pragma once

#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {
class ActionInterval;
}

namespace rookstudio {

class ActionFrame : public rook::Ref {
public:
    enum FrameType { kMove = 0, kScale = 1, kRotate = 2, kTint = 3, kFade = 4 };

    ActionFrame() = default;
    ~ActionFrame() override = default;

    // The action that reaches this frame's value in `duration` seconds, eased; null for a frame
    // of no kind.
    virtual rook::ActionInterval* getAction(float duration);
    // The same, starting from the `source` frame (only rotations use it).
    virtual rook::ActionInterval* getAction(float duration, ActionFrame* source);
    virtual void setEasingParameter(const std::vector<float>& parameters) { _easingParameters = parameters; }
    // The action wrapped in the ease of the frame's easing type; null for null.
    virtual rook::ActionInterval* wrapWithEasing(rook::ActionInterval* action);

    void setFrameType(int type) { _frameType = type; }
    int getFrameType() const { return _frameType; }
    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameTime(float time) { _frameTime = time; }
    float getFrameTime() const { return _frameTime; }
    void setEasingType(int type) { _easingType = type; }
    int getEasingType() const { return _easingType; }
    const std::vector<float>& getEasingParameter() const { return _easingParameters; }

protected:
    int _frameType = 0;
    int _frameIndex = 0;
    float _frameTime = 0;
    int _easingType = 0;
    std::vector<float> _easingParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { _frameType = kMove; }
    void setPosition(const rook::Vec2& position) { _position = position; }
    rook::Vec2 getPosition() const { return _position; }
    rook::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    rook::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { _frameType = kScale; }
    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleY() const { return _scaleY; }
    rook::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    float _scaleX = 1;
    float _scaleY = 1;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { _frameType = kRotate; }
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    rook::ActionInterval* getAction(float duration) override;
    // From a source frame: turns by the difference of the two rotations.
    rook::ActionInterval* getAction(float duration, ActionFrame* source) override;

private:
    float _rotation = 0;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { _frameType = kTint; }
    void setColor(const rook::Color3B& color) { _color = color; }
    rook::Color3B getColor() const { return _color; }
    rook::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    rook::Color3B _color = rook::Color3B::WHITE;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { _frameType = kFade; }
    void setOpacity(int opacity) { _opacity = float(opacity); }
    int getOpacity() const { return truncateToInt(_opacity); }
    rook::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    float _opacity = 255;
};

} // namespace rookstudio

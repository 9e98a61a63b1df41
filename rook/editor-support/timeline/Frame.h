// rookstudio::timeline::Frame: one keyframe of an editor timeline. When playback reaches a
// keyframe its timeline enters it (the frame puts its value on the node); between two keyframes
// the timeline applies a progress to the earlier one, which tweening kinds interpolate towards
// the next keyframe's value, eased by the frame's tween type. The kinds are in Frames.h.
#pragma once

#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {
class Node;
}

namespace rookstudio {
namespace timeline {

class Timeline;

class Frame : public rook::Ref {
public:
    virtual void setFrameIndex(unsigned int frameIndex) { _frameIndex = frameIndex; }
    virtual unsigned int getFrameIndex() const { return _frameIndex; }
    virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
    virtual Timeline* getTimeline() const { return _timeline; }
    virtual void setNode(rook::Node* node) { _node = node; }
    virtual rook::Node* getNode() const { return _node; }
    virtual void setTween(bool tween) { _tween = tween; }
    virtual bool isTween() const { return _tween; }
    virtual void setTweenType(const int& tweenType) { _tweenType = tweenType; }
    virtual int getTweenType() const { return _tweenType; }
    virtual void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    virtual const std::vector<float>& getEasingParams() const { return _easingParams; }
    virtual bool isEnterWhenPassed() const { return _enterWhenPassed; }

    // Puts the frame's value on the node; `next` is the following keyframe (this frame when it
    // is the last), `currentFrameIndex` where playback is.
    virtual void enterFrame(Frame* next, int currentFrameIndex) = 0;
    // The position between this keyframe and the next (0 to 1): nothing when the frame does not
    // tween, else the eased progress goes to applyProgress.
    virtual void apply(float percent);
    virtual Frame* clone() = 0;

protected:
    Frame() = default;

    virtual void applyProgress(float percent) {}
    // The percent through the frame's easing curve (tween type and easing parameters).
    virtual float easePercent(float percent);
    // Reports this frame to the frame-event callback of its timeline's action timeline.
    virtual void raiseEvent();
    // Frame index, tween flag, tween type and easing parameters of the source.
    virtual void copyFrameProperties(Frame* source);

    unsigned int _frameIndex = 0;
    bool _tween = true;
    bool _enterWhenPassed = false;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr; // not retained
    rook::Node* _node = nullptr;   // not retained
};

} // namespace timeline
} // namespace rookstudio

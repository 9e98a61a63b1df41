// rookstudio::Tween: animates one bone's pose along the key frames of the bone's track in the
// playing movement. It finds the pair of key frames around the played frame (walking forward
// from the current pair), eases the percentage between them and blends the pose and colour;
// entering a key frame switches the bone's display, z order and blend function and the child
// armature's movement, and every key frame passed queues its event.
#pragma once

#include "rook/editor-support/armature/ProcessBase.h"

namespace rookstudio {

class ArmatureAnimation;
class Bone;
class FrameData;
class MovementBoneData;

class Tween : public ProcessBase {
public:
    // Autoreleased; a bone makes its own tween without autorelease.
    static Tween* create(Bone* bone);

    Tween() = default;
    ~Tween() override;

    virtual bool init(Bone* bone);
    // Starts the track: blends from the bone's current pose into the track over durationTo
    // frames (the pose follows the first key frame at once when durationTo is 0).
    virtual void play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing);
    // Jumps to a frame of the track; the pose follows at the next update.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual void setTrack(MovementBoneData* track) { _track = track; }
    virtual MovementBoneData* getTrack() const { return _track; }

    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }

    // The span the tween is in: its start and the difference to its end.
    const FrameData* getSpanStart() const { return _spanStart; }
    const FrameData* getSpanDelta() const { return _spanDelta; }

protected:
    void handleProgress() override;
    // Moves to the span holding the played frame (entering its start key frame, queueing the
    // events of every key frame passed) and returns the eased percentage within it.
    virtual float advanceKeyframes(float percent);
    virtual void setKeyframeSpan(FrameData* from, FrameData* to, bool limit = true);
    // Writes span start + percent x span delta into the node (the pose when null).
    virtual FrameData* blendPose(float percent, FrameData* node = nullptr);
    virtual void blendColor(float percent, FrameData* node);
    virtual void enterKeyframe(FrameData* keyFrame);

private:
    // The phase start of the process, for play alone: callers start tracks.
    using ProcessBase::play;

    MovementBoneData* _track = nullptr; // not retained
    FrameData* _pose = nullptr;         // the bone's tween data
    FrameData* _spanStart = nullptr;    // owned
    FrameData* _spanDelta = nullptr;    // owned
    Bone* _bone = nullptr;
    int _frameEasing = 0;               // 0: the movement's easing; 10000: no blending
    int _spanLength = 0;
    int _spanStartFrame = 0;
    int _startKeyPosition = 0;
    int _nextKeyPosition = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _pastLastKey = false;
};

} // namespace rookstudio

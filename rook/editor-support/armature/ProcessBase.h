// rookstudio::ProcessBase: the frame-progress engine an armature's animation and each bone's
// tween share. Elapsed time becomes frames (at the data's 60 frames a second, times the playback
// scale) and a fraction (progress) of the current phase: first the blend-in (durationTo frames),
// then passes of the play length. handleProgress, per class, reacts when a phase ends.
#pragma once

#include "rook/foundation/Ref.h"

namespace rookstudio {

// The phase of a playing process.
enum LoopState {
    STILL = -4,            // nothing to advance (a movement of duration 0)
    ONCE_BLEND_IN = -3,    // a movement played once, still blending in
    LOOP_BLEND_IN = -2,    // a looping movement, still blending in
    REVERSE_BLEND_IN = -1, // never set; counts as blending in
    LOOPING = 0,
    LOOPING_REVERSE = 1,   // the state at construction; counts as looping
    ONCE = 2,
};

class ProcessBase : public rook::Ref {
public:
    ProcessBase() = default;
    ~ProcessBase() override = default;

    // Starts a phase of durationTo frames (the blend-in); durationTween and loop are the
    // subclasses'.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // Advances by dt seconds; nothing while finished or paused, nothing without frames, and a
    // frame time above one second is dropped as a stall.
    virtual void update(float dt);
    // The whole frame the progress stands at (progress times the last frame), also stored.
    virtual int computeFrameIndex();

    virtual void setPlaybackScale(float scale) { _playbackScale = scale; }
    virtual float getPlaybackScale() const { return _playbackScale; }
    virtual void setPaused(bool paused) { _paused = paused; }
    virtual bool isPaused() const { return _paused; }
    virtual void setFinished(bool finished) { _finished = finished; }
    virtual bool isFinished() const { return _finished; }
    virtual void setRunning(bool running) { _running = running; }
    virtual bool isRunning() const { return _running; }
    virtual float getProgress() const { return _progress; }
    virtual int getFrameCount() const { return _frameCount; }

    int getLoopState() const { return _loopState; }
    int getCurrentFrameIndex() const { return _frameIndex; }
    float getCurrentFrame() const { return _currentFrame; }
    int getTargetLength() const { return _targetLength; }
    int getPlayLength() const { return _playLength; }

protected:
    // Jumps to a frame: a blend-in phase ends at once (the play length becomes the phase).
    virtual void seekFrame(int frameIndex);
    virtual void handleProgress() {}

    float _playbackScale = 1.0f;
    bool _paused = true;
    bool _finished = true;
    bool _running = false;
    float _progress = 0.0f;
    int _frameCount = 0;
    int _loopState = LOOPING_REVERSE;
    int _easing = 0;
    float _frameInterval = 1.0f / 60.0f;
    int _playLength = 0;
    float _currentFrame = 0.0f;
    int _frameIndex = 0;
    int _targetLength = 0;
};

} // namespace rookstudio

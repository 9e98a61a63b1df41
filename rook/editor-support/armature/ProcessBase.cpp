/*
 * Elapsed seconds become a frame position and a fraction of the current phase, which update passes
 * to handleProgress so that a subclass can switch phases. play sets the phase length, and the
 * paused and finished flags gate every advance.
 */
#include "rook/editor-support/armature/ProcessBase.h"

#include <cmath>

#include "rook/editor-support/formats/Truncate.h"

namespace rookstudio {

void ProcessBase::play(int durationTo, int, int, int tweenEasing)
{
    _paused = false;
    _finished = false;
    _running = true;
    _currentFrame = 0.0f;
    _targetLength = durationTo;
    _easing = tweenEasing;
}

void ProcessBase::pause()
{
    _paused = true;
    _running = false;
}

void ProcessBase::resume()
{
    _paused = false;
    _running = true;
}

void ProcessBase::stop()
{
    _finished = true;
    _running = false;
}

void ProcessBase::update(float dt)
{
    if (_finished || _paused)
        return;
    if (_frameCount < 1 || dt > 1.0f)
        return;
    if (_targetLength <= 0) {
        _progress = 1.0f;
        _currentFrame = 0.0f;
    } else {
        _currentFrame += _playbackScale * (dt / _frameInterval);
        _progress = _currentFrame / static_cast<float>(_targetLength);
        // Progress is taken before the wrap, so it can pass 1 while the frame stays inside the
        // phase: from frame 9.5 of 10, a step of 1 gives progress 1.05 and frame 0.5.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_targetLength));
    }
    handleProgress();
}

int ProcessBase::computeFrameIndex()
{
    _frameIndex = truncateToInt(static_cast<double>(_progress) * (static_cast<double>(_frameCount) - 1));
    return _frameIndex;
}

void ProcessBase::seekFrame(int frameIndex)
{
    if (_loopState == ONCE_BLEND_IN)
        _loopState = ONCE;
    else if (_loopState == LOOP_BLEND_IN)
        _loopState = LOOPING;
    _frameIndex = frameIndex;
    _targetLength = _playLength;
}

} // namespace rookstudio

/*
 * Drives a bone's pose from its track. play sets up a blend-in span from the current pose; each
 * update then reaches handleProgress, which ends or changes the phase and, once the blend-in is
 * over, asks advanceKeyframes for the span around the played frame. setKeyframeSpan stores that
 * span as a start and a difference and enters its first key, and blendPose writes start plus
 * percentage times difference into the pose shared with the bone. The span fields and key
 * positions carry over between updates, so whatever jumps to another place must reset them
 * together.
 */
#include "rook/editor-support/armature/Tween.h"

#include <cmath>
#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/PoseMath.h"
#include "rook/editor-support/armature/data/BoneData.h"
#include "rook/editor-support/armature/data/MovementBoneData.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/scene/actions/TweenFunction.h"

namespace rookstudio {

namespace {
constexpr int kNoBlending = 10000;
constexpr double kHalfPi = 1.5707963267948966;
} // namespace

Tween* Tween::create(Bone* bone)
{
    auto* tween = new (std::nothrow) Tween();
    if (tween == nullptr)
        return nullptr;
    if (!tween->init(bone)) {
        delete tween;
        return nullptr;
    }
    tween->autorelease();
    return tween;
}

Tween::~Tween()
{
    if (_spanStart != nullptr)
        _spanStart->release();
    if (_spanDelta != nullptr)
        _spanDelta->release();
}

bool Tween::init(Bone* bone)
{
    // Allocated only when absent, so calling init again does not leak the two frames.
    if (_spanStart == nullptr)
        _spanStart = new FrameData();
    if (_spanDelta == nullptr)
        _spanDelta = new FrameData();
    _bone = bone;
    _pose = bone != nullptr ? bone->getTweenData() : nullptr;
    if (_pose != nullptr)
        _pose->displayIndex = -1;
    _animation = bone != nullptr && bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (track == nullptr || track->frames.empty() || _pose == nullptr)
        return;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopState = loop != 0 ? LOOP_BLEND_IN : ONCE_BLEND_IN;
    _spanStartFrame = _spanLength = _startKeyPosition = _nextKeyPosition = 0;

    // Compared before setTrack replaces the old track; the answer decides below whether to blend
    // in.
    const bool changed = track != _track;
    setTrack(track);
    _frameCount = truncateToInt(track->duration);

    FrameData* first = track->getFrameData(0);
    _pose->displayIndex = first->displayIndex;

    // From this version on the pose is taken relative to the bone's own data. Subtracting scales
    // leaves 0 for equal ones, so 1 is added back: 1.5 over a bone scale of 1.5 gives 1.
    if (_bone->getDataVersion() >= 0.3f) {
        PoseMath::subtractPose(_pose, _bone->getBoneData());
        _pose->scaleX += 1.0f;
        _pose->scaleY += 1.0f;
    }

    // Without frames there is nothing to walk through: the bone takes the first key at once or,
    // given a durationTo, blends towards it and then stops.
    if (_frameCount == 0) {
        _loopState = STILL;
        if (durationTo == 0)
            setKeyframeSpan(first, first);
        else
            setKeyframeSpan(_pose, first);
        _frameEasing = 0;
    } else if (track->frames.size() > 1) {
        _playLength = truncateToInt(static_cast<double>(durationTween) * track->scale);
        if (loop != 0 && track->delay != 0.0f) {
            // The blend-in ends at the delayed start pose.
            blendPose(advanceKeyframes(1.0f - track->delay), _spanDelta);
            setKeyframeSpan(_pose, _spanDelta);
        } else if (!changed || durationTo == 0) {
            // Replaying the same track, or a durationTo of 0, starts on the first key without
            // blending from the current pose.
            setKeyframeSpan(first, first);
        } else {
            setKeyframeSpan(_pose, first);
        }
    }
    blendPose(0.0f);
}

void Tween::gotoAndPlay(int frameIndex)
{
    ProcessBase::seekFrame(frameIndex);
    // A zero-length span contains no frame, so the next advanceKeyframes must search, and it does
    // so from the first key.
    _spanStartFrame = _spanLength = _startKeyPosition = _nextKeyPosition = 0;
    _running = true;
    _paused = false;
    _finished = false;
    const double lastFrame = static_cast<double>(_frameCount) - 1;
    // A track of one frame would divide by zero here. With 11 frames, frame 5 gives progress 0.5,
    // and a phase length of 20 then puts _currentFrame at 10.
    _progress = lastFrame > 0 ? static_cast<float>(_frameIndex / lastFrame) : 0.0f;
    _currentFrame = static_cast<float>(_targetLength) * _progress;
}

void Tween::gotoAndPause(int frameIndex)
{
    // The order matters: gotoAndPlay clears the paused flag that pause sets.
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::handleProgress()
{
    if (_track == nullptr || _pose == nullptr)
        return;
    float percent = _progress;
    bool blendOnly = false;
    if (_progress >= 1.0f) {
        switch (_loopState) {
        case STILL:
            _progress = 1.0f;
            _finished = true;
            _running = false;
            percent = 1.0f;
            blendOnly = true;
            break;
        case ONCE_BLEND_IN:
            _loopState = ONCE;
            // The overshoot of the blend-in is carried into the play phase, rescaled to its
            // length: progress 1.2 of 10 frames leaves 2 frames, which is 0.1 of a play length of
            // 20.
            if (_playLength >= 1)
                _progress = (_progress - 1.0f) * static_cast<float>(_targetLength) / static_cast<float>(_playLength);
            if (_playLength < 1 || _progress >= 1.0f) {
                _progress = 1.0f;
                _finished = true;
                _running = false;
            } else {
                _targetLength = _playLength;
                _currentFrame = _progress * static_cast<float>(_playLength);
                _spanStartFrame = _spanLength = _startKeyPosition = _nextKeyPosition = 0;
            }
            break;
        case ONCE:
            _progress = 1.0f;
            _finished = true;
            _running = false;
            break;
        case LOOP_BLEND_IN:
            _loopState = LOOPING;
            // At least 1, because the length is a divisor from here on.
            _targetLength = _playLength >= 1 ? _playLength : 1;
            // A delayed loop enters part way through, at 0.75 of the phase for a delay of 0.25,
            // which matches the pose play blended towards. Without a delay it starts at 0 and the
            // overshoot is dropped.
            if (_track->delay != 0.0f) {
                _currentFrame = (1.0f - _track->delay) * static_cast<float>(_targetLength);
                _progress = _currentFrame / static_cast<float>(_targetLength);
            } else {
                _progress = 0.0f;
                _currentFrame = 0.0f;
            }
            _spanStartFrame = _spanLength = _startKeyPosition = _nextKeyPosition = 0;
            break;
        default:
            _currentFrame = std::fmod(_currentFrame, static_cast<float>(_targetLength));
            break;
        }
    }
    if (!blendOnly) {
        // The state is tested after the switch, so a blend-in that has just ended goes on to the
        // key frames in the same update. Halfway, the sine gives about 0.71. Overwriting _progress
        // does not accumulate, since update derives it afresh from _currentFrame.
        if (_progress < 1.0f && _loopState < 0) {
            // Blending in: eased by a quarter sine.
            _progress = static_cast<float>(std::sin(static_cast<double>(_progress) * kHalfPi));
            percent = _progress;
        } else if (_loopState >= 0) {
            percent = advanceKeyframes(_progress);
        }
    }
    if (_frameEasing != kNoBlending)
        blendPose(percent);
}

float Tween::advanceKeyframes(float percent)
{
    if (percent > 1.0f && _track->delay != 0.0f)
        percent = std::fmod(percent, 1.0f);
    const float played = percent * static_cast<float>(static_cast<double>(_frameCount) - 1);

    // Frame numbers of the data may be anything: sums and differences in 64 bits.
    const long long spanEnd = static_cast<long long>(_spanStartFrame) + _spanLength;
    // While the played frame stays inside the current span, the span is reused and no key is
    // entered again.
    if (played < static_cast<float>(_spanStartFrame) || played >= static_cast<float>(spanEnd)) {
        const rook::Vector<FrameData*>& frames = _track->frames;
        const int count = static_cast<int>(frames.size());
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(count - 1);
        if (played < static_cast<float>(first->frameIndex)) {
            setKeyframeSpan(first, first, true);
            return _progress;
        }
        if (played >= static_cast<float>(last->frameIndex)) {
            // The first update past the last key still walks to it, so that its event is queued
            // and it is entered; later ones hold that key.
            if (_pastLastKey) {
                setKeyframeSpan(last, last, true);
                return _progress;
            }
            _pastLastKey = true;
        } else {
            _pastLastKey = false;
        }

        FrameData* from = nullptr;
        FrameData* to = nullptr;
        // Ends within one pass over the frames: some pair holds the played frame.
        for (int steps = 0; steps <= count; ++steps) {
            // The walk resumes at the key after the current one and wraps to the first. With keys
            // at 0, 5 and 10 and frame 7 played after a reset, it passes 0, stops at 5 and queues
            // the events of both.
            _startKeyPosition = _nextKeyPosition;
            from = frames.at(_startKeyPosition);
            _spanStartFrame = from->frameIndex;
            _nextKeyPosition = _startKeyPosition + 1 >= count ? 0 : _startKeyPosition + 1;
            to = frames.at(_nextKeyPosition);
            if (!from->eventName.empty() && _animation != nullptr && !_animation->isFrameEventsMuted())
                _animation->queueFrameEvent(_bone, from->eventName, from->frameIndex, truncateToInt(played));
            // The last key is paired with the first, whose lower frame number would fail the test
            // below, so reaching it needs its own exit.
            if (played == static_cast<float>(from->frameIndex) || (_pastLastKey && _startKeyPosition == count - 1))
                break;
            if (!(played < static_cast<float>(from->frameIndex) || played >= static_cast<float>(to->frameIndex)))
                break;
        }
        _spanLength = truncateToInt(static_cast<double>(to->frameIndex) - from->frameIndex);
        _frameEasing = from->easing;
        setKeyframeSpan(from, to, false);
    }

    // In a span from 5 to 10, frame 7 gives 0.4.
    const float p = _spanLength != 0 ? (played - static_cast<float>(_spanStartFrame)) / static_cast<float>(_spanLength)
                                     : 0.0f;
    const int type = _frameEasing != 0 ? _frameEasing : _easing;
    if (type == 0 || type == kNoBlending || _pastLastKey)
        return p;
    return rook::tweenfunc::tweenTo(p, type, _spanStart->easingParams);
}

void Tween::setKeyframeSpan(FrameData* from, FrameData* to, bool limit)
{
    // When just one end shows a display, the span starts from that end and takes the difference of
    // the second key with itself, so the hidden end's pose is not blended in.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        _spanStart->copy(to);
        _spanDelta->subtract(to, to, limit);
    } else if (from->displayIndex >= 0 && to->displayIndex < 0) {
        _spanStart->copy(from);
        _spanDelta->subtract(to, to, limit);
    } else {
        _spanStart->copy(from);
        _spanDelta->subtract(from, to, limit);
    }
    if (!from->tweenFrame) {
        _pose->copy(from);
        // Set again after the copy, because play may use the pose as a span start and blendPose
        // holds a start without tweenFrame at 0 percent.
        _pose->tweenFrame = true;
    }
    enterKeyframe(from);
}

FrameData* Tween::blendPose(float percent, FrameData* node)
{
    if (node == nullptr)
        node = _pose;
    if (!_spanStart->tweenFrame)
        percent = 0.0f;
    node->x = _spanStart->x + percent * _spanDelta->x;
    node->y = _spanStart->y + percent * _spanDelta->y;
    node->skewX = _spanStart->skewX + percent * _spanDelta->skewX;
    node->skewY = _spanStart->skewY + percent * _spanDelta->skewY;
    node->scaleX = _spanStart->scaleX + percent * _spanDelta->scaleX;
    node->scaleY = _spanStart->scaleY + percent * _spanDelta->scaleY;
    _bone->setTransformDirty(true);
    if (_spanDelta->hasColor)
        blendColor(percent, node);
    return node;
}

void Tween::blendColor(float percent, FrameData* node)
{
    node->alpha = truncateToInt(static_cast<float>(_spanStart->alpha) + percent * static_cast<float>(_spanDelta->alpha));
    node->red = truncateToInt(static_cast<float>(_spanStart->red) + percent * static_cast<float>(_spanDelta->red));
    node->green = truncateToInt(static_cast<float>(_spanStart->green) + percent * static_cast<float>(_spanDelta->green));
    node->blue = truncateToInt(static_cast<float>(_spanStart->blue) + percent * static_cast<float>(_spanDelta->blue));
    _bone->updateColor();
}

void Tween::enterKeyframe(FrameData* keyFrame)
{
    if (keyFrame == nullptr)
        return;
    DisplayManager* displays = _bone->getDisplayManager();
    // A forced display takes precedence over the key's own.
    if (!displays->isForceChangeDisplay())
        displays->changeDisplayWithIndex(keyFrame->displayIndex, false);
    _pose->zOrder = keyFrame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);
    if (Armature* child = _bone->getChildArmature())
        if (!keyFrame->movementName.empty())
            child->getAnimation()->play(keyFrame->movementName, -1, -1);
}

} // namespace rookstudio

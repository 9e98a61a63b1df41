/*
 * Plays the movements of one armature by keeping its own progress and driving a tween for each
 * bone that has a track. play resolves the lengths, hands the tracks to the tweens and poses the
 * armature at once; handleProgress moves the loop state on when a stretch is complete and starts
 * the next movement of a list. Events are only queued while things move. update tells them to the
 * listeners at its end, when the tweens are done, so a listener may remove bones or start another
 * movement.
 */
#include "rook/editor-support/armature/ArmatureAnimation.h"

#include <cmath>
#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/Tween.h"
#include "rook/editor-support/armature/data/AnimationData.h"

namespace rookstudio {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    auto* animation = new (std::nothrow) ArmatureAnimation();
    if (animation == nullptr)
        return nullptr;
    if (!animation->init(armature)) {
        delete animation;
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

ArmatureAnimation::~ArmatureAnimation()
{
    // Events still waiting each hold a reference to their bone, which is given back here.
    for (QueuedFrameEvent& event : _frameEvents)
        event.bone->release();
    if (_animationData != nullptr)
        _animationData->release();
    if (_userObject != nullptr)
        _userObject->release();
}

bool ArmatureAnimation::init(Armature* armature)
{
    // Kept without a reference: the armature owns this animation, and holding it in return would
    // keep both alive for good.
    _armature = armature;
    _tweens.clear();
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) { rook::setRetained(_animationData, data); }

void ArmatureAnimation::setUserObject(rook::Ref* userObject) { rook::setRetained(_userObject, userObject); }

ssize_t ArmatureAnimation::getMovementCount() const
{
    return _animationData != nullptr ? _animationData->getMovementCount() : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const { return _finished ? std::string() : _movementName; }

// Two scales are kept: _speedScale as set by the caller, and _playbackScale, which includes the
// movement's own. Speed 2 on a movement of scale 0.5 plays at 1. A child armature takes that
// product as its speed and multiplies its own movement's scale in turn.
void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == _speedScale)
        return;
    _speedScale = speedScale;
    _playbackScale = _movementData != nullptr ? speedScale * _movementData->scale : speedScale;
    if (_armature == nullptr)
        return;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setPlaybackScale(_playbackScale);
        if (Armature* child = bone->getChildArmature())
            child->getAnimation()->setSpeedScale(_playbackScale);
    }
}

// Starts a movement by name; an unknown or empty name starts nothing. A durationTo of -1 and a
// negative loop take the movement's own values. With a duration of 30, a durationTween of 0 and
// loop 1, the tween length becomes 30 frames and the state LOOP_BLEND_IN.
void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop)
{
    if (movementName.empty())
        return;
    _movementData = _animationData != nullptr ? _animationData->getMovement(movementName) : nullptr;
    if (_movementData == nullptr || _armature == nullptr)
        return;

    _frameCount = _movementData->duration;
    _movementName = movementName;
    _playbackScale = _speedScale * _movementData->scale;
    if (durationTo == -1)
        durationTo = _movementData->durationTo;
    const int durationTween = _movementData->durationTween == 0 ? _frameCount : _movementData->durationTween;
    const int tweenEasing = _movementData->easing;
    if (loop < 0)
        loop = _movementData->loop ? 1 : 0;

    // Playing a movement directly ends a list under way; playNextListedMovement turns the flag on
    // again after its own call.
    _playingMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    if (_frameCount == 0) {
        _loopState = STILL;
    } else {
        _loopState = loop != 0 ? LOOP_BLEND_IN : ONCE_BLEND_IN;
        // The length that handleProgress switches to once the blend-in is over.
        _playLength = durationTween;
    }

    // Rebuilt for this movement, so that update drives only the bones with a track in it.
    _tweens.clear();
    MovementData* movement = _movementData;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        MovementBoneData* track = movement->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (track != nullptr && !track->frames.empty()) {
            _tweens.push_back(tween);
            track->duration = static_cast<float>(movement->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setPlaybackScale(_playbackScale);
            if (Armature* child = bone->getChildArmature())
                child->getAnimation()->setSpeedScale(_playbackScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // Shows the first pose now instead of at the next frame. This runs update of this class as
    // well, so waiting events may be told before play returns.
    _armature->update(0.0f);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    if (_animationData == nullptr || index < 0 ||
        static_cast<size_t>(index) >= _animationData->movementNames.size())
        return;
    const std::string name = _animationData->movementNames[static_cast<size_t>(index)];
    play(name, durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    _movementList = movementNames;
    _movementListLoops = loop;
    _movementListDurationTo = durationTo;
    _playingMovementList = true;
    _movementListPosition = 0;
    playNextListedMovement();
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    // Indexes out of range are left out: with three movements, 0, 5, 2 plays the first and the
    // third.
    if (_animationData != nullptr)
        for (int index : movementIndexes)
            if (index >= 0 && static_cast<size_t>(index) < _animationData->movementNames.size())
                names.push_back(_animationData->movementNames[static_cast<size_t>(index)]);
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::playNextListedMovement()
{
    if (!_playingMovementList || _movementList.empty())
        return;
    if (_movementListLoops) {
        const std::string name = _movementList[_movementListPosition];
        // The position moves on before play, so that the next call finds the following entry. Two
        // looping names are taken at positions 0, 1, 0 and so on.
        if (++_movementListPosition >= _movementList.size())
            _movementListPosition = 0;
        // Loop 0 overrides the movement's own flag: a looping movement would never finish, and the
        // list would never move on.
        play(name, _movementListDurationTo, 0);
    } else {
        if (_movementListPosition >= _movementList.size())
            return;
        const std::string name = _movementList[_movementListPosition++];
        play(name, _movementListDurationTo, 0);
    }
    // play has just cleared the flag; without this the list would end after one movement.
    _playingMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (_movementData == nullptr || frameIndex < 0 || frameIndex >= _movementData->duration)
        return;
    // The earlier value is put back at the end, not false, because a frame listener that calls
    // this runs with the flag already on.
    const bool muted = _frameEventsMuted;
    _frameEventsMuted = true;
    _running = true;
    _paused = false;
    _finished = false;

    ProcessBase::seekFrame(frameIndex);
    // A movement of one frame has only its frame 0.
    const double lastFrame = static_cast<double>(_movementData->duration) - 1;
    // Frames count from 0, so the last one is the duration less 1. With a duration of 31, frame
    // index 15 gives 15 / 30, a progress of 0.5.
    _progress = lastFrame > 0 ? static_cast<float>(_frameIndex / lastFrame) : 0.0f;
    _currentFrame = static_cast<float>(_targetLength) * _progress;

    for (size_t i = 0; i < _tweens.size(); ++i)
        _tweens[i]->gotoAndPlay(frameIndex);
    _armature->update(0.0f);
    _frameEventsMuted = muted;
}

void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    // The jump sets the movement running, so the pause has to follow it. An index that gotoAndPlay
    // refuses still pauses the movement where it is.
    gotoAndPlay(frameIndex);
    pause();
}

// Called when a bone leaves the armature; its tween would otherwise still be updated from this
// list.
void ArmatureAnimation::forgetTween(Tween* tween)
{
    for (auto it = _tweens.begin(); it != _tweens.end();)
        it = *it == tween ? _tweens.erase(it) : it + 1;
}

void ArmatureAnimation::pause()
{
    for (Tween* tween : _tweens)
        tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _tweens)
        tween->resume();
    ProcessBase::resume();
}

void ArmatureAnimation::stop()
{
    for (Tween* tween : _tweens)
        tween->stop();
    _tweens.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::update(float dt)
{
    // The movement's own progress goes first, as it may start another movement and so replace the
    // list of tweens that is run next.
    ProcessBase::update(dt);
    for (size_t i = 0; i < _tweens.size(); ++i)
        _tweens[i]->update(dt);

    if ((!_frameEvents.empty() || !_movementEvents.empty()) && _armature != nullptr) {
        // A listener may take the armature out of the scene: it lives to the end of the frame.
        _armature->retain();
        _armature->autorelease();
    }
    while (!_frameEvents.empty()) {
        QueuedFrameEvent event = std::move(_frameEvents.front());
        // Taken off the queue before the listener runs: a play from there comes back into update,
        // which would otherwise tell the same event again.
        _frameEvents.pop_front();
        _frameEventsMuted = true;
        if (_frameListener) {
            FrameListener listener = _frameListener; // the listener may replace itself
            listener(event.bone, event.eventName, event.keyFrameIndex, event.playedFrame);
        }
        _frameEventsMuted = false;
        // Gives back the reference taken in queueFrameEvent, whether or not a listener was there.
        event.bone->release();
    }
    while (!_movementEvents.empty()) {
        QueuedMovementEvent event = std::move(_movementEvents.front());
        _movementEvents.pop_front();
        if (_movementListener) {
            MovementListener listener = _movementListener;
            listener(event.armature, event.type, event.movementName);
        }
    }
}

void ArmatureAnimation::handleProgress()
{
    // A progress of 1 marks the end of the present stretch, either the blend-in or the movement
    // itself.
    if (_progress < 1.0f)
        return;
    switch (_loopState) {
    case STILL:
    case ONCE:
        _progress = 1.0f;
        _finished = true;
        _running = false;
        // Queued before the next movement starts, because play overwrites _movementName.
        queueMovementEvent(_armature, MOVEMENT_FINISHED, _movementName);
        playNextListedMovement();
        break;
    case ONCE_BLEND_IN:
        _loopState = ONCE;
        // Time past the blend-in is carried over. A progress of 1.25 over 8 frames is 2 frames too
        // far; in a movement of 40 frames that is a progress of 0.05.
        _currentFrame = (_progress - 1.0f) * static_cast<float>(_targetLength);
        _progress = _currentFrame / static_cast<float>(_playLength);
        if (_progress >= 1.0f)
            break; // the next update finishes the movement
        _targetLength = _playLength;
        queueMovementEvent(_armature, MOVEMENT_STARTED, _movementName);
        break;
    case LOOP_BLEND_IN:
        _loopState = LOOPING;
        _progress = std::fmod(_progress, 1.0f);
        _currentFrame = _targetLength == 0 ? 0.0f : std::fmod(_currentFrame, static_cast<float>(_targetLength));
        // At least 1, so that the remainder taken at the end of each later round has a divisor
        // other than zero.
        _targetLength = _playLength >= 1 ? _playLength : 1;
        queueMovementEvent(_armature, MOVEMENT_STARTED, _movementName);
        break;
    default:
        // Keeps what ran past the end: 43 frames into a length of 40 go on at 3.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_targetLength));
        queueMovementEvent(_armature, LOOP_FINISHED, _movementName);
        break;
    }
}

void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventType type, const std::string& movementName)
{
    // Without a listener nothing is queued, so one set later does not hear of earlier events.
    if (_movementListener)
        _movementEvents.push_back(QueuedMovementEvent{armature, type, movementName});
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& eventName, int keyFrameIndex, int playedFrame)
{
    if (!_frameListener || bone == nullptr)
        return;
    // Held until told: a listener may remove bones of the armature.
    bone->retain();
    _frameEvents.push_back(QueuedFrameEvent{bone, eventName, keyFrameIndex, playedFrame});
}

} // namespace rookstudio

// rookstudio::ArmatureAnimation: plays the movements of one armature's animation data. Playing a
// movement starts the tween of every bone it animates and hides the bones it does not, blends
// from the current pose into the movement over its blend-in frames, then plays it once or in a
// loop; a list of movements can play one after the other. Listeners hear when a movement starts,
// finishes or ends a loop and when a key frame carrying an event is reached: events are queued
// while the bones advance and delivered at the end of the update, frame events first.
// An armature owns exactly one animation and updates it before its bones.
#pragma once

#include <sys/types.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "rook/editor-support/armature/ProcessBase.h"

namespace rookstudio {

class AnimationData;
class Armature;
class Bone;
class MovementData;
class Tween;

enum MovementEventType {
    MOVEMENT_STARTED = 0,
    MOVEMENT_FINISHED = 1,
    LOOP_FINISHED = 2,
};

class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
    // (bone, event name, frame index of the key frame with the event, whole frame played)
    using FrameListener = std::function<void(Bone*, const std::string&, int, int)>;

    // Autoreleased; the armature makes its own animation without autorelease.
    static ArmatureAnimation* create(Armature* armature);

    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    virtual bool init(Armature* armature);

    virtual void setSpeedScaleAlias(float speedScale) { setSpeedScale(speedScale); }
    virtual float getSpeedScaleAlias() const { return getSpeedScale(); }
    // Scales the playback of the movement (and of the bones' child armatures).
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }
    virtual void reservedNoOp() {}

    // durationTo -1 takes the movement's own blend-in; loop below 0 the movement's own flag, 0
    // plays once, above 0 loops. A name the animation data lacks starts nothing.
    virtual void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    virtual void playWithIndexAlias(int index, int durationTo = -1, int loop = -1)
    {
        playWithIndex(index, durationTo, loop);
    }
    // The movement at that position of the animation data's names (nothing outside them).
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // Each listed movement once, the next when one finishes; with loop, from the start again.
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    // Jumps to a frame of the current movement (nothing outside it) with frame events muted.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual rook::Ref* getUserObject() { return _userObject; }
    virtual const rook::Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(rook::Ref* userObject);

    void pause() override;
    void resume() override;
    void stop() override;
    // The movement's progress, each animated bone's tween, then the queued events.
    void update(float dt) override;

    // The animation data's movement count.
    ssize_t getMovementCount() const;
    // The movement last started, or "" once finished.
    std::string getCurrentMovementID() const;
    MovementData* getMovementData() const { return _movementData; }
    Armature* getArmature() const { return _armature; }

    void setMovementEventCallFunc(const MovementListener& listener) { _movementListener = listener; }
    void setFrameEventCallFunc(const FrameListener& listener) { _frameListener = listener; }

    // Queue an event for delivery at the end of the update (only when its listener is set).
    void queueMovementEvent(Armature* armature, MovementEventType type, const std::string& movementName);
    void queueFrameEvent(Bone* bone, const std::string& eventName, int keyFrameIndex, int playedFrame);

    // While set, tweens queue no frame events (during seeks and while a frame event is told).
    bool isFrameEventsMuted() const { return _frameEventsMuted; }
    const std::vector<Tween*>& getTweens() const { return _tweens; }
    // Drops the tween of a bone that leaves the armature.
    void forgetTween(Tween* tween);

protected:
    void handleProgress() override;
    void playNextListedMovement();

private:
    // The phase start of the process, for play alone: callers start movements by name.
    using ProcessBase::play;

    struct QueuedFrameEvent {
        Bone* bone; // retained
        std::string eventName;
        int keyFrameIndex;
        int playedFrame;
    };
    struct QueuedMovementEvent {
        Armature* armature;
        MovementEventType type;
        std::string movementName;
    };

    AnimationData* _animationData = nullptr; // retained
    float _speedScale = 1.0f;
    MovementData* _movementData = nullptr;
    Armature* _armature = nullptr;
    std::string _movementName;
    std::vector<Tween*> _tweens; // the tweens of the bones the current movement animates
    bool _frameEventsMuted = false;
    std::deque<QueuedFrameEvent> _frameEvents;
    std::deque<QueuedMovementEvent> _movementEvents;
    std::vector<std::string> _movementList;
    bool _playingMovementList = false;
    bool _movementListLoops = false;
    size_t _movementListPosition = 0;
    int _movementListDurationTo = -1;
    rook::Ref* _userObject = nullptr; // retained
    MovementListener _movementListener;
    FrameListener _frameListener;
};

} // namespace rookstudio

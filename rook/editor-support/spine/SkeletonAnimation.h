// A skeleton node that plays animations: an animation state (tracks, queues, mixes) advanced
// every frame by the node's update, and listeners of its entries' start, interrupt, end,
// complete, dispose and event reports (see third_party/spine/AnimationState.h for their order).
// The node stays alive while its state reports, even if a listener removes it from the scene.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rook/editor-support/spine/SkeletonRenderer.h"

namespace spine {

class Animation;
class AnimationState;
class AnimationStateData;
class TrackEntry;
struct Event;
enum class EventType;

class SkeletonAnimation : public SkeletonRenderer {
public:
    using EntryListener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, Event*)>;

    static SkeletonAnimation* create();
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);
    static SkeletonAnimation* createWithBinaryFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithBinaryFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // A new animation state for the data (mixes set before are dropped), and the node's update.
    void initialize() override;
    // Advances the state by delta times the time scale, poses the skeleton from it.
    void update(float delta) override;

    // Null before data was given; so are the results of the calls below then.
    AnimationState* getState() const { return _state.get(); }
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    // Null (logged) for an unknown animation.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    TrackEntry* setEmptyAnimation(int trackIndex, float mixDuration);
    void setEmptyAnimations(float mixDuration);
    TrackEntry* addEmptyAnimation(int trackIndex, float mixDuration, float delay = 0);
    Animation* findAnimation(const std::string& name) const;
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    // Listeners of every entry; an empty function removes one.
    void setStartListener(const EntryListener& listener) { _startListener = listener; }
    void setInterruptListener(const EntryListener& listener) { _interruptListener = listener; }
    void setEndListener(const EntryListener& listener) { _endListener = listener; }
    void setDisposeListener(const EntryListener& listener) { _disposeListener = listener; }
    void setCompleteListener(const EntryListener& listener) { _completeListener = listener; }
    void setEventListener(const EventListener& listener) { _eventListener = listener; }
    // Listeners of one entry, told before those of every entry.
    void setTrackStartListener(TrackEntry* entry, const EntryListener& listener);
    void setTrackInterruptListener(TrackEntry* entry, const EntryListener& listener);
    void setTrackEndListener(TrackEntry* entry, const EntryListener& listener);
    void setTrackDisposeListener(TrackEntry* entry, const EntryListener& listener);
    void setTrackCompleteListener(TrackEntry* entry, const EntryListener& listener);
    void setTrackEventListener(TrackEntry* entry, const EventListener& listener);

protected:
    void retire() override;

private:
    // Keeps the node, and what a re-initialisation replaces, alive during a call into the state.
    class StateCall;
    void report(EventType type, TrackEntry* entry, const Event* event);
    // The data's animation of that name; null, logged, when there is none.
    Animation* animationNamed(const std::string& name) const;
    void setTrackListener(TrackEntry* entry, EventType type, const EventListener& listener);

    std::unique_ptr<AnimationState> _state;
    int _stateCalls = 0;
    std::vector<std::unique_ptr<AnimationState>> _retiredStates;
    std::vector<std::unique_ptr<Skeleton>> _retiredSkeletons;
    EntryListener _startListener;
    EntryListener _interruptListener;
    EntryListener _endListener;
    EntryListener _disposeListener;
    EntryListener _completeListener;
    EventListener _eventListener;
};

} // namespace spine

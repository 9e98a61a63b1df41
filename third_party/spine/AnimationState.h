// Plays animations on a skeleton on numbered tracks. Each track has a current entry, entries
// queued behind it and, while a change of animation is mixed, the entry it came from. Higher
// tracks are applied over lower ones.
//
// What happens to entries is reported to listeners, in this order within one call:
//   start      an entry became current;
//   interrupt  another entry replaced it as current (it may still be mixed out);
//   end        it is no longer current and will not be applied again;
//   dispose    it is about to be freed (also for a queued entry that never started); end is
//              always followed by dispose;
//   complete   its animation reached its end (each loop of a looping entry);
//   event      its animation passed an event key.
// A replaced entry that was applied at least once and whose successor has a mix duration is
// mixed out: it gets end and dispose in the update after the apply that finished the mix.
// Otherwise it gets interrupt, end and dispose at once, before the new entry's start. complete
// and event come from apply(), where events keyed before a loop's end come before its complete
// and those after it follow. Listeners may set or queue animations; their reports follow the
// ones under way. Entries are freed after their dispose was reported: keep no pointer to one
// beyond that.
//
// Mixing and layering: apply() first puts the skeleton in its setup pose, then applies the
// tracks from the lowest. Over a mix of duration D, after time t the new entry is applied with
// the share m = t / D and the old one with the full share for what the new one also keys,
// else with 1 - m; properties keyed by no entry keep the setup pose. An entry mixed out passes
// no events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "third_party/spine/Animation.h"

namespace spine {

class AnimationState;

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

class TrackEntry {
public:
    using Listener = std::function<void(EventType, TrackEntry*, const Event*)>;

    Animation* getAnimation() const { return _animation; }
    int getTrackIndex() const { return _trackIndex; }
    bool getLoop() const { return _loop; }
    // Time since the entry became current (scaled by the entry's and the state's time scale).
    float getTrackTime() const { return _trackTime; }
    // The animation time the entry plays up to: its animation's duration.
    float getAnimationEnd() const { return _animation ? _animation->getDuration() : 0; }
    // For a queued entry, its predecessor's track time at which it starts; for a current entry
    // added to an empty track, the time it still waits.
    float getDelay() const { return _delay; }
    float getMixDuration() const { return _mixDuration; }
    float getMixTime() const { return _mixTime; }
    TrackEntry* getNext() const { return _next; }
    TrackEntry* getMixingFrom() const { return _mixingFrom; }
    // The animation time the entry poses now.
    float getAnimationTime() const;

    float timeScale = 1;
    // Told of this entry's events before the state's listener.
    Listener listener;

private:
    friend class AnimationState;
    Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    float _trackTime = 0;
    float _lastApplied = -1; // track time at the last apply, -1 before the first
    float _delay = 0;
    float _mixDuration = 0;
    float _mixTime = 0;
    bool _mixDone = false;
    TrackEntry* _next = nullptr;
    TrackEntry* _mixingFrom = nullptr;
};

// Skeleton data and the mix durations between its animations.
class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

    const SkeletonData& getSkeletonData() const { return *_data; }
    float defaultMix = 0;
    // False when either animation is unknown.
    bool setMix(const std::string& from, const std::string& to, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    float getMix(const Animation* from, const Animation* to) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
};

class AnimationState {
public:
    using Listener = std::function<void(EventType, TrackEntry*, const Event*)>;
    // Track indices from 0 up to this (excluded).
    static constexpr int kMaxTracks = 1024;

    explicit AnimationState(std::shared_ptr<AnimationStateData> data);
    // Frees every entry without reporting anything.
    ~AnimationState();

    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& getData() { return *_data; }
    void setListener(Listener listener) { _listener = std::move(listener); }

    // Advances every track: track and mix times, queued entries that are due, mixes that
    // finished.
    void update(float delta);
    // Poses the skeleton from the tracks (see above); reports complete and event.
    void apply(Skeleton& skeleton);

    // Replaces the track's current entry (queued ones are dropped); null for an unknown
    // animation or track index outside 0 .. kMaxTracks - 1.
    TrackEntry* setAnimation(int track, const std::string& animation, bool loop);
    TrackEntry* setAnimation(int track, Animation* animation, bool loop);
    // Queues an entry behind the track's last one, starting at `delay` of the predecessor's
    // track time (it becomes current in the first update after an apply at or past that time); a delay of 0 or less counts from the end of the predecessor's animation (its
    // current loop's end when it loops) less the mix duration, plus the delay. On an empty
    // track the entry becomes current at once and waits `delay`.
    TrackEntry* addAnimation(int track, const std::string& animation, bool loop, float delay);
    TrackEntry* addAnimation(int track, Animation* animation, bool loop, float delay);
    // An animation without keys, to mix the track out to the setup pose (or to lower tracks).
    TrackEntry* setEmptyAnimation(int track, float mixDuration);
    TrackEntry* addEmptyAnimation(int track, float mixDuration, float delay);
    void setEmptyAnimations(float mixDuration);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    float timeScale = 1;

    static Animation* emptyAnimation();

private:
    struct Report {
        EventType type;
        TrackEntry* entry;
        Event event;
    };

    TrackEntry* newEntry(int track, Animation* animation, bool loop, const TrackEntry* last, float mixDuration);
    TrackEntry* setAnimationWithMix(int track, Animation* animation, bool loop, float mixDuration);
    TrackEntry* queueAnimation(int track, Animation* animation, bool loop, float delay, float mixDuration);
    void setCurrent(int track, TrackEntry* entry);
    void finish(TrackEntry* entry);
    void disposeQueued(TrackEntry* entry);
    void clearTrackQuietly(int track);
    // Frees the entries whose dispose was reported; nothing while reports are delivered, so that
    // an entry handed to a caller lives until the caller's next call.
    void freeDisposed();
    // For a valid track and an animation: frees what was disposed and makes room for the track.
    bool openTrack(int track, const Animation* animation);
    void report(EventType type, TrackEntry* entry, const Event* event = nullptr);
    void reportKeys(TrackEntry* entry);
    void deliver();
    bool validTrack(int track) const { return track >= 0 && track < kMaxTracks; }

    std::shared_ptr<AnimationStateData> _data;
    std::vector<TrackEntry*> _tracks;
    std::vector<Report> _reports;
    std::vector<TrackEntry*> _disposed;
    bool _delivering = false;
    Listener _listener;
};

} // namespace spine

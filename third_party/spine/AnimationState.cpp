/*
 * Plays animations on numbered tracks, with queues, cross-fades and listener reports. A track
 * holds its current entry, which links to the queued entries after it and to the entry it is
 * mixing out of. update() advances times, ends finished mixes and starts queued entries; apply()
 * then poses the skeleton and records how far each entry was shown, which the next update() relies
 * on, so the two are meant to alternate. Changes only queue reports, and deliver() sends them once
 * the tracks are consistent. Disposed entries stay allocated until a later call made outside
 * delivery frees them.
 */
#include "third_party/spine/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "third_party/spine/Skeleton.h"

namespace spine {

namespace {
// A step that passes more loops than this reports only the last ones.
constexpr double kMaxLoopsReported = 100;
} // namespace

// A looping time wraps, so with an end of 2 a track time of 5 gives 1 and exactly 2 gives 0.
// Without looping the last pose is held.
float TrackEntry::getAnimationTime() const
{
    const float end = getAnimationEnd();
    if (_loop && end > 0)
        return std::fmod(_trackTime, end);
    return std::min(_trackTime, end);
}

bool AnimationStateData::setMix(const std::string& from, const std::string& to, float duration)
{
    const Animation* a = _data->findAnimation(from);
    const Animation* b = _data->findAnimation(to);
    if (!a || !b)
        return false;
    setMix(a, b, duration);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration)
{
    // The pair is ordered: a mix set from one animation to another says nothing about the way
    // back. Setting it again replaces the duration.
    _mixes[{from, to}] = duration;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const
{
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? defaultMix : it->second;
}

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data) : _data(std::move(data)) {}

// Frees the entries without telling listeners. The queue hangs on the current entry through _next
// and the outgoing entries through _mixingFrom, so both chains are walked, reading each link
// before its entry is deleted.
AnimationState::~AnimationState()
{
    for (TrackEntry* current : _tracks) {
        for (TrackEntry* e = current ? current->_next : nullptr; e;) {
            TrackEntry* next = e->_next;
            delete e;
            e = next;
        }
        for (TrackEntry* e = current; e;) {
            TrackEntry* from = e->_mixingFrom;
            delete e;
            e = from;
        }
    }
    // Entries whose dispose was reported, or is still to be.
    for (const Report& r : _reports)
        if (r.type == EventType::Dispose)
            _disposed.push_back(r.entry);
    for (TrackEntry* e : _disposed)
        delete e;
}

// One animation without keys or length, shared by all states. Mixing to it fades what the previous
// entry posed, since it keys no property itself.
Animation* AnimationState::emptyAnimation()
{
    static Animation empty("<empty>", {}, {});
    return &empty;
}

TrackEntry* AnimationState::getCurrent(int track) const
{
    return track >= 0 && track < static_cast<int>(_tracks.size()) ? _tracks[static_cast<size_t>(track)] : nullptr;
}

TrackEntry* AnimationState::newEntry(int track, Animation* animation, bool loop, const TrackEntry* last, float mixDuration)
{
    auto* entry = new TrackEntry();
    entry->_animation = animation;
    entry->_trackIndex = track;
    entry->_loop = loop;
    // A negative duration asks for the one configured for this pair of animations. Without a
    // previous entry there is nothing to mix from, so it becomes 0.
    if (mixDuration >= 0)
        entry->_mixDuration = mixDuration;
    else
        entry->_mixDuration = last ? _data->getMix(last->_animation, animation) : 0;
    return entry;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& animation, bool loop)
{
    return setAnimation(track, _data->getSkeletonData().findAnimation(animation), loop);
}

TrackEntry* AnimationState::setAnimation(int track, Animation* animation, bool loop)
{
    return setAnimationWithMix(track, animation, loop, -1);
}

// Replaces the current entry at once and drops its queue. Reports go out last, when the track
// already holds the new entry. Even if a listener replaces it again, the returned entry stays
// allocated until a later call frees disposed entries.
TrackEntry* AnimationState::setAnimationWithMix(int track, Animation* animation, bool loop, float mixDuration)
{
    if (!openTrack(track, animation))
        return nullptr;
    TrackEntry* current = _tracks[static_cast<size_t>(track)];
    if (current)
        disposeQueued(current);
    TrackEntry* entry = newEntry(track, animation, loop, current, mixDuration);
    setCurrent(track, entry);
    deliver();
    return entry;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& animation, bool loop, float delay)
{
    return addAnimation(track, _data->getSkeletonData().findAnimation(animation), loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, Animation* animation, bool loop, float delay)
{
    return queueAnimation(track, animation, loop, delay, -1);
}

TrackEntry* AnimationState::queueAnimation(int track, Animation* animation, bool loop, float delay, float mixDuration)
{
    if (!openTrack(track, animation))
        return nullptr;
    TrackEntry* last = _tracks[static_cast<size_t>(track)];
    while (last && last->_next)
        last = last->_next;
    TrackEntry* entry = newEntry(track, animation, loop, last, mixDuration);
    if (!last) {
        // On an empty track the entry becomes current straight away and update() counts its delay
        // down. For a queued entry the delay is instead a track time of the entry before it.
        entry->_delay = delay > 0 ? delay : 0;
        setCurrent(track, entry);
        deliver();
        return entry;
    }
    last->_next = entry;
    // Zero or less means relative to the end of the previous entry, early enough for the mix to
    // finish there. With an end of 2, a mix of 0.5 and a delay of 0, an unlooped entry at time 0
    // gives 1.5; a looped one at time 5 ends its loop at 6 and gives 5.5.
    if (delay <= 0) {
        const float end = last->getAnimationEnd();
        if (end > 0) {
            if (last->_loop)
                delay += end * (1 + std::floor(last->_trackTime / end));
            else
                delay += std::max(end, last->_trackTime);
            delay -= entry->_mixDuration;
        } else {
            // An entry without length has no end to wait for, so the next one follows from the
            // time already reached.
            delay += last->_trackTime;
        }
        delay = std::max(delay, 0.0f);
    }
    entry->_delay = delay;
    return entry;
}

TrackEntry* AnimationState::setEmptyAnimation(int track, float mixDuration)
{
    // The lower limit of 0 matters because a negative duration would be taken as a request for the
    // configured mix.
    return setAnimationWithMix(track, emptyAnimation(), false, std::max(mixDuration, 0.0f));
}

TrackEntry* AnimationState::addEmptyAnimation(int track, float mixDuration, float delay)
{
    return queueAnimation(track, emptyAnimation(), false, delay, std::max(mixDuration, 0.0f));
}

void AnimationState::setEmptyAnimations(float mixDuration)
{
    for (size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i])
            setEmptyAnimation(static_cast<int>(i), mixDuration);
}

// Makes an entry current and settles what happens to the old one. It only queues reports, so the
// caller must deliver them afterwards. The new entry's mix duration must already be set.
void AnimationState::setCurrent(int track, TrackEntry* entry)
{
    TrackEntry* from = _tracks[static_cast<size_t>(track)];
    _tracks[static_cast<size_t>(track)] = entry;
    entry->_trackIndex = track;
    if (from) {
        report(EventType::Interrupt, from);
        // One entry mixes out at a time: one still mixing out of the replaced entry ends.
        if (from->_mixingFrom) {
            finish(from->_mixingFrom);
            from->_mixingFrom = nullptr;
        }
        // An entry that was never applied has shown nothing to fade from, so it ends at once, as
        // it does when the mix takes no time.
        if (from->_lastApplied >= 0 && entry->_mixDuration > 0) {
            entry->_mixingFrom = from;
            from->_mixDone = false;
        } else {
            finish(from);
        }
    }
    report(EventType::Start, entry);
}

// Queues the last two reports of an entry. The entry is not deleted here, because listeners still
// receive its pointer.
void AnimationState::finish(TrackEntry* entry)
{
    report(EventType::End, entry);
    report(EventType::Dispose, entry);
}

// Queued entries were never current, so they get a dispose report but no end. Links are cut on the
// way, so that no entry keeps a pointer to one about to be freed.
void AnimationState::disposeQueued(TrackEntry* entry)
{
    TrackEntry* queued = entry->_next;
    entry->_next = nullptr;
    while (queued) {
        TrackEntry* next = queued->_next;
        queued->_next = nullptr;
        report(EventType::Dispose, queued);
        queued = next;
    }
}

void AnimationState::clearTrack(int track)
{
    freeDisposed();
    clearTrackQuietly(track);
    deliver();
}

void AnimationState::clearTracks()
{
    // The tracks are all emptied before the single delivery, so a listener that starts an
    // animation in response does not have it cleared by this loop.
    freeDisposed();
    for (size_t i = 0; i < _tracks.size(); ++i)
        clearTrackQuietly(static_cast<int>(i));
    deliver();
}

void AnimationState::clearTrackQuietly(int track)
{
    TrackEntry* current = getCurrent(track);
    if (!current)
        return;
    disposeQueued(current);
    // Ends the current entry first and then what it was mixing out of; each link is read before it
    // is reset.
    for (TrackEntry* e = current; e;) {
        TrackEntry* from = e->_mixingFrom;
        e->_mixingFrom = nullptr;
        finish(e);
        e = from;
    }
    _tracks[static_cast<size_t>(track)] = nullptr;
}

void AnimationState::update(float delta)
{
    freeDisposed();
    delta *= timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current)
            continue;
        // A mix that the last apply finished ends now.
        if (current->_mixingFrom && current->_mixingFrom->_mixDone) {
            TrackEntry* from = current->_mixingFrom;
            current->_mixingFrom = nullptr;
            finish(from);
        }
        // A queued entry takes over once an apply reached its start, so that the apply
        // reported what the current entry passed on the way (its complete, its events).
        if (TrackEntry* next = current->_next; next && current->_lastApplied >= 0 && current->_lastApplied >= next->_delay) {
            // With the last apply at 1.6, a start at 1.5 and time scales of 2 and 1, the 0.1
            // overshoot is 0.05 of unscaled time, and the next entry begins at 0.05. This step's
            // delta is added on top below.
            current->_next = nullptr;
            // The time past the start carries over, in the next entry's time scale.
            const float past = current->timeScale != 0
                                   ? (current->_lastApplied - next->_delay) / current->timeScale * next->timeScale
                                   : 0;
            // The delay was measured on the previous entry's time and has been reached. Left in
            // place, the countdown below would make the entry wait a second time.
            next->_delay = 0;
            next->_trackTime = past;
            next->_mixTime = past;
            setCurrent(static_cast<int>(i), next);
            current = next;
        }
        float step = delta * current->timeScale;
        // Just the part of the step beyond the delay counts: a delay of 0.3 and a step of 0.5
        // start the entry at 0.2.
        if (current->_delay > 0) {
            current->_delay -= step;
            if (current->_delay > 0)
                continue;
            step = -current->_delay;
            current->_delay = 0;
        }
        current->_trackTime += step;
        // The outgoing animation keeps playing at its own time scale, while the mix advances with
        // the incoming entry's step and so follows that entry's scale.
        if (TrackEntry* from = current->_mixingFrom) {
            from->_trackTime += delta * from->timeScale;
            current->_mixTime += step;
        }
    }
    deliver();
}

void AnimationState::apply(Skeleton& skeleton)
{
    freeDisposed();
    // Timelines blend from the current values, so each apply starts from the setup pose; otherwise
    // partial weights would pile up from frame to frame. Tracks are then laid over one another by
    // rising index.
    skeleton.setToSetupPose();
    for (TrackEntry* current : _tracks) {
        if (!current || current->_delay > 0)
            continue;
        float mix = 1;
        if (TrackEntry* from = current->_mixingFrom) {
            mix = current->_mixDuration > 0 ? std::min(1.0f, current->_mixTime / current->_mixDuration) : 1;
            const float time = from->getAnimationTime();
            for (const auto& timeline : from->_animation->getTimelines()) {
                // A property both animations key gets the old value in full, and the new one
                // blends over it: from 10 to 30 at mix 0.25 gives 15. Weighting the old value as
                // well would make it sag towards the setup pose midway. A property only the old
                // one keys fades out with 1 - mix.
                const bool keptOn = current->_animation->keys(timeline->getPropertyId());
                if (timeline->isDiscrete()) {
                    // Attachments and draw order cannot fade. The old choice stays until the mix
                    // is complete, unless the incoming animation keys the same property.
                    if (!keptOn && mix < 1)
                        timeline->apply(skeleton, time, 1, MixDirection::Out);
                } else {
                    timeline->apply(skeleton, time, keptOn ? 1 : 1 - mix, MixDirection::Out);
                }
            }
            // Progress is recorded without calling reportKeys, so an entry that is mixing out
            // reports no more events or completions.
            from->_lastApplied = from->_trackTime;
            // Only marks the mix as done; the next update() unlinks the entry and reports its end.
            if (mix >= 1)
                from->_mixDone = true;
        }
        current->_animation->apply(skeleton, current->getAnimationTime(), mix);
        // Must run before _lastApplied moves on, since the span between it and the track time
        // decides what is reported.
        reportKeys(current);
        current->_lastApplied = current->_trackTime;
    }
    deliver();
}

// Reports what lies after the last applied time up to and including the current one, so
// consecutive calls neither repeat nor skip a key. The first call also includes events at time 0.
void AnimationState::reportKeys(TrackEntry* entry)
{
    const bool first = entry->_lastApplied < 0;
    const float last = entry->_lastApplied;
    const float now = entry->_trackTime;
    if (!first && now <= last)
        return;
    const float end = entry->getAnimationEnd();
    const std::vector<Event>& events = entry->_animation->getEvents();
    if (!entry->_loop || end <= 0) {
        for (const Event& event : events)
            if ((first || event.time > last) && event.time <= now)
                report(EventType::Event, entry, &event);
        // Crossing the end is what counts, so a held last pose does not report completion again on
        // later calls.
        if ((first || last < end) && now >= end)
            report(EventType::Complete, entry);
        return;
    }
    const double lastLoop = first ? 0 : std::floor(static_cast<double>(last) / end);
    const double nowLoop = std::floor(static_cast<double>(now) / end);
    // Stops on an infinite or undefined loop number, which could not be turned into a count.
    if (!(nowLoop >= lastLoop) || !std::isfinite(nowLoop))
        return;
    // The loops from lastLoop to nowLoop, at most the last kMaxLoopsReported + 1 of them.
    const int count = static_cast<int>(std::min(nowLoop - lastLoop, kMaxLoopsReported));
    // With an end of 2, going from 1.5 to 4.5 visits loops 0 to 2: events after 1.5 and a
    // completion, one full loop and a completion, then events up to 0.5.
    for (int k = 0; k <= count; ++k) {
        const double loop = nowLoop - (count - k);
        const double start = loop * end;
        // Only the loop the last apply stopped in is partly reported already. If the limit skipped
        // that loop, the first one visited is reported in full.
        const bool resumed = k == 0 && loop == lastLoop && !first;
        for (const Event& event : events) {
            if (resumed && event.time <= last - start)
                continue;
            // Leaving the loop here relies on the events being sorted by time.
            if (k == count && event.time > now - start)
                break;
            report(EventType::Event, entry, &event);
        }
        if (k < count)
            report(EventType::Complete, entry);
    }
}

// The event is copied into the report, so the report does not depend on the animation's own list
// when it is delivered.
void AnimationState::report(EventType type, TrackEntry* entry, const Event* event)
{
    _reports.push_back(Report{type, entry, event ? *event : Event()});
}

void AnimationState::deliver()
{
    // A listener may call back into this object. The nested call returns here and the outer loop
    // picks up the reports it added, which keeps them in order.
    if (_delivering)
        return;
    _delivering = true;
    // Listeners may add reports; they are delivered in turn.
    for (size_t i = 0; i < _reports.size(); ++i) {
        // A copy and an index are needed because a listener can make the list grow and move its
        // storage.
        const Report r = _reports[i];
        const Event* event = r.type == EventType::Event ? &r.event : nullptr;
        // Copies: a listener may replace itself while it runs.
        if (const TrackEntry::Listener own = r.entry->listener)
            own(r.type, r.entry, event);
        if (const Listener all = _listener)
            all(r.type, r.entry, event);
        // Handed over for deletion only after both listeners have seen the report.
        if (r.type == EventType::Dispose)
            _disposed.push_back(r.entry);
    }
    _reports.clear();
    _delivering = false;
}

// Common entry check for starting and queueing. On success the track index is valid for _tracks,
// growing it with empty tracks if needed; on failure nothing has changed.
bool AnimationState::openTrack(int track, const Animation* animation)
{
    if (!validTrack(track) || !animation)
        return false;
    freeDisposed();
    if (static_cast<size_t>(track) >= _tracks.size())
        _tracks.resize(static_cast<size_t>(track) + 1, nullptr);
    return true;
}

void AnimationState::freeDisposed()
{
    // During delivery, reports still waiting may point to these entries, so freeing is left to a
    // later call.
    if (_delivering)
        return;
    for (TrackEntry* e : _disposed)
        delete e;
    _disposed.clear();
}

} // namespace spine

/*
 * Plays animations on a skeleton node and passes the animation state's reports to listeners.
 * Giving the node data ends in initialize, which makes a state whose listener calls report; update
 * then advances that state, applies it to the skeleton and recomputes the world transforms.
 * Updates and track changes run under a StateCall, because a listener may remove the node or give
 * it other data in the middle of them. A state or skeleton replaced during such a call waits in a
 * retired list until the outermost call ends.
 */
#include "rook/editor-support/spine/SkeletonAnimation.h"

#include <new>

#include "rook/foundation/Log.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Skeleton.h"

namespace spine {

// A scope guard that may nest: a listener that calls setAnimation during update takes _stateCalls
// from 1 to 2 and back to 1, and nothing retired is freed until it reaches 0.
class SkeletonAnimation::StateCall {
public:
    explicit StateCall(SkeletonAnimation* node) : _node(node)
    {
        _node->retain();
        ++_node->_stateCalls;
    }
    ~StateCall()
    {
        // Only the outermost call frees retired objects, since code further up the stack may still
        // be running in them. The lists are cleared before the node is let go, as they are its
        // members.
        if (--_node->_stateCalls == 0) {
            _node->_retiredStates.clear();
            _node->_retiredSkeletons.clear();
        }
        // A listener that removed the node leaves it to the autorelease pool rather than freeing
        // it under the caller.
        if (_node->getReferenceCount() == 1)
            _node->autorelease();
        else
            _node->release();
    }
    // A copy would count down and release once more than the constructor counted up and retained.
    StateCall(const StateCall&) = delete;
    StateCall& operator=(const StateCall&) = delete;

private:
    SkeletonAnimation* _node;
};

SkeletonAnimation* SkeletonAnimation::create()
{
    auto* node = new (std::nothrow) SkeletonAnimation();
    if (!node || !node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

namespace {
// A new animation node initialised by `init`, autoreleased; null when it cannot be made.
template <class Init>
SkeletonAnimation* createNode(const Init& init)
{
    // The init functions return nothing, so a failed load still yields a node. It has no state,
    // and the playback calls on it do nothing or return null.
    auto* node = new (std::nothrow) SkeletonAnimation();
    if (!node)
        return nullptr;
    init(node);
    node->autorelease();
    return node;
}
} // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    return createNode([&](SkeletonAnimation* node) { node->initWithJsonFile(skeletonDataFile, atlasFile, scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    // Moving out of the captured atlas is fine because createNode calls the lambda once.
    return createNode([&](SkeletonAnimation* node) { node->initWithJsonFile(skeletonDataFile, std::move(atlas), scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithBinaryFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    return createNode([&](SkeletonAnimation* node) { node->initWithBinaryFile(skeletonDataFile, atlasFile, scale); });
}

SkeletonAnimation* SkeletonAnimation::createWithBinaryFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    return createNode([&](SkeletonAnimation* node) { node->initWithBinaryFile(skeletonDataFile, std::move(atlas), scale); });
}

SkeletonAnimation::SkeletonAnimation() = default;

// Defined here because the header only forward-declares AnimationState, and unique_ptr needs the
// full type to delete it.
SkeletonAnimation::~SkeletonAnimation() = default;

// initWithData calls this just before it replaces the skeleton. Outside a state call nothing is
// kept, and the assignment there destroys the old skeleton.
void SkeletonAnimation::retire()
{
    if (_stateCalls > 0 && _skeleton)
        _retiredSkeletons.push_back(std::move(_skeleton));
}

void SkeletonAnimation::initialize()
{
    SkeletonRenderer::initialize();
    // A listener may give the node new data while the old state is still reporting; destroying
    // that state here would pull it from under its own call.
    if (_stateCalls > 0 && _state)
        _retiredStates.push_back(std::move(_state));
    // Destroys the old state when it was not retired. Without data _state stays null, so a state
    // exists only together with _data.
    _state.reset();
    if (_data) {
        _state = std::make_unique<AnimationState>(std::make_shared<AnimationStateData>(_data));
        _state->setListener([this](EventType type, TrackEntry* entry, const Event* event) { report(type, entry, event); });
    }
    // Scheduled even without data; update returns at once until there is some.
    scheduleUpdate();
}

void SkeletonAnimation::update(float delta)
{
    if (!_state || !_skeleton)
        return;
    StateCall call(this);
    // With a time scale of 0.5, a delta of 0.02 advances the animations by 0.01.
    _state->update(delta * _timeScale);
    // A listener may have given the node other data: pose what it has now.
    if (_state && _skeleton)
        _state->apply(*_skeleton);
    // Tested on its own, because initWithData with null data leaves the node without a skeleton.
    if (_skeleton)
        _skeleton->updateWorldTransform();
}

void SkeletonAnimation::report(EventType type, TrackEntry* entry, const Event* event)
{
    // Copies: a listener may replace itself while it runs.
    EntryListener listener;
    switch (type) {
    case EventType::Start:
        listener = _startListener;
        break;
    case EventType::Interrupt:
        listener = _interruptListener;
        break;
    case EventType::End:
        listener = _endListener;
        break;
    case EventType::Dispose:
        listener = _disposeListener;
        break;
    case EventType::Complete:
        listener = _completeListener;
        break;
    case EventType::Event:
        // Event listeners have their own signature, so this case calls its copy and returns
        // instead of falling to the shared call below.
        if (const EventListener onEvent = _eventListener)
            onEvent(entry, const_cast<Event*>(event));
        return;
    }
    if (listener)
        listener(entry);
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration)
{
    // Without a state the mix is dropped silently; only an unknown animation name is logged.
    if (_state && !_state->getData().setMix(fromAnimation, toAnimation, duration))
        rook::log("spine: no mix from '%s' to '%s': unknown animation", fromAnimation.c_str(), toAnimation.c_str());
}

// Needs _data to be set; the callers make sure of it by testing _state first.
Animation* SkeletonAnimation::animationNamed(const std::string& name) const
{
    Animation* animation = _data->findAnimation(name);
    if (!animation)
        rook::log("spine: animation '%s' not found", name.c_str());
    return animation;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    Animation* animation = _state ? animationNamed(name) : nullptr;
    if (!animation)
        return nullptr;
    // The guard must stand before the call into the state, as that call can run listeners.
    StateCall call(this);
    return _state->setAnimation(trackIndex, animation, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    Animation* animation = _state ? animationNamed(name) : nullptr;
    if (!animation)
        return nullptr;
    StateCall call(this);
    return _state->addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* SkeletonAnimation::setEmptyAnimation(int trackIndex, float mixDuration)
{
    if (!_state)
        return nullptr;
    StateCall call(this);
    return _state->setEmptyAnimation(trackIndex, mixDuration);
}

void SkeletonAnimation::setEmptyAnimations(float mixDuration)
{
    if (!_state)
        return;
    StateCall call(this);
    _state->setEmptyAnimations(mixDuration);
}

TrackEntry* SkeletonAnimation::addEmptyAnimation(int trackIndex, float mixDuration, float delay)
{
    if (!_state)
        return nullptr;
    StateCall call(this);
    return _state->addEmptyAnimation(trackIndex, mixDuration, delay);
}

// Unlike animationNamed this tolerates missing data and does not log, so it can be used to probe
// for a name.
Animation* SkeletonAnimation::findAnimation(const std::string& name) const
{
    return _data ? _data->findAnimation(name) : nullptr;
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const { return _state ? _state->getCurrent(trackIndex) : nullptr; }

void SkeletonAnimation::clearTracks()
{
    if (!_state)
        return;
    StateCall call(this);
    _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex)
{
    if (!_state)
        return;
    StateCall call(this);
    _state->clearTrack(trackIndex);
}

// Wraps the entry's present listener instead of replacing it. After a Start and then an End
// listener are set, a Start report enters the End wrapper, does not match, and is passed to the
// Start wrapper inside. Setting the same type again hides the earlier listener of that type, and
// an empty one silences the type.
void SkeletonAnimation::setTrackListener(TrackEntry* entry, EventType type, const EventListener& listener)
{
    if (!entry)
        return;
    // Copied first, since the next statement overwrites the function that the new one has to call.
    TrackEntry::Listener previous = entry->listener;
    entry->listener = [previous, type, listener](EventType reported, TrackEntry* e, const Event* event) {
        if (reported != type) {
            if (previous)
                previous(reported, e, event);
        } else if (listener) {
            listener(e, const_cast<Event*>(event));
        }
    };
}

namespace {
// An empty listener must stay empty: wrapped in a lambda it would look set to setTrackListener,
// and calling it would throw.
SkeletonAnimation::EventListener entryOnly(const SkeletonAnimation::EntryListener& listener)
{
    if (!listener)
        return nullptr;
    return [listener](TrackEntry* entry, Event*) { listener(entry); };
}
} // namespace

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, const EntryListener& listener)
{
    setTrackListener(entry, EventType::Start, entryOnly(listener));
}

void SkeletonAnimation::setTrackInterruptListener(TrackEntry* entry, const EntryListener& listener)
{
    setTrackListener(entry, EventType::Interrupt, entryOnly(listener));
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, const EntryListener& listener)
{
    setTrackListener(entry, EventType::End, entryOnly(listener));
}

void SkeletonAnimation::setTrackDisposeListener(TrackEntry* entry, const EntryListener& listener)
{
    setTrackListener(entry, EventType::Dispose, entryOnly(listener));
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, const EntryListener& listener)
{
    setTrackListener(entry, EventType::Complete, entryOnly(listener));
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, const EventListener& listener)
{
    setTrackListener(entry, EventType::Event, listener);
}

} // namespace spine

// Sections: playing; timelines; named animations and callbacks; the action.
#include "rook/editor-support/timeline/ActionTimeline.h"

#include <cmath>
#include <new>

#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/scene/Node.h"

namespace rookstudio {
namespace timeline {

// Null when allocation fails. The result is autoreleased, so a caller that keeps it must retain
// it.
ActionTimeline* ActionTimeline::create()
{
    ActionTimeline* action = new (std::nothrow) ActionTimeline();
    if (action == nullptr)
        return nullptr;
    action->init();
    action->autorelease();
    return action;
}

ActionTimeline::~ActionTimeline()
{
    // Timelines can be held elsewhere and outlive this action. One that has since been given to
    // another action keeps that link.
    for (Timeline* timeline : _timelines)
        if (timeline->getActionTimeline() == this)
            timeline->setActionTimeline(nullptr);
}

// ---- playing ----

void ActionTimeline::play(const std::string& animationName, bool loop)
{
    // An unknown name changes nothing: whatever was playing goes on.
    auto found = _animationInfos.find(animationName);
    if (found != _animationInfos.end())
        gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

// Loops unless told otherwise.
void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

// The range runs to the end of the whole action, not to the end of a named animation.
void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    // The clock is set from the frame, so the next step measures its advance from there. resume()
    // comes before the timelines move, so that a pause made by code run during the jump is not
    // undone.
    _startFrame = startIndex;
    _endFrame = endIndex;
    _currentFrame = currentFrameIndex;
    _looping = loop;
    _elapsedTime = frameTime(_currentFrame);
    resume();
    gotoFrameOnTimelines(_currentFrame);
}

void ActionTimeline::gotoFrameAndPause(int startIndex)
{
    // _endFrame keeps its earlier value, so resuming plays from this frame to the end of the range
    // set before.
    _startFrame = _currentFrame = startIndex;
    _elapsedTime = frameTime(startIndex);
    pause();
    gotoFrameOnTimelines(startIndex);
}

void ActionTimeline::setCurrentFrame(int frameIndex)
{
    // Both ends of the range are allowed, and a frame outside it is ignored. Only the position and
    // the clock change here; the timelines are not moved until a step reaches another frame.
    if (frameIndex < _startFrame || frameIndex > _endFrame)
        return;
    _currentFrame = frameIndex;
    _elapsedTime = frameTime(frameIndex);
}

// ---- timelines ----

void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (timeline == nullptr)
        return;
    // The tag read here is the key under which removeTimeline looks again, so it must stay the
    // same while the timeline is in this action. A timeline already in the group is not added
    // twice.
    rook::Vector<Timeline*>& group = _timelinesByTag[timeline->getActionTag()];
    if (group.contains(timeline))
        return;
    _timelines.pushBack(timeline);
    group.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline)
{
    if (timeline == nullptr)
        return;
    auto found = _timelinesByTag.find(timeline->getActionTag());
    if (found == _timelinesByTag.end() || !found->second.contains(timeline))
        return;
    // The two erases may drop the last references, and the timeline is still used after them.
    timeline->retain();
    found->second.eraseObject(timeline);
    _timelines.eraseObject(timeline);
    timeline->setActionTimeline(nullptr);
    timeline->release();
}

// The size is read again on each pass, so a timeline appended during the walk is visited in the
// same walk.
template <class F>
void ActionTimeline::forEachTimeline(const F& visit)
{
    // By position over the live list, each timeline held while it runs: frame events may add
    // or remove timelines.
    for (ptrdiff_t i = 0; i < _timelines.size(); ++i) {
        Timeline* timeline = _timelines.at(i);
        timeline->retain();
        visit(timeline);
        timeline->release();
    }
}

void ActionTimeline::gotoFrameOnTimelines(int frameIndex)
{
    // Before the action has a target the timelines are left alone; the goto methods then only
    // record range, position and clock.
    if (_target == nullptr)
        return;
    forEachTimeline([frameIndex](Timeline* timeline) { timeline->gotoFrame(frameIndex); });
}

void ActionTimeline::stepToFrameOnTimelines(int frameIndex)
{
    forEachTimeline([frameIndex](Timeline* timeline) { timeline->stepToFrame(frameIndex); });
}

// ---- named animations and callbacks ----

void ActionTimeline::addAnimationInfo(const AnimationInfo& info)
{
    // The first animation of a name wins; a second one is ignored along with its callback. The end
    // callback is filed under the end frame with the name as key, so two animations that end on
    // the same frame keep separate callbacks.
    if (_animationInfos.count(info.name) != 0)
        return;
    _animationInfos[info.name] = info;
    addFrameEndCallFunc(info.endIndex, info.name, info.endCallback);
}

void ActionTimeline::removeAnimationInfo(const std::string& name)
{
    auto found = _animationInfos.find(name);
    if (found == _animationInfos.end())
        return;
    // Has to precede the erase, since the end frame is read from the entry being erased.
    removeFrameEndCallFunc(found->second.endIndex, name);
    _animationInfos.erase(found);
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const { return _animationInfos.count(name) != 0; }

const AnimationInfo& ActionTimeline::getAnimationInfo(const std::string& name) const
{
    // Static, so the reference returned for an unknown name stays valid. A reference to a found
    // entry lasts until that animation is removed.
    static const AnimationInfo none;
    auto found = _animationInfos.find(name);
    return found != _animationInfos.end() ? found->second : none;
}

void ActionTimeline::setAnimationEndCallFunc(const std::string& name, const std::function<void()>& callback)
{
    auto found = _animationInfos.find(name);
    if (found == _animationInfos.end())
        return;
    // Kept in the info as well as in the frame table, because clone() registers callbacks from the
    // infos.
    found->second.endCallback = callback;
    addFrameEndCallFunc(found->second.endIndex, name, callback);
}

void ActionTimeline::addFrameEndCallFunc(int frameIndex, const std::string& key, const std::function<void()>& callback)
{
    if (!callback)
        return;
    // A callback already there for the same frame and key is replaced.
    _frameEndCallFuncs[frameIndex][key] = callback;
}

void ActionTimeline::removeFrameEndCallFunc(int frameIndex, const std::string& key)
{
    auto found = _frameEndCallFuncs.find(frameIndex);
    if (found == _frameEndCallFuncs.end())
        return;
    found->second.erase(key);
    if (found->second.empty())
        _frameEndCallFuncs.erase(found);
}

void ActionTimeline::removeFrameEndCallFuncs(int frameIndex) { _frameEndCallFuncs.erase(frameIndex); }

void ActionTimeline::clearFrameEndCallFuncs() { _frameEndCallFuncs.clear(); }

void ActionTimeline::callFrameEndCallFuncs(int frameIndex)
{
    // Only callbacks of exactly this frame run, in the order of their keys. A step that goes from
    // frame 10 to 13 runs those of 13, not those of 11 and 12.
    auto found = _frameEndCallFuncs.find(frameIndex);
    if (found == _frameEndCallFuncs.end())
        return;
    // A copy: the callbacks may add or remove callbacks while they run.
    const std::map<std::string, std::function<void()>> callbacks = found->second;
    for (const auto& entry : callbacks)
        entry.second();
}

void ActionTimeline::fireFrameEvent(Frame* frame)
{
    if (_frameEventCallFunc)
        _frameEventCallFunc(frame);
}

// ---- the action ----

ActionTimeline* ActionTimeline::clone() const
{
    // Timelines are cloned, and end callbacks of named animations are registered again through
    // addAnimationInfo. Callbacks added directly with addFrameEndCallFunc, the last-frame
    // callback, the frame event callback and the playing position are not carried over.
    ActionTimeline* copy = create();
    copy->setDuration(_duration);
    copy->setTimeSpeed(_timeSpeed);
    for (const auto& group : _timelinesByTag)
        for (Timeline* timeline : group.second)
            copy->addTimeline(timeline->clone());
    for (const auto& info : _animationInfos)
        copy->addAnimationInfo(info.second);
    return copy;
}

void ActionTimeline::startWithTarget(rook::Node* target)
{
    // Read before the base call, which sets the new target.
    rook::Node* previous = _target;
    Action::startWithTarget(target);
    // The action takes over the target's tag, replacing a tag given to it before it was run.
    setTag(target->getTag());
    // Timelines left on the node run on before are let go (that node is not held).
    if (previous != nullptr && previous != target)
        for (Timeline* timeline : _timelines)
            if (timeline->getNode() == previous)
                timeline->setNode(nullptr);
    // Each node before its children; a tag carried by several nodes binds to the last visited.
    std::vector<rook::Node*> pending{target};
    // The vector serves as a stack. Children are pushed in reverse so that the first is popped
    // next: for children A and B, B is pushed, then A, and A's whole subtree is visited before B.
    while (!pending.empty()) {
        rook::Node* node = pending.back();
        pending.pop_back();
        if (auto* data = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::kComponentName))) {
            auto found = _timelinesByTag.find(data->getActionTag());
            if (found != _timelinesByTag.end()) {
                // A copy, so the loop does not depend on the group staying unchanged while nodes
                // are set.
                const rook::Vector<Timeline*> group = found->second;
                for (Timeline* timeline : group)
                    timeline->setNode(node);
            }
        }
        const auto& children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

void ActionTimeline::step(float delta)
{
    if (!_playing || _timelinesByTag.empty() || _duration == 0)
        return;
    _elapsedTime += double(delta * _timeSpeed);
    // Positions are measured in frames, in double precision, and a frame counts as reached
    // within kFrameTolerance: a clock that ticks exactly once a frame then lands on every
    // frame, the end frame included (the rounding of single-precision frame times would skip
    // some, and with them their frame-end callbacks).
    const double frames = _elapsedTime / double(_frameInterval);
    // Time short of a whole frame stays in _elapsedTime and adds up over later steps: at frame 10,
    // a position of 10.5 returns here and 11 goes on. The absolute value lets a negative time
    // speed move to earlier frames too.
    if (std::fabs(frames - double(_currentFrame)) < 1.0 - kFrameTolerance)
        return;
    const double endOffset = frames - double(_endFrame);
    // The end frame is shown for its full length. With end frame 20, a position of 20.4 still
    // belongs to this branch, and only about 21 counts as past the end.
    if (endOffset < 1.0 - kFrameTolerance) {
        // Below the end frame + 1 here; a negative time speed may take it below any int.
        _currentFrame = truncateToInt(frames + kFrameTolerance);
        stepToFrameOnTimelines(_currentFrame);
        callFrameEndCallFuncs(_currentFrame);
        // Uses the same tolerance as the truncation above, so it holds just when the frame stepped
        // to is the end frame.
        if (endOffset >= -kFrameTolerance && _lastFrameCallFunc)
            _lastFrameCallFunc();
        return;
    }
    // Cleared before the callbacks below run, so one that starts a new animation leaves it
    // playing.
    _playing = _looping;
    if (_looping) {
        // Restarts exactly at the start frame; time beyond the end is not carried into the next
        // round.
        gotoFrameAndPlay(_startFrame, _endFrame, true);
        return;
    }
    // Pulls the clock back onto the end frame. If a large step jumped over that frame, say from 18
    // to 23 with end frame 20, the lines below still show frame 20 and run its callbacks; if it is
    // already the current frame, nothing more is called.
    _elapsedTime = frameTime(_endFrame);
    if (_currentFrame == _endFrame)
        return;
    _currentFrame = _endFrame;
    stepToFrameOnTimelines(_endFrame);
    callFrameEndCallFuncs(_endFrame);
    if (_lastFrameCallFunc)
        _lastFrameCallFunc();
}

} // namespace timeline
} // namespace rookstudio

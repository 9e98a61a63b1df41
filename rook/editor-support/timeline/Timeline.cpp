/*
 * Playback works in two stages: seekKeyFrame or advanceKeyFrame sets the span fields and enters
 * the keyframe that becomes current, then applyKeyFrameSpan turns the same fields into a fraction
 * for that keyframe. Jumps and steps share these fields, so a step continues from wherever the
 * last jump or step ended. Frames join the track through attach, which like removeFrame changes
 * _edits; the forward walk compares that counter to notice a callback that altered the track.
 */
#include "rook/editor-support/timeline/Timeline.h"

#include <new>

#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/scene/Node.h"

namespace rookstudio {
namespace timeline {

Timeline* Timeline::create()
{
    Timeline* timeline = new (std::nothrow) Timeline();
    if (timeline != nullptr)
        timeline->autorelease();
    return timeline;
}

Timeline::~Timeline()
{
    // A frame that is still held elsewhere would otherwise keep a pointer to the destroyed
    // timeline.
    for (Frame* frame : _frames)
        frame->setTimeline(nullptr);
    if (_holdsNode)
        _node->release();
}

// ---- frames ----

void Timeline::attach(Frame* frame, ptrdiff_t position)
{
    _frames.insert(position, frame);
    frame->setTimeline(this);
    ++_edits;
}

void Timeline::addFrame(Frame* frame)
{
    if (frame == nullptr)
        return;
    ptrdiff_t position = _frames.size();
    // The search runs from the back, so adding in order costs one comparison. With frames at 0,
    // 10, 10, 20, a new 10 passes the 20 and stops at position 3, behind its equals.
    while (position > 0 && _frames.at(position - 1)->getFrameIndex() > frame->getFrameIndex())
        --position;
    attach(frame, position);
}

void Timeline::insertFrame(Frame* frame, int index)
{
    if (frame == nullptr)
        return;
    const ptrdiff_t count = _frames.size();
    ptrdiff_t position = index < 0 ? 0 : index > count ? count : index;
    const unsigned int at = frame->getFrameIndex();
    // Both neighbours may have an equal index, so a frame can be put before its equals here, which
    // addFrame never does. With frames at 0, 10, 20, a 15 asked for at position 1 fails, since 10
    // is below 15, and addFrame puts it at position 2.
    const bool fitsBefore = position == count || _frames.at(position)->getFrameIndex() >= at;
    const bool fitsAfter = position == 0 || _frames.at(position - 1)->getFrameIndex() <= at;
    if (!fitsBefore || !fitsAfter) {
        addFrame(frame);
        return;
    }
    attach(frame, position);
}

void Timeline::removeFrame(Frame* frame)
{
    if (frame == nullptr)
        return;
    if (_activeKeyFrame == frame)
        _activeKeyFrame = nullptr;
    _frames.eraseObject(frame);
    frame->setTimeline(nullptr);
    ++_edits;
    // The span positions may point past the frames that are left.
    _spanFromPosition = 0;
    _spanToPosition = 0;
    // A span of length 0 contains no frame index, so the next step cannot take the early return in
    // advanceKeyFrame on stale values.
    _spanStartIndex = 0;
    _spanLength = 0;
}

void Timeline::setNode(rook::Node* node)
{
    // A node of the tree may be removed and freed while the animation runs: the timeline holds
    // it, except the node its action timeline runs on, whose end removes the action.
    const bool hold = node != nullptr && (_actionTimeline == nullptr || _actionTimeline->getTarget() != node);
    // Retaining the new node before releasing the old one keeps the node alive when the same one
    // is set again.
    if (hold)
        node->retain();
    if (_holdsNode)
        _node->release();
    _node = node;
    // The decision is stored because the action timeline or its target may change later; working
    // it out again at release time could unbalance the count.
    _holdsNode = hold;
    for (Frame* frame : _frames)
        frame->setNode(node);
}

Timeline* Timeline::clone()
{
    Timeline* timeline = create();
    timeline->_actionTag = _actionTag;
    for (Frame* frame : _frames)
        timeline->addFrame(frame->clone());
    return timeline;
}

// ---- playing ----

void Timeline::gotoFrame(int frameIndex)
{
    if (_frames.empty())
        return;
    seekKeyFrame(unsigned(frameIndex));
    applyKeyFrameSpan(unsigned(frameIndex));
}

void Timeline::stepToFrame(int frameIndex)
{
    if (_frames.empty())
        return;
    advanceKeyFrame(unsigned(frameIndex));
    applyKeyFrameSpan(unsigned(frameIndex));
}

void Timeline::applyKeyFrameSpan(unsigned int frameIndex)
{
    if (_activeKeyFrame == nullptr)
        return;
    // With keyframes at 10 and 30, frame 15 gives (15 - 10) / 20 = 0.25. The length is 0 on the
    // last keyframe, which has nothing to move towards, so the division is skipped.
    const float percent = _spanLength == 0 ? 0.0f : float(frameIndex - _spanStartIndex) / float(_spanLength);
    _activeKeyFrame->apply(percent);
}

void Timeline::seekKeyFrame(unsigned int frameIndex)
{
    const int n = int(_frames.size());
    auto index = [this](int position) { return _frames.at(position)->getFrameIndex(); };
    Frame* from;
    Frame* to;
    bool force = false;
    if (frameIndex < index(0)) {
        // Ahead of the first keyframe the current frame is already the first one, so a change of
        // frame alone would miss the crossing. With the first keyframe at 10, a jump from 15 to 5
        // finds the old start 10 >= 10 and enters it again; the jump back is caught below by the
        // old start 0 < 10.
        force = _spanStartIndex >= index(0);
        _spanFromPosition = _spanToPosition = 0;
        _spanStartIndex = 0;
        _spanLength = index(0);
        from = to = _frames.at(0);
    } else if (frameIndex >= index(n - 1)) {
        from = to = _frames.at(n - 1);
        // A jump to or beyond the last keyframe enters it again each time if it is one that is
        // entered when passed.
        force = from->isEnterWhenPassed();
        _spanFromPosition = n - 1;
        _spanToPosition = 0;
        _spanStartIndex = index(n - 1);
        _spanLength = 0;
    } else {
        int low = 0, high = n - 1, target = 0;
        while (low <= high) {
            const int mid = (low + high) / 2;
            // Reading mid + 1 stays in range: the last keyframe lies above frameIndex in this
            // branch, so the first test fails there. With frames at 0, 10, 10, 20, index 10 fails
            // at position 1 and matches at 2, so the last of equal frames is chosen and the span
            // is never empty.
            if (index(mid) <= frameIndex && frameIndex < index(mid + 1)) {
                target = mid;
                break;
            }
            if (index(mid) > frameIndex)
                high = mid - 1;
            else
                low = mid + 1;
        }
        if (target == 0 && _spanStartIndex < index(0))
            force = true;
        _spanFromPosition = target;
        _spanToPosition = target + 1;
        from = _frames.at(target);
        to = _frames.at(target + 1);
        _spanStartIndex = index(target);
        _spanLength = index(target + 1) - index(target);
    }
    if (force || from != _activeKeyFrame) {
        _activeKeyFrame = from;
        enter(from, to, int(frameIndex));
    }
}

void Timeline::advanceKeyFrame(unsigned int frameIndex)
{
    // Inside the current span nothing is entered; only the fraction changes, in applyKeyFrameSpan.
    if (_spanStartIndex <= frameIndex && frameIndex < _spanStartIndex + _spanLength)
        return;
    const int n = int(_frames.size());
    auto index = [this](int position) { return _frames.at(position)->getFrameIndex(); };
    if (_spanFromPosition >= n || _spanToPosition >= n)
        _spanFromPosition = _spanToPosition = 0;

    Frame* from = _frames.at(_spanFromPosition);
    Frame* to = _frames.at(_spanToPosition);
    if (frameIndex < index(0)) {
        _spanStartIndex = 0;
        _spanLength = index(0);
        from = to = _frames.at(0);
    } else {
        if (frameIndex >= index(n - 1)) {
            // Already resting on the last keyframe: walking on would wrap round and enter the
            // frames again.
            if (_spanStartIndex >= index(n - 1))
                return;
            frameIndex = index(n - 1);
        }
        // A walk of at most one lap: the frames are in order, so it ends at the span.
        for (int steps = 0; steps <= n; ++steps) {
            // The end of the old span starts the new one. With keyframes at 0, 10, 20 and the span
            // 0 to 10, a step to 25 is cut to 20: the walk passes 10, entering it if it asks for
            // that, and stops at 20 because the indices are equal.
            _spanFromPosition = _spanToPosition;
            from = _frames.at(_spanFromPosition);
            _spanStartIndex = from->getFrameIndex();
            _spanToPosition = _spanFromPosition + 1 >= n ? 0 : _spanFromPosition + 1;
            to = _frames.at(_spanToPosition);
            if (frameIndex == from->getFrameIndex() ||
                (from->getFrameIndex() < frameIndex && frameIndex < to->getFrameIndex()))
                break;
            if (from->isEnterWhenPassed()) {
                // A frame event's callback may change the frames: the walk then ends there.
                const unsigned edits = _edits;
                enter(from, to, int(from->getFrameIndex()));
                if (edits != _edits)
                    return;
            }
        }
        // The next position has wrapped to the first frame here, and subtracting its lower index
        // the wrong way round would wrap the unsigned length; using the same frame twice gives 0.
        if (_spanFromPosition == n - 1)
            to = from;
        _spanLength = to->getFrameIndex() - from->getFrameIndex();
    }
    _activeKeyFrame = from;
    enter(from, to, int(frameIndex));
}

void Timeline::enter(Frame* frame, Frame* next, int frameIndex)
{
    // Kept alive through callbacks that remove it.
    frame->retain();
    next->retain();
    frame->enterFrame(next, frameIndex);
    next->release();
    frame->release();
}

} // namespace timeline
} // namespace rookstudio

/*
 * Turns progress over all loops into a position within one loop and shows, in order, the frames
 * whose start has been reached and that this loop has not shown yet. Initialisation builds the
 * table of frame starts as fractions of a loop. Starting the action rewinds the frame cursor and
 * the loop count and may save the sprite's frame; updates then move both forward, and stopping
 * puts the saved frame back.
 */
#include "rook/scene/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

const char* const Animate::FRAME_DISPLAYED_EVENT = "RKAnimationFrameDisplayedNotification";

Animate* Animate::create(Animation* animation)
{
    return createAutoreleased<Animate>([animation](Animate* a) { return a->initWithAnimation(animation); });
}

Animate::~Animate()
{
    RK_SAFE_RELEASE(_animation);
    RK_SAFE_RELEASE(_origFrame);
    RK_SAFE_RELEASE(_frameDisplayedEvent);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        log("Animate::initWithAnimation: argument Animation must be non-nullptr");
        return false;
    }
    const float singleDuration = animation->getDuration();
    // The action lasts for all loops together: 0.5 seconds per loop and 3 loops give 1.5.
    if (!ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops())))
        return false;

    _nextFrame = 0;
    setAnimation(animation);
    RK_SAFE_RELEASE_NULL(_origFrame);
    _executedLoops = 0;

    // Each frame begins at the share of one loop that the frames before it take. Without any
    // time to share (no delay units, or no delay per unit) the frames share it by their units,
    // or all begin at once.
    const float totalUnits = animation->getTotalDelayUnits();
    const float unit = totalUnits > 0.f ? singleDuration / totalUnits : 0.f;
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    _splitTimes.clear();
    _splitTimes.reserve(frames.size());
    // The sum grows only after a frame's split is stored, so the first frame begins at 0. Delay
    // units 1, 2, 1 over a loop of 2 seconds give a unit of 0.5 and the splits 0, 0.25 and 0.75.
    float accumulated = 0.f;
    for (AnimationFrame* frame : frames) {
        float split = 0.f;
        if (singleDuration > 0.f && totalUnits > 0.f)
            split = (accumulated * unit) / singleDuration;
        else if (totalUnits > 0.f)
            split = accumulated / totalUnits;
        _splitTimes.push_back(split);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    setRetained(_animation, animation);
}

// Null when the target is null as well as when it is another kind of node, so callers need just
// one check.
Sprite* Animate::sprite() const
{
    return dynamic_cast<Sprite*>(_target);
}

Animate* Animate::clone() const
{
    return _animation ? Animate::create(_animation->clone()) : nullptr;
}

Animate* Animate::reverse() const
{
    if (!_animation)
        return nullptr;
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // The frames are cloned, so the reversed animation does not share frame objects with this
        // one.
        AnimationFrame* copy = (*it)->clone();
        if (!copy)
            break;
        reversed.pushBack(copy);
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation)
        return nullptr;
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A frame saved by an earlier run is dropped first, so a restart saves what the sprite shows
    // now.
    RK_SAFE_RELEASE_NULL(_origFrame);
    Sprite* shown = sprite();
    if (shown && _animation && _animation->getRestoreOriginalFrame()) {
        _origFrame = shown->getSpriteFrame();
        // Retained because the sprite shows other frames during the run and may let go of this
        // one.
        RK_SAFE_RETAIN(_origFrame);
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    Sprite* shown = sprite();
    // The restore flag is asked again here, so turning it off during the run leaves the last shown
    // frame in place.
    if (shown && _origFrame && _animation && _animation->getRestoreOriginalFrame()) {
        // Changing the frame must not change how the sprite blends.
        const BlendFunc blend = shown->getBlendFunc();
        shown->setSpriteFrame(_origFrame);
        shown->setBlendFunc(blend);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    Sprite* shown = sprite();
    if (!shown || !_animation)
        return;

    // Within all loops t runs once from 0 to 1; find the loop and the time within it. At 1
    // exactly the last loop ends on its last frame.
    if (t < 1.f) {
        // With 3 loops, t = 0.6 gives 1.8: loop number 1, and 0.8 of the way through it.
        const float loopsDone = t * static_cast<float>(_animation->getLoops());
        const auto loopNumber = static_cast<unsigned int>(loopsDone);
        if (loopNumber > _executedLoops) {
            // A new loop shows its frames from the first again; without this the cursor would stay
            // past the last one.
            _nextFrame = 0;
            _executedLoops++;
        }
        t = std::fmod(loopsDone, 1.f);
    }

    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    // Frames added after initialisation have no split time and are never shown.
    const int count = static_cast<int>(std::min(static_cast<size_t>(frames.size()), _splitTimes.size()));
    // One long step can pass several frames. With splits 0, 0.25 and 0.75, the cursor at 1 and t =
    // 0.8, frames 1 and 2 are both set and announced, and frame 2 stays visible.
    for (int i = _nextFrame; i < count; ++i) {
        if (_splitTimes[static_cast<size_t>(i)] > t)
            break;
        AnimationFrame* frame = frames.at(i);
        const BlendFunc blend = shown->getBlendFunc();
        _currentFrameIndex = i;
        shown->setSpriteFrame(frame->getSpriteFrame());
        shown->setBlendFunc(blend);

        const ValueMap& userInfo = frame->getUserInfo();
        if (!userInfo.empty()) {
            if (!_frameDisplayedEvent)
                _frameDisplayedEvent = new EventCustom(FRAME_DISPLAYED_EVENT);
            // The event and its info are reused for each announced frame, so a listener must copy
            // whatever it wants to keep after the dispatch.
            _frameDisplayedInfo.target = _target;
            _frameDisplayedInfo.userInfo = &userInfo;
            _frameDisplayedEvent->setUserData(&_frameDisplayedInfo);
            Director::getInstance()->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
        }
        _nextFrame = i + 1;
    }
}

} // namespace rook

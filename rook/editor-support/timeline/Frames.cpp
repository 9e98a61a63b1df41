// Sections: constants and creation; transform kinds; appearance kinds; inner action, event and
// playable kinds.
#include "rook/editor-support/timeline/Frames.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/Timeline.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Component.h"
#include "rook/scene/Node.h"
#include "rook/scene/PlayableProtocol.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rookstudio {
namespace timeline {

// As an inner action's animation name, this selects the whole inner timeline, from frame 0 to its
// duration.
const char* const kAnimationAll = "-- ALL --";
const char* const kPlayableStart = "start";
const char* const kPlayableStop = "stop";
// The component name under which PlayableFrame looks for something to play when the node itself is
// not playable.
const char* const kPlayableExtension = "playable_extension";

namespace {

// The integer part of an interpolated channel, kept as the byte it is stored in. Eased
// progress may leave 0..1 (overshooting curves, or custom curves of any parameters): values
// outside the int range saturate rather than overflow the conversion.
uint8_t channelByte(float value)
{
    // The narrowing keeps the low eight bits and does not clamp: 127.9 gives 127, while 260.7
    // gives 260 and then 4.
    return uint8_t(truncateToInt(value));
}

// The frame is autoreleased, so a caller that keeps it must retain it. Null when allocation fails.
template <class T>
T* make()
{
    T* frame = new (std::nothrow) T();
    if (frame != nullptr)
        frame->autorelease();
    return frame;
}

} // namespace

// ---- constants and creation ----

VisibleFrame* VisibleFrame::create() { return make<VisibleFrame>(); }
TextureFrame* TextureFrame::create() { return make<TextureFrame>(); }
RotationFrame* RotationFrame::create() { return make<RotationFrame>(); }
SkewFrame* SkewFrame::create() { return make<SkewFrame>(); }
RotationSkewFrame* RotationSkewFrame::create() { return make<RotationSkewFrame>(); }
PositionFrame* PositionFrame::create() { return make<PositionFrame>(); }
ScaleFrame* ScaleFrame::create() { return make<ScaleFrame>(); }
AnchorPointFrame* AnchorPointFrame::create() { return make<AnchorPointFrame>(); }
InnerActionFrame* InnerActionFrame::create() { return make<InnerActionFrame>(); }
ColorFrame* ColorFrame::create() { return make<ColorFrame>(); }
AlphaFrame* AlphaFrame::create() { return make<AlphaFrame>(); }
ZOrderFrame* ZOrderFrame::create() { return make<ZOrderFrame>(); }
BlendFuncFrame* BlendFuncFrame::create() { return make<BlendFuncFrame>(); }
PlayableFrame* PlayableFrame::create() { return make<PlayableFrame>(); }

// Does not use make, because init has to run to set the enter-when-passed flag.
EventFrame* EventFrame::create()
{
    EventFrame* frame = new (std::nothrow) EventFrame();
    if (frame == nullptr)
        return nullptr;
    frame->init();
    frame->autorelease();
    return frame;
}

// ---- transform kinds ----

void VisibleFrame::enterFrame(Frame*, int)
{
    // A BoneNode reports this change to its skeleton through its setVisible override.
    if (_node != nullptr)
        _node->setVisible(_visible);
}

// As in the other clone methods, the kind's own value is set here and copyFrameProperties adds
// index, tween flag, tween type and easing. The node and timeline are not carried over; the copy
// has to be given its own.
Frame* VisibleFrame::clone()
{
    VisibleFrame* frame = create();
    frame->setVisible(_visible);
    frame->copyFrameProperties(this);
    return frame;
}

// Stores the distance to the next keyframe for applyProgress. From 30 towards 90 it is 60, so a
// progress of 0.25 gives 45. The last keyframe gets itself as next, so its distance is 0.
void RotationFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    _node->setRotation(_rotation);
    if (_tween) {
        // A next frame of another kind gives null here, and the rotation then holds still until
        // that frame.
        auto* other = dynamic_cast<RotationFrame*>(next);
        _betweenRotation = other != nullptr ? other->_rotation - _rotation : 0;
    }
}

void RotationFrame::applyProgress(float percent)
{
    // With no distance to cover, the value set by enterFrame stands and the node is not touched
    // again.
    if (_node != nullptr && _betweenRotation != 0)
        _node->setRotation(_rotation + percent * _betweenRotation);
}

Frame* RotationFrame::clone()
{
    RotationFrame* frame = create();
    frame->setRotation(_rotation);
    frame->copyFrameProperties(this);
    return frame;
}

// Does not check _node; both callers do so first.
void SkewFrame::setAngles(float x, float y)
{
    _node->setSkewX(x);
    _node->setSkewY(y);
}

void SkewFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    setAngles(_skewX, _skewY);
    // Without tweening the distances keep their old values, which is harmless because Frame::apply
    // then returns before applyProgress.
    if (_tween) {
        auto* other = dynamic_cast<SkewFrame*>(next);
        _betweenSkewX = other != nullptr ? other->_skewX - _skewX : 0;
        _betweenSkewY = other != nullptr ? other->_skewY - _skewY : 0;
    }
}

void SkewFrame::applyProgress(float percent)
{
    // A difference on one axis is enough to write both; the other axis is then given its keyframe
    // value again.
    if (_node != nullptr && (_betweenSkewX != 0 || _betweenSkewY != 0))
        setAngles(_skewX + percent * _betweenSkewX, _skewY + percent * _betweenSkewY);
}

Frame* SkewFrame::clone()
{
    SkewFrame* frame = create();
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    frame->copyFrameProperties(this);
    return frame;
}

// Sends the same two stored angles to the node's rotation skews instead of its skews, which is
// what sets this kind apart from SkewFrame.
void RotationSkewFrame::setAngles(float x, float y)
{
    _node->setRotationSkewX(x);
    _node->setRotationSkewY(y);
}

Frame* RotationSkewFrame::clone()
{
    // Needs its own create call, or the copy would be a plain SkewFrame and drive the wrong
    // properties.
    RotationSkewFrame* frame = create();
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    frame->copyFrameProperties(this);
    return frame;
}

// From (10, 20) towards (30, 20) the distances are 20 and 0, so a progress of 0.5 puts the node at
// (20, 20).
void PositionFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    _node->setPosition(_position);
    if (_tween) {
        auto* other = dynamic_cast<PositionFrame*>(next);
        _betweenX = other != nullptr ? other->_position.x - _position.x : 0;
        _betweenY = other != nullptr ? other->_position.y - _position.y : 0;
    }
}

void PositionFrame::applyProgress(float percent)
{
    // Computed from the keyframe's own position and not from the node's present one, so repeated
    // updates add up no error and progress may jump either way.
    if (_node != nullptr && (_betweenX != 0 || _betweenY != 0))
        _node->setPosition(rook::Vec2(_position.x + _betweenX * percent, _position.y + _betweenY * percent));
}

Frame* PositionFrame::clone()
{
    PositionFrame* frame = create();
    frame->setPosition(_position);
    frame->copyFrameProperties(this);
    return frame;
}

void ScaleFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    if (_tween) {
        auto* other = dynamic_cast<ScaleFrame*>(next);
        // Each axis has its own distance, so a node can stretch along one while the other stays
        // fixed.
        _betweenScaleX = other != nullptr ? other->_scaleX - _scaleX : 0;
        _betweenScaleY = other != nullptr ? other->_scaleY - _scaleY : 0;
    }
}

void ScaleFrame::applyProgress(float percent)
{
    if (_node == nullptr || (_betweenScaleX == 0 && _betweenScaleY == 0))
        return;
    // Eased progress may exceed 1: from scale 1 towards 2, a progress of 1.2 gives 2.2 for that
    // moment.
    _node->setScaleX(_scaleX + _betweenScaleX * percent);
    _node->setScaleY(_scaleY + _betweenScaleY * percent);
}

Frame* ScaleFrame::clone()
{
    ScaleFrame* frame = create();
    frame->setScaleX(_scaleX);
    frame->setScaleY(_scaleY);
    frame->copyFrameProperties(this);
    return frame;
}

void AnchorPointFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    if (_tween) {
        auto* other = dynamic_cast<AnchorPointFrame*>(next);
        // The distance is a vector here; zero stands for no following anchor keyframe.
        _betweenAnchorPoint = other != nullptr ? other->_anchorPoint - _anchorPoint : rook::Vec2::ZERO;
    }
    _node->setAnchorPoint(_anchorPoint);
}

void AnchorPointFrame::applyProgress(float percent)
{
    if (_node != nullptr && (_betweenAnchorPoint.x != 0 || _betweenAnchorPoint.y != 0))
        _node->setAnchorPoint(_anchorPoint + _betweenAnchorPoint * percent);
}

Frame* AnchorPointFrame::clone()
{
    AnchorPointFrame* frame = create();
    frame->setAnchorPoint(_anchorPoint);
    frame->copyFrameProperties(this);
    return frame;
}

// A z order has no in-between values, so it changes in one step on entry. A BoneNode passes the
// change on to its skeleton.
void ZOrderFrame::enterFrame(Frame*, int)
{
    if (_node != nullptr)
        _node->setLocalZOrder(_zOrder);
}

Frame* ZOrderFrame::clone()
{
    ZOrderFrame* frame = create();
    frame->setZOrder(_zOrder);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- appearance kinds ----

void TextureFrame::setNode(rook::Node* node)
{
    Frame::setNode(node);
    // The cast is done once per node instead of on each entry. A node that is not a sprite leaves
    // null, and enterFrame then does nothing.
    _sprite = dynamic_cast<rook::Sprite*>(node);
}

void TextureFrame::enterFrame(Frame*, int)
{
    if (_sprite == nullptr)
        return;
    // A texture change never changes the sprite's blending.
    const rook::BlendFunc blend = _sprite->getBlendFunc();
    // The name is tried as a sprite frame in the cache first; only when none is found is it used
    // as the name of a texture.
    if (rook::SpriteFrame* frame = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName))
        _sprite->setSpriteFrame(frame);
    else
        _sprite->setTexture(_textureName);
    // Setting a frame or texture may have changed the blend function, so it is compared and put
    // back only when it differs.
    const rook::BlendFunc now = _sprite->getBlendFunc();
    if (now.src != blend.src || now.dst != blend.dst)
        _sprite->setBlendFunc(blend);
}

Frame* TextureFrame::clone()
{
    TextureFrame* frame = create();
    frame->setTextureName(_textureName);
    frame->copyFrameProperties(this);
    return frame;
}

void ColorFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    _node->setColor(_color);
    if (_tween) {
        auto* other = dynamic_cast<ColorFrame*>(next);
        // Without a following colour keyframe the target is the frame's own colour, which makes
        // all three differences 0.
        const rook::Color3B target = other != nullptr ? other->_color : _color;
        // Widened to int because a difference can be negative: from 200 to 50 it is -150, which a
        // byte cannot hold.
        _betweenRed = int(target.r) - int(_color.r);
        _betweenGreen = int(target.g) - int(_color.g);
        _betweenBlue = int(target.b) - int(_color.b);
    }
}

void ColorFrame::applyProgress(float percent)
{
    if (_node == nullptr || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0))
        return;
    // Continuing that example, a progress of 0.5 gives -75 + 200 = 125.
    auto channel = [percent](int between, uint8_t value) { return channelByte(float(between) * percent + float(value)); };
    _node->setColor(rook::Color3B(channel(_betweenRed, _color.r), channel(_betweenGreen, _color.g),
                                  channel(_betweenBlue, _color.b)));
}

Frame* ColorFrame::clone()
{
    ColorFrame* frame = create();
    frame->setColor(_color);
    frame->copyFrameProperties(this);
    return frame;
}

void AlphaFrame::enterFrame(Frame* next, int)
{
    if (_node == nullptr)
        return;
    _node->setOpacity(_alpha);
    if (_tween) {
        auto* other = dynamic_cast<AlphaFrame*>(next);
        _betweenAlpha = other != nullptr ? int(other->_alpha) - int(_alpha) : 0;
    }
}

void AlphaFrame::applyProgress(float percent)
{
    // There is no test for a zero difference here, so the opacity is written at every progress, if
    // need be with the same value.
    if (_node != nullptr)
        _node->setOpacity(channelByte(float(_betweenAlpha) * percent + float(_alpha)));
}

Frame* AlphaFrame::clone()
{
    AlphaFrame* frame = create();
    frame->setAlpha(_alpha);
    frame->copyFrameProperties(this);
    return frame;
}

void BlendFuncFrame::enterFrame(Frame*, int)
{
    // The cast of a null node gives null, so this one test covers both a missing node and one that
    // does not blend.
    if (auto* blending = dynamic_cast<rook::BlendProtocol*>(_node))
        blending->setBlendFunc(_blendFunc);
}

Frame* BlendFuncFrame::clone()
{
    BlendFuncFrame* frame = create();
    frame->setBlendFunc(_blendFunc);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- inner action, event and playable kinds ----

void InnerActionFrame::setStartFrameIndex(int index)
{
    // Ignored while the frame goes by animation name, so setEnterWithName must be called before
    // the setter that belongs to the mode. setAnimationName is ignored in the opposite case.
    if (!_enterWithName)
        _startFrameIndex = index;
}

void InnerActionFrame::setEndFrameIndex(int index)
{
    if (!_enterWithName)
        _endFrameIndex = index;
}

void InnerActionFrame::setAnimationName(const std::string& name)
{
    if (_enterWithName)
        _animationName = name;
}

void InnerActionFrame::enterFrame(Frame*, int)
{
    if (_node == nullptr)
        return;
    // The inner timeline is found as the action on the node that carries the node's own tag;
    // without such an action the frame has no effect.
    auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
    if (inner == nullptr)
        return;
    // Shows one still frame, so neither the range nor the outer timeline's length matters.
    if (_innerActionType == SingleFrame) {
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    // These stored indexes also serve as the fallback when the animation name is not known to the
    // inner timeline.
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == kAnimationAll) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->IsAnimationInfoExists(_animationName)) {
            const AnimationInfo& info = inner->getAnimationInfo(_animationName);
            start = info.startIndex;
            end = info.endIndex;
        }
    }
    // The inner playback does not run past the end of the outer timeline.
    if (ActionTimeline* outer = _timeline != nullptr ? _timeline->getActionTimeline() : nullptr) {
        // In 64 bits: durations and indexes from a file may be anything.
        const int64_t remaining = int64_t(outer->getDuration()) - int64_t(_frameIndex) - (int64_t(end) - start);
        // For an outer duration of 100, this frame at 80 and an inner range of 0 to 50, remaining
        // is 100 - 80 - 50 = -30, so the end moves from 50 to 20. The lower bound keeps the result
        // within int.
        if (remaining < 0)
            end = int(std::max<int64_t>(int64_t(end) + remaining, INT32_MIN));
    }
    if (_innerActionType == LoopAction)
        inner->gotoFrameAndPlay(start, end, true);
    else if (_innerActionType == NoLoopAction)
        inner->gotoFrameAndPlay(start, end, false);
}

Frame* InnerActionFrame::clone()
{
    InnerActionFrame* frame = create();
    frame->setInnerActionType(_innerActionType);
    frame->setSingleFrameIndex(_singleFrameIndex);
    if (_enterWithName) {
        // Must come before setAnimationName, which drops the name while the mode is off.
        frame->setEnterWithName(true);
        frame->setAnimationName(_animationName);
    } else {
        frame->setStartFrameIndex(_startFrameIndex);
        frame->setEndFrameIndex(_endFrameIndex);
    }
    frame->copyFrameProperties(this);
    return frame;
}

// Marks the event as one to enter even when playback has gone past its index between two updates,
// so that it is not lost.
void EventFrame::init() { _enterWhenPassed = true; }

void EventFrame::setNode(rook::Node* node)
{
    Frame::setNode(node);
    // Gives null unless setTimeline was called before setNode. enterFrame does not depend on this
    // field.
    _action = _timeline != nullptr ? _timeline->getActionTimeline() : nullptr;
}

void EventFrame::enterFrame(Frame*, int currentFrameIndex)
{
    // The owner as it is now: the one remembered when the node was set may be gone (neither
    // holds the other).
    ActionTimeline* action = _timeline != nullptr ? _timeline->getActionTimeline() : nullptr;
    if (action == nullptr)
        return;
    // Made signed so that the comparisons below stay correct should the other side be negative.
    const int index = int(_frameIndex);
    // Only events inside the range being played count, both ends included: with a range of 10 to
    // 40, an event at 50 is not reported.
    if (index < action->getStartFrame() || index > action->getEndFrame())
        return;
    // Playback must have reached the event: one at index 12 is held back at frame 10 and reported
    // at 13.
    if (index <= currentFrameIndex)
        raiseEvent();
}

Frame* EventFrame::clone()
{
    // create also sets the enter-when-passed flag, which copyFrameProperties does not copy.
    EventFrame* frame = create();
    frame->setEvent(_event);
    frame->copyFrameProperties(this);
    return frame;
}

void PlayableFrame::enterFrame(Frame*, int)
{
    if (_node == nullptr)
        return;
    // The node itself takes precedence; its component is consulted only when the node is not
    // playable.
    auto* playable = dynamic_cast<rook::PlayableProtocol*>(_node);
    if (playable == nullptr)
        playable = dynamic_cast<rook::PlayableProtocol*>(_node->getComponent(kPlayableExtension));
    if (playable == nullptr)
        return;
    // Any other act leaves the playable as it is.
    if (_playableAct == kPlayableStart)
        playable->start();
    else if (_playableAct == kPlayableStop)
        playable->stop();
}

Frame* PlayableFrame::clone()
{
    PlayableFrame* frame = create();
    frame->setPlayableAct(_playableAct);
    frame->copyFrameProperties(this);
    return frame;
}

} // namespace timeline
} // namespace rookstudio

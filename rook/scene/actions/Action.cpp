/*
 * Keeps track of the node an action works on and implements two actions that depend on another
 * object. Speed forwards start, stop and completion to a retained inner action and scales the time
 * it passes on. Follow works out its limits once, at init, and then places its target from the
 * followed node's position on each step. Targets are plain pointers, so forgetTarget has to clear
 * them before the node goes away.
 */
#include "rook/scene/actions/Action.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/StringUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

// ---------------------------------------------------------------------------
// Action

std::string Action::description() const
{
    return StringUtils::format("<Action | Tag = %d", _tag);
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

// The two pointers are tested separately because after stop() only the original target may still
// name the node.
void Action::forgetTarget(const Node* node)
{
    if (_target == node)
        _target = nullptr;
    if (_originalTarget == node)
        _originalTarget = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

// ---------------------------------------------------------------------------
// Speed

Speed* Speed::create(ActionInterval* action, float speed)
{
    // Made with plain new, not createAutoreleased, so getStepFacts() stays 0 for this object.
    Speed* ret = new (std::nothrow) Speed();
    if (ret && ret->initWithAction(action, speed)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Speed::~Speed()
{
    RK_SAFE_RELEASE(_innerAction);
}

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    if (!action) {
        log("Speed::initWithAction error: action is nullptr!");
        return false;
    }
    setRetained(_innerAction, action);
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action)
{
    setRetained(_innerAction, action);
}

// The copy gets an inner action of its own. If the inner clone is null, create refuses it and the
// result is null as well.
Speed* Speed::clone() const
{
    return _innerAction ? Speed::create(_innerAction->clone(), _speed) : nullptr;
}

Speed* Speed::reverse() const
{
    return _innerAction ? Speed::create(_innerAction->reverse(), _speed) : nullptr;
}

void Speed::startWithTarget(Node* target)
{
    // Returns before the base class records the target, so a refused start leaves the target as it
    // was.
    if (!target || !_innerAction) {
        log("Speed::startWithTarget error: target(%p) or _innerAction(%p) is nullptr!",
            static_cast<void*>(target), static_cast<void*>(_innerAction));
        return;
    }
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop()
{
    if (_innerAction)
        _innerAction->stop();
    Action::stop();
}

void Speed::forgetTarget(const Node* node)
{
    Action::forgetTarget(node);
    forgetTargetIn(_innerAction, node);
}

// At speed 2 a frame of 0.1 s advances the inner action by 0.2 s; at speed 0 it gets no time at
// all.
void Speed::step(float dt)
{
    // Without an inner action there is nothing to run; isDone() then ends the action.
    if (_innerAction)
        _innerAction->step(dt * _speed);
}

bool Speed::isDone() const
{
    return _innerAction ? _innerAction->isDone() : true;
}

// ---------------------------------------------------------------------------
// Follow

Follow* Follow::create(Node* followedNode, const Rect& rect)
{
    return createWithOffset(followedNode, 0.f, 0.f, rect);
}

Follow* Follow::createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect)
{
    Follow* ret = new (std::nothrow) Follow();
    if (ret && ret->initWithTargetAndOffset(followedNode, xOffset, yOffset, rect)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Follow::~Follow()
{
    RK_SAFE_RELEASE(_followedNode);
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect)
{
    return initWithTargetAndOffset(followedNode, 0.f, 0.f, rect);
}

bool Follow::initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect)
{
    if (!followedNode) {
        log("Follow::initWithTarget error: followedNode is nullptr!");
        return false;
    }
    setRetained(_followedNode, followedNode);
    _worldRect = rect;
    // A rect equal to Rect::ZERO means no limits, and step() then follows without clamping.
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;

    const Size winSize = Director::getInstance()->getWinSize();
    _fullScreenSize = winSize;
    _offsetX = xOffset;
    _offsetY = yOffset;
    // The point in the window where the followed node is held: 800 by 600 with offset (50, 0)
    // gives (450, 300).
    _halfScreenSize = Vec2(winSize.width * 0.5f + _offsetX, winSize.height * 0.5f + _offsetY);

    if (!_boundarySet)
        return true;

    // These limit the target's position, not the followed node's. A world from x = 0 to 2000 in a
    // window 800 wide gives left -1200 and right 0.
    _leftBoundary = winSize.width - (rect.origin.x + rect.size.width);
    _rightBoundary = -rect.origin.x;
    _bottomBoundary = winSize.height - (rect.origin.y + rect.size.height);
    _topBoundary = -rect.origin.y;

    // A world narrower than the window pins the view to the middle of the two ends.
    if (_rightBoundary < _leftBoundary)
        _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
    // A world 400 high, starting at 0, in a window 600 high gives bottom 200 and top 0, so both
    // become 100.
    if (_topBoundary < _bottomBoundary)
        _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;

    // With one possible value on each axis there is nothing to scroll, and step() leaves the
    // target alone. A world exactly the size of the window ends up here too.
    if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary)
        _boundaryFullyCovered = true;
    return true;
}

namespace {
// Takes the two limits in either order.
float clampBetween(float value, float a, float b)
{
    return std::min(std::max(value, std::min(a, b)), std::max(a, b));
}
} // namespace

void Follow::step(float /*dt*/)
{
    if (!_target || !_followedNode)
        return;
    const Vec2& p = _followedNode->getPosition();
    if (_boundarySet) {
        if (_boundaryFullyCovered)
            return;
        // The target moves opposite to the followed node. With no offset, an 800 wide window and
        // limits -1200 to 0, a node at x = 1000 gives -600, and one at x = 1700 gives -1300,
        // clamped to -1200.
        const Vec2 wanted = _halfScreenSize - p;
        _target->setPosition(Vec2(clampBetween(wanted.x, _leftBoundary, _rightBoundary),
                                  clampBetween(wanted.y, _bottomBoundary, _topBoundary)));
    } else {
        _target->setPosition(_halfScreenSize - p);
    }
}

// Following has no duration and ends when the followed node stops running. The retained pointer
// keeps that question valid.
bool Follow::isDone() const
{
    return !_followedNode || !_followedNode->isRunning();
}

// Goes through init again, so the limits are worked out anew from the window size at the time of
// cloning.
Follow* Follow::clone() const
{
    return _followedNode ? Follow::createWithOffset(_followedNode, _offsetX, _offsetY, _worldRect) : nullptr;
}

Follow* Follow::reverse() const
{
    return clone();
}

} // namespace rook

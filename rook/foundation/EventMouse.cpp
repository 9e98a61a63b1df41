/*
 * Keeps the current, previous and first cursor points of a mouse event in view coordinates and
 * converts them through the director only when a location is asked for.
 */
#include "rook/foundation/EventMouse.h"

#include "rook/foundation/Director.h"

namespace rook {

EventMouse::EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

void EventMouse::setCursorPosition(float x, float y)
{
    _x = x;
    _y = y;
    // Must run before _point is overwritten. After (10,20) then (15,18), the previous and start
    // points are both (10,20).
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}

Vec2 EventMouse::getPreviousLocation() const
{
    return Director::getInstance()->convertToGL(_prevPoint);
}

Vec2 EventMouse::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 EventMouse::getDelta() const
{
    // Both ends are converted before subtracting, because convertToGL maps points, not
    // differences.
    return getLocation() - getPreviousLocation();
}

} // namespace rook

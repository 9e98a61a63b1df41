/*
 * Moves the current point into the previous one on each update, and converts points through the
 * director only when they are read.
 */
#include "rook/foundation/Touch.h"

#include "rook/foundation/Director.h"

namespace rook {

Touch::Touch() = default;

void Touch::setTouchInfo(int id, float x, float y)
{
    setTouchInfo(id, x, y, 0.0f, 0.0f);
}

void Touch::setTouchInfo(int id, float x, float y, float force, float maxForce)
{
    _id = id;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    _curForce = force;
    _maxForce = maxForce;
    // On the first call _prevPoint has just received the default point, so it is set again;
    // otherwise getDelta would report a jump from there. The flag is not reset, so later calls
    // keep the start point.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}

Vec2 Touch::getPreviousLocation() const
{
    return Director::getInstance()->convertToGL(_prevPoint);
}

Vec2 Touch::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 Touch::getDelta() const
{
    return getLocation() - getPreviousLocation();
}

} // namespace rook

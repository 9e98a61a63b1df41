/*
 * Stores spline control points in order, hands out reversed or equal copies that share no storage
 * with the source, and blends four neighbouring points into a position on the curve.
 */
#include "rook/scene/PointArray.h"

#include <algorithm>
#include <new>

namespace rook {

PointArray* PointArray::create(ssize_t capacity)
{
    auto* array = new (std::nothrow) PointArray();
    if (!array) return nullptr;
    if (!array->initWithCapacity(capacity)) {
        delete array;
        return nullptr;
    }
    array->autorelease();
    return array;
}

bool PointArray::initWithCapacity(ssize_t capacity)
{
    if (capacity > 0) _controlPoints.reserve(static_cast<size_t>(capacity));
    return true;
}

void PointArray::addControlPoint(const Vec2& point) { _controlPoints.push_back(point); }

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const
{
    if (_controlPoints.empty()) return Vec2::ZERO;
    // The empty case has to return earlier, since last would be -1 here. With 4 points, index -1
    // gives point 0 and index 9 gives point 3, so callers can ask for neighbours beyond either
    // end.
    const ssize_t last = count() - 1;
    return _controlPoints[static_cast<size_t>(std::min(std::max(index, ssize_t(0)), last))];
}

PointArray* PointArray::reverse() const
{
    PointArray* reversed = PointArray::create(0);
    if (reversed) reversed->_controlPoints.assign(_controlPoints.rbegin(), _controlPoints.rend());
    return reversed;
}

PointArray* PointArray::clone() const
{
    PointArray* copy = PointArray::create(10);
    if (copy) copy->_controlPoints.insert(copy->_controlPoints.end(), _controlPoints.begin(), _controlPoints.end());
    return copy;
}

Vec2 rkCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1.0f - tension) / 2.0f;

    // The four weights add up to 1. At t = 0 only b2 is 1 and the result is p1; at t = 1 only b3
    // is 1 and it is p2. With tension 0 and t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float b1 = s * ((-t3 + (2.0f * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    const float b3 = s * (t3 - 2.0f * t2 + t) + (-2.0f * t3 + 3.0f * t2);
    const float b4 = s * (t3 - t2);

    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

} // namespace rook

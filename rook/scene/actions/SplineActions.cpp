/*
 * Moves a node along a cardinal spline: each update finds the segment and the local parameter for
 * the given progress and hands the curve point to the virtual updatePosition. The absolute form
 * writes that point as it is, while the By forms add the position recorded at the start, so both
 * share one update. _previousPosition holds what the action last wrote, and update compares it
 * with the node's actual position to detect movement from elsewhere. startWithTarget has to run
 * before update, because it works out the segment length that update divides by.
 */
#include "rook/scene/actions/SplineActions.h"

#include <vector>

#include "rook/foundation/Macros.h"
#include "rook/scene/Node.h"
#include "rook/scene/PointArray.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

namespace {

const float kCatmullRomTension = 0.5f;

// Clones hand over the result of the path's own clone() and not the pointer they hold; null passes
// through, and initWithDuration then refuses it.
PointArray* splineCopy(const PointArray* points)
{
    return points ? points->clone() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CardinalSplineTo

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension)
{
    return createAutoreleased<CardinalSplineTo>(
        [&](CardinalSplineTo* a) { return a->initWithDuration(duration, points, tension); });
}

CardinalSplineTo::~CardinalSplineTo()
{
    RK_SAFE_RELEASE(_points);
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension)
{
    if (!points || !ActionInterval::initWithDuration(duration))
        return false;
    setPoints(points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::setPoints(PointArray* points)
{
    // _deltaT follows the point count only from the next startWithTarget, so a path with another
    // number of points belongs before the start.
    setRetained(_points, points);
}

CardinalSplineTo* CardinalSplineTo::clone() const
{
    return CardinalSplineTo::create(_duration, splineCopy(_points), _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const
{
    // Absolute points need only their order turned; the By forms need new offsets as well, which
    // reversedOffsets works out.
    return _points ? CardinalSplineTo::create(_duration, _points->reverse(), _tension) : nullptr;
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const ssize_t count = _points ? _points->count() : 0;
    // One segment's share of the duration; a path without a segment has none.
    _deltaT = count > 1 ? 1.f / static_cast<float>(count - 1) : 0.f;
    if (_target)
        _previousPosition = _target->getPosition();
    // Cleared so that a second run does not inherit movement gathered during the first.
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float time)
{
    // A single point leaves _deltaT at 0, and the divisions below need it to be non-zero.
    if (!_target || !_points || _points->count() < 2)
        return;

    ssize_t p = 0;
    float lt = 0.f;
    if (time == 1.f) {
        p = _points->count() - 1;
        lt = 1.f;
    } else {
        // With five points _deltaT is 0.25, so a time of 0.6 gives p = 2 and lt = (0.6 - 0.5) /
        // 0.25 = 0.4.
        p = static_cast<ssize_t>(time / _deltaT);
        lt = (time - _deltaT * static_cast<float>(p)) / _deltaT;
    }

    // In the first segment p - 1 is -1, and in the last one p + 2 lies past the final point, so
    // this relies on getControlPointAtIndex accepting indexes outside the path.
    Vec2 newPos = rkCardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                                     _points->getControlPointAtIndex(p + 1), _points->getControlPointAtIndex(p + 2),
                                     _tension, lt);

    // Whatever moved the node since the last update is carried along.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (!diff.isZero()) {
        _accumulatedDiff += diff;
        newPos += _accumulatedDiff;
    }
    updatePosition(newPos);
}

void CardinalSplineTo::updatePosition(const Vec2& newPos)
{
    if (_target)
        _target->setPosition(newPos);
    // This must match what was written to the node, or the next update would take the difference
    // for outside movement.
    _previousPosition = newPos;
}

// ---------------------------------------------------------------------------
// CardinalSplineBy

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension)
{
    return createAutoreleased<CardinalSplineBy>(
        [&](CardinalSplineBy* a) { return a->initWithDuration(duration, points, tension); });
}

CardinalSplineBy* CardinalSplineBy::clone() const
{
    return CardinalSplineBy::create(_duration, splineCopy(_points), _tension);
}

void CardinalSplineBy::startWithTarget(Node* target)
{
    // The base call comes first because _target is read right after it.
    CardinalSplineTo::startWithTarget(target);
    if (_target)
        _startPosition = _target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& newPos)
{
    const Vec2 p = newPos + _startPosition;
    if (_target)
        _target->setPosition(p);
    // Stored with the start position included, since update compares it with the node's own
    // position and not with an offset.
    _previousPosition = p;
}

PointArray* CardinalSplineBy::reversedOffsets() const
{
    if (!_points)
        return nullptr;
    const std::vector<Vec2>& given = _points->getControlPoints();
    PointArray* result = PointArray::create(static_cast<ssize_t>(given.size()));
    // An empty path has no first point to build on, so it comes back empty.
    if (!result || given.empty())
        return result;

    // The steps between the points, walked from the last back to the first and negated, summed
    // up from the origin of the reversed path (-P0).
    const size_t n = given.size();
    std::vector<Vec2> steps(given);
    for (size_t i = 1; i < n; ++i)
        steps[i] = given[i] - given[i - 1];
    std::vector<Vec2> r;
    r.reserve(n);
    r.push_back(-given[0]);
    // Stopping at 1 leaves out element 0, which is a point and not a step, and keeps the unsigned
    // index from wrapping below zero.
    for (size_t i = n - 1; i >= 1; --i)
        r.push_back(steps[i]);
    // Works in place, turning steps into running offsets. Along one axis, given points 0, 10, 30
    // make r = 0, 20, 10, which becomes 0, -20, -30: from the end at 30 the node goes back through
    // 10 to 0.
    for (size_t i = 1; i < n; ++i)
        r[i] = r[i - 1] - r[i];
    for (const Vec2& point : r)
        result->addControlPoint(point);
    return result;
}

CardinalSplineBy* CardinalSplineBy::reverse() const
{
    PointArray* offsets = reversedOffsets();
    return offsets ? CardinalSplineBy::create(_duration, offsets, _tension) : nullptr;
}

// ---------------------------------------------------------------------------
// CatmullRomTo and CatmullRomBy

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points)
{
    return createAutoreleased<CatmullRomTo>([&](CatmullRomTo* a) { return a->initWithDuration(duration, points); });
}

bool CatmullRomTo::initWithDuration(float duration, PointArray* points)
{
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomTo* CatmullRomTo::clone() const
{
    // The tension is not passed on because initWithDuration sets it again.
    return CatmullRomTo::create(_duration, splineCopy(_points));
}

CatmullRomTo* CatmullRomTo::reverse() const
{
    return _points ? CatmullRomTo::create(_duration, _points->reverse()) : nullptr;
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points)
{
    return createAutoreleased<CatmullRomBy>([&](CatmullRomBy* a) { return a->initWithDuration(duration, points); });
}

bool CatmullRomBy::initWithDuration(float duration, PointArray* points)
{
    // The start position needs no setting up here; startWithTarget fills it in when the action
    // begins.
    return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
}

CatmullRomBy* CatmullRomBy::clone() const
{
    return CatmullRomBy::create(_duration, splineCopy(_points));
}

CatmullRomBy* CatmullRomBy::reverse() const
{
    PointArray* offsets = reversedOffsets();
    return offsets ? CatmullRomBy::create(_duration, offsets) : nullptr;
}

} // namespace rook

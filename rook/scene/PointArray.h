// An ordered list of control points for spline curves, and the cardinal-spline evaluation the
// spline actions and the draw node share.
#pragma once

#include <cstddef>
#include <vector>

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class PointArray : public Ref, public Clonable {
public:
    // A new autoreleased array with room reserved for `capacity` points.
    static PointArray* create(ssize_t capacity);

    bool initWithCapacity(ssize_t capacity);
    void addControlPoint(const Vec2& point);
    // The point at `index` clamped into the array; (0, 0) when the array is empty.
    Vec2 getControlPointAtIndex(ssize_t index) const;
    ssize_t count() const { return static_cast<ssize_t>(_controlPoints.size()); }
    const std::vector<Vec2>& getControlPoints() const { return _controlPoints; }

    // A new autoreleased array with the points in reverse order.
    PointArray* reverse() const;
    PointArray* clone() const override;

    PointArray() = default;
    ~PointArray() override = default;

private:
    std::vector<Vec2> _controlPoints;
};

// The point at `t` (0..1) on the cardinal-spline segment from p1 to p2, with p0 and p3 as the
// neighbouring control points.
Vec2 rkCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

} // namespace rook

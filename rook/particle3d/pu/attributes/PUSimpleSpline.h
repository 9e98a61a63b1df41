// A cubic Hermite spline through 3D points, with tangents derived from the neighbouring points
// (a spline whose first and last points coincide is closed).
#pragma once

#include <cstdint>
#include <vector>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class PUSimpleSpline {
public:
    PUSimpleSpline();

    // Appends the point and recomputes the tangents.
    void addPoint(const Vec3& point);
    const Vec3& getPoint(unsigned short index) const { return _points[index]; }
    // The number of points, modulo 65536.
    uint16_t getNumPoints() const { return static_cast<uint16_t>(_points.size()); }
    void clear();

    // The point at t over the whole spline: each segment between two points has equal weight.
    // Needs at least one point; t above 1 stays on the last point, a negative t extends the
    // first segment backwards.
    Vec3 interpolate(float t) const;
    // The point at t in the segment that starts at fromIndex (below the point count).
    Vec3 interpolate(unsigned fromIndex, float t) const;

    bool isAutoCalculated() const { return _autoCalc; }

private:
    // The tangents that a new last point changes: the first (closing the spline changes it),
    // the one before the last (now an inner point) and the last.
    void recalcTangents();
    Vec3 tangentAt(size_t i, bool closed) const;

    bool _autoCalc = true;
    std::vector<Vec3> _points;
    std::vector<Vec3> _tangents;
    Mat4 _coeffs;   // the Hermite basis
};

} // namespace rook

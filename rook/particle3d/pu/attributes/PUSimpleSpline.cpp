/*
 * Stores points and a matching list of tangents, and blends the two ends of a segment with the
 * Hermite basis. addPoint keeps the tangents current, so interpolate only reads. From two points
 * on, both lists have the same length.
 */
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"

#include "rook/foundation/math/Vec4.h"

namespace rook {

PUSimpleSpline::PUSimpleSpline()
{
    // Each group of four weighs start point, end point, start tangent and end tangent for one
    // power of t: cubed, squared, t and 1.
    static const float basis[16] = {2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0};
    _coeffs.set(basis);
}

void PUSimpleSpline::addPoint(const Vec3& point)
{
    _points.push_back(point);
    if (_autoCalc)
        recalcTangents();
}

void PUSimpleSpline::clear()
{
    _points.clear();
    _tangents.clear();
}

Vec3 PUSimpleSpline::interpolate(float t) const
{
    const size_t n = _points.size();
    if (n == 0)
        return Vec3();
    // With 5 points and t = 0.3, segment is 1.2: index 1, local t 0.2. At t = 1 the index is 4,
    // the last point, which the other overload returns as it is.
    const float segment = static_cast<float>(n - 1) * t;
    unsigned index = 0;
    if (segment >= static_cast<float>(n - 1))
        index = static_cast<unsigned>(n - 1);
    else if (segment > 0.0f)
        index = static_cast<unsigned>(segment);
    return interpolate(index, segment - static_cast<float>(index));
}

Vec3 PUSimpleSpline::interpolate(unsigned fromIndex, float t) const
{
    const size_t n = _points.size();
    if (fromIndex >= n)
        return n ? _points.back() : Vec3();
    // The last point starts no segment. Returning here also keeps a single point, which has no
    // tangents, away from the reads below.
    if (fromIndex + 1 == n || t == 0.0f)
        return _points[fromIndex];
    if (t == 1.0f)
        return _points[fromIndex + 1];

    const Vec3& p1 = _points[fromIndex];
    const Vec3& p2 = _points[fromIndex + 1];
    const Vec3& t1 = _tangents[fromIndex];
    const Vec3& t2 = _tangents[fromIndex + 1];
    // Columns: the two points and their tangents, each with w = 1.
    const Mat4 pt(p1.x, p2.x, t1.x, t2.x,
                  p1.y, p2.y, t1.y, t2.y,
                  p1.z, p2.z, t1.z, t2.z,
                  1.0f, 1.0f, 1.0f, 1.0f);
    Mat4 blend;
    Mat4::multiply(pt, _coeffs, &blend);
    const Vec4 powers(t * t * t, t * t, t, 1.0f);
    Vec4 result;
    blend.transformVector(powers, &result);
    return Vec3(result.x, result.y, result.z);
}

void PUSimpleSpline::recalcTangents()
{
    const size_t n = _points.size();
    if (n < 2)
        return;
    // Adding a point can close the spline or open it again, so both end tangents are computed
    // anew.
    const bool closed = _points[0] == _points[n - 1];
    _tangents.resize(n);
    // The inner tangents before n - 2 depend only on their neighbours, which did not change.
    _tangents[n - 2] = tangentAt(n - 2, closed);
    _tangents[0] = tangentAt(0, closed);
    _tangents[n - 1] = tangentAt(n - 1, closed);
}

// Half the step between the two neighbours: for x values 0, 1, 4 the middle tangent is 2, the open
// ends 0.5 and 1.5. In a closed spline both ends share one tangent, taken across the seam from
// points 1 and n - 2.
Vec3 PUSimpleSpline::tangentAt(size_t i, bool closed) const
{
    const size_t n = _points.size();
    if (i == 0)
        return closed ? (_points[1] - _points[n - 2]) * 0.5f : (_points[1] - _points[0]) * 0.5f;
    if (i == n - 1)
        return closed ? tangentAt(0, true) : (_points[i] - _points[i - 1]) * 0.5f;
    return (_points[i + 1] - _points[i - 1]) * 0.5f;
}

} // namespace rook

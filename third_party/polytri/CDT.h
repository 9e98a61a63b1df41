// polytri: constrained Delaunay triangulation of one simple polygon.
//
// The polygon is given as its outline (a closed polyline, either orientation; the closing edge
// from the last point back to the first is implied). Its edges are kept as constraints; every
// other edge of the result satisfies the empty-circumcircle rule, so slivers are avoided where
// the outline allows it. Every input point that is not a repeat of its predecessor is used as a
// vertex; no points are added.
//
// How: the polygon is first cut into triangles by ear clipping, then every interior edge that
// is not locally Delaunay is flipped (Lawson's algorithm) until none is left. Collinear points,
// repeated points (consecutive or not, as where an outline touches itself at a corner) and
// zero-area spikes are accepted; triangles of zero area are never emitted. The ear test looks
// only at the outline points in the grid cells around the candidate triangle, the corners of
// zero area are kept ordered along the outline, and the edges are found through a hash table, so
// typical outlines take about n log n steps (the worst case, a corner with few ears, stays
// quadratic).
//
// Not handled: holes, self-crossing outlines (they give some triangulation of no defined shape,
// never a crash), and more than one outline.
#pragma once

#include <cstddef>
#include <vector>

namespace polytri {

struct Point {
    double x = 0;
    double y = 0;
};

// Three indices into the triangulation's points, counter-clockwise.
struct Triangle {
    int v[3] = {0, 0, 0};
};

class CDT {
public:
    explicit CDT(std::vector<Point> polyline);

    // Fills the triangles. False (and no triangles) when the outline encloses no area.
    bool triangulate();

    const std::vector<Point>& getPoints() const { return _points; }
    const std::vector<Triangle>& getTriangles() const { return _triangles; }
    const Point& getPoint(const Triangle& triangle, int corner) const { return _points[triangle.v[corner]]; }

    // Edges flipped by the last triangulate() (for tests and statistics).
    std::size_t flipCount() const { return _flips; }

private:
    void clipEars(const std::vector<int>& ring);
    void makeDelaunay(const std::vector<int>& ring);

    std::vector<Point> _points;
    std::vector<Triangle> _triangles;
    std::size_t _flips = 0;
};

// Twice the signed area of the triangle (a, b, c): positive when counter-clockwise.
double orient(const Point& a, const Point& b, const Point& c);
// Signed area of a closed polygon (positive when counter-clockwise).
double signedArea(const std::vector<Point>& polygon);
// Positive when d lies inside the circle through the counter-clockwise triangle (a, b, c),
// negative outside, zero (within rounding) on it.
double inCircle(const Point& a, const Point& b, const Point& c, const Point& d);

} // namespace polytri

// Splits a polygon into triangles by cutting off its ears, and merges those triangles into
// convex pieces: what clipping against a polygon that may be concave needs.
//
// Polygons are x, y pairs, wound either way. Points repeated one after the other, points on a
// straight line between their neighbours and a closing point equal to the first are left out;
// what remains of fewer than three points, or without area, gives nothing. A polygon whose
// edges cross (not a simple polygon) still gives triangles, without a promise of what they
// cover.
#pragma once

#include <vector>

namespace spine {

class Triangulator {
public:
    // Triangles of the polygon: three indices into its points each, every triangle
    // counter-clockwise whatever the polygon's winding.
    const std::vector<int>& triangulate(const float* points, int pointCount);

    // Convex pieces covering the polygon without overlapping: each a counter-clockwise list of
    // x, y pairs.
    const std::vector<std::vector<float>>& decompose(const float* points, int pointCount);

private:
    std::vector<int> _kept;
    std::vector<int> _triangles;
    std::vector<std::vector<int>> _loops;
    std::vector<std::vector<float>> _pieces;
};

} // namespace spine

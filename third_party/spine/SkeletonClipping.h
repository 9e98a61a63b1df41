// Clips triangles against a polygon, which may be concave and wound either way: the polygon is
// cut into convex pieces once (Triangulator), and each triangle is clipped against every piece
// in turn, one edge's half-plane after another. What survives of a triangle against a piece is
// a convex polygon, given back as a fan of triangles; together the pieces' results cover exactly
// the part of the triangle inside the polygon.
//
// Vertices are `stride` floats each: x and y first, then any values that vary across the
// triangle (texture coordinates, colours), which are interpolated along the cut edges.
#pragma once

#include <vector>

#include "third_party/spine/Triangulator.h"

namespace spine {

class SkeletonClipping {
public:
    // Clipping against the polygon (x, y pairs) from now until clipEnd. A polygon of fewer
    // than three points clips nothing and false is returned; one without area (its points on a
    // line, say) clips everything away. While clipping, a second start is ignored (false).
    bool clipStart(const float* polygon, int pointCount);
    void clipEnd();
    bool isClipping() const { return _clipping; }
    // The convex pieces clipped against, counter-clockwise x, y lists.
    const std::vector<std::vector<float>>& getPieces() const { return _pieces; }

    // Clips the triangles (three indices into the vertices each; a trailing incomplete triangle
    // is ignored, as are indices past the vertices) and keeps the result below: the kept parts
    // never number more vertices than 16-bit indices reach. Without clipping, the triangles are
    // kept as they are.
    void clipTriangles(const float* vertices, int vertexCount, int stride, const unsigned short* triangles, int indexCount);
    // `stride` floats per vertex, as given.
    const std::vector<float>& getClippedVertices() const { return _clippedVertices; }
    const std::vector<unsigned short>& getClippedTriangles() const { return _clippedTriangles; }
    int getClippedVertexCount() const;

    // Vertices a clipped result may hold.
    static constexpr int kMaxVertices = 0xFFFF;

private:
    // Clips the polygon in _polygon (stride floats per point) against one convex piece; false
    // when nothing is left.
    bool clipPolygon(const std::vector<float>& piece, int stride);
    void keep(int stride);

    bool _clipping = false;
    Triangulator _triangulator;
    std::vector<std::vector<float>> _pieces;
    std::vector<float> _bounds; // per piece: min x, min y, max x, max y
    std::vector<float> _polygon, _scratch;
    int _stride = 0;
    std::vector<float> _clippedVertices;
    std::vector<unsigned short> _clippedTriangles;
};

} // namespace spine

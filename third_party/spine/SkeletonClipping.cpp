/*
 * Clips triangles against a polygon between a start and an end call, or passes them through when
 * no clipping is on. clipStart turns the polygon into convex pieces with a bounding box each, and
 * those stay until clipEnd. clipTriangles loads a triangle into _polygon, clipPolygon cuts it down
 * one piece edge at a time, and keep turns what is left into a fan in the result arrays. _scratch
 * is working space shared by the last two, so neither may expect its contents to survive a call to
 * the other.
 */
#include "third_party/spine/SkeletonClipping.h"

#include <algorithm>
#include <cfloat>

namespace spine {

bool SkeletonClipping::clipStart(const float* polygon, int pointCount)
{
    // A refused start changes nothing, so a clip already running keeps its pieces and bounds.
    if (_clipping || !polygon || pointCount < 3)
        return false;
    _pieces = _triangulator.decompose(polygon, pointCount);
    _bounds.clear();
    for (const std::vector<float>& piece : _pieces) {
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        for (size_t i = 0; i + 1 < piece.size(); i += 2) {
            minX = std::min(minX, piece[i]), maxX = std::max(maxX, piece[i]);
            minY = std::min(minY, piece[i + 1]), maxY = std::max(maxY, piece[i + 1]);
        }
        // Four floats go in for each piece, in the order of _pieces, because clipTriangles finds
        // the box of piece p at index 4 * p.
        _bounds.insert(_bounds.end(), {minX, minY, maxX, maxY});
    }
    _clipping = true;
    return true;
}

void SkeletonClipping::clipEnd()
{
    _clipping = false;
    _pieces.clear();
    _bounds.clear();
}

int SkeletonClipping::getClippedVertexCount() const
{
    return _stride > 0 ? static_cast<int>(_clippedVertices.size()) / _stride : 0;
}

void SkeletonClipping::clipTriangles(const float* vertices, int vertexCount, int stride, const unsigned short* triangles,
                                     int indexCount)
{
    // Stored before the input checks, so getClippedVertexCount divides by the stride of the latest
    // call even when that call leaves no result.
    _stride = stride;
    _clippedVertices.clear();
    _clippedTriangles.clear();
    if (!vertices || !triangles || stride < 2 || vertexCount <= 0 || indexCount < 3)
        return;
    const auto size = [stride](int count) { return static_cast<size_t>(count) * static_cast<size_t>(stride); };
    if (!_clipping) {
        // Vertices past the 16-bit limit are cut off, and a triangle that uses one of them is
        // dropped whole, so the indices kept still match the copied vertices.
        const int kept = std::min(vertexCount, kMaxVertices);
        _clippedVertices.assign(vertices, vertices + size(kept));
        for (int t = 0; t + 2 < indexCount; t += 3)
            if (triangles[t] < kept && triangles[t + 1] < kept && triangles[t + 2] < kept)
                _clippedTriangles.insert(_clippedTriangles.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
        return;
    }
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int corners[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
            continue;
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        for (int corner : corners) {
            const float* v = vertices + size(corner);
            minX = std::min(minX, v[0]), maxX = std::max(maxX, v[0]);
            minY = std::min(minY, v[1]), maxY = std::max(maxY, v[1]);
        }
        for (size_t p = 0; p < _pieces.size(); ++p) {
            const float* box = &_bounds[4 * p];
            // The comparisons are strict, so a triangle that merely touches the box still goes on
            // to clipPolygon; keep drops a remainder without area.
            if (maxX < box[0] || maxY < box[1] || minX > box[2] || minY > box[3])
                continue;
            // Reloaded for each piece, since clipPolygon overwrites _polygon with the remainder
            // for the piece before.
            _polygon.clear();
            for (int corner : corners)
                _polygon.insert(_polygon.end(), vertices + size(corner), vertices + size(corner + 1));
            if (clipPolygon(_pieces[p], stride))
                keep(stride);
        }
    }
}

// Cuts by one edge after another, the output of one edge being the input of the next. For the edge
// (0,0) to (10,0), the point (3,-2) has side -20 and is outside, while (3,6) has side 60 and is
// inside.
bool SkeletonClipping::clipPolygon(const std::vector<float>& piece, int stride)
{
    const size_t edges = piece.size() / 2;
    const auto step = static_cast<size_t>(stride);
    for (size_t e = 0; e < edges; ++e) {
        const double ax = piece[2 * e], ay = piece[2 * e + 1];
        const double ex = piece[2 * ((e + 1) % edges)] - ax, ey = piece[2 * ((e + 1) % edges) + 1] - ay;
        // Left of the edge (the piece's inside) is >= 0.
        const auto side = [&](size_t point) {
            return ex * (_polygon[point * step + 1] - ay) - ey * (_polygon[point * step] - ax);
        };
        const size_t n = _polygon.size() / step;
        bool allInside = true;
        for (size_t i = 0; i < n && allInside; ++i)
            allInside = side(i) >= 0;
        if (allInside)
            continue;
        _scratch.clear();
        const auto addCrossing = [&](size_t from, size_t to, double fromSide, double toSide) {
            // One side is negative and the other is not, so the divisor cannot be zero. With sides
            // -20 and 60, t is 0.25, and y goes from -2 to 6 by a quarter, landing on 0.
            const double t = fromSide / (fromSide - toSide);
            for (size_t k = 0; k < step; ++k) {
                const double a = _polygon[from * step + k], b = _polygon[to * step + k];
                _scratch.push_back(static_cast<float>(a + (b - a) * t));
            }
        };
        for (size_t i = 0; i < n; ++i) {
            const size_t prev = (i + n - 1) % n;
            const double here = side(i), before = side(prev);
            if (here >= 0) {
                if (before < 0)
                    addCrossing(prev, i, before, here);
                _scratch.insert(_scratch.end(), _polygon.begin() + static_cast<std::ptrdiff_t>(i * step),
                                _polygon.begin() + static_cast<std::ptrdiff_t>((i + 1) * step));
            } else if (before >= 0) {
                addCrossing(prev, i, before, here);
            }
        }
        _polygon.swap(_scratch);
        if (_polygon.size() < 3 * step)
            return false;
    }
    return _polygon.size() >= 3 * step;
}

void SkeletonClipping::keep(int stride)
{
    const auto step = static_cast<size_t>(stride);
    // Points that a cut along a corner or an edge repeats.
    _scratch.clear();
    const size_t n = _polygon.size() / step;
    for (size_t i = 0; i < n; ++i) {
        const float* p = &_polygon[i * step];
        const size_t kept = _scratch.size() / step;
        const float* last = kept ? &_scratch[(kept - 1) * step] : nullptr;
        if (!last || last[0] != p[0] || last[1] != p[1])
            _scratch.insert(_scratch.end(), p, p + step);
    }
    size_t m = _scratch.size() / step;
    // The polygon is closed, so its last points are also compared with the first.
    while (m > 1 && _scratch[0] == _scratch[(m - 1) * step] && _scratch[1] == _scratch[(m - 1) * step + 1])
        _scratch.resize(--m * step);
    if (m < 3)
        return;
    double twiceArea = 0;
    for (size_t i = 0; i < m; ++i) {
        const size_t j = (i + 1) % m;
        twiceArea += static_cast<double>(_scratch[i * step]) * _scratch[j * step + 1] -
                     static_cast<double>(_scratch[j * step]) * _scratch[i * step + 1];
    }
    if (twiceArea == 0)
        return;
    // Taken before the insertion, because the fan's indices start at the old vertex count. With
    // base 10 and five points the triangles are 10 11 12, 10 12 13 and 10 13 14.
    const int base = getClippedVertexCount();
    if (base + static_cast<int>(m) > kMaxVertices)
        return;
    _clippedVertices.insert(_clippedVertices.end(), _scratch.begin(), _scratch.end());
    for (size_t k = 1; k + 1 < m; ++k)
        _clippedTriangles.insert(_clippedTriangles.end(), {static_cast<unsigned short>(base), static_cast<unsigned short>(base + static_cast<int>(k)),
                                                           static_cast<unsigned short>(base + static_cast<int>(k) + 1)});
}

} // namespace spine

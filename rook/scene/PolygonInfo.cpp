/*
 * Manages a triangle mesh that is either owned or borrowed, with _isVertsOwner deciding whether
 * releaseArrays frees the arrays. Assignment, setQuad and setTriangles first release the current
 * mesh under the old flag, then install the new one and set the flag to match. Changing the flag
 * before the release would leak owned arrays or free borrowed ones.
 */
#include "rook/scene/PolygonInfo.h"

#include <algorithm>

namespace rook {

namespace {

// The two triangles of a quad in SpriteQuad order (top-left, bottom-left, top-right,
// bottom-right). Never written: borrowed by every quad's info.
unsigned short kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

} // namespace

// The assignment releases the current mesh first, so this relies on a default-built TriangleData
// having null pointers.
PolygonInfo::PolygonInfo(const PolygonInfo& other) { *this = other; }

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other)
{
    // Without this test, self-assignment would free the arrays it is about to copy.
    if (this == &other)
        return *this;
    releaseArrays();
    _filename = other._filename;
    _rect = other._rect;
    const int vertCount = std::max(other.triangles.vertCount, 0);
    const int indexCount = std::max(other.triangles.indexCount, 0);
    triangles.verts = new VertexPosColorUV[vertCount];
    triangles.indices = new unsigned short[indexCount];
    if (other.triangles.verts)
        std::copy(other.triangles.verts, other.triangles.verts + vertCount, triangles.verts);
    if (other.triangles.indices)
        std::copy(other.triangles.indices, other.triangles.indices + indexCount, triangles.indices);
    triangles.vertCount = vertCount;
    triangles.indexCount = indexCount;
    // The copy owns its arrays even when the source only borrowed them.
    _isVertsOwner = true;
    return *this;
}

PolygonInfo::~PolygonInfo() { releaseArrays(); }

void PolygonInfo::releaseArrays()
{
    if (_isVertsOwner) {
        delete[] triangles.verts;
        delete[] triangles.indices;
    }
    // Clearing the pointers makes a second release harmless. The flag stays as it was, so callers
    // set it themselves.
    triangles = TriangleData{};
}

TriangleData PolygonInfo::trianglesOfQuad(SpriteQuad* quad)
{
    TriangleData quadTriangles;
    // The other corners are reached by indexing from tl, so the quad must hold its four corners
    // one after another in the order the indices expect.
    quadTriangles.verts = &quad->tl;
    quadTriangles.vertCount = 4;
    quadTriangles.indices = kQuadIndices;
    quadTriangles.indexCount = 6;
    return quadTriangles;
}

void PolygonInfo::setQuad(SpriteQuad* quad)
{
    releaseArrays();
    _isVertsOwner = false;
    triangles = trianglesOfQuad(quad);
}

void PolygonInfo::setTriangles(const TriangleData& other)
{
    releaseArrays();
    triangles = other;
    _isVertsOwner = false;
}

float PolygonInfo::getArea() const
{
    float area = 0;
    const VertexPosColorUV* verts = triangles.verts;
    const unsigned short* indices = triangles.indices;
    if (!verts || !indices)
        return 0;
    // One or two indices left over at the end form no triangle and are skipped.
    for (int i = 0; i + 2 < triangles.indexCount; i += 3) {
        const int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        // An index past the vertices names nothing: that triangle adds no area.
        if (ia >= triangles.vertCount || ib >= triangles.vertCount || ic >= triangles.vertCount)
            continue;
        const Vec3& A = verts[ia].vertices;
        const Vec3& B = verts[ib].vertices;
        const Vec3& C = verts[ic].vertices;
        // For (0,0), (4,0), (0,2) this adds 4; with the last two corners swapped it adds -4, so
        // triangles of opposite winding cancel out.
        area += (A.x * (B.y - C.y) + B.x * (C.y - A.y) + C.x * (A.y - B.y)) / 2;
    }
    return area;
}

} // namespace rook

/*
 * Builds, edits and draws one mesh of shared corner points held in two arrays of positions.
 * calculateVertexPoints fills both alike; setVertexAt then changes only the drawn array, while
 * baseVertexAt keeps reading the starting places. blit draws the changed array, and beforeBlit and
 * afterBlit around it switch depth testing on and back when asked to.
 */
#include "rook/scene/grid/Grid3D.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/renderer/RenderState.h"

namespace rook {

Grid3D* Grid3D::create(const Size& gridSize) { return createInitialized<Grid3D>(gridSize); }
Grid3D* Grid3D::create(const Size& gridSize, const Rect& rect) { return createInitialized<Grid3D>(gridSize, rect); }
Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createInitialized<Grid3D>(gridSize, texture, flipped);
}
Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    return createInitialized<Grid3D>(gridSize, texture, flipped, rect);
}

// Indices are 16-bit, so the highest point number may be 65535. A grid of 255 x 255 cells has 256
// * 256 = 65536 points and just fits; 256 x 255 has 65792 and is refused.
bool Grid3D::fitsIndexRange(int cols, int rowCount) const
{
    return cols >= 0 && rowCount >= 0 && (static_cast<long>(cols) + 1) * (rowCount + 1) <= 65536;
}

long Grid3D::pointIndex(const Vec2& pos) const
{
    // Uses the size the mesh was built with, so the index matches the arrays. With 3 rows a column
    // holds 4 points, and point (2, 1) is number 2 * 4 + 1 = 9. The negated test also turns away
    // NaN.
    const int w = _meshColumns, h = _meshRows;
    if (!_vertices || !(pos.x >= 0 && pos.y >= 0 && pos.x < w + 1 && pos.y < h + 1))
        return -1;
    return static_cast<long>(pos.x * static_cast<float>(h + 1) + pos.y);
}

Vec3 Grid3D::baseVertexAt(const Vec2& pos) const
{
    const long i = pointIndex(pos);
    if (i < 0)
        return Vec3();
    const GLfloat* v = _originalVertices + i * 3;
    return Vec3(v[0], v[1], v[2]);
}

Vec3 Grid3D::vertexAt(const Vec2& pos) const
{
    const long i = pointIndex(pos);
    if (i < 0)
        return Vec3();
    const GLfloat* v = _vertices + i * 3;
    return Vec3(v[0], v[1], v[2]);
}

void Grid3D::setVertexAt(const Vec2& pos, const Vec3& vertex)
{
    const long i = pointIndex(pos);
    if (i < 0)
        return;
    GLfloat* v = _vertices + i * 3;
    v[0] = vertex.x;
    v[1] = vertex.y;
    v[2] = vertex.z;
}

void Grid3D::calculateVertexPoints()
{
    // A refusal also frees the old mesh, after which points read as zero and blit draws nothing.
    if (!canCalculateMesh())
        return;
    const int w = columns(), h = rows();
    const size_t points = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!allocateMesh(points, cells * 6))
        return;
    // Set only now, because allocateMesh goes through freeMesh, which zeroes both counts.
    _meshColumns = w;
    _meshRows = h;

    // Points column by column.
    for (int i = 0; i <= w; ++i) {
        for (int j = 0; j <= h; ++j) {
            const size_t index = static_cast<size_t>(i) * static_cast<size_t>(h + 1) + static_cast<size_t>(j);
            const float x = static_cast<float>(i) * _step.x + _gridRect.origin.x;
            const float y = static_cast<float>(j) * _step.y + _gridRect.origin.y;
            GLfloat* v = _vertices + index * 3;
            v[0] = x;
            v[1] = y;
            v[2] = 0.0f;
            texCoordsAt(x, y, _texCoordinates + index * 2);
        }
    }

    // Cells row by row, two triangles each: a b d and b c d.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With 3 rows, cell (1, 2) gets a = 6, b = 10, c = 11 and d = 7, so its triangles are
            // 6 10 7 and 10 11 7.
            const GLushort a = static_cast<GLushort>(x * (h + 1) + y);
            const GLushort b = static_cast<GLushort>((x + 1) * (h + 1) + y);
            const GLushort c = static_cast<GLushort>((x + 1) * (h + 1) + y + 1);
            const GLushort d = static_cast<GLushort>(x * (h + 1) + y + 1);
            GLushort* out = _indices + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 6;
            const GLushort quad[6] = {a, b, d, b, c, d};
            std::memcpy(out, quad, sizeof(quad));
        }
    }

    // The copy is the base that effects measure from; reuseMesh may later replace it with the
    // moved vertices.
    std::memcpy(_originalVertices, _vertices, points * 3 * sizeof(GLfloat));
}

void Grid3D::beforeBlit()
{
    if (!_needDepthTestForBlit)
        return;
    _oldDepthTestValue = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _oldDepthWriteValue = depthWrite == GL_TRUE;

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // The state block gets the same values as GL, so that its record agrees with the real state.
    if (RenderState::StateBlock::_defaultState) {
        RenderState::StateBlock::_defaultState->setDepthTest(true);
        RenderState::StateBlock::_defaultState->setDepthWrite(true);
    }
}

void Grid3D::afterBlit()
{
    // The flag must not change between beforeBlit and here, since the saved values are only filled
    // in when it was set then.
    if (!_needDepthTestForBlit)
        return;
    if (_oldDepthTestValue)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(_oldDepthWriteValue ? GL_TRUE : GL_FALSE);
    if (RenderState::StateBlock::_defaultState) {
        RenderState::StateBlock::_defaultState->setDepthTest(_oldDepthTestValue);
        RenderState::StateBlock::_defaultState->setDepthWrite(_oldDepthWriteValue);
    }
}

void Grid3D::blit()
{
    if (!_indices)
        return;
    // The count is 0 for a grid without columns or rows, and drawMesh then returns at once.
    drawMesh(_vertices, _texCoordinates, _indices, _meshColumns * _meshRows * 6);
}

} // namespace rook

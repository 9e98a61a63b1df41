/*
 * Turns sprite quads into indexed triangles for TrianglesCommand. Both init overloads go through
 * makeTriangles, which clamps the count, has reIndex lengthen the shared index array if needed and
 * points the triangles at it. The array is static and replaced without a lock, so commands have to
 * be initialised on one thread.
 */
#include "rook/renderer/QuadCommand.h"

#include <algorithm>

#include "rook/foundation/Log.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

namespace {
std::shared_ptr<unsigned short[]> s_sharedIndices;
int s_sharedIndicesCapacity = -1;
} // namespace

QuadCommand::QuadCommand() = default;
QuadCommand::~QuadCommand() = default;

int QuadCommand::getSharedIndexCapacity() { return s_sharedIndicesCapacity; }

void QuadCommand::reIndex(int indices)
{
    // The first array gets at least 2048 entries, raised below to 2560, so small commands do not
    // each force a new one.
    if (s_sharedIndicesCapacity == -1 && indices <= 2048) indices = 2048;

    if (s_sharedIndicesCapacity < indices) {
        // A quarter extra spares regrowth when counts creep up: 427 quads need 2562 indices and
        // get 3202. The cap still covers the 65532 indices of kMaxQuads.
        indices = std::min(static_cast<int>(indices * 1.25), 65536);
        // Commands still holding the previous array keep it alive until they are re-initialised
        // or destroyed.
        s_sharedIndices = std::shared_ptr<unsigned short[]>(new unsigned short[indices]);
        s_sharedIndicesCapacity = indices;
        unsigned short* idx = s_sharedIndices.get();
        // Quad 1 becomes 4, 5, 6, 7, 6, 5: two triangles sharing the edge 5-6. Entries beyond the
        // last whole quad stay unwritten; 2560 hold 426 quads and 4 spare.
        for (int i = 0; i < s_sharedIndicesCapacity / 6; ++i) {
            idx[i * 6 + 0] = static_cast<unsigned short>(i * 4 + 0);
            idx[i * 6 + 1] = static_cast<unsigned short>(i * 4 + 1);
            idx[i * 6 + 2] = static_cast<unsigned short>(i * 4 + 2);
            idx[i * 6 + 3] = static_cast<unsigned short>(i * 4 + 3);
            idx[i * 6 + 4] = static_cast<unsigned short>(i * 4 + 2);
            idx[i * 6 + 5] = static_cast<unsigned short>(i * 4 + 1);
        }
    }
    _indexSize = indices;
}

TriangleData QuadCommand::makeTriangles(SpriteQuad* quads, ssize_t quadCount)
{
    if (quadCount < 0) quadCount = 0;
    if (quadCount > kMaxQuads) {
        // The 16-bit index pattern cannot address more; callers split larger sets.
        log("QuadCommand: %zd quads exceed the limit of %d; the rest is not drawn", quadCount, kMaxQuads);
        quadCount = kMaxQuads;
    }
    int n = static_cast<int>(quadCount);
    // The shared array never shrinks, so a command that once had room for this many indices can
    // skip the call.
    if (_indexSize < 6 * n) reIndex(6 * n);
    if (!s_sharedIndices) reIndex(6 * n);
    _indices = s_sharedIndices;

    TriangleData triangles;
    // The quads are read as one flat run of vertices starting at the first tl, four to a quad.
    triangles.verts = quads ? &quads->tl : nullptr;
    triangles.indices = _indices.get();
    triangles.vertCount = 4 * n;
    triangles.indexCount = 6 * n;
    return triangles;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
                       SpriteQuad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags)
{
    TriangleData triangles = makeTriangles(quads, quadCount);
    TrianglesCommand::init(globalOrder, textureID, glProgramState, blendType, triangles, mv, flags);
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, const BlendFunc& blendType,
                       SpriteQuad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags)
{
    TriangleData triangles = makeTriangles(quads, quadCount);
    TrianglesCommand::init(globalOrder, texture, glProgramState, blendType, triangles, mv, flags);
}

} // namespace rook

/*
 * Queues one draw per vertex window and keeps what the windows after the first need in a list that
 * grows on demand. queue and indexBufferOf share the entries of that list, so a window's index
 * buffer lives beside its command and program state until clear. What belongs to window 0 is
 * passed in at each call and not stored.
 */
#include "rook/particle3d/pu/renders/PUVertexWindows.h"

#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/MeshCommand.h"

namespace rook {

PUVertexWindows::~PUVertexWindows()
{
    clear();
}

void PUVertexWindows::clear()
{
    for (Window& w : _windows) {
        delete w.command;
        RK_SAFE_RELEASE(w.programState);
        RK_SAFE_RELEASE(w.indices);
    }
    _windows.clear();
}

// Window 3 grows the list to three entries and returns the one at index 2. Window 0 has no entry,
// so callers sort it out first. A later growth can move the entries, so the reference must not be
// kept.
PUVertexWindows::Window& PUVertexWindows::later(size_t window)
{
    if (_windows.size() < window)
        _windows.resize(window);
    return _windows[window - 1];
}

void PUVertexWindows::queue(size_t window, const First& first, Renderer* renderer, RenderState::StateBlock* block,
                            VertexBuffer* vertices, IndexBuffer* indices, size_t firstVertex, size_t indexCount,
                            const Mat4& transform)
{
    if (indexCount == 0 || !vertices || !indices)
        return;
    if (window == 0) {
        if (first.command && first.programState)
            puGL::queueDraw(renderer, first.command, first.programState, block, first.textureName, vertices, indices,
                            indexCount, transform);
        return;
    }
    Window& w = later(window);
    // The program state is made for one texture and one first vertex, so a change of either needs
    // a new one. A null state is tried again at the next call.
    if (!w.programState || w.texture != first.texture || w.firstVertex != firstVertex) {
        setRetained(w.programState, puGL::makeProgramState(first.texture, firstVertex));
        w.texture = first.texture;
        w.firstVertex = firstVertex;
    }
    if (!w.command)
        w.command = new MeshCommand();
    if (w.programState)
        puGL::queueDraw(renderer, w.command, w.programState, block, first.textureName, vertices, indices, indexCount,
                        transform);
}

IndexBuffer* PUVertexWindows::indexBufferOf(size_t window, size_t count)
{
    if (window == 0 || count == 0)
        return nullptr;
    Window& w = later(window);
    // A buffer for 600 indices also serves 300, but 900 replaces it, and the old indices are not
    // carried over. When creation fails, the smaller buffer stays in the entry and the caller gets
    // null.
    if (!w.indices || static_cast<size_t>(w.indices->getIndexNumber()) < count) {
        IndexBuffer* made =
            IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, static_cast<int>(count), GL_STATIC_DRAW);
        if (!made)
            return nullptr;
        setRetained(w.indices, made);
    }
    return w.indices;
}

} // namespace rook

// The draws of particle geometry with more vertices than 16-bit vertex numbers reach: the vertices
// lie in one vertex buffer, cut into windows of at most puGL::MAX_VERTICES, and each window is drawn
// by a command of its own whose vertex attributes start at the window's first vertex, with indices
// numbered from there. So every GL draws them, whether it has 32-bit indices or not. The first
// window is drawn through its owner's command and program state, as geometry within one window
// always was; this holds those of the later windows, made when first needed, and for renders whose
// windows need indices of their own, their index buffers.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class IndexBuffer;
class Mat4;
class MeshCommand;
class Renderer;
class Texture2D;
class VertexBuffer;

class PUVertexWindows {
public:
    PUVertexWindows() = default;
    ~PUVertexWindows();
    PUVertexWindows(const PUVertexWindows&) = delete;
    PUVertexWindows& operator=(const PUVertexWindows&) = delete;

    // The command, program state and texture name of window 0 (the owner's) and the texture its
    // program state was made for.
    struct First {
        MeshCommand* command;
        GLProgramState* programState;
        Texture2D* texture;
        GLuint textureName;
    };

    // Queues the draw of the window of vertices from firstVertex: the first indexCount indices of
    // indices, which number the vertices from firstVertex, as triangles through puGL::queueDraw.
    // Window 0 goes through the owner's command and program state; a later one through its own,
    // made for the owner's texture (again when that texture changed). Nothing for no indices.
    void queue(size_t window, const First& first, Renderer* renderer, RenderState::StateBlock* block,
               VertexBuffer* vertices, IndexBuffer* indices, size_t firstVertex, size_t indexCount,
               const Mat4& transform);
    // The 16-bit index buffer of a later window (window > 0) for at least count indices, made or
    // made again when smaller; null when it cannot be made.
    IndexBuffer* indexBufferOf(size_t window, size_t count);
    // Gives up every later window's command, program state and index buffer.
    void clear();

private:
    struct Window {
        MeshCommand* command = nullptr;
        GLProgramState* programState = nullptr;
        Texture2D* texture = nullptr;   // what the program state was made for
        size_t firstVertex = 0;
        IndexBuffer* indices = nullptr;
    };
    // Window w > 0 at _windows[w - 1], made when missing.
    Window& later(size_t window);

    std::vector<Window> _windows;
};

} // namespace rook

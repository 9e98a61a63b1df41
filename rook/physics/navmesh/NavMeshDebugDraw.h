// The navigation mesh's debug picture: recastnavigation's drawing utilities (and the mesh's own
// drawing) emit coloured points, lines and triangles through the duDebugDraw interface; they
// are collected in one vertex list and a list of primitives, each a contiguous range of it,
// and drawn once per frame by one custom command (world space, depth-tested, alpha-blended,
// depth writes per primitive). Points and quads are collected but never drawn; textured
// vertices are not supported.
#pragma once

#include <cstdint>
#include <vector>

#include <DebugDraw.h>
#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class Renderer;

class NavMeshDebugDraw : public duDebugDraw {
public:
    struct DebugVertex {
        Vec3 position;
        Color4F color;
    };
    struct DebugPrimitive {
        GLenum primitiveType = GL_POINTS;
        bool depthMask = true;
        uint16_t start = 0; // first vertex
        uint16_t end = 0;   // one past the last vertex
        float lineWidth = 1.0f;
    };
    // Vertex indices are 16-bit: vertices past this many in one frame are dropped.
    static constexpr size_t kMaxVertices = 65535;

    NavMeshDebugDraw();
    ~NavMeshDebugDraw() override;
    NavMeshDebugDraw(const NavMeshDebugDraw&) = delete;
    NavMeshDebugDraw& operator=(const NavMeshDebugDraw&) = delete;

    void depthMask(bool state) override;
    void texture(bool state) override;
    void begin(duDebugDrawPrimitives prim, float size = 1.0f) override;
    void vertex(const float* pos, unsigned int color) override;
    void vertex(const float x, const float y, const float z, unsigned int color) override;
    void vertex(const float* pos, unsigned int color, const float* uv) override;
    void vertex(const float x, const float y, const float z, unsigned int color, const float u, const float v) override;
    void end() override;

    // Forgets the frame's vertices and closed primitives (an open one stays open).
    void clear();
    // Queues the frame's drawing.
    void draw(Renderer* renderer);

    const std::vector<DebugVertex>& getVertices() const { return _vertices; }
    const std::vector<DebugPrimitive*>& getPrimitives() const { return _primitiveList; }
    bool isPrimitiveOpen() const { return _currentPrimitive != nullptr; }
    const CustomCommand& getCommand() const { return _customCommand; }

private:
    void onDraw();

    std::vector<DebugVertex> _vertices;
    std::vector<DebugPrimitive*> _primitiveList;
    DebugPrimitive* _currentPrimitive = nullptr;
    CustomCommand _customCommand;
    RenderState::StateBlock* _stateBlock = nullptr;
    bool _currentDepthMask = true;
    GLuint _vbo = 0; // made at the first drawing, in the context that draws
    unsigned _glGeneration = 0;
    bool _dirtyBuffer = true;
};

} // namespace rook

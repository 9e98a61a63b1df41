// Bullet's debug drawing turned into coloured lines: Bullet reduces every body, constraint and
// limit it shows to line calls; the drawer keeps them in a client-side array, uploads them to
// one vertex buffer when they changed and draws them with one custom command as GL_LINES in
// world space, depth-tested and without blending.
#pragma once

#include <GLES2/gl2.h>
#include <LinearMath/btIDebugDraw.h>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/CustomCommand.h"

namespace rook {

class Mat4;
class Renderer;

class Physics3DDebugDrawer : public btIDebugDraw {
public:
    // A line end: position, then colour (28 bytes).
    struct V3F_V4F {
        Vec3 vertex;
        Vec4 color;
    };

    // Needs the GL context: makes the vertex buffer (and a vertex array where supported).
    Physics3DDebugDrawer();
    ~Physics3DDebugDrawer() override;

    // Lines always have alpha 1.
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    // A line from the point along the normal, as long as the distance.
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warningString) override;
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int debugMode) override { _debugMode = debugMode; }
    int getDebugMode() const override { return _debugMode; }

    // Forgets the lines (the buffers keep their size).
    void clear() { _count = 0; }
    // Queues the drawing of the current lines for this frame.
    void draw(Renderer* renderer);

    int getVertexCount() const { return _count; }
    int getCapacity() const { return _capacity; }
    const V3F_V4F* getVertices() const { return _buffer; }

private:
    void initBuffers();
    void ensureCapacity(int count);
    void onDraw(const Mat4& transform, uint32_t flags);

    GLuint _vao = 0;
    GLuint _vbo = 0;
    unsigned _glGeneration = 0;
    int _capacity = 0;
    int _count = 0;
    V3F_V4F* _buffer = nullptr; // grown with realloc
    BlendFunc _blendFunc = {GL_ONE, GL_ZERO};
    CustomCommand _customCommand;
    bool _dirty = true;
    int _debugMode = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

} // namespace rook

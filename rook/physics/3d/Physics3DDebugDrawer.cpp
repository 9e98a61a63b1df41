/*
 * Collects the line segments Bullet emits during its debug pass and draws them with a single
 * GL_LINES call. drawLine appends two vertices to _buffer and marks it dirty; draw queues a
 * command whose callback, onDraw, uploads the array if it is dirty and draws _count vertices.
 * Lines stay until clear, so a frame that wants fresh ones calls clear before Bullet's pass and
 * draw after it.
 */
#include "rook/physics/3d/Physics3DDebugDrawer.h"

#include <algorithm>
#include <cstdlib>

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"

namespace rook {

namespace {

constexpr int kInitialCapacity = 512;

static_assert(sizeof(Physics3DDebugDrawer::V3F_V4F) == 28, "a line end is 7 packed floats");

// Colour follows the three position floats, at byte 12 of each 28-byte vertex. Both pointers are
// offsets into the buffer bound to GL_ARRAY_BUFFER at the call, so _vbo must be bound first.
void pointAttributes()
{
    const auto stride = static_cast<GLsizei>(sizeof(Physics3DDebugDrawer::V3F_V4F));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(sizeof(Vec3)));
}

} // namespace

Physics3DDebugDrawer::Physics3DDebugDrawer() { initBuffers(); }

Physics3DDebugDrawer::~Physics3DDebugDrawer()
{
    std::free(_buffer);
    _buffer = nullptr;
    // Names of an earlier GL context are not ours to delete in this one.
    if (_glGeneration == GL::contextGeneration()) {
        if (_vao) {
            // Unbound first, so that the state cache does not go on naming a deleted vertex array.
            GL::bindVAO(0);
            GL::extensions().deleteVertexArrays(1, &_vao);
        }
        if (_vbo)
            glDeleteBuffers(1, &_vbo);
    }
    _vao = 0;
    _vbo = 0;
}

void Physics3DDebugDrawer::initBuffers()
{
    ensureCapacity(kInitialCapacity);
    _glGeneration = GL::contextGeneration();

    const bool useVAO = GL::useVertexArrays();
    if (useVAO) {
        GL::extensions().genVertexArrays(1, &_vao);
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_V4F) * _capacity), _buffer, GL_STREAM_DRAW);
    // A vertex array remembers which attributes are enabled, so once is enough here; without one,
    // onDraw enables them at each drawing.
    if (useVAO) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    }
    pointAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (useVAO)
        GL::bindVAO(0);
}

void Physics3DDebugDrawer::ensureCapacity(int count)
{
    if (_capacity >= _count + count)
        return;
    // At least doubles, so appending stays cheap: the first call goes from 0 to 512, and a line
    // added at 512 vertices grows it to 512 + max(512, 2) = 1024. When realloc fails, the old
    // array and capacity remain valid.
    const int capacity = _capacity + std::max(_capacity, count);
    auto* grown = static_cast<V3F_V4F*>(std::realloc(_buffer, sizeof(V3F_V4F) * static_cast<size_t>(capacity)));
    if (!grown)
        return;
    _buffer = grown;
    _capacity = capacity;
}

void Physics3DDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    ensureCapacity(2);
    // Still too small means that growing failed. The line is dropped whole, which keeps _count
    // even and the GL_LINES pairs aligned.
    if (_capacity < _count + 2)
        return;
    const Vec4 rgba(color.x(), color.y(), color.z(), 1.0f);
    _buffer[_count++] = {Vec3(from.x(), from.y(), from.z()), rgba};
    _buffer[_count++] = {Vec3(to.x(), to.y(), to.z()), rgba};
    _dirty = true;
}

void Physics3DDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                                            int /*lifeTime*/, const btVector3& color)
{
    // With the point (1, 2, 3), normal (0, 1, 0) and distance 0.5, the line ends at (1, 2.5, 3); a
    // negative distance, as for overlapping bodies, runs it against the normal.
    drawLine(pointOnB, pointOnB + normalOnB * distance, color);
}

void Physics3DDebugDrawer::reportErrorWarning(const char* /*warningString*/) {}

void Physics3DDebugDrawer::draw3dText(const btVector3& /*location*/, const char* /*textString*/) {}

void Physics3DDebugDrawer::draw(Renderer* renderer)
{
    const Mat4 identity;
    _customCommand.init(0.0f, identity, 0);
    // The callback captures this and the queued command is a member, so the drawer must outlive
    // the renderer's use of the command. The vertices are already in world space, hence the
    // identity transform.
    _customCommand.func = [this]() { onDraw(Mat4(), 0); };
    renderer->addCommand(&_customCommand);
}

void Physics3DDebugDrawer::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    // Taken at every drawing: the director's restart makes the program cache anew.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    glEnable(GL_DEPTH_TEST);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Uploads the whole capacity, though only the first _count vertices are drawn.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_V4F) * _capacity), _buffer, GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        pointAttributes();
    }
    glDrawArrays(GL_LINES, 0, _count);
    if (_vao)
        GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_count);
    }

    glDisable(GL_DEPTH_TEST);
    if (RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState)
        defaults->setDepthTest(false);
}

} // namespace rook

/*
 * Collects the coloured geometry sent through the duDebugDraw calls in one array, cut into ranges
 * by begin() and end(), and draws it from a single vertex buffer. A frame runs clear(), any number
 * of begin/vertex/end groups, then draw(). That last call only queues a command: the GL work
 * happens in onDraw() when the renderer executes it, so the collected data must stay in place
 * until then. Changes to the vertices set _dirtyBuffer, which makes the next onDraw() upload them.
 */
#include "rook/physics/navmesh/NavMeshDebugDraw.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rook {

// onDraw() hands this layout to GL as three floats of position and four of colour, 12 + 16 bytes;
// padding or an extra member would shift what the shader reads.
static_assert(sizeof(NavMeshDebugDraw::DebugVertex) == 28, "a debug vertex is 7 packed floats");

NavMeshDebugDraw::NavMeshDebugDraw()
{
    _stateBlock = RenderState::StateBlock::create();
    RK_SAFE_RETAIN(_stateBlock);
    if (_stateBlock) {
        _stateBlock->setCullFace(true);
        _stateBlock->setCullFaceSide(GL_BACK);
        _stateBlock->setDepthTest(true);
        _stateBlock->setBlend(true);
        _stateBlock->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    }
    _customCommand.setTransparent(true);
    _customCommand.set3D(true);
}

NavMeshDebugDraw::~NavMeshDebugDraw()
{
    clear();
    // A primitive still open is not in the list yet, so clear() does not delete it.
    delete _currentPrimitive;
    RK_SAFE_RELEASE_NULL(_stateBlock);
    // Names of an earlier GL context are not ours to delete in this one.
    if (_vbo && _glGeneration == GL::contextGeneration())
        glDeleteBuffers(1, &_vbo);
}

// Takes effect at the next begin(), which copies the value; a primitive already open keeps its
// own.
void NavMeshDebugDraw::depthMask(bool state) { _currentDepthMask = state; }

void NavMeshDebugDraw::texture(bool /*state*/) {}

void NavMeshDebugDraw::begin(duDebugDrawPrimitives prim, float size)
{
    // A begin() inside an open primitive is ignored, and the vertices that follow join the open
    // one.
    if (_currentPrimitive)
        return;
    auto* p = new DebugPrimitive;
    switch (prim) {
    case DU_DRAW_TRIS:
        p->primitiveType = GL_TRIANGLES;
        break;
    case DU_DRAW_LINES:
        p->primitiveType = GL_LINES;
        break;
    default:
        p->primitiveType = GL_POINTS;
        break;
    }
    p->depthMask = _currentDepthMask;
    // The cast loses nothing, because vertex() stops the list at 65535 entries, the largest 16-bit
    // value.
    p->start = static_cast<uint16_t>(_vertices.size());
    p->lineWidth = size;
    _currentPrimitive = p;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color) { vertex(pos[0], pos[1], pos[2], color); }

void NavMeshDebugDraw::vertex(const float x, const float y, const float z, unsigned int color)
{
    if (!_currentPrimitive || _vertices.size() >= kMaxVertices)
        return;
    // Red sits in the lowest byte and alpha in the highest. For example 0x80ff0000 gives red 0,
    // green 0, blue 1 and alpha 128/255, a half-transparent blue.
    const Color4F rgba((color & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, ((color >> 16) & 0xff) / 255.0f,
                       ((color >> 24) & 0xff) / 255.0f);
    _vertices.push_back({Vec3(x, y, z), rgba});
    _dirtyBuffer = true;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color, const float* uv)
{
    vertex(pos[0], pos[1], pos[2], color, uv[0], uv[1]);
}

// Drops the vertex, so a primitive made of textured vertices alone ends up empty and onDraw()
// passes over it.
void NavMeshDebugDraw::vertex(const float /*x*/, const float /*y*/, const float /*z*/, unsigned int /*color*/,
                              const float /*u*/, const float /*v*/)
{
}

void NavMeshDebugDraw::end()
{
    if (!_currentPrimitive)
        return;
    _currentPrimitive->end = static_cast<uint16_t>(_vertices.size());
    // Only here does a primitive enter the list, so one without its end() is not drawn.
    _primitiveList.push_back(_currentPrimitive);
    _currentPrimitive = nullptr;
}

void NavMeshDebugDraw::clear()
{
    _vertices.clear();
    for (DebugPrimitive* p : _primitiveList)
        delete p;
    _primitiveList.clear();
    // An open primitive stays open, now over the next frame's vertices.
    if (_currentPrimitive)
        _currentPrimitive->start = 0;
    _dirtyBuffer = true;
}

// The queued command captures this object, which must outlive the renderer's pass. There is a
// single command, so a second call in the same frame sets up that same one again.
void NavMeshDebugDraw::draw(Renderer* renderer)
{
    if (!renderer)
        return;
    _customCommand.init(0.0f, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    _customCommand.func = [this]() { onDraw(); };
    renderer->addCommand(&_customCommand);
}

void NavMeshDebugDraw::onDraw()
{
    // Taken at every drawing: the director's restart makes the program cache anew.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!program || !_stateBlock)
        return;
    // First drawing, or a new GL context in which the old buffer name means nothing. The new
    // buffer is empty, hence the forced upload.
    if (!_vbo || _glGeneration != GL::contextGeneration()) {
        glGenBuffers(1, &_vbo);
        _glGeneration = GL::contextGeneration();
        _dirtyBuffer = true;
    }
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);

    // With another vertex array object bound, the attribute pointers below would be recorded into
    // it and spoil its owner's drawing.
    if (GL::useVertexArrays())
        GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    const auto stride = static_cast<GLsizei>(sizeof(DebugVertex));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(sizeof(Vec3)));
    if (_dirtyBuffer) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(DebugVertex) * _vertices.size()),
                     _vertices.empty() ? nullptr : _vertices.data(), GL_STATIC_DRAW);
        _dirtyBuffer = false;
    }

    Renderer* renderer = Director::getInstance()->getRenderer();
    for (const DebugPrimitive* p : _primitiveList) {
        if (p->primitiveType == GL_POINTS || p->end <= p->start)
            continue;
        // Set before bind(), which applies the block's state for this primitive.
        _stateBlock->setDepthWrite(p->depthMask);
        if (p->primitiveType == GL_LINES)
            glLineWidth(p->lineWidth);
        _stateBlock->bind();
        glDrawArrays(p->primitiveType, p->start, p->end - p->start);
        if (renderer) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(p->end - p->start);
        }
    }
    // While a buffer stays bound, GL ES reads attribute pointers as offsets into it, which would
    // break later drawing from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace rook

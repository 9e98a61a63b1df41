/*
 * Draws a quad over the whole viewport to overwrite its depth, and its colour too when a derived
 * class sets _clearColor. init takes the shared camera-clear program and puts the quad into GL
 * buffers, with a vertex array where those are in use; drawBackground sets the GL state, passes
 * the depth as a uniform and calls drawQuad. init must have succeeded before a draw, and needs a
 * current GL context.
 */
#include "rook/3d/CameraBackgroundDepthBrush.h"

#include <cstddef>
#include <new>

#include "rook/3d/PositionMeshDraw.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

namespace {

// Two triangles sharing the edge between vertices 1 and 2, which they run along in opposite
// directions, so both have the same winding.
const GLushort kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

// Position, colour and texture coordinates of the quad's vertices for the bound array buffer.
void pointQuadAttributes()
{
    const GLsizei stride = sizeof(VertexPosColorUV);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, vertices)));
    // Normalised, so colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, texCoords)));
}

} // namespace

CameraBackgroundDepthBrush::CameraBackgroundDepthBrush() = default;

CameraBackgroundDepthBrush::~CameraBackgroundDepthBrush()
{
    deleteMeshBuffers(_vao, _vertexBuffer, _indexBuffer);
}

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth)
{
    auto* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (!brush)
        return nullptr;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->_depth = depth;
    brush->autorelease();
    return brush;
}

bool CameraBackgroundDepthBrush::init()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_CAMERA_CLEAR);
    if (!program)
        return false;
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    if (!state)
        return false;
    // Retained before the old state is released, in case both are the same object.
    state->retain();
    if (_glProgramState)
        _glProgramState->release();
    _glProgramState = state;

    // Corners at -1 and 1 are the edges of the viewport in normalised device coordinates.
    _quad.tl.vertices = Vec3(-1, 1, 0);
    _quad.bl.vertices = Vec3(-1, -1, 0);
    _quad.tr.vertices = Vec3(1, 1, 0);
    _quad.br.vertices = Vec3(1, -1, 0);
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = Color4B(0, 0, 0, 1);
    _quad.tl.texCoords = Tex2F(0, 1);
    _quad.bl.texCoords = Tex2F(0, 0);
    _quad.tr.texCoords = Tex2F(1, 1);
    _quad.br.texCoords = Tex2F(1, 0);

    const bool useVAO = GL::useVertexArrays();
    if (useVAO) {
        GL::extensions().genVertexArrays(1, &_vao);
        // While bound, the vertex array records the index buffer binding and the attribute setup
        // made below.
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(_quad), &_quad, GL_STATIC_DRAW);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    if (useVAO) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        pointQuadAttributes();
        // Unbound before the index buffer is, or the vertex array would record the unbinding and
        // lose its indices.
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    if (!_glProgramState)
        return; // not initialised: nothing to draw with
    const GLboolean channels = _clearColor ? GL_TRUE : GL_FALSE;
    glColorMask(channels, channels, channels, channels);
    // The quad must leave the stencil buffer as it is.
    glStencilMask(0);

    const GLboolean oldDepthTest = glIsEnabled(GL_DEPTH_TEST);
    GLint oldDepthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &oldDepthFunc);
    GLboolean oldDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
    glDepthMask(GL_TRUE);
    // GL writes no depth while the depth test is off, so it is turned on, and GL_ALWAYS lets the
    // quad overwrite nearer values too.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    _glProgramState->setUniformFloat("depth", _depth);
    _glProgramState->apply(Mat4::IDENTITY);
    drawQuad();

    // Only the off case needs undoing, as the test was turned on above; the depth mask below works
    // the same way. The depth state returns to what was saved, while the colour and stencil masks
    // get fixed values.
    if (oldDepthTest == GL_FALSE)
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(oldDepthFunc));
    if (oldDepthMask == GL_FALSE)
        glDepthMask(GL_FALSE);
    glStencilMask(0xFFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CameraBackgroundDepthBrush::drawQuad()
{
    // Zero when vertex arrays are not in use; the buffers and attribute pointers must then be set
    // again for each draw.
    if (_vao) {
        GL::bindVAO(_vao);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        GL::bindVAO(0);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    pointQuadAttributes();
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace rook

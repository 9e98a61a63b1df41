/*
 * Carries particle geometry from vectors in memory to queued GL draws, for the renders that build
 * their own vertices. Set-up comes first: initRender loads the texture and makes the program state
 * and the draw command. At draw time a derived render calls createBuffers if a buffer is missing,
 * fills _vertices and _indices, and hands over to submit. That uploads them and queues one draw
 * per window, a run of particles short enough for 16-bit indices to number its vertices. _capacity
 * and _indicesUploaded record what the buffers can hold and already hold, so they must change
 * together with the buffers.
 */
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/particle3d/pu/PUSaturating.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace puGL {

GLProgramState* makeProgramState(Texture2D* texture, size_t firstVertex)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
        texture ? GLProgram::SHADER_3D_PARTICLE_TEXTURE : GLProgram::SHADER_3D_PARTICLE_COLOR);
    if (!program)
        return nullptr;
    GLProgramState* state = GLProgramState::create(program);
    if (!state)
        return nullptr;
    const GLsizei stride = sizeof(PUVertexInfo);
    // With a vertex buffer bound, GL reads these pointers as byte offsets into it. A window
    // starting at vertex 65536 has its base at 65536 * 36 = 2359296 and its texture coordinates 12
    // bytes further, so its indices can start from 0 again.
    const size_t base = firstVertex * sizeof(PUVertexInfo);
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(base + offsetof(PUVertexInfo, position)));
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(base + offsetof(PUVertexInfo, uv)));
    state->setVertexAttribPointer("a_color", 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(base + offsetof(PUVertexInfo, color)));
    return state;
}

void setUpDrawing(Texture2D* texture, GLProgramState** programState, MeshCommand** command,
                  RenderState::StateBlock* block, bool depthTest, bool depthWrite)
{
    setRetained(*programState, makeProgramState(texture));
    // The command is owned through a plain pointer, not reference counted, so a repeated set-up
    // has to delete the old one; at the first set-up it is null and the delete does nothing.
    delete *command;
    *command = new MeshCommand();
    (*command)->setTransparent(true);
    (*command)->setSkipBatching(true);
    if (block) {
        block->setDepthTest(depthTest);
        block->setDepthWrite(depthWrite);
        block->setCullFaceSide(GL_BACK);
        block->setCullFace(true);
    }
}

void queueDraw(Renderer* renderer, MeshCommand* command, GLProgramState* programState, RenderState::StateBlock* block,
               GLuint texture, VertexBuffer* vertices, IndexBuffer* indices, size_t indexCount, const Mat4& transform)
{
    command->init(0, texture, programState, block, vertices->getVBO(), indices->getVBO(), GL_TRIANGLES,
                  GL_UNSIGNED_SHORT, static_cast<ssize_t>(indexCount), transform, RenderCommand::FLAGS_RENDER_AS_3D);
    command->setTransparent(true);
    command->setSkipBatching(true);
    programState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->addCommand(command);
}

} // namespace puGL

PUParticle3DEntityRender::PUParticle3DEntityRender()
{
    // Made here because initRender, which follows construction, already writes the depth and
    // culling flags into it.
    _meshStateBlock = createParticleStateBlock();
}

PUParticle3DEntityRender::~PUParticle3DEntityRender()
{
    delete _meshCommand;
    RK_SAFE_RELEASE(_meshStateBlock);
    RK_SAFE_RELEASE(_glProgramState);
    RK_SAFE_RELEASE(_vertexBuffer);
    RK_SAFE_RELEASE(_indexBuffer);
    RK_SAFE_RELEASE(_texture);
}

bool PUParticle3DEntityRender::initRender(const std::string& texFile)
{
    // Held: the texture cache it comes from goes with the director's restart, the render lives on.
    if (!texFile.empty())
        setRetained(_texture, Director::getInstance()->getTextureCache()->addImage(texFile));
    // Runs without a texture too, which selects the colour program. A program that cannot be had
    // shows up later, as the missing state submit checks for.
    puGL::setUpDrawing(_texture, &_glProgramState, &_meshCommand, _meshStateBlock, _depthTest, _depthWrite);
    return true;
}

void PUParticle3DEntityRender::reset()
{
    initRender(_texFile);
    // The buffers stay, but the next draw with lasting indices uploads them all again.
    _indicesUploaded = 0;
}

uint64_t PUParticle3DEntityRender::bytesOfBuffers(uint64_t quota, size_t verticesPer, size_t indicesPer)
{
    // A particle past what one draw reaches makes no buffers.
    if (particlesPerWindow(verticesPer) == 0)
        return 0;
    // The indices are counted for one window only, while the vertices below count the full quota.
    // For 20000 quads (4 vertices, 6 indices) the vertices take 20000 * 4 * 72 = 5760000 bytes and
    // the indices 16384 * 6 * 4 = 393216.
    const uint64_t windowed = std::min<uint64_t>(quota, particlesPerWindow(verticesPer));
    // The factor 2 counts the vector and the GL buffer. The products saturate, so that a huge
    // quota gives a huge size instead of wrapping to a small one.
    const uint64_t vertices = puSaturatingProduct(puSaturatingProduct(quota, verticesPer), 2 * sizeof(PUVertexInfo));
    return puSaturatingAdd(vertices, puSaturatingProduct(windowed * indicesPer, 2 * sizeof(uint16_t)));
}

bool PUParticle3DEntityRender::createBuffers(size_t particles, size_t verticesPer, size_t indicesPer)
{
    const size_t perWindow = particlesPerWindow(verticesPer);
    if (perWindow == 0 || particles == 0)
        return false;
    // Each buffer is made only if missing: when the index buffer fails, the vertex buffer is kept
    // and the next call tries just the other.
    if (!_vertexBuffer) {
        VertexBuffer* vertexBuffer = VertexBuffer::create(static_cast<int>(sizeof(PUVertexInfo)),
                                                          static_cast<int>(verticesPer * particles), GL_STATIC_DRAW);
        if (!vertexBuffer)
            return false;
        setRetained(_vertexBuffer, vertexBuffer);
    }
    if (!_indexBuffer) {
        IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                       static_cast<int>(indicesPer * std::min(particles, perWindow)),
                                                       GL_STATIC_DRAW);
        if (!indexBuffer)
            return false;
        setRetained(_indexBuffer, indexBuffer);
    }
    _indicesUploaded = 0;
    // Read back from the buffer rather than taken from particles, since a buffer kept from an
    // earlier call may have been made for another count.
    _capacity = static_cast<size_t>(_vertexBuffer->getVertexNumber()) / verticesPer;
    return true;
}

void PUParticle3DEntityRender::dropBuffers()
{
    RK_SAFE_RELEASE_NULL(_vertexBuffer);
    RK_SAFE_RELEASE_NULL(_indexBuffer);
    _windows.clear();
    _vertices.clear();
    // The quad render takes the vector's size as the number of indices already written, so it has
    // to be emptied for them to be written anew.
    _indices.clear();
    _capacity = 0;
    _indicesUploaded = 0;
}

void PUParticle3DEntityRender::submit(Renderer* renderer, const Mat4& transform, const BlendFunc& blend,
                                      size_t particles, size_t verticesPer, size_t indicesPer, bool lastingIndices)
{
    const size_t perWindow = particlesPerWindow(verticesPer);
    if (!_meshCommand || !_glProgramState || particles == 0 || perWindow == 0 || indicesPer == 0)
        return;
    // The caller must have made both buffers, which are not checked here, and must keep particles
    // within _capacity and within what _vertices holds.
    _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(particles * verticesPer), 0);
    const size_t indexCount = std::min(particles, perWindow) * indicesPer;
    if (!lastingIndices) {
        _indexBuffer->updateIndices(_indices.data(), static_cast<int>(indexCount), 0);
        // These indices may differ at the next draw, so none of them count as lasting.
        _indicesUploaded = 0;
    } else if (indexCount > _indicesUploaded) {
        // Only the new tail goes up. After 100 quads (600 indices), a draw of 150 uploads 300 from
        // index 600 on; going back to 100 uploads nothing.
        _indexBuffer->updateIndices(_indices.data() + _indicesUploaded, static_cast<int>(indexCount - _indicesUploaded),
                                    static_cast<int>(_indicesUploaded));
        _indicesUploaded = std::min(indexCount, static_cast<size_t>(_indexBuffer->getIndexNumber()));
    }
    if (_meshStateBlock)
        _meshStateBlock->setBlendFunc(blend);
    const PUVertexWindows::First first{_meshCommand, _glProgramState, _texture, _texture ? _texture->getName() : 0};
    // 20000 quads make two windows: the first draws 16384 * 6 = 98304 indices from vertex 0, the
    // second 3616 * 6 = 21696 from vertex 65536, both out of the same index buffer.
    for (size_t window = 0, from = 0; from < particles; ++window, from += perWindow)
        _windows.queue(window, first, renderer, _meshStateBlock, _vertexBuffer, _indexBuffer, from * verticesPer,
                       std::min(perWindow, particles - from) * indicesPer, transform);
}

void PUParticle3DEntityRender::cameraBasis(Vec3* right, Vec3* up, Vec3* backward)
{
    // Without a visiting camera the axes are those of a default-constructed matrix. They are
    // handed out as the matrix has them, not normalised, and a null argument skips its axis.
    Mat4 m;
    if (const Camera* camera = Camera::getVisitingCamera())
        m = camera->getNodeToWorldTransform();
    if (right)
        *right = Vec3(m.m[0], m.m[1], m.m[2]);
    if (up)
        *up = Vec3(m.m[4], m.m[5], m.m[6]);
    if (backward)
        *backward = Vec3(m.m[8], m.m[9], m.m[10]);
}

} // namespace rook

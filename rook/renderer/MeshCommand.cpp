/*
 * Issues the indexed draw calls of a mesh along two routes. execute binds the buffers, draws and
 * unbinds them for a single command, while beginBatch, drawBatched and endBatch, called in that
 * order, split the setup from the draw. With a material, each pass that has a program makes its
 * own draw; without one, the program state, texture and state block given to init are used for one
 * draw. These objects are held as plain pointers, so they must outlive the draw.
 */
#include "rook/renderer/MeshCommand.h"

#include <xxhash.h>

#include <cstring>

#include "rook/foundation/Director.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "rook/renderer/Renderer.h"

namespace rook {

MeshCommand::MeshCommand() { _type = Type::MESH_COMMAND; }

MeshCommand::~MeshCommand() { releaseVAO(); }

void MeshCommand::init(float globalZOrder, GLuint textureID, GLProgramState* glProgramState,
                       RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
                       GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags)
{
    _textureID = textureID;
    _glProgramState = glProgramState;
    _stateBlock = stateBlock;
    setGeometry(globalZOrder, vertexBuffer, indexBuffer, primitive, indexFormat, indexCount, mv, flags);
}

void MeshCommand::computeMaterialID(GLuint texID, GLProgramState* glProgramState, GLuint vertexBuffer,
                                    GLuint indexBuffer, const BlendFunc& blend)
{
    // The fields are packed by hand so that no padding bytes enter the hash: 4 for the texture, 8
    // for the pointer and 16 for the two buffers and two blend factors make 28. The layout counts
    // on 8-byte pointers. The program state enters by address, so two states with equal uniforms
    // give different records.
    unsigned char record[28];
    void* state = glProgramState;
    uint32_t values[] = {texID, vertexBuffer, indexBuffer, blend.src, blend.dst};
    std::memcpy(record, &values[0], 4);
    std::memcpy(record + 4, &state, 8);
    std::memcpy(record + 12, &values[1], 16);
    _materialID = XXH32(record, sizeof(record), 0);
}

void MeshCommand::countDraw()
{
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts indices rather than distinct vertices: a quad drawn with 6 indices adds 6. A
        // material adds this once for each pass drawn.
        renderer->addDrawnVertices(static_cast<uint64_t>(_indexCount));
    }
}

void MeshCommand::releaseVAO()
{
    if (_vao) {
        GL::extensions().deleteVertexArrays(1, &_vao);
        _vao = 0;
        GL::bindVAO(0);
    }
}

void MeshCommand::buildVAO()
{
    GLProgramState* state = _glProgramState;
    if (_material) {
        Technique* technique = _material->getTechnique();
        if (technique && technique->getPassCount() > 0) state = technique->getPassByIndex(0)->getGLProgramState();
    }
    releaseVAO();
    // Without a program state the attribute layout is unknown; _vao stays 0 and
    // beginBatchWithState takes the route without a vertex array object.
    if (!state) return;
    GL::extensions().genVertexArrays(1, &_vao);
    GL::bindVAO(_vao);
    // Has to be bound before applyAttributes, because GL stores the current array buffer with each
    // attribute pointer as it is set.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    uint32_t flags = state->getVertexAttribsFlags();
    // Bit i stands for attribute i, so flags of 5 (binary 101) enable attributes 0 and 2. The loop
    // ends once no set bits remain.
    for (int i = 0; flags; ++i) {
        if (flags & 1u) glEnableVertexAttribArray(static_cast<GLuint>(i));
        flags >>= 1;
    }
    state->applyAttributes(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The vertex array object is unbound first, because it records the index buffer binding and
    // would otherwise lose it to the unbinding below.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::beginBatchWithState()
{
    if (GL::useVertexArrays() && !_vao) buildVAO();
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        if (_glProgramState) _glProgramState->applyAttributes(true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
}

void MeshCommand::drawBatched()
{
    if (_material) {
        Technique* technique = _material->getTechnique();
        if (!technique) return;
        for (Pass* pass : technique->getPasses()) {
            if (!pass->hasProgram()) continue;
            pass->bindForDraw(_mv);
            // Comes after the pass has set its states and right before the draw, so that held-back
            // fixed-function state reaches GL in time.
            GL::applyFixedState();
            // With an index buffer bound, the last argument is a byte offset, so null means the
            // first index.
            glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
            countDraw();
            pass->unbindAfterDraw();
        }
    } else {
        if (_glProgramState) _glProgramState->applyGLProgram(_mv);
        GL::bindTexture2D(_textureID);
        if (_stateBlock) _stateBlock->bind();
        GL::applyFixedState();
        glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
        countDraw();
    }
}

void MeshCommand::endBatchWithState()
{
    // Mirrors beginBatchWithState: a vertex array object carries its own index buffer binding, so
    // unbinding the object is enough, while the other route has to unbind both buffers.
    if (_vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    RenderState::StateBlock::restore(0);
}

void MeshCommand::execute()
{
    // The buffers are bound outside any vertex array object a pass left bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    if (_material) {
        Technique* technique = _material->getTechnique();
        if (technique) {
            for (Pass* pass : technique->getPasses()) {
                // Skipped before anything is bound, so there is nothing to undo for such a pass.
                if (!pass->hasProgram()) continue;
                pass->bindForDraw(_mv);
                GL::applyFixedState();
                glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
                countDraw();
                pass->unbindAfterDraw();
            }
        }
    } else {
        if (_glProgramState) _glProgramState->apply(_mv);
        GL::bindTexture2D(_textureID);
        if (_stateBlock) _stateBlock->bind();
        GL::applyFixedState();
        glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
        countDraw();
    }
    // A vertex array object the pass left bound would lose its index buffer to the unbinding.
    GL::unbindLeftVAO();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace rook

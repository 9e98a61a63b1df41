/*
 * Clips content to a shape with one stencil bit per nesting depth, so nested clips combine. The
 * three steps must run in order for each manager and nest strictly: onBeforeVisit, the shape,
 * onAfterDrawStencil, the content, onAfterVisit. They share s_layer, which counts the open clips
 * of all managers, while the GL state found on entry is kept in the manager itself. An inner clip
 * that ends therefore hands back exactly the test its enclosing clip had set up.
 */
#include "rook/renderer/StencilStateManager.h"

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"

namespace rook {

GLint StencilStateManager::s_layer = -1;

StencilStateManager::StencilStateManager() = default;

// Writes this layer's bit across the whole viewport through whatever stencil function and
// operation the caller has set. With both matrices at identity, the -1 to 1 corners are already
// clip coordinates. Buffer 0 is bound because the vertex pointer refers to client memory. Without
// the shader nothing is drawn, but the matrix stacks are still popped.
void StencilStateManager::drawFullScreenQuadClearStencil()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);

    static const GLfloat vertices[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (program) {
        const GLint colorLocation = program->getUniformLocation("u_color");
        const GLfloat white[4] = {1, 1, 1, 1};
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4fv(colorLocation, white, 1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }

    director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void StencilStateManager::onBeforeVisit()
{
    s_layer++;
    // At layer 2, maskLayer is 4, maskLayerL is 3 and _mask_layer_le is 7: the own bit plus those
    // of both enclosing layers.
    const GLint maskLayer = 0x1 << s_layer;
    const GLint maskLayerL = maskLayer - 1;
    _mask_layer_le = maskLayer | maskLayerL;

    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<GLenum>(value);

    glEnable(GL_STENCIL_TEST);
    // Limits stencil writes to this layer's bit, so that neither the quad nor the shape disturbs
    // the enclosing layers' bits.
    glStencilMask(static_cast<GLuint>(maskLayer));

    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);
    // The quad and the shape must leave no depth behind, or content could fail the depth test
    // against them. The default state block is told too, so its record agrees with GL.
    glDepthMask(GL_FALSE);
    if (auto* d = RenderState::StateBlock::_defaultState) d->setDepthWrite(false);

    // GL_NEVER fails each fragment, so no colour is drawn and only the fail operation acts.
    // Normally the quad zeroes the bit and the shape then sets it; inverted, the quad sets it and
    // the shape zeroes it.
    glStencilFunc(GL_NEVER, maskLayer, static_cast<GLuint>(maskLayer));
    glStencilOp(!_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    drawFullScreenQuadClearStencil();

    glStencilFunc(GL_NEVER, maskLayer, static_cast<GLuint>(maskLayer));
    glStencilOp(!_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterDrawStencil()
{
    glDepthMask(_currentDepthWriteMask);
    if (auto* d = RenderState::StateBlock::_defaultState) d->setDepthWrite(_currentDepthWriteMask != GL_FALSE);

    // Content passes where all bits up to this layer are set, for example (stencil & 7) == 7 at
    // layer 2. The keep operations leave the mask intact while content draws.
    glStencilFunc(GL_EQUAL, _mask_layer_le, static_cast<GLuint>(_mask_layer_le));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterVisit()
{
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    // The test stays on if it was on at entry, since an enclosing clip still needs it.
    if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
    s_layer--;
}

} // namespace rook

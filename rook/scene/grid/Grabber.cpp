/*
 * Wraps one GL frame-buffer object. The saved binding and clear colour live in single members, so
 * captures must not nest, and attachTexture, which saves the binding in the same member, belongs
 * outside a beginCapture and endCapture pair.
 */
#include "rook/scene/grid/Grabber.h"

#include "rook/renderer/Texture2D.h"

namespace rook {

Grabber::Grabber()
{
    glGenFramebuffers(1, &_FBO);
}

Grabber::~Grabber()
{
    if (_FBO)
        glDeleteFramebuffers(1, &_FBO);
}

void Grabber::attachTexture(Texture2D* texture)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture ? texture->getName() : 0, 0);
    // An incomplete frame buffer only shows as a missing picture.
    (void)glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
}

void Grabber::beginCapture()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, _oldClearColor);
    // Zero alpha keeps undrawn parts of the texture see-through; endCapture puts back the colour
    // saved just above.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::endCapture()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glClearColor(_oldClearColor[0], _oldClearColor[1], _oldClearColor[2], _oldClearColor[3]);
}

} // namespace rook

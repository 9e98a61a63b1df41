// Nested stencil clipping for clipping nodes. Each clipping node owns one manager whose three
// steps run as custom commands around the node's own commands: before the stencil shape the
// manager claims the next stencil bit (the layer), saves the GL stencil state and clears its bit
// across the screen; after the shape it makes content draw only where this bit and every
// enclosing layer's bit are set; after the content it restores the saved state.
#pragma once

#include <GLES2/gl2.h>

namespace rook {

class StencilStateManager {
public:
    StencilStateManager();

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    void setAlphaThreshold(GLfloat alphaThreshold) { _alphaThreshold = alphaThreshold; }
    GLfloat getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // The layer in use: -1 when no clipping is active.
    static GLint getCurrentLayer() { return s_layer; }

private:
    void drawFullScreenQuadClearStencil();

    GLfloat _alphaThreshold = 1.0f;
    bool _inverted = false;

    GLboolean _currentStencilEnabled = GL_FALSE;
    GLuint _currentStencilWriteMask = ~0u;
    GLenum _currentStencilFunc = GL_ALWAYS;
    GLint _currentStencilRef = 0;
    GLuint _currentStencilValueMask = ~0u;
    GLenum _currentStencilFail = GL_KEEP;
    GLenum _currentStencilPassDepthFail = GL_KEEP;
    GLenum _currentStencilPassDepthPass = GL_KEEP;
    GLboolean _currentDepthWriteMask = GL_TRUE;
    GLint _mask_layer_le = 0;

    static GLint s_layer;
};

} // namespace rook

// Redirects drawing into a texture: a frame-buffer object with the texture as its colour
// attachment, bound between beginCapture and endCapture.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Ref.h"

namespace rook {

class Texture2D;

class Grabber : public Ref {
public:
    Grabber();
    ~Grabber() override;

    // Makes texture the colour attachment of the frame buffer (the binding in force is kept).
    void attachTexture(Texture2D* texture);
    // Binds the frame buffer and clears it to transparent black (colour and depth).
    void beginCapture();
    // Binds the frame buffer that was bound before beginCapture and restores the clear colour.
    void endCapture();

    GLuint getFrameBuffer() const { return _FBO; }

protected:
    GLuint _FBO = 0;
    GLint _oldFBO = 0;
    GLfloat _oldClearColor[4] = {0, 0, 0, 0};
};

} // namespace rook

// Owns the view's GL context and the frame buffer the engine draws into: a colour render
// buffer, an optional depth (or packed depth-stencil) buffer, and with multisampling a
// multisample frame buffer resolved into the colour buffer at present.
#pragma once

#include <memory>
#include <string>

namespace ios {
class GLContext;
}

namespace rook {

class RKEAGLView;

class RKES2Renderer {
public:
    // Creates the context (on the key window when it is on screen, else headless) and the
    // frame buffer objects. Null when the context cannot be created or made current.
    // `width` and `height` (pixels) size a headless surface.
    static std::unique_ptr<RKES2Renderer> initWithDepthFormat(unsigned depthFormat, unsigned pixelFormat,
                                                              void* sharegroup, bool multiSampling,
                                                              unsigned numberOfSamples, int width, int height);
    ~RKES2Renderer();

    // (Re)allocates the buffers for the view's pixel size; true when the frame buffer is
    // complete.
    bool resizeFromLayer(RKEAGLView* layer);
    int backingWidth() const { return _backingWidth; }
    int backingHeight() const { return _backingHeight; }
    ios::GLContext* context() const { return _context.get(); }

    unsigned defaultFrameBuffer() const { return _defaultFramebuffer; }
    unsigned colorRenderBuffer() const { return _colorRenderbuffer; }
    unsigned msaaFrameBuffer() const { return _msaaFramebuffer; }
    unsigned msaaColorBuffer() const { return _msaaColorbuffer; }
    unsigned depthBuffer() const { return _depthBuffer; }
    unsigned pixelFormat() const { return _pixelFormat; }
    unsigned depthFormat() const { return _depthFormat; }
    bool multiSampling() const { return _multiSampling; }
    int samplesToUse() const { return _samplesToUse; }

    // "<RKES2Renderer = 0x%08X | size = %ix%i>".
    std::string description() const;

    RKES2Renderer(const RKES2Renderer&) = delete;
    RKES2Renderer& operator=(const RKES2Renderer&) = delete;

private:
    RKES2Renderer() = default;

    int _backingWidth = 0;
    int _backingHeight = 0;
    int _samplesToUse = 0;
    bool _multiSampling = false;
    unsigned _depthFormat = 0;
    unsigned _pixelFormat = 0;
    unsigned _defaultFramebuffer = 0;
    unsigned _colorRenderbuffer = 0;
    unsigned _depthBuffer = 0;
    unsigned _msaaFramebuffer = 0;
    unsigned _msaaColorbuffer = 0;
    std::unique_ptr<ios::GLContext> _context;
};

// Prints a pending GL error as "OpenGL error 0x%04X in %s %d\n".
void checkGLError(const char* where, int line);

} // namespace rook

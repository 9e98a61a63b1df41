/*
 * Builds and resizes the off-screen frame buffer that the engine draws into. initWithDepthFormat()
 * makes a GL context current and creates the GL names, but the buffers get their storage in
 * resizeFromLayer(), which therefore has to succeed before drawing and run again when the view's
 * pixel size changes. With multisampling there are two frame buffers, and the depth buffer belongs
 * to the multisample one. After a successful resize the frame buffer to draw into is left bound.
 * GL calls act on the current context, so the caller of resizeFromLayer() must have this
 * renderer's context current; the destructor sees to that itself.
 */
#include "rook/platform-ios/RKES2Renderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "ios/GLContext.h"
#include "ios/Window.h"
#include "rook/platform-ios/RKEAGLView.h"

namespace rook {

namespace {

constexpr GLenum kMaxSamples = 0x8D57;   // GL_MAX_SAMPLES (GL ES 3)

// Multisample storage is core in GL ES 3, which Mesa provides.
using RenderbufferStorageMultisampleFn = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);

RenderbufferStorageMultisampleFn storageMultisample()
{
    // The lookup runs once, at the first call, and its result is kept, null included. With null,
    // resizeFromLayer() falls back to single-sample storage.
    static auto fn = reinterpret_cast<RenderbufferStorageMultisampleFn>(
        eglGetProcAddress("glRenderbufferStorageMultisample"));
    return fn;
}

} // namespace

// glGetError() hands back a recorded error and clears it, so the error printed may come from a GL
// call well before the place named.
void checkGLError(const char* where, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

std::unique_ptr<RKES2Renderer> RKES2Renderer::initWithDepthFormat(unsigned depthFormat, unsigned pixelFormat,
                                                                  void* /*sharegroup*/, bool multiSampling,
                                                                  unsigned numberOfSamples, int width, int height)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<RKES2Renderer> r(new RKES2Renderer());
    // The drawable only receives finished frames: depth and stencil live in our frame buffer.
    ios::GLSurfaceAttributes attrs;
    attrs.depthBits = 0;
    attrs.stencilBits = 0;
    ios::Window* window = ios::Window::keyWindow();
    if (window && window->isOnScreen())
        r->_context = ios::GLContext::createForX11Window(window->xDisplay(), window->xWindow(), attrs);
    else
        r->_context = ios::GLContext::createHeadless(std::max(width, 1), std::max(height, 1), attrs);
    // When this fails, r is destroyed on return; its destructor copes with a missing context and
    // with names that are still 0.
    if (!r->_context || !r->_context->makeCurrent())
        return nullptr;

    r->_depthFormat = depthFormat;
    r->_pixelFormat = pixelFormat;
    r->_multiSampling = multiSampling;

    glGenFramebuffers(1, &r->_defaultFramebuffer);
    if (!r->_defaultFramebuffer)
        printf("Can't create default frame buffer\n");
    glGenRenderbuffers(1, &r->_colorRenderbuffer);
    if (!r->_colorRenderbuffer)
        printf("Can't create default render buffer\n");
    glBindFramebuffer(GL_FRAMEBUFFER, r->_defaultFramebuffer);
    // Binding is what turns a generated name into a render buffer object, so it has to come before
    // the attachment. There is no storage yet, and the frame buffer stays incomplete until
    // resizeFromLayer().
    glBindRenderbuffer(GL_RENDERBUFFER, r->_colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->_colorRenderbuffer);

    if (multiSampling) {
        GLint maxSamplesAllowed = 0;
        glGetIntegerv(kMaxSamples, &maxSamplesAllowed);
        // A request above the driver's limit is lowered: 8 wanted with a limit of 4 gives 4.
        r->_samplesToUse = std::min(maxSamplesAllowed, static_cast<GLint>(numberOfSamples));
        glGenFramebuffers(1, &r->_msaaFramebuffer);
        if (!r->_msaaFramebuffer)
            printf("Can't create default MSAA frame buffer\n");
        glBindFramebuffer(GL_FRAMEBUFFER, r->_msaaFramebuffer);
    }
    checkGLError("initWithDepthFormat", __LINE__);
    return r;
}

RKES2Renderer::~RKES2Renderer()
{
    if (!_context)
        return;
    // A view dropped while another view's context is current (the director's) leaves that one
    // current: GL objects made before the next frame go to the context that draws them.
    ios::GLContext::RestoreCurrent restore;
    if (!_context->isCurrent())
        _context->makeCurrent();
    auto deleteFramebuffer = [](unsigned& name) {
        if (name)
            glDeleteFramebuffers(1, &name);
        name = 0;
    };
    auto deleteRenderbuffer = [](unsigned& name) {
        if (name)
            glDeleteRenderbuffers(1, &name);
        name = 0;
    };
    deleteFramebuffer(_defaultFramebuffer);
    deleteRenderbuffer(_colorRenderbuffer);
    deleteRenderbuffer(_depthBuffer);
    deleteFramebuffer(_msaaFramebuffer);
    deleteRenderbuffer(_msaaColorbuffer);
    // The context is released before it is destroyed. `restore` ends with this body, and the
    // member _context is destroyed after that, so the other context is already back in place by
    // then.
    _context->clearCurrent();
}

bool RKES2Renderer::resizeFromLayer(RKEAGLView* layer)
{
    // A render buffer of zero width or height would leave the frame buffer incomplete, so an empty
    // view still gets 1 x 1.
    const int width = std::max(layer->getWidth(), 1);
    const int height = std::max(layer->getHeight(), 1);

    // The colour storage comes from the layer: its size in pixels.
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, _pixelFormat, width, height);
    // The size is read back from GL and used for the multisample and depth buffers below, so that
    // the attachments agree with the colour buffer.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &_backingWidth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &_backingHeight);

    const bool msaa = _multiSampling && _msaaFramebuffer && storageMultisample();
    if (msaa) {
        // The multisample colour buffer is replaced at each resize, whereas the depth buffer
        // further down keeps its name and only gets new storage.
        if (_msaaColorbuffer) {
            glDeleteRenderbuffers(1, &_msaaColorbuffer);
            _msaaColorbuffer = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _msaaFramebuffer);
        glGenRenderbuffers(1, &_msaaColorbuffer);
        if (!_msaaColorbuffer)
            printf("Can't create MSAA color buffer\n");
        glBindRenderbuffer(GL_RENDERBUFFER, _msaaColorbuffer);
        storageMultisample()(GL_RENDERBUFFER, _samplesToUse, _pixelFormat, _backingWidth, _backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColorbuffer);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            printf("Failed to make complete framebuffer object 0x%X\n", status);
            return false;
        }
    }
    checkGLError("resizeFromLayer", __LINE__);

    if (_depthFormat) {
        if (!_depthBuffer) {
            glGenRenderbuffers(1, &_depthBuffer);
            if (!_depthBuffer)
                printf("Can't create depth buffer\n");
        }
        // The depth buffer goes to whichever frame buffer is bound at this point: the multisample
        // one if that branch ran, else the default one. Its sample count has to match the colour
        // attachment, hence the same choice of storage call.
        glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
        if (msaa)
            storageMultisample()(GL_RENDERBUFFER, _samplesToUse, _depthFormat, _backingWidth, _backingHeight);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, _depthFormat, _backingWidth, _backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
        // The packed format holds both depth and stencil, so the same render buffer is attached a
        // second time as stencil.
        if (_depthFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    }
    checkGLError("resizeFromLayer", __LINE__);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        printf("Failed to make complete framebuffer object 0x%X\n", status);
        return false;
    }
    return true;
}

std::string RKES2Renderer::description() const
{
    char buf[96];
    // The address is cut to its low 32 bits to fit the eight hex digits.
    snprintf(buf, sizeof buf, "<RKES2Renderer = 0x%08X | size = %ix%i>",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), _backingWidth, _backingHeight);
    return buf;
}

} // namespace rook

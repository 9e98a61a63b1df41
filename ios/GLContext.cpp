#include "ios/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ios {

namespace {

EGLDisplay openSurfacelessDisplay()
{
    // Prefer Mesa's surfaceless platform: no X server or DRM device needed.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && exts && strstr(exts, "EGL_MESA_platform_surfaceless"))
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return display;
}

EGLDisplay openX11Display(void* xDisplay)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && exts && strstr(exts, "EGL_EXT_platform_x11"))
        return getPlatformDisplay(EGL_PLATFORM_X11_EXT, xDisplay, nullptr);
    return eglGetDisplay(static_cast<EGLNativeDisplayType>(xDisplay));
}

// The memory of the driver's buffer stores and of its queued work. A GPU driver orphans a
// buffer by handing it a new store while draws still read the old one, and the renderer
// orphans its batch vertex buffer before every batch, so Mesa's software driver allocates (and
// clears) a store of up to 1.5 MiB and frees the old one every frame; it also keeps the
// triangles of a frame, set up and sorted into screen tiles, in blocks it frees once the frame
// is drawn (a few hundred bytes a sprite: tens of MiB for tens of thousands). glibc hands
// blocks above its mmap threshold to the system and back (it raises the threshold after such
// frees, unless any of its tuning variables is set, which stops that), and returns free memory
// at the top of its heap beyond its trim threshold: each new store or frame is then fresh pages
// that fault one by one as the driver writes them. Apple's allocator keeps recently freed large
// blocks for reuse; here blocks up to 4 MiB come from the heap and up to 64 MiB of free heap
// top stay with the process, so that each frame reuses the memory of the one before. A
// threshold set in the environment (MALLOC_MMAP_THRESHOLD_, MALLOC_TRIM_THRESHOLD_) stays as
// it is. Set once, before the first context.
void keepDriverStoresInTheHeap()
{
    static const bool set = [] {
        if (!getenv("MALLOC_MMAP_THRESHOLD_"))
            mallopt(M_MMAP_THRESHOLD, 4 << 20);
        if (!getenv("MALLOC_TRIM_THRESHOLD_"))
            mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)set;
}

// glBlitFramebuffer is core in GL ES 3, which Mesa gives to a context asking for 2.
using BlitFramebufferFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;

} // namespace

std::string GLContext::lastError()
{
    char buf[32];
    snprintf(buf, sizeof buf, "EGL error 0x%04x", eglGetError());
    return buf;
}

bool GLContext::chooseConfig(void* displayHandle, int surfaceBit, const GLSurfaceAttributes& attrs)
{
    EGLDisplay display = displayHandle;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        fprintf(stderr, "ios::GLContext: no EGL display (%s)\n", lastError().c_str());
        return false;
    }
    _display = display;
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint configAttrs[] = {
        EGL_SURFACE_TYPE, surfaceBit,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, attrs.redBits,
        EGL_GREEN_SIZE, attrs.greenBits,
        EGL_BLUE_SIZE, attrs.blueBits,
        EGL_ALPHA_SIZE, attrs.alphaBits,
        EGL_DEPTH_SIZE, attrs.depthBits,
        EGL_STENCIL_SIZE, attrs.stencilBits,
        EGL_SAMPLE_BUFFERS, attrs.multisamplingCount > 0 ? 1 : 0,
        EGL_SAMPLES, attrs.multisamplingCount,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1) {
        fprintf(stderr, "ios::GLContext: no matching EGL config (%s)\n", lastError().c_str());
        return false;
    }
    _config = config;
    auto query = [&](EGLint attr) {
        EGLint v = 0;
        eglGetConfigAttrib(display, config, attr, &v);
        return static_cast<int>(v);
    };
    _actual.redBits = query(EGL_RED_SIZE);
    _actual.greenBits = query(EGL_GREEN_SIZE);
    _actual.blueBits = query(EGL_BLUE_SIZE);
    _actual.alphaBits = query(EGL_ALPHA_SIZE);
    _actual.depthBits = query(EGL_DEPTH_SIZE);
    _actual.stencilBits = query(EGL_STENCIL_SIZE);
    _actual.multisamplingCount = query(EGL_SAMPLES);
    return true;
}

bool GLContext::createContext()
{
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(_display, _config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT) {
        fprintf(stderr, "ios::GLContext: cannot create GLES 2 context (%s)\n", lastError().c_str());
        return false;
    }
    _context = context;
    return makeCurrent();
}

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height, const GLSurfaceAttributes& attrs)
{
    keepDriverStoresInTheHeap();
    std::unique_ptr<GLContext> ctx(new GLContext());
    if (!ctx->chooseConfig(openSurfacelessDisplay(), EGL_PBUFFER_BIT, attrs))
        return nullptr;
    const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(ctx->_display, ctx->_config, surfaceAttrs);
    if (surface == EGL_NO_SURFACE) {
        fprintf(stderr, "ios::GLContext: cannot create pbuffer (%s)\n", lastError().c_str());
        return nullptr;
    }
    ctx->_surface = surface;
    ctx->_width = width;
    ctx->_height = height;
    if (!ctx->createContext())
        return nullptr;
    return ctx;
}

std::unique_ptr<GLContext> GLContext::createForX11Window(void* xDisplay, unsigned long xWindow,
                                                         const GLSurfaceAttributes& attrs)
{
    keepDriverStoresInTheHeap();
    std::unique_ptr<GLContext> ctx(new GLContext());
    if (!xDisplay || !ctx->chooseConfig(openX11Display(xDisplay), EGL_WINDOW_BIT, attrs))
        return nullptr;
    EGLSurface surface = eglCreateWindowSurface(ctx->_display, ctx->_config,
                                                static_cast<EGLNativeWindowType>(xWindow), nullptr);
    if (surface == EGL_NO_SURFACE) {
        fprintf(stderr, "ios::GLContext: cannot create window surface (%s)\n", lastError().c_str());
        return nullptr;
    }
    ctx->_surface = surface;
    ctx->_window = true;
    if (!ctx->createContext())
        return nullptr;
    // The display link paces the frames; presenting must not wait for the display as well.
    eglSwapInterval(ctx->_display, 0);
    ctx->_width = ctx->surfaceWidth();
    ctx->_height = ctx->surfaceHeight();
    return ctx;
}

GLContext::~GLContext()
{
    if (_display) {
        if (isCurrent())
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context)
            eglDestroyContext(_display, _context);
        if (_surface)
            eglDestroySurface(_display, _surface);
        // The display stays initialised: EGL displays are process-wide and other contexts
        // may still use it.
    }
}

bool GLContext::makeCurrent()
{
    if (!eglMakeCurrent(_display, _surface, _surface, _context)) {
        fprintf(stderr, "ios::GLContext: eglMakeCurrent failed (%s)\n", lastError().c_str());
        return false;
    }
    return true;
}

GLContext::RestoreCurrent::RestoreCurrent()
    : _display(eglGetCurrentDisplay()), _draw(eglGetCurrentSurface(EGL_DRAW)), _read(eglGetCurrentSurface(EGL_READ)),
      _context(eglGetCurrentContext())
{
}

GLContext::RestoreCurrent::~RestoreCurrent()
{
    if (_context != EGL_NO_CONTEXT && eglGetCurrentContext() != _context)
        eglMakeCurrent(_display, _draw, _read, _context);
}

void GLContext::clearCurrent()
{
    if (isCurrent())
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GLContext::swapBuffers() { return eglSwapBuffers(_display, _surface) == EGL_TRUE; }

bool GLContext::isCurrent() const { return _context && eglGetCurrentContext() == _context; }

int GLContext::surfaceWidth() const
{
    EGLint v = 0;
    if (_surface)
        eglQuerySurface(_display, _surface, EGL_WIDTH, &v);
    return v;
}

int GLContext::surfaceHeight() const
{
    EGLint v = 0;
    if (_surface)
        eglQuerySurface(_display, _surface, EGL_HEIGHT, &v);
    return v;
}

int GLContext::majorVersion() const
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "OpenGL ES N.M ..."
    if (!version || strncmp(version, "OpenGL ES ", 10) != 0)
        return 0;
    return atoi(version + 10);
}

bool GLContext::presentRenderbuffer(unsigned framebuffer, int width, int height)
{
    if (!_window) {
        // Nothing throttles a headless surface: the frame is done before the next one starts,
        // as a window's swap on the software driver waits for it. The driver then holds the
        // queued work of one frame at a time; drawing the next frame's triangles while the
        // last one is still rasterised would hold two (with many sprites, tens of megabytes
        // more) without taking the engine's thread any less time.
        glFinish();
        return true;
    }
    static BlitFramebufferFn blit =
        reinterpret_cast<BlitFramebufferFn>(eglGetProcAddress("glBlitFramebuffer"));
    if (blit && majorVersion() >= 3 && framebuffer != 0) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        if (scissor)
            glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(kReadFramebuffer, framebuffer);
        glBindFramebuffer(kDrawFramebuffer, 0);
        const int sw = surfaceWidth(), sh = surfaceHeight();
        // The window may be larger than the frame buffer while a resize is pending: clear the
        // rest so that stale pixels do not show.
        if (sw > width || sh > height) {
            GLfloat clear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(clear[0], clear[1], clear[2], clear[3]);
        }
        blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    return swapBuffers();
}

} // namespace ios

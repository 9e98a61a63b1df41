#include "ios/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace ios {

namespace {

EGLDisplay openDisplay()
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

} // namespace

std::string GLContext::lastError()
{
    char buf[32];
    snprintf(buf, sizeof buf, "EGL error 0x%04x", eglGetError());
    return buf;
}

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height, const GLSurfaceAttributes& attrs)
{
    std::unique_ptr<GLContext> ctx(new GLContext());
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        fprintf(stderr, "ios::GLContext: no EGL display (%s)\n", lastError().c_str());
        return nullptr;
    }
    ctx->_display = display;
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint configAttrs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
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
        return nullptr;
    }
    ctx->_config = config;
    auto query = [&](EGLint attr) {
        EGLint v = 0;
        eglGetConfigAttrib(display, config, attr, &v);
        return static_cast<int>(v);
    };
    ctx->_actual.redBits = query(EGL_RED_SIZE);
    ctx->_actual.greenBits = query(EGL_GREEN_SIZE);
    ctx->_actual.blueBits = query(EGL_BLUE_SIZE);
    ctx->_actual.alphaBits = query(EGL_ALPHA_SIZE);
    ctx->_actual.depthBits = query(EGL_DEPTH_SIZE);
    ctx->_actual.stencilBits = query(EGL_STENCIL_SIZE);
    ctx->_actual.multisamplingCount = query(EGL_SAMPLES);

    const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttrs);
    if (surface == EGL_NO_SURFACE) {
        fprintf(stderr, "ios::GLContext: cannot create pbuffer (%s)\n", lastError().c_str());
        return nullptr;
    }
    ctx->_surface = surface;

    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT) {
        fprintf(stderr, "ios::GLContext: cannot create GLES 2 context (%s)\n", lastError().c_str());
        return nullptr;
    }
    ctx->_context = context;
    ctx->_width = width;
    ctx->_height = height;
    if (!ctx->makeCurrent())
        return nullptr;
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

void GLContext::clearCurrent()
{
    if (isCurrent())
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GLContext::swapBuffers() { return eglSwapBuffers(_display, _surface) == EGL_TRUE; }

bool GLContext::isCurrent() const { return _context && eglGetCurrentContext() == _context; }

} // namespace ios

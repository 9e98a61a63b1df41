/*
 * Fetches the extension entry points once and settles whether vertex array objects are used. The
 * verdict is cached in g_useVertexArrays; setting an override or forgetting the support puts it
 * back to -1, so the next useVertexArrays call decides again.
 */
#include "rook/renderer/GLExtensions.h"

#include <EGL/egl.h>

#include "rook/foundation/Configuration.h"

namespace rook {
namespace GL {

const Extensions& extensions()
{
    static const Extensions ext = [] {
        Extensions e;
        e.genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        e.bindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        e.deleteVertexArrays =
            reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
        e.mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
        e.unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
        return e;
    }();
    return ext;
}

namespace {
int s_vertexArraysOverride = -1;
}

int detail::g_useVertexArrays = -1;

bool detail::decideVertexArrays()
{
    // An override of 1 skips the configuration's report but still needs the entry points; 0, like
    // other values above 1, turns the objects off.
    const bool use = s_vertexArraysOverride >= 0
                         ? s_vertexArraysOverride == 1 && extensions().hasVertexArrays()
                         : Configuration::getInstance()->supportsVertexArrayObject() && extensions().hasVertexArrays();
    g_useVertexArrays = use ? 1 : 0;
    return use;
}

void setVertexArraysEnabled(int enabled)
{
    s_vertexArraysOverride = enabled;
    forgetVertexArraySupport();
}

void forgetVertexArraySupport() { detail::g_useVertexArrays = -1; }

} // namespace GL
} // namespace rook

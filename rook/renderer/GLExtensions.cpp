#include "rook/renderer/GLExtensions.h"

#include <EGL/egl.h>

#include <cstring>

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

bool useVertexArrays()
{
    if (s_vertexArraysOverride >= 0) return s_vertexArraysOverride == 1 && extensions().hasVertexArrays();
    // The configuration reports vertex array objects when the driver lists the extension.
    static const bool listed = [] {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ext && std::strstr(ext, "GL_OES_vertex_array_object") != nullptr;
    }();
    return listed && extensions().hasVertexArrays();
}

void setVertexArraysEnabled(int enabled) { s_vertexArraysOverride = enabled; }

} // namespace GL
} // namespace rook

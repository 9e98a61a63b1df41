// Entry points of the GLES 2 extensions the renderer uses (vertex array objects, buffer
// mapping). The GLES library does not export them, so they are fetched from EGL once.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace rook {
namespace GL {

struct Extensions {
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;

    bool hasVertexArrays() const { return genVertexArrays && bindVertexArray && deleteVertexArrays; }
    bool hasMapBuffer() const { return mapBuffer && unmapBuffer; }
};

// Looked up on the first call (a GL context must be current then).
const Extensions& extensions();

namespace detail {
extern int g_useVertexArrays; // -1 until decided
bool decideVertexArrays();
} // namespace detail

// Whether vertex array objects are used: the configuration reports them and the entry points
// exist. Decided once, and again after forgetVertexArraySupport.
inline bool useVertexArrays()
{
    const int use = detail::g_useVertexArrays;
    return use >= 0 ? use != 0 : detail::decideVertexArrays();
}
// Forces vertex array objects off (0) or on when available (1); -1 goes back to the driver's
// report. For tests of the path without them.
void setVertexArraysEnabled(int enabled);
// What the configuration reports may have changed (it probed the driver, or went away).
void forgetVertexArraySupport();

} // namespace GL
} // namespace rook

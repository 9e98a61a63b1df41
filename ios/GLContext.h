// Stand-in for the EAGL context behind the game's OpenGL ES 2 view.
//
// On iOS the view owns an EAGL context whose drawable is the view's layer; the engine draws
// into a frame buffer bound to that layer and presents it once per frame. Here the same role
// is played by an EGL context on Mesa: by default a headless pbuffer surface on the
// surfaceless platform (no display server needed), so tests and CI render for real; or, when
// an X11 window is shown (DISPLAY set), an EGL window surface on that window. The engine
// never draws into the EGL surface directly: like on iOS it renders into a frame buffer of
// its own, and presenting copies that frame buffer's colour onto the surface and swaps.
// Creating the first context also makes the process's allocator keep the memory of the
// driver's buffer stores for reuse, as Apple's allocator does (GLContext.cpp says why).
// Left out: multiple shared contexts (sharegroups) and retained backing.
#pragma once

#include <memory>
#include <string>

namespace ios {

// Bit depths requested for the drawable.
struct GLSurfaceAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class GLContext {
public:
    // A GLES 2 context with an off-screen pbuffer surface of the given size in pixels.
    // Returns null (and logs why) when EGL cannot provide one.
    static std::unique_ptr<GLContext> createHeadless(int width, int height,
                                                     const GLSurfaceAttributes& attrs = {});
    // A GLES 2 context whose surface is the given X11 window (an X `Display*` and `Window`).
    // Returns null (and logs why) when EGL cannot provide one.
    static std::unique_ptr<GLContext> createForX11Window(void* xDisplay, unsigned long xWindow,
                                                         const GLSurfaceAttributes& attrs = {});
    ~GLContext();

    // Presents the colour attachment 0 of `framebuffer` (width x height pixels, bottom-left
    // aligned) on the surface, then swaps. The framebuffer binding is left as it was. On a
    // headless surface nothing is shown: it returns once the pending commands are done.
    bool presentRenderbuffer(unsigned framebuffer, int width, int height);
    // True when the surface is an on-screen window.
    bool isWindowSurface() const { return _window; }
    // Current size of the surface in pixels (a window surface follows its window).
    int surfaceWidth() const;
    int surfaceHeight() const;
    // The context's major GL ES version (Mesa answers a request for 2 with its newest version).
    int majorVersion() const;

    bool makeCurrent();
    void clearCurrent();
    // Makes current again whatever context another one replaced: the context and surfaces that
    // are current on this thread when the scope starts are current again when it ends (none,
    // when none was).
    class RestoreCurrent {
    public:
        RestoreCurrent();
        ~RestoreCurrent();
        RestoreCurrent(const RestoreCurrent&) = delete;
        RestoreCurrent& operator=(const RestoreCurrent&) = delete;

    private:
        void* _display;
        void* _draw;
        void* _read;
        void* _context;
    };
    bool swapBuffers();
    bool isCurrent() const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The bit depths the chosen configuration really has.
    const GLSurfaceAttributes& getActualAttributes() const { return _actual; }

    // EGL handles, for the window stand-in that creates its own surface on this display.
    void* eglDisplay() const { return _display; }
    void* eglConfig() const { return _config; }
    void* eglContext() const { return _context; }
    void* eglSurface() const { return _surface; }

    // The last EGL error as text, for diagnostics.
    static std::string lastError();

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

private:
    GLContext() = default;
    bool chooseConfig(void* display, int surfaceBit, const GLSurfaceAttributes& attrs);
    bool createContext();

    void* _display = nullptr;
    void* _config = nullptr;
    void* _context = nullptr;
    void* _surface = nullptr;
    int _width = 0;
    int _height = 0;
    bool _window = false;
    GLSurfaceAttributes _actual;
};

} // namespace ios

// The X11 window's input. ctest runs these under scripts/with-xvfb.sh (see CMakeLists.txt); run
// directly, they are skipped without DISPLAY.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ios/GLContext.h"
#include "ios/MotionManager.h"
#include "ios/Screen.h"
#include "ios/View.h"
#include "ios/Window.h"

namespace {

// Writes each input it receives into `log` as a string, so a test can compare kinds, positions and
// order in one go. It agrees to become first responder, which the typing tests rely on.
struct RecordingView : ios::View {
    RecordingView() : ios::View(ios::Rect{0, 0, 200, 100}) {}
    bool canBecomeFirstResponder() override { return true; }
    void touchesBegan(const std::vector<ios::TouchPoint>& t) override { add("began", t); }
    void touchesMoved(const std::vector<ios::TouchPoint>& t) override { add("moved", t); }
    void touchesEnded(const std::vector<ios::TouchPoint>& t) override { add("ended", t); }
    void insertText(const std::string& s) override { log.push_back("text:" + s); }
    void deleteBackward() override { log.push_back("delete"); }
    void add(const char* what, const std::vector<ios::TouchPoint>& t)
    {
        // Only the first touch is logged, so the list must not be empty; coordinates are cut to
        // whole points.
        log.push_back(std::string(what) + " " + std::to_string(int(t[0].x)) + "," + std::to_string(int(t[0].y)));
    }
    std::vector<std::string> log;
};

// Puts a RecordingView in a real X11 window and sends that window synthetic events. The helpers
// only queue them: nothing reaches the view until the test calls pollEvents.
class X11Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ios::Window::displayAvailable())
            GTEST_SKIP() << "no X server: run under scripts/with-xvfb.sh";
        // Set before the window is created, so that its size in pixels follows from this scale.
        ios::Screen::main().setScale(2);   // 200 x 100 points = 400 x 200 pixels
        window = ios::Window::create(ios::Rect{0, 0, 200, 100}, true, "test");
        ASSERT_TRUE(window->isOnScreen());
        window->setRootView(&view);
        window->makeKeyAndVisible();
        display = static_cast<Display*>(window->xDisplay());
    }
    void TearDown() override
    {
        // After a skip the window is null, yet TearDown still runs. The view belongs to the
        // fixture, so it is detached before the window goes.
        if (window)
            window->setRootView(nullptr);
        // The screen is shared with other tests, so the scale must not leak into them.
        ios::Screen::main().setScale(1);
    }

    void send(XEvent e, long mask)
    {
        e.xany.display = display;
        e.xany.window = window->xWindow();
        XSendEvent(display, window->xWindow(), False, mask, &e);
        // Waits until the server has handled the request, so the event is already queued on this
        // connection when pollEvents runs. False keeps the queued events; True would discard them.
        XSync(display, False);
    }
    // Coordinates are window pixels, not points; the same holds for motion.
    void button(int type, int x, int y)
    {
        XEvent e{};
        e.type = type;
        e.xbutton.button = Button1;
        e.xbutton.x = x;
        e.xbutton.y = y;
        send(e, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    void motion(int x, int y)
    {
        XEvent e{};
        e.type = MotionNotify;
        e.xmotion.x = x;
        e.xmotion.y = y;
        send(e, PointerMotionMask);
    }
    void key(KeySym sym, unsigned modifiers = 0)
    {
        XEvent e{};
        e.type = KeyPress;
        // An X key event carries a keycode, not a symbol, so the symbol is looked up in the
        // server's keyboard map.
        e.xkey.keycode = XKeysymToKeycode(display, sym);
        e.xkey.state = modifiers;
        send(e, KeyPressMask);
        // The release reuses the press event, with the same keycode and modifiers.
        e.type = KeyRelease;
        send(e, KeyReleaseMask);
    }

    RecordingView view;
    std::unique_ptr<ios::Window> window;
    Display* display = nullptr;
};

} // namespace

TEST_F(X11Window, MouseIsOneFingerInViewPoints)
{
    motion(10, 10);           // no button: no touch
    button(ButtonPress, 40, 20);
    motion(60, 30);
    button(ButtonRelease, 80, 40);
    window->pollEvents();
    // At scale 2 pixels are halved: 40,20 becomes 20,10.
    EXPECT_EQ(view.log, (std::vector<std::string>{"began 20,10", "moved 30,15", "ended 40,20"}));
}

TEST_F(X11Window, TypingReachesTheFirstResponderOnly)
{
    key(XK_a);
    window->pollEvents();
    // The key is dropped, not kept for later: the log further down starts with "h", not "a".
    EXPECT_TRUE(view.log.empty());
    ASSERT_TRUE(view.becomeFirstResponder());
    key(XK_h);
    key(XK_i);
    key(XK_BackSpace);
    key(XK_Return);
    window->pollEvents();
    // Backspace arrives as a deletion and Return as a newline in the text.
    EXPECT_EQ(view.log, (std::vector<std::string>{"text:h", "text:i", "delete", "text:\n"}));
}

TEST_F(X11Window, ControlArrowKeysTiltTheDevice)
{
    ios::MotionManager motion;
    std::vector<std::string> samples;
    motion.startAccelerometerUpdates([&](const ios::AccelerometerData& d) {
        samples.push_back(std::to_string(d.acceleration.x) + " " + std::to_string(d.acceleration.y));
    });
    ASSERT_TRUE(view.becomeFirstResponder());
    key(XK_Left, ControlMask);
    key(XK_Up, ControlMask);
    key(XK_Left); // a plain arrow key is only a key
    window->pollEvents();
    // Each key call sends a press and a release, but only the press gives a sample. The second
    // sample has x back at 0, so the tilts do not add up.
    EXPECT_EQ(samples, (std::vector<std::string>{"-0.500000 0.000000", "0.000000 0.500000"}));
    EXPECT_TRUE(view.log.empty());
}

TEST_F(X11Window, ContextOnTheWindowPresentsAFrameBuffer)
{
    auto ctx = ios::GLContext::createForX11Window(window->xDisplay(), window->xWindow());
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(ctx->isWindowSurface());
    // The surface is measured in pixels: 200 x 100 points at scale 2.
    EXPECT_EQ(ctx->surfaceWidth(), 400);
    EXPECT_EQ(ctx->surfaceHeight(), 200);
    EXPECT_GE(ctx->majorVersion(), 2);

    // Draw into a frame buffer of our own, as the engine does, and present it.
    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 400, 200);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 400, 200);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);   // presenting must not be clipped by the engine's scissor
    // With this one-pixel scissor in force, a clipped present would miss both pixels sampled
    // below.
    glScissor(0, 0, 1, 1);
    ASSERT_TRUE(ctx->presentRenderbuffer(fbo, 400, 200));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Presenting must also leave the caller's frame buffer bound.
    EXPECT_EQ(static_cast<GLuint>(bound), fbo);
    // XGetImage reads through the X server, not the GL, so the drawing has to be complete first.
    glFinish();

    // What the window shows now.
    XImage* image = XGetImage(display, window->xWindow(), 0, 0, 400, 200, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long centre = XGetPixel(image, 200, 100);
    // X counts rows from the top, so this is the top right pixel, far from the scissor's bottom
    // left corner.
    const unsigned long corner = XGetPixel(image, 399, 0);
    XDestroyImage(image);
    // The mask drops bits above the 24 colour bits, which may hold padding or alpha. Green sits in
    // the middle byte whether red or blue comes first.
    EXPECT_EQ(centre & 0xffffff, 0x00ff00u);
    EXPECT_EQ(corner & 0xffffff, 0x00ff00u);
    glDeleteRenderbuffers(1, &rb);
    glDeleteFramebuffers(1, &fbo);
}

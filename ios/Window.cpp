/*
 * Shows a window through X11 and turns its events into touches, keys and text for a root view.
 * create registers a source on the main run loop that calls pollEvents, which drains the X queue
 * into handleEvent, where the translation is done. Without a display the object still keeps a
 * frame and a root view, and a null _xDisplay tells the other methods to leave Xlib alone. X
 * reports pixels while frames and touches are in points, so incoming sizes and positions are
 * divided by the screen scale.
 */
#include "ios/Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

#include "ios/MotionManager.h"
#include "ios/RunLoop.h"
#include "ios/View.h"

namespace ios {

namespace {

// Not owned. The destructor clears it if it still names the window being destroyed, so it does not
// dangle.
Window* s_keyWindow = nullptr;
constexpr intptr_t kMouseTouchId = 1;

} // namespace

bool Window::displayAvailable()
{
    const char* name = getenv("DISPLAY");
    if (!name || !*name)
        return false;
    // DISPLAY may be set and still name a server that does not answer, so a connection is opened
    // as the test.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
}

Window* Window::keyWindow() { return s_keyWindow; }

std::unique_ptr<Window> Window::create(const Rect& frame, bool onScreen, const std::string& title)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> w(new Window());
    w->_frame = frame;
    const char* name = getenv("DISPLAY");
    if (!onScreen || !name || !*name)
        return w;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "ios::Window: cannot open X display %s, staying off screen\n", name);
        return w;
    }
    const float scale = Screen::main().scale();
    // The product is truncated: 100.3 points at scale 2 give 200 pixels. A size of 0 is raised to
    // 1 below because X refuses windows without extent.
    const unsigned width = static_cast<unsigned>(frame.width * scale);
    const unsigned height = static_cast<unsigned>(frame.height * scale);
    const int screen = DefaultScreen(display);
    ::Window xw = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                      width ? width : 1, height ? height : 1, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, xw, title.c_str());
    XSelectInput(display, xw,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask | ExposureMask);
    // With this protocol set, the window manager sends a ClientMessage on close instead of cutting
    // the connection; handleEvent compares it with the stored atom.
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, xw, &deleteAtom, 1);
    w->_xDisplay = display;
    w->_xWindow = xw;
    w->_deleteAtom = deleteAtom;
    // The source captures a bare pointer. Moving the unique_ptr does not move the window, and the
    // destructor removes the source before the object is gone.
    Window* raw = w.get();
    w->_sourceId = RunLoop::main().addSource([raw] { raw->pollEvents(); });
    return w;
}

Window::~Window()
{
    // Done first, so that the view drops its pointer to this window and hears of it while the
    // window is still whole.
    if (_rootView)
        setRootView(nullptr);
    if (s_keyWindow == this)
        s_keyWindow = nullptr;
    if (_sourceId)
        RunLoop::main().removeSource(_sourceId);
    if (_xDisplay) {
        Display* display = static_cast<Display*>(_xDisplay);
        XDestroyWindow(display, _xWindow);
        XCloseDisplay(display);
    }
}

void Window::makeKeyAndVisible()
{
    s_keyWindow = this;
    if (_xDisplay) {
        Display* display = static_cast<Display*>(_xDisplay);
        XMapWindow(display, _xWindow);
        // Xlib buffers requests; the flush sends the map request now.
        XFlush(display);
    }
}

void Window::setRootView(View* view)
{
    if (view == _rootView)
        return;
    View* old = _rootView;
    // Cleared before the old view is told, so that rootView() called from didMoveToWindow does not
    // return the view that is leaving.
    _rootView = nullptr;
    if (old) {
        old->_window = nullptr;
        old->didMoveToWindow();
    }
    if (view) {
        // A view that is root elsewhere leaves that window first and so gets didMoveToWindow
        // twice: without a window, then with this one.
        if (view->_window)
            view->_window->setRootView(nullptr);
        _rootView = view;
        view->_window = this;
        view->didMoveToWindow();
    }
}

void Window::pollEvents()
{
    if (!_xDisplay)
        return;
    Display* display = static_cast<Display*>(_xDisplay);
    // XNextEvent blocks on an empty queue, so it is called only while XPending reports events.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        handleEvent(&event);
    }
}

void Window::handleEvent(void* raw)
{
    XEvent& event = *static_cast<XEvent*>(raw);
    const float scale = Screen::main().scale();
    auto touch = [&](int x, int y) {
        TouchPoint t;
        t.id = kMouseTouchId;
        t.x = x / scale;
        t.y = y / scale;
        return std::vector<TouchPoint>{t};
    };
    switch (event.type) {
    case ButtonPress:
        // A press without a root view leaves _mouseDown false, so the moves and the release that
        // follow are ignored too.
        if (event.xbutton.button == Button1 && _rootView && !_mouseDown) {
            _mouseDown = true;
            _rootView->injectTouches(TouchPhase::Began, touch(event.xbutton.x, event.xbutton.y));
        }
        break;
    case MotionNotify:
        if (_mouseDown && _rootView)
            _rootView->injectTouches(TouchPhase::Moved, touch(event.xmotion.x, event.xmotion.y));
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && _mouseDown) {
            // Cleared even if the root view has gone meanwhile, or the next press would be
            // ignored.
            _mouseDown = false;
            if (_rootView)
                _rootView->injectTouches(TouchPhase::Ended, touch(event.xbutton.x, event.xbutton.y));
        }
        break;
    case KeyPress:
    case KeyRelease: {
        char text[32];
        KeySym sym = 0;
        // One byte is held back, so n is at most 31 and the terminator at text[n] fits.
        const int n = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
        if (!_rootView)
            break;
        const bool down = event.type == KeyPress;
        // Control + arrow keys tilt the device: one accelerometer sample, half a g along the
        // device's x (left, right) or y (down, up) axis, gravity along -z.
        if (down && (event.xkey.state & ControlMask) &&
            (sym == XK_Left || sym == XK_Right || sym == XK_Up || sym == XK_Down)) {
            // Left gives (-0.5, 0, -0.87), whose length is about 1, as for a device at rest.
            const double x = sym == XK_Left ? -0.5 : sym == XK_Right ? 0.5 : 0.0;
            const double y = sym == XK_Down ? -0.5 : sym == XK_Up ? 0.5 : 0.0;
            MotionManager::injectAccelerometerSample(x, y, -0.87);
            break;
        }
        _rootView->injectKey(static_cast<int>(sym), down);
        // Text is inserted on the press only, or a character would appear twice.
        if (!down)
            break;
        if (sym == XK_BackSpace) {
            _rootView->injectDeleteBackward();
        } else if (sym == XK_Return || sym == XK_KP_Enter) {
            _rootView->injectText("\n");
        } else if (n > 0) {
            text[n] = 0;
            // Printable characters only (Latin-1 from XLookupString, re-encoded as UTF-8).
            std::string utf8;
            for (int i = 0; i < n; ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c < 0x20 || c == 0x7f)
                    continue;
                if (c < 0x80) {
                    utf8 += static_cast<char>(c);
                } else {
                    // Two UTF-8 bytes: 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                    utf8 += static_cast<char>(0xC0 | (c >> 6));
                    utf8 += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            if (!utf8.empty())
                _rootView->injectText(utf8);
        }
        break;
    }
    case ConfigureNotify: {
        const float w = event.xconfigure.width / scale;
        const float h = event.xconfigure.height / scale;
        // X also sends this event when a window merely moves; comparing sizes filters that out.
        if (w != _frame.width || h != _frame.height) {
            _frame.width = w;
            _frame.height = h;
            if (_rootView)
                _rootView->setFrame(Rect{0, 0, w, h});
        }
        break;
    }
    case ClientMessage:
        if (static_cast<unsigned long>(event.xclient.data.l[0]) == _deleteAtom)
            _closeRequested = true;
        break;
    default:
        break;
    }
}

} // namespace ios

// Stand-in for the application window.
//
// On iOS the window covers the screen, holds the root view and receives the system's touch
// and keyboard input for it. Here a window is either on screen, an X11 window (when DISPLAY
// names a reachable X server), or off screen (no display server: tests, CI, headless runs).
// An on-screen window turns its X events into the root view's input: the left mouse button
// is one finger (down = began, drag = moved, up = ended), typed characters are inserted text,
// BackSpace deletes backward, Return inserts "\n", and every key also arrives as a key
// press/release (Control + an arrow key instead tilts the device: one accelerometer sample);
// a resize changes the root view's frame; closing the window sets
// `closeRequested`. X events are pumped by the main run loop once per pass (or by
// `pollEvents`). Left out: several windows, window levels, rotation.
#pragma once

#include <memory>
#include <string>

#include "ios/Screen.h"

namespace ios {

class View;

class Window {
public:
    // A window covering `frame` (points). `onScreen` asks for an X11 window of frame x screen
    // scale pixels; without a reachable X server the window is off screen.
    static std::unique_ptr<Window> create(const Rect& frame, bool onScreen = true,
                                          const std::string& title = "rook");
    ~Window();

    // Whether an X server is reachable through DISPLAY.
    static bool displayAvailable();
    // The window made key last (none until one is).
    static Window* keyWindow();
    void makeKeyAndVisible();

    const Rect& frame() const { return _frame; }
    bool isOnScreen() const { return _xDisplay != nullptr; }
    // X11 handles (`Display*` and `Window`); null/0 off screen.
    void* xDisplay() const { return _xDisplay; }
    unsigned long xWindow() const { return _xWindow; }

    // The root view fills the window; it receives the input. Not owned.
    void setRootView(View* view);
    View* rootView() const { return _rootView; }

    // Handles every pending X event.
    void pollEvents();
    bool closeRequested() const { return _closeRequested; }

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    Window() = default;
    void handleEvent(void* event);

    Rect _frame;
    void* _xDisplay = nullptr;
    unsigned long _xWindow = 0;
    unsigned long _deleteAtom = 0;
    View* _rootView = nullptr;
    bool _closeRequested = false;
    bool _mouseDown = false;
    int _sourceId = 0;
};

} // namespace ios

// The application controller: builds the window and the engine's GL view, hands the view to
// the director, starts the application and forwards the application's life-cycle events
// (background, foreground, memory warnings) to the engine.
#pragma once

#include <memory>

namespace ios {
class Window;
}

namespace rook {
class RKEAGLView;
}

class AppController {
public:
    AppController();
    ~AppController();

    // Creates the window (an X11 window when `onScreen` and DISPLAY is reachable) and the GL
    // view, gives the view to the director, subscribes to the application's notifications and
    // runs the application. False when no GL surface could be made.
    bool didFinishLaunching(bool onScreen);

    // Subscribes to the application's notifications (background, foreground, memory warning);
    // part of didFinishLaunching.
    void observeApplication();

    // The application's events, as the system delivers them (the notifications of
    // ios::Application call these).
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();

    ios::Window* window() const { return _window.get(); }
    rook::RKEAGLView* view() const { return _view.get(); }

private:
    std::unique_ptr<ios::Window> _window;
    std::unique_ptr<rook::RKEAGLView> _view;
};

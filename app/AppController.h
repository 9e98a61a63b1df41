// The application controller: builds the window and the engine's GL view, hands the view to
// the director and starts the application.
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
    // view, gives the view to the director and runs the application. False when no GL surface
    // could be made.
    bool didFinishLaunching(bool onScreen);

    ios::Window* window() const { return _window.get(); }
    rook::RKEAGLView* view() const { return _view.get(); }

private:
    std::unique_ptr<ios::Window> _window;
    std::unique_ptr<rook::RKEAGLView> _view;
};

// The view controller at the root of the application's window. Its view is the engine's GL
// surface view; it answers the system's questions about orientation, the status bar, the home
// indicator and the screen edges.
#pragma once

#include <memory>

namespace rook {
class RKEAGLView;
}

class RootViewController {
public:
    // Interface orientation masks and screen edges as the system numbers them.
    static constexpr int kOrientationPortrait = 1 << 1;
    static constexpr int kOrientationLandscapeLeft = 1 << 4;
    static constexpr int kOrientationLandscapeRight = 1 << 3;
    static constexpr int kScreenEdgeBottom = 1 << 2;

    RootViewController();
    ~RootViewController();

    // The root view controller of the application delegate's window; null before launch.
    static RootViewController* getRootViewController();

    // Makes the view (the GL surface over the main screen's bounds) if it is not made yet.
    void loadView();
    // The view, made on first use; null when no GL surface could be made.
    rook::RKEAGLView* view();
    bool isViewLoaded() const { return _view != nullptr; }

    // Portrait, landscape left and landscape right.
    int supportedInterfaceOrientations() const;
    // The platform SDK's plugin wrapper decides; without its answer the interface may rotate.
    bool shouldAutorotate() const;
    bool prefersStatusBarHidden() const { return true; }
    bool prefersHomeIndicatorAutoHidden() const { return false; }
    int preferredScreenEdgesDeferringSystemGestures() const { return kScreenEdgeBottom; }

    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

private:
    std::unique_ptr<rook::RKEAGLView> _view;
};

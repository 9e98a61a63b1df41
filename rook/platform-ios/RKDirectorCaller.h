// The driver of the frame loop: owns the display link and, on every refresh while the
// application is active, makes the view's GL context current and runs one director frame
// with the time since the previous refresh.
#pragma once

#include <memory>

namespace ios {
class DisplayLink;
}

namespace rook {

class RKDirectorCaller {
public:
    static RKDirectorCaller* sharedDirectorCaller();
    // Stops the loop and deletes the shared driver (safe from inside its own refresh).
    static void destroy();

    // Replaces any running display link with a new one on the main run loop.
    void startMainLoop();
    void stopMainLoop();
    // Refreshes per frame = seconds x 60, truncated (1/60 s: 1, 0.25 s: 15); restarts the loop.
    void setAnimationInterval(double interval);

    // One refresh of the display link.
    void doCaller(ios::DisplayLink& displayLink);

    int interval() const { return _interval; }
    void setInterval(int interval) { _interval = interval; }

    void appDidBecomeActive();
    void appDidBecomeInactive();
    void initLastDisplayTime();
    bool isAppActive() const { return _isAppActive; }

    // The running display link (null when stopped): tests tick it by hand.
    ios::DisplayLink* displayLink() const { return _displayLink.get(); }

    RKDirectorCaller(const RKDirectorCaller&) = delete;
    RKDirectorCaller& operator=(const RKDirectorCaller&) = delete;

private:
    RKDirectorCaller();
    ~RKDirectorCaller();

    std::shared_ptr<ios::DisplayLink> _displayLink;
    int _interval = 1;
    double _lastDisplayTime = 0;
    bool _isAppActive = false;
};

} // namespace rook

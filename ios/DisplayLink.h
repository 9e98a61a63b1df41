// Stand-in for the display link: a callback once per display refresh (or every n-th one).
//
// On iOS a display link calls its target at each refresh of the screen with the refresh's
// time stamp; its frame interval n makes it fire on every n-th refresh. Here the refresh is a
// 60 Hz tick on the run loop's clock (see RunLoop), and `tick` fires the callback by hand with
// a given time stamp, for tests. The callback may invalidate or release the link while it
// runs. Left out: preferred frame rates and the target-timestamp property.
#pragma once

#include <functional>
#include <memory>

namespace ios {

class RunLoop;

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    using Callback = std::function<void(DisplayLink&)>;
    static constexpr double kRefreshPeriod = 1.0 / 60.0;

    static std::shared_ptr<DisplayLink> create(Callback callback);
    ~DisplayLink();

    int frameInterval() const { return _frameInterval; }
    // Values below 1 count as 1.
    void setFrameInterval(int interval) { _frameInterval = interval < 1 ? 1 : interval; }

    // Time stamp of the refresh being delivered (seconds on the run loop's clock).
    double timestamp() const { return _timestamp; }
    double duration() const { return kRefreshPeriod; }

    // Starts firing from the run loop (the first time one period from now).
    void addToRunLoop(RunLoop& loop);
    // Removes the link from its run loop for good.
    void invalidate();
    bool isValid() const { return _valid; }

    // Delivers one refresh at `timestamp` (ignored once invalidated).
    void tick(double timestamp);

    // Time at which the run loop fires the link next.
    double nextFireTime() const { return _nextFire; }

private:
    friend class RunLoop;
    explicit DisplayLink(Callback callback) : _callback(std::move(callback)) {}
    void fire(double now);

    Callback _callback;
    int _frameInterval = 1;
    double _timestamp = 0;
    double _nextFire = 0;
    bool _valid = true;
    RunLoop* _loop = nullptr;
};

} // namespace ios

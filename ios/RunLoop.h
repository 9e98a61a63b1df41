// Stand-in for the main run loop that drives display links and input.
//
// On iOS the main thread's run loop sleeps until the display refreshes or input arrives, then
// delivers input and fires the display links due at that refresh. Here `run` is a loop on the
// steady clock: it sleeps until the next display-link refresh (a 60 Hz display), pumps the
// input sources (the X11 window's events) and fires every display link that is due. The clock
// and the sleep can be replaced (a fixed-step clock in tests), and `runOnce` does a single
// pass. Left out: run-loop modes, timers and ports.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ios {

class DisplayLink;

class RunLoop {
public:
    using Clock = std::function<double()>;              // seconds, monotonic
    using SleepUntil = std::function<void(double)>;     // blocks until that time

    static RunLoop& main();
    // Seconds on the process's steady clock.
    static double steadyNow();

    // Replaces the clock and the sleep (both together); empty functions restore the steady
    // clock and a real sleep.
    void setClock(Clock now, SleepUntil sleepUntil);
    double now() const { return _now(); }

    void addDisplayLink(const std::shared_ptr<DisplayLink>& link);
    void removeDisplayLink(const DisplayLink* link);
    size_t displayLinkCount() const { return _links.size(); }

    // Input sources are pumped once per pass, before the display links fire.
    int addSource(std::function<void()> pump);
    void removeSource(int id);

    // One pass: sleep until the earliest display link is due (at most one refresh period when
    // there is none), pump the sources, fire the links that are due.
    void runOnce();
    // Passes until `stop` is called (from a callback).
    void run();
    void stop() { _stopped = true; }

private:
    RunLoop();
    struct Source {
        int id;
        std::function<void()> pump;
    };
    Clock _now;
    SleepUntil _sleepUntil;
    std::vector<std::shared_ptr<DisplayLink>> _links;
    std::vector<Source> _sources;
    int _nextSourceId = 1;
    bool _stopped = false;
};

} // namespace ios

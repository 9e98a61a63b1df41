/*
 * Each pass sleeps until the earliest link deadline or one refresh period ahead, whichever comes
 * first, then pumps the sources and fires the links that are due. Time comes from a replaceable
 * clock, so the sleep and the due test share one time scale. The loop shares ownership of its
 * links and takes no lock, so registration and passes belong on one thread.
 */
#include "ios/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "ios/DisplayLink.h"

namespace ios {

namespace {

void realSleepUntil(double when)
{
    const double now = RunLoop::steadyNow();
    if (when > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(when - now));
}

} // namespace

RunLoop& RunLoop::main()
{
    // Never destroyed: windows and display links may go away during exit, after the
    // static objects of this file.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

double RunLoop::steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RunLoop::RunLoop() { setClock(nullptr, nullptr); }

void RunLoop::setClock(Clock now, SleepUntil sleepUntil)
{
    // One function without the other also restores the real pair, since a clock and a sleep on
    // different time scales would not agree.
    if (now && sleepUntil) {
        _now = std::move(now);
        _sleepUntil = std::move(sleepUntil);
    } else {
        _now = &RunLoop::steadyNow;
        _sleepUntil = &realSleepUntil;
    }
}

void RunLoop::addDisplayLink(const std::shared_ptr<DisplayLink>& link)
{
    // A link added twice would otherwise fire twice in a pass.
    if (std::find(_links.begin(), _links.end(), link) == _links.end())
        _links.push_back(link);
}

void RunLoop::removeDisplayLink(const DisplayLink* link)
{
    _links.erase(std::remove_if(_links.begin(), _links.end(),
                                [&](const std::shared_ptr<DisplayLink>& l) { return l.get() == link; }),
                 _links.end());
}

int RunLoop::addSource(std::function<void()> pump)
{
    _sources.push_back(Source{_nextSourceId, std::move(pump)});
    return _nextSourceId++;
}

void RunLoop::removeSource(int id)
{
    _sources.erase(std::remove_if(_sources.begin(), _sources.end(),
                                  [&](const Source& s) { return s.id == id; }),
                   _sources.end());
}

void RunLoop::runOnce()
{
    double wake = _now() + DisplayLink::kRefreshPeriod;
    for (const auto& link : _links)
        wake = std::min(wake, link->nextFireTime());
    _sleepUntil(wake);

    // Sources and callbacks may add or remove sources and links: work on copies.
    std::vector<Source> sources = _sources;
    // A source removed by an earlier pump is skipped; one added meanwhile waits for the next pass.
    for (const Source& s : sources)
        if (std::any_of(_sources.begin(), _sources.end(), [&](const Source& x) { return x.id == s.id; }))
            s.pump();

    // Read after the pumps, so the time they took counts.
    const double now = _now();
    std::vector<std::shared_ptr<DisplayLink>> links = _links;
    for (const auto& link : links) {
        const bool registered = std::find(_links.begin(), _links.end(), link) != _links.end();
        if (registered && link->isValid() && link->nextFireTime() <= now)
            link->fire(now);
    }
}

void RunLoop::run()
{
    // A stop() made before run() is forgotten; one made during a pass lets that pass finish.
    _stopped = false;
    while (!_stopped)
        runOnce();
}

} // namespace ios

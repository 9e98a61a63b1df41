#include "ios/DisplayLink.h"

#include <cmath>

#include "ios/RunLoop.h"

namespace ios {

std::shared_ptr<DisplayLink> DisplayLink::create(Callback callback)
{
    return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(callback)));
}

DisplayLink::~DisplayLink() = default;

void DisplayLink::addToRunLoop(RunLoop& loop)
{
    if (!_valid || _loop)
        return;
    _loop = &loop;
    _nextFire = loop.now() + _frameInterval * kRefreshPeriod;
    loop.addDisplayLink(shared_from_this());
}

void DisplayLink::invalidate()
{
    _valid = false;
    if (_loop) {
        RunLoop* loop = _loop;
        _loop = nullptr;
        loop->removeDisplayLink(this);   // may drop the last owner: touch nothing afterwards
    }
}

void DisplayLink::tick(double timestamp)
{
    if (!_valid)
        return;
    // The callback may release the link or replace itself: keep both alive for the call.
    std::shared_ptr<DisplayLink> keep = shared_from_this();
    Callback callback = _callback;
    _timestamp = timestamp;
    callback(*this);
}

void DisplayLink::fire(double now)
{
    // Stay on the grid of n refreshes; skip the refreshes that were missed.
    const double period = _frameInterval * kRefreshPeriod;
    _nextFire += period;
    if (_nextFire <= now)
        _nextFire = now + period;
    tick(now);
}

} // namespace ios

// Listeners made after the director's restart, where the allocator may well put them in the place
// of listeners the restart's reset freed: a class that still holds a bare pointer to a freed one
// removes one of these by it. `count` listeners that `make` builds (each adding to the counter it
// is given when its event comes), registered on the director's dispatcher with fixed priority 2
// and removed again when this goes.
#pragma once

#include <functional>
#include <vector>

namespace rook {
class EventListener;
}

namespace rooktest {

class LaterListeners {
public:
    LaterListeners(int count, const std::function<rook::EventListener*(int& heard)>& make);
    ~LaterListeners();

    LaterListeners(const LaterListeners&) = delete;
    LaterListeners& operator=(const LaterListeners&) = delete;

    int heard = 0;

private:
    std::vector<rook::EventListener*> _listeners;
};

} // namespace rooktest

// Receives mouse events: down, up, move and scroll, each to its own callback.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/EventListener.h"

namespace rook {

class EventMouse;

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_mouse"

    static EventListenerMouse* create();

    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerMouse();
    bool init();
};

} // namespace rook

// Receives keyboard events: onKeyPressed for presses, onKeyReleased for releases.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListener.h"

namespace rook {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_keyboard"

    static EventListenerKeyboard* create();

    // At least one of the two callbacks is set.
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerKeyboard();
    bool init();
};

} // namespace rook

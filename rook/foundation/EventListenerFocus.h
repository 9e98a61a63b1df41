// Receives focus changes between widgets.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/EventListener.h"

namespace rook {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_focus_event"

    static EventListenerFocus* create();

    bool checkAvailable() override;
    EventListenerFocus* clone() override;

    // (widget losing focus, widget getting focus)
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerFocus();
    bool init();
};

} // namespace rook

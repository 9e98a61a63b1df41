// A listener for named (custom) events; its listener id is the event name.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/EventListener.h"

namespace rook {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

public:
    // Public for scripts ("new"); such a listener has no identifier and is never added.
    EventListenerCustom();

protected:
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace rook

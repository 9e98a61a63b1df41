// Receives accelerometer samples.
#pragma once

#include <functional>
#include <string>

#include "rook/foundation/EventListener.h"

namespace rook {

class Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_acceleration"

    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerAcceleration();
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

} // namespace rook

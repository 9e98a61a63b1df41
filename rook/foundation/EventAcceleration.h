// One accelerometer sample, delivered to acceleration listeners.
#pragma once

#include "rook/foundation/Event.h"

namespace rook {

// Acceleration along the screen axes in units of g, with the time stamp of the system's
// sample in seconds. All zero when created.
class Acceleration : public Ref {
public:
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc; // the event's own copy of the sample

    friend class EventListenerAcceleration;
};

} // namespace rook

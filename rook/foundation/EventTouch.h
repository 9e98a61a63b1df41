// A touch event: one of four codes and the touches it is about (owned by the GL view).
#pragma once

#include <vector>

#include "rook/foundation/Event.h"

namespace rook {

class Touch;

class EventTouch : public Event {
public:
    static const int MAX_TOUCHES = 15;

    enum class EventCode : int {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

    // The sender fills this before dispatching; the touches are not retained.
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace rook

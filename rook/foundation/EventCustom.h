// A named event: the engine's general notification channel. Its name is its listener id.
#pragma once

#include <string>

#include "rook/foundation/Event.h"

namespace rook {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    const std::string& getEventName() const { return _eventName; }

    // Whatever the sender attaches for the listeners; neither copied nor freed.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace rook

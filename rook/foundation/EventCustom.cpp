/*
 * Tags the event as CUSTOM and copies the name that selects its listeners.
 */
#include "rook/foundation/EventCustom.h"

namespace rook {

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

} // namespace rook

/*
 * Stores the type code by which the dispatcher routes an event.
 */
#include "rook/foundation/Event.h"

namespace rook {

Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

} // namespace rook

/*
 * Sets up an empty touch event with room for MAX_TOUCHES pointers; reserving adds none.
 */
#include "rook/foundation/EventTouch.h"

namespace rook {

EventTouch::EventTouch() : Event(Type::TOUCH)
{
    _touches.reserve(MAX_TOUCHES);
}

} // namespace rook

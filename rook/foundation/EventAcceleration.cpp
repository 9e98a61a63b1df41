/*
 * Copies the four sample fields one by one, leaving the source's Ref state behind.
 */
#include "rook/foundation/EventAcceleration.h"

namespace rook {

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION)
{
    _acc.x = acc.x;
    _acc.y = acc.y;
    _acc.z = acc.z;
    _acc.timestamp = acc.timestamp;
}

} // namespace rook

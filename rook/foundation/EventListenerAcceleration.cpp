/*
 * Delivers accelerometer samples to a typed callback, through a lambda that init hands to the base
 * class as its generic callback.
 */
#include "rook/foundation/EventListenerAcceleration.h"

#include <new>

#include "rook/foundation/EventAcceleration.h"

namespace rook {

const std::string EventListenerAcceleration::LISTENER_ID = "__rk_acceleration";

EventListenerAcceleration::EventListenerAcceleration() = default;

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto* ret = new (std::nothrow) EventListenerAcceleration();
    if (ret && ret->init(callback)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    // The member is read at delivery, so a callback replaced later takes effect with the next
    // event.
    auto listener = [this](Event* event) {
        auto* accEvent = dynamic_cast<EventAcceleration*>(event);
        if (accEvent && onAccelerationEvent)
            onAccelerationEvent(&accEvent->_acc, event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, listener))
        return false;
    onAccelerationEvent = callback;
    return true;
}

bool EventListenerAcceleration::checkAvailable()
{
    // True even with an empty callback, which the lambda skips.
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    // Goes through create because the stored lambda captures this; a copied one would still call
    // the original listener.
    return create(onAccelerationEvent);
}

} // namespace rook

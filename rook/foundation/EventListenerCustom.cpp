#include "rook/foundation/EventListenerCustom.h"

#include <new>

#include "rook/foundation/EventCustom.h"

namespace rook {

EventListenerCustom::EventListenerCustom() = default;

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* ret = new (std::nothrow) EventListenerCustom();
    if (ret && ret->init(eventName, callback)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    auto forward = [this](Event* event) {
        if (!_onCustomEvent)
            return;
        // Only a custom event can be handed to the custom callback: an event of another
        // class that reached this id is dropped.
        if (auto* custom = dynamic_cast<EventCustom*>(event))
            _onCustomEvent(custom);
    };
    return EventListener::init(Type::CUSTOM, listenerId, forward);
}

bool EventListenerCustom::checkAvailable()
{
    return hasCallback() && static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone()
{
    return create(_listenerID, _onCustomEvent);
}

} // namespace rook

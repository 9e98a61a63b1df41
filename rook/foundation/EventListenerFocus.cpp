/*
 * Unwraps focus events into a callback taking the two widgets; create takes no callback, so
 * onFocusChanged must be assigned before the listener is offered to the dispatcher.
 */
#include "rook/foundation/EventListenerFocus.h"

#include <new>

#include "rook/foundation/EventFocus.h"

namespace rook {

const std::string EventListenerFocus::LISTENER_ID = "__rk_focus_event";

EventListenerFocus::EventListenerFocus() = default;

EventListenerFocus* EventListenerFocus::create()
{
    auto* ret = new (std::nothrow) EventListenerFocus();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerFocus::init()
{
    auto listener = [this](Event* event) {
        auto* focusEvent = dynamic_cast<EventFocus*>(event);
        if (focusEvent && onFocusChanged)
            onFocusChanged(focusEvent->getWidgetLoseFocus(), focusEvent->getWidgetGetFocus());
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, listener);
}

bool EventListenerFocus::checkAvailable()
{
    // False straight after create, so the dispatcher refuses a listener whose callback was never
    // set.
    return static_cast<bool>(onFocusChanged);
}

EventListenerFocus* EventListenerFocus::clone()
{
    // Built afresh so that the forwarding lambda captures the copy, not this listener.
    auto* ret = create();
    if (ret)
        ret->onFocusChanged = onFocusChanged;
    return ret;
}

} // namespace rook

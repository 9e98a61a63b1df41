/*
 * Routes each keyboard event to one of two callbacks, chosen by its pressed flag. Both are empty
 * after create and are read at delivery, so either can be replaced later, but one must be set
 * before registration.
 */
#include "rook/foundation/EventListenerKeyboard.h"

#include <new>

namespace rook {

const std::string EventListenerKeyboard::LISTENER_ID = "__rk_keyboard";

EventListenerKeyboard::EventListenerKeyboard() = default;

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* ret = new (std::nothrow) EventListenerKeyboard();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerKeyboard::init()
{
    auto listener = [this](Event* event) {
        // Anything but a keyboard event reaching this id (a custom event of the same name)
        // is ignored.
        auto* keyboardEvent = dynamic_cast<EventKeyboard*>(event);
        if (keyboardEvent == nullptr)
            return;
        // A press with only onKeyReleased set is dropped; it does not fall through to the other
        // callback.
        if (keyboardEvent->_isPressed) {
            if (onKeyPressed)
                onKeyPressed(keyboardEvent->_keyCode, event);
        } else {
            if (onKeyReleased)
                onKeyReleased(keyboardEvent->_keyCode, event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, listener);
}

bool EventListenerKeyboard::checkAvailable()
{
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    // The new listener gets its own lambda; only the callbacks carry over, so enabled state,
    // priority and node start at their defaults.
    auto* ret = create();
    if (ret) {
        ret->onKeyPressed = onKeyPressed;
        ret->onKeyReleased = onKeyReleased;
    }
    return ret;
}

} // namespace rook

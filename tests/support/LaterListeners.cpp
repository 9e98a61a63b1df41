/*
 * Builds listeners through `make`, registers them with the director's dispatcher and undoes both
 * steps on destruction. Each listener gets a reference to this object's `heard`.
 */
#include "tests/support/LaterListeners.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListener.h"

namespace rooktest {

LaterListeners::LaterListeners(int count, const std::function<rook::EventListener*(int& heard)>& make)
{
    rook::EventDispatcher* dispatcher = rook::Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < count; ++i) {
        rook::EventListener* listener = make(heard);
        // This reference keeps the pointer in _listeners valid even if the dispatcher drops the
        // listener early.
        listener->retain();
        dispatcher->addEventListenerWithFixedPriority(listener, 2);
        _listeners.push_back(listener);
    }
}

LaterListeners::~LaterListeners()
{
    rook::EventDispatcher* dispatcher = rook::Director::getInstance()->getEventDispatcher();
    for (rook::EventListener* listener : _listeners) {
        // Unregister first, while our reference still keeps the listener alive.
        dispatcher->removeEventListener(listener);
        listener->release();
    }
}

} // namespace rooktest

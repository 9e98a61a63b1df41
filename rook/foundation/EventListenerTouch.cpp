/*
 * Builds, checks and copies the two kinds of touch listener. Both kinds take the same path:
 * allocate without throwing, run init to register the type and ID with the base class, then hand
 * the object to the autorelease pool. They differ in which callbacks make a listener usable and in
 * the claim state that only the one-by-one kind carries.
 */
#include "rook/foundation/EventListenerTouch.h"

#include <new>

namespace rook {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__rk_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__rk_touch_all_at_once";

// One by one.

EventListenerTouchOneByOne::EventListenerTouchOneByOne() = default;

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* ret = new (std::nothrow) EventListenerTouchOneByOne();
    if (ret && ret->init()) {
        // Only an initialised object enters the pool; on failure it is still ours alone, so the
        // delete below cannot leave the pool a dangling pointer.
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerTouchOneByOne::init()
{
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Claiming a touch depends on the answer of onTouchBegan, so the other three callbacks cannot
    // make the listener usable without it.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* ret = new (std::nothrow) EventListenerTouchOneByOne();
    if (!ret || !ret->init()) {
        delete ret;
        return nullptr;
    }
    ret->autorelease();
    ret->onTouchBegan = onTouchBegan;
    ret->onTouchMoved = onTouchMoved;
    ret->onTouchEnded = onTouchEnded;
    ret->onTouchCancelled = onTouchCancelled;
    // Copies the pointers, not the touches: both listeners then list the same Touch objects, and
    // neither list retains them.
    ret->_claimedTouches = _claimedTouches;
    ret->_needSwallow = _needSwallow;
    return ret;
}

// All at once.

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() = default;

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* ret = new (std::nothrow) EventListenerTouchAllAtOnce();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // One callback of any phase is enough here, as nothing has to be claimed first.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* ret = new (std::nothrow) EventListenerTouchAllAtOnce();
    if (!ret || !ret->init()) {
        delete ret;
        return nullptr;
    }
    ret->autorelease();
    ret->onTouchesBegan = onTouchesBegan;
    ret->onTouchesMoved = onTouchesMoved;
    ret->onTouchesEnded = onTouchesEnded;
    ret->onTouchesCancelled = onTouchesCancelled;
    return ret;
}

} // namespace rook

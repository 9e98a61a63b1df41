// Sends a touch phase through the director's event dispatcher, as the GL view does when a
// finger moves on the screen.
#pragma once

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"

namespace rooktest {

// One phase of `finger` at (x, y) in GL coordinates (origin bottom left) of a view
// `viewHeight` points high; further fingers take other ids.
inline void injectTouch(rook::Touch& finger, rook::EventTouch::EventCode code, float x, float y, float viewHeight,
                        int id = 1)
{
    finger.setTouchInfo(id, x, viewHeight - y);
    rook::EventTouch event;
    event.setEventCode(code);
    event.setTouches({&finger});
    rook::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace rooktest

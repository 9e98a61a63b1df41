// Keeps an object alive across a callback that may let go of it: a script handler that removes
// its own node, a widget's listener that drops the widget. The guard holds the object for its
// scope; when the scope ends with the guard holding the last reference, the object goes with the
// current autorelease pool (at the end of the frame) instead of at once, so that the engine code
// that called the callback, and its callers, still find it after the callback returned.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class CallbackGuard {
public:
    explicit CallbackGuard(Ref* object) : _object(object)
    {
        if (_object)
            _object->retain();
    }
    ~CallbackGuard() { releaseSoon(_object); }
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

    // Drops one reference to object (null: nothing); the last one goes to the current autorelease
    // pool rather than destroying the object now.
    static void releaseSoon(Ref* object);

private:
    Ref* _object;
};

} // namespace rook

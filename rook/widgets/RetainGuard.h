// Keeps a reference-counted object alive for the scope: event sequences retain their sender so
// that a callback may drop the last outside reference without freeing it mid-sequence.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {
namespace ui {

class RetainGuard {
public:
    explicit RetainGuard(Ref* object) : _object(object)
    {
        if (_object)
            _object->retain();
    }
    ~RetainGuard()
    {
        if (_object)
            _object->release();
    }
    RetainGuard(const RetainGuard&) = delete;
    RetainGuard& operator=(const RetainGuard&) = delete;

private:
    Ref* _object;
};

} // namespace ui
} // namespace rook

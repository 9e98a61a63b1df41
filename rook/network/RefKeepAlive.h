// Holds one reference to an object for a scope: an object that calls out to listeners or
// delegates stays alive until its own call has returned, even when a listener drops the last
// other reference.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class RefKeepAlive {
public:
    explicit RefKeepAlive(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~RefKeepAlive() { _ref->release(); }
    RefKeepAlive(const RefKeepAlive&) = delete;
    RefKeepAlive& operator=(const RefKeepAlive&) = delete;

private:
    Ref* _ref;
};

} // namespace rook

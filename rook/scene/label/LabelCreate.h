// The creators' common shape: a new object, initialised by `init`, autoreleased; null (and the
// object deleted) when it cannot be made or `init` fails.
#pragma once

#include <new>

namespace rook {

template <typename T, typename Init>
T* createInitialised(Init init)
{
    T* object = new (std::nothrow) T();
    if (!object)
        return nullptr;
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace rook

// The create() pattern of the action classes: allocate without throwing, initialise,
// autorelease; null (with the half-made object destroyed) when either step fails.
#pragma once

#include <new>
#include <utility>

#include "rook/foundation/MakeAutoreleased.h"

namespace rook {

template <class T, class Init>
T* createAutoreleased(Init&& init)
{
    return makeAutoreleased(new (std::nothrow) T(), std::forward<Init>(init));
}

template <class T>
T* createAutoreleased()
{
    return createAutoreleased<T>([](T*) { return true; });
}

} // namespace rook
